// The packages of the customer register's accounting and commercial tabs, on both engines:
// the customer-account answers by the company's chart (its own and its head company's), the
// analytic account made under a synthetic one with its number, name, type and classification,
// its refusals, and the rebuild of a customer's price tables by its type.
#include "suite/routines/FinPkgClienteContabilidade.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/SysUtils.h"
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

namespace {

// Company 1's chart: 112 "CLIENTES" (assets) with 112001 and 112002, 112002 a customer
// account made for customer 7; company 2 is a branch of company 1 (it uses company 1's chart)
// and company 3 has a chart of its own (312 with 312001). Customer 7 "MERCADO BOM PREÇO",
// customer 8 "PADARIA CENTRAL" with an account for company 1 in PARAMETRO_CLIENTE.
class ContabilidadeCliente : public orlex::test::RoutineTest {
protected:
    void SetUp() override
    {
        for (const char *sql : {
                 "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'UM')",
                 "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'DOIS')",
                 "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'TRES')",
                 "INSERT INTO ORLEX_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2)",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
                 " CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA, CLASSIFICACAO,"
                 " TIPO_CLASSIFICACAO) VALUES (1, 1, 112, NULL, 'CLIENTES', 112, 1, '1.1.2', 'A')",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
                 " CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA, CLASSIFICACAO,"
                 " TIPO_CLASSIFICACAO) VALUES (2, 1, 112001, 112, 'NACIONAIS', 112001, 1,"
                 " '1.1.2.0001', 'A')",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
                 " CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA, CLASSIFICACAO,"
                 " TIPO_CLASSIFICACAO) VALUES (3, 1, 112002, 112, 'MERCADO BOM PREÇO', 112002, 1,"
                 " '1.1.2.0002', 'A')",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
                 " CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA) VALUES"
                 " (4, 1, 113, NULL, 'INATIVA', 113, 0)",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
                 " CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA) VALUES"
                 " (5, 1, 113001, 113, 'SOB A INATIVA', 113001, 1)",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
                 " CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA) VALUES"
                 " (6, 3, 312, NULL, 'CLIENTES', 312, 1)",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
                 " CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA) VALUES"
                 " (7, 3, 312001, 312, 'CLIENTES TRES', 312001, 1)",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL_CLIENTE (CODIGO_CONTA_CONTABIL,"
                 " CODIGO_CLIENTE) VALUES (112002, 7)",
                 "INSERT INTO ORLEX_FIS.CONTA_CONTABIL_CLIENTE (CODIGO_CONTA_CONTABIL) VALUES"
                 " (112001)",
                 "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
                 " VALUES (7, 'MERCADO BOM PREÇO', 'J')",
                 "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
                 " VALUES (8, 'PADARIA CENTRAL', 'J')",
                 "INSERT INTO ORLEX_FIS.PARAMETRO_CLIENTE (ID_PARAMETRO_CLIENTE, CODIGO_CLIENTE,"
                 " CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL) VALUES (1, 8, 1, 112001)",
             })
            Run(sql);
    }
    QString Existe(const char *funcao, int empresa, int cliente)
    {
        return Call(QStringLiteral("ORLEX_FIS.PKG_PARAMETRO_CLIENTE.%1(:E, :C)")
                        .arg(QLatin1String(funcao)),
                    {{QStringLiteral("E"), empresa}, {QStringLiteral("C"), cliente}})
            .toString();
    }
    void Insere(int empresa, int cliente, int sintetica)
    {
        Run("BEGIN ORLEX_FIS.PKG_PARAMETRO_CLIENTE.INSERE_CONTA_ANALITICA_CLIENTE(:E, :C, :S);"
            " END;",
            {{QStringLiteral("E"), empresa},
             {QStringLiteral("C"), cliente},
             {QStringLiteral("S"), sintetica}});
    }
    QString Erro(int empresa, int cliente, int sintetica)
    {
        try {
            Insere(empresa, cliente, sintetica);
        } catch (const Exception &e) {
            return e.Message();
        }
        return {};
    }
};

} // namespace

TEST_F(ContabilidadeCliente, CustomerAccountAndLinkAreAnsweredByTheCompanysChart)
{
    const struct {
        const char *Funcao;
        int Empresa, Cliente;
        const char *Esperado;
    } casos[] = {
        {"EXISTE_CONTA_CONTABIL_CLIENTE", 1, 7, "S"}, // made for it in company 1's chart
        {"EXISTE_CONTA_CONTABIL_CLIENTE", 2, 7, "S"}, // a branch uses its head's chart
        {"EXISTE_CONTA_CONTABIL_CLIENTE", 3, 7, "N"}, // another chart
        {"EXISTE_CONTA_CONTABIL_CLIENTE", 1, 8, "N"}, // a shared customer account is not its own
        {"EXISTE_CONTA_VINCULADA", 1, 8, "S"},        // an account for company 1
        {"EXISTE_CONTA_VINCULADA", 3, 8, "N"},
        {"EXISTE_CONTA_VINCULADA", 1, 7, "N"},        // no account on its row yet
        {"EXISTE_CONTA_VINCULADA", 1, 99, "N"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Existe(c.Funcao, c.Empresa, c.Cliente), QLatin1String(c.Esperado))
            << c.Funcao << ' ' << c.Empresa << ' ' << c.Cliente;
    Run("UPDATE ORLEX_FIN.CLIENTE SET CODIGO_CONTA_CONTABIL = 112001 WHERE CODIGO_CLIENTE = 7");
    EXPECT_EQ(Existe("EXISTE_CONTA_VINCULADA", 3, 7), QStringLiteral("S"));
}

TEST_F(ContabilidadeCliente, AnAnalyticAccountIsMadeUnderTheSyntheticOneAndPutOnTheCustomer)
{
    // From company 2, a branch: the account goes into company 1's chart, numbered after the
    // highest sub-account, named after the customer, of the synthetic's type.
    Insere(2, 8, 112);
    const QVariant codigo = Scalar(
        QStringLiteral("SELECT CODIGO_CONTA_CONTABIL FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 8"));
    ASSERT_FALSE(codigo.isNull());
    EXPECT_GT(codigo.toDouble(), 112002);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CODIGO_EMPRESA || '/' || CONTA || '/' || CONTA_PAI"
                                    " || '/' || DESCRICAO || '/' || ATIVA || '/' || CLASSIFICACAO"
                                    " || '/' || TIPO_CLASSIFICACAO FROM ORLEX_FIS.CONTA_CONTABIL"
                                    " WHERE CODIGO_CONTA_CONTABIL = :K"),
                     {{QStringLiteral("K"), codigo}})
                  .toString(),
              QStringLiteral("1/112003/112/PADARIA CENTRAL/1/1.1.2.0003/A"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CODIGO_CLIENTE FROM ORLEX_FIS.CONTA_CONTABIL_CLIENTE"
                                    " WHERE CODIGO_CONTA_CONTABIL = :K"),
                     {{QStringLiteral("K"), codigo}})
                  .toInt(),
              8);
    // Its account for company 2 is none; company 1's stays as it was.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CODIGO_CONTA_CONTABIL FROM ORLEX_FIS.PARAMETRO_CLIENTE"
                                    " WHERE ID_PARAMETRO_CLIENTE = 1"))
                  .toInt(),
              112001);
    EXPECT_EQ(Existe("EXISTE_CONTA_CONTABIL_CLIENTE", 1, 8), QStringLiteral("S"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT orlex_fis.pkg_conta_contabil.possui_filhos("
                                    "CODIGO_CONTA_CONTABIL) FROM ORLEX_FIS.CONTA_CONTABIL"
                                    " WHERE CODIGO_CONTA_CONTABIL = :K"),
                     {{QStringLiteral("K"), codigo}})
                  .toInt(),
              0);

    // In company 1 the new account replaces the one of its per-company row; the next number
    // skips one that is taken.
    Run("INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
        " CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA) VALUES (9, 1, 112004, NULL,"
        " 'OCUPADA', 900, 1)");
    Insere(1, 8, 112);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT C.CONTA FROM ORLEX_FIS.PARAMETRO_CLIENTE P"
                                    " JOIN ORLEX_FIS.CONTA_CONTABIL C"
                                    " ON C.CODIGO_CONTA_CONTABIL = P.CODIGO_CONTA_CONTABIL"
                                    " WHERE P.ID_PARAMETRO_CLIENTE = 1"))
                  .toInt(),
              112005);
}

