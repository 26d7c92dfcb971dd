-- Statements of the receivable-title list and its detail, as the screens send them.
-- Format (read by tests/platform/db/engine/StatementScanTest.cpp): each statement starts with
-- a line "-- name: <what the screen calls it>", followed by optional lines
--   "-- translate-only: <why it is translated but not run>"
--   "-- procedure: SCHEMA.PKG.NAME(P_A, P_B, [P_C])" or "-- function: SCHEMA.NAME(P_A) <kind>"
--     (a routine the suite does not stand in for yet; the scan lends it an empty body so that
--     the statement's form can be read; [P] marks a parameter with a default)
-- and then the statement's text up to the next "-- name:" line.

-- name: new title key
SELECT /*PRG #4049*/ ORLEX_FIN.SQ_TITULO_RECEBER.NEXTVAL SEQUENCIAL FROM DUAL

-- name: re-read title into key 43 (the list's modify statement replaced)
INSERT INTO ORLEX.clausula_in(chave, numero) VALUES (43,1)

-- name: GeraNossoNumero
-- procedure: ORLEX_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(P_SEQUENCIAL_TITULO_RECEBER)
BEGIN
  ORLEX_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(p_sequencial_titulo_receber => :p_sequencial_titulo_receber);
END;

-- name: credit-bureau boleto title
-- function: ORLEX_FIN.PKG_SERASA_PEFIN_ITEM.GERA_BOLETO_PEFIN(P_ID_SERASA_PEFIN_ITEM) number
DECLARE
  sequencial_titulo_gerado NUMBER;
BEGIN
  sequencial_titulo_gerado := ORLEX_FIN.PKG_SERASA_PEFIN_ITEM.GERA_BOLETO_PEFIN(p_id_serasa_pefin_item => :p_id_serasa_pefin_item);
  COMMIT;
END;

-- name: complementary or substitute title
-- procedure: ORLEX_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR(P_SEQUENCIAL_TITULO_RECEBER, P_NUMERO_TITULO, P_CONTA_CONTABIL, P_ESPECIE_COBRANCA, P_BANCO, P_CONTA_CORRENTE, P_DATA_VENCIMENTO, P_ORIGEM_PROCESSO, P_TIPO_VALOR)
BEGIN
  ORLEX_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR(p_sequencial_titulo_receber => :p_sequencial_titulo_receber,
                                                         p_numero_titulo => :p_numero_titulo,
                                                         p_conta_contabil => :p_conta_contabil,
                                                         p_especie_cobranca => :p_especie_cobranca,
                                                         p_banco => :p_banco,
                                                         p_conta_corrente => :p_conta_corrente,
                                                         p_data_vencimento => :p_data_vencimento,
                                                         p_origem_processo => :p_origem_processo,
                                                         p_tipo_valor => :p_tipo_valor);
  COMMIT;
END;

-- name: undo of the complementary title
-- procedure: ORLEX_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR(P_SEQUENCIAL_TITULO_RECEBER)
BEGIN
  ORLEX_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR(p_sequencial_titulo_receber => :p_sequencial_titulo_receber);
  COMMIT;
END;

-- name: single-title report stored in the title's attachment
BEGIN
  UPDATE ORLEX_FIN.TITULO_RECEBER_ANEXO
     SET NOME_RELATORIO = :NOME_RELATORIO,
         RELATORIO_APROVACAO = :RELATORIO_APROVACAO
   WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER;
  IF SQL%NOTFOUND THEN
    INSERT INTO ORLEX_FIN.TITULO_RECEBER_ANEXO (ID_TITULO_RECEBER_ANEXO, SEQUENCIAL_TITULO_RECEBER, NOME_RELATORIO, RELATORIO_APROVACAO)
    VALUES (ORLEX_FIN.SQ_TITULO_RECEBER_ANEXO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :NOME_RELATORIO, :RELATORIO_APROVACAO);
  END IF;
  COMMIT;
END;
