/*
 * Collects the terms for a run of instalments, packs them into a PedidoParcelasPagar and leaves
 * the generation itself to GeraParcelasPagar. Prepara copies the opener's data into FOrigem and
 * fills the editors, so it has to run before the dialog is used. The two radio groups decide which
 * editors are visible and which parts of the request B_OKClick fills in. The result goes back
 * through v_new_sequencial, which holds a key only after a successful run.
 */
#include "payables/U_GerarParcelasContasPagar.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_Funcoes.h"
#include "payables/GeracaoParcelasPagar.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_GerarParcelasContasPagar, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(AdrockRadioGroup1Click), ORLEX_HANDLER(cxRadioGroup1Click),
               ORLEX_HANDLER(B_LocalClick), ORLEX_HANDLER(EditEmpresaLocalExit),
               ORLEX_HANDLER(Edit1Exit), ORLEX_HANDLER(B_OKClick))

using namespace orlex::payables;

namespace {

// A control that cannot take the focus is left alone, so callers need not check visibility first.
void FocaParcelasPagar(TWinControl *controle)
{
    if (controle->CanFocus())
        controle->SetFocus();
}

// The radio items in their order.
enum { PrazoDataFixa = 0, PrazoDiaFixo = 1, PrazoProjecaoDias = 2 };
// OrigemPrevisao opens Panel2 and makes B_OKClick send a company and an issue date. Both enums are
// compared with ItemIndex, so they must change together with the item order on the form.
enum { OrigemMantem = 0, OrigemPrevisao = 1 };

} // namespace

// The callbacks are copied with the source, but Titulo stays a borrowed pointer: the store must
// outlive every use of the dialog.
void TF_GerarParcelasContasPagar::Prepara(const TOrigemParcelasPagar &origem)
{
    FOrigem = origem;
    Edit1->SetText(QStringLiteral("1"));
    EditEmpresaLocal->OnKeyDown = [this](TObject *, int &key, TShiftState) {
        if (key == VK_F3)
            B_Local->Click();
    };
    // Without an open store holding a row, the value label and the due date keep what they had.
    TDataSet *titulo = FOrigem.Titulo;
    if (titulo && titulo->Active() && !titulo->IsEmpty()) {
        Label7->SetCaption(FormatFloat(QStringLiteral("#,##0.00"),
                                       titulo->FieldByName(QStringLiteral("VALOR"))->AsFloat()));
        cxDateEdit1->SetDate(titulo->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->AsDateTime());
    }
    // The handler is called directly so that the three term editors match the index even if
    // setting it raises no click.
    AdrockRadioGroup1->SetItemIndex(PrazoProjecaoDias);
    AdrockRadioGroup1Click(AdrockRadioGroup1);
}

double TF_GerarParcelasContasPagar::Executa(const TOrigemParcelasPagar &origem)
{
    Prepara(origem);
    ShowModal();
    return v_new_sequencial;
}

void TF_GerarParcelasContasPagar::FormShow(TObject *Sender)
{
    inherited::FormShow(Sender);
    Edit1->SetText(QString::number(StrToIntDef(Edit1->Text().trimmed(), 1)));
    // Clears the key of an earlier run; otherwise closing a reused dialog without generating would
    // hand the opener an old key.
    v_new_sequencial = 0;
    cxRadioGroup1->SetItemIndex(OrigemMantem);
    Panel2->SetVisible(false);
    FocaParcelasPagar(Edit1);
}

