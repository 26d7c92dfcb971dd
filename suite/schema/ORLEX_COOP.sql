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
