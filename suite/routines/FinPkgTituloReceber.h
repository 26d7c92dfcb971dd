// ORLEX_FIN.PKG_TITULO_RECEBER: the balances of a receivable title (open, settled, received,
// cancelled, updated with interest and fine), its printable number, its bank withdrawal, its
// nosso número and its settlement transaction code;
// and the stand-alone functions of ORLEX_FIN over titles and currency indexes (VALOR_INDICE,
// PARCELA, VALOR_TITULO_LUCRO_PERDA, CARTEIRA_ATUAL).
//
// How the balances are kept (the suite's inner working, which the module relies on only
// through these values):
// - A title's settlement lines (RECEBIMENTO_FATURA, RECEBIMENTO_TITULO,
//   RECEBIMENTO_TITULO_CHEQUE) each settle VALOR_BRUTO of its value on their DATA; the open
//   value at a moment is VALOR less the gross of the lines up to it, and 0 once DATA_BAIXA is
//   set. Amounts are in the title's index.
// - Overdue: the day asked is after the due date carried past non-working days
//   (PKG_FINANCEIRO.VENCIMENTO_PRORROGADO of the local company); the days of interest count
//   from the due date itself.
// - Interest (VALOR_MORA): with ORLEX.CONFIG_ORLEX.CALCULO_MORA = 'METODO_C' the title's
//   MORA_DIARIA is a daily percentage of the open value, otherwise a daily amount; fine
//   (VALOR_MULTA): with CALCULO_MULTA = 'METODO_C' the title's MULTA is an amount, otherwise a
//   percentage of the open value. Both are 0 while the title is not overdue, and in cents.
// - VALOR_ATUALIZADO = open value + interest + fine, at the base day.
// - Rates: ORLEX_FIN.INDICE_COTACAO holds a rate per index and day; VALOR_INDICE gives the
//   rate of that very day, 0 without one (the national currency of CONFIG_ORLEX answers 1).
//
// - Nosso número (the procedure GERANOSSONUMERO): a title without one (NUMERO_TITULO_BANCO
//   empty or ".") takes the next number of the counter of its governing bank and account
//   (ORLEX_FIN.BANCO.NUMERO_BOLETO, or the account's with TIPO_NUMERACAO_BOLETO "C"), not
//   below the account's NOSSO_NUMERO_INI; a title that has one keeps it. It writes inside the
//   caller's transaction and commits nothing.
// - Settlement transaction code (CODIGO_TRANSACAO, per row of the title's settlements): the
//   liquidation transaction of the latest ORLEX_FIN.TRANSACAO_TIPO_BAIXA of a type of the kind
//   asked that effected a settlement of the title (ORLEX_FIN.TRANSACAO_BAIXAS_EFETUADAS).
//
// The procedures that create and undo complementary and substitute titles for boleto issue
// (GERA_TITULO_COMPLEMENTAR, EXCLUI_TITULO_COMPLEMENTAR) are in FinPkgTituloComplementar.h.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

// The balances of one title at a moment, as the functions return them (0 for a title that
// does not exist).
ORLEX_SUITE_API double TituloValorAberto(orlex::engine::Connection &connection, double key,
                                         TDateTime moment);
ORLEX_SUITE_API double TituloValorAtualizado(orlex::engine::Connection &connection, double key,
                                             TDateTime moment);

// The rate of an index on a day (0 without one; the national currency answers 1), and the
// latest rate on or before the day.
ORLEX_SUITE_API double ValorIndice(orlex::engine::Connection &connection, double index,
                                   TDateTime day);
ORLEX_SUITE_API double CotacaoAte(orlex::engine::Connection &connection, double index,
                                  TDateTime day);

ORLEX_SUITE_API void RegisterFinPkgTituloReceber(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
