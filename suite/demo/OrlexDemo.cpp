// orlex-demo: creates a demo database of the suite.
//
//   orlex-demo --db FILE [--size small|large] [--seed N] [--force] [--link NAME]
//   orlex-demo --server CONNINFO [--size small|large] [--seed N] [--force]
//
// The file (or, with --server, the PostgreSQL server's database the connection string names)
// gets the suite's schema and demo data that depend only on the size and the seed
// (password hashes excepted: their salts are random). The demo users are printed with their
// roles; their passwords are drawn from the system's random source and kept in the suite's
// settings file (users/<name>_password), where a later run finds them again. The password of
// the role ORLEX_USER is the configured one; when none is configured, a random one is generated
// and stored in the suite's settings file. With --link,
// the file is also recorded in the settings file as the database of the database link NAME
// (database_links/NAME), so that a session on another demo database reaches it as name@NAME.
//
// On a server the suite's schemas are created there and filled in one transaction, which ends
// with the server's planner statistics gathered. The password of the connection is the
// settings file's protected entry database/password when its database/connection is the same
// string, else the server's password file (~/.pgpass, PGPASSFILE); never the command line. A
// database whose suite holds rows (users, companies) is refused without --force; with it, the
// suite's own schemas are dropped first, and no other schema. The custody return file goes to
// orlex/server in the user's data folder.
#include "platform/db/engine/Engine.h"
#include "platform/db/engine/OpenDatabase.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SecretSettings.h"
#include "platform/rtl/Settings.h"
#include "platform/rtl/SysUtils.h"
#include "suite/demo/DemoCustodia.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/routines/SuiteUsers.h"
#include "suite/schema/SuiteSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <openssl/rand.h>

namespace {

int Usage(QTextStream &err, const QString &problem)
{
    if (!problem.isEmpty())
        err << "orlex-demo: " << problem << Qt::endl;
    err << "usage: orlex-demo --db FILE [--size small|large] [--seed N] [--force] [--link NAME]"
        << Qt::endl
        << "       orlex-demo --server CONNINFO [--size small|large] [--seed N] [--force]"
        << Qt::endl
        << Qt::endl
        << "  --db FILE          the demo database in a file of the embedded engine; an existing"
        << Qt::endl
        << "                     file is replaced only with --force" << Qt::endl
        << "  --server CONNINFO  the demo on a PostgreSQL server: the database of the connection"
        << Qt::endl
        << "                     string (\"host=... port=... dbname=... user=...\", never the"
        << Qt::endl
        << "                     password) gets the suite's schemas and the demo; the password is"
        << Qt::endl
        << "                     database/password of the settings file when its"
        << Qt::endl
        << "                     database/connection is the same string, else ~/.pgpass"
        << Qt::endl
        << "                     (PGPASSFILE); a database whose suite holds rows is refused"
        << Qt::endl
        << "                     without --force, which drops the suite's own schemas first"
        << Qt::endl
        << "  --size small|large the demo's size (default small)" << Qt::endl
        << "  --seed N           the demo's seed (default 1)" << Qt::endl
        << "  --force            replaces an existing demo" << Qt::endl
        << "  --link NAME        (--db) records the file as the database of the database link NAME"
        << Qt::endl
        << "The demo users' passwords are kept in the settings file (ORLEX_CONFIG, by default"
        << Qt::endl
        << "~/.config/orlex/orlex.ini) under users/<name>_password." << Qt::endl;
    return 2;
}

void RemoveDatabase(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// The password of a server's connection string: the settings file's protected entry when the
// settings file names that same server, else none (the server's password file answers).
QString ServerPassword(const QString &conninfo)
{
    if (SettingValue(QStringLiteral("database/connection")) != conninfo.trimmed())
        return QString();
    return orlex::rtl::ReadSecretSetting(SettingsFilePath(),
                                         QStringLiteral("database/password"));
}

// Whether the suite on a server (some of its schemas present) holds rows of its own: users or
// roles besides the schema's owner, or companies. What cannot be read counts as holding them.
bool ServerSuiteFilled(orlex::engine::Connection &connection)
{
    for (const char *sql : {"SELECT COUNT(*) FROM ORLEX.USUARIO_BANCO WHERE ID_USUARIO <> 0",
                            "SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA"}) {
        try {
            auto query = connection.Prepare(QString::fromLatin1(sql));
            query->Reset();
            const bool rows = query->Step() && query->ValueInt64(0) > 0;
            query->Reset();
            if (rows)
                return true;
        } catch (const EDatabaseError &) {
            return true;
        }
    }
    return false;
}

// The folder of the custody return file of a demo on a server.
QString ServerDemoFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/orlex/server");
}

// A new role password: 29 capital letters and digits from the system's random source,
// stored in the settings file (readable by its owner only).
QString GenerateRolePassword(QTextStream &out)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[29];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw Exception(QStringLiteral("No random password could be drawn"));
    QString password;
    for (unsigned char byte : bytes)
        password += QLatin1Char(alphabet[byte % 36]);
    const QString path = orlex::suite::SuiteSettingsPath();
    orlex::rtl::WriteSecretSetting(path, QStringLiteral("roles/orlex_user_password"), password);
    out << "The password of the role ORLEX_USER was generated and stored in " << path << Qt::endl;
    return password;
}

