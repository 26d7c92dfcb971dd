// Two print actions of the payable-title list: the printed list of the titles on the screen
// ("Listagem de Títulos a Pagar", every row of the list's query in its order, with its status
// boxes and company, the four amounts and their totals), and the cheque request, which prints
// the selected titles on the cheque-request report and, once it printed, marks them as
// requested (PEDIDO_CHEQUE 1).
#pragma once

#include "frame/U_Relatorio_Default.h"
#include "platform/db/DBTables.h"

#include <QList>
#include <QString>

class TDataSet;

namespace orlex::payables {

// The list's four status boxes as the user left them.
struct TCaixasListaPagar {
    bool Abertos = false;
    bool Liquidados = false;
    bool Vencidos = false;
    bool PagFor = false;
};

// The list's rows (columns CODIGO_EMPRESA, SEQUENCIAL_TITULO_PAGAR, CODIGO_ESPECIE,
// NUMERO_TITULO, RAZAO_SOCIAL_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, VALOR_ABERTO,
// VALOR_ATUALIZADO, VALOR_PAGO) printed in the preview, or into the PDF file when one is
// named; the data set's controls stay disabled while the report runs.
void ImprimeListaTitulosPagar(TDataSet *titulos, const TCaixasListaPagar &caixas, const QString &empresa,
                              const QString &arquivoPdf = {});

// The cheque request for the titles selected in the list: the print dialog, the report, and
// the titles marked in one piece of work once the report printed. A cancelled dialog or a
// failed print marks nothing (a failure propagates). Answers the titles marked.
int SolicitaChequeTitulosPagar(const QList<double> &selecionados);

} // namespace orlex::payables

// The cheque-request report: the selected titles with their payee, due date, value, the
// interest to today and the discount; A4, 10 mm margins, nothing printed when empty.
class TF_Relatorio_Solicitacao_Cheque : public TF_Relatorio_Default {
    ORLEX_FORM(TF_Relatorio_Solicitacao_Cheque, TF_Relatorio_Default)
public:
    TQuery *Q_Relatorio = nullptr;

    // The query over the titles' keys, bound one by one.
    void Prepara(const QList<double> &titulos);

protected:
    explicit TF_Relatorio_Solicitacao_Cheque(TComponent *owner);

private:
    void Monta();
    bool FMontado = false;
};
