/*
 * Checks the suite's database routines through the SQL that calls them: the session's company, a
 * user's rights on a program, company grants, error texts and recorded inconsistencies. The
 * fixture adds three companies, then a test writes the rows its routine reads, sets the session's
 * user or company in the connection's Context(), and compares what queries and blocks return.
 * Context() is shared by the connection and the routines, so changing it between two queries
 * changes their answers. The last test needs no database and looks only at the routine registry.
 */
#include "suite/routines/SuiteRoutines.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/SysUtils.h"
#include "tests/suite/routines/RoutineFixture.h"

#include <gtest/gtest.h>

using orlex::engine::Connection;

namespace {

// Adds three companies and a block-based call to RoutineTest, which supplies the connection FDb
// and the Scalar and Call helpers used below.
class SuiteRoutines : public orlex::test::RoutineTest {
protected:
    void SetUp() override
    {
        // Companies 1 to 3 are the rows the permission test counts: 3 for ORLEX, 1 for MSILVA, 0
        // for a user without grants.
        for (int company = 1; company <= 3; ++company)
            FDb->Execute(QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, "
                                        "RAZAO_SOCIAL) VALUES (:C, :N)"),
                         {{QStringLiteral("C"), company},
                          {QStringLiteral("N"), QStringLiteral("EMPRESA %1").arg(company)}});
    }

    // Evaluates the call inside a block instead of a SELECT, so a function can be checked on both
    // paths.
    QVariant CallFunction(const QString &call, const Params &params = {})
    {
        return orlex::test::BlockValue(*FDb, call, params);
    }
};

} // namespace

TEST_F(SuiteRoutines, CompanyIsSetByBlockAndReadFromSql)
{
    // Nothing is read back from this call; it only has to run without an error.
    FDb->Execute(QStringLiteral("BEGIN ORLEX.SET_NLS_PARAMETERS; END;"));
    // The company is bound as the double 2.0, and the reads below must still give the integer 2.
    FDb->Execute(QStringLiteral("BEGIN ORLEX.PKG_ORLEX.SET_EMPRESA(:empresa); END;"),
                 {{QStringLiteral("empresa"), 2.0}});
    // Called without parentheses and in mixed case; the next query uses capitals and empty
    // parentheses, and both must reach the same function.
    EXPECT_EQ(
        Scalar(QStringLiteral("select ORLEX.PKG_ORLEX.Get_Empresa EMPRESA from dual")).toInt(), 2);
    EXPECT_EQ(
        Scalar(QStringLiteral("select ORLEX.PKG_ORLEX.GET_EMPRESA() EMPRESA from dual")).toInt(),
        2);
    EXPECT_EQ(CallFunction(QStringLiteral("ORLEX.PKG_ORLEX.GET_EMPRESA")).toInt(), 2);
    EXPECT_EQ(FDb->Context().Empresa, 2);
    // 'abc' is no number, so the call must throw before it touches the session: the company stays
    // 2.
    EXPECT_THROW(FDb->Execute(QStringLiteral("BEGIN ORLEX.PKG_ORLEX.SET_EMPRESA('abc'); END;")),
                 EDatabaseError);
    EXPECT_EQ(FDb->Context().Empresa, 2);
}

