// The balance functions' copy of the titles and cheques is built once per connection and
// kept up to date with what the connection writes: a payment written, changed, moved or
// removed, a title's settlement by cheque, a title settled, added or removed, the
// configuration, the cheques' interest parameter and the holidays are read at once, without
// reading every open title again; a rolled-back write leaves nothing behind; another
// connection's write reads the copy anew. On a server the functions read through at every
// call (the copy hears only its own connection, and a function that a statement calls per row
// runs inside the server): there the same cases hold with the copy never read.
#include "suite/routines/SaldosCache.h"
#include "platform/db/engine/Engine.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/suite/routines/SaldosAmostra.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/SuiteScratch.h"

#include <gtest/gtest.h>

#include <QMetaType>
#include <QSettings>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

using orlex::engine::Connection;
using orlex::suite::SaldosCache;

namespace {

class Saldos : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // a file, so that another session may open it (on the server, a database of its own)
        FSuite = std::make_unique<orlex::test::SuiteOnEngine>(
            FDir.filePath(QStringLiteral("saldos.db")));
        FDb = FSuite->Connection();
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
                                    " VALUES (:K, 1, :N, 10, DATE '2024-02-14',"
                                    "  DATE '2024-03-15', 200, 0.5, 0, 1)"),
                     {{QStringLiteral("K"), key}, {QStringLiteral("N"), QString::number(key)}});
    }

    // The number the query answers; -1 without a row.
    double Valor(const QString &sql) { return orlex::test::ValueOf(*FDb, sql, {}, -1).toDouble(); }

    int Cargas() { return SaldosCache::Of(*FDb).CargasDeTitulos(); }
    // The readings of every open title the copy made so far: n on the embedded engine, none
    // on a server, where the copy is not used.
    int CargasEsperadas(int n) const { return FSuite->Server() ? 0 : n; }

    std::shared_ptr<Connection> Outra() const { return FSuite->Open(); }

    QTemporaryDir FDir;
    std::unique_ptr<orlex::test::SuiteOnEngine> FSuite; // the database, on either engine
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
        // title 7 settled in full by a cheque, then the cheque's line removed
        {"INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE,"
         " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
         " VALUES (1, 7, 1, 200, 200, DATE '2024-04-10')",
         Aberto7, 0},
        {nullptr, Total, 11800},
        {"DELETE FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE", Aberto7, 200},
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
        EXPECT_EQ(Cargas(), CargasEsperadas(1));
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
    EXPECT_EQ(Cargas(), CargasEsperadas(1));
}

TEST_F(Saldos, AnotherConnectionsWriteIsReadAtOnce)
{
    EXPECT_DOUBLE_EQ(Valor(QString::fromUtf8(Total)), 12000);
    auto outra = Outra();
    outra->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (10, 1, 10, 10, DATE '2024-04-10')"));
    EXPECT_DOUBLE_EQ(Valor(QString::fromUtf8(Total)), 11990);
    // the other session may have changed anything: the copy was read anew
    EXPECT_EQ(Cargas(), CargasEsperadas(2));
    // and so is a change of the title itself, from SQL and from a block
    outra->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR = 250"
                                  " WHERE SEQUENCIAL_TITULO_RECEBER = 7"));
    EXPECT_DOUBLE_EQ(Valor(QString::fromUtf8(Aberto7)), 250);
    EXPECT_DOUBLE_EQ(
        orlex::test::BlockValue(
            *FDb, QStringLiteral("ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(7, SYSDATE)"))
            .toDouble(),
        250);
}

// On the embedded engine a list that runs reads each row as it steps: it sees its own
// connection's write at once. A server reads the rows whole when the statement runs, as
// Oracle's statement sees the database as it was when it began: there the run sees neither
// write. The next run sees both on either engine.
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
    auto outra = Outra();
    EXPECT_DOUBLE_EQ(ate(5), 200);
    // while the list runs: this connection pays title 30, another one title 20
    FDb->Execute(pagamento(30, 15));
    outra->Execute(pagamento(20, 10));
    EXPECT_DOUBLE_EQ(ate(20), 200);
    EXPECT_DOUBLE_EQ(ate(30), FSuite->Server() ? 200 : 185);
    lista->Reset();
    EXPECT_DOUBLE_EQ(ate(20), 190);
    EXPECT_DOUBLE_EQ(ate(30), 185);
    lista->Reset();
}