// The password of a demo user: the one the settings file keeps for that name (so that every
// demo database made on this account shares it), else a new one from the system's random
// source, stored there (readable by its owner only). Never printed.
QString DemoUserPassword(const QString &user)
{
    const QString path = orlex::suite::SuiteSettingsPath();
    const QString key = orlex::suite::UserPasswordKey(user);
    const QString kept = orlex::rtl::ReadSecretSetting(path, key);
    if (!kept.isEmpty())
        return kept;
    static const QString words[] = {
        QStringLiteral("aroeira"), QStringLiteral("buriti"),  QStringLiteral("cerejeira"),
        QStringLiteral("goiaba"),  QStringLiteral("jatoba"),  QStringLiteral("mangaba"),
        QStringLiteral("peroba"),  QStringLiteral("pitanga"),
    };
    unsigned char bytes[7];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw Exception(QStringLiteral("No random password could be drawn"));
    QString password = words[bytes[0] % std::size(words)];
    for (size_t i = 1; i < sizeof bytes; ++i)
        password += QLatin1Char(char('0' + bytes[i] % 10));
    orlex::rtl::WriteSecretSetting(path, key, password);
    return password;
}

void PrintSummary(QTextStream &out, const QString &where,
                  const orlex::suite::DemoSummary &summary, const orlex::suite::DemoOptions &options)
{
    out << "Demo database " << where << ": " << summary.Companies << " companies, "
        << summary.Users.size() << " users, " << summary.Customers << " customers, "
        << summary.OpenTitles << " open titles, " << summary.Cheques << " cheques (seed "
        << options.Seed << ")." << Qt::endl;
}

void PrintUsers(QTextStream &out, const orlex::suite::DemoSummary &summary)
{
    out << "Demo users (each one's password is the key users/<name>_password of "
        << orlex::suite::SuiteSettingsPath()
        << ", readable by you only; orlex-host --user NAME logs in with it):" << Qt::endl;
    for (const orlex::suite::DemoUser &user : summary.Users)
        out << "  " << user.Name << "\t" << user.Profile << Qt::endl;
}