TEST_F(SuiteRoutines, RightsComeFromTheUserAndProgram)
{
    const QString rightsQuery =
        QStringLiteral("SELECT NVL(orlex.pkg_orlex.get_NO_INSERT,0) NO_INSERT, "
                       "NVL(orlex.pkg_orlex.get_NO_UPDATE,0) NO_UPDATE, "
                       "NVL(orlex.pkg_orlex.get_NO_DELETE,0) NO_DELETE, "
                       "orlex.pkg_orlex.get_NO_ACESSO NO_ACESSO from DUAL");
    // '*' stands for all programs and applies where the user has no row for the program itself.
    FDb->Execute(QStringLiteral(
        "INSERT INTO ORLEX.PERMISSAO_PROGRAMA (ID_PERMISSAO_PROGRAMA, USERNAME, PROGRAMA, "
        "NO_INSERT, NO_UPDATE, NO_DELETE) VALUES (1, 'CONSULTA', '*', 1, 1, 1)"));
    FDb->Execute(QStringLiteral(
        "INSERT INTO ORLEX.PERMISSAO_PROGRAMA (ID_PERMISSAO_PROGRAMA, USERNAME, PROGRAMA, "
        "NO_INSERT, NO_UPDATE, NO_DELETE) VALUES (2, 'CONSULTA', 'TF_CEP', 0, 1, 0)"));
    // Only NO_ACESSO is given here. The cases expect 0 for the other three rights, although
    // CONSULTA's '*' row has them at 1: the program's row replaces the general one whole and is
    // not merged with it.
    FDb->Execute(QStringLiteral(
        "INSERT INTO ORLEX.PERMISSAO_PROGRAMA (ID_PERMISSAO_PROGRAMA, USERNAME, PROGRAMA, "
        "NO_ACESSO) VALUES (3, 'CONSULTA', 'TF_CHEQUE', 1)"));
    FDb->Execute(QStringLiteral(
        "INSERT INTO ORLEX.PERMISSAO_PROGRAMA (ID_PERMISSAO_PROGRAMA, USERNAME, PROGRAMA, "
        "NO_ACESSO) VALUES (4, 'RESTRITO', '*', 1)"));
    // An explicit 0 opens TF_CEP to a user whom the '*' row shuts out.
    FDb->Execute(QStringLiteral(
        "INSERT INTO ORLEX.PERMISSAO_PROGRAMA (ID_PERMISSAO_PROGRAMA, USERNAME, PROGRAMA, "
        "NO_ACESSO) VALUES (5, 'RESTRITO', 'TF_CEP', 0)"));
    // Expected flags are 1 where the right is denied. For CONSULTA on "tf_cep", row 2 gives 0, 1,
    // 0, so only updating is denied; names match whatever their case.
    struct Case {
        const char *User;
        const char *Program;
        int NoInsert, NoUpdate, NoDelete, NoAcesso;
    } cases[] = {
        {"ORLEX", "", 0, 0, 0, 0},    // no row: every right
        {"CONSULTA", "", 1, 1, 1, 0}, // the row for every program
        {"consulta", "TF_UNIDADE", 1, 1, 1, 0},
        {"CONSULTA", "tf_cep", 0, 1, 0, 0}, // the program's own row wins
        {"CONSULTA", "TF_Cheque", 0, 0, 0, 1},
        {"RESTRITO", "TF_ENTIDADE2", 0, 0, 0, 1}, // no program but those granted by name
        {"RESTRITO", "TF_CEP", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.User) + " " + c.Program);
        // User and program must both be set before the query steps, since the functions take them
        // from the session and not from arguments.
        FDb->Context().User = QLatin1String(c.User);
        orlex::suite::SetCurrentProgram(*FDb, QLatin1String(c.Program));
        auto query = FDb->Prepare(rightsQuery);
        query->Reset();
        ASSERT_TRUE(query->Step());
        EXPECT_EQ(query->ValueInt64(0), c.NoInsert);
        EXPECT_EQ(query->ValueInt64(1), c.NoUpdate);
        EXPECT_EQ(query->ValueInt64(2), c.NoDelete);
        EXPECT_EQ(query->ValueInt64(3), c.NoAcesso);
        query->Reset();
        // The host asks for a program without making it the current one.
        orlex::suite::SetCurrentProgram(*FDb, QStringLiteral("OUTRO"));
        // With OUTRO current, an answer taken from the session would be wrong: CONSULTA may open
        // OUTRO through its '*' row, yet TF_Cheque must be refused. RESTRITO is the reverse,
        // refused OUTRO but allowed TF_CEP.
        EXPECT_EQ(orlex::suite::ProgramAllowed(*FDb, QLatin1String(c.Program)), c.NoAcesso == 0);
    }
}

TEST_F(SuiteRoutines, CompanyPermissionFollowsTheUsersGrants)
{
    // The only grant MSILVA gets is company 2, so the count drops from 3 to 1 when the session's
    // user changes.
    FDb->Execute(QStringLiteral("INSERT INTO ORLEX.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) "
                                "VALUES ('MSILVA', 2)"));
    const QString permitted = QStringLiteral(
        "SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA WHERE ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1");
    EXPECT_EQ(Scalar(permitted).toInt(), 3); // ORLEX holds the grant for every company

    FDb->Context().User = QStringLiteral("MSILVA");
    EXPECT_EQ(Scalar(permitted).toInt(), 1);
    struct Case {
        QVariant Company;
        // Company 9 is not among those SetUp adds, and the last case passes a null; neither may
        // raise an error, and both read as 0.
        int Expected;
    } cases[] = {{2, 1}, {1, 0}, {9, 0}, {QVariant(), 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Company.toString().toStdString());
        EXPECT_EQ(Call("ORLEX.PERMISSAO_EMPRESA(:E)", {{QStringLiteral("E"), c.Company}}).toInt(),
                  c.Expected);
    }
    // the session's user as the suite names it: trimmed, in capitals
    FDb->Context().User = QStringLiteral(" msilva ");
    EXPECT_EQ(Call("ORLEX.PERMISSAO_EMPRESA(2)").toInt(), 1);
    FDb->Context().User = QStringLiteral("NINGUEM");
    EXPECT_EQ(Scalar(permitted).toInt(), 0);
}

