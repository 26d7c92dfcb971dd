// The payment-history report of a payable title ("Histórico Pagamento"): the title's header,
// one line per payment and the summary lines "Original" (VALOR), updated, settled (national and first
// foreign currency) and open amounts, the settled lines following which currency lines the
// detail's history tab shows.
#pragma once

#include <QString>

class TDataSet;

namespace orlex::payables {

// The currency lines of the history tab as the detail shows them: whether each shows and its
// caption (the currency's own, sign included).
struct TLinhasMoedaHistorico {
    bool NacionalVisivel = true;
    QString Nacional = QStringLiteral("Liquidado");
    bool Estrangeira1Visivel = false;
    QString Estrangeira1 = QStringLiteral("Liquidado");
};

// The summary's lines, from the band's top in millimetres (0: not printed), and the captions of
// the two settled lines, after the currency lines of the tab.
struct TResumoHistorico {
    double Original = 9.26, Atualizado = 13.49, LiquidadoNacional = 17.73, LiquidadoEstrangeiro = 21.96,
           EmAberto = 26.19;
    QString CaptionNacional = QStringLiteral("Liquidado");
    QString CaptionEstrangeiro = QStringLiteral("Liquidado");
};
TResumoHistorico ResumoHistorico(const TLinhasMoedaHistorico &linhas);

// Prints the history of the title that is the current row of `titulo` (RAZAO_SOCIAL_EMPRESA,
// NUMERO_TITULO, RAZAO_SOCIAL_FORNECEDOR, DATA_VENCIMENTO, VALOR, VALOR_LIQUIDO) with its
// payments `baixas` (CONCILIADO, DATA, CODIGO_TIPO_BAIXA, CIFRA, VALOR_BRUTO, ACRESCIMOS,
// DESCONTOS, VALOR_LIQUIDO, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA, DOCUMENTO, USUARIO,
// VALOR_ABERTO) and its summary `resumo` (VALOR_LIQUIDADO_N, VALOR_LIQUIDADO1_E): in the preview,
// or into the PDF file when one is named. Without payments: the information "Não há Dados para
// Imprimir! " and false.
bool ImprimeHistoricoPagamento(TDataSet *titulo, TDataSet *baixas, TDataSet *resumo,
                               const TLinhasMoedaHistorico &linhas, const QString &arquivoPdf = {});

} // namespace orlex::payables
