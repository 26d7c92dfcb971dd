-- Schema ORLEX_COOP: the cooperative members, as far as the entity detail reads them.
-- Oracle syntax; loaded by CreateSuiteSchema after ORLEX_VEN.sql. Every statement ends with ';'.

CREATE TABLE ORLEX_COOP.COOPERADO (
  ID_COOPERADO              NUMBER(10) NOT NULL,
  CODIGO_COOPERADO          NUMBER(10),
  DATA_ADMISSAO             DATE,
  DATA_DESLIGAMENTO         DATE,
  ID_ENTIDADE               NUMBER(10) NOT NULL,
  SEQUENCIAL_TRANSPORTADORA NUMBER(10),
  TIPO_CARRETO              VARCHAR2(1),
  CONSTRAINT PK_COOPERADO PRIMARY KEY (ID_COOPERADO)
);
CREATE SEQUENCE ORLEX_COOP.SQ_COOPERADO START WITH 1 INCREMENT BY 1;

-- The member's record as its register keeps it: leaving aside the columns above, the former
-- code, whether it is a supplier who is not a member (1), the payment form (FORMA_PAGAMENTO
-- "B" bank deposit, "C" cheque, "D" cash, "N" NPR) with the bank details, the accounting
-- account, the payee, the registry-book data, the share capital, a remark and the kind of
-- person (TIPO_PESSOA "A" agricultural company, "C" cooperative, "F" natural person, "J" any
-- other company).
ALTER TABLE ORLEX_COOP.COOPERADO ADD (
  CODIGO_ANTIGO             VARCHAR2(20),
  FORNECEDOR_NAO_COOPERADO  NUMBER(1)     DEFAULT 0,
  FORMA_PAGAMENTO           VARCHAR2(1),
  CODIGO_BANCO              NUMBER(5),
  AGENCIA                   VARCHAR2(10),
  CODIGO_AGENCIA            VARCHAR2(10),
  CONTA_CORRENTE            VARCHAR2(20),
  CODIGO_CONTA_CONTABIL     NUMBER(15),
  FAVORECIDO                VARCHAR2(60),
  NUMERO_MATRICULA          VARCHAR2(20),
  NUMERO_LIVRO              VARCHAR2(10),
  NUMERO_FOLHA              VARCHAR2(10),
  VALOR_COTA_CAPITAL_SOCIAL NUMBER(15,2),
  OBSERVACAO                VARCHAR2(2000),
  TIPO_PESSOA               VARCHAR2(1)
);
