// The caller of a SOAP service: given a registered interface, the service address and a
// transport, it writes the request envelope, posts it with its SOAPAction, and reads the
// response or the fault into typed results. Its log never shows credential parameters.
#pragma once

#include "platform/net/HttpClient.h"
#include "platform/net/soap/Remotable.h"

#include <functional>

class TSoapCaller {
public:
    // The transport stays the caller's; it must outlive this object.
    TSoapCaller(const orlex::soap::TIntfInfo &intf, const QString &url, THttpTransport &transport);

    const orlex::soap::TIntfInfo &Interface() const { return FInterface; }
    QString URL() const { return FURL; }
    void SetURL(const QString &url) { FURL = url; }

    // Receives the request (credentials masked), the HTTP status and the response of each call.
    std::function<void(const QString &)> OnLog;

    // Calls an operation; args are its parameters in declaration order. The result owns what it
    // holds. Raises ERemotableException for a fault, ENetTimeout when the transport's time-out
    // runs out, ENetError for other transport failures, ESOAPError for answers it cannot read.
    orlex::soap::TSoapValue Invoke(const char *operation,
                                   const QList<orlex::soap::TSoapValue> &args);

private:
    void Log(const QString &text) const;

    const orlex::soap::TIntfInfo &FInterface;
    QString FURL;
    THttpTransport &FTransport;
};
