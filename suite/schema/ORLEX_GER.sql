-- Schema ORLEX_GER: the general registers the financial module reads: revenue items and their
-- groups, cost objects.
-- Oracle syntax; loaded by CreateSuiteSchema. Every statement ends with ';'.

-- Groups of revenue and expense items; TIPO "R" revenues, "I" non-operating, "D" expenses.
CREATE TABLE ORLEX_GER.GRUPO_EMPENHO (
  CODIGO_GRUPO_EMPENHO NUMBER(10)   NOT NULL,
  DESCRICAO            VARCHAR2(60) NOT NULL,
  TIPO                 VARCHAR2(1)  NOT NULL,
  CONSTRAINT PK_GRUPO_EMPENHO PRIMARY KEY (CODIGO_GRUPO_EMPENHO)
);

-- Revenue and expense items; with the unified chart of accounts an item's code is the CONTA of
-- an accounting account. TIPO_EMPENHO_FINANCEIRO 1: the item may be used by the financial
-- module.
CREATE TABLE ORLEX_GER.EMPENHO (
  CODIGO_EMPENHO           NUMBER(10)    NOT NULL,
  DESCRICAO                VARCHAR2(100) NOT NULL,
  CODIGO_GRUPO_EMPENHO     NUMBER(10),
  ATIVO                    NUMBER(1)     DEFAULT 1 NOT NULL,
  TIPO_EMPENHO_FINANCEIRO  NUMBER(1)     DEFAULT 1 NOT NULL,
  CONSTRAINT PK_EMPENHO PRIMARY KEY (CODIGO_EMPENHO),
  CONSTRAINT FK_EMPENHO_GRUPO FOREIGN KEY (CODIGO_GRUPO_EMPENHO)
    REFERENCES ORLEX_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO)
);

-- Cost objects.
CREATE TABLE ORLEX_GER.OBJETO_CUSTO (
  CODIGO_OBJETO_CUSTO NUMBER(10)    NOT NULL,
  DESCRICAO           VARCHAR2(100) NOT NULL,
  ATIVO               NUMBER(1)     DEFAULT 1 NOT NULL,
  CONSTRAINT PK_OBJETO_CUSTO PRIMARY KEY (CODIGO_OBJETO_CUSTO)
);
