-- Schema ORLEX_FIS: companies and the accounting inconsistencies of a session.
-- Oracle syntax; loaded by CreateSuiteSchema after ORLEX.sql.

-- The suite's companies. CGC is the company's CNPJ (14 digits, no punctuation).
CREATE TABLE ORLEX_FIS.EMPRESA (
  CODIGO_EMPRESA             NUMBER(4)     NOT NULL,
  RAZAO_SOCIAL               VARCHAR2(100) NOT NULL,
  NOME_FANTASIA              VARCHAR2(60),
  CGC                        VARCHAR2(14),
  INSCRICAO_ESTADUAL         VARCHAR2(20),
  ENDERECO                   VARCHAR2(100),
  NUMERO                     VARCHAR2(10),
  BAIRRO                     VARCHAR2(60),
  CIDADE                     VARCHAR2(60),
  UF                         CHAR(2),
  CEP                        VARCHAR2(8),
  TELEFONE                   VARCHAR2(20),
  EMAIL                      VARCHAR2(100),
  RAMO_ATIVIDADE             VARCHAR2(60),
  LOGOTIPO                   BLOB,
  CODIGO_INDICE              NUMBER(6),
  PARTICIPA_CREDITO_COBRANCA NUMBER(1)     DEFAULT 0 NOT NULL,
  CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA),
  CONSTRAINT UK_EMPRESA_CGC UNIQUE (CGC),
  CONSTRAINT CK_EMPRESA_CODIGO CHECK (CODIGO_EMPRESA > 0),
  CONSTRAINT CK_EMPRESA_PARTICIPA CHECK (PARTICIPA_CREDITO_COBRANCA IN (0, 1))
);

-- Accounting inconsistencies recorded for the session (GRAVA_INCONSISTENCIA) and listed
-- by the error window; private to the session.
CREATE GLOBAL TEMPORARY TABLE ORLEX_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA NUMBER(4),
  DATA           DATE,
  CHAVE          NUMBER,
  ESPECIE        VARCHAR2(30),
  DOCUMENTO      VARCHAR2(60),
  DESCRICAO_ERRO VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS;

-- Inconsistencies found by the accounting routines of the session and not yet recorded
-- (the pending list of ORLEX_FIS.PKG_INCONSISTENCIA_CONTABIL); private to the session.
CREATE GLOBAL TEMPORARY TABLE ORLEX_FIS.INCONSISTENCIA_PENDENTE (
  CODIGO_EMPRESA NUMBER(4),
  DATA           DATE,
  CHAVE          NUMBER,
  ESPECIE        VARCHAR2(30),
  DOCUMENTO      VARCHAR2(60),
  DESCRICAO_ERRO VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS;
