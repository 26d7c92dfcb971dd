/*
 * Draws quantities per product as horizontal bars, and supplies the window set-up and printing
 * that the order chart uses too. FormCreate calls MontaJanelaGrafico and then gives the chart its
 * one series, whose points Carrega replaces. Carrega and DefineTitulo therefore need FormCreate to
 * have run. Printing works from the chart's data in memory and doesn't read the data set again.
 */
#include "collection/U_Grafico_Produto.h"

#include "platform/db/DB.h"
#include "platform/report/ReportChart.h"
#include "platform/report/ReportOutput.h"
#include "platform/ui/ComCtrls.h"

namespace orlex::collection {

void ImprimeGrafico(const orlex::ui::TChartData &grafico, const QString &titulo)
{
    orlex::report::TPreparedPages paginas;
    paginas.Add(orlex::report::ChartPage(grafico, true));
    orlex::report::TPrintChoice escolha;
    escolha.Job.Title = titulo;
    // The page is prepared first because the dialog is given the page count. A PDF file name in
    // the choice selects the file, and an empty one sends the pages to the printer.
    if (!orlex::report::ChoosePrint(escolha, paginas.Count()))
        return;
    if (!escolha.PdfFile.isEmpty())
        orlex::report::WritePdf(paginas, escolha.PdfFile, titulo);
    else
        orlex::report::PrintPages(paginas, escolha.Job);
}

// The two pointers are outputs. The window owns both controls and frees them, so callers must not
// delete them.
void MontaJanelaGrafico(TForm *janela, TChart *&grafico, TSpeedButton *&imprime)
{
    janela->SetBounds(0, 0, 1000, 640);
    janela->SetWindowState(wsMaximized);
    // The cast gives null both when ToolBar1 is missing and when it can't hold controls. The
    // button then sits on the window itself.
    auto *barra = dynamic_cast<TWinControl *>(janela->FindComponent(QStringLiteral("ToolBar1")));
    imprime = new TSpeedButton(janela);
    imprime->SetName(QStringLiteral("b_imprime"));
    imprime->SetParent(barra ? barra : janela);
    imprime->SetBounds(84, 0, 80, 26);
    imprime->SetCaption(QStringLiteral("&Imprime"));
    imprime->SetHint(QStringLiteral("Imprime o relatório"));
    grafico = new TChart(janela);
    grafico->SetName(QStringLiteral("DBChart1"));
    grafico->SetParent(janela);
    grafico->SetAlign(alClient);
}

} // namespace orlex::collection

ORLEX_HANDLERS(TF_Grafico_Produto, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(b_imprimeClick))

TF_Grafico_Produto::TF_Grafico_Produto(TComponent *owner) : TF_Single_Form(owner) {}

void TF_Grafico_Produto::Carrega(TDataSet *produtos)
{
    // A null or closed data set empties the chart, so bars from an earlier load don't remain.
    DBChart1->Data().Series.at(0).Points =
        produtos && produtos->Active()
            ? orlex::ui::PointsOf(produtos, QStringLiteral("DESCRICAO_GRAFICO"),
                                  QStringLiteral("QUANTIDADE"))
            : std::vector<orlex::ui::TChartPoint>{};
    DBChart1->Refresh();
}

void TF_Grafico_Produto::DefineTitulo(const QString &linha)
{
    DBChart1->Data().Title = QStringList{linha};
    DBChart1->Refresh();
}

void TF_Grafico_Produto::FormCreate(TObject *Sender)
{
    inherited::FormCreate(Sender);
    orlex::collection::MontaJanelaGrafico(this, DBChart1, b_imprime);
    b_imprime->OnClick = [this](TObject *s) { b_imprimeClick(s); };
    orlex::ui::TChartData dados;
    dados.Foot = QStringLiteral("Quantidades");
    orlex::ui::TChartSeries serie;
    serie.Kind = orlex::ui::TChartSeriesKind::HorizontalBar;
    serie.ColorEachPoint = true;
    serie.ValueFormat = QStringLiteral("#,##0");
    dados.Series.push_back(serie);
    DBChart1->SetData(std::move(dados));
    SetCaption(QStringLiteral("Gráfico Produto"));
    SetWindowState(wsMaximized);
}

void TF_Grafico_Produto::b_imprimeClick(TObject *)
{
    orlex::collection::ImprimeGrafico(DBChart1->Data(), Caption());
}
