// The logon of a user through the registered handler, and the check that a text from a user is
// one query that changes nothing.
#include "platform/db/engine/Access.h"

#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

using namespace orlex::engine;

namespace {

class Access : public ::testing::Test {
protected:
    std::shared_ptr<Connection> C = Connection::Open(QStringLiteral(":memory:"));
    void SetUp() override
    {
        C->ExecuteScript(QStringLiteral("CREATE TABLE ORLEX_FIN.BANCO (\n"
                                        "  CODIGO_BANCO NUMBER(4) NOT NULL,\n"
                                        "  NOME VARCHAR2(60)\n"
                                        ");\n"
                                        "CREATE SEQUENCE ORLEX_FIN.SQ_BANCO;\n"));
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
        }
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
         "not a second statement after a ';'"},
        {"SELECT * FROM ( SELECT 1 A FROM DUAL ) X where (1 = 1); DROP TABLE ORLEX_FIN.BANCO",
         "not a second statement after a ';'"},
        {"DELETE FROM ORLEX_FIN.BANCO", "1031 ORA-01031: insufficient privileges: only a query "
                                        "that changes nothing may run here, not an INSERT, "
                                        "UPDATE or DELETE"},
        {"UPDATE ORLEX_FIN.BANCO SET NOME = 'x'", "not an INSERT, UPDATE or DELETE"},
        {"BEGIN :r := ORLEX.PKG_ACESSO.GRAVACAO; END;", "not an anonymous block"},
        {"DROP TABLE ORLEX_FIN.BANCO", "not a definition (DDL)"},
        {"COMMIT", "not the end of a transaction"},
        {"WITH B AS (SELECT 1 X FROM DUAL) DELETE FROM ORLEX_FIN.BANCO", "a statement that writes"},
        {"SELECT ORLEX_FIN.SQ_BANCO.NEXTVAL FROM DUAL", "NEXTVAL of a sequence"},
        {"SELECT NOME FROM ORLEX_FIN.BANCO WHERE 1 = ORLEX.PKG_ACESSO.GRAVACAO",
         "the routine ORLEX.PKG_ACESSO.GRAVACAO, which may change data"},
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
