// The exceptions of the SOAP runtime: protocol and mapping failures, HTTP answers without an
// envelope, and the fault a service returns in place of its response.
#pragma once

#include "platform/rtl/SysUtils.h"

// The call could not be made or its answer could not be read.
class ESOAPError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("ESOAPError"); }
};

// The service answered with an HTTP error and no SOAP envelope.
class ESOAPHTTPException : public ESOAPError {
public:
    ESOAPHTTPException(const QString &message, int statusCode)
        : ESOAPError(message), FStatusCode(statusCode)
    {
    }
    QString ClassName() const override { return QStringLiteral("ESOAPHTTPException"); }
    int StatusCode() const { return FStatusCode; }

private:
    int FStatusCode;
};

// The service could not be reached, or the transport failed before the answer was complete;
// the message names the address and the transport's reason.
class ESOAPTransportError : public ESOAPError {
public:
    using ESOAPError::ESOAPError;
    QString ClassName() const override { return QStringLiteral("ESOAPTransportError"); }
};

// The transport's time-out ran out before the answer was complete.
class ESOAPTimeout : public ESOAPTransportError {
public:
    using ESOAPTransportError::ESOAPTransportError;
    QString ClassName() const override { return QStringLiteral("ESOAPTimeout"); }
};

// A SOAP fault: Message() is the fault string; the detail is kept as XML text.
class ERemotableException : public Exception {
public:
    ERemotableException(const QString &faultString, const QString &faultCode,
                        const QString &faultActor, const QString &faultDetail)
        : Exception(faultString), FFaultCode(faultCode), FFaultActor(faultActor),
          FFaultDetail(faultDetail)
    {
    }
    QString ClassName() const override { return QStringLiteral("ERemotableException"); }
    QString FaultCode() const { return FFaultCode; }
    QString FaultActor() const { return FFaultActor; }
    QString FaultDetail() const { return FFaultDetail; }

private:
    QString FFaultCode;
    QString FFaultActor;
    QString FFaultDetail;
};
