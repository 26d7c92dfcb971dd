// The payable-title detail's read-only tabs on a scratch suite database and the engine of the
// test run, hosted on six plain tab sheets: the payment history with a reversed payment twice
// (black and red), a pending invoice settlement and a return note; the gross settled outside
// modalities; "Em Aberto" with and without settlements; the settled amounts per currency and
// the currency captions of each case, once after two openings; an advance's totals (fully
// compensated, a refund received in part, the settlements it paid); the invoices of a title
// and the due dates of an invoice; the conversion tab shown only for a converted title, its
// title navy and bold; the cancelled settlements, the approval history and its tab's
// visibility; the receivable settlements a title compensated; the printout; and on the demo
// database, rows on every tab for the titles the demo wrote them for.
#include "payables/PaginasHistoricoPagar.h"
#include "frame/Consultas.h"
#include "payables/FormulariosDetalhePagar.h"
#include "payables/TituloPagar.h"
#include "payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Forms.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFont>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Google Test looks this printer up by the argument's type, so it stands in the global namespace,
// where QString is declared, and not in the unnamed one below. Without it a failed comparison
// would print a QString as a container of single characters.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The day the scratch tests run on. The fixture is built around it: the US$ quote of 5 carries
// this date, and 9001 and 9002 fall due on 30/04/2024, so neither is late until a test moves a
// date back.
const TDateTime Hoje = EncodeDate(2024, 3, 18);

