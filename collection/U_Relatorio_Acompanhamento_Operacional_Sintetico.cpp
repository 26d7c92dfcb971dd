/*
 * Lays out the report by customer and agent in code, fits its query to the filters, and computes
 * the figures of its footers while it prints. FormCreate builds the bands and wires their events,
 * AbreConsulta prepares and opens the query, and Cabecalho writes the filters into labels that
 * FormCreate has made, so it must run after it. During printing the detail band drives both kinds
 * of sum: before a row prints it copies the agent's sums into the group footer's labels, and
 * afterwards it adds the row to the report totals, which the summary band formats at the end.
 */
#include "collection/U_Relatorio_Acompanhamento_Operacional_Sintetico.h"

#include "collection/AcompanhamentoSql.h"
#include "frame/U_Funcoes.h"

#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

ORLEX_HANDLERS(TF_Relatorio_Acompanhamento_Operacional_Sintetico, ORLEX_HANDLER(FormCreate))

using orlex::collection::NovoRotulo;

namespace {

using TColunaSintetico = orlex::collection::TColunaRelatorio;
// Each row yields both a heading and a detail field, so the two stay aligned. Positions in this
// table are also used as numbers: 1 and 2 carry the joint caption and 3 to 6 are summed, so
// inserting or moving a column means adjusting those indexes too.
constexpr TColunaSintetico ColunasSintetico[] = {
    {"Cliente", "RAZAO_SOCIAL_CLIENTE", 0, 300, false, ""},
    {"Total Aberto", "VALOR_ABERTO", 306, 80, true, "###,###,##0.00"},
    {"Qtde Tit.", "QUANTIDADE", 390, 50, true, "0"},
    {"Valor Original", "VALOR_PENDENCIA", 456, 80, true, "###,###,##0.00"},
    {"Valor Aberto", "TOTAL_ABERTO", 540, 80, true, "###,###,##0.00"},
    {"Atualizado", "TOTAL_ATUALIZADO", 624, 80, true, "###,###,##0.00"},
    {"Qtde Pend", "ATRASO_PENDENCIA", 708, 50, true, "0"},
    {"Atraso", "ATRASO", 762, 44, true, "0"},
    {"Situação do Cliente", "BLOQUEIO_CLIENTE", 820, 227, false, ""},
};
// The columns of the agent's sums and the totals, and their fields.
constexpr int ColunaSomaSintetico[4] = {3, 4, 5, 6};
// Runs in step with ColunaSomaSintetico, both mask arrays, both label arrays and total: index 2,
// for instance, is table column 5, the agent field TOTAL_ATUALIZADO_REPRESENTANTE, lbAgente[2] and
// total[2].
const char *const CamposAgente[4] = {"VALOR_PENDENCIA_REPRESENTANTE", "TOTAL_ABERTO_REPRESENTANTE",
                                     "TOTAL_ATUALIZADO_REPRESENTANTE",
                                     "ATRASO_PENDENCIA_REPRESENTANTE"};
// The last entry formats a count, hence no decimals; a count of 1234 gets a thousands separator in
// the report total but none in the agent's footer, whose mask is a plain "0".
const char *const MascarasTotal[4] = {"###,###,##0.00", "##,###,##0.00", "##,###,##0.00",
                                      "###,###,##0"};
const char *const MascarasAgente[4] = {"###,###,##0.00", "###,###,##0.00", "###,###,##0.00",
                                       "0"};
} // namespace

TF_Relatorio_Acompanhamento_Operacional_Sintetico::TF_Relatorio_Acompanhamento_Operacional_Sintetico(
    TComponent *owner)
    : TF_Relatorio_Default(owner)
{
    Q_Relatorio = new TQuery(this);
    Q_Relatorio->SetName(QStringLiteral("Q_Relatorio"));
    Q_Relatorio->SetDatabaseName(QStringLiteral("Data_Base"));
}

