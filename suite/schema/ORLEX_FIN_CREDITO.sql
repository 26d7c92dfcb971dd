-- Schema ORLEX_FIN, customer credit settings of the customer history: the customer's credit
-- columns, the history of its credit-limit changes and of its punctuality situation, and the
-- settings and rights they are read with (of ORLEX_FIN, ORLEX_VEN and ORLEX_RH, kept here with
-- the tables they go with). The customers and parameters are in ORLEX_FIN.sql.
-- Oracle syntax; loaded by CreateSuiteSchema after ORLEX_FIN.sql. Every statement ends with ';'.

-- The customer's credit settings: blocked by its credit limit, taking part in the credit
-- queries, the receipt grade (%), the order limit per order ('P') or per day ('D'), who
-- changed the limit last with the reason and the end of its evaluation period, exempt from
-- the punctuality policy, and whether the head office's limit is ignored.
ALTER TABLE ORLEX_FIN.CLIENTE ADD (
  BLOQUEIO_LIMITE               NUMBER(1)      DEFAULT 0,
  PARTICIPA_CREDITO             NUMBER(1)      DEFAULT 0,
  GRAU_RECEBIMENTO              NUMBER(9,4),
  TIPO_LIMITE_PEDIDO            VARCHAR2(1)    DEFAULT 'P',
  USUARIO_ALT_LIMITE_CREDITO    VARCHAR2(30),
  MOTIVO_ALT_LIMITE_CREDITO     VARCHAR2(100),
  PRAZO_AVALIACAO_DIAS          DATE,
  ISENTA_POLITICA_PONTUALIDADE  NUMBER(1)      DEFAULT 0,
  IGNORAR_LIMITE_CREDITO_MATRIZ NUMBER(1)      DEFAULT 0
);

-- Per company: a credit-limit change needs a reason and an evaluation date (1), and the days
-- of the evaluation period.
ALTER TABLE ORLEX_FIN.PARAMETROS ADD (
  SOLICITA_MOTIVO_ALT_LIMITE_CRE NUMBER(1) DEFAULT 0,
  PRAZO_AVALIACAO_CREDITO        NUMBER(5)
);

-- Per company (sales): the punctuality policy on (1), the credit figures read from the
-- replicated credit history (1), and the situation the automatic block gives (its key).
ALTER TABLE ORLEX_VEN.PARAMETROS ADD (
  ATIVA_POLITICA_PONTUALIDADE    NUMBER(1)  DEFAULT 0,
  UTILIZA_LIMITE_CREDITO_RPL     NUMBER(1)  DEFAULT 0,
  SITUACAO_CLIENTE_AUTO_BLOQUEIO NUMBER(10)
);

-- Per employee: may unfreeze a limit the punctuality policy froze (1), and may change a
-- frozen limit (not 0).
ALTER TABLE ORLEX_RH.FUNCIONARIO ADD PERM_AJUSTAR_LIMITE_CONGELADO NUMBER(1) DEFAULT 0;

-- One change of a customer's credit limit or order limit: when, by whom, what changed (the
-- old and new values), the reason and the end of the evaluation period given with it.
CREATE TABLE ORLEX_FIN.HISTORICO_LIMITE_CREDITO (
  ID_HISTORICO_LIMITE_CREDITO NUMBER(10)    NOT NULL,
  CODIGO_CLIENTE              NUMBER(10)    NOT NULL,
  DATA                        DATE          NOT NULL,
  USUARIO                     VARCHAR2(30),
  HISTORICO                   VARCHAR2(4000),
  MOTIVO_ALT_LIMITE_CREDITO   VARCHAR2(100),
  PRAZO_AVALIACAO_DIAS        DATE,
  CONSTRAINT PK_HISTORICO_LIMITE_CREDITO PRIMARY KEY (ID_HISTORICO_LIMITE_CREDITO),
  CONSTRAINT FK_HIST_LIMITE_CREDITO_CLIENTE FOREIGN KEY (CODIGO_CLIENTE)
    REFERENCES ORLEX_FIN.CLIENTE (CODIGO_CLIENTE)
);
CREATE SEQUENCE ORLEX_FIN.SQ_HISTORICO_LIMITE_CREDITO START WITH 1 INCREMENT BY 1;
CREATE INDEX ORLEX_FIN.IX_HIST_LIMITE_CREDITO_CLIENTE
  ON ORLEX_FIN.HISTORICO_LIMITE_CREDITO (CODIGO_CLIENTE, DATA);