// The title as the list's query gives it to the detail (the columns the tabs read).
const QStringList SqlTitulo{
    QStringLiteral("SELECT T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.CODIGO_INDICE, T.VALOR, "
                   "T.DATA_EMISSAO,"),
    QStringLiteral("       T.DATA_VENCIMENTO, T.ORIGEM, I.CIFRA, T.VALOR VALOR_TITULO,"),
    QStringLiteral("       ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, "
                   ":HOJE) VALOR_ATUALIZADO,"),
    QStringLiteral("       ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, "
                   ":HOJE) VALOR_ABERTO,"),
    QStringLiteral("       1.5 VALOR_CAMBIO, 1.5 COTACAO_HOJE, '18/03/2024 - 5,000' COTACAO_DIA, "
                   "T.VALOR VALOR_TOTAL,"),
    QStringLiteral("       0 VALOR_ATUALIZADO_DOLAR, 0 VALOR_LIQUIDO_DOLAR, 'EMPRESA TESTE' "
                   "RAZAO_SOCIAL_EMPRESA,"),
    QStringLiteral("       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, T.VALOR VALOR_LIQUIDO"),
    QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR T"),
    QStringLiteral("  LEFT JOIN ORLEX_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"),
    QStringLiteral(
        "  LEFT JOIN ORLEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"),
    QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE")};

// Conecta runs these statements one by one, in this order. The rows are shared between tests: the
// payments of 300 and 200 on 9001 give the history rows, the open amount of 500 and the total
// outside modalities, and the 150 that 9004 paid of 9001 counts both in the advance's totals and
// in 9001's advances tab. Before changing an amount, trace its title key through all the tests.
// The texts hold accents and the euro sign, so they must be read as UTF-8.
const char *const Fixture[] = {
    "UPDATE ORLEX.CONFIG_ORLEX SET MOEDA_NACIONAL = 1, MOEDA_ESTRANGEIRA1 = 2, MOEDA_ESTRANGEIRA2 "
    "= 3,"
    " CONTA_MOEDA_INTERNACIONAL = 0",
    "INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')",
    "INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$')",
    "INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (3, 'Euro', '€')",
    "INSERT INTO ORLEX_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (2, DATE "
    "'2024-03-18', 5)",
    "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA TESTE')",
    "INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (500, "
    "900, 'AGRO SUL LTDA')",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, ID_ENTIDADE) VALUES "
    "(600, 'AGRO SUL LTDA',"
    " 'J', 900)",
    "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
    "VALUES (1, 'DUP',"
    " 'DUPLICATA')",
    "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (4, 'ADUBOS')",
    "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (1, "
    "237, 1234)",
    "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, "
    "SEQUENCIAL_AGENCIA, NUMERO_CONTA)"
    " VALUES (1, 1, 1, 55501)",
    "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (7, 'PAGAMENTO', "
    "'B')",
    "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (50, "
    "'COMPENSACAO', 'CD')",
    // titles: 9001 settled in part, 9002 without settlements (its own invoice 7002), 9003 an
    // advance compensated by invoice links, 9004 an advance refunded in part that paid 9001,
    // 9005 and 9006 converted into 9007, 9008 paid by a livestock settlement, 9010 in US$
    "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
    "CODIGO_EMPRESA_LOCAL, NUMERO_TITULO,"
    " SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, "
    "CODIGO_INDICE,"
    " USUARIO_CRIACAO, DATA_CRIACAO) VALUES (9001, 1, 1, 'NF10-1', 1, 'D', 500, DATE '2024-01-05',"
    " DATE '2024-04-30', 1000, 1, 'MSILVA', TIMESTAMP '2024-01-05 09:00:00')",
    "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
    "CODIGO_EMPRESA_LOCAL, NUMERO_TITULO,"
    " SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, "
    "CODIGO_INDICE,"
    " SEQUENCIAL_NOTA_ENTRADA) VALUES (9002, 1, 1, 'NF20-1', 1, 'M', 500, DATE '2024-01-06', DATE "
    "'2024-04-30', 800, 1,"
    " 7002)",
    "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, NUMERO_TITULO, "
    "ORIGEM,"
    " CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_INDICE, SITUACAO_APROVACAO) "
    "VALUES (9003, 1,"
    " 'AD-1', 'A', 500, DATE '2024-01-02', DATE '2024-01-10', 1000, 1, 'A')",
    "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, NUMERO_TITULO, "
    "ORIGEM,"
    " CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_INDICE, DATA_BAIXA) VALUES "
    "(9004, 1, 'AD-2',"
    " 'A', 500, DATE '2024-01-03', DATE '2024-01-10', 1000, 1, DATE '2024-01-10')",
    "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
    "CODIGO_EMPRESA_LOCAL, NUMERO_TITULO,"
    " SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, "
    "CODIGO_INDICE)"
    " VALUES (9005, 1, 2, 'CV-1', 1, 'D', 500, DATE '2024-01-04', DATE '2024-02-04', 300, 1)",
    "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
    "CODIGO_EMPRESA_LOCAL, NUMERO_TITULO,"
    " SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, "
    "CODIGO_INDICE)"
    " VALUES (9006, 1, 2, 'CV-2', 1, 'D', 500, DATE '2024-01-04', DATE '2024-02-14', 200, 1)",
    "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
    "CODIGO_EMPRESA_LOCAL, NUMERO_TITULO,"
    " SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, "
    "CODIGO_INDICE)"
    " VALUES (9007, 1, 2, 'CV-3', 1, 'O', 500, DATE '2024-02-20', DATE '2024-05-20', 500, 1)",
    "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, NUMERO_TITULO, "
    "ORIGEM,"
    " CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_INDICE, "
    "SEQUENCIAL_NOTA_ENTRADA) VALUES (9008,"
    " 1, 'NF30-1', 'M', 500, DATE '2024-01-01', DATE '2024-02-01', 700, 1, 7001)",
    "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, NUMERO_TITULO, "
    "ORIGEM,"
    " CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_INDICE) VALUES (9010, 1, "
    "'IMP-1', 'D', 500,"
    " DATE '2024-01-08', DATE '2024-04-08', 400, 2)",
    // 9001: a payment reconciled, one through a payment modality, a reversed payment and its
    // reversal, an invoice settlement abated by a return note, one awaiting approval and one
    // approved in the workflow (no longer pending)
    "INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_EMPRESA, "
    "SEQUENCIAL_CONTA_CORRENTE,"
    " DATA, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR, SITUACAO, USUARIO_CRIACAO, DATA_CRIACAO) "
    "VALUES (1, 1, 1,"
    " DATE '2024-02-01', 3, 'TED881', 300, 'C', 'MSILVA', TIMESTAMP '2024-02-01 10:00:00')",
    "INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_EMPRESA, "
    "SEQUENCIAL_CONTA_CORRENTE,"
    " DATA, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (2, "
    "1, 1,"
    " DATE '2024-02-05', 3, 'TED882', 150, 'JOSE', TIMESTAMP '2024-02-05 11:00:00')",
    "INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_EMPRESA, "
    "SEQUENCIAL_CONTA_CORRENTE,"
    " DATA, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (3, "
    "1, 1,"
    " DATE '2024-02-06', 4, 'EST882', 150, 'ANA', TIMESTAMP '2024-02-06 08:00:00')",
    "INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_EMPRESA, "
    "SEQUENCIAL_CONTA_CORRENTE,"
    " DATA, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR) VALUES (4, 1, 1, DATE '2024-02-10', 3, "
    "'PIX77', 200)",
    "INSERT INTO ORLEX_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
    "SEQUENCIAL_MOVIMENTO_BANCARIO,"
    " CODIGO_TIPO_BAIXA, DATA, VALOR_BRUTO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, VALOR_LIQUIDO, "
    "MOEDA_PAGAMENTO,"
    " OBSERVACAO, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (1, 9001, 1, 7, DATE '2024-02-01', 300, 5, "
    "2.5, 1, 306.5, 1,"
    " 'PRIMEIRA PARCELA', 'MSILVA', TIMESTAMP '2024-02-01 10:00:00')",
    "INSERT INTO ORLEX_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
    "SEQUENCIAL_MOVIMENTO_BANCARIO,"
    " CODIGO_TIPO_BAIXA, DATA, VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO, "
    "ID_TITULO_PAGAR_MODALIDADE, DATA_CRIACAO)"
    " VALUES (2, 9001, 4, 7, DATE '2024-02-10', 200, 200, 1, 77, TIMESTAMP '2024-02-10 09:00:00')",
    "INSERT INTO ORLEX_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, ID_MOVIMENTO_ESTORNADO, "
    "ID_MOVIMENTO_GERADO, DATA,"
    " USUARIO_CRIACAO, DATA_CRIACAO) VALUES (1, 2, 3, DATE '2024-02-06', 'ANA', TIMESTAMP "
    "'2024-02-06 08:00:00')",
    "INSERT INTO ORLEX_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO_TITULO, "
    "ID_ESTORNO_PAGAMENTO,"
    " SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO) "
    "VALUES (1, 1, 9001, 7,"
    " 150, 150, 1)",
    "INSERT INTO ORLEX_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, "
    "CODIGO_TIPO_BAIXA, DATA,"
    " VALOR_BRUTO, VALOR_LIQUIDO, ORIGEM_LANCAMENTO, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (1, "
    "9001, 7,"
    " DATE '2024-02-15', 100, 100, 'LTR', 'PEDRO', TIMESTAMP '2024-02-15 14:00:00')",
    "INSERT INTO ORLEX_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, NUMERO_NOTA_SAIDA) VALUES (1, 4455)",
    "INSERT INTO ORLEX_MAT.NOTA_DEVOLUCAO_ABATIMENTO (ID_NOTA_DEVOLUCAO_ABATIMENTO, "
    "ID_NOTA_DEVOLUCAO,"
    " ID_PAGAMENTO_FATURA) VALUES (1, 1, 1)",
    "INSERT INTO ORLEX_GER.PAGAMENTO_FATURA_WF (ID_PAGAMENTO_FATURA_WF, SEQUENCIAL_TITULO_PAGAR, "
    "CODIGO_TIPO_BAIXA,"
    " SITUACAO, DATA, VALOR_BRUTO, VALOR_LIQUIDO, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (1, 9001, "
    "7, 'P',"
    " DATE '2024-02-20', 50, 50, 'PEDRO', TIMESTAMP '2024-02-20 14:00:00')",
    "INSERT INTO ORLEX_GER.PAGAMENTO_FATURA_WF (ID_PAGAMENTO_FATURA_WF, SEQUENCIAL_TITULO_PAGAR, "
    "CODIGO_TIPO_BAIXA,"
    " SITUACAO, DATA, VALOR_BRUTO, VALOR_LIQUIDO) VALUES (2, 9001, 7, 'A', DATE '2024-02-21', 70, "
    "70)",
    // 9001's cancelled settlements (and a receivable's of the same key), approvals
    "INSERT INTO ORLEX_FIN.HISTORICO_CANCELAMENTO_LIQUIDA (ID_HISTORICO_CANCELAMENTO, TIPO, "
    "ID_DOCUMENTO, DATA, VALOR,"
    " USUARIO, DATA_CRIACAO) VALUES (1, 'P', 9001, DATE '2024-01-20', 120, 'JOSE', TIMESTAMP "
    "'2024-01-22 10:00:00')",
    "INSERT INTO ORLEX_FIN.HISTORICO_CANCELAMENTO_LIQUIDA (ID_HISTORICO_CANCELAMENTO, TIPO, "
    "ID_DOCUMENTO, DATA, VALOR,"
    " USUARIO, DATA_CRIACAO) VALUES (2, 'P', 9001, DATE '2024-01-25', 80, 'ANA', TIMESTAMP "
    "'2024-01-26 10:00:00')",
    "INSERT INTO ORLEX_FIN.HISTORICO_CANCELAMENTO_LIQUIDA (ID_HISTORICO_CANCELAMENTO, TIPO, "
    "ID_DOCUMENTO, DATA, VALOR,"
    " USUARIO, DATA_CRIACAO) VALUES (3, 'R', 9001, DATE '2024-01-25', 99, 'ANA', TIMESTAMP "
    "'2024-01-27 10:00:00')",
    "INSERT INTO ORLEX_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, "
    "SEQUENCIAL_TITULO_PAGAR, TIPO, USUARIO,"
    " DATA) VALUES (12, 9001, 'A', 'DIRETOR', TIMESTAMP '2024-01-07 16:00:00')",
    "INSERT INTO ORLEX_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, "
    "SEQUENCIAL_TITULO_PAGAR, TIPO, USUARIO,"
    " DATA) VALUES (11, 9001, 'V', 'GERENTE', TIMESTAMP '2024-01-06 11:00:00')",
    "INSERT INTO ORLEX_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, "
    "SEQUENCIAL_TITULO_PAGAR, TIPO, USUARIO,"
    " DATA) VALUES (13, 9001, 'X', 'DIRETOR2', TIMESTAMP '2024-01-08 16:00:00')",
    // invoices: 7001 (9008's, due dates 9003 and 9004), 7002 (9002's own, two purchase orders),
    // 7003 (a due date of 9003, and the livestock settlement's)
    "INSERT INTO ORLEX_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES "
    "(3, 'INSUMOS')",
    "INSERT INTO ORLEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, ESPECIE, SERIE, "
    "DATA_ENTRADA,"
    " DATA_EMISSAO, SEQUENCIAL_CATEGORIA_ENTRADA, VALOR_TOTAL) VALUES (7001, 1501, 'NFE', '1', "
    "DATE '2024-01-02',"
    " DATE '2024-01-01', 3, 1500)",
    "INSERT INTO ORLEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, ESPECIE, SERIE, "
    "DATA_ENTRADA,"
    " DATA_EMISSAO, SEQUENCIAL_CATEGORIA_ENTRADA, VALOR_TOTAL) VALUES (7002, 1502, 'NFE', '1', "
    "DATE '2024-01-06',"
    " DATE '2024-01-05', 3, 800)",
    "INSERT INTO ORLEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, ESPECIE, SERIE, "
    "DATA_ENTRADA,"
    " DATA_EMISSAO, VALOR_TOTAL) VALUES (7003, 1503, 'NFE', '2', DATE '2024-01-09', DATE "
    "'2024-01-08', 450)",
    "INSERT INTO ORLEX_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, "
    "SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA)"
    " VALUES (1, 7002, 31)",
    "INSERT INTO ORLEX_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, "
    "SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA)"
    " VALUES (2, 7002, 30)",
    "INSERT INTO ORLEX_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, "
    "SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA)"
    " VALUES (3, 7002, 31)",
    "INSERT INTO ORLEX_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_VENCIMENTO_NOTA, SEQUENCIAL_TITULO_PAGAR, "
    "SEQUENCIAL_NOTA_ENTRADA,"
    " VALOR_PAGO) VALUES (1, 9003, 7001, 600)",
    "INSERT INTO ORLEX_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_VENCIMENTO_NOTA, SEQUENCIAL_TITULO_PAGAR, "
    "SEQUENCIAL_NOTA_ENTRADA,"
    " VALOR_PAGO) VALUES (2, 9003, 7003, 400)",
    "INSERT INTO ORLEX_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_VENCIMENTO_NOTA, SEQUENCIAL_TITULO_PAGAR, "
    "SEQUENCIAL_NOTA_ENTRADA,"
    " VALOR_PAGO) VALUES (3, 9004, 7001, 300)",
    "INSERT INTO ORLEX_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, DATA) VALUES (41, 555, DATE "
    "'2024-03-01')",
    "INSERT INTO ORLEX_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, "
    "SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 41,"
    " 7003)",
    "INSERT INTO ORLEX_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
    "SEQUENCIAL_TITULO_PAGAR) VALUES"
    " (1, 41, 9008)",
    "INSERT INTO ORLEX_PEC.ACERTO_ADIANTAMENTO (ID_ACERTO_ADIANTAMENTO, ID_ACERTO, "
    "VALOR_ADIANTAMENTO) VALUES (1, 41, 120)",
    "INSERT INTO ORLEX_PEC.ACERTO_ADIANTAMENTO (ID_ACERTO_ADIANTAMENTO, ID_ACERTO, "
    "VALOR_ADIANTAMENTO) VALUES (2, 41, 30)",
    // the advances' cost lines; 9004's refund: a receivable of 500 received 200; 9004 paid 150
    // of 9001
    "INSERT INTO ORLEX_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
    "CODIGO_EMPENHO, VALOR)"
    " VALUES (1, 9003, 4, 600)",
    "INSERT INTO ORLEX_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
    "CODIGO_EMPENHO, VALOR)"
    " VALUES (2, 9003, 4, 400)",
    "INSERT INTO ORLEX_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
    "CODIGO_EMPENHO, VALOR)"
    " VALUES (3, 9004, 4, 1000)",
    "INSERT INTO ORLEX_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, "
    "SEQUENCIAL_TITULO_PAGAR,"
    " VALOR_ADIANTAMENTO) VALUES (1, 9004, 1000)",
    "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
    "CODIGO_CLIENTE, NUMERO_TITULO,"
    " DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_INDICE) VALUES (8001, 1, 600, 'RES-1', DATE "
    "'2024-01-15',"
    " DATE '2024-05-15', 500, 1)",
    "INSERT INTO ORLEX_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_RESARCIMENTO, "
    "ID_ADIANTAMENTO_FORNECEDOR,"
    " SEQUENCIAL_TITULO_RECEBER) VALUES (1, 1, 8001)",
    "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, "
    "SEQUENCIAL_TITULO_RECEBER,"
    " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (1, 8001, 7, 200, 200, DATE "
    "'2024-02-01')",
    "INSERT INTO ORLEX_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (ID_PAGAMENTO_TIT_COM_ADIANT, "
    "SEQUENCIAL_TITULO_PAGAR,"
    " SEQUENCIAL_TITULO_ADIANTAMENTO, CODIGO_FORNECEDOR, DATA, VALOR_PAGO) VALUES (1, 9001, 9004, "
    "500,"
    " DATE '2024-01-12', 150)",
    // the conversion of 9005 and 9006 into 9007
    "INSERT INTO ORLEX_FIN.CONVERSAO_TITULO_PAGAR (SEQUENCIAL_CONVERSAO, CODIGO_EMPRESA, DATA) "
    "VALUES (61, 1,"
    " DATE '2024-02-20')",
    "INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO,"
    " SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO, VALOR) VALUES (1, 61, 9005, 9007, 300)",
    "INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO,"
    " SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO, VALOR) VALUES (2, 61, 9006, 9007, 200)",
    // 9001 compensated a receivable of its supplier's customer (type "CD"), counted once
    "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
    "CODIGO_CLIENTE, NUMERO_TITULO,"
    " VALOR, CODIGO_INDICE) VALUES (8002, 1, 600, 'VEN-1', 300, 1)",
    "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, "
    "SEQUENCIAL_TITULO_RECEBER,"
    " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (2, 8002, 50, 300, 300, DATE "
    "'2024-02-02')",
    "INSERT INTO ORLEX_FIN.TRANSACAO_LIQUIDACAO (ID_TRANSACAO_LIQUIDACAO, DATA) VALUES (71, DATE "
    "'2024-02-02')",
    "INSERT INTO ORLEX_FIN.TRANSACAO_TIPO_BAIXA (ID_TRANSACAO_TIPO_BAIXA, CODIGO_TIPO_BAIXA, "
    "ID_TRANSACAO_LIQUIDACAO)"
    " VALUES (1, 50, 71)",
    "INSERT INTO ORLEX_FIN.TRANSACAO_RECEBER_PAGAR (ID_TRANSACAO_RECEBER_PAGAR, "
    "ID_TRANSACAO_TIPO_BAIXA,"
    " SEQUENCIAL_RECEBIMENTO_FATURA) VALUES (1, 1, 2)",
    "INSERT INTO ORLEX_FIN.TRANSACAO_RECEBER_PAGAR (ID_TRANSACAO_RECEBER_PAGAR, "
    "ID_TRANSACAO_TIPO_BAIXA,"
    " SEQUENCIAL_RECEBIMENTO_FATURA) VALUES (2, 1, 2)",
    "INSERT INTO ORLEX_FIN.TRANSACAO_TITULO_PAGAR (ID_TRANSACAO_TITULO_PAGAR, "
    "ID_TRANSACAO_LIQUIDACAO,"
    " SEQUENCIAL_TITULO_PAGAR, VALOR_LIQUIDO) VALUES (1, 71, 9001, 300)",
};