// The bands are made in dependency order: the group exists before the field helper compares
// against it, and the footer and summary bands exist before the loop that puts the sum labels on
// them.
void TF_Relatorio_Acompanhamento_Operacional_Sintetico::FormCreate(TObject *)
{
    QuickRep->Page()->SetOrientation(poLandscape);
    QuickRep->SetDataSet(Q_Relatorio);
    QuickRep->SetReportTitle(
        QStringLiteral("Acompanhamento de Inadimplência Gerencial - Sintético"));
    QRLabel1->SetCaption(QuickRep->ReportTitle());
    QuickRep->BeforePrint = [this](TObject *s, bool &p) { F_Relatorio_DefaultBeforePrint(s, p); };
    orlex::collection::RodapePaisagem(this, Q_Relatorio);

    auto *c = new TQRBand(this);
    c->SetBandType(rbColumnHeader);
    c->SetParentReport(QuickRep);
    c->SetHeight(96);
    Linhas = orlex::collection::CriaLinhasCabecalho(this, c, QStringLiteral("FIN071"));
    // Spans columns 1 and 2 of the table: from 306 to the right edge of the second, 390 + 50 =
    // 440, which gives a width of 134.
    NovoRotulo(this, c, ColunasSintetico[1].X, 62, ColunasSintetico[2].X + ColunasSintetico[2].Largura - ColunasSintetico[1].X,
               QStringLiteral("Pendência Global"), true, taCenter);
    orlex::collection::RotulosColunas(this, c, 78, ColunasSintetico);
    auto *linha = new TQRShape(this);
    linha->SetParent(c);
    linha->SetShape(qrsHorLine);
    linha->SetBounds(0, 92, c->Width(), 3);

    QRGroup1 = new TQRGroup(this);
    QRGroup1->SetParentReport(QuickRep);
    // A new group starts when this value changes between consecutive rows, so the query has to
    // deliver each agent's rows together; a scattered agent would get several headers and footers.
    QRGroup1->SetExpression(QStringLiteral("CODIGO_REPRESENTANTE"));
    QRGroup1->SetHeight(18);
    QRGroup1->Frame().DrawTop = QRGroup1->Frame().DrawBottom = true;
    QRGroup1->Frame().DrawLeft = QRGroup1->Frame().DrawRight = true;
    NovoRotulo(this, QRGroup1, 4, 2, 40, QStringLiteral("Agente"), true);
    const auto campo = [this](TQRCustomBand *b, double x, double w, const QString &f,
                              const QString &m, TAlignment a, bool negrito) {
        auto *t = new TQRDBText(this);
        t->SetParent(b);
        t->SetBounds(x, b == QRGroup1 ? 2 : 1, w, 13);
        t->SetDataSet(Q_Relatorio);
        t->SetDataField(f);
        t->SetMask(m);
        t->SetAlignment(a);
        t->Font()->SetSize(7);
        if (negrito)
            t->Font()->SetStyle(fsBold);
    };
    campo(QRGroup1, 46, 50, QStringLiteral("CODIGO_REPRESENTANTE"), QString(), taLeftJustify,
          true);
    campo(QRGroup1, 100, 500, QStringLiteral("RAZAO_SOCIAL_REPRESENTANTE"), QString(),
          taLeftJustify, true);

    QRBand4 = new TQRBand(this);
    QRBand4->SetBandType(rbDetail);
    QRBand4->SetParentReport(QuickRep);
    QRBand4->SetHeight(14);
    for (const TColunaSintetico &col : ColunasSintetico)
        campo(QRBand4, col.X, col.Largura, QString::fromUtf8(col.Campo),
              QString::fromUtf8(col.Mascara), col.Direita ? taRightJustify : taLeftJustify, false);
    // The footer band has no event of its own; this handler is what fills its labels.
    QRBand4->BeforePrint = [this](TObject *s, bool &p) { QRBand4BeforePrint(s, p); };
    QRBand4->AfterPrint = [this](TObject *s, bool p) { QRBand4AfterPrint(s, p); };

    QRBand3 = new TQRBand(this);
    QRBand3->SetBandType(rbGroupFooter);
    QRBand3->SetParentReport(QuickRep);
    QRBand3->SetHeight(20);
    QRGroup1->SetFooterBand(QRBand3);
    SummaryBand1 = new TQRBand(this);
    SummaryBand1->SetBandType(rbSummary);
    SummaryBand1->SetParentReport(QuickRep);
    SummaryBand1->SetHeight(20);
    NovoRotulo(this, SummaryBand1, 306, 4, 90, QStringLiteral("TOTAL"), true);
    for (int i = 0; i < 4; ++i) {
        const TColunaSintetico &col = ColunasSintetico[ColunaSomaSintetico[i]];
        // Starting 10 pixels further left and being 10 wider keeps the right edge of the column,
        // so sums line up under their figures: column 3 ends at 456 + 80 = 536, and its label runs
        // from 446 for 90. The extra room is for longer sums.
        lbAgente[i] = NovoRotulo(this, QRBand3, col.X - 10, 4, col.Largura + 10, QString(), true,
                                 taRightJustify);
        lbTotal[i] = NovoRotulo(this, SummaryBand1, col.X - 10, 4, col.Largura + 10, QString(),
                                true, taRightJustify);
    }
    for (TQRCustomBand *b : {static_cast<TQRCustomBand *>(QRBand3),
                             static_cast<TQRCustomBand *>(SummaryBand1)}) {
        auto *l = new TQRShape(this);
        l->SetParent(b);
        l->SetShape(qrsHorLine);
        // From 446 for 312 pixels, ending at 758, the right edge of the last summed column (708 +
        // 50). The width is fixed, so it must be changed along with the table.
        l->SetBounds(ColunasSintetico[ColunaSomaSintetico[0]].X - 10, 0, 312, 3);
    }
    SummaryBand1->BeforePrint = [this](TObject *s, bool &p) { SummaryBand1BeforePrint(s, p); };
}

