-- Statements of the supplier register and its dialogs (format: TF_Titulo_Receber_Novo.sql).

-- name: ExisteContaContabilFornecedor
-- function: ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR.EXISTE_CONTA_CONTABIL_FORNEC(P_CODIGO_EMPRESA, P_CODIGO_FORNECEDOR) string
SELECT ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR.EXISTE_CONTA_CONTABIL_FORNEC(:p_codigo_empresa, :p_codigo_fornecedor) EXISTE FROM ORLEX.DUAL

-- name: ExisteContaVinculada
-- function: ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR.EXISTE_CONTA_VINCULADA(P_CODIGO_EMPRESA, P_CODIGO_FORNECEDOR) string
SELECT ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR.EXISTE_CONTA_VINCULADA(:p_codigo_empresa, :p_codigo_fornecedor) EXISTE FROM ORLEX.DUAL

-- name: InsereContaAnaliticaFornecedor
-- procedure: ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR.INSERE_CONTA_ANALITICA_FORNEC(CODIGO_EMPRESA, CODIGO_FORNECEDOR, CODIGO_CONTA_SINTETICA)
BEGIN
  ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR.INSERE_CONTA_ANALITICA_FORNEC(:codigo_empresa, :codigo_fornecedor, :codigo_conta_sintetica);
  COMMIT;
END;

-- name: Incluir of the family and group dialog
-- procedure: ORLEX_MAT.PKG_GRUPO_FORNECEDOR.INCLUIR(P_CODIGO_FAMILIA, P_CODIGO_FORNECEDOR, P_CODIGO_GRUPO)
BEGIN
  ORLEX_MAT.PKG_GRUPO_FORNECEDOR.INCLUIR(p_codigo_familia => :codigo_familia,
                                         p_codigo_fornecedor => :codigo_fornecedor,
                                         p_codigo_grupo => :codigo_grupo);
END;

-- name: re-queued notification
UPDATE ORLEX.NOTIFICACAO SET TENTATIVA = 0, NOTIFICACAO_EXPIRADA = 0 WHERE ID_NOTIFICACAO = :ID_NOTIFICACAO
