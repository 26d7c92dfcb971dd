-- Schema ORLEX_PDV: the point-of-sale module's tables, as far as the financial module reads
-- them. Oracle syntax; loaded by CreateSuiteSchema after ORLEX_FIN.sql. Every statement ends
-- with ';'.

-- The companies that run the point of sale: a company with a row here exports its customers to
-- the tills.
CREATE TABLE ORLEX_PDV.PARAMETRO_EMPRESA (
  CODIGO_EMPRESA NUMBER(4) NOT NULL,
  CONSTRAINT PK_PARAMETRO_EMPRESA_PDV PRIMARY KEY (CODIGO_EMPRESA)
);

-- The customer register's tab "ECF": the point of sale's exports of register rows. A base
-- table (owner and name), one export per row of it (CHAVE, the row's key: a customer's
-- code) and that export per till: 'I' once integrated there; a cancelled one has its date
-- and user.
CREATE TABLE ORLEX_PDV.TABELA_BASE (
  ID_TABELA_BASE       NUMBER(10)   NOT NULL,
  TABLE_OWNER_TAVROLEN VARCHAR2(30) NOT NULL,
  TABLE_NAME_TAVROLEN  VARCHAR2(30) NOT NULL,
  CONSTRAINT PK_TABELA_BASE_PDV PRIMARY KEY (ID_TABELA_BASE)
);
CREATE TABLE ORLEX_PDV.TABELA_EXPORTAR (
  ID_TABELA_EXPORTAR NUMBER(10) NOT NULL,
  ID_TABELA_BASE     NUMBER(10) NOT NULL,
  CHAVE              NUMBER(15) NOT NULL,
  DATA               DATE,
  CONSTRAINT PK_TABELA_EXPORTAR_PDV PRIMARY KEY (ID_TABELA_EXPORTAR)
);
CREATE INDEX ORLEX_PDV.IX_TABELA_EXPORTAR_CHAVE ON ORLEX_PDV.TABELA_EXPORTAR (ID_TABELA_BASE, CHAVE);
CREATE TABLE ORLEX_PDV.TABELA_EXPORTAR_PONTO_VENDA (
  ID_TABELA_EXPORTAR_PONTO_VENDA NUMBER(10)  NOT NULL,
  ID_TABELA_EXPORTAR             NUMBER(10)  NOT NULL,
  PONTO_VENDA                    NUMBER(6),
  SITUACAO_INTEGRACAO            VARCHAR2(1),
  DATA_CANCELAMENTO              DATE,
  USUARIO_CANCELAMENTO           VARCHAR2(30),
  CONSTRAINT PK_TABELA_EXPORTAR_PV PRIMARY KEY (ID_TABELA_EXPORTAR_PONTO_VENDA)
);
CREATE INDEX ORLEX_PDV.IX_TABELA_EXPORTAR_PV ON ORLEX_PDV.TABELA_EXPORTAR_PONTO_VENDA (ID_TABELA_EXPORTAR);
