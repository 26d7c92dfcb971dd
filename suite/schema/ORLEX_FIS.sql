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
  CODIGO_OBJETO_CUSTO        NUMBER(10),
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

-- A company's accounting accounts; CONTA is the account's code, CONTA_PAI the account above it.
CREATE TABLE ORLEX_FIS.CONTA_CONTABIL (
  SEQUENCIAL_CONTA_CONTABIL NUMBER(10)    NOT NULL,
  CODIGO_EMPRESA            NUMBER(4)     NOT NULL,
  CONTA                     NUMBER(10)    NOT NULL,
  CONTA_PAI                 NUMBER(10),
  DESCRICAO                 VARCHAR2(100),
  CONSTRAINT PK_CONTA_CONTABIL PRIMARY KEY (SEQUENCIAL_CONTA_CONTABIL),
  CONSTRAINT UK_CONTA_CONTABIL UNIQUE (CODIGO_EMPRESA, CONTA)
);

-- Branches: the company CODIGO_EMPRESA_FILIAL uses the chart of accounts of CODIGO_EMPRESA.
CREATE TABLE ORLEX_FIS.FILIAL (
  CODIGO_EMPRESA        NUMBER(4) NOT NULL,
  CODIGO_EMPRESA_FILIAL NUMBER(4) NOT NULL,
  CONSTRAINT PK_FILIAL PRIMARY KEY (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL)
);

-- Countries. CODIGO_PAIS is the national country code (55 Brazil, 5860 Paraguay).
CREATE TABLE ORLEX_FIS.PAIS (
  ID_PAIS     NUMBER(10)   NOT NULL,
  CODIGO_PAIS NUMBER(6)    NOT NULL,
  DESCRICAO   VARCHAR2(60) NOT NULL,
  CONSTRAINT PK_PAIS PRIMARY KEY (ID_PAIS),
  CONSTRAINT UK_PAIS_CODIGO UNIQUE (CODIGO_PAIS)
);
CREATE SEQUENCE ORLEX_FIS.SQ_PAIS START WITH 1 INCREMENT BY 1;

-- The units of quantity of the electronic transport document (CT-e), by their code in the
-- document's layout. The suite's view reads its fiscal tables; this one lists the layout's
-- fixed units, which is all the module reads of it.
CREATE OR REPLACE VIEW ORLEX_FIS.V_CTE_UNIDADE_MEDIDA AS
  SELECT '00' CODIGO_UNIDADE_MEDIDA, 'M3' DESCRICAO FROM DUAL
  UNION ALL SELECT '01', 'KG' FROM DUAL
  UNION ALL SELECT '02', 'TON' FROM DUAL
  UNION ALL SELECT '03', 'UNIDADE' FROM DUAL
  UNION ALL SELECT '04', 'LITROS' FROM DUAL
  UNION ALL SELECT '05', 'MMBTU' FROM DUAL;

-- Accounting parameters by name (p$dias_emissao_titulo_avulso: the days back that an issue
-- date of a title entered by hand may lie).
CREATE TABLE ORLEX_FIS.PARAMETRO_CONTABIL (
  NOME    VARCHAR2(60) NOT NULL,
  VALOR_N NUMBER,
  VALOR_C VARCHAR2(255),
  CONSTRAINT PK_PARAMETRO_CONTABIL PRIMARY KEY (NOME)
);

-- Accounting histories (the standard texts of postings).
CREATE TABLE ORLEX_FIS.HISTORICO (
  ID_HISTORICO     NUMBER(10)    NOT NULL,
  CODIGO_HISTORICO NUMBER(10)    NOT NULL,
  DESCRICAO        VARCHAR2(100),
  CONSTRAINT PK_HISTORICO PRIMARY KEY (ID_HISTORICO),
  CONSTRAINT UK_HISTORICO_CODIGO UNIQUE (CODIGO_HISTORICO)
);
