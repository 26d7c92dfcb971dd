/*
 * Checks that the demo data is complete, consistent and repeatable, and that the orlex-demo
 * program protects existing files and sets up links and folders as expected. The DemoData tests on
 * databases fill new ones inside this process with FillDemoDatabase and then question them in SQL.
 * The OrlexDemo tests start the built program in a temporary folder with an environment of its
 * own, and judge it by exit code, output and the files it leaves. Dump turns selected tables into
 * lines of text, so that whole databases can be compared or shown not to be empty.
 */
#include "suite/demo/DemoData.h"
#include "platform/db/engine/Engine.h"
#include "suite/routines/SuiteUsers.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/TestPaths.h"
#include "tests/support/SuiteScratch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using orlex::engine::Connection;

namespace {

// Every row of the demo's tables as text (password hashes left out: their salts are random).
QStringList Dump(Connection &connection)
{
    // The lists are compared line by line, so the ORDER BY clauses keep the order of storage from
    // counting as a difference. A table that is not named here takes no part in the comparison.
    const QStringList queries = {
        QStringLiteral("SELECT * FROM ORLEX_FIS.EMPRESA ORDER BY CODIGO_EMPRESA"),
        QStringLiteral("SELECT ID_USUARIO, USERNAME, TIPO, BLOQUEADO, DATA_CRIACAO "
                       "FROM ORLEX.USUARIO_BANCO ORDER BY ID_USUARIO"),
        QStringLiteral("SELECT * FROM ORLEX.USUARIO_BANCO_ROLE ORDER BY ID_USUARIO, ID_ROLE"),
        QStringLiteral("SELECT * FROM ORLEX.EMPRESA_USUARIO ORDER BY USERNAME, CODIGO_EMPRESA"),
        QStringLiteral("SELECT * FROM ORLEX.PERMISSAO_PROGRAMA ORDER BY ID_PERMISSAO_PROGRAMA"),
        QStringLiteral("SELECT * FROM ORLEX.CONFIG_ORLEX"),
        QStringLiteral("SELECT * FROM ORLEX.ERRO_CONHECIDO ORDER BY ID_ERRO_CONHECIDO"),
        QStringLiteral("SELECT * FROM ORLEX_VEN.PARAMETROS ORDER BY CODIGO_EMPRESA"),
        QStringLiteral("SELECT * FROM ORLEX_VEN.CATEGORIA_PEDIDO ORDER BY 1"),
    };
    QStringList rows;
    for (const QString &sql : queries) {
        auto query = connection.Prepare(sql);
        query->Reset();
        while (query->Step()) {
            QStringList values;
            // A null gets a mark of its own, otherwise it would look the same as an empty text. A
            // row of 1, null and A becomes "1|<null>|A".
            for (int column = 0; column < query->ColumnCount(); ++column)
                values.append(query->IsNull(column) ? QStringLiteral("<null>")
                                                    : query->Value(column).toString());
            rows.append(values.join(QLatin1Char('|')));
        }
        query->Reset();
    }
    return rows;
}

// The role password given here is the one that the test of the users hands to SetRole later; the
// two must stay equal.
orlex::suite::DemoOptions Options(uint64_t seed)
{
    orlex::suite::DemoOptions options;
    options.Seed = seed;
    options.RolePassword = QStringLiteral("PAPELDETESTE");
    return options;
}

// The length is checked first, so that the first 12 and the last 2 characters cover the whole
// number without overlapping. For 11222333000181 the digits computed from 112223330001 must be 81.
bool ValidCnpj(const QString &cnpj)
{
    return cnpj.size() == 14 && orlex::suite::CnpjCheckDigits(cnpj.left(12)) == cnpj.right(2);
}

} // namespace

TEST(DemoData, CnpjCheckDigitsOfPublishedNumbers)
{
    for (const char *cnpj :
         {"11222333000181", "00000000000191", "33000167000101", "60746948000112"})
        EXPECT_TRUE(ValidCnpj(QLatin1String(cnpj))) << cnpj;
    // Only the last digit differs from a valid number: the computed digits are still 81, so 82 is
    // refused.
    EXPECT_FALSE(ValidCnpj(QStringLiteral("11222333000182")));
}