TEST_F(SuiteRoutines, ErrorMessagesOfKnownAndUnknownErrors)
{
    // Both rows match the first case below, whose text holds 'ORA-00001' as well as the
    // constraint's name; the constraint's message must win. The PK_LOG case holds only the code
    // and gets the general message.
    FDb->Execute(QStringLiteral("INSERT INTO ORLEX.ERRO_CONHECIDO (ID_ERRO_CONHECIDO, TEXTO_ERRO, "
                                "MENSAGEM) VALUES (1, 'ORA-00001', 'Registro já cadastrado.')"));
    FDb->Execute(QStringLiteral("INSERT INTO ORLEX.ERRO_CONHECIDO (ID_ERRO_CONHECIDO, TEXTO_ERRO, "
                                "MENSAGEM) VALUES (2, 'ORLEX_FIS.UK_EMPRESA_CGC', "
                                "'CNPJ já cadastrado para outra empresa.')"));
    // No row matches this text, so it must come back unchanged, with its line break and second
    // line.
    const QString multiLine = QStringLiteral(
        "ORA-20001: Título bloqueado\nORA-06512: at \"ORLEX_FIN.PKG_TITULO\", line 10");
    struct Case {
        QString Raw;
        QString Expected;
    } cases[] = {
        {QStringLiteral("ORA-00001: unique constraint (ORLEX_FIS.UK_EMPRESA_CGC) violated"),
         QStringLiteral("CNPJ já cadastrado para outra empresa.")},
        {QStringLiteral("ORA-00001: unique constraint (ORLEX.PK_LOG) violated"),
         QStringLiteral("Registro já cadastrado.")},
        {multiLine, multiLine},
        // texts are matched as written; no message has no text
        {QStringLiteral("ora-00001: unique constraint"),
         QStringLiteral("ora-00001: unique constraint")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Raw.toStdString());
        // The same text goes through a SELECT with a parameter named 1 and then through Call with
        // one named a; both must agree.
        EXPECT_EQ(
            Scalar(QStringLiteral("select orlex.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                   {{QStringLiteral("1"), c.Raw}})
                .toString(),
            c.Expected);
        EXPECT_EQ(
            Call("ORLEX.PKG_ERRO.MENSAGEM_ERRO(:a)", {{QStringLiteral("a"), c.Raw}}).toString(),
            c.Expected);
    }
}

TEST_F(SuiteRoutines, InconsistenciesAreRecordedAndCleared)
{
    FDb->Execute(QStringLiteral("INSERT INTO ORLEX_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, "
                                "CHAVE, ESPECIE, DESCRICAO_ERRO) VALUES (1, 77, 'TR', 'Conta')"));
    // Moves the pending row's key into INCONSISTENCIA_CONTABILIZACAO, where 77 is read back.
    FDb->Execute(
        QStringLiteral("BEGIN ORLEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT CHAVE FROM ORLEX_FIS.INCONSISTENCIA_CONTABILIZACAO")).toInt(),
        77);
    // The block's DELETE names only the recorded table, yet the pending one must be empty
    // afterwards too.
    FDb->Execute(QStringLiteral("BEGIN ORLEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; "
                                "DELETE FROM ORLEX_FIS.INCONSISTENCIA_CONTABILIZACAO; END;"));
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.INCONSISTENCIA_PENDENTE")).toInt(),
        0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.INCONSISTENCIA_CONTABILIZACAO"))
                  .toInt(),
              0);
}

TEST(SuiteRoutineRegistry, RegisteringTwiceKeepsOneOfEach)
{
    // The second call must neither fail nor add a second entry, so code that needs the routines
    // may register them again.
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::RegisterSuiteRoutines();
    const auto &registry = orlex::engine::RoutineRegistry::Instance();
    for (const char *name : {"ORLEX.SET_NLS_PARAMETERS", "ORLEX.PKG_ORLEX.SET_EMPRESA",
                             "ORLEX.PKG_ORLEX.GET_EMPRESA", "ORLEX.PKG_ORLEX.GET_NO_INSERT",
                             "ORLEX.PKG_ORLEX.GET_NO_UPDATE", "ORLEX.PKG_ORLEX.GET_NO_DELETE",
                             "ORLEX.PKG_ERRO.MENSAGEM_ERRO", "ORLEX.PERMISSAO_EMPRESA"}) {
        // Find gives null for a name that is not registered; the count then rules out a duplicate.
        EXPECT_NE(registry.Find(QLatin1String(name)), nullptr) << name;
        EXPECT_EQ(registry.Names().count(QLatin1String(name)), 1) << name;
    }
}
