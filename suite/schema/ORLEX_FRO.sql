-- Schema ORLEX_FRO: the fleet's vehicle owners, as far as the entity detail reads them.
-- Oracle syntax; loaded by CreateSuiteSchema after ORLEX_VEN.sql. Every statement ends with ';'.

CREATE TABLE ORLEX_FRO.PROPRIETARIO (
  ID_PROPRIETARIO NUMBER(10)    NOT NULL,
  CNPJ_CPF        VARCHAR2(20)  NOT NULL,
  NOME            VARCHAR2(100),
  CONSTRAINT PK_PROPRIETARIO PRIMARY KEY (ID_PROPRIETARIO)
);