// Every demo cheque has what its list joins and its record screen shows: revenue item of a
// revenue group, currency, bank, local company and a CMC-7 code of 30 digits whose parts are
// the cheque's own; some carry instructions.
TEST(DemoData, ChequesAreCompleteForTheirScreens)
{
    auto db = orlex::test::NewSuiteDatabase();
    const auto summary = orlex::suite::FillDemoDatabase(*db, Options(1));
    // This gives the first column of the first row as a number, and 0 when there is no row. The
    // value is taken before the query is reset.
    auto valor = [&](const char *sql) {
        auto q = db->Prepare(QString::fromUtf8(sql));
        q->Reset();
        const QVariant v = q->Step() ? q->Value(0) : QVariant();
        q->Reset();
        return v.toInt();
    };
    const int cheques = valor("SELECT COUNT(*) FROM ORLEX_FIN.CHEQUE_PRE");
    // The table may hold more cheques than the summary counts, so the checks below compare with
    // the number in the table.
    EXPECT_GE(cheques, summary.Cheques);
    // These are inner joins, so a cheque that lacks one of its partners, or whose group has
    // another TIPO, drops out and the count falls below the total.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ORLEX_FIN.CHEQUE_PRE CP"
                    "  JOIN ORLEX_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CP.CODIGO_EMPENHO"
                    "  JOIN ORLEX_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO ="
                    " EM.CODIGO_GRUPO_EMPENHO AND G.TIPO IN ('R', 'I')"
                    "  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CP.CODIGO_CLIENTE"
                    "  JOIN ORLEX_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = CP.CODIGO_EMPRESA_LOCAL"
                    "  JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = CP.CODIGO_BANCO"
                    "  JOIN ORLEX_FIN.INDICE I ON I.CODIGO_INDICE = CP.CODIGO_INDICE"),
              cheques);
    // Characters 1 to 3 are the bank, 12 to 17 the cheque number and 24 to 29 the account. The
    // bank is compared as a number, so "001" matches bank 1; the other two parts are compared
    // without conversion.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ORLEX_FIN.CHEQUE_PRE"
                    " WHERE LENGTH(CODIGO_BARRA) = 30"
                    "   AND TO_NUMBER(SUBSTR(CODIGO_BARRA, 1, 3)) = CODIGO_BANCO"
                    "   AND SUBSTR(CODIGO_BARRA, 12, 6) = NUMERO_CHEQUE"
                    "   AND SUBSTR(CODIGO_BARRA, 24, 6) = NUMERO_CONTA"),
              cheques);
    EXPECT_GT(valor("SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_CHEQUE"), 0);
}

// Two databases share seed 7 and a third has seed 8. Equal data alone would also come from a
// generator that ignored its seed, so the third must differ.
TEST(DemoData, TheSameSeedGivesTheSameData)
{
    auto first = orlex::test::NewSuiteDatabase();
    auto second = orlex::test::NewSuiteDatabase();
    auto other = orlex::test::NewSuiteDatabase();
    const auto summary = orlex::suite::FillDemoDatabase(*first, Options(7));
    orlex::suite::FillDemoDatabase(*second, Options(7));
    orlex::suite::FillDemoDatabase(*other, Options(8));
    const QStringList rows = Dump(*first);
    EXPECT_EQ(rows, Dump(*second));
    EXPECT_NE(rows, Dump(*other));

    auto query = first->Prepare(QStringLiteral("SELECT CGC FROM ORLEX_FIS.EMPRESA"));
    query->Reset();
    int companies = 0;
    while (query->Step()) {
        EXPECT_TRUE(ValidCnpj(query->ValueText(0))) << query->ValueText(0).toStdString();
        ++companies;
    }
    query->Reset();
    // The count ties the loop to the summary: with no rows at all, the checks inside it would pass
    // without having looked at anything.
    EXPECT_EQ(companies, summary.Companies);
    // The printed passwords log in; every user holds the role.
    for (const orlex::suite::DemoUser &user : summary.Users) {
        EXPECT_TRUE(orlex::suite::CheckUserPassword(*first, user.Name, user.Password))
            << user.Name.toStdString();
        // A password that equals its own lower-case form has no capital letters; digits do not
        // matter here.
        EXPECT_EQ(user.Password, user.Password.toLower());
        // One company is "empresa N", several are "empresas N, M".
        EXPECT_FALSE(QRegularExpression(QStringLiteral("empresas \\d+($|,\\s[^\\d])"))
                         .match(user.Profile)
                         .hasMatch())
            << user.Profile.toStdString();
        // The connection's user is changed first, so that the role is requested for this user and
        // not for the one before.
        first->Context().User = user.Name;
        orlex::suite::SetRole(*first, QStringLiteral("ORLEX_USER"), QStringLiteral("PAPELDETESTE"));
    }
}

