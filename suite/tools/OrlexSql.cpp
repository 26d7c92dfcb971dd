// orlex-sql: the suite's SQL console on an embedded database file.
//
//   orlex-sql --db FILE [--create] [--user NAME] [-e "statement;"]... [statement...]
//
// Only a suite database is opened: a FILE that is missing or empty is refused unless --create
// asks for a new suite database in it, and any other file is refused untouched.
// Statements come from -e options and trailing arguments, in order, else from standard
// input (interactive with a prompt when it is a terminal). Query results are printed as
// tab-separated lines under a header of column names; errors go to standard error and the
// exit status is 1 (2 for a wrong command line). Changes are kept up to a ROLLBACK: what is
// pending at the end is committed, also when a script stopped at an error.
#include "platform/db/engine/Engine.h"
#include "platform/rtl/SysUtils.h"
#include "suite/routines/SuiteUsers.h"
#include "suite/schema/SuiteSchema.h"
#include "suite/tools/SqlConsole.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

int Usage(QTextStream &err, const QString &problem)
{
    if (!problem.isEmpty())
        err << "orlex-sql: " << problem << Qt::endl;
    err << "usage: orlex-sql --db FILE [--create] [--user NAME] [-e STATEMENT]... [STATEMENT...]"
        << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString database;
    bool create = false;
    QString user;
    QStringList scripts;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--db") || arg == QLatin1String("--user") ||
            arg == QLatin1String("-e")) {
            if (!hasValue)
                return Usage(err, QStringLiteral("%1 needs a value").arg(arg));
            const QString value = args[++i];
            if (arg == QLatin1String("--db"))
                database = value;
            else if (arg == QLatin1String("--user"))
                user = value;
            else
                scripts.append(value);
        } else if (arg == QLatin1String("--create")) {
            create = true;
        } else if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            Usage(out, QString());
            return 0;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return Usage(err, QStringLiteral("unknown option %1").arg(arg));
        } else {
            scripts.append(arg);
        }
    }
    if (database.isEmpty())
        return Usage(err, QStringLiteral("--db is required"));

    try {
        std::shared_ptr<orlex::engine::Connection> connection =
            orlex::suite::OpenSuiteFile(database, create);
        if (!user.isEmpty()) {
            const int id = orlex::suite::UserId(*connection, user);
            if (id < 0) {
                err << "orlex-sql: unknown user " << user << Qt::endl;
                return 2;
            }
            connection->Context().User = user.trimmed().toUpper();
            connection->Context().Uid = id;
        }
        orlex::suite::SqlConsole console(*connection, out, err);
        bool ok = true;
        if (!scripts.isEmpty()) {
            for (const QString &script : scripts)
                if (!(ok = console.RunScript(script)))
                    break;
        } else if (isatty(fileno(stdin))) {
            QTextStream in(stdin);
            ok = console.RunInteractive(in);
        } else {
            QTextStream in(stdin);
            ok = console.RunScript(in.readAll());
        }
        connection->Commit();
        return ok ? 0 : 1;
    } catch (const Exception &e) {
        err << "orlex-sql: " << e.Message() << Qt::endl;
        return 1;
    }
}
