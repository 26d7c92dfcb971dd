-- Schema ORLEX_FIN on a PostgreSQL server: the suite's functions that SQL calls per row, in
-- the server's own language (the embedded engine runs the C++ ones of suite/routines, and both
-- answer the same cases alike). Loaded by CreateSuiteSchema before the schema's DDL (its views
-- call them) and again whenever this text changes, so every statement can run over an older
-- copy; bodies are checked when they first run, since the tables they read are made after them.
-- A routine PKG.NAME of the schema is the function orlex_fin.<pkg>$<name>, with the routine's
-- parameters; the translated SQL calls it wherever it exists. CREATE OR REPLACE cannot change a
-- function's parameters or result: a change of those drops the function first.
--
-- What the functions follow, as the C++ routines do: a number left out or NULL reads as 0, a
-- moment left out or NULL as the session's clock (orlex_engine.sysdate()), a day is the date
-- without its time, a text that would be empty is NULL; money is rounded to the cent, half
-- away from zero. Names beginning with "_" are the functions' own helpers, which no statement
-- of the suite names.
--
-- A function is one SQL query where one answers (a list calls it per row, and the server runs
-- such a query cheaper than PL/pgSQL's statements; a helper that returns rows is planned into
-- the query that reads it), PL/pgSQL where it loops. All of them only read, so they are
-- PARALLEL SAFE: the server may share a long list among its workers.

CREATE SCHEMA IF NOT EXISTS orlex_fin;

-- ---- helpers -----------------------------------------------------------------------------

-- A receivable title as the balance functions read it, with the gross and net of its
-- settlement lines (RECEBIMENTO_FATURA, RECEBIMENTO_TITULO, RECEBIMENTO_TITULO_CHEQUE) dated
-- up to the moment, each to the cent; no row for a title that does not exist.
CREATE OR REPLACE FUNCTION orlex_fin._titulo(p_chave numeric, p_ate timestamp)
  RETURNS TABLE (valor numeric, baixado boolean, vencimento timestamp, mora_diaria numeric,
                 multa numeric, empresa_local numeric, indice numeric, bruto numeric,
                 liquido numeric)
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce(t.valor, 0), t.data_baixa IS NOT NULL, t.data_vencimento,
         coalesce(t.mora_diaria, 0), coalesce(t.multa, 0),
         coalesce(t.codigo_empresa_local, t.codigo_empresa), coalesce(t.codigo_indice, 0),
         l.bruto, l.liquido
    FROM orlex_fin.titulo_receber t
   CROSS JOIN LATERAL (
         SELECT round(coalesce(sum(x.valor_bruto), 0), 2) bruto,
                round(coalesce(sum(x.valor_liquido), 0), 2) liquido
           FROM (SELECT f.data, f.valor_bruto, f.valor_liquido
                   FROM orlex_fin.recebimento_fatura f
                  WHERE f.sequencial_titulo_receber = t.sequencial_titulo_receber
                 UNION ALL
                 SELECT r.data, r.valor_bruto, r.valor_liquido
                   FROM orlex_fin.recebimento_titulo r
                  WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber
                 UNION ALL
                 SELECT c.data, c.valor_bruto, c.valor_liquido
                   FROM orlex_fin.recebimento_titulo_cheque c
                  WHERE c.sequencial_titulo_receber = t.sequencial_titulo_receber) x
          WHERE x.data <= p_ate) l
   WHERE t.sequencial_titulo_receber = p_chave
$$;

