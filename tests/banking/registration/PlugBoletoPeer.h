// The loopback boleto-registration service of the client's tests (plugboleto_peer.js) with what
// it needs, made at run time: a test authority and the servers' certificate for 127.0.0.1, a
// second authority that signed nothing of the peer's (for a refused certificate), a settings
// file (owner-only) that points the client at the peer with a random token, and the JSON
// Schema check of what the client sent.
#pragma once

#include "NodePeer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

class TPlugBoletoPeer {
public:
    // Starts the peer once for the test program; empty when it runs, else why it cannot.
    static QString Iniciar();
    static TPlugBoletoPeer &Instancia();

    void Reiniciar(const QJsonObject &AConfiguracao = {});
    void Configurar(const QJsonObject &AConfiguracao);
    QJsonArray Pedidos(const QString &AServidor = QString(), const QString &ACaminho = QString(),
                       const QString &AMetodo = QString());
    QJsonArray Boletos();

    QString Arquivo(const QString &ANome) const { return FPasta.filePath(ANome); }
    QString Endereco(int AServidor) const;
    QString Token() const { return FToken; }
    QString CnpjSH() const { return QStringLiteral("04111222000190"); }
    QString CnpjCedentePadrao() const { return QStringLiteral("09888777000155"); }

    // Rewrites the settings file with these values over the peer's (empty value: the key left
    // out).
    void Ajustes(const QList<QPair<QString, QString>> &AValores = {});

    // Every JSON text checked against the schema (tests/banking/registration/<schema>); "ok" per
    // text, or the first error.
    static QStringList Valida(const QString &AEsquema, const QStringList &ATextos);

private:
    TPlugBoletoPeer() = default;
    QString Preparar();

    QTemporaryDir FPasta;
    TNodePeer FNode;
    QString FToken;
};

enum TServidorPlugBoleto { srvRegistro = 0, srvDocumento = 1, srvOutro = 2, srvTexto = 3 };

#define ORLEX_REQUIRE_PLUGBOLETO_PEER()                                                            \
    do {                                                                                           \
        const QString faltaPeer = TPlugBoletoPeer::Iniciar();                                      \
        if (!faltaPeer.isEmpty()) {                                                                \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                FAIL() << "no registration peer: " << faltaPeer.toStdString();                     \
            GTEST_SKIP() << "no registration peer: " << faltaPeer.toStdString();                   \
        }                                                                                          \
    } while (false)
