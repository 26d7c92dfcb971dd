// The SQL of the payable-title detail's read-only tabs, one function per query, as the tabs
// open them (their parameters are named in each comment); values are always bound.
#pragma once

#include <QString>
#include <QStringList>

namespace orlex::payables {

// The marker that closes the conditions of the payments part of the payment history; the
// payment total outside modalities replaces it.
inline const QString MarcadorFiltroBaixa = QStringLiteral("/*FILTRO*/");
inline const QString FiltroSemModalidade =
    QStringLiteral("AND pagamento_titulo.id_titulo_pagar_modalidade is null");

// Payment history (HOJE, sequencial): payments, invoice settlements, pending invoice
// settlements, reversed payments and their reversals, by DATA then DATA_CRIACAO.
QStringList SqlBaixaPagar();
// Settled amounts per currency (sequencial, moeda_internacional1, moeda_internacional2).
QStringList SqlResumoPagar();
// The configuration's currencies and the first two other currencies the title was paid in
// (SEQUENCIAL_TITULO_PAGAR).
QStringList SqlConfigOrlexPagar();
// The title's rate and today's (ORIGEM, VALOR, CODIGO_INDICE, HOJE).
QStringList SqlCotacaoPagar();
// The invoices behind the title (SEQUENCIAL_TITULO_PAGAR).
QStringList SqlNotaEntradaPagar();
// An advance's totals (CHAVE).
QStringList SqlTotalAdiantamentoPagar();
// The settlements an advance paid (CHAVE).
QStringList SqlTipoBaixaPagar();
// The advances that paid the title (sequencial_titulo_pagar).
QStringList SqlTitulosAdiantamentoPagar();
// The conversion's origin and destination titles (SEQUENCIAL_CONVERSAO).
QStringList SqlConversaoOrigemPagar();
QStringList SqlConversaoDestinoPagar();
// The conversion the title belongs to (SEQUENCIAL_TITULO_PAGAR): 0 when none.
QStringList SqlConversaoDoTituloPagar();
// Cancelled settlements (sequencial_titulo), newest first.
QStringList SqlHistoricoCancelamentoPagar();
// Creation, visas and approvals (sequencial_titulo_pagar).
QStringList SqlHistoricoAprovacaoPagar();
// The updated value of the stored title today (SEQUENCIAL_TITULO_PAGAR).
QStringList SqlValorAtualizadoPagar();
// The receivable settlements of type "CD" the title compensated (SEQUENCIAL_TITULO_PAGAR).
QStringList SqlTituloCompensadoPagar();
// All due dates of an inbound invoice (SEQUENCIAL_NOTA_ENTRADA).
QStringList SqlVencimentosNotaEntrada();

} // namespace orlex::payables