// Each test gets a new database, form and page object from SetUp, so rows changed by one test do
// not reach the next. A test normally changes rows with Executa, calls Mostra for a title key and
// then reads the queries, labels and grids of Paginas. Changes made after a Mostra show up only
// once the queries are opened again.
class PaginasHistoricoPagar : public ::testing::Test {
protected:
    // The application object has to exist before the first form is created, and one is enough for
    // all the tests of the suite.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        RegisterPayablesDetalheFormClasses();
        // Conecta is virtual and called from SetUp, not from a constructor, so the derived
        // fixture's version is reached. It must come before the lines below: they need Sessao, and
        // the derived version also replaces Dia, from which both clocks are set.
        Conecta();
        Sessao->Context().Empresa = 1;
        // A TDateTime counts days, so 10.0 / 24 adds ten hours and the time becomes 10:00 on Dia.
        // The connection's clock and the program's clock, set on the next line, get the same value
        // so that SQL and C++ agree on today.
        Sessao->Context().Clock = Dia + 10.0 / 24;
        SetNowForTests(Dia + 10.0 / 24);
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
        Janela.reset(TForm::Create(nullptr));
        Janela->SetCaption(QStringLiteral("Título Pagar Detalhe"));
        Janela->SetClientWidth(900);
        Janela->SetClientHeight(460);
        // The form is passed as owner of the page control and the sheets, so nothing here deletes
        // them. Abas and Folhas hold plain pointers that are good only while Janela lives.
        Abas = new TPageControl(Janela.get());
        Abas->SetParent(Janela.get());
        Abas->SetAlign(alClient);
        // The order is a contract: position i becomes Folhas[i], which is passed as the matching
        // constructor argument of TPaginasHistoricoPagar and used by number in the tests. For
        // example Folhas[1] is the invoice tab and Folhas[5] the approval tab. Component names are
        // plain ASCII, while the captions hold accents and go through fromUtf8.
        const char *const nomes[][2] = {
            {"TabSheet3", "Histórico Pagamento"},
            {"TabSheet6", "Nota Entrada"},
            {"tbs_Conversao", "Conversão"},
            {"tabTitulosAdiantamento", "Títulos de Adiantamento"},
            {"tbHistoricoCancelamentoBaixa", "Hist. Cancelamento Baixa"},
            {"tbsHistoricoAprovacao", "Histórico Aprovação"}};
        for (const auto &n : nomes) {
            auto *aba = new TTabSheet(Janela.get());
            aba->SetName(QString::fromLatin1(n[0]));
            aba->SetPageControl(Abas);
            aba->SetCaption(QString::fromUtf8(n[1]));
            Folhas.push_back(aba);
        }
        // The page object works on sheets made by its host, so all six must exist by now. It
        // receives the title query and the origin separately, just below, before any of its
        // opening methods is called.
        Paginas = std::make_unique<TPaginasHistoricoPagar>(
            Janela.get(), Folhas[0], Folhas[1], Folhas[2], Folhas[3], Folhas[4], Folhas[5]);
        Titulo = orlex::frame::NovaConsulta(SqlTitulo);
        Paginas->Titulo = Titulo.get();
        // The lambda reads the fixture's Origem at the time of the call, so it follows whatever
        // title Mostra has loaded last. It captures this, which is fine as long as Paginas is
        // released before the fixture object, as TearDown does.
        Paginas->Origem = [this] { return Origem; };
    }
    // The order goes from user to used: Paginas holds a raw pointer to Titulo and works on the
    // sheets owned by Janela, so it goes first; the connection is released only after Base has let
    // go of it, and the database objects come last. Leaving this to the member destructors would
    // destroy Titulo before Paginas, since members die in reverse order of declaration.
    void TearDown() override
    {
        Paginas.reset();
        Janela.reset();
        Titulo.reset();
        Base.SetHandle(nullptr);
        Sessao.reset();
        Suite.reset();
        Servidor.reset();
        // The test clock is set through a free function and not held by this object, so it would
        // stay fixed for whatever test runs next in the process if it were not cleared.
        SetNowForTests(std::nullopt);
    }
    // The scratch database with the fixture's rows.
    virtual void Conecta()
    {
        // Suite supplies the scratch database and must stay alive while Sessao is in use, hence
        // its place after Sessao in TearDown. The user set on the context is also the creator of
        // title 9001 in the fixture rows.
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        Sessao->Context().User = QStringLiteral("MSILVA");
        for (const char *sql : Fixture)
            Executa(QString::fromUtf8(sql));
    }
    // Runs one statement without parameters on Sessao, the connection that Base was given as its
    // handle. Tests use it to alter the fixture between two calls of Mostra.
    void Executa(const QString &sql) { Sessao->Execute(sql, {}); }
    // Shows the title as the detail's show does for these tabs.
    void Mostra(double chave)
    {
        // The query is closed first because a new key takes effect only when it is opened again;
        // Mostra is called several times in one test. HOJE gets Dia, so the updated and open
        // amounts are worked out for the test day and not for the machine's date.
        Titulo->Close();
        Titulo->ParamByName(QStringLiteral("CHAVE"))->SetAsFloat(chave);
        Titulo->ParamByName(QStringLiteral("HOJE"))->SetAsDateTime(Dia);
        Titulo->Open();
        orlex::payables::FormataColunasTituloPagar(Titulo.get());
        // Origem has to be set before any method of Paginas runs, since the callback given in
        // SetUp returns this member. With the previous title's value an advance could be prepared
        // as an ordinary title, or the reverse.
        Origem = Titulo->FieldByName(QStringLiteral("ORIGEM"))->AsString();
        Paginas->AbreTotal();
        // Only origin 'A' is an advance. The flag is passed on each opening, also when false,
        // because the same page object moves between kinds of title and has to take the advance's
        // caption and groups away again.
        Paginas->PreparaAdiantamento(Origem == u"A");
        // The text of the settlements query is kept before AbreBaixa opens it.
        // Valor_Pago_Sem_Modalidade later leaves that query filtered, and AbreBaixa then has to
        // bring the full history back.
        Paginas->GuardaSqlBaixa();
        Paginas->ConfiguraMoedas();
        Paginas->CotacaoDiaVisivel();
        Paginas->AbreBaixa();
        // Aprovacoes is the number of approval levels. With 1 the approval tab stays hidden and
        // with 2 it is shown, so a test must set the member before it calls Mostra.
        Paginas->AbreConsultas(Aprovacoes);
        Paginas->AbreConversao();
        Paginas->AbreAdiantamentos();
        Paginas->AbreHistoricoCancelamento();
    }
    // Gives the field's plain value as text. Use Mostrado below where the test is about what the
    // user sees, such as the two decimals in "7,50".
    static QString Texto(TDataSet *ds, const char *campo)
    {
        return ds->FieldByName(QString::fromLatin1(campo))->AsString();
    }
    static double Numero(TDataSet *ds, const char *campo)
    {
        return ds->FieldByName(QString::fromLatin1(campo))->AsFloat();
    }
    // Gives the text with the field's display format applied, so a comparison fails on a wrong
    // format as well as on a wrong value. Dates come out as "01/02/2024" and amounts as
    // "1.000,00".
    static QString Mostrado(TDataSet *ds, const char *campo)
    {
        return ds->FieldByName(QString::fromLatin1(campo))->DisplayText();
    }
    // Asks the grid's model for the text colour, as the view does when painting, so no picture has
    // to be examined. Rows and columns count from 0. A model that gave no colour would yield an
    // invalid QColor, which is not equal to black, so the checks for black require the grid to
    // state the colour.
    QColor CorTexto(TDBGrid *grade, int linha, int coluna = 1)
    {
        QAbstractItemModel *m = grade->View()->model();
        return m->data(m->index(linha, coluna), Qt::ForegroundRole).value<QColor>();
    }

    // The day used for the clocks and for the HOJE parameter. The demo fixture replaces it with
    // the current date in its Conecta.
    TDateTime Dia = Hoje;
    // Filled only by the demo fixture when it runs on the server; the scratch tests use Suite
    // instead. The pointer not in use stays empty, and resetting it in TearDown does nothing.
    std::unique_ptr<orlex::test::ServerDatabase> Servidor;
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
    std::unique_ptr<TForm> Janela;
    TPageControl *Abas = nullptr;
    std::vector<TTabSheet *> Folhas;
    std::unique_ptr<TPaginasHistoricoPagar> Paginas;
    std::unique_ptr<TQuery> Titulo;
    QString Origem;
    // Starts at one level, the case in which the approval tab is hidden.
    int Aprovacoes = 1;
};

