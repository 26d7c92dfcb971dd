// ORLEX_FIN.PKG_TITULO_PAGAR: the amounts of a payable title on a day (settled, open, paid and
// updated), and ORLEX_FIN.DESCRICAO_TITULO, the payee's name of a payable title (its customer's
// when it has one, else its supplier's).
//
// How it is kept (the suite's inner working): the settlements of a title are the rows of
// ORLEX_FIN.PAGAMENTO_TITULO. VALOR_LIQUIDADO(title, day, index) is the gross (VALOR_BRUTO) of
// those dated up to the day (a row without a date always counts) in the index: a row paid in
// that index, or with no payment currency, counts as it is, one in another currency by its
// rate (VALOR_BRUTO / VALOR_COTACAO; 0 without a rate). VALOR_ABERTO(title, day) is VALOR less
// that gross in the title's own index, to the cent and never below 0; 0 once the title is
// settled on or before the day. VALOR_PAGO(title) is the net (VALOR_LIQUIDO) of every
// settlement. VALOR_ATUALIZADO(title, day) is what the title costs on the day (0 once
// settled, see TituloPagarAtualizado). ORDENS_VENDA(title, column) gives the sales orders
// behind the title's inbound invoice (the invoice's own title, unless the title is one of the
// invoice's due dates in ORLEX_MAT.VENCIMENTOS_NOTA, which link it to their invoice): column 1
// the distinct order ids, 2 the distinct slaughterhouse references, 3 the distinct customer
// references, each in order and joined by commas (1 and 3 cut to 100 characters, 2 to 4000);
// NULL when there is none. An unknown title answers 0 (NULL for the texts).
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

// What the updated value of a payable title is computed from (dates as TDateTime days, 0 for
// none).
struct FatosTituloPagar {
    double Aberto = 0; // VALOR less what was settled, before any charge
    double Valor = 0;
    TDateTime VencimentoOriginal = 0;
    TDateTime Vencimento = 0;
    double Multa = 0, MoraDiaria = 0, ValorJuros = 0;
    double Desconto = 0;
    bool DescontoPercentual = true; // TIPO_DESCONTO "P" (else an amount)
    TDateTime DataDesconto = 0;
    double DescontoDiario = 0, Abatimento = 0, TaxaBoleto = 0;
};

// The updated value of an open title on a day (the day's date part):
// base = the open amount, less the rebate when there is one; the title is late from the day
// after VENCIMENTO_ORIGINAL (VENCIMENTO when there is none), except on the Monday right
// after a due date on a Saturday or a Sunday. Late: the fine
// MULTA and MORA_DIARIA per day late. Plus VALOR_JUROS. The discount (DESCONTO percent of VALOR,
// or the amount) while the day is not after DATA_DESCONTO; the daily discount per day before
// VENCIMENTO_ORIGINAL. With a rebate only one of the two discounts applies (the discount
// when there is one). Plus TAXA_BOLETO; to the cent.
ORLEX_SUITE_API double TituloPagarAtualizado(const FatosTituloPagar &t, TDateTime dia);

ORLEX_SUITE_API void RegisterFinPkgTituloPagar(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
