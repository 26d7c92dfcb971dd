-- Statements of the customer history detail: block rules and credit settings (format:
-- TF_Titulo_Receber_Novo.sql).

-- name: block or unblock, plain road
BEGIN
  ORLEX_FIN.PKG_CLIENTE.BLOQUEIO_DESBLOQUEIO_MANUAL(codigo_cliente => :codigo_cliente,
                                                    motivo => :motivo,
                                                    tipo_motivo => :tipo_motivo,
                                                    tipo => :tipo,
                                                    sequencial_situacao_anterior => :sequencial_situacao_anterior,
                                                    codigo_empresa => :codigo_empresa,
                                                    sequencial_situacao_atual => :sequencial_situacao_atual,
                                                    desbloquear_com_tit_vencidos => :desbloquear_com_tit_vencidos,
                                                    observacao => :observacao,
                                                    bloqueio_desbloqueio_rede => :bloqueio_desbloqueio_rede,
                                                    vistar_desbloqueio => :vistar_desbloqueio);
  COMMIT;
END;

-- name: manual unblock
BEGIN
  FOR r IN (SELECT CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :codigo_cliente_limite
            UNION
            SELECT CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE WHERE CGC_MATRIZ = :cgc_matriz) LOOP
    UPDATE ORLEX_FIN.CLIENTE SET LIMITE_CREDITO = 0 WHERE CODIGO_CLIENTE = r.CODIGO_CLIENTE;
  END LOOP;
  ORLEX_FIN.PKG_CLIENTE.BLOQUEIO_DESBLOQUEIO_MANUAL(codigo_cliente => :codigo_cliente,
                                                    motivo => :motivo,
                                                    tipo_motivo => :tipo_motivo,
                                                    tipo => 'D',
                                                    sequencial_situacao_anterior => :sequencial_situacao_anterior,
                                                    codigo_empresa => :codigo_empresa,
                                                    sequencial_situacao_atual => :sequencial_situacao_atual,
                                                    desbloquear_com_tit_vencidos => :desbloquear_com_tit_vencidos,
                                                    observacao => :observacao,
                                                    bloqueio_desbloqueio_rede => 1,
                                                    vistar_desbloqueio => NULL);
  UPDATE ORLEX_FIN.LIMITE_SOLICITACAO
     SET VALOR_SOLICITADO = :valor_solicitado
   WHERE CODIGO_CLIENTE = :codigo_cliente_limite
     AND SITUACAO = 'P'
     AND ORIGEM = 'DM';
  IF SQL%NOTFOUND THEN
    INSERT INTO ORLEX_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, MOTIVO,
                                              VALOR_SOLICITADO, SITUACAO, ORIGEM)
    VALUES (ORLEX_FIN.SQ_LIMITE_SOLICITACAO.NEXTVAL, :codigo_cliente_limite, :data, USER, :motivo_solicitacao,
            :valor_solicitado, 'P', 'DM');
  END IF;
  COMMIT;
END;

-- name: unfreezing the credit limit
-- procedure: ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.INSERIR_HIST_PONTUALIDADE(P_CODIGO_CLIENTE, P_SITUACAO, P_SEQUENCIAL_SITUACAO_CLIENTE, [P_ID_PARAMETROS_PONTUALIDADE])
BEGIN
  ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.INSERIR_HIST_PONTUALIDADE(:CODIGO_CLIENTE, 'D', :SEQUENCIAL_SITUACAO_CLIENTE, NULL);
  COMMIT;
END;
