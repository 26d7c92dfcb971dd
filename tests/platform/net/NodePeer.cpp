#include "NodePeer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

TNodePeer::~TNodePeer()
{
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
}

QString TNodePeer::NpmDir()
{
    const QString fromEnv = qEnvironmentVariable("ORLEX_NPM_DIR");
    return fromEnv.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/orlex-npm") : fromEnv;
}

QString TNodePeer::MissingReason(bool needsSoapPackage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return QStringLiteral("node is not installed (tools/deps installs it)");
    if (needsSoapPackage &&
        !QFileInfo::exists(NpmDir() + QStringLiteral("/node_modules/soap/package.json")))
        return QStringLiteral("the npm soap package is missing in %1 (tools/deps installs it)")
            .arg(NpmDir());
    return {};
}

bool TNodePeer::Start(const QString &script, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), NpmDir() + QStringLiteral("/node_modules"));
    FProcess.setProcessEnvironment(environment);
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
    FProcess.start(QStandardPaths::findExecutable(QStringLiteral("node")),
                   QStringList{script} + arguments);
    if (!FProcess.waitForStarted(10000)) {
        FError = FProcess.errorString();
        return false;
    }
    // The script prints "LISTENING <port>" once it accepts connections.
    QByteArray output;
    while (!output.contains('\n')) {
        if (!FProcess.waitForReadyRead(20000)) {
            FError = QStringLiteral("the peer did not start: ") +
                     QString::fromUtf8(output + FProcess.readAllStandardError());
            return false;
        }
        output += FProcess.readAllStandardOutput();
    }
    const QByteArray line = output.left(output.indexOf('\n')).trimmed();
    if (!line.startsWith("LISTENING ")) {
        FError = QStringLiteral("unexpected peer output: ") + QString::fromUtf8(line);
        return false;
    }
    for (const QByteArray &port : line.mid(10).split(' '))
        FPorts.append(port.toInt());
    FPort = FPorts.value(0);
    return FPort > 0 && !FPorts.contains(0);
}

QString TNodePeer::Url(const QString &path, bool https) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(https ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(FPort)
        .arg(path);
}
