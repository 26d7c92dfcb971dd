-- Schema ORLEX_MAT on a PostgreSQL server: the suite's functions that SQL calls, in the
-- server's own language (the embedded engine runs the C++ ones of suite/routines). Loaded by
-- CreateSuiteSchema before the schema's DDL and again whenever this text changes, so every
-- statement can run over an older copy (docs/postgresql.md, "Routines").

CREATE SCHEMA IF NOT EXISTS orlex_mat;

-- ORLEX_MAT.CNPJ(text): 'S' when the text's digits are a CNPJ of 14 digits whose two check
-- digits are right (modulo 11, weights 2 to 9 from the right, a rest below 2 giving 0), else
-- 'N'.
CREATE OR REPLACE FUNCTION orlex_mat.cnpj(cnpj text) RETURNS text
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  v_digitos text := pg_catalog.regexp_replace(coalesce(cnpj, ''), '[^0-9]', '', 'g');
  v_base text;
  v_soma integer;
  v_peso integer;
  v_resto integer;
BEGIN
  IF length(v_digitos) <> 14 THEN
    RETURN 'N';
  END IF;
  v_base := pg_catalog.substr(v_digitos, 1, 12);
  FOR v_verificador IN 1 .. 2 LOOP
    v_soma := 0;
    v_peso := 2;
    FOR i IN REVERSE length(v_base) .. 1 LOOP
      v_soma := v_soma + (ascii(pg_catalog.substr(v_base, i, 1)) - 48) * v_peso;
      v_peso := CASE WHEN v_peso = 9 THEN 2 ELSE v_peso + 1 END;
    END LOOP;
    v_resto := v_soma % 11;
    v_base := v_base || CASE WHEN v_resto < 2 THEN 0 ELSE 11 - v_resto END;
  END LOOP;
  RETURN CASE WHEN v_base = v_digitos THEN 'S' ELSE 'N' END;
END
$$;
