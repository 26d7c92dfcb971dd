// The caller of a SOAP service: given a registered interface, the service address and a
// transport, it writes the request envelope, posts it with its SOAPAction, and reads the
// response or the fault into typed results. Its log never shows credential parameters.
#pragma once

#include "platform/net/HttpClient.h"
#include "platform/net/soap/Remotable.h"
#include "platform/net/soap/SoapXml.h"
#include "platform/rtl/Export.h"

#include <functional>

class ORLEX_PLATFORM_API TSoapCaller {
public:
    // The transport stays the caller's; it must outlive this object.
    TSoapCaller(const orlex::soap::TIntfInfo &intf, const QString &url, THttpTransport &transport);

    const orlex::soap::TIntfInfo &Interface() const { return FInterface; }
    QString URL() const { return FURL; }
    void SetURL(const QString &url) { FURL = url; }

    // Receives the request (credentials masked), the HTTP status and the response of each call.
    std::function<void(const QString &)> OnLog;
    // Told of each required member that a contract expects and an answer lacks (the member
    // keeps its empty value and the call goes on).
    std::function<void(const QString &className, const QString &member)> OnMemberNotReceived;

    // What an answer may cost: its size (64 MB by default) and the memory of its tree.
    const orlex::soap::TXmlLimits &Limits() const { return FLimits; }
    void SetLimits(const orlex::soap::TXmlLimits &limits) { FLimits = limits; }

    // Calls an operation; args are its parameters in declaration order. The result owns what it
    // holds. Raises ERemotableException for a fault, ESOAPTimeout when the transport's time-out
    // runs out, ESOAPTransportError for other transport failures, ESOAPHTTPException for an
    // HTTP error without envelope (its message names the status and the start of the page the
    // service sent), ESOAPError for answers it cannot read or that pass the limits. An answer is
    // read in the charset it names itself, else in the one of its HTTP header. The messages and
    // the log show the call's credentials masked.
    // Out parameters are not sent; with outParams, the in/out and out parameters the answer
    // carries are given back there, one entry per parameter (empty where none came).
    orlex::soap::TSoapValue Invoke(const char *operation,
                                   const QList<orlex::soap::TSoapValue> &args,
                                   QList<orlex::soap::TSoapValue> *outParams = nullptr);

private:
    void Log(const QString &text) const;
    // Runs one transfer: transport failures become the runtime's errors, the answer's size is
    // capped, and the answer is logged with the call's credentials masked.
    THttpResponse Send(const orlex::soap::TMethodMeta &method,
                       const QList<orlex::soap::TSoapValue> &args,
                       const std::function<THttpResponse()> &send) const;
    // The text with the values of the call's credential parameters masked in every spelling XML
    // has for them, and, with formFields, the form fields named after them.
    QString Masked(const QString &text, const orlex::soap::TMethodMeta &method,
                   const QList<orlex::soap::TSoapValue> &args, bool formFields) const;
    // The HTTP error of an answer without envelope: its status and the start of its page.
    [[noreturn]] void RaiseHttpError(const QString &url, const THttpResponse &response,
                                     const orlex::soap::TMethodMeta &method,
                                     const QList<orlex::soap::TSoapValue> &args) const;

    const orlex::soap::TIntfInfo &FInterface;
    QString FURL;
    THttpTransport &FTransport;
    orlex::soap::TXmlLimits FLimits;
};
