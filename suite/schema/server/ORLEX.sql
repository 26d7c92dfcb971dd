-- Schema ORLEX on a PostgreSQL server: the suite's functions that SQL calls per row, in the
-- server's own language (the embedded engine runs the C++ ones of suite/routines). Loaded by
-- CreateSuiteSchema before the schema's DDL and again whenever this text changes, so every
-- statement can run over an older copy. A routine PKG.NAME of the schema is the function
-- <schema>.<pkg>$<name>; the translated SQL calls it wherever it exists. Names beginning with
-- "_" are the functions' own helpers, which no statement of the suite names.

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
  SELECT CASE WHEN EXISTS (
           SELECT 1 FROM orlex_fis.empresa e
            WHERE e.codigo_empresa = p_codigo_empresa
              AND EXISTS (SELECT 1 FROM orlex.empresa_usuario p
                           WHERE p.username = upper(btrim(orlex_engine.session_user_name()))
                             AND p.codigo_empresa IN (0, e.codigo_empresa)))
         THEN 1 ELSE 0 END::numeric
$$;

-- ORLEX.PKG_ERRO.MENSAGEM_ERRO(message): the user text of the known error whose text occurs in
-- the message (ORLEX.ERRO_CONHECIDO; the longest such text wins), else the message itself.
CREATE OR REPLACE FUNCTION orlex.pkg_erro$mensagem_erro(p_mensagem text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN p_mensagem IS NULL OR p_mensagem = '' THEN NULL
              ELSE coalesce((SELECT e.mensagem FROM orlex.erro_conhecido e
                              WHERE strpos(p_mensagem, e.texto_erro) > 0
                              ORDER BY length(e.texto_erro) DESC, e.id_erro_conhecido
                              LIMIT 1),
                            p_mensagem) END
$$;

-- ORLEX.SO_NUMERO(text): the text's digits 0 to 9 in their order (NULL without one).
CREATE OR REPLACE FUNCTION orlex.so_numero(texto text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT nullif(pg_catalog.regexp_replace(texto, '[^0-9]', '', 'g'), '')
$$;

-- The text's digits written into the mask's 9s when the text has as many digits as the mask,
-- else the text as it is.
CREATE OR REPLACE FUNCTION orlex._formata(p_texto text, p_mascara text) RETURNS text
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  v_digitos text := pg_catalog.regexp_replace(p_texto, '[^0-9]', '', 'g');
  v_saida text := '';
  v_d integer := 0;
  v_m text;
BEGIN
  IF p_texto IS NULL
     OR length(v_digitos) <> length(pg_catalog.regexp_replace(p_mascara, '[^9]', '', 'g')) THEN
    RETURN nullif(p_texto, '');
  END IF;
  FOREACH v_m IN ARRAY pg_catalog.regexp_split_to_array(p_mascara, '') LOOP
    IF v_m = '9' THEN
      v_d := v_d + 1;
      v_saida := v_saida || pg_catalog.substr(v_digitos, v_d, 1);
    ELSE
      v_saida := v_saida || v_m;
    END IF;
  END LOOP;
  RETURN v_saida;
END
$$;

-- ORLEX.FORMATA_CNPJ(text), ORLEX.FORMATA_CPF(text): a tax number of 14 (CNPJ) or 11 (CPF)
-- digits in its usual marks; any other text as it is.
CREATE OR REPLACE FUNCTION orlex.formata_cnpj(cnpj text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT orlex._formata(cnpj, '99.999.999/9999-99')
$$;

CREATE OR REPLACE FUNCTION orlex.formata_cpf(cpf text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT orlex._formata(cpf, '999.999.999-99')
$$;