// The six rows come from four sources: two payments of the title, the reversal record that yields
// both the reversed movement and the one generated for it, one invoice settlement, and the
// workflow settlement still in situation 'P'. The second workflow row, of 70 in situation 'A',
// must not appear.
TEST_F(PaginasHistoricoPagar, HistoryShowsReversalTwiceAndPendingSettlements)
{
    Mostra(9001);
    TQuery *b = Paginas->Q_Baixa;
    struct Linha {
        int estorno;
        const char *situacao, *data, *documento, *usuario, *origem, *conciliado;
        double bruto, liquido;
    };
    // The rows are expected in date order. The document column is built differently by source:
    // "(3) TED881" is the movement's kind and document, "(DEV-NF: 4455)" the return note that
    // abated the settlement, and "(DUP) NF10-1" the title's own kind and number for the pending
    // one. The star marks the movement whose situation is 'C'. The first net amount is 300 + 5 +
    // 2.5 - 1 = 306.5.
    const Linha esperadas[] = {
        {0, "Aprovado", "01/02/2024", "(3) TED881", "MSILVA", "Pagar", "*", 300, 306.5},
        {0, "Aprovado", "05/02/2024", "(3) TED882", "JOSE", "Pagar", "", 150,
         150}, // the reversed movement
        {1, "Aprovado", "06/02/2024", "(4) EST882", "ANA", "Pagar", "", 150, 150}, // the reversal
        {0, "Aprovado", "10/02/2024", "(3) PIX77", "", "Pagar", "", 200, 200},
        {0, "Aprovado", "15/02/2024", "(DEV-NF: 4455)", "PEDRO", "Receber", "", 100, 100},
        {0, "Aguardando Aprovação", "20/02/2024", "(DUP) NF10-1", "PEDRO", "Pagar", "", 50, 50},
    };
    // A fatal check, because the loop below indexes esperadas by row: a seventh record would read
    // past the end of the array.
    ASSERT_EQ(b->RecordCount(), 6);
    int linha = 0;
    for (b->First(); !b->Eof(); b->Next(), ++linha) {
        const Linha &e = esperadas[linha];
        SCOPED_TRACE(linha);
        EXPECT_EQ(b->FieldByName(QStringLiteral("ESTORNO"))->AsInteger(), e.estorno);
        EXPECT_EQ(Texto(b, "SITUACAO"), QString::fromUtf8(e.situacao));
        // The date is compared in its displayed form, so this covers both the value and the
        // day/month/year format.
        EXPECT_EQ(Mostrado(b, "DATA"), QString::fromLatin1(e.data));
        EXPECT_EQ(Texto(b, "DOCUMENTO"), QString::fromUtf8(e.documento));
        EXPECT_EQ(Texto(b, "USUARIO"), QString::fromLatin1(e.usuario));
        EXPECT_EQ(Texto(b, "DESCRICAO_ORIGEM_LANCAMENTO"), QString::fromLatin1(e.origem));
        EXPECT_EQ(Texto(b, "CONCILIADO"), QString::fromLatin1(e.conciliado));
        EXPECT_DOUBLE_EQ(Numero(b, "VALOR_BRUTO"), e.bruto);
        EXPECT_DOUBLE_EQ(Numero(b, "VALOR_LIQUIDO"), e.liquido);
        EXPECT_EQ(Texto(b, "CIFRA"), QStringLiteral("R$"));
        // the open amount: VALOR less the title's payments (500, the reversal not among them)
        EXPECT_EQ(Mostrado(b, "VALOR_ABERTO"), QStringLiteral("500,00"));
    }
    // The loop left the query at its end, so it is moved back to the reconciled payment, the only
    // row checked here with increments and discounts. Its 7,50 is the sum of the two increments, 5
    // and 2.5.
    b->First();
    EXPECT_EQ(Texto(b, "CODIGO_BANCO"), QStringLiteral("237"));
    EXPECT_EQ(Texto(b, "CODIGO_AGENCIA"), QStringLiteral("1234"));
    EXPECT_EQ(Texto(b, "NUMERO_CONTA"), QStringLiteral("55501"));
    EXPECT_EQ(Mostrado(b, "ACRESCIMOS"), QStringLiteral("7,50"));
    EXPECT_EQ(Mostrado(b, "DESCONTOS"), QStringLiteral("1,00"));
    EXPECT_EQ(Texto(b, "OBSERVACAO"), QStringLiteral("PRIMEIRA PARCELA"));

    // The reversal in red, the rest in black; the grid's other row is not the current one.
    b->First();
    // Grid rows count from 0, so row 1 is the reversed movement and stays black although it was
    // undone; only row 2, with ESTORNO = 1, turns red. Row 5 is the settlement awaiting approval.
    // The current record is row 0, so the colours read are not those of the selected row.
    EXPECT_EQ(CorTexto(Paginas->DBGrid1, 1), QColor(Qt::black));
    EXPECT_EQ(CorTexto(Paginas->DBGrid1, 2), QColor(Qt::red));
    EXPECT_EQ(CorTexto(Paginas->DBGrid1, 5), QColor(Qt::black));
    // The first and the eighteenth column are checked by position, so inserting or moving a column
    // of the grid changes what these two lines look at.
    EXPECT_EQ(Paginas->DBGrid1->Columns(0)->Title(), QStringLiteral("Conc."));
    EXPECT_EQ(Paginas->DBGrid1->Columns(17)->Title(), QStringLiteral("Origem"));
    EXPECT_TRUE(Paginas->b_imprimir->Enabled());
    EXPECT_EQ(Paginas->EmAberto(), QStringLiteral("500,00"));
}

