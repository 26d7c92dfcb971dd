-- The payable titles' functions of ORLEX_FIN on a PostgreSQL server (the embedded engine runs
-- the C++ ones of suite/routines/FinPkgTituloPagar, and both answer the same cases alike):
-- ORLEX_FIN.PKG_TITULO_PAGAR's VALOR_LIQUIDADO, VALOR_ABERTO, VALOR_ATUALIZADO and VALOR_PAGO,
-- and ORLEX_FIN.DESCRICAO_TITULO. The conventions are those of server/ORLEX_FIN.sql.

CREATE SCHEMA IF NOT EXISTS orlex_fin;

-- VALOR_LIQUIDADO(title, day, index): the gross of the title's settlements dated up to the day
-- (a settlement without a date always counts) in the index (0 or NULL: the title's own); a
-- settlement in another currency counts by its rate, 0 without one.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_pagar$valor_liquidado(
    p_sequencial_titulo_pagar numeric, p_data timestamp DEFAULT NULL,
    p_codigo_indice numeric DEFAULT NULL) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce(sum(CASE WHEN p.moeda_pagamento IS NULL OR p.moeda_pagamento = i.indice
                           THEN coalesce(p.valor_bruto, 0)
                           WHEN coalesce(p.valor_cotacao, 0) > 0
                           THEN coalesce(p.valor_bruto, 0) / p.valor_cotacao
                           ELSE 0 END), 0)
    FROM (SELECT CASE WHEN coalesce(p_codigo_indice, 0) <> 0 THEN p_codigo_indice
                      ELSE (SELECT t.codigo_indice FROM orlex_fin.titulo_pagar t
                             WHERE t.sequencial_titulo_pagar = p_sequencial_titulo_pagar) END indice) i
    JOIN orlex_fin.pagamento_titulo p
      ON p.sequencial_titulo_pagar = coalesce(p_sequencial_titulo_pagar, 0)
     AND (p.data IS NULL
          OR p.data < date_trunc('day', coalesce(p_data, orlex_engine.sysdate())) + interval '1 day')
$$;

-- VALOR_ABERTO(title, day): VALOR less the gross settled up to the day in the title's index,
-- to the cent and never below 0; 0 once settled on or before the day, or for no title.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_pagar$valor_aberto(
    p_sequencial_titulo_pagar numeric, p_data timestamp DEFAULT NULL) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce((SELECT CASE WHEN t.data_baixa IS NOT NULL
                                    AND date_trunc('day', t.data_baixa)
                                        <= date_trunc('day', coalesce(p_data, orlex_engine.sysdate()))
                               THEN 0
                               ELSE greatest(0, round(coalesce(t.valor, 0)
                                    - orlex_fin.pkg_titulo_pagar$valor_liquidado(
                                        t.sequencial_titulo_pagar, p_data, t.codigo_indice), 2)) END
                     FROM orlex_fin.titulo_pagar t
                    WHERE t.sequencial_titulo_pagar = coalesce(p_sequencial_titulo_pagar, 0)), 0)
$$;

-- VALOR_ATUALIZADO(title, day): what the open title costs on the day (0 once settled on or
-- before it, or for no title). The open amount, less the rebate when there is one; late from
-- the day after the original due date (the due date when there is none), except on the Monday
-- right after a due date on a Saturday or a Sunday: plus the fine and the daily interest
-- per day late; plus the interest amount; less the discount (percent of VALOR, or the amount)
-- while the day is not after the discount date, and the daily discount per day before the
-- due date (with a rebate only one of them, the discount when there is one); plus the boleto
-- fee; to the cent.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_pagar$valor_atualizado(
    p_sequencial_titulo_pagar numeric, p_data timestamp DEFAULT NULL) RETURNS numeric
  LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  t record;
  v_hoje timestamp := date_trunc('day', coalesce(p_data, orlex_engine.sysdate()));
  v_vencimento timestamp;
  v_base numeric;
  v_multa numeric := 0;
  v_mora numeric := 0;
  v_juros numeric := 0;
  v_desconto numeric := 0;
  v_diario numeric := 0;
  v_total numeric;
BEGIN
  SELECT * INTO t FROM orlex_fin.titulo_pagar
   WHERE sequencial_titulo_pagar = coalesce(p_sequencial_titulo_pagar, 0);
  IF NOT FOUND THEN
    RETURN 0;
  END IF;
  IF t.data_baixa IS NOT NULL AND date_trunc('day', t.data_baixa) <= v_hoje THEN
    RETURN 0;
  END IF;
  v_base := orlex_fin.pkg_titulo_pagar$valor_aberto(t.sequencial_titulo_pagar, v_hoje);
  IF coalesce(t.abatimento, 0) > 0 THEN
    v_base := v_base - t.abatimento;
  END IF;
  v_vencimento := date_trunc('day', coalesce(t.data_vencimento_original, t.data_vencimento));
  -- days since Saturday 30/12/1899, modulo 7: 0 on Saturdays, 1 on Sundays, 2 on Mondays
  IF v_vencimento IS NOT NULL
     AND orlex_fin._dias(v_hoje, timestamp '1899-12-30') % 7 = 2
     AND ((orlex_fin._dias(v_vencimento, timestamp '1899-12-30') % 7 = 0
           AND orlex_fin._dias(v_hoje, v_vencimento) = 2)
          OR (orlex_fin._dias(v_vencimento, timestamp '1899-12-30') % 7 = 1
              AND orlex_fin._dias(v_hoje, v_vencimento) = 1)) THEN
    v_vencimento := v_hoje;
  END IF;
  IF v_vencimento IS NOT NULL AND v_hoje > v_vencimento THEN
    IF coalesce(t.multa, 0) > 0 THEN
      v_multa := t.multa;
    END IF;
    IF coalesce(t.mora_diaria, 0) > 0 THEN
      v_mora := orlex_fin._dias(v_hoje, v_vencimento) * t.mora_diaria;
    END IF;
  END IF;
  IF coalesce(t.valor_juros, 0) > 0 THEN
    v_juros := t.valor_juros;
  END IF;
  IF t.data_desconto IS NOT NULL AND date_trunc('day', t.data_desconto) >= v_hoje
     AND coalesce(t.desconto, 0) > 0 THEN
    v_desconto := CASE WHEN t.tipo_desconto = 'V' THEN t.desconto
                       ELSE t.desconto / 100 * coalesce(t.valor, 0) END;
  END IF;
  v_vencimento := date_trunc('day', coalesce(t.data_vencimento_original, t.data_vencimento));
  IF v_vencimento IS NOT NULL AND v_vencimento > v_hoje AND coalesce(t.desconto_diario, 0) > 0 THEN
    v_diario := t.desconto_diario * orlex_fin._dias(v_vencimento, v_hoje);
  END IF;
  v_total := v_base + v_multa + v_mora + v_juros;
  IF coalesce(t.abatimento, 0) <= 0 THEN
    v_total := v_total - v_desconto - v_diario;
  ELSIF v_desconto > 0 THEN
    v_total := v_total - v_desconto;
  ELSE
    v_total := v_total - v_diario;
  END IF;
  RETURN round(coalesce(t.taxa_boleto, 0) + v_total, 2);
END
$$;

-- VALOR_PAGO(title): the net of every settlement of the title, to the cent.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_pagar$valor_pago(
    p_sequencial_titulo_pagar numeric) RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT round(coalesce(sum(coalesce(p.valor_liquido, 0)), 0), 2)
    FROM orlex_fin.pagamento_titulo p
   WHERE p.sequencial_titulo_pagar = coalesce(p_sequencial_titulo_pagar, 0)
$$;

-- DESCRICAO_TITULO(title): the payee's name, the customer's when the title has one, else the
-- supplier's; NULL for a title without either or no title.
CREATE OR REPLACE FUNCTION orlex_fin.descricao_titulo(p_sequencial_titulo_pagar numeric)
  RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT nullif(coalesce(c.razao_social, f.razao_social)::text, '')
    FROM orlex_fin.titulo_pagar t
    LEFT JOIN orlex_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
    LEFT JOIN orlex_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
   WHERE t.sequencial_titulo_pagar = p_sequencial_titulo_pagar
$$;

-- ORDENS_VENDA(title, column): the sales orders behind the title's inbound invoice (its own
-- invoice unless ORLEX_MAT.VENCIMENTOS_NOTA links the title to one): 1 the distinct order ids,
-- 2 the distinct slaughterhouse references, 3 the distinct customer references, in order and
-- joined by commas (1 and 3 cut to 100 characters, 2 to 4000); NULL when there is none.
CREATE OR REPLACE FUNCTION orlex_fin.pkg_titulo_pagar$ordens_venda(
    p_sequencial_titulo_pagar numeric, p_coluna numeric) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  WITH ov AS (
    SELECT o.id_ordem_venda, o.numero_referencia_frigorifico, o.numero_referencia_cliente
      FROM orlex_fin.titulo_pagar tp
      JOIN orlex_mat.nota_entrada_invoice ni ON ni.sequencial_nota_entrada = tp.sequencial_nota_entrada
      JOIN orlex_ven.invoice i ON i.id_invoice = ni.id_invoice
      JOIN orlex_ven.ordem_venda o ON o.id_ordem_venda = i.id_ordem_venda
     WHERE tp.sequencial_titulo_pagar = p_sequencial_titulo_pagar
       AND NOT EXISTS (SELECT 1 FROM orlex_mat.vencimentos_nota vn
                        WHERE vn.sequencial_titulo_pagar = tp.sequencial_titulo_pagar)
    UNION ALL
    SELECT o.id_ordem_venda, o.numero_referencia_frigorifico, o.numero_referencia_cliente
      FROM orlex_mat.vencimentos_nota vn
      JOIN orlex_mat.nota_entrada_invoice ni ON ni.sequencial_nota_entrada = vn.sequencial_nota_entrada
      JOIN orlex_ven.invoice i ON i.id_invoice = ni.id_invoice
      JOIN orlex_ven.ordem_venda o ON o.id_ordem_venda = i.id_ordem_venda
     WHERE vn.sequencial_titulo_pagar = p_sequencial_titulo_pagar)
  SELECT nullif(CASE p_coluna
           WHEN 1 THEN pg_catalog.left((SELECT string_agg(d.v, ',' ORDER BY d.n)
                                          FROM (SELECT DISTINCT id_ordem_venda n,
                                                       trim_scale(id_ordem_venda)::text v
                                                  FROM ov WHERE id_ordem_venda IS NOT NULL) d), 100)
           WHEN 2 THEN pg_catalog.left((SELECT string_agg(d.v, ',' ORDER BY d.v COLLATE "C")
                                          FROM (SELECT DISTINCT numero_referencia_frigorifico::text v
                                                  FROM ov WHERE numero_referencia_frigorifico IS NOT NULL) d), 4000)
           WHEN 3 THEN pg_catalog.left((SELECT string_agg(d.v, ',' ORDER BY d.v COLLATE "C")
                                          FROM (SELECT DISTINCT numero_referencia_cliente::text v
                                                  FROM ov WHERE numero_referencia_cliente IS NOT NULL) d), 100)
         END, '')
$$;
