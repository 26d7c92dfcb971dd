// The exceptions of the SOAP runtime: protocol and mapping failures, HTTP answers without an
// envelope, and the fault a service returns in place of its response.
#pragma once

#include "platform/rtl/Export.h"
#include "platform/rtl/SysUtils.h"

// The call could not be made or its answer could not be read.
class ORLEX_PLATFORM_API ESOAPError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override;
};

// The service answered with an HTTP error and no SOAP envelope.
class ORLEX_PLATFORM_API ESOAPHTTPException : public ESOAPError {
public:
    ESOAPHTTPException(const QString &message, int statusCode)
        : ESOAPError(message), FStatusCode(statusCode)
    {
    }
    QString ClassName() const override;
    int StatusCode() const { return FStatusCode; }

private:
    int FStatusCode;
};

// The service could not be reached, or the transport failed before the answer was complete;
// the message names the address and the transport's reason.
class ORLEX_PLATFORM_API ESOAPTransportError : public ESOAPError {
public:
    using ESOAPError::ESOAPError;
    QString ClassName() const override;
};

// The transport's time-out ran out before the answer was complete.
class ORLEX_PLATFORM_API ESOAPTimeout : public ESOAPTransportError {
public:
    using ESOAPTransportError::ESOAPTransportError;
    QString ClassName() const override;
};

// A SOAP fault: Message() is the fault string; the detail is kept as XML text.
class ORLEX_PLATFORM_API ERemotableException : public Exception {
public:
    ERemotableException(const QString &faultString, const QString &faultCode,
                        const QString &faultActor, const QString &faultDetail)
        : Exception(faultString), FFaultCode(faultCode), FFaultActor(faultActor),
          FFaultDetail(faultDetail)
    {
    }
    QString ClassName() const override;
    QString FaultCode() const { return FFaultCode; }
    QString FaultActor() const { return FFaultActor; }
    QString FaultDetail() const { return FFaultDetail; }

private:
    QString FFaultCode;
    QString FFaultActor;
    QString FFaultDetail;
};
