#include "platform/net/soap/SoapCaller.h"

#include "platform/net/SecretMask.h"
#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/SoapEnvelope.h"
#include "platform/net/soap/SoapErrors.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <vector>

using namespace orlex::soap;

namespace {

// The character an entity or character reference at text[i] stands for, with its length; 0
// when text[i] starts none. A character reference may carry any number of leading zeros.
char32_t XmlReference(QStringView text, qsizetype i, qsizetype &length)
{
    static const struct {
        QLatin1String Name;
        char32_t Char;
    } named[] = {{QLatin1String("&amp;"), u'&'},
                 {QLatin1String("&lt;"), u'<'},
                 {QLatin1String("&gt;"), u'>'},
                 {QLatin1String("&quot;"), u'"'},
                 {QLatin1String("&apos;"), u'\''}};
    const QStringView rest = text.mid(i);
    for (const auto &n : named)
        if (rest.startsWith(n.Name)) {
            length = n.Name.size();
            return n.Char;
        }
    if (!rest.startsWith(QLatin1String("&#")))
        return 0;
    qsizetype j = 2;
    const bool hex = j < rest.size() && rest[j] == u'x';
    if (hex)
        ++j;
    const qsizetype first = j;
    char32_t code = 0;
    for (; j < rest.size(); ++j) {
        const char16_t c = rest[j].unicode();
        const int digit = DigitValue(c, hex);
        if (digit < 0)
            break;
        if (code <= 0x10FFFF) // past it the reference is none; its digits are still read
            code = code * (hex ? 16 : 10) + char32_t(digit);
    }
    if (j == first || j >= rest.size() || rest[j] != u';' || code == 0 || code > 0x10FFFF)
        return 0;
    length = j + 1;
    return code;
}

// Replaces every spelling of secret in an XML text by mask: as written, through entity and
// character references (decimal or hexadecimal) and across CDATA sections. The text is read
// once, as XML would decode it, and each match is replaced where it stands in the text as
// written: time linear in the text, memory of the text and of the secret.
QString MaskXmlSpellings(const QString &text, const QString &secret, const QString &mask)
{
    const QList<uint> wanted = secret.toUcs4();
    const qsizetype m = wanted.size();
    if (m == 0)
        return text;
    // Knuth-Morris-Pratt over the decoded characters: after a mismatch the match goes on from
    // the longest prefix of the secret that ends there.
    std::vector<qsizetype> fallback(size_t(m), 0);
    for (qsizetype i = 1, k = 0; i < m; ++i) {
        while (k > 0 && wanted[i] != wanted[k])
            k = fallback[size_t(k - 1)];
        if (wanted[i] == wanted[k])
            ++k;
        fallback[size_t(i)] = k;
    }
    // Where in the written text each of the last m decoded characters begins.
    std::vector<qsizetype> starts(size_t(m), 0);
    static const QLatin1String cdataOpen("<![CDATA["), cdataClose("]]>");
    const QStringView view(text);
    // Outside a match the text is skipped up to the next character that can begin one: the
    // secret's first character as written, a reference's "&" or a CDATA section's "<" outside
    // a section, its "]" inside one. Where each of them stands next is kept, and looked for
    // again only once the mask has passed it, so each is searched for once over the text.
    const QChar first = QChar::requiresSurrogates(wanted[0])
                            ? QChar(QChar::highSurrogate(wanted[0]))
                            : QChar(char16_t(wanted[0]));
    struct TNext {
        QChar Char;
        qsizetype At = -1;
    } nextFirst{first}, nextAmp{u'&'}, nextLt{u'<'}, nextBracket{u']'};
    const auto nextOf = [&view](TNext &next, qsizetype from) {
        if (next.At < from) {
            next.At = view.indexOf(next.Char, from);
            if (next.At < 0)
                next.At = view.size();
        }
        return next.At;
    };
    QString out;
    qsizetype copied = 0, matched = 0, decoded = 0;
    bool inCdata = false;
    for (qsizetype i = 0; i < view.size();) {
        if (matched == 0) {
            i = std::min(nextOf(nextFirst, i),
                         inCdata ? nextOf(nextBracket, i)
                                 : std::min(nextOf(nextAmp, i), nextOf(nextLt, i)));
            if (i >= view.size())
                break;
        }
        const QChar at = view[i];
        if (!inCdata && at == u'<' && view.mid(i).startsWith(cdataOpen)) {
            inCdata = true;
            i += cdataOpen.size();
            continue;
        }
        if (inCdata && at == u']' && view.mid(i).startsWith(cdataClose)) {
            inCdata = false;
            i += cdataClose.size();
            continue;
        }
        qsizetype length = 0;
        char32_t c = !inCdata && at == u'&' ? XmlReference(view, i, length) : 0;
        if (!c) {
            // A high surrogate is a pair only with the low one after it; alone (a UTF-16
            // answer keeps it) it is a character of its own, and the next one is read apart.
            length =
                at.isHighSurrogate() && i + 1 < view.size() && view[i + 1].isLowSurrogate() ? 2 : 1;
            c = length == 2 ? QChar::surrogateToUcs4(at, view[i + 1]) : at.unicode();
        }
        starts[size_t(decoded % m)] = i;
        ++decoded;
        i += length;
        while (matched > 0 && c != wanted[matched])
            matched = fallback[size_t(matched - 1)];
        if (c == wanted[matched])
            ++matched;
        if (matched < m)
            continue;
        const qsizetype begin = starts[size_t((decoded - m) % m)];
        if (out.isNull())
            out.reserve(view.size());
        out += view.mid(copied, begin - copied);
        out += mask;
        copied = i;
        matched = 0;
    }
    if (out.isNull())
        return text;
    out += view.mid(copied);
    return out;
}

// The text of a secret parameter's value, as the request carries it.
QString SecretText(const TSoapValue &arg)
{
    return arg.Kind == TSoapValue::TKind::Integer ? QString::number(arg.Integer) : arg.Text;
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
    auto readIn = [&options](const THttpResponse &response) {
        options.Charset = CharsetOfContentType(response.Header("Content-Type"));
    };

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
            RaiseHttpError(url, response, *method, args);
        readIn(response);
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
    readIn(response);
    // A fault travels with status 500; any other page is the HTTP error it reports.
    if (response.StatusCode != 200 &&
        (response.StatusCode != 500 || !IsSoapEnvelope(response.Body, options.Charset)))
        RaiseHttpError(FURL, response, *method, args);
    return ReadResponse(entry, *method, response.Body, options, outParams);
}

THttpResponse TSoapCaller::Send(const TMethodMeta &method, const QList<TSoapValue> &args,
                                const std::function<THttpResponse()> &send) const
{
    THttpResponse response;
    try {
        response = send();
    } catch (const ENetTimeout &error) {
        // The transport names the address it went to: a plain GET's form stands in it.
        throw ESOAPTimeout(QStringLiteral("O serviço em %1 não respondeu a tempo: %2")
                               .arg(FURL, Masked(error.Message(), method, args, true)));
    } catch (const ENetError &error) {
        throw ESOAPTransportError(QStringLiteral("Não foi possível chamar o serviço em %1: %2")
                                      .arg(FURL, Masked(error.Message(), method, args, true)));
    }
    if (response.Body.size() > FLimits.MaxBytes)
        throw ESOAPError(QStringLiteral("A resposta do serviço em %1 tem %2 bytes, mais que o "
                                        "limite de %3 bytes")
                             .arg(FURL)
                             .arg(response.Body.size())
                             .arg(FLimits.MaxBytes));
    if (OnLog) {
        // An answer may quote a credential back (a fault naming the refused password): the
        // log masks it there too, in every spelling XML has for it, on the answer's text in the
        // charset it came in.
        const QByteArray charset = CharsetOfContentType(response.Header("Content-Type"));
        Log(QStringLiteral("SOAP response, HTTP %1:\n").arg(response.StatusCode) +
            Masked(DocumentText(response.Body, charset), method, args, false));
    }
    return response;
}

QString TSoapCaller::Masked(const QString &text, const TMethodMeta &method,
                            const QList<TSoapValue> &args, bool formFields) const
{
    QString masked = text;
    QStringList names;
    for (int i = 0; i < method.ParamCount && i < args.size(); ++i) {
        if (!method.Params[i].Secret)
            continue;
        names << QString::fromUtf8(method.Params[i].Name);
        const QString secret = SecretText(args[i]);
        if (!secret.isEmpty())
            masked = MaskXmlSpellings(masked, secret, QString::fromUtf8(MaskedValue));
    }
    return formFields && !names.isEmpty() ? MaskSecrets(masked, names) : masked;
}

void TSoapCaller::RaiseHttpError(const QString &url, const THttpResponse &response,
                                 const TMethodMeta &method, const QList<TSoapValue> &args) const
{
    // The page's first 200 characters, its blanks run together; a credential it quotes back is
    // masked before the page is cut, so no part of one is left at the cut.
    const QString text = DocumentText(response.Body.left(4096),
                                      CharsetOfContentType(response.Header("Content-Type")));
    const QString start = Masked(text.left(1000), method, args, false).simplified().left(200);
    QString message =
        QStringLiteral("O serviço em %1 respondeu HTTP %2").arg(url).arg(response.StatusCode);
    if (!start.isEmpty())
        message += QStringLiteral(": ") + start;
    throw ESOAPHTTPException(message, response.StatusCode);
}