-- What is open of a title's value once its lines settled the gross: the value itself while
-- nothing is settled, else the difference to the cent.
CREATE OR REPLACE FUNCTION orlex_fin._aberto(p_valor numeric, p_bruto numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN p_bruto = 0 THEN p_valor ELSE round(p_valor - p_bruto, 2) END
$$;

-- How the titles store interest and fine (ORLEX.CONFIG_ORLEX): METODO_C in CALCULO_MORA makes
-- MORA_DIARIA a daily percentage of the open value (else an amount a day), METODO_C in
-- CALCULO_MULTA makes MULTA an amount (else a percentage of the open value). One row, so that
-- a query that reads it takes it in as its own.
CREATE OR REPLACE FUNCTION orlex_fin._calculo()
  RETURNS TABLE (mora_percentual boolean, multa_valor boolean)
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((SELECT upper(btrim(c.calculo_mora)) = 'METODO_C'
                     FROM orlex.config_orlex c LIMIT 1), false),
         coalesce((SELECT upper(btrim(c.calculo_multa)) = 'METODO_C'
                     FROM orlex.config_orlex c LIMIT 1), false)
$$;

-- The days from the day of b to the day of a. (A function's "date" would be orafce's type, a
-- timestamp to the second, and its "-" orafce's: the server's own are named.)
CREATE OR REPLACE FUNCTION orlex_fin._dias(a timestamp, b timestamp) RETURNS integer
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT a::pg_catalog.date OPERATOR(pg_catalog.-) b::pg_catalog.date
$$;

-- The open value of a title at the base day with its interest and fine over the days late, to
-- the cent; no row for a title that does not exist. A title is late once the base day is past
-- its due day carried over the non-working days of its company (PKG_FINANCEIRO's
-- VENCIMENTO_PRORROGADO, asked only when the due day itself is not a working day), and only
-- an open title is: interest and fine are 0 otherwise.
CREATE OR REPLACE FUNCTION orlex_fin._encargos_titulo(p_chave numeric, p_base timestamp)
  RETURNS TABLE (aberto numeric, mora numeric, multa numeric)
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT a.aberto,
         CASE WHEN d.dias > 0
              THEN round(CASE WHEN m.mora_percentual THEN a.aberto * t.mora_diaria / 100 * d.dias
                              ELSE t.mora_diaria * d.dias END, 2)
              ELSE 0 END,
         CASE WHEN d.dias > 0
              THEN round(CASE WHEN m.multa_valor THEN t.multa ELSE a.aberto * t.multa / 100 END,
                         2)
              ELSE 0 END
    FROM orlex_fin._titulo(p_chave, p_base) t
   CROSS JOIN orlex_fin._calculo() m
   CROSS JOIN LATERAL (
         SELECT CASE WHEN t.baixado THEN 0 ELSE orlex_fin._aberto(t.valor, t.bruto) END
         OFFSET 0) a(aberto)
   CROSS JOIN LATERAL (
         SELECT CASE
                  WHEN a.aberto <= 0 OR t.vencimento IS NULL
                       OR orlex_fin._dias(p_base, t.vencimento) <= 0 THEN 0
                  -- the calendar only for a day past the due day itself
                  WHEN extract(isodow FROM t.vencimento) < 6
                       AND NOT EXISTS (SELECT 1 FROM orlex_fin.feriado f
                                        WHERE f.codigo_empresa IN (0, t.empresa_local)
                                          AND f.data = date_trunc('day', t.vencimento))
                    THEN orlex_fin._dias(p_base, t.vencimento)
                  WHEN orlex_fin._dias(p_base, orlex_fin.pkg_financeiro$vencimento_prorrogado(
                                                 t.empresa_local, t.vencimento)) <= 0 THEN 0
                  ELSE orlex_fin._dias(p_base, t.vencimento) END
         -- (computed once, not again for each of its uses)
         OFFSET 0) d(dias)
$$;

-- The rate of an index on the latest day up to the day asked; without one, 1 for the national
-- currency (ORLEX.CONFIG_ORLEX.MOEDA_NACIONAL) and 0 for any other index.
CREATE OR REPLACE FUNCTION orlex_fin._cotacao_ate(p_indice numeric, p_dia timestamp)
  RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((SELECT q.valor FROM orlex_fin.indice_cotacao q
                    WHERE q.codigo_indice = p_indice AND q.data <= date_trunc('day', p_dia)
                    ORDER BY q.data DESC LIMIT 1),
                  orlex_fin._moeda_nacional(p_indice))
$$;

-- 1 for the national currency, 0 for any other index (and for none).
CREATE OR REPLACE FUNCTION orlex_fin._moeda_nacional(p_indice numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN p_indice <> 0
                   AND p_indice = (SELECT coalesce(c.moeda_nacional, 0)
                                     FROM orlex.config_orlex c LIMIT 1)
              THEN 1 ELSE 0 END::numeric
$$;

-- A received cheque as its balance functions read it: its company's daily interest percentage
-- (ORLEX_FIN.PARAMETROS of the local company, else of the company; 0 without one) and the
-- gross and net of its write-off lines dated up to the moment (a line without a date counts
-- from 30/12/1899), each to the cent; no row for a cheque that does not exist.
CREATE OR REPLACE FUNCTION orlex_fin._cheque(p_chave numeric, p_ate timestamp)
  RETURNS TABLE (valor numeric, baixado boolean, vencimento timestamp, mora_diaria numeric,
                 bruto numeric, liquido numeric)
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce(c.valor, 0), c.data_baixa IS NOT NULL, c.vencimento,
         coalesce((SELECT coalesce(p.percentual_mora_cheque, 0) FROM orlex_fin.parametros p
                    WHERE p.codigo_empresa = coalesce(c.codigo_empresa_local, c.codigo_empresa)),
                  0),
         l.bruto, l.liquido
    FROM orlex_fin.cheque_pre c
   CROSS JOIN LATERAL (
         SELECT round(coalesce(sum(r.valor_bruto), 0), 2) bruto,
                round(coalesce(sum(r.valor_liquido), 0), 2) liquido
           FROM orlex_fin.recebimento_cheque_fatura r
          WHERE r.sequencial_cheque_pre = c.sequencial_cheque_pre
            AND coalesce(r.data, timestamp '1899-12-30') <= p_ate) l
   WHERE c.sequencial_cheque_pre = p_chave
$$;

-- ---- ORLEX_FIN.PKG_FINANCEIRO ---------------------------------------------------------

-- VENCIMENTO_PRORROGADO(company, date): the day of the date carried past Saturdays, Sundays
-- and the holidays of ORLEX_FIN.FERIADO of the company or of every company (0); NULL for no
-- date. A year without a working day is a broken calendar, refused with ORA-20001.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_financeiro$vencimento_prorrogado(
    p_codigo_empresa numeric, p_data timestamp) RETURNS timestamp
  LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  v_empresa numeric := coalesce(p_codigo_empresa, 0);
  v_dia timestamp := date_trunc('day', p_data);
BEGIN
  IF p_data IS NULL THEN
    RETURN NULL;
  END IF;
  FOR i IN 1 .. 366 LOOP
    IF extract(isodow FROM v_dia) < 6
       AND NOT EXISTS (SELECT 1 FROM orlex_fin.feriado f
                        WHERE f.codigo_empresa IN (0, v_empresa) AND f.data = v_dia) THEN
      RETURN v_dia;
    END IF;
    v_dia := v_dia OPERATOR(pg_catalog.+) interval '1 day';
  END LOOP;
  RAISE EXCEPTION 'ORA-20001: Calendário sem dia útil após %',
    pg_catalog.to_char(p_data, 'DD/MM/YYYY');
END
$$;

-- ---- ORLEX_FIN.PKG_TITULO_RECEBER -----------------------------------------------------

-- VALOR_ABERTO(title, moment): what is still open of the title at the moment, to the cent; 0
-- for a title that is settled (DATA_BAIXA set) or missing.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_receber$valor_aberto(
    p_sequencial_titulo_receber numeric, p_data timestamp DEFAULT NULL) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((SELECT CASE WHEN t.baixado THEN 0 ELSE orlex_fin._aberto(t.valor, t.bruto) END
                     FROM orlex_fin._titulo(coalesce(p_sequencial_titulo_receber, 0),
                                            coalesce(p_data, orlex_engine.sysdate())) t), 0)
$$;

-- VALOR_MORA, VALOR_MULTA, VALOR_ATUALIZADO(title, base day): the interest, the fine and the
-- open value with both at the base day (0 for a title that is not open or missing).
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_receber$valor_mora(
    p_sequencial_titulo_receber numeric, p_data_base timestamp DEFAULT NULL) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((SELECT e.mora
                     FROM orlex_fin._encargos_titulo(coalesce(p_sequencial_titulo_receber, 0),
                                              coalesce(p_data_base, orlex_engine.sysdate())) e),
                  0)
$$;

CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_receber$valor_multa(
    p_sequencial_titulo_receber numeric, p_data_base timestamp DEFAULT NULL) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((SELECT e.multa
                     FROM orlex_fin._encargos_titulo(coalesce(p_sequencial_titulo_receber, 0),
                                              coalesce(p_data_base, orlex_engine.sysdate())) e),
                  0)
$$;

CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_receber$valor_atualizado(
    p_sequencial_titulo_receber numeric, p_data_base timestamp DEFAULT NULL) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((SELECT CASE WHEN e.aberto = 0 THEN 0
                               ELSE round(e.aberto + e.mora + e.multa, 2) END
                     FROM orlex_fin._encargos_titulo(coalesce(p_sequencial_titulo_receber, 0),
                                              coalesce(p_data_base, orlex_engine.sysdate())) e),
                  0)
$$;

-- VALOR_RECEBIDO(title, moment): the net its lines received up to the moment (settled or not).
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_receber$valor_recebido(
    p_sequencial_titulo_receber numeric, p_data timestamp DEFAULT NULL) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((SELECT t.liquido
                     FROM orlex_fin._titulo(coalesce(p_sequencial_titulo_receber, 0),
                                            coalesce(p_data, orlex_engine.sysdate())) t), 0)
$$;

-- VALOR_LIQUIDADO(title, moment, index): the gross its lines settled up to the moment, in the
-- index asked: converted through the national currency at the latest rates of both indexes up
-- to the moment, to the cent (as it is when the index is the title's, none is asked, the title
-- has none, or a rate is missing).
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_receber$valor_liquidado(
    p_sequencial_titulo_receber numeric, p_data timestamp DEFAULT NULL,
    p_codigo_indice numeric DEFAULT NULL) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((
    SELECT CASE WHEN coalesce(p_codigo_indice, 0) IN (0, t.indice) OR t.indice = 0 THEN t.bruto
                ELSE (SELECT CASE WHEN r.de <= 0 OR r.para <= 0 THEN t.bruto
                                  ELSE round(t.bruto * r.de / r.para, 2) END
                        FROM (SELECT orlex_fin._cotacao_ate(t.indice, t.ate),
                                     orlex_fin._cotacao_ate(p_codigo_indice, t.ate)
                              OFFSET 0) r(de, para)) END
      FROM (SELECT x.*, coalesce(p_data, orlex_engine.sysdate()) ate
              FROM orlex_fin._titulo(coalesce(p_sequencial_titulo_receber, 0),
                                     coalesce(p_data, orlex_engine.sysdate())) x) t),
    0)
$$;

-- VALOR_CANCELADO(title): the gross of its invoice lines of a cancelling write-off type
-- (ORLEX_FIN.TIPO_BAIXA.TIPO 'N'), to the cent.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_receber$valor_cancelado(
    p_sequencial_titulo_receber numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT round(coalesce(sum(f.valor_bruto), 0), 2)
    FROM orlex_fin.recebimento_fatura f
    JOIN orlex_fin.tipo_baixa b ON b.codigo_tipo_baixa = f.codigo_tipo_baixa
   WHERE f.sequencial_titulo_receber = coalesce(p_sequencial_titulo_receber, 0)
     AND b.tipo = 'N'
$$;

-- POSSUI_RETIRADA_BANCO(title): 1 when the title holds its company's cancelling instruction
-- (ORLEX_FIN.PARAMETROS.CODIGO_INSTRUCAO_CANCELAMENTO), else 0.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_receber$possui_retirada_banco(
    p_sequencial_titulo_receber numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN EXISTS (
           SELECT 1 FROM orlex_fin.titulo_receber t
             JOIN orlex_fin.parametros p ON p.codigo_empresa = t.codigo_empresa
             JOIN orlex_fin.instrucao_titulo i
               ON i.sequencial_titulo_receber = t.sequencial_titulo_receber
              AND i.codigo_instrucao_cobranca = p.codigo_instrucao_cancelamento
            WHERE t.sequencial_titulo_receber = coalesce(p_sequencial_titulo_receber, 0))
         THEN 1 ELSE 0 END::numeric
$$;

-- CODIGO_TRANSACAO(title, kind): the liquidation transaction (ID_TRANSACAO_LIQUIDACAO) of the
-- latest settlement transaction (ORLEX_FIN.TRANSACAO_TIPO_BAIXA) of a settlement type of that
-- kind (ORLEX_FIN.TIPO_BAIXA.TIPO) that effected a settlement of the title
-- (ORLEX_FIN.TRANSACAO_BAIXAS_EFETUADAS); NULL when there is none or no kind is given.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_receber$codigo_transacao(
    p_sequencial_titulo_receber numeric, p_tipo text) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT t.id_transacao_liquidacao::numeric
    FROM orlex_fin.transacao_baixas_efetuadas e
    JOIN orlex_fin.transacao_tipo_baixa t
      ON t.id_transacao_tipo_baixa = e.id_transacao_tipo_baixa
    JOIN orlex_fin.tipo_baixa b ON b.codigo_tipo_baixa = t.codigo_tipo_baixa
   WHERE e.sequencial_titulo_receber = coalesce(p_sequencial_titulo_receber, 0)
     AND b.tipo = nullif(btrim(p_tipo), '')
   ORDER BY t.id_transacao_tipo_baixa DESC
   LIMIT 1
$$;

-- FORMATANUMEROTITULORECEBER(company, number, instalment, separator, format): the trimmed
-- number, the separator (the company's SEPARADOR_SUFIXO_PARCELA when none is given, else "-")
-- and the instalment as a whole number, left-padded with zeros to the length of the format
-- when one is given.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_receber$formatanumerotituloreceber(
    p_codigo_empresa numeric, p_numero_titulo text, p_parcela numeric,
    p_separador text DEFAULT NULL, p_formato text DEFAULT NULL) RETURNS text
  LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  v_espacos constant text := E' \t\n\r\f\v\u00a0';
  v_separador text := coalesce(p_separador, '');
  v_parcela text := round(coalesce(p_parcela, 0))::bigint::text;
  v_formato text := btrim(coalesce(p_formato, ''), v_espacos);
BEGIN
  IF v_separador = '' THEN
    SELECT p.separador_sufixo_parcela INTO v_separador
      FROM orlex_fin.parametros p WHERE p.codigo_empresa = coalesce(p_codigo_empresa, 0);
    v_separador := coalesce(v_separador, '');
  END IF;
  IF v_separador = '' THEN
    v_separador := '-';
  END IF;
  IF length(v_parcela) < length(v_formato) THEN
    v_parcela := pg_catalog.lpad(v_parcela, length(v_formato), '0');
  END IF;
  RETURN nullif(btrim(coalesce(p_numero_titulo, ''), v_espacos) || v_separador || v_parcela, '');
END
$$;

-- ---- stand-alone functions of ORLEX_FIN -----------------------------------------------

-- VALOR_INDICE(index, date): the rate of the index on that very day; without one, 1 for the
-- national currency and 0 for any other index; 0 when an argument is NULL.
CREATE OR REPLACE FUNCTION orlex_fin.valor_indice(p_codigo_indice numeric, p_data timestamp)
  RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN p_codigo_indice IS NULL OR p_data IS NULL THEN 0
              ELSE coalesce((SELECT q.valor FROM orlex_fin.indice_cotacao q
                              WHERE q.codigo_indice = p_codigo_indice
                                AND q.data = date_trunc('day', p_data)),
                            orlex_fin._moeda_nacional(p_codigo_indice)) END
$$;

-- DESCRICAO_TITULO_RECEBER(title): the title's description as the lists show it, its
-- customer's company name; NULL for a title without a customer or no title.
CREATE OR REPLACE FUNCTION orlex_fin.descricao_titulo_receber(p_sequencial_titulo_receber numeric)
  RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT c.razao_social::text
    FROM orlex_fin.titulo_receber t
    JOIN orlex_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
   WHERE t.sequencial_titulo_receber = p_sequencial_titulo_receber
$$;

-- PARCELA(title): for a billed title its place among the invoice's titles by due date ("2/3");
-- otherwise the part of its number after the last "/" or "-", or "1"; NULL for no title.
CREATE OR REPLACE FUNCTION orlex_fin.parcela(p_sequencial_titulo_receber numeric)
  RETURNS text LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  v_numero text;
  v_nota numeric;
  v_posicao bigint;
  v_total bigint;
  v_corte integer := 0;
  v_sinal text;
BEGIN
  SELECT t.numero_titulo, t.sequencial_nota_saida,
         (SELECT count(*) FROM orlex_fin.titulo_receber o
           WHERE o.sequencial_nota_saida = t.sequencial_nota_saida
             AND (o.data_vencimento < t.data_vencimento
                  OR (o.data_vencimento = t.data_vencimento
                      AND o.sequencial_titulo_receber <= t.sequencial_titulo_receber))),
         (SELECT count(*) FROM orlex_fin.titulo_receber o
           WHERE o.sequencial_nota_saida = t.sequencial_nota_saida)
    INTO v_numero, v_nota, v_posicao, v_total
    FROM orlex_fin.titulo_receber t
   WHERE t.sequencial_titulo_receber = coalesce(p_sequencial_titulo_receber, 0);
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  IF v_nota IS NOT NULL THEN
    RETURN v_posicao || '/' || v_total;
  END IF;
  v_numero := btrim(coalesce(v_numero, ''), E' \t\n\r\f\v\u00a0');
  FOREACH v_sinal IN ARRAY ARRAY['/', '-'] LOOP
    IF strpos(v_numero, v_sinal) > 0 THEN
      v_corte := greatest(v_corte, length(v_numero) - strpos(reverse(v_numero), v_sinal) + 1);
    END IF;
  END LOOP;
  IF v_corte > 0 AND v_corte < length(v_numero) THEN
    RETURN pg_catalog.substr(v_numero, v_corte + 1);
  END IF;
  RETURN '1';
END
$$;

-- VALOR_TITULO_LUCRO_PERDA(title, date): the national value of the title's exchange closing
-- when it has one, else its value at the latest rate of its index up to the date; plus the
-- exchange profit or loss booked, to the cent; NULL for no title.
CREATE OR REPLACE FUNCTION orlex_fin.valor_titulo_lucro_perda(
    p_sequencial_titulo_receber numeric, p_data timestamp DEFAULT NULL) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT round(CASE WHEN coalesce(t.valor_fechamento_cambio, 0) > 0
                    THEN t.valor_fechamento_cambio
                    ELSE coalesce(t.valor, 0)
                         * orlex_fin._cotacao_ate(coalesce(t.codigo_indice, 0),
                                                  coalesce(p_data, orlex_engine.sysdate()))
               END + coalesce(t.valor_lucro_perda, 0), 2)
    FROM orlex_fin.titulo_receber t
   WHERE t.sequencial_titulo_receber = coalesce(p_sequencial_titulo_receber, 0)
$$;

-- CARTEIRA_ATUAL(title): the portfolio of the bordero that holds the title (unless it came
-- back to the collection portfolio), else the default portfolio.
CREATE OR REPLACE FUNCTION orlex_fin.carteira_atual(p_sequencial_titulo_receber numeric)
  RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((SELECT b.codigo_carteira
                     FROM orlex_fin.titulo_receber t
                     JOIN orlex_fin.bordero b ON b.sequencial_bordero = t.sequencial_bordero
                    WHERE t.sequencial_titulo_receber = coalesce(p_sequencial_titulo_receber, 0)
                      AND coalesce(t.retornado_carteira_cobranca, 0) <> 1
                    LIMIT 1),
                  (SELECT min(c.codigo_carteira) FROM orlex_fin.carteira c WHERE c.padrao = 1))
$$;

-- ---- ORLEX_FIN.PKG_CHEQUE_PRE ---------------------------------------------------------

-- VALOR_ABERTO(cheque, moment): its value less what its lines wrote off up to the moment, to
-- the cent; 0 for a cheque that is settled or missing.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_cheque_pre$valor_aberto(
    p_sequencial_cheque_pre numeric, p_data timestamp DEFAULT NULL) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((SELECT CASE WHEN c.baixado THEN 0 ELSE round(c.valor - c.bruto, 2) END
                     FROM orlex_fin._cheque(coalesce(p_sequencial_cheque_pre, 0),
                                            coalesce(p_data, orlex_engine.sysdate())) c), 0)
$$;

-- VALOR_ATUALIZADO(cheque, moment): the open value with its company's daily interest over the
-- days after its due day, to the cent.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_cheque_pre$valor_atualizado(
    p_sequencial_cheque_pre numeric, p_data timestamp DEFAULT NULL) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((
    SELECT CASE WHEN c.baixado THEN 0
                WHEN a.aberto <= 0 OR a.dias <= 0 THEN a.aberto
                ELSE round(a.aberto + round(a.aberto * c.mora_diaria / 100 * a.dias, 2), 2) END
      FROM orlex_fin._cheque(coalesce(p_sequencial_cheque_pre, 0),
                             coalesce(p_data, orlex_engine.sysdate())) c
     CROSS JOIN LATERAL (
           SELECT round(c.valor - c.bruto, 2),
                  orlex_fin._dias(coalesce(p_data, orlex_engine.sysdate()), c.vencimento)
           OFFSET 0) a(aberto, dias)),
    0)
$$;

-- VALOR_RECEBIDO(cheque, moment): the net its lines received up to the moment.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_cheque_pre$valor_recebido(
    p_sequencial_cheque_pre numeric, p_data timestamp DEFAULT NULL) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((SELECT c.liquido
                     FROM orlex_fin._cheque(coalesce(p_sequencial_cheque_pre, 0),
                                            coalesce(p_data, orlex_engine.sysdate())) c), 0)
$$;

-- ORIGEM_CHEQUE_PRE(cheque): the receivable titles the cheque settled, "Títulos: " and their
-- numbers in order; NULL when it settled none.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_cheque_pre$origem_cheque_pre(
    p_sequencial_cheque_pre numeric) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT 'Títulos: ' || string_agg(coalesce(n.numero_titulo, ''), ', '
                                   ORDER BY n.numero_titulo COLLATE "C" NULLS FIRST)
    FROM (SELECT DISTINCT t.numero_titulo
            FROM orlex_fin.link_recebimento_cheque l
            JOIN orlex_fin.recebimento_titulo_cheque r
              ON r.id_recebimento_titulo_cheque = l.id_recebimento_titulo_cheque
            JOIN orlex_fin.titulo_receber t
              ON t.sequencial_titulo_receber = r.sequencial_titulo_receber
           WHERE l.sequencial_cheque_pre = coalesce(p_sequencial_cheque_pre, 0)) n
$$;

-- ---- ORLEX_FIN.PKG_CLIENTE ------------------------------------------------------------

-- LIMITE_CREDITO(customer): the customer's credit limit.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_cliente$limite_credito(p_codigo_cliente numeric)
  RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT c.limite_credito FROM orlex_fin.cliente c
   WHERE c.codigo_cliente = coalesce(p_codigo_cliente, 0)
$$;

-- VALOR_DEBITO(customer): the open value now of the customer's open titles and cheques, to
-- the cent.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_cliente$valor_debito(p_codigo_cliente numeric)
  RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT round(coalesce((SELECT sum(orlex_fin.pkg_titulo_receber$valor_aberto(
                                      t.sequencial_titulo_receber, orlex_engine.sysdate()))
                           FROM orlex_fin.titulo_receber t
                          WHERE t.codigo_cliente = coalesce(p_codigo_cliente, 0)
                            AND t.data_baixa IS NULL), 0)
               + coalesce((SELECT sum(orlex_fin.pkg_cheque_pre$valor_aberto(
                                        c.sequencial_cheque_pre, orlex_engine.sysdate()))
                             FROM orlex_fin.cheque_pre c
                            WHERE c.codigo_cliente = coalesce(p_codigo_cliente, 0)
                              AND c.data_baixa IS NULL), 0), 2)
$$;

-- PEDIDOS_PENDENTES(customer, company, order): the value of the customer's pending orders,
-- which the sales module keeps; 0 here, as no order of the suite is pending for this module.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_cliente$pedidos_pendentes(
    p_codigo_cliente numeric, p_codigo_empresa numeric DEFAULT NULL,
    p_sequencial_pedido numeric DEFAULT NULL) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT 0::numeric
$$;

-- ---- ORLEX_FIN.PKG_INSTRUCAO_COBRANCA -------------------------------------------------

-- PERMISSAO_USUARIO(instruction): 1 when the session's user may give the instruction (it has
-- no rows of users, or one of them is the user's), 0 when not or when there is no such
-- instruction.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_instrucao_cobranca$permissao_usuario(
    p_codigo_instrucao_cobranca numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((
    SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM orlex_fin.instrucao_cobranca_usuario u
                                  WHERE u.codigo_instrucao_cobranca = i.codigo_instrucao_cobranca)
                  OR EXISTS (SELECT 1 FROM orlex_fin.instrucao_cobranca_usuario u
                              WHERE u.codigo_instrucao_cobranca = i.codigo_instrucao_cobranca
                                AND upper(u.usuario)
                                    = upper(btrim(orlex_engine.session_user_name())))
                THEN 1 ELSE 0 END
      FROM orlex_fin.instrucao_cobranca i
     WHERE i.codigo_instrucao_cobranca = coalesce(p_codigo_instrucao_cobranca, 0)), 0)::numeric
$$;

-- ---- ORLEX_FIN.PKG_TIPO_BAIXA ---------------------------------------------------------

-- PERMISSAO_USUARIO(type): 1 when the session's user has a row of the type in
-- TIPO_BAIXA_USUARIO, else 0.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_tipo_baixa$permissao_usuario(
    p_codigo_tipo_baixa numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM orlex_fin.tipo_baixa_usuario u
                            WHERE u.codigo_tipo_baixa = p_codigo_tipo_baixa
                              AND upper(u.usuario)
                                  = upper(btrim(orlex_engine.session_user_name())))
              THEN 1 ELSE 0 END::numeric
$$;

-- PERMISSAO_CONTA_CORRENTE(type, account): 1 when the account is active and the type has no
-- fixed default account (none, or one the user may replace) or the account is its default.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_tipo_baixa$permissao_conta_corrente(
    p_codigo_tipo_baixa numeric, p_sequencial_conta_corrente numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN EXISTS (
           SELECT 1 FROM orlex_fin.tipo_baixa t, orlex_fin.conta_corrente c
            WHERE t.codigo_tipo_baixa = p_codigo_tipo_baixa
              AND c.sequencial_conta_corrente = p_sequencial_conta_corrente
              AND c.ativa = 1
              AND (t.sequencial_conta_corrente IS NULL
                   OR coalesce(t.permite_alterar_conta, 0) = 1
                   OR t.sequencial_conta_corrente = c.sequencial_conta_corrente))
              THEN 1 ELSE 0 END::numeric
$$;

-- ---- ORLEX_FIN.PKG_CLIENTE.SIF_BLOQUEADO (the customer register's product lines) ---------

-- SIF_BLOQUEADO(product-line preference): the refused SIF numbers in the order of their keys,
-- joined by ', '; null when there are none.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_cliente$sif_bloqueado(p_id_linha_cliente numeric)
  RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT string_agg(trunc(r.codigo_sif)::text, ', ' ORDER BY r.id_restricao_sif_cliente)
    FROM orlex_ven.restricao_sif_cliente r
   WHERE r.id_linha_cliente = coalesce(p_id_linha_cliente, 0) AND r.codigo_sif IS NOT NULL
$$;

-- ---- ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE -------------------------------------------

-- SITUACAO_PONTUALIDADE(customer): the situation of the customer's latest punctuality row
-- ('C' limit frozen, 'D' not); NULL without rows.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_historico_pontual_cliente$situacao_pontualidade(
    p_codigo_cliente numeric) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT h.situacao::text FROM orlex_fin.historico_pontualidade_cliente h
   WHERE h.codigo_cliente = coalesce(p_codigo_cliente, 0)
   ORDER BY h.id_historico_pontualidade DESC
   LIMIT 1
$$;

-- ---- ORLEX_FIN.PKG_CLIENTE: overdue and late titles of a customer ---------------------

-- The customer's titles without DATA_BAIXA whose days late (today minus the due day) lie
-- between the two numbers, both included, with their open values now.
CREATE OR REPLACE FUNCTION orlex_fin._titulos_atraso_cliente(
    p_codigo_cliente numeric, p_menor numeric, p_maior numeric)
  RETURNS TABLE (aberto numeric)
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT orlex_fin.pkg_titulo_receber$valor_aberto(t.sequencial_titulo_receber,
                                                   orlex_engine.sysdate())
    FROM orlex_fin.titulo_receber t
   WHERE t.codigo_cliente = coalesce(p_codigo_cliente, 0)
     AND t.data_baixa IS NULL AND t.data_vencimento IS NOT NULL
     AND (pg_catalog.date(orlex_engine.sysdate())
          OPERATOR(pg_catalog.-) pg_catalog.date(t.data_vencimento)) BETWEEN p_menor AND p_maior
$$;

-- QTDE_TITULOS_VENCIDOS_CLIENTE, VALOR_TITULOS_VENCIDOS_CLIENTE(customer): the titles
-- without DATA_BAIXA due before today: how many, and their open value now, to the cent.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_cliente$qtde_titulos_vencidos_cliente(
    p_codigo_cliente numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT count(*)::numeric FROM orlex_fin._titulos_atraso_cliente(p_codigo_cliente, 1, 1e9)
$$;

CREATE OR REPLACE FUNCTION orlex_fin.pkg_cliente$valor_titulos_vencidos_cliente(
    p_codigo_cliente numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT round(coalesce(sum(a.aberto), 0), 2)
    FROM orlex_fin._titulos_atraso_cliente(p_codigo_cliente, 1, 1e9) a
$$;

-- QTDE_TITULOS_ATRASOS_CLIENTE, VALOR_TITULOS_ATRASOS_CLIENTE(customer, first day, last
-- day): the same for the titles whose days late lie between the two numbers.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_cliente$qtde_titulos_atrasos_cliente(
    p_codigo_cliente numeric, p_dia_inicial numeric, p_dia_final numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT count(*)::numeric
    FROM orlex_fin._titulos_atraso_cliente(p_codigo_cliente, coalesce(p_dia_inicial, 0),
                                           coalesce(p_dia_final, 0))
$$;

CREATE OR REPLACE FUNCTION orlex_fin.pkg_cliente$valor_titulos_atrasos_cliente(
    p_codigo_cliente numeric, p_dia_inicial numeric, p_dia_final numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT round(coalesce(sum(a.aberto), 0), 2)
    FROM orlex_fin._titulos_atraso_cliente(p_codigo_cliente, coalesce(p_dia_inicial, 0),
                                           coalesce(p_dia_final, 0)) a
$$;
