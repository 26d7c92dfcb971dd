#include "platform/net/soap/SoapErrors.h"

// The exceptions' key functions: their type information and vtables exist once, in the
// platform library, so that the host and the module catch them as the same types.
QString ESOAPError::ClassName() const
{
    return QStringLiteral("ESOAPError");
}

QString ESOAPHTTPException::ClassName() const
{
    return QStringLiteral("ESOAPHTTPException");
}

QString ESOAPTransportError::ClassName() const
{
    return QStringLiteral("ESOAPTransportError");
}

QString ESOAPTimeout::ClassName() const
{
    return QStringLiteral("ESOAPTimeout");
}

QString ERemotableException::ClassName() const
{
    return QStringLiteral("ERemotableException");
}