// Covers a method that changes the settlements query as a side effect: it narrows the history to
// the settlements outside modalities, adds them up and leaves the query in that state until
// AbreBaixa is called.
TEST_F(PaginasHistoricoPagar, PaidOutsideModalitiesCountsInvoiceSettlementsAndReversals)
{
    Mostra(9001);
    // 300 (no modality) + 150 reversed - 150 reversal + 100 invoice + 50 pending; the 200 paid
    // through a modality left out.
    EXPECT_DOUBLE_EQ(Paginas->Valor_Pago_Sem_Modalidade(), 450);
    // Of the six history rows only the payment of 200, which carries a modality key, is gone. The
    // reversed movement and its reversal both remain and cancel out in the sum.
    EXPECT_EQ(Paginas->Q_Baixa->RecordCount(), 5); // left filtered
    EXPECT_TRUE(Paginas->AbreBaixa());
    EXPECT_EQ(Paginas->Q_Baixa->RecordCount(), 6); // the design text again
    Mostra(9002);
    // With no settlements the sum is 0 and not an error, so callers need no check for an empty
    // history.
    EXPECT_DOUBLE_EQ(Paginas->Valor_Pago_Sem_Modalidade(), 0);
}

// Title 9002 has no settlements, so the open amount cannot be read from a history row as it is for
// 9001. The fine of 20 is added only when the title is late: the original due date is moved to
// 01/03/2024, before the test day, while DATA_VENCIMENTO stays at 30/04/2024. It is therefore the
// original date that makes it late.
TEST_F(PaginasHistoricoPagar, WithoutSettlementsOpenAmountIsTheUpdatedValue)
{
    Executa(QStringLiteral(
        "UPDATE ORLEX_FIN.TITULO_PAGAR SET MULTA = 20, DATA_VENCIMENTO_ORIGINAL = DATE '2024-03-01'"
        " WHERE SEQUENCIAL_TITULO_PAGAR = 9002"));
    Mostra(9002);
    // The result of AbreBaixa tells whether the title has history rows, and the print button
    // follows it.
    EXPECT_FALSE(Paginas->AbreBaixa());
    EXPECT_FALSE(Paginas->b_imprimir->Enabled());
    EXPECT_EQ(Paginas->EmAberto(), QStringLiteral("820,00")); // late: 800 and the fine
    EXPECT_DOUBLE_EQ(Paginas->ValorAtualizado(), 820);
    // The print menu item does nothing while the button is disabled.
    Paginas->DBGrid1->PopupMenu()->Items()->Items(0)->Click();
}

// The configuration names R$ (1) as national, US$ (2) as first foreign and € (3) as second. The
// title is in US$, and an invoice settlement has no currency of its own, so its 20 is counted in
// the title's. One payment is made in each of the three currencies, with different amounts, so
// that a sum put in the wrong column is noticed.
TEST_F(PaginasHistoricoPagar, SettledAmountsPerCurrency)
{
    // 9010 (US$) paid 100 in €, 50 in US$ and 30 in R$; invoice settlements by its currency.
    for (const char *sql :
         {"INSERT INTO ORLEX_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR,"
          " SEQUENCIAL_MOVIMENTO_BANCARIO, DATA, VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO) "
          "VALUES (11, 9010, 25,"
          " DATE '2024-02-01', 100, 100, 3)",
          "INSERT INTO ORLEX_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR,"
          " SEQUENCIAL_MOVIMENTO_BANCARIO, DATA, VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO) "
          "VALUES (12, 9010, 26,"
          " DATE '2024-02-02', 50, 50, 2)",
          "INSERT INTO ORLEX_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR,"
          " SEQUENCIAL_MOVIMENTO_BANCARIO, DATA, VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO) "
          "VALUES (13, 9010, 27,"
          " DATE '2024-02-03', 30, 30, 1)",
          "INSERT INTO ORLEX_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, "
          "CODIGO_TIPO_BAIXA, DATA,"
          " VALOR_BRUTO, VALOR_LIQUIDO) VALUES (2, 9010, 7, DATE '2024-02-04', 20, 20)"})
        Executa(QString::fromUtf8(sql));
    Mostra(9010);
    // The pointer stays usable through the later calls of Mostra, because these reopen the same
    // query object of Paginas and do not replace it. The same goes for Q_ConfigOrlex below.
    TQuery *r = Paginas->Q_Resumo;
    ASSERT_FALSE(r->IsEmpty());
    // Only the payment made in R$ is national. The payments name bank movements that have no row
    // of their own here, and the sums do not depend on them.
    EXPECT_EQ(Mostrado(r, "VALOR_LIQUIDADO_N"),
              QStringLiteral("30,00")); // the invoice's counts abroad
    EXPECT_EQ(Mostrado(r, "VALOR_LIQUIDADO1_E"),
              QStringLiteral("70,00")); // US$ 50 and the invoice's 20
    // Without international accounts the columns follow the configuration: column 1 is US$ with 50
    // + 20 = 70 and column 2 is € with 100.
    EXPECT_EQ(Mostrado(r, "VALOR_LIQUIDADO2_E"), QStringLiteral("100,00"));
    TQuery *c = Paginas->Q_ConfigOrlex;
    // The signs follow the order of payment and not the configuration: € was paid on 01/02 and US$
    // on 02/02. Sign 1 thus belongs to sum 2 at this point, which matters to whoever pairs a
    // caption with an amount.
    EXPECT_EQ(Texto(c, "CIFRA_INTERNACIONAL1"), QStringLiteral("€")); // the first paid
    EXPECT_EQ(Texto(c, "CIFRA_INTERNACIONAL2"), QStringLiteral("US$"));
    // With the international accounts the international sums: the first currency paid (€).
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET CONTA_MOEDA_INTERNACIONAL = 1"));
    Mostra(9010);
    // Now the sums follow the order of payment too, so the same two amounts change places: 100 in
    // € comes first and 70 in US$ second.
    EXPECT_EQ(Mostrado(r, "VALOR_LIQUIDADO1_E"), QStringLiteral("100,00"));
    EXPECT_EQ(Mostrado(r, "VALOR_LIQUIDADO2_E"), QStringLiteral("70,00"));
    // The quote and foreign panes for a title in US$, "Cotação Dia" only outside the
    // configuration's two currencies.
    EXPECT_TRUE(Paginas->pCotacao->Visible());
    EXPECT_TRUE(Paginas->pMoedaEstrangeira->Visible());
    // The national pane is narrow while the foreign pane is shown beside it. For a title in R$ the
    // quote pane is hidden and the national one widens to 608, as checked at the end of this test.
    EXPECT_EQ(Paginas->pMoedaNacional->Width(), 409);
    EXPECT_FALSE(Paginas->CotacaoDiaVisivel());
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET CODIGO_INDICE = 3 WHERE "
                           "SEQUENCIAL_TITULO_PAGAR = 9010"));
    Mostra(9010);
    // The title is now in €, which the configuration does hold as MOEDA_ESTRANGEIRA2. The quote is
    // shown all the same, so the two currencies that suppress it are the national one and the
    // first foreign one.
    EXPECT_TRUE(Paginas->CotacaoDiaVisivel());
    EXPECT_TRUE(Paginas->Label45->Visible());
    Mostra(9001);
    EXPECT_FALSE(Paginas->pCotacao->Visible());
    EXPECT_EQ(Paginas->pMoedaNacional->Width(), 608);
}