TEST_F(Saldos, AnotherConnectionsWriteToALinkedFileIsReadOverTheLink)
{
    if (FSuite->Server())
        GTEST_SKIP() << "a database link names another SQLite file; the server reads none "
                        "(ORA-02019)";
    // a session on another file asks for these titles' balances over a database link; this
    // fixture's connection is then another connection writing the linked file
    const QByteArray config = qgetenv("ORLEX_CONFIG");
    const QString ini = FDir.filePath(QStringLiteral("orlex.ini"));
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("database_links/MATRIZ"),
                          FDir.filePath(QStringLiteral("saldos.db")));
        settings.sync();
    }
    qputenv("ORLEX_CONFIG", ini.toUtf8());
    orlex::test::CopySuiteSchema(FDir.filePath(QStringLiteral("local.db"))); // made once
    auto local = orlex::suite::OpenSuiteDatabase(FDir.filePath(QStringLiteral("local.db")));
    local->Context().Clock = FDb->Context().Clock;
    const auto valor = [&](const char *sql) {
        auto q = local->Prepare(QString::fromUtf8(sql));
        const double v = q->Step() ? q->ValueDouble(0) : -1;
        q->Reset();
        return v;
    };
    const char *const um =
        "SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO@MATRIZ(7, SYSDATE) FROM DUAL";
    const char *const todos =
        "SELECT SUM(ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO@MATRIZ(SEQUENCIAL_TITULO_RECEBER,"
        " SYSDATE)) FROM ORLEX_FIN.TITULO_RECEBER@MATRIZ";
    EXPECT_DOUBLE_EQ(valor(um), 200);
    EXPECT_DOUBLE_EQ(valor(todos), 12000);
    Run("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (7, 1, 50, 50, DATE '2024-04-10')");
    EXPECT_DOUBLE_EQ(valor(um), 150);
    EXPECT_DOUBLE_EQ(valor(todos), 11950);
    Run("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR = 300 WHERE SEQUENCIAL_TITULO_RECEBER = 8");
    EXPECT_DOUBLE_EQ(valor(todos), 12050);
    local.reset();
    qputenv("ORLEX_CONFIG", config);
}

namespace {

// Makes SQLite interrupt the statements of the connection whose text holds the words and no
// WHERE while they run (a failure of SQLite halfway through a reading).
class Interrupcao {
public:
    Interrupcao(sqlite3 *db, const char *palavras) : FDb(db), FPalavras(palavras)
    {
        sqlite3_progress_handler(FDb, 1, &Interrupcao::Interrompe, this);
    }
    ~Interrupcao() { sqlite3_progress_handler(FDb, 0, nullptr, nullptr); }

private:
    static int Interrompe(void *p)
    {
        const auto *self = static_cast<const Interrupcao *>(p);
        for (sqlite3_stmt *s = sqlite3_next_stmt(self->FDb, nullptr); s;
             s = sqlite3_next_stmt(self->FDb, s))
            if (sqlite3_stmt_busy(s) && std::strstr(sqlite3_sql(s), self->FPalavras) &&
                !std::strstr(sqlite3_sql(s), "WHERE"))
                return 1;
        return 0;
    }
    sqlite3 *FDb;
    const char *FPalavras;
};

} // namespace

TEST_F(Saldos, AReadingThatFailsHalfwayLeavesNothingWrongBehind)
{
    if (FSuite->Server())
        GTEST_SKIP() << "interrupts the copy's reading inside SQLite; on a server the copy is "
                        "not read";
    Run("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,"
        " VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (5, 1, 30, 30, DATE '2024-04-01')");
    Run("INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE,"
        " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
        " VALUES (1, 40, 1, 45, 45, DATE '2024-04-01')");
    const QString mora7 =
        QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MORA(7, SYSDATE) FROM DUAL");
    // the reading of every open title's settlement lines fails, and so does the list that
    // asked; the next list reads the titles with their lines
    {
        Interrupcao falha(orlex::engine::SqliteHandleOf(*FDb), "RECEBIMENTO_TITULO_CHEQUE");
        EXPECT_THROW(Valor(QString::fromUtf8(Total)), EDatabaseError);
    }
    EXPECT_DOUBLE_EQ(Valor(QString::fromUtf8(Total)), 11925);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(5,"
                                          " SYSDATE) FROM DUAL")),
                     170);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(40,"
                                          " SYSDATE) FROM DUAL")),
                     45);
    // the configuration kept, then read inside a transaction by a call that fails: the copy
    // keeps no half-read configuration (interest as a percentage: 30.00, not 0.50 a day)
    EXPECT_DOUBLE_EQ(Valor(mora7), 30);
    FDb->StartTransaction();
    FDb->LockForWrite(); // a transaction that writes (the session table alone takes no lock)
    Run("INSERT INTO ORLEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, 1)");
    {
        Interrupcao falha(orlex::engine::SqliteHandleOf(*FDb), "CONFIG_ORLEX");
        EXPECT_THROW(Valor(mora7), EDatabaseError);
    }
    FDb->Rollback();
    EXPECT_DOUBLE_EQ(Valor(mora7), 30);
}

