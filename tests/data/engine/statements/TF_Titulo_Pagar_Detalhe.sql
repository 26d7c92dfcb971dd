-- Statements of the payable-title detail window and its tabs (format: TF_Titulo_Receber_Novo.sql).

-- name: PegaCifraMoeda
SELECT CIFRA FROM ORLEX_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO_MOEDA

-- name: PegaCotacaoIndiceHoje
SELECT ORLEX_FIN.VALOR_INDICE(:INDICE, :DATA) FROM DUAL

-- name: Q_Aux
SELECT DECODE(:TIPO_ENTIDADE, 'J', MASCARA_CNPJ, 'F', MASCARA_CPF, NULL) MASCARA FROM ORLEX.CONFIG_ORLEX

-- name: minimum due term of the collection place
SELECT /*PRG #4044*/ P.DIAS_MINIMO_VENCIMENTO, TRUNC(T.DATA_VENCIMENTO) - TRUNC(T.DATA_EMISSAO) DIAS
  FROM ORLEX_FIN.PARAMETROS P, ORLEX_FIN.TITULO_PAGAR T
 WHERE P.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL
   AND T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR

-- name: minimum due term of the commitments
SELECT /*PRG #4044*/ NVL(MIN(E.DIAS_MINIMO_VENCIMENTO), -1) DIAS_MINIMO
  FROM ORLEX_FIN.CUSTO_TITULO_PAGAR C
 INNER JOIN ORLEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR
 INNER JOIN ORLEX_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA
 INNER JOIN ORLEX_FIN.PARAMETROS_EMPENHO E ON C.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND P.ID_PARAMETRO = E.ID_PARAMETRO
 WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR

-- name: Q_Conversao
SELECT /*PRG #4044*/ * FROM ORLEX_FIN.ITEM_CONVERSAO_PAGAR WHERE SEQUENCIAL_TITULO_DESTINO = :SEQUENCIAL_TITULO_PAGAR

-- name: contract search
SELECT * FROM (SELECT /*PRG #4044*/ C.CODIGO_EMPRESA "Empresa", C.ID_CONTRATO "Contrato", F.RAZAO_SOCIAL "Fornecedor",
       C.DATA "Emissão", C.DATA_VENCIMENTO "Vencimento", C.VALOR "Valor"
  FROM ORLEX_FIN.CONTRATO C, ORLEX_FIN.TIPO_CONTRATO T, ORLEX_MAT.FORNECEDOR F
 WHERE C.ID_TIPO_CONTRATO = T.ID_TIPO_CONTRATO
   AND NVL(C.CODIGO_FORNECEDOR, T.CODIGO_FORNECEDOR_TIT) = F.CODIGO_FORNECEDOR
   AND T.TIPO IN ('FO','DP','CG')
   AND NVL(C.CODIGO_FORNECEDOR, 123) = 123
 ORDER BY C.ID_CONTRATO)
/* Clausula WHERE */
WHERE "Fornecedor" LIKE :WordSearch
/* Clausula ORDER BY */

-- name: ALTERAR_DISTRIBUICAO of the user
SELECT /*PRG #4044*/ ALTERAR_DISTRIBUICAO FROM ORLEX_RH.FUNCIONARIO
WHERE USERNAME = USER

-- name: VerificaEmpresaPermitida
select * from orlex.empresas_permitidas where codigo_empresa = :codigo_empresa

-- name: company search
SELECT * FROM (select /*PRG #4044*/ codigo_empresa "Código Empresa", razao_social "Razão Social" from orlex_fis.empresa where codigo_empresa in (select * from orlex.empresas_permitidas))
/* Clausula WHERE */
WHERE "Razão Social" LIKE :WordSearch
/* Clausula ORDER BY */

-- name: PreencheLocalCobrancaUsuario
SELECT /*PRG #4044*/ P.CODIGO_EMPRESA_LOCAL, E.RAZAO_SOCIAL
  FROM ORLEX_FIN.PARAMETRO_LOCAL_COBRANCA P
 INNER JOIN ORLEX_FIS.EMPRESA E ON P.CODIGO_EMPRESA_LOCAL = E.CODIGO_EMPRESA
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND UPPER(P.USUARIO) = UPPER(USER)

-- name: Cotacao_Dia
SELECT /*PRG #4044*/ trunc(sysdate) || ' - ' || TO_CHAR(orlex_fin.valor_indice(:codigo_indice,TRUNC(SYSDATE)),'FM9990D000') Cotacao_Dia From dual

-- name: ConfiguraFechamentoCambio
SELECT /*PRG #4044*/ moeda_nacional FROM orlex.config_orlex

-- name: cost lines from the inbound invoice
-- procedure: ORLEX_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(P_SEQUENCIAL_NOTA_ENTRADA, P_SEQUENCIAL_TITULO_PAGAR, P_DATA_VENCIMENTO)
BEGIN
  ORLEX_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,:SEQUENCIAL_TITULO_PAGAR,:DATA_VENCIMENTO);
  COMMIT;
END;

-- name: apportionment table search
SELECT * FROM (SELECT /*PRG #4044*/ t.id_tabela_rateio "Tabela", t.descricao "Descrição" FROM ORLEX_GER.tabela_rateio t)
/* Clausula WHERE */
WHERE "Descrição" LIKE :WordSearch
/* Clausula ORDER BY */

-- name: cost lines from an apportionment table
-- procedure: ORLEX_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(P_ID_TABELA_RATEIO, P_SEQUENCIAL_TITULO_PAGAR)
BEGIN
  ORLEX_GER.pkg_tabela_rateio_item.incluir_custo_titulo_pagar(:p_id_tabela_rateio, :p_sequencial_titulo_pagar);
  COMMIT;
END;

-- name: occurrence type search
SELECT descricao "Descrição", id_ocorrencia_pagar "Código" FROM ORLEX_FIN.ocorrencia_pagar
 WHERE descricao LIKE :wordsearch
   AND PERMISSAO_USUARIO = 1

-- name: latest title-updating occurrence
SELECT /*PRG #4044*/ MAX(H.DATA_CRIACAO) DATA_CRIACAO
  FROM ORLEX_FIN.HISTORICO_OCORRENCIA H
 INNER JOIN ORLEX_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR
 WHERE H.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
   AND O.ATUALIZA_TITULO = 1

-- name: attachment content
UPDATE ORLEX_FIN.TITULO_PAGAR_ANEXOS
   SET ARQUIVO = :ARQUIVO
 WHERE ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS

-- name: session parameters of the attachments connection
BEGIN
  ORLEX.SET_NLS_PARAMETERS;
END;

-- name: history search of a cost line
SELECT * FROM ( SELECT /*PRG #6101*/ codigo_historico "Código", descricao "Descrição" FROM ORLEX_FIS.historico order by descricao)
/* Clausula WHERE */
WHERE "Descrição" LIKE :WordSearch
/* Clausula ORDER BY */