// The captions are put together from a base text and the currency signs, so opening a second title
// could add signs to a caption that already has them. Each case is opened twice, with the captions
// restored in between, to show that nothing piles up. The third payment is again in €, so a
// currency paid twice must still give one line.
TEST_F(PaginasHistoricoPagar, CurrencyCaptionsShowEachSignOnceAfterTwoOpenings)
{
    Executa(QStringLiteral(
        "INSERT INTO ORLEX_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR,"
        " SEQUENCIAL_MOVIMENTO_BANCARIO, DATA, VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO) VALUES"
        " (21, 9010, 31, DATE '2024-02-01', 10, 10, 3)"));
    Executa(QStringLiteral(
        "INSERT INTO ORLEX_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR,"
        " SEQUENCIAL_MOVIMENTO_BANCARIO, DATA, VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO) VALUES"
        " (22, 9010, 32, DATE '2024-02-02', 10, 10, 2)"));
    Executa(QStringLiteral(
        "INSERT INTO ORLEX_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR,"
        " SEQUENCIAL_MOVIMENTO_BANCARIO, DATA, VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO) VALUES"
        " (23, 9010, 33, DATE '2024-02-03', 10, 10, 3)"));
    // The configuration text is the SET part of an UPDATE on the single configuration row. The
    // expected captions include their trailing blank, which counts in the comparison.
    struct Caso {
        const char *nome, *configuracao;
        double titulo;
        const char *nacional, *estrangeira, *linha1, *linha2; // nullptr: the line hidden
    };
    // The update of one case is still in force when the next one runs, so each case sets both
    // columns, including the one it does not change. A new case should do the same or it will
    // depend on its place in the list.
    const Caso casos[] = {
        // no foreign currency anywhere: both lines hidden
        {"10.3", "MOEDA_ESTRANGEIRA1 = NULL, CONTA_MOEDA_INTERNACIONAL = 0", 9001,
         "Moeda Nacional (R$) ", "R$", nullptr, nullptr},
        // the configuration's foreign currency, the title never paid abroad
        {"10.4", "MOEDA_ESTRANGEIRA1 = 2, CONTA_MOEDA_INTERNACIONAL = 0", 9001,
         "Moeda Nacional (R$) ", "R$", "Liquidado (US$) ", nullptr},
        // paid in € and then US$ (and € again): one line each, in that order
        {"10.5", "MOEDA_ESTRANGEIRA1 = 2, CONTA_MOEDA_INTERNACIONAL = 0", 9010,
         "Moeda Nacional (R$) ", "US$ (€) ", "Liquidado (€) ", "Liquidado (US$) "},
        // international accounts, the title paid only at home: line 1 without a sign
        {"10.5 sem pagamentos", "MOEDA_ESTRANGEIRA1 = 2, CONTA_MOEDA_INTERNACIONAL = 1", 9001,
         "Moeda Nacional (R$) ", "R$", nullptr, nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET ") +
                QString::fromLatin1(c.configuracao));
        // Both passes expect identical texts: on the second a caption such as "Moeda Nacional (R$)
        // (R$)" would fail.
        for (int abertura = 0; abertura < 2; ++abertura) {
            Mostra(c.titulo);
            EXPECT_EQ(Paginas->lbMoedaNacional->Caption(), QString::fromUtf8(c.nacional));
            EXPECT_EQ(Paginas->lbMoedaEstrangeira->Caption(), QString::fromUtf8(c.estrangeira));
            // Visibility is compared with the presence of an expected text, and the caption only
            // when the line should be shown; the text of a hidden line is not checked.
            EXPECT_EQ(Paginas->LbEstrangeira1->Visible(), c.linha1 != nullptr);
            if (c.linha1) {
                EXPECT_EQ(Paginas->LbEstrangeira1->Caption(), QString::fromUtf8(c.linha1));
            }
            EXPECT_EQ(Paginas->LbEstrangeira2->Visible(), c.linha2 != nullptr);
            if (c.linha2) {
                EXPECT_EQ(Paginas->LbEstrangeira2->Caption(), QString::fromUtf8(c.linha2));
            }
            // "Em Aberto" on the first free row after the lines shown
            const int linhas = (c.linha1 ? 1 : 0) + (c.linha2 ? 1 : 0);
            // Rows are 17 pixels apart. With no foreign line the open amount sits one row below
            // the national one (17), with one line two rows below (34), and with two lines three
            // rows below (51).
            EXPECT_EQ(Paginas->Label42->Top(), Paginas->LbNacional->Top() + (1 + linhas) * 17);
            // Puts back the base captions without any sign. The next opening builds on them, so a
            // host that skips this when closing loses the starting point.
            Paginas->RestauraLegendas(); // the close
            EXPECT_EQ(Paginas->lbMoedaNacional->Caption(), QStringLiteral("Moeda Nacional"));
            EXPECT_EQ(Paginas->LbEstrangeira1->Caption(), QStringLiteral("Liquidado"));
        }
    }
    // Without a configuration row only the lines are hidden.
    Executa(QStringLiteral("DELETE FROM ORLEX.CONFIG_ORLEX"));
    // With the configuration row gone there is no national sign to add either, so the national
    // caption keeps the base text restored at the end of the last case.
    Mostra(9010);
    EXPECT_FALSE(Paginas->LbEstrangeira1->Visible());
    EXPECT_EQ(Paginas->lbMoedaNacional->Caption(), QStringLiteral("Moeda Nacional"));
}

// The balance is the advance's value less what was compensated and less what was refunded. For
// 9004 that is 1000 - 450 - 200 = 350, where 450 is the invoice link of 300 plus the 150 used to
// pay 9001. For 9003 the links of 600 and 400 leave nothing.
TEST_F(PaginasHistoricoPagar, AdvanceTotalsCompensationsAndRefunds)
{
    struct Caso {
        double titulo, valor, compensado, ressarcido, saldo;
    };
    // 9003: its two invoice links pay it whole. 9004: a link of 300, the settlement of 9001 it
    // paid (150), and the refund of which 200 of 500 were received.
    const Caso casos[] = {{9003, 1000, 1000, 0, 0}, {9004, 1000, 450, 200, 350}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        Mostra(c.titulo);
        TQuery *t = Paginas->Q_Total;
        // The totals have to come as exactly one row, because the field reads below take the
        // current record. The two cost lines of 9003 would show up here if they multiplied the
        // result.
        ASSERT_EQ(t->RecordCount(), 1);
        EXPECT_DOUBLE_EQ(Numero(t, "VALOR_ADIANTAMENTO"), c.valor);
        EXPECT_DOUBLE_EQ(Numero(t, "T_COMPENSADO"), c.compensado);
        EXPECT_DOUBLE_EQ(Numero(t, "T_RESARCIDO"), c.ressarcido);
        EXPECT_DOUBLE_EQ(Numero(t, "SALDO"), c.saldo);
        // For an advance the invoice tab takes another caption and shows two more groups. The last
        // lines of this test check that an ordinary title undoes all three.
        EXPECT_EQ(Folhas[1]->Caption(), QStringLiteral("Compensação"));
        EXPECT_TRUE(Paginas->p_Total->Visible());
        EXPECT_TRUE(Paginas->gbTipoBaixa->Visible());
    }
    // This reads the title left open by the loop, so it relies on 9004 being the last entry of
    // casos. The same holds for the settlements query on the next line.
    EXPECT_EQ(Mostrado(Paginas->Q_Total, "SALDO"), QStringLiteral("350,00"));
    TQuery *tb = Paginas->Q_TipoBaixa;
    // The single row is title 9001, the one this advance paid. The invoice link of 300 is part of
    // the compensated total but gives no row in this list.
    ASSERT_EQ(tb->RecordCount(), 1);
    EXPECT_EQ(Texto(tb, "NUMERO_TITULO"), QStringLiteral("NF10-1"));
    EXPECT_EQ(Texto(tb, "RAZAO_SOCIAL"), QStringLiteral("AGRO SUL LTDA"));
    // An occurrence of the company's advance type compensates the rest of 9004's value.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, "
                           "OCORRENCIA_ADIANTAMENTO) VALUES (1, 5)"));
    // The occurrence type 5 is the one just registered for company 1 as its advance occurrence;
    // the match between the two rows is what makes it count.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, "
                           "SEQUENCIAL_TITULO_PAGAR,"
                           " ID_OCORRENCIA_PAGAR) VALUES (1, 9004, 5)"));
    Mostra(9004);
    // The 450 from before stays and the occurrence adds 700, which is 1000 less the invoice link
    // of 300. The expected total of 1150 is above the advance's own value, so code that reads
    // T_COMPENSADO must not assume that VALOR_ADIANTAMENTO is its upper limit.
    EXPECT_DOUBLE_EQ(Numero(Paginas->Q_Total, "T_COMPENSADO"), 450 + 700);
    // A rejected advance, or one of a trip, has only the settlements it paid.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'R' WHERE "
                           "SEQUENCIAL_TITULO_PAGAR = 9004"));
    // The occurrence, the invoice link and the refund are all still in the database. Rejection
    // alone takes them out: of 1150 only the 150 that paid 9001 remains, and the refunded 200
    // becomes 0.
    Mostra(9004);
    EXPECT_DOUBLE_EQ(Numero(Paginas->Q_Total, "T_COMPENSADO"), 150);
    EXPECT_DOUBLE_EQ(Numero(Paginas->Q_Total, "T_RESARCIDO"), 0);
    // Any other origin: "Nota Entrada" without the advance's groups.
    Mostra(9002);
    // The same page object showed an advance a moment ago, so this also proves that the caption
    // and the groups are reset and not merely left at their starting state.
    EXPECT_EQ(Folhas[1]->Caption(), QStringLiteral("Nota Entrada"));
    EXPECT_FALSE(Paginas->p_Total->Visible());
    EXPECT_FALSE(Paginas->gbTipoBaixa->Visible());
}

