-- Schema ORLEX_PDV: the point-of-sale module's tables, as far as the financial module reads
-- them. Oracle syntax; loaded by CreateSuiteSchema after ORLEX_FIN.sql. Every statement ends
-- with ';'.

-- The companies that run the point of sale: a company with a row here exports its customers to
-- the tills.
CREATE TABLE ORLEX_PDV.PARAMETRO_EMPRESA (
  CODIGO_EMPRESA NUMBER(4) NOT NULL,
  CONSTRAINT PK_PARAMETRO_EMPRESA_PDV PRIMARY KEY (CODIGO_EMPRESA)
);
