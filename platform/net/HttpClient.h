// The blocking HTTP(S) client of the module on libcurl: any method with headers and a body, TLS
// with verification always on, client certificates from files or from memory (PEM, DER,
// PKCS#12), proxy with credentials and time-outs. Redirects are never followed here: a caller
// that follows them decides what goes to the new address (see HttpRedirect.h). THttpTransport
// is the seam that callers such as the SOAP runtime post through, so tests can put a fake in
// its place.
#pragma once

#include "platform/rtl/Export.h"
#include "platform/rtl/SysUtils.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// What kind of transport failure an ENetError reports, for callers that explain it to a user.
enum class TNetFailure {
    Other,
    Timeout,           // the connect or total time-out ran out
    Resolve,           // the host name (or the proxy's) is unknown
    Connect,           // nothing accepted the connection
    ServerCertificate, // the server's certificate or host name did not verify
    ClientCertificate, // the client certificate or key could not be used, or the peer refused it
    Protocol,          // the scheme is not spoken, or the peer broke the protocol
    TooLarge,          // the answer passed MaxResponseBytes
};

// A failure of the transport itself (no connection, TLS refused, bad address).
class ORLEX_PLATFORM_API ENetError : public Exception {
public:
    explicit ENetError(const QString &message, TNetFailure failure = TNetFailure::Other,
                       int code = 0)
        : Exception(message), FFailure(failure), FCode(code)
    {
    }
    QString ClassName() const override;
    TNetFailure Failure() const { return FFailure; }
    // The transport library's own error number (0 when none).
    int Code() const { return FCode; }

private:
    TNetFailure FFailure;
    int FCode;
};

// The connect or total time-out ran out before the answer was complete.
class ORLEX_PLATFORM_API ENetTimeout : public ENetError {
public:
    explicit ENetTimeout(const QString &message, int code = 0)
        : ENetError(message, TNetFailure::Timeout, code)
    {
    }
    QString ClassName() const override;
};

using THttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct ORLEX_PLATFORM_API THttpResponse {
    int StatusCode = 0;
    THttpHeaders Headers;
    QByteArray Body;
    // As the status line gives it, else the standard phrase of the code.
    QString ReasonPhrase = {};

    // The value of the first header of that name (letter case ignored), or an empty array.
    QByteArray Header(const QByteArray &name) const;
};

class ORLEX_PLATFORM_API THttpTransport {
public:
    virtual ~THttpTransport();
    virtual THttpResponse Post(const QString &url, const THttpHeaders &headers,
                               const QByteArray &body) = 0;
    virtual THttpResponse Get(const QString &url, const THttpHeaders &headers) = 0;
};

enum class TClientCertType { Pem, Der, Pkcs12 };

// What the settings give the client. Paths name files; data in memory takes the place of the
// file of the same item. The key password and the key data stay in memory only and are never
// logged.
struct ORLEX_PLATFORM_API THttpSettings {
    QString CaFile;         // extra trusted authorities (PEM); empty: the system's store
    QString ClientCertFile; // certificate or PKCS#12 bundle; empty: none
    QByteArray ClientCertData;
    TClientCertType ClientCertType = TClientCertType::Pem;
    QString ClientKeyFile; // key when it is not inside the bundle (PEM, or DER by its content)
    QByteArray ClientKeyData;
    QString ClientCertPassword; // key or bundle password
    QString Proxy;              // e.g. "http://proxy:3128"; empty: none
    QString ProxyUser;
    QString ProxyPassword;
    int ConnectTimeoutMs = 30000;
    int TimeoutMs = 120000;                     // whole exchange; 0: no limit
    qint64 MaxResponseBytes = 64 * 1024 * 1024; // a longer body fails the call; 0: no limit
};

class ORLEX_PLATFORM_API THttpClient : public THttpTransport {
public:
    THttpClient() = default;
    explicit THttpClient(const THttpSettings &settings) : FSettings(settings) {}

    const THttpSettings &Settings() const { return FSettings; }
    void SetSettings(const THttpSettings &settings) { FSettings = settings; }

    THttpResponse Post(const QString &url, const THttpHeaders &headers,
                       const QByteArray &body) override;
    THttpResponse Get(const QString &url, const THttpHeaders &headers) override;
    // Any method ("GET", "POST", "PUT", "PATCH", "DELETE"); the body goes when not null. The
    // answer comes back whatever its status; a transport failure raises ENetError.
    THttpResponse Send(const QByteArray &method, const QString &url, const THttpHeaders &headers,
                       const QByteArray *body);

private:
    THttpSettings FSettings;
};
