#include "platform/net/soap/SoapCaller.h"

#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/SoapEnvelope.h"
#include "platform/net/soap/SoapErrors.h"

#include <vector>

using namespace orlex::soap;

namespace {

// The character an entity or character reference at text[i] stands for, with its length; 0
// when text[i] starts none.
char32_t XmlReference(const QString &text, qsizetype i, qsizetype &length)
{
    static const struct {
        QLatin1String Name;
        char32_t Char;
    } named[] = {{QLatin1String("&amp;"), u'&'},
                 {QLatin1String("&lt;"), u'<'},
                 {QLatin1String("&gt;"), u'>'},
                 {QLatin1String("&quot;"), u'"'},
                 {QLatin1String("&apos;"), u'\''}};
    for (const auto &n : named)
        if (QStringView(text).mid(i).startsWith(n.Name)) {
            length = n.Name.size();
            return n.Char;
        }
    if (!QStringView(text).mid(i).startsWith(QLatin1String("&#")))
        return 0;
    const qsizetype end = text.indexOf(u';', i + 2);
    if (end < 0 || end - i > 12)
        return 0;
    const QStringView digits = QStringView(text).mid(i + 2, end - i - 2);
    bool ok = false;
    const uint code =
        digits.startsWith(u'x') ? digits.mid(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
    if (!ok || code == 0 || code > 0x10FFFF)
        return 0;
    length = end - i + 1;
    return code;
}

// Replaces every spelling of secret in an XML text by mask: as written, through entity and
// character references (decimal or hexadecimal) and across CDATA sections. The text is read
// as XML would decode it, and each match is replaced where it stands in the text as written.
QString MaskXmlSpellings(const QString &text, const QString &secret, const QString &mask)
{
    const QList<uint> wanted = secret.toUcs4();
    if (wanted.isEmpty())
        return text;
    // The decoded characters, each with the span of the written text it comes from.
    struct Decoded {
        char32_t Char;
        qsizetype Start, End;
    };
    std::vector<Decoded> decoded;
    decoded.reserve(size_t(text.size()));
    static const QLatin1String cdataOpen("<![CDATA["), cdataClose("]]>");
    bool inCdata = false;
    for (qsizetype i = 0; i < text.size();) {
        const QStringView rest = QStringView(text).mid(i);
        if (!inCdata && rest.startsWith(cdataOpen)) {
            inCdata = true;
            i += cdataOpen.size();
            continue;
        }
        if (inCdata && rest.startsWith(cdataClose)) {
            inCdata = false;
            i += cdataClose.size();
            continue;
        }
        qsizetype length = 0;
        char32_t c = inCdata ? 0 : XmlReference(text, i, length);
        if (!c) {
            length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            c = length == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        }
        decoded.push_back({c, i, i + length});
        i += length;
    }
    QString out;
    qsizetype copied = 0;
    for (size_t k = 0; k + size_t(wanted.size()) <= decoded.size();) {
        bool match = true;
        for (qsizetype j = 0; j < wanted.size() && match; ++j)
            match = decoded[k + size_t(j)].Char == wanted[j];
        if (!match) {
            ++k;
            continue;
        }
        out += QStringView(text).mid(copied, decoded[k].Start - copied);
        out += mask;
        k += size_t(wanted.size());
        copied = decoded[k - 1].End;
    }
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace

TSoapCaller::TSoapCaller(const TIntfInfo &intf, const QString &url, THttpTransport &transport)
    : FInterface(intf), FURL(url), FTransport(transport)
{
}

void TSoapCaller::Log(const QString &text) const
{
    if (OnLog)
        OnLog(text);
}

TSoapValue TSoapCaller::Invoke(const char *operation, const QList<TSoapValue> &args,
                               QList<TSoapValue> *outParams)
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
    const bool latin1 = IsLatin1(entry.Encoding);
    auto text = [&](const QByteArray &bytes) {
        return latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    };
    TReadOptions options;
    options.Limits = FLimits;
    options.OnMemberNotReceived = OnMemberNotReceived;

    if (FInterface.Binding != ibSoap) {
        // The plain HTTP bindings: the operation's name follows the address's path, the
        // parameters travel as a form in the query (GET) or the body (POST).
        const QByteArray form = WriteFormRequest(entry, *method, args);
        QString url = FURL;
        if (!url.endsWith(QLatin1Char('/')))
            url += QLatin1Char('/');
        url += QString::fromUtf8(method->Name);
        const bool get = FInterface.Binding == ibHttpGet;
        if (OnLog)
            Log(QStringLiteral("HTTP %1 %2:\n%3")
                    .arg(get ? QStringLiteral("GET") : QStringLiteral("POST"), url,
                         text(WriteFormRequest(entry, *method, args, true))));
        const QByteArray charset = latin1 ? "ISO-8859-1" : "utf-8";
        const THttpResponse response = Send(*method, args, [&] {
            if (get)
                return FTransport.Get(
                    form.isEmpty() ? url : url + QLatin1Char('?') + QString::fromLatin1(form), {});
            return FTransport.Post(
                url, {{"Content-Type", "application/x-www-form-urlencoded; charset=" + charset}},
                form);
        });
        if (response.StatusCode != 200)
            throw ESOAPHTTPException(QStringLiteral("O serviço em %1 respondeu HTTP %2")
                                         .arg(url)
                                         .arg(response.StatusCode),
                                     response.StatusCode);
        return ReadPlainResponse(*method, response.Body, options);
    }

    const QByteArray request = WriteRequest(entry, *method, args);
    const QString action = entry.SOAPAction(QString::fromUtf8(method->Name));
    if (OnLog)
        Log(QStringLiteral("SOAP request to %1 (SOAPAction \"%2\"):\n%3")
                .arg(FURL, action, text(WriteRequest(entry, *method, args, true))));

    const THttpHeaders headers = {
        {"Content-Type", latin1 ? "text/xml; charset=ISO-8859-1" : "text/xml; charset=utf-8"},
        {"SOAPAction", '"' + action.toUtf8() + '"'},
    };
    const THttpResponse response =
        Send(*method, args, [&] { return FTransport.Post(FURL, headers, request); });
    const bool looksLikeXml = response.Body.trimmed().startsWith('<');
    if (response.StatusCode != 200 && (response.StatusCode != 500 || !looksLikeXml))
        throw ESOAPHTTPException(
            QStringLiteral("O serviço em %1 respondeu HTTP %2").arg(FURL).arg(response.StatusCode),
            response.StatusCode);
    return ReadResponse(entry, *method, response.Body, options, outParams);
}

THttpResponse TSoapCaller::Send(const TMethodMeta &method, const QList<TSoapValue> &args,
                                const std::function<THttpResponse()> &send) const
{
    THttpResponse response;
    try {
        response = send();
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
        // log masks it there too, in every spelling XML has for it.
        QString text = QString::fromUtf8(response.Body);
        for (int i = 0; i < method.ParamCount; ++i) {
            const TSoapValue &arg = args[i];
            if (!method.Params[i].Secret)
                continue;
            const QString secret =
                arg.Kind == TSoapValue::TKind::Integer ? QString::number(arg.Integer) : arg.Text;
            if (secret.isEmpty())
                continue;
            text = MaskXmlSpellings(text, secret, QString::fromUtf8(MaskedValue));
        }
        Log(QStringLiteral("SOAP response, HTTP %1:\n%2").arg(response.StatusCode).arg(text));
    }
    return response;
}
