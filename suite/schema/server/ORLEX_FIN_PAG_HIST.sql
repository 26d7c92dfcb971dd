-- The functions of the payable-title detail's tabs on a PostgreSQL server (the embedded engine
-- runs the C++ ones of suite/routines/MatPkgOrdemCompraEntregue, and both answer the same cases
-- alike). The conventions are those of server/ORLEX_FIN.sql.

CREATE SCHEMA IF NOT EXISTS orlex_mat;

-- CONCATENA_ORDEM_COMPRA(invoice): the distinct purchase orders the invoice delivered, in
-- ascending order joined by ', '; NULL when none.
CREATE OR REPLACE FUNCTION orlex_mat.pkg_ordem_compra_entregue$concatena_ordem_compra(
    p_sequencial_nota_entrada numeric) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT string_agg(d.v, ', ' ORDER BY d.n)
    FROM (SELECT DISTINCT o.id_ordem_compra n, trim_scale(o.id_ordem_compra)::text v
            FROM orlex_mat.ordem_compra_entregue o
           WHERE o.sequencial_nota_entrada = p_sequencial_nota_entrada) d
$$;
