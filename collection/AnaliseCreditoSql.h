// The statements of the credit-analysis report "Informações para Análise de Crédito": the
// customer, its region's representatives, its titles with their receipts, its post-dated
// cheques with their movements and receipts, its occurrences of the period, and the
// customers of its store network. The customers reported are key list 1 of ORLEX.CLAUSULA_IN.
#pragma once

#include <QStringList>

namespace orlex::collection {

// Q_Cliente (parameter CGC): the register, the situation's description and the reason of the
// latest block-history row (SITUACAO_CLIENTE).
QStringList SqlAnaliseCliente();
// Q_Representante (parameter CGC): the customer's sales region and the representatives that
// serve it, one row per representative.
QStringList SqlAnaliseRepresentante();
// Q_Titulo (DATA_INICIAL, DATA_FINAL, SITUACAO "A", "L" or "T"): one row per title and receipt
// day (an unsettled title without receipts: one row without receipt day), ordered by due date,
// title number and receipt day.
QStringList SqlAnaliseTitulos();
// Q_Cheque (DATA_INICIAL, DATA_FINAL, SITUACAO "A", "L", "D" or "T"): per cheque its latest
// movement, each receipt, or one row without either; ordered by due date, bank, cheque number
// and settlement day.
QStringList SqlAnaliseCheques();
// The occurrences (DATA_INICIAL, DATA_FINAL: from the first day's start to the last day's
// last second), by date.
QStringList SqlAnaliseOcorrencias();
// The store network of a CNPJ (parameters CGC and MATRIZ, the head office's CNPJ): every
// customer whose CGC or CGC_MATRIZ is either.
QStringList SqlAnaliseRede();

} // namespace orlex::collection