// The program is run twice on the same file, first without and then with --force.
TEST(OrlexDemo, RefusesToOverwriteWithoutForce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // The content is a known text, so that any change made by the refused run would show.
    existing.write("not a database");
    existing.close();

    // The child gets a copy of this process's environment with two values added. The configuration
    // file lies in the temporary folder, which keeps the user's own out of the test.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORLEX_ROLE_PASSWORD_ORLEX_USER"), QStringLiteral("PAPEL"));
    environment.insert(QStringLiteral("ORLEX_CONFIG"), dir.filePath(QStringLiteral("orlex.ini")));
    // This waits up to two minutes for the program and returns its exit code with its standard
    // output; the error output is not part of the result.
    auto run = [&](const QStringList &args) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(orlex::test::BuildPath(QStringLiteral("bin/orlex-demo")), args);
        EXPECT_TRUE(process.waitForFinished(120000));
        return std::make_pair(process.exitCode(),
                              QString::fromUtf8(process.readAllStandardOutput()));
    };
    EXPECT_EQ(run({QStringLiteral("--db"), path}).first, 1);
    // The exit code alone would not prove that the file was left alone, so its bytes are read
    // again.
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("not a database"));
    existing.close();

    const auto [code, out] = run({QStringLiteral("--db"), path, QStringLiteral("--seed"),
                                  QStringLiteral("3"), QStringLiteral("--force")});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(out.contains(QStringLiteral("Demo users"))) << out.toStdString();
    // The role's password must not stand at the end of a printed line.
    EXPECT_FALSE(out.contains(QStringLiteral("PAPEL\n")));
    auto connection = orlex::suite::OpenSuiteDatabase(path);
    EXPECT_EQ(Dump(*connection).isEmpty(), false);
}

