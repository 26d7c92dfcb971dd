/*
 * Collects the customer, period and title choice of the credit analysis, checks them, and runs the
 * report over five queries that the window owns. The constructor only gives the queries their
 * text; Imprime sets their parameters and opens them after carregarClientesAnalise has rebuilt key
 * list 1, then hands the window to the report form. Preview and print share that path and part by
 * which button is the Sender. RegistraAnaliseCredito installs the routine that opens the window
 * already filled in from a customer's history.
 */
#include "collection/U_Relatorio_Analise_Credito_Tormo.h"

#include "collection/AnaliseCreditoSql.h"
#include "collection/HistoricoClientePagina.h"
#include "collection/U_Rel_Analise_Credito_Tormo.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <memory>

ORLEX_HANDLERS(TF_Relatorio_Analise_Credito_Tormo, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(Edit_ClienteExit), ORLEX_HANDLER(Edit_ClienteKeyDown),
               ORLEX_HANDLER(SB_ClienteClick), ORLEX_HANDLER(Visualiza1Click),
               ORLEX_HANDLER(Imprime1Click))

namespace {

// Leaves the query closed, since its parameters are not known until the report is run. The owner
// passed in frees it.
TQuery *ConsultaAnalise(TComponent *dono, const QString &nome, const QStringList &sql)
{
    auto *q = new TQuery(dono);
    q->SetName(nome);
    q->SetDatabaseName(QStringLiteral("Data_Base"));
    q->SQL()->SetText(sql.join(u'\n'));
    return q;
}

} // namespace

TF_Relatorio_Analise_Credito_Tormo::TF_Relatorio_Analise_Credito_Tormo(TComponent *owner)
    : TF_Print_Form(owner)
{
    using namespace orlex::collection;
    Q_Cliente = ConsultaAnalise(this, QStringLiteral("Q_Cliente"), SqlAnaliseCliente());
    Q_Representante =
        ConsultaAnalise(this, QStringLiteral("Q_Representante"), SqlAnaliseRepresentante());
    Q_Titulo = ConsultaAnalise(this, QStringLiteral("Q_Titulo"), SqlAnaliseTitulos());
    Q_Cheque = ConsultaAnalise(this, QStringLiteral("Q_Cheque"), SqlAnaliseCheques());
    Q_Ocorrencia = ConsultaAnalise(this, QStringLiteral("Q_Ocorrencia"), SqlAnaliseOcorrencias());
}

void TF_Relatorio_Analise_Credito_Tormo::FormCreate(TObject *Sender)
{
    // Both buttons run the report; the base's guard wraps them.
    B_Visualiza->OnClick = [this](TObject *s) { Imprime(s); };
    B_Imprime->OnClick = [this](TObject *s) { Imprime(s); };
    // Must follow the two assignments: the guard can only wrap handlers already in place, and
    // assigning them afterwards would replace it.
    TF_Print_Form::FormCreate(Sender);
    // The default is the customer alone; an opener that wants the network sets the flag after
    // creating the window.
    ConsiderarRede = false;
}

void TF_Relatorio_Analise_Credito_Tormo::Edit_ClienteKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && SB_Cliente->Enabled())
        SB_Cliente->Click();
}

// Abort raises a silent exception, so a failed check also stops whoever called this method, not
// just the exit from the field.
void TF_Relatorio_Analise_Credito_Tormo::Edit_ClienteExit(TObject *)
{
    const QString cnpj = Edit_Cliente->Text().trimmed();
    if (cnpj.isEmpty()) {
        MessageDlg(QStringLiteral("Cliente não cadastrado !"), mtError, {mbOK}, 0);
        if (Edit_Cliente->CanFocus())
            Edit_Cliente->SetFocus();
        Abort();
    }
    const QVariant nome = PegaValorCampo(QStringLiteral("ORLEX_FIN.CLIENTE"),
                                         QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CGC"),
                                         QString(), cnpj);
    // Set before the null test so that an unknown CNPJ clears the name of the previous customer: a
    // null value becomes an empty caption.
    Label1->SetCaption(nome.toString());
    if (nome.isNull()) {
        MessageDlg(QStringLiteral("Cliente inexistente !"), mtError, {mbOK}, 0);
        if (Edit_Cliente->CanFocus())
            Edit_Cliente->SetFocus();
        Abort();
    }
}

