/*
 * Edits one document of a customer, whose kind must belong to the customer's registration type.
 * The kind is typed or picked in the global search, and both ways pass through DBEdit1Exit, which
 * checks it with ConfereTipo and fills in the description. Grava repeats the check, works out the
 * due date of a new row and then hands over to the base's save. IdTipoCadastro and CodigoCliente
 * are used by the queries but not set here, so they must be filled in before the search or the
 * check runs.
 */
#include "partners/U_Entidade2_Cliente_Documento_Credito.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Entidade2_Cliente_Documento_Credito, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(b_documentoClick), ORLEX_HANDLER(DBEdit1Exit),
               ORLEX_HANDLER(DBEdit1KeyDown))

TF_Entidade2_Cliente_Documento_Credito *F_Entidade2_Cliente_Documento_Credito = nullptr;

TF_Entidade2_Cliente_Documento_Credito::TF_Entidade2_Cliente_Documento_Credito(TComponent *owner)
    : TF_DetailGrid2(owner)
{
    // The register points it at its document list.
    dsDocumentacao = new TDataSource(this);
    dsDocumentacao->SetName(QStringLiteral("dsDocumentacao"));
    // The register's transaction stays open: the save and the delete are pieces of it.
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
}

void TF_Entidade2_Cliente_Documento_Credito::FormShow(TObject *Sender)
{
    // Hidden and disabled before the base's FormShow runs, so this window offers no button for a
    // new record.
    B_Novo->SetVisible(false);
    B_Novo->SetEnabled(false);
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Entidade2_Cliente_Documento_Credito::DBEdit1KeyDown(TObject *, int &Key, TShiftState)
{
    // F3 works only while the button is enabled, since it goes through the button's own click.
    if (Key == VK_F3 && b_documento->Enabled())
        b_documento->Click();
}

// The kinds of the customer's registration type that the customer does not have yet.
void TF_Entidade2_Cliente_Documento_Credito::b_documentoClick(TObject *)
{
    // The search form and its query are shared by the program, so the query is closed and its
    // text, parameters and options are all set again before it opens.
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral(
        "SELECT T.DESCRICAO \"Descrição\", T.ID_TIPO_CADASTRO_DOCUMENTO \"Código\"\n"
        "  FROM ORLEX_FIN.TIPO_CADASTRO_DOCUMENTO T\n"
        " WHERE T.ID_TIPO_CADASTRO = :ID_TIPO_CADASTRO \n"
        "   AND T.ID_TIPO_CADASTRO_DOCUMENTO NOT IN (SELECT D.ID_TIPO_CADASTRO_DOCUMENTO\n"
        "                                              FROM ORLEX_FIN.CLIENTE_DOCUMENTOS D\n"
        "                                             WHERE D.CODIGO_CLIENTE = :CLIENTE)\n"
        "   AND T.DESCRICAO LIKE :WORDSEARCH \n"
        " ORDER BY T.ID_TIPO_CADASTRO_DOCUMENTO "));
    // Parameters are bound after the text is set, since they belong to the new statement.
    // WORDSEARCH is the one not bound here.
    q->ParamByName(QStringLiteral("ID_TIPO_CADASTRO"))->SetValue(IdTipoCadastro);
    q->ParamByName(QStringLiteral("CLIENTE"))->SetValue(CodigoCliente);
    // The second column, "Código", is the one wanted back: the answer is written to
    // ID_TIPO_CADASTRO_DOCUMENTO below.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    // A null answer means nothing was chosen, and the row is left as it was.
    if (escolha.isNull() || !MainTable)
        return;
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("ID_TIPO_CADASTRO_DOCUMENTO"))->SetValue(escolha);
    // Setting the field in code does not fire the control's exit, so the check and the description
    // are run by hand.
    DBEdit1Exit(DBEdit1);
}

// Returns only when the kind belongs to the registration type; otherwise it shows the message,
// puts the focus back on the code and aborts, so the caller's remaining steps do not run.
void TF_Entidade2_Cliente_Documento_Credito::ConfereTipo()
{
    const QVariant tipo =
        MainTable->FieldByName(QStringLiteral("ID_TIPO_CADASTRO_DOCUMENTO"))->Value();
    // The query selects the constant 1, so a null result can only mean that no row matched. A null
    // kind matches no row either and is refused.
    const bool pertence =
        !orlex::partners::ValorDaConsulta(
             QStringLiteral("SELECT 1 FROM ORLEX_FIN.TIPO_CADASTRO_DOCUMENTO"
                            " WHERE ID_TIPO_CADASTRO = :ID_TIPO_CADASTRO"
                            "   AND ID_TIPO_CADASTRO_DOCUMENTO = :ID_TIPO_CADASTRO_DOCUMENTO"),
             {{QStringLiteral("ID_TIPO_CADASTRO"), IdTipoCadastro},
              {QStringLiteral("ID_TIPO_CADASTRO_DOCUMENTO"), tipo}})
             .isNull();
    if (!pertence) {
        MessageDlg(QStringLiteral("Este documento não pertence ao tipo de cadastro informado no "
                                  "cliente !"),
                   mtInformation, {mbOK}, 0);
        if (DBEdit1->CanFocus())
            DBEdit1->SetFocus();
        Abort();
    }
}

void TF_Entidade2_Cliente_Documento_Credito::DBEdit1Exit(TObject *)
{
    // An empty code is let through here, so the user can leave the field without the message;
    // Grava still refuses it.
    if (!MainTable || (MainTable->State() != dsEdit && MainTable->State() != dsInsert) ||
        MainTable->FieldByName(QStringLiteral("ID_TIPO_CADASTRO_DOCUMENTO"))->IsNull())
        return;
    // Runs before the description is read, so a refused kind does not bring its description into
    // the row.
    ConfereTipo();
    MainTable->FieldByName(QStringLiteral("DESCRICAO"))
        ->SetValue(PegaValorCampo(
            QStringLiteral("ORLEX_FIN.TIPO_CADASTRO_DOCUMENTO"), QStringLiteral("Descricao"),
            QStringLiteral("Id_Tipo_Cadastro_Documento"), QString(),
            MainTable->FieldByName(QStringLiteral("ID_TIPO_CADASTRO_DOCUMENTO"))->Value()));
}

// A new document is due the kind's days after the server's clock; a changed one keeps its
// date. A kind typed by hand is checked once more before the row is written.
void TF_Entidade2_Cliente_Documento_Credito::Grava()
{
    ExecutaOnExit();
    // An abort here leaves the method before the base's save, so a refused kind is not written.
    if (MainTable->State() == dsInsert || MainTable->State() == dsEdit)
        ConfereTipo();
    if (MainTable->State() == dsInsert) {
        // Read only for a row being inserted, which is why a changed document keeps its due date.
        const QVariant prazo = PegaValorCampo(
            QStringLiteral("ORLEX_FIN.TIPO_CADASTRO_DOCUMENTO"), QStringLiteral("PRAZO_ENTREGA"),
            QStringLiteral("ID_TIPO_CADASTRO_DOCUMENTO"), QString(),
            MainTable->FieldByName(QStringLiteral("ID_TIPO_CADASTRO_DOCUMENTO"))->Value());
        // Dates count in days, so a term of 30 gives the server's date plus 30. A kind without a
        // term leaves the due date as it stands in the row.
        if (!prazo.isNull())
            MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO"))
                ->SetAsFloat(PegaDataServidor() + prazo.toDouble());
    }
    // Comes last, so that the due date set above is written in the same save as the row.
    TF_DetailGrid2::Grava();
}
