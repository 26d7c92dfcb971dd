-- Schema ORLEX_MAT: the suppliers, as far as the module reads them (the lawyer of a title sent
-- to legal is a supplier).
-- Oracle syntax; loaded by CreateSuiteSchema after ORLEX_VEN.sql. Every statement ends with ';'.

CREATE TABLE ORLEX_MAT.FORNECEDOR (
  CODIGO_FORNECEDOR NUMBER(10)    NOT NULL,
  ID_ENTIDADE       NUMBER(10),
  RAZAO_SOCIAL      VARCHAR2(100) NOT NULL,
  NOME_FANTASIA     VARCHAR2(100),
  CGC               VARCHAR2(14),
  UF                 VARCHAR2(2),
  ENDERECO           VARCHAR2(100),
  NUMERO             VARCHAR2(10),
  BAIRRO             VARCHAR2(60),
  CIDADE             VARCHAR2(60),
  CEP                VARCHAR2(10),
  INSCRICAO_ESTADUAL VARCHAR2(20),
  FONE               VARCHAR2(20),
  FAX                VARCHAR2(20),
  CAIXA_POSTAL       VARCHAR2(20),
  TIPO_PESSOA        VARCHAR2(1),
  E_MAIL             VARCHAR2(100),
  SITUACAO           VARCHAR2(1),
  CODIGO_BANCO       NUMBER(4),
  CODIGO_AGENCIA     NUMBER(6),
  DIGITO_AGENCIA     VARCHAR2(2),
  CONTA_CORRENTE_FORNECEDOR NUMBER(15),
  DIGITO_CONTA_CORRENTE VARCHAR2(2),
  TIPO_CHAVE         NUMBER(1),
  CHAVE_PIX          VARCHAR2(100),
  CONSTRAINT PK_FORNECEDOR PRIMARY KEY (CODIGO_FORNECEDOR)
);
CREATE SEQUENCE ORLEX_MAT.SQ_FORNECEDOR START WITH 1 INCREMENT BY 1;

-- Units of measure: CODIGO_UNIDADE_MEDIDA the abbreviation (in capitals), FATOR "I" whole or
-- "D" decimal quantities, UNIDADE_MEDIDA_CTE the CT-e unit it stands for (one unit at most
-- per CT-e unit, which the register checks).
CREATE TABLE ORLEX_MAT.UNIDADE_MEDIDA (
  CODIGO_UNIDADE_MEDIDA VARCHAR2(6)  NOT NULL,
  DESCRICAO             VARCHAR2(60),
  FATOR                 VARCHAR2(1)  DEFAULT 'D',
  UNIDADE_MEDIDA_CTE    VARCHAR2(2),
  CONSTRAINT PK_UNIDADE_MEDIDA PRIMARY KEY (CODIGO_UNIDADE_MEDIDA),
  CONSTRAINT CK_UNIDADE_MEDIDA_FATOR CHECK (FATOR IN ('I', 'D'))
);

-- Inbound invoices, as far as a payable title's instalments read them.
CREATE TABLE ORLEX_MAT.NOTA_ENTRADA (
  SEQUENCIAL_NOTA_ENTRADA NUMBER(10)    NOT NULL,
  VALOR_TOTAL             NUMBER(15,2),
  CONSTRAINT PK_NOTA_ENTRADA PRIMARY KEY (SEQUENCIAL_NOTA_ENTRADA)
);

-- The customer register's "Família/Grupo" tab: product families and their groups (a group
-- belongs to one family).
CREATE TABLE ORLEX_MAT.FAMILIA (
  CODIGO_FAMILIA NUMBER(10)   NOT NULL,
  NOME           VARCHAR2(60) NOT NULL,
  CONSTRAINT PK_FAMILIA PRIMARY KEY (CODIGO_FAMILIA)
);
CREATE TABLE ORLEX_MAT.GRUPO (
  CODIGO_FAMILIA NUMBER(10)   NOT NULL,
  CODIGO_GRUPO   NUMBER(10)   NOT NULL,
  NOME           VARCHAR2(60) NOT NULL,
  CONSTRAINT PK_GRUPO PRIMARY KEY (CODIGO_FAMILIA, CODIGO_GRUPO),
  CONSTRAINT FK_GRUPO_FAMILIA FOREIGN KEY (CODIGO_FAMILIA)
    REFERENCES ORLEX_MAT.FAMILIA (CODIGO_FAMILIA)
);
-- The states by their two letters (the rural properties' state and registry office's state).
CREATE TABLE ORLEX_MAT.ESTADO (
  UF   VARCHAR2(2)  NOT NULL,
  NOME VARCHAR2(60) NOT NULL,
  CONSTRAINT PK_ESTADO PRIMARY KEY (UF)
);

-- ---- Boleto print engine ---------------------------------------------------------------------
-- The outgoing invoices a receivable title comes from (ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER):
-- the invoice number and series the boleto prints and searches by.
CREATE TABLE ORLEX_MAT.NOTA_SAIDA (
  SEQUENCIAL_NOTA_SAIDA NUMBER(10)  NOT NULL,
  CODIGO_EMPRESA        NUMBER(5),
  NOTA_SAIDA            NUMBER(10),
  SERIE                 VARCHAR2(5),
  DATA_EMISSAO          DATE,
  SITUACAO              VARCHAR2(1),
  CONSTRAINT PK_NOTA_SAIDA PRIMARY KEY (SEQUENCIAL_NOTA_SAIDA)
);
