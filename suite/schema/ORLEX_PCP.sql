-- Schema ORLEX_PCP: the workstations' device settings (scales, bar-code and cheque readers).
-- Oracle syntax; loaded by CreateSuiteSchema. Every statement ends with ';'.

-- One row per company and workstation (ESTACAO in capitals). The reader columns set the
-- cheque reader: TIPO_LEITOR "S" a serial reader, "L" a reader that types into the bar-code
-- field; PARIDADE_LEITOR "Nenhum", "Par", "Ímpar", "Marca" (else space); CONTROLE_FLUXO_LEITOR
-- "Nenhum", "Hardware", "Software".
CREATE TABLE ORLEX_PCP.PARAMETRO_BALANCA (
  CODIGO_EMPRESA        NUMBER(4)    NOT NULL,
  ESTACAO               VARCHAR2(30) NOT NULL,
  TIPO_LEITOR           VARCHAR2(1),
  PORTA_LEITOR          VARCHAR2(260),
  BITS_SEGUNDOS_LEITOR  NUMBER(6),
  BITS_DADOS_LEITOR     NUMBER(1),
  BITS_PARADA_LEITOR    NUMBER(2,1),
  PARIDADE_LEITOR       VARCHAR2(10),
  CONTROLE_FLUXO_LEITOR VARCHAR2(10),
  CONSTRAINT PK_PARAMETRO_BALANCA PRIMARY KEY (CODIGO_EMPRESA, ESTACAO),
  CONSTRAINT FK_PARAMETRO_BALANCA_EMPRESA FOREIGN KEY (CODIGO_EMPRESA)
    REFERENCES ORLEX_FIS.EMPRESA (CODIGO_EMPRESA)
);

-- Production entry lots by box label, with the inspection-service (SIF) number of the box or
-- of its production-table item.
CREATE TABLE ORLEX_PCP.ITEM_TABELA_PCP (
  ID_ITEM_TABELA_PCP NUMBER(10)   NOT NULL,
  SIF                VARCHAR2(10),
  CONSTRAINT PK_ITEM_TABELA_PCP PRIMARY KEY (ID_ITEM_TABELA_PCP)
);

CREATE TABLE ORLEX_PCP.LOTE_ENTRADA (
  ID_LOTE_ENTRADA    NUMBER(10)   NOT NULL,
  NUMERO_CAIXA       VARCHAR2(30),
  CODIGO_SIF         VARCHAR2(10),
  ID_ITEM_TABELA_PCP NUMBER(10),
  CONSTRAINT PK_LOTE_ENTRADA PRIMARY KEY (ID_LOTE_ENTRADA)
);
CREATE INDEX ORLEX_PCP.IX_LOTE_ENTRADA_CAIXA ON ORLEX_PCP.LOTE_ENTRADA (NUMERO_CAIXA);