// A demo database recorded as the file of a database link is reached from another one.
TEST(OrlexDemo, RecordsTheDatabaseOfALink)
{
    QTemporaryDir dir;
    const QString master = dir.filePath(QStringLiteral("master.db"));
    const QString local = dir.filePath(QStringLiteral("local.db"));
    const QString config = dir.filePath(QStringLiteral("orlex.ini"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORLEX_ROLE_PASSWORD_ORLEX_USER"), QStringLiteral("PAPEL"));
    environment.insert(QStringLiteral("ORLEX_CONFIG"), config);
    auto run = [&](const QStringList &args) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(orlex::test::BuildPath(QStringLiteral("bin/orlex-demo")), args);
        EXPECT_TRUE(process.waitForFinished(120000));
        return process.exitCode();
    };
    // The name "9x" is refused with code 2, apart from the 1 of a refused overwrite. The next run
    // uses the same path without --force, so this one must not leave a database behind.
    EXPECT_EQ(run({QStringLiteral("--db"), master, QStringLiteral("--link"), QStringLiteral("9x")}),
              2);
    ASSERT_EQ(run({QStringLiteral("--db"), master, QStringLiteral("--seed"), QStringLiteral("7"),
                   QStringLiteral("--link"), QStringLiteral("master")}),
              0);
    // A different seed is used here, and no link is recorded for this database.
    ASSERT_EQ(run({QStringLiteral("--db"), local, QStringLiteral("--seed"), QStringLiteral("8")}),
              0);
    // The databases below are opened in this process, not in a child, so the variable must be set
    // here too for @master to be found. The former value is kept to be put back.
    const QByteArray old = qgetenv("ORLEX_CONFIG");
    qputenv("ORLEX_CONFIG", config.toUtf8());
    {
        // The inner block ends the use of both connections before the variable is changed back.
        auto connection = orlex::suite::OpenSuiteDatabase(local);
        auto st = connection->Prepare(QStringLiteral(
            "select (select count(*) from orlex_fin.cliente@master), (select count(*) from "
            "orlex_fin.cliente) from dual"));
        ASSERT_TRUE(st->Step());
        // Without this, two empty tables would satisfy the comparison below.
        EXPECT_GT(st->ValueInt64(0), 0);
        // The same file is opened directly, and its count must be the one that came through the
        // link.
        auto own = orlex::suite::OpenSuiteDatabase(master);
        auto count = own->Prepare(QStringLiteral("select count(*) from orlex_fin.cliente"));
        ASSERT_TRUE(count->Step());
        EXPECT_EQ(st->ValueInt64(0), count->ValueInt64(0));
    }
    qputenv("ORLEX_CONFIG", old);
}

TEST(DemoData, AnOpenTitlesReceivedValueIsWhatItsSettlementLinesPaid)
{
    auto connection = orlex::test::NewSuiteDatabase();
    orlex::suite::FillDemoDatabase(*connection, Options(7));
    // The condition is appended to the WHERE clause, so it must refer to the title as T. Only
    // titles without a DATA_BAIXA are counted.
    const auto count = [&](const QString &condition) {
        auto query =
            connection->Prepare(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER T"
                                               " WHERE T.DATA_BAIXA IS NULL AND ") +
                                condition);
        query->Reset();
        // A COUNT without GROUP BY gives one row even when nothing matches, so there is a value to
        // read.
        query->Step();
        const int n = int(query->ValueInt64(0));
        query->Reset();
        return n;
    };
    // The sum over no lines is null, and a comparison with null is never true, so such a title
    // would escape the check. With NVL, a title with 50 received and no lines gives 50 <> 0 and is
    // counted, while one with nothing received gives 0 <> 0 and is not.
    const QString paid = QStringLiteral("NVL((SELECT SUM(F.VALOR_LIQUIDO)"
                                        " FROM ORLEX_FIN.RECEBIMENTO_FATURA F"
                                        " WHERE F.SEQUENCIAL_TITULO_RECEBER ="
                                        " T.SEQUENCIAL_TITULO_RECEBER), 0)");
    // This also keeps the next check from passing merely because no open title has a payment.
    EXPECT_GT(count(paid + QStringLiteral(" > 0")), 0); // some open titles are partly paid
    EXPECT_EQ(count(QStringLiteral("NVL(T.VALOR_RECEBIDO, 0) <> ") + paid), 0);
}

// The folders that orlex-demo makes for a database (payers' names and tax numbers, the users'
// password hashes) are their owner's only, whatever the umask (a folder that was there keeps its
// mode: ForcePrivateDirectories). They were made with the default mode, readable by every user of
// the machine.
TEST(OrlexDemo, TheFoldersItMakesAreItsOwnersOnly)
{
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORLEX_ROLE_PASSWORD_ORLEX_USER"), QStringLiteral("PAPEL"));
    environment.insert(QStringLiteral("ORLEX_CONFIG"), dir.filePath(QStringLiteral("orlex.ini")));
    // The mask keeps the permission bits and drops the file type. A folder that cannot be examined
    // gives -1, which never equals 0700.
    auto mode = [](const QString &path) {
        struct stat info {};
        return stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777)
                                                                     : -1;
    };
    // With a umask of 022 a folder made with the default mode would get 0755, so 0700 has to come
    // from the program itself. The child inherits the umask when it starts.
    const mode_t umaskAnterior = umask(022);
    QProcess process;
    process.setProcessEnvironment(environment);
    // Neither novo nor dados exists yet, so the program has to make both levels.
    process.start(orlex::test::BuildPath(QStringLiteral("bin/orlex-demo")),
                  {QStringLiteral("--db"), dir.filePath(QStringLiteral("novo/dados/demo.db"))});
    EXPECT_TRUE(process.waitForFinished(120000));
    // The umask belongs to the whole process and would affect later tests. The checks before this
    // line do not leave the test when they fail, so it is restored in that case too.
    umask(umaskAnterior);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The outer folder is checked as well as the inner one, because it too is made on the way to
    // the database.
    EXPECT_EQ(mode(dir.filePath(QStringLiteral("novo"))), 0700);
    EXPECT_EQ(mode(dir.filePath(QStringLiteral("novo/dados"))), 0700);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("novo/dados/RETORNO_CUSTODIA.RET"))));
}
