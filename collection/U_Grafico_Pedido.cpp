/*
 * Charts invoiced value per month as one line. FormCreate builds the window, the query and a
 * single empty series, and has to run before the other methods, which use pointers that are null
 * until then. The query's parameters must be bound before AbreGrafico, which reopens it and
 * replaces the points of that series. Printing hands the chart's current data to the helper shared
 * with the product chart.
 */
#include "collection/U_Grafico_Pedido.h"

#include "collection/HistoricoClienteEstatisticas.h"
#include "collection/U_Grafico_Produto.h"
#include "frame/Consultas.h"
#include "platform/db/Fields.h"

namespace {

// The invoices (neither cancelled nor refused) issued in the period, of orders of the company
// whose customer is in key list 1, summed per month of issue. The period's days are whole days.
QString SqlQueryGrafico()
{
    // TRUNC drops the time of day, so an invoice issued at 18:00 on the last day still counts. NVL
    // keeps rows with a null SITUACAO, which NOT IN would otherwise discard. The inner joins leave
    // out invoices without an order, representative or category.
    return QStringLiteral(
               "SELECT TO_CHAR(NS.DATA_EMISSAO, 'MM/YYYY') LABEL,"
               "       TO_NUMBER(TO_CHAR(NS.DATA_EMISSAO, 'YYYYMM')) ANO_MES,"
               "       SUM(NVL(NS.VALOR_TOTAL, 0)) VALOR"
               "  FROM ORLEX_MAT.NOTA_SAIDA NS"
               "  JOIN ORLEX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
               "  JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE"
               "  JOIN ORLEX_VEN.CATEGORIA_PEDIDO CP"
               "    ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO"
               " WHERE NVL(NS.SITUACAO, ' ') NOT IN ('C', 'R')"
               "   AND TRUNC(NS.DATA_EMISSAO) BETWEEN :DATA_INI AND :DATA_FIM"
               "   AND P.CODIGO_EMPRESA = :EMPRESA"
               "   AND %1"
               " GROUP BY TO_CHAR(NS.DATA_EMISSAO, 'MM/YYYY'),"
               "          TO_NUMBER(TO_CHAR(NS.DATA_EMISSAO, 'YYYYMM'))")
        .arg(orlex::collection::NoEscopoClientes(QStringLiteral("P.CODIGO_CLIENTE")));
}

} // namespace

ORLEX_HANDLERS(TF_Grafico_Pedido, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(b_imprimeClick))

TF_Grafico_Pedido::TF_Grafico_Pedido(TComponent *owner) : TF_Single_Form(owner) {}

void TF_Grafico_Pedido::AbreGrafico()
{
    QueryGrafico->Close();
    QueryGrafico->Open();
    if (TField *f = QueryGrafico->FindField(QStringLiteral("VALOR")))
        f->SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    // ANO_MES supplies the sort value because the labels don't sort by time as text: "01/2024"
    // comes before "12/2023", but 202312 comes before 202401. Series 0 is the one added in
    // FormCreate.
    DBChart1->Data().Series.at(0).Points = orlex::ui::SortedByX(orlex::ui::PointsOf(
        QueryGrafico, QStringLiteral("LABEL"), QStringLiteral("VALOR"), QStringLiteral("ANO_MES")));
    DBChart1->Refresh();
}

void TF_Grafico_Pedido::DefineTitulo(const QString &linha)
{
    DBChart1->Data().Title = QStringList{linha};
    DBChart1->Refresh();
}

void TF_Grafico_Pedido::FormCreate(TObject *Sender)
{
    inherited::FormCreate(Sender);
    // Creates the chart and the button and stores them in the two members, so it must precede the
    // OnClick assignment.
    orlex::collection::MontaJanelaGrafico(this, DBChart1, b_imprime);
    b_imprime->OnClick = [this](TObject *s) { b_imprimeClick(s); };
    QueryGrafico =
        orlex::frame::NovaConsulta(this, QStringLiteral("QueryGrafico"), {SqlQueryGrafico()});
    orlex::ui::TChartData dados;
    dados.Foot = QStringLiteral("Período");
    dados.Legend = false;
    orlex::ui::TChartSeries serie;
    serie.Kind = orlex::ui::TChartSeriesKind::Line;
    serie.Pointer = true;
    serie.ValueFormat = QStringLiteral("###,###,##0.00");
    dados.Series.push_back(serie);
    DBChart1->SetData(std::move(dados));
    SetCaption(QStringLiteral("Gráfico Pedido"));
    SetWindowState(wsMaximized);
}

void TF_Grafico_Pedido::b_imprimeClick(TObject *)
{
    orlex::collection::ImprimeGrafico(DBChart1->Data(), Caption());
}