TEST_F(Saldos, KeysBeyondTheIntegersAreAnsweredAsTheDatabaseDoes)
{
    if (FSuite->Server())
        GTEST_SKIP() << "keys SQLite stores as reals beyond its integers; the server's NUMBER(10) "
                        "key refuses them, and the copy is not read there";
    // titles whose keys a 64-bit integer does not hold (reals of 1e19 and -1e19) or holds at
    // its end, beside the dense keys 1..60, each with a payment: one settled before the copy
    // is read, one written while the copy is kept, then one more and every open title read
    // again after another connection's write
    const auto titulo = [&](const QVariant &key, const QVariant &baixa) {
        FDb->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER"
                                    " (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO,"
                                    "  CODIGO_CLIENTE, DATA_VENCIMENTO, DATA_BAIXA, VALOR,"
                                    "  MORA_DIARIA, CODIGO_INDICE)"
                                    " VALUES (:K, 1, 'X', 10, DATE '2024-03-15', :B, 150, 0.5, 1)"),
                     {{QStringLiteral("K"), key}, {QStringLiteral("B"), baixa}});
        FDb->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA"
                           " (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO,"
                           "  VALOR_LIQUIDO, DATA) VALUES (:K, 1, 20, 20, DATE '2024-04-01')"),
            {{QStringLiteral("K"), key}});
    };
    const QString lista = QStringLiteral(
        "SELECT SEQUENCIAL_TITULO_RECEBER,"
        "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(SEQUENCIAL_TITULO_RECEBER, SYSDATE),"
        "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(SEQUENCIAL_TITULO_RECEBER, SYSDATE),"
        "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(SEQUENCIAL_TITULO_RECEBER, SYSDATE)"
        "  FROM ORLEX_FIN.TITULO_RECEBER ORDER BY SEQUENCIAL_TITULO_RECEBER");
    const auto linhas = [&] {
        QStringList rows;
        auto q = FDb->Prepare(lista);
        while (q->Step())
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(q->ValueText(0), q->ValueText(1), q->ValueText(2), q->ValueText(3));
        q->Reset();
        return rows.join(u'\n');
    };
    // inside a write transaction every call reads the database
    const auto doBanco = [&] {
        FDb->StartTransaction();
        Run("INSERT INTO ORLEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, 1)");
        const QString rows = linhas();
        FDb->Rollback();
        return rows;
    };
    titulo(-1e19, EncodeDate(2024, 4, 2));
    EXPECT_EQ(linhas(), doBanco());
    EXPECT_EQ(Cargas(), 1);
    titulo(qlonglong(std::numeric_limits<int64_t>::min()), QVariant());
    EXPECT_EQ(linhas(), doBanco());
    EXPECT_EQ(Cargas(), 1);
    titulo(1e19, QVariant());
    auto outra = Outra();
    outra->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR = 250"
                                  " WHERE SEQUENCIAL_TITULO_RECEBER = 3"));
    EXPECT_EQ(linhas(), doBanco());
    EXPECT_GT(Cargas(), 1);
}