void TF_Relatorio_Analise_Credito_Tormo::SB_ClienteClick(TObject *)
{
    // The search form is shared and owned by Application, so it outlives this window; its query
    // text and options are therefore set anew on each use.
    if (!F_PesquisaGlobal)
        F_PesquisaGlobal = TF_PesquisaGlobal::Create(Application);
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(
        QStringLiteral("SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CGC, C.CODIGO_CLIENTE "
                       "\"Código\" FROM ORLEX_FIN.CLIENTE C WHERE UPPER(C.RAZAO_SOCIAL) LIKE "
                       ":WordSearch ORDER BY C.RAZAO_SOCIAL"));
    // The second column of the select, the CGC, is what comes back and goes into the customer
    // field.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant cnpj = F_PesquisaGlobal->Open();
    if (cnpj.isNull())
        return;
    Edit_Cliente->SetText(cnpj.toString());
    // Setting the text in code does not fire the exit event, so the check is called here to
    // validate the CNPJ and show the name.
    Edit_ClienteExit(Edit_Cliente);
}

// Clicking the button, rather than calling Imprime, keeps the guard around the handler and makes
// the button the Sender, by which Imprime tells preview from print.
void TF_Relatorio_Analise_Credito_Tormo::Visualiza1Click(TObject *)
{
    B_Visualiza->Click();
}

void TF_Relatorio_Analise_Credito_Tormo::Imprime1Click(TObject *)
{
    B_Imprime->Click();
}

// With no option selected the index is -1, which falls to the default and takes all titles.
QString TF_Relatorio_Analise_Credito_Tormo::SituacaoEscolhida() const
{
    switch (RG_Titulos->ItemIndex()) {
    case 0:
        return QStringLiteral("A");
    case 1:
        return QStringLiteral("L");
    default:
        return QStringLiteral("T");
    }
}

void TF_Relatorio_Analise_Credito_Tormo::carregarClientesAnalise()
{
    const QString cnpj = Edit_Cliente->Text().trimmed();
    const QVariant cliente = PegaValorCampo(QStringLiteral("ORLEX_FIN.CLIENTE"),
                                            QStringLiteral("CODIGO_CLIENTE"),
                                            QStringLiteral("CGC"), QString(), cnpj);
    // Emptied first, or customers of an earlier run would stay in the report.
    LimpaClausulaIn(1);
    if (ConsiderarRede) {
        // The head office: the typed customer when another names it as its head office,
        // else the typed customer's own head office.
        const bool matriz = !PegaValorCampo(QStringLiteral("ORLEX_FIN.CLIENTE"),
                                            QStringLiteral("CODIGO_CLIENTE"),
                                            QStringLiteral("CGC_MATRIZ"), QString(), cnpj)
                                 .isNull();
        // For a branch B whose CGC_MATRIZ is M, and which no customer names as head office, this
        // gives M. A customer with no head office gives an empty text, and its own CNPJ is then
        // used as MATRIZ.
        const QString cnpjMatriz =
            matriz ? cnpj
                   : PegaValorCampo(QStringLiteral("ORLEX_FIN.CLIENTE"),
                                    QStringLiteral("CGC_MATRIZ"), QStringLiteral("CGC"),
                                    QString(), cnpj)
                         .toString()
                         .trimmed();
        auto rede = orlex::frame::NovaConsulta(orlex::collection::SqlAnaliseRede());
        rede->ParamByName(QStringLiteral("CGC"))->SetAsString(cnpj);
        rede->ParamByName(QStringLiteral("MATRIZ"))->SetAsString(cnpjMatriz.isEmpty() ? cnpj
                                                                                      : cnpjMatriz);
        rede->Open();
        for (rede->First(); !rede->Eof(); rede->Next())
            InsereClausulaIn(1, rede->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat());
        // When the network query finds rows, they alone make up the list; when it finds none, the
        // typed customer is added below as if the network option were off.
        if (!rede->IsEmpty())
            return;
    }
    if (!cliente.isNull())
        InsereClausulaIn(1, cliente.toDouble());
}