// The demo on the server of the connection string.
int FillServer(const QString &conninfo, orlex::suite::DemoOptions options, bool force,
               QTextStream &out, QTextStream &err)
{
    try {
        orlex::engine::DatabaseSettings settings;
        settings.Engine = orlex::engine::EngineKind::PostgreSql;
        settings.ConnectionString = conninfo;
        settings.Password = ServerPassword(conninfo);
        orlex::suite::RegisterSuiteRoutines();
        {
            std::shared_ptr<orlex::engine::Connection> connection =
                orlex::engine::OpenDatabase(settings);
            const QStringList present = orlex::suite::ServerSuiteSchemas(*connection);
            if (!present.isEmpty()) {
                if (!force && ServerSuiteFilled(*connection)) {
                    err << "orlex-demo: the server's database (" << conninfo
                        << ") already holds the suite with its rows; use --force to drop the "
                           "suite's schemas and fill the demo again"
                        << Qt::endl;
                    return 1;
                }
                if (force) {
                    orlex::suite::DropServerSuiteSchemas(*connection);
                    out << "The suite's schemas were dropped: " << present.join(QStringLiteral(", "))
                        << Qt::endl;
                }
            }
            settings.Password.fill(QLatin1Char('\0'));
        }
        settings.Password = ServerPassword(conninfo);
        options.RolePassword = orlex::suite::ConfiguredRolePassword(QStringLiteral("ORLEX_USER"));
        if (options.RolePassword.isEmpty())
            options.RolePassword = GenerateRolePassword(out);
        options.UserPassword = DemoUserPassword;
        orlex::suite::DemoSummary summary;
        {
            // a session of its own after a drop: nothing it knew of the old schemas stays
            std::shared_ptr<orlex::engine::Connection> connection =
                orlex::suite::OpenSuiteDatabase(settings);
            settings.Password.fill(QLatin1Char('\0'));
            summary = orlex::suite::FillDemoDatabase(*connection, options);
            const QString folder = ServerDemoFolder();
            if (!ForcePrivateDirectories(folder))
                throw Exception(QStringLiteral("The folder %1 could not be made").arg(folder));
            const QString retorno = folder + QStringLiteral("/RETORNO_CUSTODIA.RET");
            SaveBytesToFile(retorno, orlex::suite::DemoCustodyReturnFile(*connection));
            out << "Custody return file of the demo batch: " << retorno << Qt::endl;
        }
        PrintSummary(out, conninfo, summary, options);
        PrintUsers(out, summary);
        return 0;
    } catch (const Exception &e) {
        err << "orlex-demo: " << e.Message() << Qt::endl;
        return 1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString database, link, server;
    orlex::suite::DemoOptions options;
    bool force = false;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--force")) {
            force = true;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            Usage(out, QString());
            return 0;
        }
        if (arg != QLatin1String("--db") && arg != QLatin1String("--size") &&
            arg != QLatin1String("--seed") && arg != QLatin1String("--link") &&
            arg != QLatin1String("--server"))
            return Usage(err, QStringLiteral("unknown argument %1").arg(arg));
        if (i + 1 >= args.size())
            return Usage(err, QStringLiteral("%1 needs a value").arg(arg));
        const QString value = args[++i];
        if (arg == QLatin1String("--db")) {
            database = value;
        } else if (arg == QLatin1String("--server")) {
            if (value.trimmed().isEmpty())
                return Usage(err, QStringLiteral("--server needs a connection string"));
            server = value.trimmed();
        } else if (arg == QLatin1String("--link")) {
            static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
            if (!name.match(value).hasMatch())
                return Usage(err, QStringLiteral("--link needs a database link name (a letter, "
                                                 "then letters, digits, _, $ or #)"));
            link = value.toUpper();
        } else if (arg == QLatin1String("--size")) {
            if (value == QLatin1String("small"))
                options.Size = orlex::suite::DemoSize::Small;
            else if (value == QLatin1String("large"))
                options.Size = orlex::suite::DemoSize::Large;
            else
                return Usage(err, QStringLiteral("--size is small or large"));
        } else {
            bool ok = false;
            options.Seed = value.toULongLong(&ok);
            if (!ok)
                return Usage(err, QStringLiteral("--seed needs a whole number"));
        }
    }
    if (!server.isEmpty()) {
        if (!database.isEmpty())
            return Usage(err, QStringLiteral("--db and --server name two databases; give one"));
        if (!link.isEmpty())
            return Usage(err, QStringLiteral("--link records a file; it goes with --db"));
        return FillServer(server, options, force, out, err);
    }
    if (database.isEmpty() || database == QLatin1String(":memory:"))
        return Usage(err, QStringLiteral("--db FILE or --server CONNINFO is required"));
    if (QFileInfo::exists(database)) {
        if (!force) {
            err << "orlex-demo: " << database << " exists; use --force to replace it" << Qt::endl;
            return 1;
        }
        RemoveDatabase(database);
    }
    // The database holds payers' names, tax numbers and the users' password hashes: a folder
    // made for it is its owner's only.
    if (!ForcePrivateDirectories(QFileInfo(database).absolutePath())) {
        err << "orlex-demo: the folder of " << database << " could not be made" << Qt::endl;
        return 1;
    }

    try {
        options.RolePassword = orlex::suite::ConfiguredRolePassword(QStringLiteral("ORLEX_USER"));
        if (options.RolePassword.isEmpty())
            options.RolePassword = GenerateRolePassword(out);
        options.UserPassword = DemoUserPassword;
        orlex::suite::DemoSummary summary;
        {
            std::shared_ptr<orlex::engine::Connection> connection =
                orlex::suite::OpenSuiteDatabase(database);
            summary = orlex::suite::FillDemoDatabase(*connection, options);
            // The bank's answer to the demo custody batch, to be read in the host.
            const QString retorno =
                QFileInfo(database).absolutePath() + QStringLiteral("/RETORNO_CUSTODIA.RET");
            SaveBytesToFile(retorno, orlex::suite::DemoCustodyReturnFile(*connection));
            out << "Custody return file of the demo batch: " << retorno << Qt::endl;
        }
        PrintSummary(out, database, summary, options);
        if (!link.isEmpty()) {
            const QString path = orlex::suite::SuiteSettingsPath();
            orlex::rtl::WriteSecretSetting(path, QStringLiteral("database_links/") + link,
                                           QFileInfo(database).absoluteFilePath());
            out << "Database link " << link << ": " << QFileInfo(database).absoluteFilePath()
                << " (recorded in " << path << ")" << Qt::endl;
        }
        PrintUsers(out, summary);
        return 0;
    } catch (const Exception &e) {
        err << "orlex-demo: " << e.Message() << Qt::endl;
        RemoveDatabase(database);
        return 1;
    }
}
