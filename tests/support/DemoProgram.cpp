/*
 * Makes one demo database per test process by running orlex-demo in a temporary folder, then pairs
 * the users it prints with the passwords it left in the settings file. The public functions all
 * reach that result through Feito, whose static object does the work on the first call. A failure
 * in the preparation aborts the whole test program through Falha.
 */
#include "tests/support/DemoProgram.h"

#include "platform/rtl/SecretSettings.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace orlex::test {

namespace {

// Being noreturn, it lets DemoCollector end without a return value.
[[noreturn]] void Falha(const QString &texto)
{
    std::fprintf(stderr, "DemoProgram: %s\n", texto.toLocal8Bit().constData());
    std::abort();
}

struct TFeito {
    QTemporaryDir Pasta;
    TDemoProgram Demo;
    int Copias = 0;

    TFeito()
    {
        Demo.File = Pasta.filePath(QStringLiteral("demo.db"));
        Demo.Settings = Pasta.filePath(QStringLiteral("orlex.ini"));
        // Set in this process and before systemEnvironment is read below, so that orlex-demo and
        // later code here share one settings file.
        qputenv("ORLEX_CONFIG", Demo.Settings.toLocal8Bit());
        qunsetenv("ORLEX_ROLE_PASSWORD_ORLEX_USER");
        qunsetenv("ORLEX_PASSWORD");
        QProcess demo;
        demo.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        demo.start(BuildPath(QStringLiteral("bin/orlex-demo")), {QStringLiteral("--db"), Demo.File});
        if (!demo.waitForFinished(300000) || demo.exitStatus() != QProcess::NormalExit ||
            demo.exitCode() != 0)
            Falha(QStringLiteral("orlex-demo failed: ") +
                  QString::fromLocal8Bit(demo.readAllStandardError()));
        // The users' lines: two blanks, the name, a tab and the profile.
        static const QRegularExpression linha(QStringLiteral("^  ([A-Z][A-Z0-9_$#]*)\\t(.+)$"),
                                              QRegularExpression::MultilineOption);
        const QString saida = QString::fromUtf8(demo.readAllStandardOutput());
        for (auto it = linha.globalMatch(saida); it.hasNext();) {
            const auto m = it.next();
            TDemoProgramUser user{m.captured(1), m.captured(2), {}};
            // The key uses the name in lower case: a printed ABC is looked up as
            // users/abc_password.
            user.Password = orlex::rtl::ReadSecretSetting(
                Demo.Settings, QStringLiteral("users/%1_password").arg(user.Name.toLower()));
            if (user.Password.isEmpty())
                Falha(QStringLiteral("no password kept for ") + user.Name);
            Demo.Users.append(user);
        }
        // Three is the least that can give a separate manager, collector and auditor; it also
        // keeps first() and last() below valid.
        if (Demo.Users.size() < 3)
            Falha(QStringLiteral("orlex-demo printed no users: ") + saida);
    }
};

TFeito &Feito()
{
    static TFeito feito;
    return feito;
}

} // namespace

const TDemoProgram &DemoProgram()
{
    return Feito().Demo;
}

// Each copy gets a folder of its own, such as copia-1/demo.db, so the file copied beside it can
// keep its fixed name.
QString DemoProgramCopy()
{
    TFeito &feito = Feito();
    QTemporaryDir *pasta = &feito.Pasta;
    const QString nome = QStringLiteral("copia-%1").arg(++feito.Copias);
    const QString copia = pasta->filePath(nome + QStringLiteral("/demo.db"));
    // QFile::copy does not create folders, so this comes first.
    QDir().mkpath(pasta->filePath(nome));
    if (!QFile::copy(feito.Demo.File, copia))
        Falha(QStringLiteral("cannot copy the demo database to ") + copia);
    QFile::copy(pasta->filePath(QStringLiteral("RETORNO_CUSTODIA.RET")),
                pasta->filePath(nome + QStringLiteral("/RETORNO_CUSTODIA.RET")));
    return copia;
}

const TDemoProgramUser &DemoManager()
{
    return DemoProgram().Users.first();
}

const TDemoProgramUser &DemoCollector()
{
    for (const TDemoProgramUser &user : DemoProgram().Users)
        if (user.Profile.contains(QStringLiteral("cobrança:")))
            return user;
    Falha(QStringLiteral("the demo has no collector"));
}

// Relies on the order orlex-demo prints its users in, as DemoManager does.
const TDemoProgramUser &DemoAuditor()
{
    return DemoProgram().Users.last();
}

} // namespace orlex::test