// The tab depends on the rows found: 9001 was paid in part by advance 9004 and shows it, while
// 9002 was not and hides the tab. TOTAL_PAGO is the 150 used on this title, not the advance's
// value of 1000.
TEST_F(PaginasHistoricoPagar, AdvancesThatPaidTheTitle)
{
    Mostra(9001);
    EXPECT_TRUE(Folhas[3]->TabVisible());
    TQuery *a = Paginas->Q_TitulosAdiantamento;
    ASSERT_EQ(a->RecordCount(), 1);
    EXPECT_EQ(Texto(a, "SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("9004"));
    EXPECT_EQ(Texto(a, "NUMERO_TITULO"), QStringLiteral("AD-2"));
    EXPECT_EQ(Mostrado(a, "TOTAL_PAGO"), QStringLiteral("150,00"));
    EXPECT_EQ(Mostrado(a, "DATA_BAIXA"), QStringLiteral("10/01/2024"));
    Mostra(9002);
    EXPECT_FALSE(Folhas[3]->TabVisible());
}

// An invoice reaches a title in three ways, one for each of the first three cases: as the title's
// own invoice, through a due-date link, or through a livestock settlement that the title pays.
// Where the amount paid, the advances and the purchase order come from changes with the way.
TEST_F(PaginasHistoricoPagar, InvoicesOfTheTitleAndDueDatesOfAnInvoice)
{
    struct Nota {
        const char *nota, *pago, *adiantamento, *ordem, *categoria;
    };
    struct Caso {
        double titulo;
        std::vector<Nota> notas;
    };
    // 9002's invoice has order rows 31, 30 and 31, expected sorted and without the repeat as "30,
    // 31". Invoice 1501 shows 600 paid by 9003 but 900 in advances, since 9004 is linked to it
    // with 300. For 9008 the advances are the settlement's 120 + 30 = 150 and the order is the
    // livestock purchase 555 with the settlement's date. An invoice without a category gives " -
    // ", and 9001 has no invoice at all.
    const Caso casos[] = {
        // its own invoice: paid whole, its purchase orders
        {9002, {{"1502", "800,00", "0,00", "30, 31", "3 - INSUMOS"}}},
        // the invoices it is a due date of: the link's amount, the invoice's advance links
        {9003,
         {{"1501", "600,00", "900,00", "", "3 - INSUMOS"},
          {"1503", "400,00", "400,00", "", " - "}}},
        // paid by a livestock settlement (its own invoice then left out)
        {9008, {{"1503", "450,00", "150,00", "555 - 01/03/2024", " - "}}},
        {9001, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        Mostra(c.titulo);
        TQuery *n = Paginas->Q_NotaEntrada;
        // Stops the test on a wrong count, before the loop below reads records that are not there.
        // For 9001 both sides are 0 and the loop does not run.
        ASSERT_EQ(n->RecordCount(), int(c.notas.size()));
        n->First();
        for (const Nota &e : c.notas) {
            EXPECT_EQ(Texto(n, "NOTA_ENTRADA"), QString::fromLatin1(e.nota));
            EXPECT_EQ(Mostrado(n, "VALOR_PAGO"), QString::fromLatin1(e.pago));
            EXPECT_EQ(Mostrado(n, "ADIANTAMENTO"), QString::fromLatin1(e.adiantamento));
            EXPECT_EQ(Texto(n, "ORDEM_COMPRA"), QString::fromLatin1(e.ordem));
            EXPECT_EQ(Texto(n, "DESC_CATEGORIA"), QString::fromLatin1(e.categoria));
            n->Next();
        }
    }
    // "&Vencimentos" on 9003's first invoice (7001): 9008 (its own title) and the two titles
    // linked to it, by issue date.
    Mostra(9003);
    // The menu item works on the current invoice, so the cursor is set on the first one, 7001. On
    // the second row the dialog would be opened for 7003.
    Paginas->Q_NotaEntrada->First();
    orlex::test::TUiScript script;
    QStringList vistos;
    // The handler must be registered before the click, because the dialog is modal and the click
    // does not return until it is closed. The titles are gathered in vistos and compared
    // afterwards, so a dialog that never opened also fails the test, with an empty list.
    script.OnModal([&](TForm *f) {
        auto *d = dynamic_cast<TF_Titulo_Pagar_Vencimentos_Notas_Entrada *>(f);
        // A fatal check inside a lambda leaves only the lambda, not the test. It still prevents
        // the use of a null pointer when another form turns up.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Caption(), QStringLiteral("Vencimentos da Nota de Entrada"));
        EXPECT_EQ(d->pb_Sequencial_Nota_Entrada, 7001);
        for (d->Q_Vencimentos->First(); !d->Q_Vencimentos->Eof(); d->Q_Vencimentos->Next())
            vistos << Texto(d->Q_Vencimentos, "SEQUENCIAL_TITULO_PAGAR") + u' ' +
                          Texto(d->Q_Vencimentos, "ORIGEM") + u' ' +
                          Mostrado(d->Q_Vencimentos, "VALOR_ABERTO") + u' ' +
                          Mostrado(d->Q_Vencimentos, "VALOR_LIQUIDADO");
        orlex::test::SavePicture(f, QStringLiteral("TituloPagarVencimentosNotaEntrada"));
        // Setting the result ends the modal loop. Without it the click below would wait forever,
        // since no user is there to close the form.
        f->SetModalResult(mrCancel);
    });
    Paginas->dbg_NotaEntrada->PopupMenu()->Items()->Items(0)->Click(); // "&Vencimentos"
    // The order is by issue date: 01/01, 02/01 and 03/01/2024. Title 9004, the one with a
    // settlement date, has nothing open although no settled amount is shown for it, so the open
    // amount is not simply the value less the settled amount.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("9008 Notas de Entradas 700,00 0,00"),
                                   QStringLiteral("9003 Adiantamentos 1.000,00 0,00"),
                                   QStringLiteral("9004 Adiantamentos 0,00 0,00")}));
}

// Titles 9005 (300) and 9006 (200) were converted into 9007 (500). The tab shows both sides of the
// conversion whichever of its titles is opened, and the highlight marks the opened one, so it
// moves from one grid to the other.
TEST_F(PaginasHistoricoPagar, ConversionTabOnlyForAConvertedTitleWhichIsNavyAndBold)
{
    Mostra(9001);
    EXPECT_FALSE(Folhas[2]->TabVisible());
    Mostra(9007);
    EXPECT_TRUE(Folhas[2]->TabVisible());
    TQuery *o = Paginas->Q_ConversaoOrigem;
    TQuery *d = Paginas->Q_ConversaoDestino;
    ASSERT_EQ(o->RecordCount(), 2);
    // Both conversion items point to 9007, so the destination is grouped: one row, with 300 + 200
    // = 500 as its value.
    ASSERT_EQ(d->RecordCount(), 1); // one row per destination title
    EXPECT_EQ(Mostrado(o, "VALOR"), QStringLiteral("300,00"));
    EXPECT_EQ(Texto(o, "CODIGO_ESPECIE"), QStringLiteral("DUP"));
    EXPECT_EQ(Texto(d, "SEQUENCIAL_CONVERSAO"), QStringLiteral("61"));
    EXPECT_EQ(Mostrado(d, "VALOR"), QStringLiteral("500,00"));
    EXPECT_EQ(Mostrado(d, "DATA"), QStringLiteral("20/02/2024"));
    QAbstractItemModel *m = Paginas->dbg_Destino->View()->model();
    // Navy is written out as 0, 0, 0x80, because the comparison is by value and Qt::blue would not
    // match. The colour goes with the title that is open and not with the selected row.
    EXPECT_EQ(CorTexto(Paginas->dbg_Destino, 0), QColor(0, 0, 0x80));
    EXPECT_TRUE(m->data(m->index(0, 1), Qt::FontRole).value<QFont>().bold());
    QAbstractItemModel *mo = Paginas->dbg_Origem->View()->model();
    EXPECT_EQ(CorTexto(Paginas->dbg_Origem, 1), QColor(Qt::black));
    // A row that is not highlighted gives no font at all and leaves the view to use its default.
    // The test asks for an invalid value, so returning a plain font here would fail.
    EXPECT_FALSE(mo->data(mo->index(1, 1), Qt::FontRole).isValid());
    // From an origin title the same conversion, that title in navy.
    Mostra(9006);
    EXPECT_TRUE(Folhas[2]->TabVisible());
    // 9006 is the second origin, hence row 1. That row was black while 9007 was open, and the
    // destination row has now lost its navy.
    EXPECT_EQ(CorTexto(Paginas->dbg_Origem, 1), QColor(0, 0, 0x80));
    EXPECT_EQ(CorTexto(Paginas->dbg_Destino, 0), QColor(Qt::black));
}

// The cancellations table serves payables and receivables alike. Its third row has the same
// document key 9001 but type 'R', so a filter on the key alone would give three rows in place of
// two.
TEST_F(PaginasHistoricoPagar, CancelledSettlementsAndApprovalHistory)
{
    Mostra(9001);
    EXPECT_FALSE(Folhas[5]->TabVisible()); // one approval level
    TQuery *c = Paginas->Q_HistoricoCancelamento;
    ASSERT_EQ(c->RecordCount(), 2);
    // The cancellation created on 26/01 comes before the one of 22/01, the reverse of the order in
    // which the fixture inserts them.
    EXPECT_EQ(Texto(c, "USUARIO"), QStringLiteral("ANA")); // newest first
    EXPECT_EQ(Mostrado(c, "VALOR"), QStringLiteral("80,00"));
    // The number of levels is passed in by Mostra, so the title has to be shown again for the tab
    // to appear.
    Aprovacoes = 2;
    Mostra(9001);
    EXPECT_TRUE(Folhas[5]->TabVisible());
    QStringList linhas;
    TQuery *a = Paginas->Q_HistoricoAprovacao;
    for (a->First(); !a->Eof(); a->Next())
        linhas << Texto(a, "DESCRICAO_TIPO") + u' ' + Texto(a, "USUARIO");
    // The first line comes from the title's own creation user and time, since no approval row
    // holds it. The others are the types 'V', 'A' and 'X' in order of their dates, although the
    // fixture inserts 'A' before 'V'.
    EXPECT_EQ(
        linhas,
        (QStringList{QStringLiteral("Criação MSILVA"), QStringLiteral("Visto GERENTE"),
                     QStringLiteral("Aprovação DIRETOR"), QStringLiteral("Pendente DIRETOR2")}));
}