namespace {

// The sample database of SaldosAmostra.h, for answers of the copy compared with the
// database's read row by row.
class SaldosDiferencial : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (orlex::test::OnServer())
            GTEST_SKIP() << "the copy against the database on the embedded engine; on a server "
                            "the copy is not used, and SaldosEntreMotores holds the server's "
                            "functions to the same sample";
        ASSERT_TRUE(FDir.isValid());
        // a copy of the schema made once
        orlex::test::CopySuiteSchema(FDir.filePath(QStringLiteral("diferencial.db")));
        FDb = orlex::suite::OpenSuiteDatabase(FDir.filePath(QStringLiteral("diferencial.db")));
        orlex::test::SaldosAmostra(*FDb, GetParam() == 1);
    }

    void Run(const QString &sql) { FDb->Execute(sql); }

    QStringList Saldos() { return orlex::test::SaldosAmostra::Saldos(*FDb, true); }

    // The same, read from the database row by row: inside a write transaction the copy is
    // not used.
    QStringList SaldosDoBanco()
    {
        FDb->StartTransaction();
        Run(QStringLiteral("INSERT INTO ORLEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, 1)"));
        const QStringList rows = Saldos();
        FDb->Rollback();
        return rows;
    }

    // The rows that differ, the copy's above the database's.
    static QString Diferencas(const QStringList &copia, const QStringList &banco)
    {
        return orlex::test::SaldosAmostra::Diferencas(copia, banco, "copy", "database");
    }

    int Cargas() { return SaldosCache::Of(*FDb).CargasDeTitulos(); }

    QTemporaryDir FDir;
    std::shared_ptr<Connection> FDb;
};

} // namespace

TEST_P(SaldosDiferencial, TheCopyAnswersAsTheDatabaseReadRowByRow)
{
    struct Passo {
        const char *Escrita; // nullptr: nothing written
        bool OutraConexao;
    };
    const Passo passos[] = {
        {nullptr, false},
        // a payment of a title and one of a cheque, a title settled, one that was settled
        // reopened, a holiday on a due day, the way interest is stored
        {"INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA,"
         " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
         " SELECT 9001, MIN(SEQUENCIAL_TITULO_RECEBER), 1, 12.34, 12.34, DATE '2024-03-10'"
         "   FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER > 50",
         false},
        {"INSERT INTO ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA (ID_RECEBIMENTO_CHEQUE_FATURA,"
         " SEQUENCIAL_CHEQUE_PRE, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
         " VALUES (9000, 40, 1, 55.5, 55.5, DATE '2024-03-11')",
         false},
        {"UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = DATE '2024-04-01'"
         " WHERE SEQUENCIAL_TITULO_RECEBER = (SELECT MAX(SEQUENCIAL_TITULO_RECEBER)"
         "   FROM ORLEX_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NULL)",
         false},
        {"UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = NULL"
         " WHERE SEQUENCIAL_TITULO_RECEBER = (SELECT MIN(SEQUENCIAL_TITULO_RECEBER)"
         "   FROM ORLEX_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NOT NULL)",
         false},
        // Monday 11/03: what fell due on the weekend before is carried to the 12th
        {"INSERT INTO ORLEX_FIN.FERIADO (CODIGO_EMPRESA, DATA) VALUES (1, DATE '2024-03-11')",
         false},
        {"UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MORA = 'METODO_A', CALCULO_MULTA = 'METODO_C'",
         false},
        // another connection's payment
        {"INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA,"
         " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
         " SELECT 9002, MAX(SEQUENCIAL_TITULO_RECEBER), 1, 99.99, 99.99, DATE '2024-03-12'"
         "   FROM ORLEX_FIN.TITULO_RECEBER",
         true},
    };
    auto outra = orlex::suite::OpenSuiteDatabase(FDir.filePath(QStringLiteral("diferencial.db")));
    int cargas = 1;
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.Escrita ? p.Escrita : "nothing written");
        if (p.Escrita)
            (p.OutraConexao ? *outra : *FDb).Execute(QString::fromUtf8(p.Escrita));
        const QStringList banco = SaldosDoBanco();
        ASSERT_GT(banco.size(), 200);
        // the first run after a change fills the copy as it goes, the second reads it
        for (int vez = 1; vez <= 2; ++vez)
            EXPECT_EQ(Diferencas(Saldos(), banco), QString()) << "run " << vez;
        if (p.OutraConexao)
            ++cargas;
        EXPECT_EQ(Cargas(), cargas);
    }
}

INSTANTIATE_TEST_SUITE_P(Chaves, SaldosDiferencial, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 0 ? std::string("Densas")
                                                    : std::string("Esparsas");
                         });