void TF_Relatorio_Acompanhamento_Operacional_Sintetico::Cabecalho(
    const orlex::collection::TFiltrosAcompanhamento &f)
{
    Linhas.Preenche(f);
}

// The order matters: the text is set first, then its optional blocks are switched, then the
// parameters are filled, and only then is the query opened. For criteria 0 to 2 exactly one of the
// three criterion blocks is switched on.
void TF_Relatorio_Acompanhamento_Operacional_Sintetico::AbreConsulta(
    const orlex::collection::TFiltrosAcompanhamento &f, TDateTime hoje)
{
    TQuery *q = Q_Relatorio;
    q->Close();
    q->SQL()->Clear();
    q->SQL()->SetText(orlex::collection::SqlRelatorioSintetico(f.Cheques).join(u'\n'));
    // The company text only decides whether this block is on; no parameter set here carries the
    // companies themselves.
    AtivaBlocosSQL(q, {QStringLiteral("EMPRESA")}, !f.Empresas.trimmed().isEmpty());
    AtivaBlocosSQL(q, {QStringLiteral("DIAS_VENCIMENTO")}, f.Criterio == 0);
    AtivaBlocosSQL(q, {QStringLiteral("PERIODO_VENCIMENTO")}, f.Criterio == 1);
    AtivaBlocosSQL(q, {QStringLiteral("REGUA_COBRANCA")}, f.Criterio == 2);
    const auto param = [q](const char *nome) { return q->Params()->FindParam(QLatin1String(nome)); };
    q->ParamByName(QStringLiteral("REGIAO"))->SetAsInteger(f.Regiao);
    q->ParamByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->SetAsInteger(f.Equipe);
    q->ParamByName(QStringLiteral("REPRESENTANTE"))->SetAsInteger(f.Representante);
    // The reference date chosen on the desk counts only for days overdue; the due period and the
    // dunning ruler are measured from the caller's hoje.
    q->ParamByName(QStringLiteral("DATA"))->SetAsDateTime(f.Criterio == 0 ? f.Data : hoje);
    // The window of the global position without cheques reads every criterion's values.
    if (auto *p = param("DIAS"))
        p->SetAsInteger(f.DiasDe);
    // As with DIAS, the parameter may be absent from the text in use, so it is looked up and
    // skipped when not found, unlike those set through ParamByName.
    if (auto *p = param("DIAS2"))
        p->SetAsInteger(f.DiasAte);
    if (auto *p = param("INI_VENCIMENTO"))
        p->SetAsDateTime(f.Inicio);
    if (auto *p = param("FIM_VENCIMENTO"))
        p->SetAsDateTime(f.Fim);
    q->ParamByName(QStringLiteral("CRITERIO"))->SetAsInteger(f.Criterio);
    q->Open();
}

void TF_Relatorio_Acompanhamento_Operacional_Sintetico::F_Relatorio_DefaultBeforePrint(
    TObject *Sender, bool &PrintReport)
{
    TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint(Sender, PrintReport);
    // The totals grow with each detail row, so without this reset a second run of the same form,
    // such as printing after a preview, would add to the first run's figures.
    for (double &t : total)
        t = 0;
}

void TF_Relatorio_Acompanhamento_Operacional_Sintetico::QRBand4BeforePrint(TObject *, bool &)
{
    // The agent's sums are on each of its rows: the footer shows those of its last row.
    for (int i = 0; i < 4; ++i)
        lbAgente[i]->SetCaption(FormatFloat(
            QLatin1String(MascarasAgente[i]),
            Q_Relatorio->FieldByName(QLatin1String(CamposAgente[i]))->AsFloat()));
}

// Adds the row's own values, not the agent's sums, which repeat on each row of the agent and would
// be counted once per customer.
void TF_Relatorio_Acompanhamento_Operacional_Sintetico::QRBand4AfterPrint(TObject *, bool)
{
    const char *campos[4] = {"VALOR_PENDENCIA", "TOTAL_ABERTO", "TOTAL_ATUALIZADO",
                             "ATRASO_PENDENCIA"};
    for (int i = 0; i < 4; ++i)
        total[i] += Q_Relatorio->FieldByName(QLatin1String(campos[i]))->AsFloat();
}

// Runs after the last detail row, when total is complete.
void TF_Relatorio_Acompanhamento_Operacional_Sintetico::SummaryBand1BeforePrint(TObject *, bool &)
{
    for (int i = 0; i < 4; ++i)
        lbTotal[i]->SetCaption(FormatFloat(QLatin1String(MascarasTotal[i]), total[i]));
}
