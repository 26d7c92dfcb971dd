/*
 * Asks for a count and a due-date rule, then has GeraParcelas create the instalments of the title
 * shown in the detail. Executa prepares the controls and opens the window modally, FormShow resets
 * the results, and B_OKClick validates, generates and leaves the last key in v_new_sequencial for
 * Executa to return. The source title is read from the detail's current row, so Detalhe must be
 * set before the window is shown.
 */
#include "receivables/U_GerarParcelasContasReceber.h"

#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/GeracaoParcelas.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

ORLEX_HANDLERS(TF_GerarParcelasContasReceber, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(AdrockRadioGroup1Click), ORLEX_HANDLER(Edit1Exit),
               ORLEX_HANDLER(B_OKClick))

using namespace orlex::receivables;

namespace {

// SetFocus on a hidden or disabled control raises an error, hence the test.
void Foca(TWinControl *controle)
{
    if (controle->CanFocus())
        controle->SetFocus();
}

} // namespace

double TF_GerarParcelasContasReceber::Executa(TF_Titulo_Receber_Novo_Detalhe &detalhe)
{
    Detalhe = &detalhe;
    Edit1->SetText(QStringLiteral("1"));
    // The value shows once "Parcelas" is left with a count.
    Label4->SetVisible(false);
    Label7->SetVisible(false);
    AdrockRadioGroup1->SetItemIndex(1);
    // Called directly so that the days edit and the fixed date match the choice even when the
    // index was already 1.
    AdrockRadioGroup1Click(AdrockRadioGroup1);
    ShowModal();
    // FormShow has set this to 0 during ShowModal, so closing without generating answers 0, not
    // the key of an earlier run.
    return v_new_sequencial;
}

void TF_GerarParcelasContasReceber::FormShow(TObject *Sender)
{
    inherited::FormShow(Sender);
    v_new_sequencial = 0;
    v_numero_titulo.clear();
    MostraOrigem();
    Foca(Edit1);
}

void TF_GerarParcelasContasReceber::MostraOrigem()
{
    if (!Detalhe || !Detalhe->MainTable || !Detalhe->MainTable->Active())
        return;
    TField *vencimento = Detalhe->MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO"));
    Label3->SetCaption(vencimento->IsNull() ? QString()
                                            : FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                                                             vencimento->AsDateTime()));
    Label7->SetCaption(FormatFloat(QStringLiteral("##,###,##0.00"),
                                   Detalhe->MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat()));
}

// "Fixo" shows the source's due date in place of the days; "Projeção Dias" the days.
void TF_GerarParcelasContasReceber::AdrockRadioGroup1Click(TObject *)
{
    const bool fixo = AdrockRadioGroup1->ItemIndex() == 0;
    Label3->SetVisible(fixo);
    Edit2->SetVisible(!fixo);
}

void TF_GerarParcelasContasReceber::Edit1Exit(TObject *)
{
    if (Edit1->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), mtError, {mbOK}, 0);
        Foca(Edit1);
        return;
    }
    Label4->SetVisible(true);
    Label7->SetVisible(true);
}

void TF_GerarParcelasContasReceber::B_OKClick(TObject *)
{
    if (MessageDlg(QStringLiteral("Confirma a criação das parcelas?"), mtConfirmation,
                   {mbYes, mbNo}, 0) != mrYes)
        return;
    // GeraParcelas receives the source's key, not its values, so what is still being typed in the
    // detail has to be saved before the request is built.
    if (Detalhe && Detalhe->Editando())
        Detalhe->Grava();
    if (Edit1->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), mtError, {mbOK}, 0);
        Foca(Edit1);
        return;
    }
    PedidoParcelas pedido;
    pedido.copias = StrToInt(Edit1->Text().trimmed());
    // Index 0 is "Fixo". The days are converted just for the projection, so an empty days edit
    // does no harm in fixed mode.
    pedido.projecaoDias = AdrockRadioGroup1->ItemIndex() != 0;
    if (pedido.projecaoDias)
        pedido.dias = StrToInt(Edit2->Text().trimmed());
    TDataSet *titulo = Detalhe->MainTable;
    pedido.chaveOrigem = titulo->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    pedido.vencimento = titulo->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime();

    // Reset before the run: after a duplicate the method returns early and the key stays 0, even
    // if an earlier run in the same window had succeeded.
    v_new_sequencial = 0;
    const ResultadoParcelas resultado = GeraParcelas(pedido);
    if (resultado.duplicada) {
        v_numero_titulo = resultado.numeroDuplicado;
        MessageDlg(QStringLiteral("Operação não permitida! Já existe um título a receber com este "
                                  "mesmo número, cliente, data emissão, espécie e empresa!"),
                   mtWarning, {mbOK}, 0);
        return;
    }
    v_new_sequencial = resultado.ultimaChave;
    MessageDlg(QStringLiteral("Parcelas geradas com sucesso !"), mtInformation, {mbOK}, 0);
    Foca(Edit1);
}
