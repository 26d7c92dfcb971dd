/*
 * Edits one row of the customer register's instruction list in place, through a data source the
 * constructor binds to that list. Leaving the code field looks the code up twice in the
 * instruction table: once for the description and once for the kind that opens or closes the
 * complement. The search button and F3 lead to the same exit step, so a picked code is completed
 * just as a typed one is. That step needs the row in edit or insert state.
 */
#include "partners/U_Entidade2_Cliente_Itens_Instrucao_Cobranca.h"

#include "frame/U_Funcoes.h"
#include "partners/ClienteDetalheCodigo.h"
#include "partners/U_Entidade2_Cliente.h"

ORLEX_HANDLERS(TF_Entidade2_Cliente_Itens_Instrucao_Cobranca, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormCloseQuery), ORLEX_HANDLER(b_familiaClick),
               ORLEX_HANDLER(DBEdit3Exit), ORLEX_HANDLER(DBEdit3KeyDown))

TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::TF_Entidade2_Cliente_Itens_Instrucao_Cobranca(
    TComponent *owner)
    : TF_DetailGrid2(owner)
{
    dsInstrucao = new TDataSource(this);
    dsInstrucao->SetName(QStringLiteral("dsInstrucao"));
    if (auto *cliente = dynamic_cast<TF_Entidade2_Cliente *>(owner))
        dsInstrucao->SetDataSet(cliente->Q_Instrucao_Cliente);
    // The register's transaction stays open: the save is a piece of it.
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::FormShow(TObject *Sender)
{
    FirstTabField = DBEdit3;
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::FormCloseQuery(TObject *, bool &CanClose)
{
    orlex::partners::PerguntaGravarDetalhe(*this, CanClose);
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::DBEdit3KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && b_familia->Enabled())
        b_familia->Click();
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::b_familiaClick(TObject *)
{
    // Choosing a code in the search does not leave the field, so the exit step is called directly
    // to bring in the description and the complement's state.
    if (orlex::partners::EscolheCodigoDetalhe(
            *this,
            QStringLiteral("SELECT descricao \"Descrição\", codigo_instrucao_cobranca "
                           "\"Código\" FROM ORLEX_FIN.INSTRUCAO_COBRANCA"),
            QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")))
        DBEdit3Exit(DBEdit3);
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::Complemento(bool habilitado)
{
    // Only the control changes here; a complement already in the row keeps its text.
    DBEdit5->SetEnabled(habilitado);
    DBEdit5->SetColor(habilitado ? clWindow : clBtnFace);
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::DBEdit3Exit(TObject *)
{
    // Passing through the field while the row is only browsed must not write to it.
    if (!MainTable || (MainTable->State() != dsEdit && MainTable->State() != dsInsert))
        return;
    const QVariant codigo =
        MainTable->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->Value();
    MainTable->FieldByName(QStringLiteral("DESCRICAO"))
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIN.INSTRUCAO_COBRANCA"),
                                  QStringLiteral("DESCRICAO"),
                                  QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), QString(), codigo));
    // An instruction given as a value ("V") takes no typed complement.
    Complemento(PegaValorCampo(QStringLiteral("ORLEX_FIN.INSTRUCAO_COBRANCA"),
                               QStringLiteral("TIPO_COMPLEMENTO"),
                               QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), QString(), codigo)
                    .toString() != u"V");
}