// Two link rows join the same receivable settlement to the same transaction, so a plain count over
// the joined rows would give 2. The expected result is 1.
TEST_F(PaginasHistoricoPagar, CompensatedReceivablesCountedOncePerTransaction)
{
    Mostra(9001);
    EXPECT_EQ(Paginas->Verifica_Titulo_Compensado(), 1);
    Mostra(9002);
    EXPECT_EQ(Paginas->Verifica_Titulo_Compensado(), 0);
    // A settlement type other than "CD" is no compensation.
    Executa(
        QStringLiteral("UPDATE ORLEX_FIN.TIPO_BAIXA SET TIPO = 'B' WHERE CODIGO_TIPO_BAIXA = 50"));
    // Only the type's TIPO has changed; the links and the transaction are the same as before, so
    // the 0 comes from the type and from nothing else.
    Mostra(9001);
    EXPECT_EQ(Paginas->Verifica_Titulo_Compensado(), 0);
}

TEST_F(PaginasHistoricoPagar, PrintsTheHistoryAndEveryTabHasItsPicture)
{
    // Needed for the last picture: with one level the approval tab is hidden and could not be
    // shown as the active page.
    Aprovacoes = 2;
    Mostra(9001);
    // The directory and the PDF in it are removed when this object goes out of scope, also when a
    // fatal check leaves the test early.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("historico.pdf"));
    Paginas->Imprime(pdf);
    QProcess texto;
    // The PDF's text is read with the external program pdftotext, which must be on the path of the
    // machine that runs the tests. The final "-" sends the text to standard output, and -layout
    // keeps the columns in place.
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The wait is at most 30 seconds. It also returns false when the program could not be started,
    // so a machine without pdftotext fails here and not with a misleading message about the
    // missing texts.
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(lido.contains(QStringLiteral("NF10-1"))) << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("TED881"))) << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("306,50"))) << lido.toStdString();

    orlex::test::ShowActive(Janela.get());
    const char *const nomes[] = {"TituloPagarAbaHistoricoPagamento",
                                 "TituloPagarAbaNotaEntrada",
                                 "TituloPagarAbaConversao",
                                 "TituloPagarAbaTitulosAdiantamento",
                                 "TituloPagarAbaHistCancelamentoBaixa",
                                 "TituloPagarAbaHistoricoAprovacao"};
    // One title per tab, in the order of Folhas and of the names above. The titles are chosen so
    // that the tab has something to show: 9003 has invoices, and 9007 belongs to a conversion,
    // without which the conversion tab would be hidden.
    const double titulos[] = {9001, 9003, 9007, 9001, 9001, 9001};
    for (int i = 0; i < 6; ++i) {
        Mostra(titulos[i]);
        // The page is chosen after Mostra, since it is Mostra that decides which tabs are visible
        // for the title.
        Abas->SetActivePage(Folhas[size_t(i)]);
        EXPECT_FALSE(
            orlex::test::SavePicture(Janela.get(), QString::fromLatin1(nomes[i])).isEmpty());
    }
}

// The demo database (orlex-demo's, on the server filled in the test): each tab has rows for a
// title the demo wrote them for.
void PreencheDemo(orlex::engine::Connection &c)
{
    // The routines are registered before the schema is created and filled. The password callback
    // ignores the user's name and gives all demo users the same one.
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    orlex::suite::FillDemoDatabase(c, options);
}

// Runs the inherited SetUp, Mostra and TearDown on the demo data instead of the fixture rows.
// Title keys are not fixed there, so they are looked up with Chave, and the checks ask whether
// rows exist, not for exact amounts.
class PaginasHistoricoPagarDemo : public PaginasHistoricoPagar {
protected:
    void Conecta() override
    {
        // SetUp calls Conecta before it sets the test clock, so this takes the current date and
        // not 18/03/2024. SetUp then derives both clocks from it.
        Dia = Date();
        if (orlex::test::OnServer()) {
            // PreencheDemo is handed over as the routine that fills the server database. Servidor
            // is kept in the fixture because Sessao is opened from it, and TearDown releases it
            // after the connection.
            Servidor = std::make_unique<orlex::test::ServerDatabase>(
                QStringLiteral("demohistoricopagar"), PreencheDemo);
            orlex::suite::RegisterSuiteRoutines();
            Sessao = Servidor->Open();
            orlex::suite::CreateSuiteSchema(*Sessao);
            Sessao->Context().User = QStringLiteral("PGOMES");
        } else {
            // Away from the server the test works on a copy, so what it writes does not alter the
            // demo database for others. Suite stays empty in both branches.
            Sessao = orlex::test::OpenDemoCopy();
            Sessao->Context().User = orlex::test::DemoUsers().Users.first().Name;
        }
    }
    // The tab must be visible for the current title, so Foto is called after the Mostra that
    // belongs to it.
    void Foto(int aba, const char *nome)
    {
        Abas->SetActivePage(Folhas[size_t(aba)]);
        EXPECT_FALSE(orlex::test::SavePicture(Janela.get(), QString::fromLatin1(nome)).isEmpty());
    }
    // The queries take MIN over a table, which in SQL gives one null row when the table is empty.
    // The callers therefore require a key above 0 before showing a title.
    double Chave(const char *sql)
    {
        return orlex::test::ValueOf(*Sessao, QString::fromUtf8(sql)).toDouble();
    }
};

// Each title is found through the table that feeds the tab, so the test follows the demo data when
// its keys change. The order of the blocks matters little, except that Aprovacoes is raised only
// for the last one.
TEST_F(PaginasHistoricoPagarDemo, EveryTabHasRowsForItsDemoTitle)
{
    const double estornado = Chave("SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM "
                                   "ORLEX_FIN.ESTORNO_PAGAMENTO_TITULO");
    ASSERT_GT(estornado, 0);
    orlex::test::ShowActive(Janela.get());
    Mostra(estornado);
    // A reversed payment gives at least two rows, the movement and its reversal, so a single row
    // would mean that one of them was lost.
    EXPECT_GT(Paginas->Q_Baixa->RecordCount(), 1);
    EXPECT_FALSE(Paginas->Q_HistoricoCancelamento->IsEmpty());
    EXPECT_FALSE(Paginas->Q_TitulosAdiantamento->IsEmpty());
    // Opens the advances a second time, for the return value that Mostra does not pass on. The tab
    // has to be reported as filled again on a repeated call.
    EXPECT_TRUE(Paginas->AbreAdiantamentos());
    Foto(0, "TituloPagarDemoAbaHistoricoPagamento");
    Foto(3, "TituloPagarDemoAbaTitulosAdiantamento");
    Foto(4, "TituloPagarDemoAbaHistCancelamentoBaixa");

    const double adiantamento = Chave("SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM "
                                      "ORLEX_FIN.ADIANTAMENTO_FORNECEDOR");
    ASSERT_GT(adiantamento, 0);
    Mostra(adiantamento);
    EXPECT_FALSE(Paginas->Q_NotaEntrada->IsEmpty());
    EXPECT_FALSE(Paginas->Q_Total->IsEmpty());
    EXPECT_GT(Numero(Paginas->Q_Total, "T_COMPENSADO"), 0);
    EXPECT_GT(Numero(Paginas->Q_Total, "T_RESARCIDO"), 0); // a receivable received in part
    Foto(0, "TituloPagarDemoAbaHistoricoAdiantamento");
    Foto(1, "TituloPagarDemoAbaNotaEntrada");

    // The destination side of a conversion is used; an origin title would show the tab as well, as
    // the scratch test does with 9006.
    const double convertido = Chave("SELECT MIN(SEQUENCIAL_TITULO_DESTINO) FROM "
                                    "ORLEX_FIN.ITEM_CONVERSAO_PAGAR");
    ASSERT_GT(convertido, 0);
    Mostra(convertido);
    EXPECT_TRUE(Paginas->AbreConversao());
    EXPECT_FALSE(Paginas->Q_ConversaoOrigem->IsEmpty());
    EXPECT_FALSE(Paginas->Q_ConversaoDestino->IsEmpty());
    Foto(2, "TituloPagarDemoAbaConversao");

    const double aprovado = Chave("SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM "
                                  "ORLEX_FIN.TITULO_PAGAR_APROVACAO");
    ASSERT_GT(aprovado, 0);
    // The demo title has approval rows, but the tab itself appears only with more than one level,
    // and the picture below needs it visible.
    Aprovacoes = 2;
    Mostra(aprovado);
    EXPECT_FALSE(Paginas->Q_HistoricoAprovacao->IsEmpty());
    Foto(5, "TituloPagarDemoAbaHistoricoAprovacao");
}

} // namespace
