// The balance functions' copy of the titles and cheques is built once per connection and
// kept up to date with what the connection writes: a payment written, changed, moved or
// removed, a title settled, added or removed, the configuration, the cheques' interest
// parameter and the holidays are read at once, without reading every open title again; a
// rolled-back write leaves nothing behind; another connection's write reads the copy anew.
#include "suite/routines/SaldosCache.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "suite/schema/SuiteSchema.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using orlex::engine::Connection;
using orlex::suite::SaldosCache;

namespace {

class Saldos : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FDb = orlex::suite::OpenSuiteDatabase(FDir.filePath(QStringLiteral("saldos.db")));
        FDb->Context().Clock = EncodeDateTime(2024, 4, 14, 10, 0, 0, 0);
        Run("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA')");
        Run("INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, PERCENTUAL_MORA_CHEQUE)"
            " VALUES (1, 0.1)");
        Run("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
            " VALUES (10, 'CLIENTE', 'J')");
        Run("INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real',"
            " 'R$')");
        Run("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
            " VALUES (1, 'A VISTA', 'D')");
        Run("UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MORA = 'METODO_C', CALCULO_MULTA = 'METODO_A'");
        // 60 titles of 200.00 due Friday 15/03/2024 with 0.5 % interest a day: more than the
        // titles read one by one before every open title is read at once
        for (int k = 1; k <= 60; ++k)
            Titulo(k);
        // a cheque of 300.00 due 04/04/2024
        Run("INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA,"
            " CODIGO_CLIENTE, NUMERO_CHEQUE, VALOR, DATA, VENCIMENTO) VALUES (1, 1, 10, '000123',"
            " 300, DATE '2024-03-04', DATE '2024-04-04')");
    }

    void Run(const char *sql) { FDb->Execute(QString::fromUtf8(sql)); }

    void Titulo(int key)
    {
        FDb->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER"
                                    " (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO,"
                                    "  CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR,"
                                    "  MORA_DIARIA, MULTA, CODIGO_INDICE)"
                                    " VALUES (:K, 1, :K, 10, DATE '2024-02-14',"
                                    "  DATE '2024-03-15', 200, 0.5, 0, 1)"),
                     {{QStringLiteral("K"), key}});
    }

    double Valor(const QString &sql)
    {
        auto q = FDb->Prepare(sql);
        q->Reset();
        const double v = q->Step() ? q->ValueDouble(0) : -1;
        q->Reset();
        return v;
    }

    int Cargas() { return SaldosCache::Of(*FDb).CargasDeTitulos(); }

    QTemporaryDir FDir;
    std::shared_ptr<Connection> FDb;
};

const char *const Total =
    "SELECT SUM(ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(SEQUENCIAL_TITULO_RECEBER, SYSDATE))"
    "  FROM ORLEX_FIN.TITULO_RECEBER";
const char *const Aberto7 =
    "SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(7, SYSDATE) FROM DUAL";

} // namespace

TEST_F(Saldos, WritesOfThisConnectionAreReadAtOnceWithoutReadingEveryTitleAgain)
{
    struct Passo {
        const char *Escrita; // nullptr: nothing written
        const char *Consulta;
        double Esperado;
    };
    const Passo passos[] = {
        {nullptr, Total, 12000},
        {nullptr, "SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MORA(7, SYSDATE) FROM DUAL", 30},
        // a payment of 40.00 on title 7, changed to 30.00, moved to title 8, removed
        {"INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
         " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (7, 1, 40, 40, DATE '2024-04-10')",
         Aberto7, 160},
        {nullptr, "SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(7, SYSDATE) FROM DUAL", 40},
        {nullptr, Total, 11960},
        {"UPDATE ORLEX_FIN.RECEBIMENTO_FATURA SET VALOR_BRUTO = 30", Aberto7, 170},
        {"UPDATE ORLEX_FIN.RECEBIMENTO_FATURA SET SEQUENCIAL_TITULO_RECEBER = 8", Aberto7, 200},
        {nullptr, "SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(8, SYSDATE) FROM DUAL", 170},
        {"DELETE FROM ORLEX_FIN.RECEBIMENTO_FATURA", Total, 12000},
        // a title settled, one added, one removed
        {"UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = DATE '2024-04-10'"
         " WHERE SEQUENCIAL_TITULO_RECEBER = 9",
         Total, 11800},
        {"INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
         " NUMERO_TITULO, CODIGO_CLIENTE, DATA_VENCIMENTO, VALOR) VALUES (61, 1, '61', 10,"
         " DATE '2024-03-15', 200)",
         Total, 12000},
        {"DELETE FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 61", Total, 11800},
        // the configuration: the title's 0.5 is then an amount a day, not a percentage
        {"UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MORA = 'METODO_A'",
         "SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MORA(7, SYSDATE) FROM DUAL", 15},
        // a title due Saturday 16/03 is late on Tuesday 19/03 (3 days of 0.50) until Monday
        // 18/03 becomes a holiday: then it is due on the 19th itself
        {"INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
         " NUMERO_TITULO, CODIGO_CLIENTE, DATA_VENCIMENTO, VALOR, MORA_DIARIA) VALUES (62, 1,"
         " '62', 10, DATE '2024-03-16', 200, 0.5)",
         "SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MORA(62, DATE '2024-03-19') FROM DUAL", 1.5},
        {"INSERT INTO ORLEX_FIN.FERIADO (CODIGO_EMPRESA, DATA, DESCRICAO)"
         " VALUES (0, DATE '2024-03-18', 'Feriado')",
         "SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MORA(62, DATE '2024-03-19') FROM DUAL", 0},
        // a cheque written off by 100.00, then a higher interest of the company's cheques
        {"INSERT INTO ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA (ID_RECEBIMENTO_CHEQUE_FATURA,"
         " SEQUENCIAL_CHEQUE_PRE, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
         " VALUES (1, 1, 1, 100, 100, DATE '2024-04-10')",
         "SELECT ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(1, SYSDATE) FROM DUAL", 202},
        {"UPDATE ORLEX_FIN.PARAMETROS SET PERCENTUAL_MORA_CHEQUE = 0.2",
         "SELECT ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(1, SYSDATE) FROM DUAL", 204},
        // a table the functions do not read
        {"INSERT INTO ORLEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (10, 1)", Total, 12000},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.Escrita ? p.Escrita : p.Consulta);
        if (p.Escrita)
            Run(p.Escrita);
        EXPECT_DOUBLE_EQ(Valor(QString::fromUtf8(p.Consulta)), p.Esperado);
        EXPECT_EQ(Cargas(), 1);
    }
}

