-- Schema ORLEX_VEN on a PostgreSQL server: the suite's functions that SQL calls, in the
-- server's own language (the embedded engine runs the C++ ones of suite/routines). Loaded by
-- CreateSuiteSchema before the schema's DDL and again whenever this text changes, so every
-- statement can run over an older copy (docs/postgresql.md, "Routines").

CREATE SCHEMA IF NOT EXISTS orlex_ven;

-- ORLEX_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(table, product, line, payment terms,
-- customer, sales region): the product's price in the price table (the other arguments, which
-- the suite's price rules read, are taken and left unread here, as the C++ routine does).
CREATE OR REPLACE FUNCTION orlex_ven.pkg_tabela_preco$valor_unitario_tabela(
    p_sequencial_tabela_preco numeric, p_sequencial_produto numeric,
    p_sequencial_linha numeric, p_sequencial_condicao_pagamento numeric,
    p_codigo_cliente numeric, p_sequencial_regiao_venda numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT i.preco FROM orlex_ven.item_preco i
   WHERE i.sequencial_tabela_preco = coalesce(p_sequencial_tabela_preco, 0)
     AND i.sequencial_produto = coalesce(p_sequencial_produto, 0)
$$;
