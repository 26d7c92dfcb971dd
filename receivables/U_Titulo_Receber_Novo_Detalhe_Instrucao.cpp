/*
 * Runs the dialog that adds, changes or removes one collection instruction of a receivable title.
 * Its data source sits on the detail form's instruction query, so the row edited here is that
 * form's own row. FormShow decides which fields are open from the dataset state, then the code
 * reaches the row by typing or by the search, and both ways end in DBEdit1Exit. That method checks
 * the code against the catalogue and sets up the complement field to match. The detail form
 * repeats the main checks before the row is posted.
 */
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/InstrucaoTitulo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <cmath>

ORLEX_HANDLERS(TF_Titulo_Receber_Novo_Detalhe_Instrucao, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(b_instrucaoClick),
               ORLEX_HANDLER(DBEdit1Exit), ORLEX_HANDLER(DBEdit1KeyDown))

TF_Titulo_Receber_Novo_Detalhe_Instrucao::TF_Titulo_Receber_Novo_Detalhe_Instrucao(
    TComponent *owner)
    : TF_DetailGrid2(owner)
{
    // Null when the owner is another kind of component; the source then stays without a dataset,
    // and FormShow skips the title rules.
    Detalhe = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(owner);
    DSQ_Instrucao_Titulo = new TDataSource(this);
    DSQ_Instrucao_Titulo->SetName(QStringLiteral("DSQ_Instrucao_Titulo"));
    if (Detalhe)
        DSQ_Instrucao_Titulo->SetDataSet(Detalhe->Q_Instrucao);
}

// Opens or closes the complement as one unit, so enabled state, read-only flag and colour agree.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::Complemento(bool habilitado)
{
    DBEdit2->SetEnabled(habilitado);
    DBEdit2->SetReadOnly(!habilitado);
    DBEdit2->SetColor(habilitado ? clWindow : clMenu);
}

// A new line takes date, code, complement and remark; a stored one only its remark. The date
// is the server's day for a title still being inserted, and never typed.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::FormShow(TObject *Sender)
{
    FirstTabField = AdrockDBDateTimeEdit1;
    TF_DetailGrid2::FormShow(Sender);
    const bool nova = MainTable && MainTable->State() == dsInsert;
    for (TControl *c : std::initializer_list<TControl *>{AdrockDBDateTimeEdit1, DBEdit1, DBEdit2,
                                                         DBText3, b_instrucao})
        c->SetEnabled(nova);
    DBEdit2->SetEditMask(QString());
    DBEdit2->SetReadOnly(!nova);
    DBEdit2->SetColor(nova ? clWindow : clBtnFace);
    if (Detalhe && Detalhe->MainTable) {
        if (Detalhe->Inserindo()) {
            // Floor drops the time of day: 45321.75 becomes 45321, which is midnight of the same
            // day.
            if (nova)
                MainTable->FieldByName(QStringLiteral("DATA"))
                    ->SetAsDateTime(std::floor(PegaDataServidor()));
            AdrockDBDateTimeEdit1->SetEnabled(false);
        } else if (Detalhe->Editando()) {
            AdrockDBDateTimeEdit1->SetEnabled(false);
        }
    }
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::B_NovoClick(TObject *Sender)
{
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    TF_DetailGrid2::B_NovoClick(Sender);
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::DBEdit1KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && b_instrucao->Enabled())
        b_instrucao->Click();
}

// The instructions offered for titles that the user may use, by the typed word.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::b_instrucaoClick(TObject *)
{
    if (!b_instrucao->Enabled())
        return;
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral(
        "SELECT DESCRICAO \"Descrição\", CODIGO_INSTRUCAO_COBRANCA \"Código\"\n"
        "  FROM ORLEX_FIN.INSTRUCAO_COBRANCA\n"
        " WHERE UPPER(DESCRICAO) LIKE :WordSearch\n"
        "   AND VISIVEL_TITULO_RECEBER = 1\n"
        "   AND ORLEX_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) = 1\n"
        " ORDER BY DESCRICAO"));
    // Position of the code in the select list above; changing the column order means changing this
    // number.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant codigo = F_PesquisaGlobal->Open();
    if (codigo.isNull())
        return;
    MainTable->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->SetAsVariant(codigo);
    // Picking from the search does not leave the edit, so the exit check is called by hand to
    // validate the code and fill complement and description.
    DBEdit1Exit(DBEdit1);
}

// The typed code: an instruction offered for titles and permitted to the user, its
// complement in the form the catalogue asks for, its description beside it.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::DBEdit1Exit(TObject *)
{
    // Stored lines are skipped: their code is closed to typing, and rewriting the complement here
    // would alter a saved row.
    if (!MainTable || MainTable->State() != dsInsert)
        return;
    TField *codigo = MainTable->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"));
    TField *complemento = MainTable->FieldByName(QStringLiteral("COMPLEMENTO"));
    if (codigo->IsNull()) {
        complemento->Clear();
        return;
    }
    const orlex::receivables::InstrucaoCatalogo instrucao =
        orlex::receivables::LeInstrucaoCobranca(codigo->AsFloat());
    if (!instrucao.Existe || !instrucao.VisivelTituloReceber) {
        MessageDlg(QStringLiteral("A instrução de cobrança informada não é válida."), mtError,
                   {mbOK}, 0);
        if (DBEdit1->CanFocus())
            DBEdit1->SetFocus();
        // Abort raises a silent exception, so nothing below runs and the row keeps its previous
        // description.
        Abort();
    }
    const QString descricao = instrucao.Descricao;
    if (!instrucao.Permitida()) {
        MessageDlg(orlex::receivables::MensagemSemPermissao(PegaUsuario(), descricao),
                   mtInformation, {mbOK}, 0);
        Abort();
    }
    const orlex::receivables::FormaComplemento forma = instrucao.Forma();
    DBEdit2->SetEditMask(orlex::receivables::MascaraComplemento(forma));
    if (instrucao.Complemento) {
        Complemento(true);
        // The instruction has a complement but no form to type it in, so a dot is stored and the
        // field is locked.
        if (forma == orlex::receivables::FormaComplemento::Nenhum) {
            complemento->SetAsString(QStringLiteral("."));
            DBEdit2->SetReadOnly(true);
        }
    } else {
        // The dot keeps the column filled for instructions without complement, so no blank
        // complement is left in the row.
        complemento->SetAsString(QStringLiteral("."));
        Complemento(false);
    }
    MainTable->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(descricao);
}