void TF_GerarParcelasContasPagar::AdrockRadioGroup1Click(TObject *)
{
    const int prazo = AdrockRadioGroup1->ItemIndex();
    // Choosing the fixed date loads the title's due date again, replacing whatever was typed in
    // the editor.
    if (prazo == PrazoDataFixa && FOrigem.Titulo && FOrigem.Titulo->Active() && !FOrigem.Titulo->IsEmpty())
        cxDateEdit1->SetDate(
            FOrigem.Titulo->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->AsDateTime());
    cxDateEdit1->SetVisible(prazo == PrazoDataFixa);
    edtDiaFixo->SetVisible(prazo == PrazoDiaFixo);
    Edit2->SetVisible(prazo == PrazoProjecaoDias);
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click(TObject *)
{
    const bool previsao = cxRadioGroup1->ItemIndex() == OrigemPrevisao;
    Panel2->SetVisible(previsao);
    TDataSet *titulo = FOrigem.Titulo;
    // Going back to the source's origin only hides the panel. Choosing the forecast again refills
    // company and issue date from the title, over typed values.
    if (!previsao || !titulo || !titulo->Active() || titulo->IsEmpty())
        return;
    TField *local = titulo->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"));
    EditEmpresaLocal->SetText(local->IsNull() ? QString() : local->AsString());
    // The company name is optional in the store; when the column is absent, the exit handler looks
    // it up by code.
    TField *nome = titulo->FindField(QStringLiteral("RAZAO_SOCIAL_LOCAL"));
    if (nome)
        Label10->SetCaption(nome->AsString());
    else
        EditEmpresaLocalExit(EditEmpresaLocal);
    cxDateEdit2->SetDate(titulo->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime());
}

void TF_GerarParcelasContasPagar::B_LocalClick(TObject *)
{
    FocaParcelasPagar(EditEmpresaLocal);
    // The search window is created on first use and shared through the global, with Application as
    // its owner.
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = TF_PesquisaGlobal2::Create(Application);
    const QVariant escolha = F_PesquisaGlobal2->Open(
        QStringLiteral("select /*PRG#6123*/ codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" "
                       "from orlex_fis.empresa where codigo_empresa in (select * from orlex.empresas_permitidas)"),
        1, 2, 1, pgWordSearch);
    if (escolha.isNull())
        return;
    EditEmpresaLocal->SetText(escolha.toString());
    // Setting the text from code does not leave the editor, so the name lookup is run by hand.
    EditEmpresaLocalExit(EditEmpresaLocal);
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit(TObject *)
{
    const QString codigo = EditEmpresaLocal->Text().trimmed();
    if (codigo.isEmpty())
        return;
    Label10->SetCaption(PegaValorCampo(QStringLiteral("ORLEX_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                       QStringLiteral("CODIGO_EMPRESA"), QString(), codigo)
                            .toString());
}

void TF_GerarParcelasContasPagar::Edit1Exit(TObject *)
{
    if (Edit1->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), mtError, {mbOK}, 0);
        FocaParcelasPagar(Edit1);
        return;
    }
    Label4->SetVisible(true);
    Label7->SetVisible(true);
}

void TF_GerarParcelasContasPagar::B_OKClick(TObject *)
{
    if (MessageDlg(QStringLiteral("Confirma a criação das parcelas?"), mtInformation, {mbYes, mbNo}, 0) !=
        mrYes) {
        FocaParcelasPagar(Edit1);
        return;
    }
    TDataSet *titulo = FOrigem.Titulo;
    if (!titulo || !titulo->Active() || titulo->IsEmpty())
        return;
    // GeraParcelasPagar receives the title's key, not its row, so pending edits are saved before
    // the request is built. Settled titles are not saved here. Each callback is tested first
    // because calling an empty std::function throws.
    if (FOrigem.AtivaOuDesativa && FOrigem.AtivaOuDesativa() &&
        titulo->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull() &&
        (titulo->State() == dsEdit || titulo->State() == dsInsert) && FOrigem.Grava)
        FOrigem.Grava();
    // B_OK is a speed button and takes no focus, so a click on it may not have run Edit1Exit; the
    // blank count is caught again.
    if (Edit1->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), mtError, {mbOK}, 0);
        FocaParcelasPagar(Edit1);
        return;
    }
    PedidoParcelasPagar pedido;
    pedido.Parcelas = StrToInt(Edit1->Text().trimmed());
    // The base date is sent under every due rule, even while its editor is hidden.
    pedido.Base = cxDateEdit1->Date();
    switch (AdrockRadioGroup1->ItemIndex()) {
    case PrazoDataFixa:
        pedido.Prazo = TPrazoParcelas::DataFixa;
        break;
    case PrazoDiaFixo:
        pedido.Prazo = TPrazoParcelas::DiaFixo;
        break;
    default:
        pedido.Prazo = TPrazoParcelas::ProjecaoDias;
        // Read only under this rule, so a blank Edit2 does not matter to the other two.
        pedido.Dias = StrToInt(Edit2->Text().trimmed());
        break;
    }
    pedido.ChaveOrigem = titulo->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
    pedido.Previsao = cxRadioGroup1->ItemIndex() == OrigemPrevisao;
    if (pedido.Previsao) {
        // Blank or non-numeric text becomes 0 instead of raising; judging the company is left to
        // the generator, which can answer with the EmpresaLocal refusal.
        pedido.EmpresaLocal = StrToIntDef(EditEmpresaLocal->Text().trimmed(), 0);
        pedido.Emissao = cxDateEdit2->Date();
    }
    pedido.VerificaRateio = FOrigem.VerificaRateio;

    // Reset before the call, so a refusal or an exception leaves 0 even after an earlier
    // successful run in the same dialog.
    v_new_sequencial = 0;
    const ResultadoParcelasPagar resultado = GeraParcelasPagar(pedido);
    switch (resultado.Recusa) {
    case TRecusaParcelas::Nenhuma:
        break;
    // No message here: the apportionment check has already shown its own.
    case TRecusaParcelas::Rateio:
        return;
    case TRecusaParcelas::EmpresaLocal:
        MessageDlg(MensagemRecusaParcelas(resultado.Recusa), mtError, {mbOK}, 0);
        FocaParcelasPagar(EditEmpresaLocal);
        return;
    case TRecusaParcelas::Emissao:
        MessageDlg(MensagemRecusaParcelas(resultado.Recusa), mtError, {mbOK}, 0);
        FocaParcelasPagar(cxDateEdit2);
        return;
    case TRecusaParcelas::NumeroDuplicado:
        v_numero_titulo = resultado.NumeroDuplicado;
        MessageDlg(MensagemRecusaParcelas(resultado.Recusa), mtWarning, {mbOK}, 0);
        return;
    }
    // Only Numeros is tested, so Valores must be filled alongside it. With three instalments,
    // Label7 ends up showing the third one's value.
    if (!resultado.Numeros.isEmpty()) {
        v_numero_titulo = resultado.Numeros.last();
        Label7->SetCaption(FormatFloat(QStringLiteral("#,##0.00"), resultado.Valores.last()));
    }
    v_new_sequencial = resultado.UltimaChave;
    MessageDlg(QStringLiteral("Parcelas geradas com sucesso !"), mtInformation, {mbOK}, 0);
    // The dialog stays open, so a further run can start from the same title.
    FocaParcelasPagar(Edit1);
}
