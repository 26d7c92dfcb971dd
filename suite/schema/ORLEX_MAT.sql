-- Schema ORLEX_MAT: the suppliers, as far as the module reads them (the lawyer of a title sent
-- to legal is a supplier).
-- Oracle syntax; loaded by CreateSuiteSchema after ORLEX_VEN.sql. Every statement ends with ';'.

CREATE TABLE ORLEX_MAT.FORNECEDOR (
  CODIGO_FORNECEDOR NUMBER(10)    NOT NULL,
  ID_ENTIDADE       NUMBER(10),
  RAZAO_SOCIAL      VARCHAR2(100) NOT NULL,
  NOME_FANTASIA     VARCHAR2(100),
  CGC               VARCHAR2(14),
  CONSTRAINT PK_FORNECEDOR PRIMARY KEY (CODIGO_FORNECEDOR)
);
CREATE SEQUENCE ORLEX_MAT.SQ_FORNECEDOR START WITH 1 INCREMENT BY 1;
