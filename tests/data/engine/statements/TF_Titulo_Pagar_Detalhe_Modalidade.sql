-- Statements of the payment-modality window of a payable title (format: TF_Titulo_Receber_Novo.sql).

-- name: SQL_TipoDocUnb (first codes of the list)
 SELECT /*PRG #6018 */ 1007 "Código", 'Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP' "Descrição", '7' "Tipo documento" FROM DUAL
UNION ALL SELECT 2100 "Código", 'Empresas em Geral CNPJ' "Descrição", '3' "Tipo documento" FROM DUAL
UNION ALL SELECT 2208 "Código", 'Empresas em Geral CEI' "Descrição", '6' "Tipo documento" FROM DUAL
UNION ALL SELECT 4006 "Código", 'Pagamento de Débito DEBCAD (Preenchimento exclusivo pelo INSS)' "Descrição", '1' "Tipo documento" FROM DUAL
UNION ALL SELECT 9008 "Código", 'Devolução de Benefício NB (Preenchimento exclusivo pelo INSS)' "Descrição", '8' "Tipo documento" FROM DUAL
 ORDER BY "Tipo documento"

-- name: Citibank branch of the credit page
select /*PRG #6018 */ * from ( SELECT /*PRG #6018 */ '001' "Código", 'SÃO PAULO' "Filial" FROM dual
UNION ALL SELECT '003' "Código", 'RIO DE JANEIRO' "Filial" FROM dual
UNION ALL SELECT '021' "Código", 'CAMPO GRANDE' "Filial" FROM dual) where "Código" = :codigo_filial

-- name: SQL_Boleto as the slice grid builds it
 SELECT /*PRG #6018 */ 'Valor do documento' DESCRICAO_CAMPO, '150,00' VALOR_CAMPO, 'VALOR_DOCUMENTO' NOME_CAMPO FROM DUAL
UNION ALL SELECT 'Nosso número' DESCRICAO_CAMPO, '0001' VALOR_CAMPO, 'NOSSO_NUMERO' NOME_CAMPO FROM DUAL

-- name: AtualizaBancoFornecedor
UPDATE /*PRG #6018 */ ORLEX_MAT.fornecedor 
   SET codigo_banco = :banco, codigo_agencia = :agencia, digito_agencia = :digito_agencia,
       conta_corrente_fornecedor = :conta, digito_conta_corrente = :digito_conta
 WHERE codigo_fornecedor = :fornecedor

-- name: PIX key of the supplier
UPDATE /*PRG #6018 */ ORLEX_MAT.fornecedor 
   SET tipo_chave = :tipo_chave, chave_pix = :chave_pix
 WHERE codigo_fornecedor = :fornecedor

-- name: Q_ParametroPerifericos
SELECT /*PRG #6018 */ * FROM orlex_pcp.parametro_balanca
 WHERE codigo_empresa = :codigo_empresa
   AND estacao = :estacao

-- name: boleto slices
Select /*PRG #6018 */ C.* , MAX(C.posicao + C.tamanho - 1) over() posicao_maxima   From orlex_fin.V_Config_Boleto C  Where C.Id_Tipo_CodBar = :Id_Tipo_CodBar    and Tipo             = :Tipo  Order By Ordem

-- name: boleto fields
Select /*PRG #6018 */ Distinct C.DESCRICAO, C.NOME_CAMPO   From orlex_fin.V_Config_Boleto C  Where NVL(C.Id_Tipo_CodBar,0) = :Id_Tipo_CodBar    and C.Tipo                  = :Tipo 

-- name: bar-code type search
SELECT /*PRG #6018 */ descricao "Descrição", id_tipo_codbar "Código" FROM ORLEX_FIN.TIPO_CODBAR
 WHERE Codigo_Banco = :CODIGO_BANCO
   AND descricao LIKE :wordsearch

-- name: bank search
SELECT /*PRG #6018 */ NOME "Nome", CODIGO_BANCO "Código" FROM ORLEX_FIN.BANCO WHERE NOME LIKE :wordsearch

-- name: payment code exit
SELECT /*PRG #6018 */ ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO FROM ORLEX_RH.PARAMETRO_PAGAMENTO_INSS WHERE CODIGO = :CODIGO_PARAMETRO_PAG_INSS

-- name: payment code search
SELECT /*PRG #6018 */ CODIGO "Código", SUBSTR(DESCRICAO, 1, 250) "Descrição" FROM ORLEX_RH.PARAMETRO_PAGAMENTO_INSS WHERE DESCRICAO LIKE :WordSearch
