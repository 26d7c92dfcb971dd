// The sales price tables' package ORLEX_VEN.PKG_TABELA_PRECO of the suite's database, as far as
// the order entry of returned goods relies on it.
//
// - PPL_TABELA_PRECO(table, product, company, customer, payment condition, issue date, product
//   line, region, representative, collection species, commercial section, weight): a table
//   function, one price line for the product in the table (none when the table does not
//   price it): PRECO_MINIMO (the product's price in the table, ITEM_PRECO.PRECO),
//   TABELA_PRECO_BASE (the table's base table, 0 when none), SEQUENCIAL_PRODUTO_BASE (the
//   product when the base table prices it, else NULL), NUMERO_TABELA_BASE, PRECO_BASE (its
//   price there), PRECO_LIBERADO, PRECO_PROMOCAO and PESO_MINIMO_NEGOCIADO (of the product's
//   row in the table). The suite's function also weighs the company, customer, condition, date,
//   line, region, representative, species, section and weight; the stand-in reads none of them.
// - VALOR_UNITARIO_TABELA(table, product, product line, payment condition, customer, region):
//   the product's price in the table, NULL when the table does not price it; the suite's
//   function also weighs the other arguments, the stand-in does not.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterVenPkgTabelaPreco(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
