// The engine chosen by the settings file and the factory that opens it.

#include "platform/db/engine/OpenDatabase.h"

#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orlex::engine;

namespace {

// Checks the two steps that lead to a database: ReadDatabaseSettings turns the settings file into
// a DatabaseSettings, and OpenDatabase turns such a value into a connection. SetUp points
// ORLEX_CONFIG at a file in the fixture's own temporary directory before a test body runs, and
// TearDown puts the old value back. The two tests of the reader go through a table of cases,
// replacing the file for each one and then reading it. The factory test fills DatabaseSettings by
// hand, so no settings file is written for it.
class DatabaseChoice : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    // Read while the fixture is constructed, which is before SetUp overwrites the variable.
    QByteArray OldConfig = qgetenv("ORLEX_CONFIG");

    QString Ini() const { return Dir.filePath(QStringLiteral("orlex.ini")); }
    // A settings file of these entries, with these permissions.
    void Write(const QList<std::pair<QString, QString>> &entries, mode_t mode = 0600)
    {
        // QSettings merges new keys into a file that exists, so the entries of an earlier case
        // would otherwise survive into this one.
        QFile::remove(Ini());
        {
            // The inner block matters: the destructor of QSettings writes the entries out, and the
            // file must be on disk before its permissions are set.
            QSettings settings(Ini(), QSettings::IniFormat);
            for (const auto &[key, value] : entries)
                settings.setValue(key, value);
        }
        ASSERT_EQ(chmod(QFile::encodeName(Ini()).constData(), mode), 0);
    }
    void SetUp() override { qputenv("ORLEX_CONFIG", Ini().toUtf8()); }
    void TearDown() override { qputenv("ORLEX_CONFIG", OldConfig); }
};

TEST_F(DatabaseChoice, ReadsTheEngineItsServerAndPassword)
{
    const QString server = QStringLiteral("host=servidor dbname=orlex user=orlex");
    struct Case {
        const char *Name;
        QList<std::pair<QString, QString>> Entries;
        // 0 stands for no settings file at all, not for a file without permissions.
        mode_t Mode;
        EngineKind Engine;
        QString Connection, Password;
    };
    // The engine name is matched without regard to case or surrounding blanks (" SQLite "), while
    // the password keeps its leading blank. Mode 0644 is accepted as long as the file holds no
    // password, and a connection string is dropped when the engine is the embedded one.
    const QList<Case> cases = {
        {"no settings file", {}, 0, EngineKind::Sqlite, {}, {}},
        {"no engine entry", {{"cep/host", "x"}}, 0600, EngineKind::Sqlite, {}, {}},
        {"sqlite named", {{"database/engine", " SQLite "}}, 0644, EngineKind::Sqlite, {}, {}},
        {"sqlite ignores a server",
         {{"database/connection", server}},
         0600,
         EngineKind::Sqlite,
         {},
         {}},
        {"server, password file",
         {{"database/engine", "postgresql"}, {"database/connection", server}},
         0644,
         EngineKind::PostgreSql,
         server,
         {}},
        {"server, protected password",
         {{"database/engine", "PostgreSQL"},
          {"database/connection", server},
          {"database/password", " s3gr3do"}},
         0600,
         EngineKind::PostgreSql,
         server,
         QStringLiteral(" s3gr3do")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Mode)
            Write(c.Entries, c.Mode);
        else
            QFile::remove(Ini());
        const DatabaseSettings s =
            ReadDatabaseSettings(QStringLiteral("/tmp/x.db"), OpenMode::MustExist);
        EXPECT_EQ(s.Engine, c.Engine);
        EXPECT_EQ(s.Path, QStringLiteral("/tmp/x.db"));
        EXPECT_EQ(s.Mode, OpenMode::MustExist);
        EXPECT_EQ(s.ConnectionString, c.Connection);
        EXPECT_EQ(s.Password, c.Password);
    }
}

TEST_F(DatabaseChoice, RefusesWhatItCannotUseNamingTheSetting)
{
    struct Case {
        const char *Name;
        QList<std::pair<QString, QString>> Entries;
        mode_t Mode;
        // A fragment the message must contain, not the whole message.
        QString Said;
    };
    // Reading by others is refused only for the file with a password (0644), writing by others
    // even for a plain sqlite entry (0666).
    const QList<Case> cases = {
        {"unknown engine",
         {{"database/engine", "oracle"}},
         0600,
         "O motor de banco de dados \"oracle\" da configuração database/engine"},
        {"server without connection",
         {{"database/engine", "postgresql"}},
         0600,
         "database/connection não diz a que servidor se conectar"},
        {"password readable by others",
         {{"database/engine", "postgresql"},
          {"database/connection", "host=servidor"},
          {"database/password", "s3gr3do"}},
         0644,
         "pode ser lido por outros usuários"},
        {"file others may change",
         {{"database/engine", "sqlite"}},
         0666,
         "pode ser alterado por outros usuários"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Write(c.Entries, c.Mode);
        try {
            ReadDatabaseSettings(QStringLiteral("x.db"));
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(c.Said)) << e.Message().toStdString();
            // Holds for each case, though only one of them has the password in its file.
            EXPECT_FALSE(e.Message().contains(QLatin1String("s3gr3do")));
        }
    }
}

TEST_F(DatabaseChoice, OpensTheEmbeddedFileOrTheServer)
{
    // Engine and Mode keep their defaults, which have to select the embedded engine and create a
    // file that does not exist yet.
    DatabaseSettings local;
    local.Path = Dir.filePath(QStringLiteral("local.db"));
    auto c = OpenDatabase(local);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Path(), local.Path);
    c->Execute(QStringLiteral("CREATE TABLE ORLEX_FIN.T (N NUMBER(5))"));

    DatabaseSettings missing;
    missing.Path = Dir.filePath(QStringLiteral("none.db"));
    missing.Mode = OpenMode::MustExist;
    EXPECT_THROW(OpenDatabase(missing), EDatabaseError);
    // Refusing must not leave an empty database behind, or the next MustExist open would find a
    // file.
    EXPECT_FALSE(QFile::exists(missing.Path));

    // a server that does not answer: the server engine's own error, without the password
    DatabaseSettings server;
    server.Engine = EngineKind::PostgreSql;
    // libpq takes a host that begins with a slash as the directory of a Unix socket, so the
    // attempt fails without touching the network.
    server.ConnectionString = QStringLiteral("host=/nonexistent-orlex dbname=orlex user=orlex");
    server.Password = QStringLiteral("s3gr3do");
    try {
        OpenDatabase(server);
        ADD_FAILURE() << "opened";
    } catch (const EDatabaseError &e) {
        // 12541 is Oracle's number for a listener that does not answer.
        EXPECT_EQ(e.ErrorCode(), 12541) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(QLatin1String("s3gr3do")));
    }
}

} // namespace
