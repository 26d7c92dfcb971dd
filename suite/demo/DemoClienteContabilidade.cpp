/*
 * Classifies the customer accounts already in the chart, adds revenue accounts and the settings
 * around them, and then ties two customers to those accounts. Data flows one way: the fixed
 * statements lay down the accounts and histories, and the later inserts name them by literal code
 * while looking customers up by RAZAO_SOCIAL. A customer or category name that matches nothing
 * inserts no row and raises no error. Rows for company 2 are written only when there are at least
 * two companies.
 */
#include "suite/demo/DemoClienteContabilidade.h"

#include "platform/db/engine/Engine.h"

#include <QVariant>

namespace orlex::suite {

using orlex::engine::Connection;

namespace demo_cliente_contabilidade {

// The first three statements are updates because the customer demo has already inserted those
// accounts with keys 1 to 3. New accounts carry on with literal keys 4 and 5 here and 6 and 7 in
// company 2's list, so another account needs a key that neither list nor the customer demo uses.
// CONTA_CONTABIL_CLIENTE receives the analytic accounts 112001 and 112002, not their parent 112 or
// the revenue accounts.
const char *const Contas[] = {
    "UPDATE ORLEX_FIS.CONTA_CONTABIL SET CLASSIFICACAO = '1.1.2', TIPO_CLASSIFICACAO = 'A'"
    " WHERE CODIGO_EMPRESA = 1 AND CONTA = 112",
    "UPDATE ORLEX_FIS.CONTA_CONTABIL SET CLASSIFICACAO = '1.1.2.0001', TIPO_CLASSIFICACAO = 'A'"
    " WHERE CODIGO_EMPRESA = 1 AND CONTA = 112001",
    "UPDATE ORLEX_FIS.CONTA_CONTABIL SET CLASSIFICACAO = '1.1.2.0002', TIPO_CLASSIFICACAO = 'A'"
    " WHERE CODIGO_EMPRESA = 1 AND CONTA = 112002",
    // Revenue accounts of company 1 (not customer accounts).
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
    " CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA, CLASSIFICACAO, TIPO_CLASSIFICACAO)"
    " VALUES (4, 1, 311, NULL, 'RECEITA DE VENDAS', 311, 1, '3.1.1', 'R')",
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
    " CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA, CLASSIFICACAO, TIPO_CLASSIFICACAO)"
    " VALUES (5, 1, 311001, 311, 'VENDAS DE MERCADORIAS', 311001, 1, '3.1.1.0001', 'R')",
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL_CLIENTE (CODIGO_CONTA_CONTABIL) VALUES (112001)",
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL_CLIENTE (CODIGO_CONTA_CONTABIL) VALUES (112002)",
    "INSERT INTO ORLEX_FIS.PARAMETROS (CODIGO_EMPRESA, CRIAR_CONTA_ANALIT_CLIENTE,"
    " UTILIZA_CONTAS_ANALITICAS, TIPO_CLASSIFICACAO_CLIENTE) VALUES (1, 1, 1, 'A')",
    "INSERT INTO ORLEX_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 1)",
    "INSERT INTO ORLEX_FIS.HISTORICO (ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO)"
    " VALUES (1, 101, 'VENDA A PRAZO')",
    "INSERT INTO ORLEX_FIS.HISTORICO (ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO)"
    " VALUES (2, 102, 'VENDA À VISTA')",
};

// Company 2's own chart of customer accounts.
const char *const ContasEmpresa2[] = {
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
    " CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA, CLASSIFICACAO, TIPO_CLASSIFICACAO)"
    " VALUES (6, 2, 212, NULL, 'CLIENTES', 212, 1, '1.1.2', 'A')",
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
    " CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA, CLASSIFICACAO, TIPO_CLASSIFICACAO)"
    " VALUES (7, 2, 212001, 212, 'CLIENTES DA FILIAL', 212001, 1, '1.1.2.0001', 'A')",
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL_CLIENTE (CODIGO_CONTA_CONTABIL) VALUES (212001)",
};

// Runs one UTF-8 statement; params are keyed by placeholder name without the colon, and an invalid
// QVariant stands for null.
void Roda(Connection &connection, const char *sql, const QHash<QString, QVariant> &params = {})
{
    connection.Execute(QString::fromUtf8(sql), params);
}

} // namespace demo_cliente_contabilidade

using namespace demo_cliente_contabilidade;

void InsertCustomerAccountingDemo(Connection &connection, int companies)
{
    for (const char *sql : Contas)
        Roda(connection, sql);
    // Creates account 212001, which the natural person's second row below refers to, so both tests
    // on companies have to stay the same.
    if (companies >= 2)
        for (const char *sql : ContasEmpresa2)
            Roda(connection, sql);
    // The head office's accounts per sales-order category: sales with the credit-sale history
    // in any company, bonuses in company 1 without a history.
    const QString cerealista = QStringLiteral("Cerealista Norte do Paraná Ltda");
    // The second member is the ID_HISTORICO key as text, not the history's code: "1" means the row
    // with code 101, VENDA A PRAZO. A null pointer means no history.
    const std::pair<const char *, const char *> categorias[] = {{"Venda", "1"},
                                                                {"Bonificação", nullptr}};
    // Zero stands for no particular company and is bound as null below.
    int empresa = 0;
    // The order of the list matters because empresa changes between passes: Venda is written with
    // history 1 and a null company, then Bonificação with a null history and company 1.
    for (const auto &[categoria, historico] : categorias) {
        // The two tables are joined without a join condition; the WHERE narrows each to one name,
        // so one category and one customer give one row. A duplicate name on either side would
        // multiply the rows.
        Roda(connection,
                "INSERT INTO ORLEX_VEN.CONTA_CATEGORIA (SEQUENCIAL_CONTA_CATEGORIA,"
                " SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, CODIGO_CONTA_CONTABIL,"
                " ID_HISTORICO, CODIGO_EMPRESA) SELECT ORLEX_VEN.SQ_CONTA_CATEGORIA.NEXTVAL,"
                " P.SEQUENCIAL_CATEGORIA_PEDIDO, C.CODIGO_CLIENTE, 112001, :H, :E"
                " FROM ORLEX_VEN.CATEGORIA_PEDIDO P, ORLEX_FIN.CLIENTE C"
                " WHERE P.DESCRICAO = :CATEGORIA AND C.RAZAO_SOCIAL = :R",
                {{QStringLiteral("H"), historico ? QVariant(QString::fromLatin1(historico).toInt())
                                                 : QVariant()},
                 {QStringLiteral("E"), empresa ? QVariant(empresa) : QVariant()},
                 {QStringLiteral("CATEGORIA"), QString::fromUtf8(categoria)},
                 {QStringLiteral("R"), cerealista}});
        // From the second pass on, rows belong to company 1, so a category added at the end of the
        // list would be limited to that company too.
        empresa = 1;
    }
    // The natural person has no account of its own: one per company.
    Roda(connection,
            "INSERT INTO ORLEX_FIS.PARAMETRO_CLIENTE (ID_PARAMETRO_CLIENTE, CODIGO_CLIENTE,"
            " CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL) SELECT"
            " ORLEX_FIS.SQ_PARAMETRO_CLIENTE.NEXTVAL, CODIGO_CLIENTE, 1, 112001"
            " FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = 'João Batista Ferreira'");
    // The same customer gets account 112001 in company 1 and 212001 here, since each company has
    // its own chart.
    if (companies >= 2)
        Roda(connection,
                "INSERT INTO ORLEX_FIS.PARAMETRO_CLIENTE (ID_PARAMETRO_CLIENTE, CODIGO_CLIENTE,"
                " CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL) SELECT"
                " ORLEX_FIS.SQ_PARAMETRO_CLIENTE.NEXTVAL, CODIGO_CLIENTE, 2, 212001"
                " FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = 'João Batista Ferreira'");
    // The wholesale type imposes its price table: the head office has it as its default.
    Roda(connection,
            "INSERT INTO ORLEX_FIN.CLIENTE_TABELA_PRECO (ID_CLIENTE_TABELA_PRECO, CODIGO_CLIENTE,"
            " SEQUENCIAL_TABELA_PRECO, PADRAO) SELECT ORLEX_FIN.SQ_CLIENTE_TABELA_PRECO.NEXTVAL,"
            " CODIGO_CLIENTE, 1, 1 FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R",
            {{QStringLiteral("R"), cerealista}});
}

} // namespace orlex::suite
