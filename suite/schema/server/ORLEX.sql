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
