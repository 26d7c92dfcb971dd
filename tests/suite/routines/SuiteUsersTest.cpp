/*
 * Checks the suite's own users and roles: creating them, storing and verifying passwords, logging
 * on, enabling a role, and finding configured passwords. The SuiteUsers tests work on a database
 * opened by the fixture, where CreateUser comes first and the password and role calls then look
 * the user up by name. Role checks also depend on the session's user in Context(), which the tests
 * set directly. The SuiteSettings tests use no database: they steer the lookup with environment
 * variables and a temporary settings file, and clear the variables at the end because these belong
 * to the whole process.
 */
#include "suite/routines/SuiteUsers.h"
#include "platform/db/engine/Access.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/SecretSettings.h"
#include "platform/rtl/SysUtils.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/SuiteScratch.h"
#include "tests/support/TestHelpers.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orlex::engine::Connection;
using orlex::test::ErrorOf;

namespace {

// Holds the database and its connection for one test; GoogleTest builds a new fixture object for
// each.
class SuiteUsers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several tests create ANA, and a repeated name is refused, so a test must not see the
        // users of another.
        FSuite = std::make_unique<orlex::test::SuiteOnEngine>();
        FDb = FSuite->Connection();
    }

    // Reads the stored text straight from the table. The name is compared as given, so pass it in
    // capitals, as it is stored; an unknown user gives an empty string.
    QString StoredHash(const QString &user)
    {
        auto query = FDb->Prepare(
            QStringLiteral("SELECT SENHA_HASH FROM ORLEX.USUARIO_BANCO WHERE USERNAME = :U"));
        query->Reset();
        query->Bind(QStringLiteral("U"), user);
        const QString hash = query->Step() ? query->ValueText(0) : QString();
        query->Reset();
        return hash;
    }

    std::unique_ptr<orlex::test::SuiteOnEngine> FSuite; // the database, on either engine
    // Declared after FSuite, so this reference is released before the suite object is destroyed.
    std::shared_ptr<Connection> FDb;
};

} // namespace

TEST_F(SuiteUsers, PasswordCheck)
{
    orlex::suite::CreateUser(*FDb, QStringLiteral("msilva"), QStringLiteral("girassol4821"));
    orlex::suite::CreateUser(*FDb, QStringLiteral("BLOQUEADO"), QStringLiteral("girassol4821"));
    // The password stays right for this user, so the refusal below can only come from the
    // BLOQUEADO flag.
    FDb->Execute(QStringLiteral(
        "UPDATE ORLEX.USUARIO_BANCO SET BLOQUEADO = 1 WHERE USERNAME = 'BLOQUEADO'"));
    // The name matches in either case, the password only exactly: "msilva" passes, while
    // "GIRASSOL4821" and the one-character-shorter "girassol482" fail. An unknown user gives
    // false, not an error.
    struct Case {
        const char *User;
        const char *Password;
        bool Expected;
    } cases[] = {
        {"MSILVA", "girassol4821", true},
        {"msilva", "girassol4821", true},
        {"MSILVA", "GIRASSOL4821", false},
        {"MSILVA", "girassol482", false},
        {"MSILVA", "", false},
        {"NINGUEM", "girassol4821", false},
        {"BLOQUEADO", "girassol4821", false},
        {"ORLEX", "", false}, // the owner has no password
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.User) + "/" + c.Password);
        EXPECT_EQ(
            orlex::suite::CheckUserPassword(*FDb, QLatin1String(c.User), QLatin1String(c.Password)),
            c.Expected);
    }
}

