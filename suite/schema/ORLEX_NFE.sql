-- Schema ORLEX_NFE: the e-document parameters of each company, as far as the module reads
-- them (the road to the taxpayer registry of the state tax authority).
-- Oracle syntax; loaded by CreateSuiteSchema after ORLEX_FIS.sql. Every statement ends with ';'.

-- One row per company. EDOC_HOST and EDOC_PORTA address the e-document manager; EDOC_GRUPO,
-- EDOC_USUARIO and EDOC_SENHA are its group and credentials; MENSAGEIRO "M" the manager with
-- authentication, "N" the outside NF-e component, any other value the manager without
-- authentication. CAMINHO_CERTIFICADO and SENHA_CERTIFICADO belong to the NF-e component.
CREATE TABLE ORLEX_NFE.PARAMETROS (
  CODIGO_EMPRESA      NUMBER(4)     NOT NULL,
  EDOC_HOST           VARCHAR2(200),
  EDOC_PORTA          NUMBER(6),
  EDOC_GRUPO          VARCHAR2(60),
  EDOC_USUARIO        VARCHAR2(60),
  EDOC_SENHA          VARCHAR2(100),
  MENSAGEIRO          VARCHAR2(1),
  CAMINHO_CERTIFICADO VARCHAR2(260),
  SENHA_CERTIFICADO   VARCHAR2(100),
  CONSTRAINT PK_PARAMETROS_NFE PRIMARY KEY (CODIGO_EMPRESA),
  CONSTRAINT FK_PARAMETROS_NFE_EMPRESA FOREIGN KEY (CODIGO_EMPRESA)
    REFERENCES ORLEX_FIS.EMPRESA (CODIGO_EMPRESA)
);

-- Complementary and substitute boleto titles: the authorised-invoice check reads the
-- situation and number of a sale's electronic invoice.
CREATE TABLE ORLEX_NFE.NOTA_FISCAL (
  ID_NOTA_FISCAL   NUMBER(10)   NOT NULL,
  SITUACAO         VARCHAR2(1),
  NUMERO_DOCUMENTO VARCHAR2(20),
  CONSTRAINT PK_NOTA_FISCAL PRIMARY KEY (ID_NOTA_FISCAL)
);
