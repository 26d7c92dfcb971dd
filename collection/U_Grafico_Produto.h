// "Gráfico Produto": the quantities bought per product of the customer history's products page
// as a horizontal bar chart, one colour per bar; and what both history chart windows share:
// "&Imprime" prints the chart on a landscape page after the print dialog.
#pragma once

#include "frame/C_Form.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Chart.h"

class TDataSet;

namespace orlex::collection {
// The chart on one landscape page, to the printer or the PDF file the print dialog chooses;
// nothing when the dialog is cancelled.
void ImprimeGrafico(const orlex::ui::TChartData &grafico, const QString &titulo);
// The chart window's frame: maximised, the chart filling it, "&Imprime" in the tool bar.
void MontaJanelaGrafico(TForm *janela, TChart *&grafico, TSpeedButton *&imprime);
} // namespace orlex::collection

class TF_Grafico_Produto : public TF_Single_Form {
    ORLEX_FORM(TF_Grafico_Produto, TF_Single_Form)
public:
    TChart *DBChart1 = nullptr;
    TSpeedButton *b_imprime = nullptr;

    // The bars from the rows of the data set (labels DESCRICAO_GRAFICO, lengths QUANTIDADE),
    // first row on top; the data set stays on its row.
    void Carrega(TDataSet *produtos);
    // The chart's title replaced by the one line.
    void DefineTitulo(const QString &linha);
    void FormCreate(TObject *Sender);
    void b_imprimeClick(TObject *Sender);

protected:
    explicit TF_Grafico_Produto(TComponent *owner);
};
