-- Statements of the boleto-registration API client (format: TF_Titulo_Receber_Novo.sql).

-- name: InsereLogPlugBoleto
-- procedure: ORLEX_FIN.PKG_HISTORICO_PLUGBOLETO.INSERIR_LOG(P_SEQUENCIAL_TITULO_RECEBER, P_JSON, P_JSON_RETORNO, P_RESULTADO, P_MENSAGEM)
BEGIN
  ORLEX_FIN.PKG_HISTORICO_PLUGBOLETO.INSERIR_LOG(p_sequencial_titulo_receber => :p_sequencial_titulo_receber,
                                                 p_json => :p_json,
                                                 p_json_retorno => :p_json_retorno,
                                                 p_resultado => :p_resultado,
                                                 p_mensagem => :p_mensagem);
END;

-- name: ExcluiBoletosTitulo
DELETE FROM ORLEX_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER

-- name: GravaBoletoPlugBoleto
INSERT INTO ORLEX_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO,
                                             BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO,
                                             JUSTIFICATIVA)
VALUES (ORLEX_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :NOME_ARQUIVO,
        :BOLETO_IMPRESSO, USER, SYSDATE, :ORIGEM, :VALOR_BOLETO, :JUSTIFICATIVA)
