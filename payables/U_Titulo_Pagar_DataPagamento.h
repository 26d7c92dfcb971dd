// "Informe a data": the payment-date prompt of the payable-title list, and the payment
// receipts ("Recibo") it prints for the titles selected in the list: one receipt per payee in
// layouts B to F (two copies on the page, one in D), one per title in layout A, as the
// configuration's IMPRIME_RECIBO_PAGAR chooses; layouts C and D ask for the payment date.
#pragma once

#include "frame/C_Filter.h"
#include "payables/ReciboPagar.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

#include <functional>

namespace orlex::payables {

// What the list gives the receipt button: whether it has rows, the keys of the rows selected
// in its grid, the current row (its key, whether it is selected, its company and number), and
// how to put the focus back on the grid.
struct TSelecaoTitulosPagar {
    bool ListaVazia = true;
    QList<double> Selecionados;
    double Atual = 0;
    bool AtualSelecionado = false;
    double EmpresaAtual = 0;
    QString NumeroAtual;
    std::function<void()> FocaGrade;
};

} // namespace orlex::payables

class TF_Titulo_Pagar_DataPagamento : public TFilter {
    ORLEX_FORM(TF_Titulo_Pagar_DataPagamento, TFilter)
public:
    ORLEX_COMPONENT(TLabel, Label1);
    ORLEX_COMPONENT(TDateEdit, data_pagamento);

    // The amount of the receipt being printed in layouts C and D.
    double v_valor_titulo = 0;

    // "&Recibo" of the list on its selection: the receipts in the preview, or (a file name
    // given) written to that PDF file. False when nothing was printed (no selection, no payment,
    // the date prompt cancelled).
    bool ImprimeRecibos(const orlex::payables::TSelecaoTitulosPagar &selecao, const QString &arquivoPdf = {});

    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);

protected:
    using inherited::inherited;
};

namespace orlex::payables {
// The receipts of the layout as a report: the preview, or the PDF file when one is named.
void MostraRecibos(TLayoutRecibo layout, const TEmpresaRecibo &empresa, const QList<TReciboPagar> &recibos,
                   const QString &arquivoPdf = {});
} // namespace orlex::payables
