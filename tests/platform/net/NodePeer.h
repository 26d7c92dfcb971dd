// Runs a loopback peer written for node (an HTTP, HTTPS or SOAP server script of these tests)
// for the length of a test: starts it, reads the port it listens on, and stops it at the end.
#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

class TNodePeer {
public:
    ~TNodePeer();

    // Why the peer cannot run here (no node, no npm soap package), or empty.
    static QString MissingReason(bool needsSoapPackage);
    // The folder holding the npm packages of the tests.
    static QString NpmDir();

    // Starts node with the script and arguments; false with Error() set when the peer did not
    // report its port.
    bool Start(const QString &script, const QStringList &arguments = {});
    int Port() const { return FPort; }
    // Every port of a script that serves several ("LISTENING <port> <port> ..."), in order.
    const QList<int> &Ports() const { return FPorts; }
    QString Url(const QString &path, bool https = false) const;
    QString Error() const { return FError; }

private:
    QProcess FProcess;
    int FPort = 0;
    QList<int> FPorts;
    QString FError;
};

// In a test or its SetUp: skips when node (and, when asked, the npm soap package) cannot run
// here, and fails instead on CI, which must show the round trip.
#define ORLEX_REQUIRE_NODE_PEER(needsSoapPackage)                                                  \
    do {                                                                                           \
        const QString missingPeer = TNodePeer::MissingReason(needsSoapPackage);                    \
        if (!missingPeer.isEmpty()) {                                                              \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                FAIL() << "no node peer: " << missingPeer.toStdString();                           \
            GTEST_SKIP() << "no node peer: " << missingPeer.toStdString();                         \
        }                                                                                          \
    } while (false)
#define ORLEX_REQUIRE_SOAP_PEER() ORLEX_REQUIRE_NODE_PEER(true)
