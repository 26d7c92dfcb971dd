// orlex-demo: creates a demo database of the suite.
//
//   orlex-demo --db FILE [--size small|large] [--seed N] [--force] [--link NAME]
//
// The file gets the suite's schema and demo data that depend only on the size and the seed
// (password hashes excepted: their salts are random). The demo users are printed with their
// roles; their passwords are drawn from the system's random source and kept in the suite's
// settings file (users/<name>_password), where a later run finds them again. The password of
// the role ORLEX_USER is the configured one; when none is configured, a random one is generated
// and stored in the suite's settings file. With --link,
// the file is also recorded in the settings file as the database of the database link NAME
// (database_links/NAME), so that a session on another demo database reaches it as name@NAME.
#include "platform/db/engine/Engine.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SecretSettings.h"
#include "platform/rtl/SysUtils.h"
#include "suite/demo/DemoCustodia.h"
#include "suite/demo/DemoData.h"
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
        << Qt::endl;
    return 2;
}

void RemoveDatabase(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString database, link;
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
            arg != QLatin1String("--seed") && arg != QLatin1String("--link"))
            return Usage(err, QStringLiteral("unknown argument %1").arg(arg));
        if (i + 1 >= args.size())
            return Usage(err, QStringLiteral("%1 needs a value").arg(arg));
        const QString value = args[++i];
        if (arg == QLatin1String("--db")) {
            database = value;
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
    if (database.isEmpty() || database == QLatin1String(":memory:"))
        return Usage(err, QStringLiteral("--db FILE is required"));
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
        out << "Demo database " << database << ": " << summary.Companies << " companies, "
            << summary.Users.size() << " users, " << summary.Customers << " customers, "
            << summary.OpenTitles << " open titles, " << summary.Cheques << " cheques (seed "
            << options.Seed << ")." << Qt::endl;
        if (!link.isEmpty()) {
            const QString path = orlex::suite::SuiteSettingsPath();
            orlex::rtl::WriteSecretSetting(path, QStringLiteral("database_links/") + link,
                                           QFileInfo(database).absoluteFilePath());
            out << "Database link " << link << ": " << QFileInfo(database).absoluteFilePath()
                << " (recorded in " << path << ")" << Qt::endl;
        }
        out << "Demo users (each one's password is the key users/<name>_password of "
            << orlex::suite::SuiteSettingsPath()
            << ", readable by you only; orlex-host --user NAME logs in with it):" << Qt::endl;
        for (const orlex::suite::DemoUser &user : summary.Users)
            out << "  " << user.Name << "\t" << user.Profile << Qt::endl;
        return 0;
    } catch (const Exception &e) {
        err << "orlex-demo: " << e.Message() << Qt::endl;
        RemoveDatabase(database);
        return 1;
    }
}