TEST_F(Saldos, RolledBackWritesLeaveNothingBehind)
{
    EXPECT_DOUBLE_EQ(Valor(QString::fromUtf8(Total)), 12000);
    const char *pagamento =
        "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (7, 1, 50, 50, DATE '2024-04-10')";
    // inside the transaction the function reads what the transaction wrote
    FDb->StartTransaction();
    Run(pagamento);
    EXPECT_DOUBLE_EQ(Valor(QString::fromUtf8(Aberto7)), 150);
    FDb->Rollback();
    EXPECT_DOUBLE_EQ(Valor(QString::fromUtf8(Aberto7)), 200);
    // a block that fails is rolled back to before it
    EXPECT_THROW(FDb->Execute(QStringLiteral("BEGIN\n") + QString::fromUtf8(pagamento) +
                              QStringLiteral(";\n  RAISE_APPLICATION_ERROR(-20001, 'falhou');\n"
                                             "END;")),
                 EDatabaseError);
    EXPECT_DOUBLE_EQ(Valor(QString::fromUtf8(Aberto7)), 200);
    EXPECT_DOUBLE_EQ(Valor(QString::fromUtf8(Total)), 12000);
    EXPECT_EQ(Cargas(), 1);
}

TEST_F(Saldos, AnotherConnectionsWriteIsReadAtOnce)
{
    EXPECT_DOUBLE_EQ(Valor(QString::fromUtf8(Total)), 12000);
    auto outra = orlex::suite::OpenSuiteDatabase(FDir.filePath(QStringLiteral("saldos.db")));
    outra->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (10, 1, 10, 10, DATE '2024-04-10')"));
    EXPECT_DOUBLE_EQ(Valor(QString::fromUtf8(Total)), 11990);
    // the other session may have changed anything: the copy was read anew
    EXPECT_EQ(Cargas(), 2);
}

TEST_F(Saldos, ARunSeesItsConnectionsWritesAtOnceAndAnotherConnectionsInTheNextRun)
{
    EXPECT_DOUBLE_EQ(Valor(QString::fromUtf8(Total)), 12000);
    auto lista = FDb->Prepare(QStringLiteral(
        "SELECT SEQUENCIAL_TITULO_RECEBER,"
        "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(SEQUENCIAL_TITULO_RECEBER, SYSDATE)"
        "  FROM ORLEX_FIN.TITULO_RECEBER ORDER BY SEQUENCIAL_TITULO_RECEBER"));
    const auto ate = [&](int titulo) {
        while (lista->Step())
            if (lista->ValueInt64(0) == titulo)
                return lista->ValueDouble(1);
        return -1.0;
    };
    const auto pagamento = [](int titulo, int valor) {
        return QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER,"
                              " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (%1, 1,"
                              " %2, %2, DATE '2024-04-10')")
            .arg(titulo)
            .arg(valor);
    };
    auto outra = orlex::suite::OpenSuiteDatabase(FDir.filePath(QStringLiteral("saldos.db")));
    EXPECT_DOUBLE_EQ(ate(5), 200);
    // while the list runs: this connection pays title 30, another one title 20
    FDb->Execute(pagamento(30, 15));
    outra->Execute(pagamento(20, 10));
    EXPECT_DOUBLE_EQ(ate(20), 200);
    EXPECT_DOUBLE_EQ(ate(30), 185);
    lista->Reset();
    EXPECT_DOUBLE_EQ(ate(20), 190);
    EXPECT_DOUBLE_EQ(ate(30), 185);
    lista->Reset();
}