-- One change of a customer's punctuality situation: 'C' its credit limit frozen by the
-- punctuality policy, 'D' unfrozen; the policy's band and the customer's situation (key)
-- at the change.
CREATE TABLE ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE (
  ID_HISTORICO_PONTUALIDADE   NUMBER(10)   NOT NULL,
  CODIGO_CLIENTE              NUMBER(10)   NOT NULL,
  DATA                        DATE         NOT NULL,
  USUARIO                     VARCHAR2(30),
  SITUACAO                    VARCHAR2(1)  NOT NULL,
  ID_PARAMETROS_PONTUALIDADE  NUMBER(10),
  SEQUENCIAL_SITUACAO_CLIENTE NUMBER(10),
  CONSTRAINT PK_HISTORICO_PONTUALIDADE_CLI PRIMARY KEY (ID_HISTORICO_PONTUALIDADE),
  CONSTRAINT CK_HIST_PONTUALIDADE_SITUACAO CHECK (SITUACAO IN ('C', 'D')),
  CONSTRAINT FK_HIST_PONTUALIDADE_CLIENTE FOREIGN KEY (CODIGO_CLIENTE)
    REFERENCES ORLEX_FIN.CLIENTE (CODIGO_CLIENTE)
);
CREATE SEQUENCE ORLEX_FIN.SQ_HISTORICO_PONTUALIDADE START WITH 1 INCREMENT BY 1;
CREATE INDEX ORLEX_FIN.IX_HIST_PONTUALIDADE_CLIENTE
  ON ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE (CODIGO_CLIENTE, ID_HISTORICO_PONTUALIDADE);

-- The replicated credit history (sales schema): one refresh of a customer's credit figures,
-- written by ORLEX_VEN.ATUALIZA_HIST_CREDITO_CLIENTE; SITUACAO_ATUALIZACAO 1 refreshed, 0 not
-- (the observation says why). The customer's current figures are the row with the greatest
-- key among its rows of the latest DATA_ATUALIZACAO.
CREATE TABLE ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL (
  ID_HISTORICO_LIMITE_CREDITO    NUMBER(10)     NOT NULL,
  CODIGO_CLIENTE                 NUMBER(10)     NOT NULL,
  DATA_ATUALIZACAO               DATE           NOT NULL,
  CODIGO_EMPRESA                 NUMBER(4),
  VALOR_CREDITO_TOTAL            NUMBER(15,2),
  VALOR_DEBITO_TOTAL             NUMBER(15,2),
  VALOR_DEBITO_FINANCEIRO        NUMBER(15,2),
  VALOR_DEBITO_PEDIDOS_PENDENTES NUMBER(15,2),
  VALOR_DISPONIVEL               NUMBER(15,2),
  OBSERVACAO_ATUALIZACAO         VARCHAR2(4000),
  SITUACAO_ATUALIZACAO           NUMBER(1)      DEFAULT 1,
  CONSTRAINT PK_HISTORICO_LIMITE_CREDITO_RP PRIMARY KEY (ID_HISTORICO_LIMITE_CREDITO)
);
CREATE SEQUENCE ORLEX_VEN.SQ_HISTORICO_LIMITE_CREDITO_RPL START WITH 1 INCREMENT BY 1;
CREATE INDEX ORLEX_VEN.IX_HIST_LIMITE_CREDITO_RPL_CLI
  ON ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL (CODIGO_CLIENTE, DATA_ATUALIZACAO, ID_HISTORICO_LIMITE_CREDITO);