// A second connection to the same database logs a user on with the password as typed: the
// session becomes that user's, and a wrong password leaves it as it was.
TEST_F(SuiteUsers, LogonMakesTheConnectionTheUsersSession)
{
    // Declared before both connections, so the folder is removed only after they have let go of
    // the file.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("suite.db"));
    orlex::test::CopySuiteSchema(arquivo); // the schema made once
    auto banco = orlex::suite::OpenSuiteDatabase(arquivo);
    const int uid =
        orlex::suite::CreateUser(*banco, QStringLiteral("msilva"), QStringLiteral("Girassol4821"));
    auto segunda = Connection::Open(arquivo);
    // Only the case of the first letter differs from the stored password, which is enough to be
    // refused.
    EXPECT_EQ(ErrorOf([&] {
                  orlex::engine::Logon(*segunda, QStringLiteral("msilva"),
                                       QStringLiteral("girassol4821"));
              }),
              QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    EXPECT_EQ(segunda->Context().User, QStringLiteral("ORLEX"));
    orlex::engine::Logon(*segunda, QStringLiteral("msilva"), QStringLiteral("Girassol4821"));
    // The name typed in small letters becomes the stored one in capitals, and Uid is the number
    // CreateUser returned.
    EXPECT_EQ(segunda->Context().User, QStringLiteral("MSILVA"));
    EXPECT_EQ(segunda->Context().Uid, uid);
}

TEST_F(SuiteUsers, HashesAreSaltedAndNeverThePassword)
{
    const QString password = QStringLiteral("mesma-senha");
    orlex::suite::CreateUser(*FDb, QStringLiteral("ANA"), password);
    orlex::suite::CreateUser(*FDb, QStringLiteral("JOAO"), password);
    const QString first = StoredHash(QStringLiteral("ANA"));
    const QString second = StoredHash(QStringLiteral("JOAO"));
    // Stops here if nothing was read, since the checks after it would say little about an empty
    // text.
    ASSERT_FALSE(first.isEmpty());
    EXPECT_FALSE(first.contains(password));
    EXPECT_NE(first, second);
    // Sections are counted from 0 between the '$' signs: 0 is the algorithm, 1 the count 600000, 2
    // the salt. Two users with one password must differ already in the salt.
    EXPECT_NE(first.section(QLatin1Char('$'), 2, 2), second.section(QLatin1Char('$'), 2, 2));
    // The prefix is pinned, so changing the algorithm or the count means changing this test as
    // well.
    EXPECT_TRUE(first.startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
    // Verification needs only the password and the stored text, from which it takes the salt; no
    // user or connection is passed.
    EXPECT_TRUE(orlex::suite::VerifyPassword(password, second));
    // A text with the right number of sections but made-up contents must give false and not throw.
    EXPECT_FALSE(orlex::suite::VerifyPassword(password, QStringLiteral("pbkdf2-sha256$1$x$y")));
}

TEST_F(SuiteUsers, SetPasswordReplacesTheOldOne)
{
    orlex::suite::CreateUser(*FDb, QStringLiteral("ANA"), QStringLiteral("antiga"));
    // The user is found though the name is given in small letters. The old password must stop
    // working at once.
    orlex::suite::SetPassword(*FDb, QStringLiteral("ana"), QStringLiteral("nova"));
    EXPECT_FALSE(
        orlex::suite::CheckUserPassword(*FDb, QStringLiteral("ANA"), QStringLiteral("antiga")));
    EXPECT_TRUE(
        orlex::suite::CheckUserPassword(*FDb, QStringLiteral("ANA"), QStringLiteral("nova")));
    // Setting a password never creates the user, and an empty password is refused for an existing
    // one.
    EXPECT_THROW(orlex::suite::SetPassword(*FDb, QStringLiteral("NINGUEM"), QStringLiteral("x")),
                 EDatabaseError);
    EXPECT_THROW(orlex::suite::SetPassword(*FDb, QStringLiteral("ANA"), QString()), EDatabaseError);
}

TEST_F(SuiteUsers, BadUsersAreRefused)
{
    orlex::suite::CreateUser(*FDb, QStringLiteral("ANA"), QStringLiteral("senha"));
    // "ana" collides with "ANA" because names are stored in capitals; the error must carry the
    // name of the unique constraint.
    EXPECT_TRUE(ErrorOf([&] {
                    orlex::suite::CreateUser(*FDb, QStringLiteral("ana"), QStringLiteral("outra"));
                }).contains(QStringLiteral("UK_USUARIO_BANCO_USERNAME")));
    // Refused are an empty name, one starting with a digit, one with a space, and one with a quote
    // and other signs.
    for (const char *name : {"", "1ANA", "ANA SILVA", "ANA';--"})
        EXPECT_THROW(orlex::suite::CreateUser(*FDb, QLatin1String(name), QStringLiteral("senha")),
                     EDatabaseError)
            << name;
    EXPECT_THROW(orlex::suite::CreateUser(*FDb, QStringLiteral("BETO"), QString()), EDatabaseError);
    // UserId gives -1 for a user that does not exist, which shows that the refused creation left
    // no row behind.
    EXPECT_EQ(orlex::suite::UserId(*FDb, QStringLiteral("BETO")), -1);
}

TEST_F(SuiteUsers, RoleIsEnabledOnlyWithItsPasswordAndAGrant)
{
    orlex::suite::CreateUser(*FDb, QStringLiteral("ANA"), QStringLiteral("senha"));
    orlex::suite::CreateUser(*FDb, QStringLiteral("BETO"), QStringLiteral("senha"));
    orlex::suite::CreateRole(*FDb, QStringLiteral("ORLEX_USER"), QStringLiteral("PAPEL123"));
    orlex::suite::GrantRole(*FDb, QStringLiteral("ANA"), QStringLiteral("ORLEX_USER"));
    // Granting the same role again must pass without an error, whereas an unknown role throws.
    orlex::suite::GrantRole(*FDb, QStringLiteral("ANA"), QStringLiteral("ORLEX_USER"));
    EXPECT_THROW(orlex::suite::GrantRole(*FDb, QStringLiteral("ANA"), QStringLiteral("NENHUM")),
                 EDatabaseError);

    FDb->Context().User = QStringLiteral("ANA");
    // ANA has the grant but gives a wrong password, so the error is ORA-01979 and the role stays
    // off.
    EXPECT_TRUE(ErrorOf([&] {
                    orlex::suite::SetRole(*FDb, QStringLiteral("ORLEX_USER"), QStringLiteral("x"));
                }).contains(QStringLiteral("ORA-01979")));
    EXPECT_FALSE(orlex::suite::SessionRoleEnabled(*FDb, QStringLiteral("ORLEX_USER")));
    orlex::suite::SetRole(*FDb, QStringLiteral("orlex_user"), QStringLiteral("PAPEL123"));
    EXPECT_TRUE(orlex::suite::SessionRoleEnabled(*FDb, QStringLiteral("ORLEX_USER")));
    // A role cannot log in as a user.
    EXPECT_FALSE(orlex::suite::CheckUserPassword(*FDb, QStringLiteral("ORLEX_USER"),
                                                 QStringLiteral("PAPEL123")));

    FDb->Context().User = QStringLiteral("BETO");
    // BETO is the opposite case: the right password without a grant gives ORA-01924.
    EXPECT_TRUE(ErrorOf([&] {
                    orlex::suite::SetRole(*FDb, QStringLiteral("ORLEX_USER"),
                                          QStringLiteral("PAPEL123"));
                }).contains(QStringLiteral("ORA-01924")));
}

TEST(SuiteSettings, RolePasswordComesFromTheEnvironmentOrTheSettingsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orlex.ini"));
    {
        // The inner block ends the QSettings object, which writes the file out, before its
        // permissions are changed.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("roles/orlex_user_password"), QStringLiteral("DOARQUIVO"));
    }
    qputenv("ORLEX_CONFIG", path.toLocal8Bit());
    // The variable would take precedence over the file, so it has to be absent while the file is
    // tested.
    qunsetenv("ORLEX_ROLE_PASSWORD_ORLEX_USER");
    // A file that other users can read gives no password.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // A readable-by-others file raises an exception instead of giving an empty password, so the
    // caller can tell it from a missing entry.
    EXPECT_THROW(orlex::suite::ConfiguredRolePassword(QStringLiteral("ORLEX_USER")), Exception);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    qunsetenv("ORLEX_ROLE_PASSWORD_ORLEX_USER");
    EXPECT_EQ(orlex::suite::SuiteSettingsPath(), path);
    EXPECT_EQ(orlex::suite::ConfiguredRolePassword(QStringLiteral("ORLEX_USER")),
              QStringLiteral("DOARQUIVO"));
    // The file still holds DOARQUIVO, so this shows that the environment wins; a role name in
    // small letters finds the variable in capitals.
    qputenv("ORLEX_ROLE_PASSWORD_ORLEX_USER", "DOAMBIENTE");
    EXPECT_EQ(orlex::suite::ConfiguredRolePassword(QStringLiteral("orlex_user")),
              QStringLiteral("DOAMBIENTE"));
    // A role with neither a variable nor an entry gives an empty string, not an exception.
    EXPECT_TRUE(orlex::suite::ConfiguredRolePassword(QStringLiteral("OUTRO")).isEmpty());
    qunsetenv("ORLEX_ROLE_PASSWORD_ORLEX_USER");
    qunsetenv("ORLEX_CONFIG");
}

// A script's user logs in with ORLEX_PASSWORD, else with the user's entry of the settings file
// (the one orlex-demo writes); a settings file others can read gives no password.
TEST(SuiteSettings, UserPasswordComesFromTheEnvironmentOrTheUsersEntry)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orlex.ini"));
    // The file is read below without any change of permissions, so WriteSecretSetting must itself
    // leave it closed to other users.
    orlex::rtl::WriteSecretSetting(path, QStringLiteral("users/fsilva_password"),
                                   QStringLiteral("peroba123456"));
    qputenv("ORLEX_CONFIG", path.toLocal8Bit());
    qunsetenv("ORLEX_PASSWORD");
    // The key is built from the trimmed name in small letters, so " FSilva " and "FSILVA" lead to
    // the same entry.
    EXPECT_EQ(orlex::suite::UserPasswordKey(QStringLiteral(" FSilva ")),
              QStringLiteral("users/fsilva_password"));
    EXPECT_EQ(orlex::suite::ConfiguredUserPassword(QStringLiteral("FSILVA")),
              QStringLiteral("peroba123456"));
    EXPECT_TRUE(orlex::suite::ConfiguredUserPassword(QStringLiteral("JALVES")).isEmpty());
    // This variable carries no user name, unlike the one for roles, and it wins over the entry in
    // the file.
    qputenv("ORLEX_PASSWORD", "doambiente");
    EXPECT_EQ(orlex::suite::ConfiguredUserPassword(QStringLiteral("FSILVA")),
              QStringLiteral("doambiente"));
    // Removed again so that the next lookup has to go to the file.
    qunsetenv("ORLEX_PASSWORD");
    // Read access for the group alone is enough for the file to be refused; the role test covers
    // access for others.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_THROW(orlex::suite::ConfiguredUserPassword(QStringLiteral("FSILVA")), Exception);
    qunsetenv("ORLEX_CONFIG");
}
