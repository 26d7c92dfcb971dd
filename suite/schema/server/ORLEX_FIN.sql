-- Schema ORLEX_FIN on a PostgreSQL server: the suite's functions that SQL calls per row, in
-- the server's own language (the embedded engine runs the C++ ones of suite/routines). Loaded
-- by CreateSuiteSchema before the schema's DDL (its views call them) and again whenever this
-- text changes, so every statement can run over an older copy; bodies are checked when they
-- first run, since the tables they read are made after them. A routine PKG.NAME of the schema
-- is the function orlex_fin.<pkg>$<name>; the translated SQL calls it wherever it exists.

CREATE SCHEMA IF NOT EXISTS orlex_fin;

-- ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO: what is still open of a receivable title at a
-- moment (the session's clock when none is given): its value less the gross of its settlement
-- lines dated up to the moment, to the cent; 0 for a title that is settled (DATA_BAIXA set) or
-- missing.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_receber$valor_aberto(
    p_sequencial_titulo_receber numeric, p_data timestamp DEFAULT NULL) RETURNS numeric
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_valor numeric;
  v_baixa timestamp;
  v_bruto numeric;
  v_ate timestamp := coalesce(p_data, orlex_engine.sysdate());
BEGIN
  SELECT coalesce(t.valor, 0), t.data_baixa INTO v_valor, v_baixa
    FROM orlex_fin.titulo_receber t
   WHERE t.sequencial_titulo_receber = p_sequencial_titulo_receber;
  IF NOT FOUND OR v_baixa IS NOT NULL THEN
    RETURN 0;
  END IF;
  SELECT round(coalesce(sum(l.valor_bruto), 0), 2) INTO v_bruto
    FROM (SELECT f.data, f.valor_bruto FROM orlex_fin.recebimento_fatura f
           WHERE f.sequencial_titulo_receber = p_sequencial_titulo_receber
          UNION ALL
          SELECT r.data, r.valor_bruto FROM orlex_fin.recebimento_titulo r
           WHERE r.sequencial_titulo_receber = p_sequencial_titulo_receber
          UNION ALL
          SELECT c.data, c.valor_bruto FROM orlex_fin.recebimento_titulo_cheque c
           WHERE c.sequencial_titulo_receber = p_sequencial_titulo_receber) l
   WHERE l.data <= v_ate;
  IF v_bruto = 0 THEN
    RETURN v_valor;
  END IF;
  RETURN round(v_valor - v_bruto, 2);
END
$$;
