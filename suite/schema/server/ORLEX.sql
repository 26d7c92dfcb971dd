-- Schema ORLEX on a PostgreSQL server: the suite's functions that SQL calls per row, in the
-- server's own language (the embedded engine runs the C++ ones of suite/routines). Loaded by
-- CreateSuiteSchema before the schema's DDL and again whenever this text changes, so every
-- statement can run over an older copy. A routine PKG.NAME of the schema is the function
-- <schema>.<pkg>$<name>; the translated SQL calls it wherever it exists.

CREATE SCHEMA IF NOT EXISTS orlex;

-- ORLEX.PKG_ORLEX.GET_EMPRESA: the session's company, which the client keeps in the session's
-- setting orlex.company.
CREATE OR REPLACE FUNCTION orlex.pkg_orlex$get_empresa() RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT orlex_engine.company()
$$;

-- ORLEX.PERMISSAO_EMPRESA(company): 1 when the company exists and the session's user may use
-- it (a row of ORLEX.EMPRESA_USUARIO for the company, or the row 0 for every company), else 0.
CREATE OR REPLACE FUNCTION orlex.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM orlex_fis.empresa e
                            WHERE e.codigo_empresa = p_codigo_empresa
                              AND EXISTS (SELECT 1 FROM orlex.empresa_usuario p
                                           WHERE p.username = upper(btrim(orlex_engine.session_user_name()))
                                             AND p.codigo_empresa IN (0, e.codigo_empresa)))
              THEN 1 ELSE 0 END::numeric
$$;
