-- Schema ORLEX_AGR on a PostgreSQL server: the suite's functions that SQL calls, in the
-- server's own language (the embedded engine runs the C++ ones of suite/routines). Loaded by
-- CreateSuiteSchema before the schema's DDL and again whenever this text changes, so every
-- statement can run over an older copy (docs/postgresql.md, "Routines").

CREATE SCHEMA IF NOT EXISTS orlex_agr;

-- ORLEX_AGR.PKG_CPR.CONVERTE_VALOR_UNIDADE(crop key, value, base date): the value divided by
-- the price of one unit of the crop in force at the base date's day (its latest price date
-- not after that day), to four decimals; 0 without such a price or with a price of 0.
CREATE OR REPLACE FUNCTION orlex_agr.pkg_cpr$converte_valor_unidade(
    p_id_cultura numeric, p_valor numeric, p_data_base timestamp DEFAULT NULL) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((SELECT CASE WHEN p.preco_unidade = 0 THEN 0
                               ELSE round(coalesce(p_valor, 0) / p.preco_unidade, 4) END
                     FROM orlex_agr.cultura_preco p
                    WHERE p.id_cultura = coalesce(p_id_cultura, 0)
                      AND p.data < date_trunc('day', coalesce(p_data_base, orlex_engine.sysdate()))
                                   + interval '1 day'
                    ORDER BY p.data DESC
                    LIMIT 1), 0)
$$;
