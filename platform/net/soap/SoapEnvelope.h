// Writing request envelopes and reading responses, guided only by what the bindings registered:
// the document/literal and rpc/encoded shapes of a call, contracts with their fields in order,
// optional and nillable fields, arrays with their item names, enumerations by wire name.
#pragma once

#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/Remotable.h"
#include "platform/net/soap/SoapXml.h"
#include "platform/rtl/Export.h"

#include <QByteArray>

#include <functional>

namespace orlex::soap {

extern ORLEX_PLATFORM_API const char *const MaskedValue;

// Whether an interface's declared encoding is ISO-8859-1: its messages are then written in that
// charset (declaration and bytes alike); every other one is written in UTF-8.
ORLEX_PLATFORM_API bool IsLatin1(const QString &encoding);

// The request envelope of one call; args are the parameters in declaration order. With
// maskSecrets the values of credential parameters are replaced by MaskedValue (for logs).
ORLEX_PLATFORM_API QByteArray WriteRequest(const TIntfRegEntry &intf, const TMethodMeta &method,
                                           const QList<TSoapValue> &args, bool maskSecrets = false);

// How an answer is read: what it may cost, the charset its HTTP header names (for a document
// that names none itself), and whom to tell of a required member that a contract expects and
// the answer lacks (the member keeps its empty value; no error).
struct ORLEX_PLATFORM_API TReadOptions {
    TXmlLimits Limits;
    std::function<void(const QString &className, const QString &member)> OnMemberNotReceived;
    QByteArray Charset = {};
};

// Reads the response of a call. A fault raises ERemotableException; an answer that is no
// SOAP envelope, passes the limits or lacks a required result raises ESOAPError. The value
// owns what it holds. With outParams, that list receives one value per parameter: for each
// in/out and out parameter the answer carries, its value (owned); empty otherwise. The request
// of a call leaves out parameters out.
ORLEX_PLATFORM_API TSoapValue ReadResponse(const TIntfRegEntry &intf, const TMethodMeta &method,
                                           const QByteArray &response,
                                           const TReadOptions &options = {},
                                           QList<TSoapValue> *outParams = nullptr);

// The parameters of a call on a plain HTTP GET or POST binding as a form: name=value pairs
// joined by '&', names and values percent-encoded (in UTF-8, or ISO-8859-1 where the interface
// declares it). Contracts and arrays have no form; out parameters are left out.
ORLEX_PLATFORM_API QByteArray WriteFormRequest(const TIntfRegEntry &intf, const TMethodMeta &method,
                                               const QList<TSoapValue> &args,
                                               bool maskSecrets = false);
// The answer of such a call: its document element is the result (nothing is read for an
// operation without result).
ORLEX_PLATFORM_API TSoapValue ReadPlainResponse(const TMethodMeta &method,
                                                const QByteArray &response,
                                                const TReadOptions &options = {});

// One value as a document of its own, its element named name in nameSpace, the way a field
// or parameter of that type travels in document style (also used to check against schemas).
ORLEX_PLATFORM_API QByteArray WriteValueDocument(const QString &nameSpace, const QString &name,
                                                 const TTypeInfo &type, const TSoapValue &value,
                                                 const QString &itemName = QString());
// Reads an element as a value of type; the value owns what it holds.
ORLEX_PLATFORM_API TSoapValue ReadValue(const TXmlNode &node, const TTypeInfo &type,
                                        const TReadOptions *options = nullptr);

} // namespace orlex::soap
