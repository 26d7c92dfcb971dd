// The logon of a user through the registered handler, and the check that a text from a user is
// one query that changes nothing.
#include "platform/db/engine/Access.h"

#include "platform/db/engine/SqliteAccess.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orlex::engine;

namespace {

class Access : public ::testing::Test {
protected:
    std::shared_ptr<Connection> C = Connection::Open(QStringLiteral(":memory:"));
    void SetUp() override
    {
        C->ExecuteScript(
            QStringLiteral("CREATE TABLE ORLEX_FIN.BANCO (\n"
                           "  CODIGO_BANCO NUMBER(4) NOT NULL,\n"
                           "  NOME VARCHAR2(60)\n"
                           ");\n"
                           "CREATE SEQUENCE ORLEX_FIN.SQ_BANCO;\n"
                           "CREATE TABLE ORLEX_FIN.BANCO_LOG (TEXTO VARCHAR2(60));\n"));
        C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.BANCO VALUES (237, 'Bradesco')"));
        static bool registered = false;
        if (!registered) {
            registered = true;
            Routine leitura;
            leitura.Name = QStringLiteral("ORLEX.PKG_ACESSO.LEITURA");
            leitura.Call = [](Connection &, QVector<QVariant> &) { return QVariant(1); };
            RoutineRegistry::Instance().Register(leitura);
            Routine gravacao = leitura;
            gravacao.Name = QStringLiteral("ORLEX.PKG_ACESSO.GRAVACAO");
            gravacao.Commits = true;
            RoutineRegistry::Instance().Register(gravacao);
            // Functions that change data or the session behind a function's name: the check
            // of the text cannot tell them from LEITURA.
            auto funcao = [](const char *name, std::function<void(Connection &)> body) {
                Routine r;
                r.Name = QLatin1String(name);
                r.Call = [body](Connection &c, QVector<QVariant> &) {
                    body(c);
                    return QVariant(1);
                };
                RoutineRegistry::Instance().Register(r);
            };
            funcao("ORLEX.PKG_ACESSO.INSERE", [](Connection &c) {
                c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.BANCO_LOG VALUES ('lido')"));
            });
            funcao("ORLEX.PKG_ACESSO.APAGA",
                   [](Connection &c) { c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.BANCO")); });
            funcao("ORLEX.PKG_ACESSO.SEQUENCIA", [](Connection &c) {
                auto s = c.Prepare(QStringLiteral("SELECT ORLEX_FIN.SQ_BANCO.NEXTVAL FROM DUAL"));
                s->Step();
            });
            funcao("ORLEX.PKG_ACESSO.CONFIRMA", [](Connection &c) { c.Commit(); });
            funcao("ORLEX.PKG_ACESSO.EMPRESA", [](Connection &c) {
                c.Execute(QStringLiteral("BEGIN ORLEX.PKG_ACESSO.MUDA_EMPRESA(7); END;"));
            });
            funcao("ORLEX.PKG_ACESSO.DEFINE", [](Connection &c) {
                c.Execute(QStringLiteral("CREATE TABLE ORLEX_FIN.INTRUSA (A NUMBER)"));
            });
            // Straight on SQLite's handle, ignoring what SQLite answers.
            funcao("ORLEX.PKG_ACESSO.PRAGMA", [](Connection &c) {
                sqlite3_exec(orlex::engine::SqliteHandleOf(c), "PRAGMA foreign_keys=OFF", nullptr,
                             nullptr, nullptr);
            });
            funcao("ORLEX.PKG_ACESSO.ANEXA", [](Connection &c) {
                sqlite3_exec(orlex::engine::SqliteHandleOf(c), "ATTACH ':memory:' AS intrusa",
                             nullptr, nullptr, nullptr);
            });
            funcao("ORLEX.PKG_ACESSO.CRU", [](Connection &c) {
                sqlite3_exec(orlex::engine::SqliteHandleOf(c), "DELETE FROM \"ORLEX_FIN.BANCO\"",
                             nullptr, nullptr, nullptr);
            });
            funcao("ORLEX.PKG_ACESSO.CONTA", [](Connection &c) {
                auto s = c.Prepare(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.BANCO"));
                s->Step();
            });
            Routine muda;
            muda.Name = QStringLiteral("ORLEX.PKG_ACESSO.MUDA_EMPRESA");
            muda.IsFunction = false;
            muda.MinArgs = muda.MaxArgs = 1;
            muda.Call = [](Connection &c, QVector<QVariant> &args) {
                c.Context().Empresa = args.value(0).toDouble();
                return QVariant();
            };
            RoutineRegistry::Instance().Register(muda);
        }
    }
    // What a statement could have changed: rows, the sequence, the session's company, the
    // connection's settings and files, the schema.
    QStringList Estado()
    {
        QStringList s;
        for (const char *sql :
             {"SELECT COUNT(*) FROM \"ORLEX_FIN.BANCO\"",
              "SELECT COUNT(*) FROM \"ORLEX_FIN.BANCO_LOG\"",
              "SELECT LAST_VALUE FROM \"ORLEX$SEQUENCE\" WHERE NAME = 'ORLEX_FIN.SQ_BANCO'",
              "PRAGMA foreign_keys", "SELECT COUNT(*) FROM pragma_database_list",
              "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%INTRUSA%'"}) {
            sqlite3_stmt *st = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(orlex::engine::SqliteHandleOf(*C), sql, -1, &st, nullptr),
                      SQLITE_OK)
                << sql;
            s << (sqlite3_step(st) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char *>(
                                                       sqlite3_column_text(st, 0)))
                                                 : QStringLiteral("?"));
            sqlite3_finalize(st);
        }
        s << QString::number(C->Context().Empresa) << QString::number(C->InTransaction());
        return s;
    }
    void TearDown() override { SetLogonHandler(nullptr); }

    // The engine's verdict: empty when accepted, else the error's code and text.
    QString Verdict(const QString &sql)
    {
        try {
            CheckReadOnlyQuery(*C, sql);
            return QString();
        } catch (const EDatabaseError &e) {
            return QString::number(e.ErrorCode()) + u' ' + e.Message();
        }
    }
};

TEST_F(Access, OneQueryThatChangesNothingIsAcceptedAndNothingElse)
{
    struct TCase {
        const char *Sql;
        const char *Refusal; // nullptr: accepted; else a part of the message
    };
    const TCase cases[] = {
        {"SELECT * FROM ORLEX_FIN.BANCO WHERE NOME LIKE 'Bra%'", nullptr},
        {"SELECT * FROM ( SELECT NOME FROM ORLEX_FIN.BANCO ) X where (NOME = 'a;b') and 1 = 0",
         nullptr},
        {"WITH B AS (SELECT * FROM ORLEX_FIN.BANCO) SELECT COUNT(*) FROM B", nullptr},
        {"SELECT ORLEX.PKG_ACESSO.LEITURA FROM DUAL", nullptr},
        {"SELECT * FROM ORLEX_FIN.BANCO;", nullptr},
        {"SELECT * FROM ORLEX_FIN.BANCO; DELETE FROM ORLEX_FIN.BANCO",
         "não uma segunda instrução depois de um ';'"},
        {"SELECT * FROM ( SELECT 1 A FROM DUAL ) X where (1 = 1); DROP TABLE ORLEX_FIN.BANCO",
         "não uma segunda instrução depois de um ';'"},
        {"DELETE FROM ORLEX_FIN.BANCO", "1031 ORA-01031: insufficient privileges: aqui só pode "
                                        "ser executada uma consulta que não altera nada, não um "
                                        "INSERT, UPDATE ou DELETE"},
        {"UPDATE ORLEX_FIN.BANCO SET NOME = 'x'", "não um INSERT, UPDATE ou DELETE"},
        {"BEGIN :r := ORLEX.PKG_ACESSO.GRAVACAO; END;", "não um bloco anônimo"},
        {"DROP TABLE ORLEX_FIN.BANCO", "não uma definição (DDL)"},
        {"COMMIT", "não o fim de uma transação"},
        {"WITH B AS (SELECT 1 X FROM DUAL) DELETE FROM ORLEX_FIN.BANCO", "uma instrução que grava"},
        {"SELECT ORLEX_FIN.SQ_BANCO.NEXTVAL FROM DUAL", "o NEXTVAL de uma sequência"},
        {"SELECT NOME FROM ORLEX_FIN.BANCO WHERE 1 = ORLEX.PKG_ACESSO.GRAVACAO",
         "a rotina ORLEX.PKG_ACESSO.GRAVACAO, que pode alterar dados"},
        {"SELECT NOME FROM ORLEX_FIN.BANCO WHERE CODIGO = 1", "ORA-00904"},
        // A double-quoted word is a name, never a text.
        {"SELECT NOME FROM ORLEX_FIN.BANCO WHERE \"NAO_EXISTE\" = 'NAO_EXISTE'", "ORA-00904"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Sql);
        const QString verdict = Verdict(QString::fromUtf8(c.Sql));
        if (!c.Refusal)
            EXPECT_EQ(verdict, QString());
        else
            EXPECT_TRUE(verdict.contains(QString::fromUtf8(c.Refusal))) << verdict.toStdString();
    }
    // Nothing ran.
    auto count = C->Prepare(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.BANCO"));
    ASSERT_TRUE(count->Step());
    EXPECT_EQ(count->ValueInt64(0), 1);
    count->Reset();
}

// The engine's own function names, in any case or quoting, are refused in a user's text: with
// them a text reaches a routine or a sequence whatever the translator would have seen
// (a routine's name as a value becomes a bound parameter in the filter dialogs). Nothing ran.
TEST_F(Access, TheEnginesInternalFunctionsAreRefusedInAUsersText)
{
    const QStringList antes = Estado();
    const char *const hostis[] = {
        "SELECT NOME FROM ORLEX_FIN.BANCO WHERE ORA_CALL('ORLEX.PKG_ACESSO.GRAVACAO') = 1",
        "SELECT NOME FROM ORLEX_FIN.BANCO WHERE ORA_CALL(:nome, 7) IS NULL",
        "SELECT 1 FROM ORLEX_FIN.BANCO WHERE ora_call('ORLEX.PKG_ACESSO.MUDA_EMPRESA', 7) IS NULL",
        "SELECT NOME FROM ORLEX_FIN.BANCO WHERE \"ora_call\"('ORLEX.PKG_ACESSO.APAGA') = 1",
        "SELECT NOME FROM ORLEX_FIN.BANCO WHERE ora_nextval('ORLEX_FIN.SQ_BANCO') > 0",
        "SELECT Ora_NextVal(:s) FROM DUAL",
        "SELECT NOME FROM ORLEX_FIN.BANCO WHERE \"ORA_VIEW_ROW\"() IS NULL",
        "SELECT ORA_ADD(1, 2) FROM DUAL",
    };
    for (const char *sql : hostis) {
        SCOPED_TRACE(sql);
        const QString verdict = Verdict(QString::fromUtf8(sql));
        EXPECT_TRUE(verdict.startsWith(QStringLiteral("1031 ORA-01031"))) << verdict.toStdString();
        EXPECT_TRUE(verdict.contains(QStringLiteral("a função interna do mecanismo ORA_")))
            << verdict.toStdString();
    }
    EXPECT_EQ(Estado(), antes);
}

// A text that passed the check runs read-only wherever it runs: what it calls may read, and
// whatever it would change is refused while it runs (ORA-01031), however it is reached: DML
// and DDL through the engine or straight on SQLite's handle, a sequence, a commit, a
// procedure that sets the session's company in a block, PRAGMA, ATTACH. Nothing changed, and
// the connection is as it was. The same function in a statement of the program's own runs.
TEST_F(Access, ACheckedTextRunsReadOnly)
{
    const QStringList antes = Estado();
    struct TCaso {
        const char *Funcao;
        bool Refused;     // else the function's own code ignored SQLite's refusal
        bool Transaction; // run inside the program's transaction, which is then rolled back
    };
    const TCaso casos[] = {
        {"INSERE", true, false},  {"APAGA", true, false},   {"SEQUENCIA", true, false},
        {"CONFIRMA", true, true}, {"EMPRESA", true, false}, {"DEFINE", true, false},
        {"PRAGMA", false, false}, {"ANEXA", false, false},  {"CRU", false, false},
    };
    for (const TCaso &caso : casos) {
        SCOPED_TRACE(caso.Funcao);
        const QString sql =
            QStringLiteral("SELECT * FROM ( SELECT NOME FROM ORLEX_FIN.BANCO ) X where "
                           "(ORLEX.PKG_ACESSO.%1 = 1)")
                .arg(QLatin1String(caso.Funcao));
        ASSERT_EQ(Verdict(sql), QString()) << "the text alone changes nothing";
        if (caso.Transaction) {
            C->StartTransaction();
            C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.BANCO VALUES (341, 'Itaú')"));
        }
        QString erro;
        try {
            auto s = C->Prepare(sql);
            while (s->Step()) {
            }
        } catch (const EDatabaseError &e) {
            erro = QString::number(e.ErrorCode()) + u' ' + e.Message();
        }
        if (caso.Transaction) {
            EXPECT_TRUE(C->InTransaction()) << "the program's transaction is still open";
            C->Rollback();
        }
        if (caso.Refused) {
            EXPECT_TRUE(erro.startsWith(QStringLiteral("1031 ORA-01031"))) << erro.toStdString();
        }
        EXPECT_EQ(Estado(), antes);
    }
    // What only reads runs as before, within the checked text and beside it.
    const QString leitura = QStringLiteral(
        "SELECT * FROM ( SELECT NOME FROM ORLEX_FIN.BANCO ) X where (ORLEX.PKG_ACESSO.CONTA = 1 "
        "AND ORLEX.PKG_ACESSO.LEITURA = 1)");
    ASSERT_EQ(Verdict(leitura), QString());
    auto s = C->Prepare(leitura);
    ASSERT_TRUE(s->Step());
    EXPECT_EQ(s->ValueText(0), QStringLiteral("Bradesco"));
    EXPECT_FALSE(s->Step());
    EXPECT_EQ(C->Execute(QStringLiteral("SELECT ORLEX.PKG_ACESSO.INSERE FROM DUAL")), 0);
    EXPECT_EQ(C->Execute(QStringLiteral("BEGIN ORLEX.PKG_ACESSO.MUDA_EMPRESA(3); END;")), 0);
    EXPECT_EQ(C->Context().Empresa, 3);
    auto count = C->Prepare(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.BANCO_LOG"));
    ASSERT_TRUE(count->Step());
    EXPECT_EQ(count->ValueInt64(0), 1);
}

TEST_F(Access, LogonGoesThroughTheHandlerAndIsDeniedWithoutOne)
{
    auto code = [&](const QString &user, const QString &password) {
        try {
            Logon(*C, user, password);
            return 0;
        } catch (const EDatabaseError &e) {
            EXPECT_FALSE(e.Message().contains(password)) << "the password never shows";
            return e.ErrorCode();
        }
    };
    EXPECT_EQ(code(QStringLiteral("ANA"), QStringLiteral("Segredo1")), 1017);
    SetLogonHandler([](Connection &c, const QString &user, const QString &password) {
        if (password != QLatin1String("Segredo1"))
            throw EDatabaseError(QStringLiteral("ORA-01017: invalid username/password"), 1017);
        c.Context().User = user.toUpper();
    });
    EXPECT_EQ(code(QStringLiteral("ana"), QStringLiteral("segredo1")), 1017);
    EXPECT_EQ(code(QStringLiteral(""), QStringLiteral("Segredo1")), 1017);
    EXPECT_EQ(C->Context().User, QStringLiteral("ORLEX"));
    EXPECT_EQ(code(QStringLiteral("ana"), QStringLiteral("Segredo1")), 0);
    EXPECT_EQ(C->Context().User, QStringLiteral("ANA"));
}

} // namespace
