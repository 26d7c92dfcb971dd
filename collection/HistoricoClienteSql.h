// The statements of the customer history list: its two list texts (the user's regions, or all
// of them), the follow-up desk's two texts that replace them when the desk opens one
// customer's history, and the per-customer title and cheque figures of the collection notices.
#pragma once

#include <QString>

namespace orlex::collection {

// The list restricted to the user's regions (ORLEX_FIN.REGIAO_USUARIO) and to customers with a
// representative serving their region (the one chosen, when one is).
QString SqlClientePermissao();
// The list over every region; the representative condition only when one is chosen.
QString SqlClienteSemPermissao();
// The follow-up desk's texts: both need a representative serving the customer's region; the
// first also one of the user's regions.
QString SqlHistoricoClientePermissao();
QString SqlHistoricoClienteTodos();
// Title and cheque figures of one customer (parameter CODIGO_CLIENTE): QUANTIDADE_VENCIDOS,
// VALOR_VENCIDOS, QUANTIDADE_A_VENCER, VALOR_A_VENCER, QUANTIDADE_TOTAL_ABERTO,
// VALOR_TOTAL_ABERTO.
QString SqlTituloEstat();
QString SqlChequeEstat();

// The marker before the lists' ordering; a search puts its condition around the text before it.
inline const QString MarcaOrdemHistorico = QStringLiteral("/* Clausula ORDER BY */");

} // namespace orlex::collection