// Invalid dates stop the run before key list 1 is touched. The list is filled before the print
// dialog, so cancelling there leaves it filled but opens no query.
void TF_Relatorio_Analise_Credito_Tormo::Imprime(TObject *Sender)
{
    if (DateEdit1->IsEmpty() || DateEdit2->IsEmpty()) {
        MessageDlg(QStringLiteral("Período inicial e/ou final inválido"), mtError, {mbOK}, 0);
        if (DateEdit1->CanFocus())
            DateEdit1->SetFocus();
        return;
    }
    // Only the date parts are compared, so a period of a single day is accepted whatever times the
    // fields hold.
    if (DateOf(DateEdit2->Date()) < DateOf(DateEdit1->Date())) {
        MessageDlg(QStringLiteral("Período inicial não pode ser maior que o final"), mtError,
                   {mbOK}, 0);
        if (DateEdit1->CanFocus())
            DateEdit1->SetFocus();
        return;
    }
    carregarClientesAnalise();
    const bool imprime = Sender == B_Imprime;
    if (imprime && !orlex::report::ChoosePrint(PrintDialog1, 0))
        return;

    // Held by a unique_ptr so that the report form is released on each way out: after the preview,
    // the PDF or the printer, or on an exception.
    std::unique_ptr<TF_Rel_Analise_Credito_Tormo> relatorio(
        TF_Rel_Analise_Credito_Tormo::Create(this));
    const QString situacao = SituacaoEscolhida();
    const QString cnpj = Edit_Cliente->Text().trimmed();
    // These two take the typed CNPJ, so they follow the customer entered even when key list 1
    // holds a whole network.
    for (TQuery *q : {Q_Cliente, Q_Representante}) {
        q->Close();
        q->ParamByName(QStringLiteral("CGC"))->SetAsString(cnpj);
        q->Open();
    }
    for (TQuery *q : {Q_Titulo, Q_Cheque, Q_Ocorrencia}) {
        q->Close();
        q->ParamByName(QStringLiteral("DATA_INICIAL"))->SetAsDateTime(DateOf(DateEdit1->Date()));
        q->ParamByName(QStringLiteral("DATA_FINAL"))->SetAsDateTime(DateOf(DateEdit2->Date()));
        // The occurrences query is given the period only; the choice between open and paid applies
        // to titles and cheques.
        if (q != Q_Ocorrencia)
            q->ParamByName(QStringLiteral("SITUACAO"))->SetAsString(situacao);
        q->Open();
    }
    // Comes after the loops so that the report receives the window with all five queries open on
    // the current parameters.
    relatorio->Prepara(this);
    TQuickRep *rep = relatorio->QuickRep;
    if (!imprime) {
        rep->Preview();
        return;
    }
    if (!PrintDialog1.PdfFile.isEmpty()) {
        rep->ExportToPdf(PrintDialog1.PdfFile);
        return;
    }
    rep->SetPrinterName(PrintDialog1.Job.Printer);
    // A copy count of 0 or less still prints one.
    rep->SetCopies(std::max(1, PrintDialog1.Job.Copies));
    rep->Print();
}

namespace orlex::collection {

// Stores the routine in the slot that AnaliseCreditoRegistrada returns, so it has to run before
// the history detail's option is used.
void RegistraAnaliseCredito()
{
    AnaliseCreditoRegistrada() = [](IHistoricoClienteDetalhe &detalhe) {
        std::unique_ptr<TF_Relatorio_Analise_Credito_Tormo> janela(
            TF_Relatorio_Analise_Credito_Tormo::Create(Application));
        const QDate de = detalhe.DataInicial(), ate = detalhe.DataFinal();
        janela->DateEdit1->SetDate(EncodeDate(de.year(), de.month(), de.day()));
        janela->DateEdit2->SetDate(EncodeDate(ate.year(), ate.month(), ate.day()));
        janela->Edit_Cliente->SetText(
            detalhe.Cliente()->FieldByName(QStringLiteral("CGC"))->AsString().trimmed());
        janela->ConsiderarRede = detalhe.ConsiderarRede();
        // Filling the field in code does not run the check, so it is called to show the name. If
        // the CNPJ is empty or unknown, its Abort skips ShowModal and the unique_ptr releases the
        // window.
        janela->Edit_ClienteExit(janela->Edit_Cliente);
        janela->ShowModal();
    };
}

} // namespace orlex::collection
