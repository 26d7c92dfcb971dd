#include "platform/net/soap/SoapCaller.h"

#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/SoapEnvelope.h"
#include "platform/net/soap/SoapErrors.h"

using namespace orlex::soap;

TSoapCaller::TSoapCaller(const TIntfInfo &intf, const QString &url, THttpTransport &transport)
    : FInterface(intf), FURL(url), FTransport(transport)
{
}

void TSoapCaller::Log(const QString &text) const
{
    if (OnLog)
        OnLog(text);
}

TSoapValue TSoapCaller::Invoke(const char *operation, const QList<TSoapValue> &args)
{
    TIntfRegEntry entry;
    if (!InvRegistry().Find(FInterface, entry))
        throw ESOAPError(QStringLiteral("A interface %1 não está registrada")
                             .arg(QString::fromUtf8(FInterface.Name)));
    const TMethodMeta *method = FindMethod(FInterface, QString::fromUtf8(operation));
    if (!method)
        throw ESOAPError(
            QStringLiteral("A interface %1 não tem a operação %2")
                .arg(QString::fromUtf8(FInterface.Name), QString::fromUtf8(operation)));

    const QByteArray request = WriteRequest(entry, *method, args);
    const QString action = entry.SOAPAction(QString::fromUtf8(method->Name));
    if (OnLog)
        Log(QStringLiteral("SOAP request to %1 (SOAPAction \"%2\"):\n%3")
                .arg(FURL, action,
                     (IsLatin1(entry.Encoding)
                          ? QString::fromLatin1(WriteRequest(entry, *method, args, true))
                          : QString::fromUtf8(WriteRequest(entry, *method, args, true)))));

    const THttpHeaders headers = {
        {"Content-Type",
         IsLatin1(entry.Encoding) ? "text/xml; charset=ISO-8859-1" : "text/xml; charset=utf-8"},
        {"SOAPAction", '"' + action.toUtf8() + '"'},
    };
    THttpResponse response;
    try {
        response = FTransport.Post(FURL, headers, request);
    } catch (const ENetTimeout &error) {
        throw ESOAPTimeout(
            QStringLiteral("O serviço em %1 não respondeu a tempo: %2").arg(FURL, error.Message()));
    } catch (const ENetError &error) {
        throw ESOAPTransportError(QStringLiteral("Não foi possível chamar o serviço em %1: %2")
                                      .arg(FURL, error.Message()));
    }
    if (response.Body.size() > FLimits.MaxBytes)
        throw ESOAPError(QStringLiteral("A resposta do serviço em %1 tem %2 bytes, mais que o "
                                        "limite de %3 bytes")
                             .arg(FURL)
                             .arg(response.Body.size())
                             .arg(FLimits.MaxBytes));
    if (OnLog) {
        // An answer may quote a credential back (a fault naming the refused password): the
        // log masks it there too, as written and as XML escapes it.
        QString text = QString::fromUtf8(response.Body);
        for (int i = 0; i < method->ParamCount; ++i) {
            const TSoapValue &arg = args[i];
            if (!method->Params[i].Secret)
                continue;
            const QString secret =
                arg.Kind == TSoapValue::TKind::Integer ? QString::number(arg.Integer) : arg.Text;
            if (secret.isEmpty())
                continue;
            const QString mask = QString::fromUtf8(MaskedValue);
            text.replace(secret, mask);
            text.replace(secret.toHtmlEscaped(), mask);
        }
        Log(QStringLiteral("SOAP response, HTTP %1:\n%2").arg(response.StatusCode).arg(text));
    }

    const bool looksLikeXml = response.Body.trimmed().startsWith('<');
    if (response.StatusCode != 200 && (response.StatusCode != 500 || !looksLikeXml))
        throw ESOAPHTTPException(
            QStringLiteral("O serviço em %1 respondeu HTTP %2").arg(FURL).arg(response.StatusCode),
            response.StatusCode);
    TReadOptions options;
    options.Limits = FLimits;
    options.OnMemberNotReceived = OnMemberNotReceived;
    return ReadResponse(entry, *method, response.Body, options);
}
