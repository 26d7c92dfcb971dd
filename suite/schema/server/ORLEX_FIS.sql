-- Schema ORLEX_FIS on a PostgreSQL server: the suite's functions that SQL calls, in the
-- server's own language (the embedded engine runs the C++ ones of suite/routines). Loaded by
-- CreateSuiteSchema before the schema's DDL and again whenever this text changes, so every
-- statement can run over an older copy (docs/postgresql.md, "Routines").

CREATE SCHEMA IF NOT EXISTS orlex_fis;

-- ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(account code): 1 when an account of the same
-- company names the account's number as its parent (a synthetic account), else 0 (also for a
-- code no account has).
CREATE OR REPLACE FUNCTION orlex_fis.pkg_conta_contabil$possui_filhos(
  p_codigo_conta_contabil numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN EXISTS (
           SELECT 1 FROM orlex_fis.conta_contabil p
             JOIN orlex_fis.conta_contabil f
               ON f.codigo_empresa = p.codigo_empresa AND f.conta_pai = p.conta
            WHERE p.codigo_conta_contabil = p_codigo_conta_contabil)
         THEN 1 ELSE 0 END::numeric
$$;
