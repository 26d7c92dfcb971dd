-- Statements of the settlement screen and its sub-screens (format: TF_Titulo_Receber_Novo.sql).

-- name: the work table created at creation
CREATE TABLE WORK_RECEBIMENTO (
  SEQUENCIAL_MOVIMENTO_BANCARIO NUMBER,
  SEQUENCIAL_CHEQUE_PRE NUMBER,
  SEQUENCIAL_TITULO_RECEBER NUMBER,
  CONTA_ACRESCIMO1 NUMBER,
  CODIGO_TIPO_BAIXA NUMBER(3),
  VALOR_BRUTO NUMBER(12,2),
  VALOR_LIQUIDO NUMBER(12,2),
  ACRESCIMO1 NUMBER(8,2),
  ACRESCIMO2 NUMBER(8,2),
  DESCONTO1 NUMBER(8,2),
  DESCONTO2 NUMBER(8,2),
  DATA DATE,
  CONTA_ACRESCIMO2 NUMBER,
  CONTA_DESCONTO1 NUMBER,
  CONTA_DESCONTO2 NUMBER,
  OBSERVACAO VARCHAR2(512))

-- name: customer search
SELECT * FROM (SELECT razao_social "Razão Social", codigo_cliente "Código", nome_fantazia "Fantasia" FROM ORLEX_FIN.Cliente)
/* Clausula WHERE */
WHERE "Razão Social" LIKE :WordSearch
/* Clausula ORDER BY */

-- name: representative search
SELECT * FROM (SELECT razao_social "Razão Social", codigo_representante "Código", nome_fantasia "Fantasia" FROM ORLEX_FIN.Representante)
/* Clausula WHERE */
WHERE "Código" = :WordSearch
/* Clausula ORDER BY */

-- name: cheque marker of the settle action
SELECT ORLEX_FIN.SQ_CHEQUE_PRE.NEXTVAL SEQUENCIAL FROM DUAL

-- name: Q_Total of the cheque settlement
SELECT SUM(VALOR_LIQUIDO) VALOR_LIQUIDO FROM WORK_RECEBIMENTO

-- name: cancelling a cheque settlement
-- procedure: ORLEX_FIN.PKG_CHEQUE_PRE.EXCLUIR(P_SEQUENCIAL_CHEQUE_PRE)
BEGIN
  ORLEX_FIN.PKG_CHEQUE_PRE.EXCLUIR(:SEQUENCIAL_CHEQUE_PRE);
END;

-- name: cancelling a conversion
BEGIN
  DELETE FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO;
  DELETE FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER WHERE SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO;
END;

-- name: the work table dropped when the screen is created again (a missing one is ignored)
DROP TABLE WORK_RECEBIMENTO
