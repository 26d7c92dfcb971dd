// The blocking HTTP(S) client of the module on libcurl: POST and GET with headers, TLS with
// verification always on, client certificates, proxy and time-outs. THttpTransport is the seam
// that callers such as the SOAP runtime post through, so tests can put a fake in its place.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A failure of the transport itself (no connection, TLS refused, bad address).
class ENetError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("ENetError"); }
};

// The connect or total time-out ran out before the answer was complete.
class ENetTimeout : public ENetError {
public:
    using ENetError::ENetError;
    QString ClassName() const override { return QStringLiteral("ENetTimeout"); }
};

using THttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct THttpResponse {
    int StatusCode = 0;
    THttpHeaders Headers;
    QByteArray Body;

    // The value of the first header of that name (letter case ignored), or an empty array.
    QByteArray Header(const QByteArray &name) const;
};

class THttpTransport {
public:
    virtual ~THttpTransport();
    virtual THttpResponse Post(const QString &url, const THttpHeaders &headers,
                               const QByteArray &body) = 0;
    virtual THttpResponse Get(const QString &url, const THttpHeaders &headers) = 0;
};

enum class TClientCertType { Pem, Pkcs12 };

// What the settings give the client. Paths name files; the password of the client key or of
// the PKCS#12 file stays in memory only and is never logged.
struct THttpSettings {
    QString CaFile;         // extra trusted authorities (PEM); empty: the system's store
    QString ClientCertFile; // PEM certificate or PKCS#12 bundle; empty: none
    QString ClientKeyFile;  // PEM key when it is not inside ClientCertFile
    TClientCertType ClientCertType = TClientCertType::Pem;
    QString ClientCertPassword; // key or bundle password
    QString Proxy;              // e.g. "http://proxy:3128"; empty: none
    int ConnectTimeoutMs = 30000;
    int TimeoutMs = 120000;                     // whole exchange; 0: no limit
    qint64 MaxResponseBytes = 64 * 1024 * 1024; // a longer body fails the call; 0: no limit
};

class THttpClient : public THttpTransport {
public:
    THttpClient() = default;
    explicit THttpClient(const THttpSettings &settings) : FSettings(settings) {}

    const THttpSettings &Settings() const { return FSettings; }
    void SetSettings(const THttpSettings &settings) { FSettings = settings; }

    THttpResponse Post(const QString &url, const THttpHeaders &headers,
                       const QByteArray &body) override;
    THttpResponse Get(const QString &url, const THttpHeaders &headers) override;

private:
    THttpResponse Perform(const QString &url, const THttpHeaders &headers, const QByteArray *body);

    THttpSettings FSettings;
};