TEST_F(ContabilidadeCliente, AnAnalyticAccountIsRefusedWithoutAnActiveSyntheticOne)
{
    const struct {
        int Empresa, Cliente, Sintetica;
        const char *Mensagem;
    } casos[] = {
        {1, 99, 112, "ORA-20001: Cliente 99 não encontrado."},
        {1, 8, 999, "ORA-20001: Conta sintética 999 não cadastrada no plano de contas da empresa 1."},
        {1, 8, 312, "ORA-20001: Conta sintética 312 não cadastrada no plano de contas da empresa 1."},
        {1, 8, 113, "ORA-20001: Conta sintética 113 não está ativa."},
        {1, 8, 112001, "ORA-20001: Conta 112001 não é sintética."},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Erro(c.Empresa, c.Cliente, c.Sintetica), QString::fromUtf8(c.Mensagem))
            << c.Sintetica;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.CONTA_CONTABIL")).toInt(), 7);
}

TEST_F(ContabilidadeCliente, ATypeThatImposesItsTableRebuildsTheCustomersPriceTables)
{
    Run("INSERT INTO ORLEX_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, CODIGO_TIPO_CLIENTE,"
        " DESCRICAO, UTILIZA_TABELA_PRECO_PADRAO, SEQUENCIAL_TABELA_PRECO) VALUES"
        " (1, 1, 'VAREJO', 0, 5)");
    Run("INSERT INTO ORLEX_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, CODIGO_TIPO_CLIENTE,"
        " DESCRICAO, UTILIZA_TABELA_PRECO_PADRAO, SEQUENCIAL_TABELA_PRECO) VALUES"
        " (2, 2, 'ATACADO', 1, 6)");
    for (int tabela : {3, 4, 5, 6})
        Run("INSERT INTO ORLEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO)"
            " VALUES (:T, :T, 'TABELA')",
            {{QStringLiteral("T"), tabela}});
    for (int tabela : {3, 4})
        Run("INSERT INTO ORLEX_FIN.CLIENTE_TABELA_PRECO (ID_CLIENTE_TABELA_PRECO, CODIGO_CLIENTE,"
            " SEQUENCIAL_TABELA_PRECO, PADRAO) VALUES (ORLEX_FIN.SQ_CLIENTE_TABELA_PRECO.NEXTVAL,"
            " 7, :T, 0)",
            {{QStringLiteral("T"), tabela}});
    auto tabelas = [this] {
        // how many, and each table's key times ten plus its default flag, summed
        return Scalar(QStringLiteral("SELECT COUNT(*) || '/' || SUM(SEQUENCIAL_TABELA_PRECO * 10"
                                     " + PADRAO) FROM ORLEX_FIN.CLIENTE_TABELA_PRECO"
                                     " WHERE CODIGO_CLIENTE = 7"))
            .toString();
    };
    auto atualiza = [this](int tipo) {
        Run("BEGIN ORLEX_FIN.PKG_TIPO_CLIENTE.ATUALIZAR_TABELA_PRECO_CLIENTE(:T, :C); END;",
            {{QStringLiteral("T"), tipo}, {QStringLiteral("C"), 7}});
    };
    atualiza(1); // the type does not impose its table
    EXPECT_EQ(tabelas(), QStringLiteral("2/70"));
    atualiza(2);
    EXPECT_EQ(tabelas(), QStringLiteral("1/61"));
    atualiza(2);
    EXPECT_EQ(tabelas(), QStringLiteral("1/61"));
    atualiza(99);
    EXPECT_EQ(tabelas(), QStringLiteral("1/61"));
}
