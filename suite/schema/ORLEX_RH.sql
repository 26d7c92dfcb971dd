-- Schema ORLEX_RH: the employees, as far as the module reads them (the database user of an
-- employee and the rights of the collection follow-up).
-- Oracle syntax; loaded by CreateSuiteSchema after ORLEX_VEN.sql. Every statement ends with ';'.

-- Employees. USERNAME is the employee's database user; VISUALIZAR_REGIOES 1 lets the user
-- follow every sales region; AJUSTAR_LIMITE_CLIENTE 1 lets the user block, unblock and
-- negativate customers on the follow-up desk; PERMITE_BLOQ_MANUAL_CLIENTE 1 lets the user
-- block and unblock on the customer history. PERMITE_CLIENTE_DEV_ROMANEIO 1 is the right
-- that the login confirmation answers for a confirming user.
CREATE TABLE ORLEX_RH.FUNCIONARIO (
  CODIGO_FUNCIONARIO          NUMBER(10)    NOT NULL,
  ID_ENTIDADE                 NUMBER(10),
  NOME                        VARCHAR2(100) NOT NULL,
  USERNAME                    VARCHAR2(30),
  VISUALIZAR_REGIOES          NUMBER(1)     DEFAULT 0,
  AJUSTAR_LIMITE_CLIENTE      NUMBER(1)     DEFAULT 0,
  PERMITE_BLOQ_MANUAL_CLIENTE NUMBER(1)     DEFAULT 0,
  PERMITE_CLIENTE_DEV_ROMANEIO NUMBER(1)    DEFAULT 0,
  PERMITE_EFETIVAR_PRE_CAD_ENTID NUMBER(1)  DEFAULT 0,
  PERMITE_BLOQUEAR_ENTIDADE    NUMBER(1)    DEFAULT 0,
  PERMITE_DESBLOQUEAR_ENTIDADE NUMBER(1)    DEFAULT 0,
  PERMITE_INCLUIR_AGENTE       NUMBER(1)    DEFAULT 0,
  -- 1: the employee may change the bank account and PIX key a supplier is paid into.
  PERMITE_ALTERAR_CONTA_BANCARIO NUMBER(1)  DEFAULT 0,
  TIPO                         VARCHAR2(2)  DEFAULT 'PR',
  SITUACAO                     VARCHAR2(1),
  DATA_NASCIMENTO              DATE,
  DATA_DEMISSAO                DATE,
  NOME_MAE                     VARCHAR2(100),
  NUMERO_PIS                   VARCHAR2(20),
  ALTERAR_DISTRIBUICAO         NUMBER(1)    DEFAULT 0,
  ALTERAR_REGIAO_VENDA         NUMBER(1)    DEFAULT 0,
  -- 1: the employee may change number, parties, dates and value of an existing manual title.
  ALTERAR_TITULO NUMBER(1) DEFAULT 0,
  -- 1: the employee may cancel settlements of receivable titles and remove titles from them.
  CANCELAR_LIQUIDACAO NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_FUNCIONARIO PRIMARY KEY (CODIGO_FUNCIONARIO)
);
CREATE SEQUENCE ORLEX_RH.SQ_FUNCIONARIO START WITH 1 INCREMENT BY 1;
CREATE INDEX ORLEX_RH.IX_FUNCIONARIO_USERNAME ON ORLEX_RH.FUNCIONARIO (USERNAME);

-- Files of a partner's employee and contractor rows; ID_FUNCIONARIO holds the partner's
-- CODIGO_ENTIDADE, so that its rows share them.
CREATE TABLE ORLEX_RH.FUNCIONARIO_ARQUIVO (
  ID_FUNCIONARIO_ARQUIVO NUMBER(10)    NOT NULL,
  ID_FUNCIONARIO         NUMBER(10)    NOT NULL,
  DESCRICAO              VARCHAR2(260),
  ARQUIVO                BLOB,
  DATA_CRIACAO           DATE,
  CONSTRAINT PK_FUNCIONARIO_ARQUIVO PRIMARY KEY (ID_FUNCIONARIO_ARQUIVO)
);
CREATE SEQUENCE ORLEX_RH.SQ_FUNCIONARIO_ARQUIVO START WITH 1 INCREMENT BY 1;
CREATE INDEX ORLEX_RH.IX_FUNCIONARIO_ARQUIVO_FUNC ON ORLEX_RH.FUNCIONARIO_ARQUIVO (ID_FUNCIONARIO);

-- The social-security payment codes (GPS) of a payable title's tax page.
CREATE TABLE ORLEX_RH.PARAMETRO_PAGAMENTO_INSS (
  ID_PARAMETRO_PAGAMENTO_INSS NUMBER(10)     NOT NULL,
  CODIGO                      NUMBER(6)      NOT NULL,
  DESCRICAO                   VARCHAR2(1000),
  CONSTRAINT PK_PARAMETRO_PAGAMENTO_INSS PRIMARY KEY (ID_PARAMETRO_PAGAMENTO_INSS)
);

-- The receivable title list: an employee whose VISUALIZAR_TITULO_RECEBER is not 1 (or a user
-- without an employee row) sees only the titles he created.
ALTER TABLE ORLEX_RH.FUNCIONARIO ADD (VISUALIZAR_TITULO_RECEBER NUMBER(1) DEFAULT 0);

-- ---- Boleto print engine ---------------------------------------------------------------------
-- How an employee gets a batch of documents: "V" always opened for viewing, else as the
-- screen asks (printed).
ALTER TABLE ORLEX_RH.FUNCIONARIO ADD MODO_EMISSAO_DOCUMENTO_EDOC VARCHAR2(1);

-- The receivable title detail: an employee whose PERMITE_EXCLUIR_INSTRUCOES is not 1 (or a
-- user without an employee row) may not delete a title's collection instructions.
ALTER TABLE ORLEX_RH.FUNCIONARIO ADD (PERMITE_EXCLUIR_INSTRUCOES NUMBER(1) DEFAULT 0);

-- The payable-title detail: 1 lets the employee add, change and delete a title's cost lines,
-- and delete a title's occurrences (a user without an employee row may do neither).
ALTER TABLE ORLEX_RH.FUNCIONARIO ADD (PERMITE_EXCLUIR_DISTRIB_FIN NUMBER(1) DEFAULT 0,
  PERMITE_EXCLUIR_OCORRENCIA NUMBER(1) DEFAULT 0);
