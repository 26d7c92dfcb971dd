// The loopback PSP of the PIX tests (psp_peer.js) with everything it needs, made at run time:
// a test authority, the servers' certificate for 127.0.0.1, the client's certificate with a
// password-protected key (PEM), the same key unprotected (for the title's configuration, which
// carries no password) and the pair as a legacy PKCS#12 file, a settings file that
// points the bank's three hosts at the peer, and random credentials. Every trace and message of
// a test goes into one folder, which the run greps for the secrets at its end.
#pragma once

#include "banking/pix/PixCDPSPItau.h"

#include "NodePeer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class TPixPeer {
public:
    // Starts the peer once for the test program; empty when it runs, else why it cannot.
    static QString Iniciar();
    static TPixPeer &Instancia();

    // Forgets the peer's state and sets its configuration (credentials always included).
    void Reiniciar(const QJsonObject &AConfiguracao = {});
    void Configurar(const QJsonObject &AConfiguracao);
    QJsonArray Pedidos();
    // The recorded requests whose path contains the text.
    QJsonArray Pedidos(const QString &ACaminho);

    QString Arquivo(const QString &ANome) const { return FPasta.filePath(ANome); }
    int Porta(int AServidor) const { return FNode.Ports().value(AServidor); }
    QString Host(int AServidor) const;

    QString ClientID() const { return QStringLiteral("cliente-pix"); }
    QString ClientSecret() const { return FClientSecret; }
    QString Token() const { return FToken; }
    QString RefreshToken() const { return FRefreshToken; }
    QString SenhaChave() const { return FSenhaChave; }
    // A temporary token the peer also takes on the certificate request.
    QString TokenTemporario() const { return FTokenTemporario; }
    // The body of the client's private key (its base64 lines), which no log may hold.
    QStringList Segredos() const;

    // The trace file of the next pair, and a place for texts the tests see (messages).
    QString NovoArquivoLog();
    void RegistrarTexto(const QString &ATexto);
    // Every log of the run checked for the secrets: the offending file and secret, or empty.
    QString SegredoEmLog() const;

private:
    TPixPeer() = default;
    QString Preparar();

    QTemporaryDir FPasta;
    TNodePeer FNode;
    QString FClientSecret, FToken, FRefreshToken, FSenhaChave, FTokenTemporario;
    int FLogs = 0;
};

// In SetUp: skips when the peer cannot run here (no node, no openssl), and fails instead on CI.
#define ORLEX_REQUIRE_PIX_PEER()                                                                   \
    do {                                                                                           \
        const QString faltaPeer = TPixPeer::Iniciar();                                             \
        if (!faltaPeer.isEmpty()) {                                                                \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                FAIL() << "no PSP peer: " << faltaPeer.toStdString();                              \
            GTEST_SKIP() << "no PSP peer: " << faltaPeer.toStdString();                            \
        }                                                                                          \
    } while (false)

enum TServidorPix { srvSeguranca = 0, srvAPI = 1, srvPortal = 2 };

// A client pair on the peer, tracing everything (level 4) into a file of the run's folder.
struct TParPix {
    explicit TParPix(TPixCDAmbienteLoc AAmbiente, bool AComCertificado = true);
    ~TParPix();
    std::unique_ptr<TPixCDPSPItau> PSP;
    std::unique_ptr<TPixCDLoc> PixCD;
    QStringList Linhas;
    QString ArquivoLog;
};
