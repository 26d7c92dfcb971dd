/*
 * Performs HTTP requests through libcurl, one new easy handle for each call. Post and Get both end
 * in Send, which copies the client's settings into the handle, runs the transfer and lets two
 * callbacks fill the response as data arrives. A transfer that fails becomes an ENetError carrying
 * a TNetFailure kind and a Portuguese text, whereas an HTTP error status such as 404 is returned
 * as an ordinary response. The libcurl and OpenSSL set-up is shared by the whole process and
 * happens once, before the first handle is made.
 */
#include "platform/net/HttpClient.h"

#include <QFile>

#include <curl/curl.h>
#include <openssl/provider.h>

#include <memory>

namespace {

// libcurl's global state and the OpenSSL providers, made at the first client and given back
// when the process ends (a provider loaded by hand stays loaded until it is unloaded).
struct TCurlGlobal {
    // Both stay null when loading fails, which is why the destructor tests them before unloading.
    OSSL_PROVIDER *Legacy = nullptr;
    OSSL_PROVIDER *Default = nullptr;

    TCurlGlobal()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Older A1 certificate bundles (.pfx protected with RC2-40) need the legacy provider;
        // loading it explicitly unloads the implicit default, so load both.
        Legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        Default = OSSL_PROVIDER_load(nullptr, "default");
    }
    ~TCurlGlobal()
    {
        // OpenSSL's own clean-up, registered when curl first started it, runs after this.
        if (Default)
            OSSL_PROVIDER_unload(Default);
        if (Legacy)
            OSSL_PROVIDER_unload(Legacy);
    }
};

void InitCurlOnce()
{
    // A function-local static is constructed once even if several threads arrive together; the
    // others wait until it is ready.
    static const TCurlGlobal global;
    (void)global;
}

// Carries the target and the limit through curl's untyped callback pointer. Exceeded tells Send
// that the transfer was stopped by the limit, because curl itself reports only a write error.
struct TBodySink {
    QByteArray *Body;
    qint64 Limit; // 0: none
    bool Exceeded = false;
};

// curl calls this for each piece of the body and takes any return value other than the piece's
// size as an order to abort.
size_t CollectBody(char *data, size_t size, size_t count, void *target)
{
    auto *sink = static_cast<TBodySink *>(target);
    // The check comes before the append, so Body never grows past a positive limit. With a limit
    // of 1000 and 900 bytes held, a piece of 100 is accepted and one of 101 stops the transfer.
    if (sink->Limit > 0 && sink->Body->size() + qint64(size * count) > sink->Limit) {
        sink->Exceeded = true;
        return 0; // curl stops the transfer
    }
    sink->Body->append(data, qsizetype(size * count));
    return size * count;
}

struct TCollectedHeaders {
    THttpHeaders *Headers;
    QString *ReasonPhrase;
};

// curl calls this once for each header line, including the status line and the blank line that
// ends the block.
size_t CollectHeader(char *data, size_t size, size_t count, void *target)
{
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    auto *collected = static_cast<TCollectedHeaders *>(target);
    if (line.startsWith("HTTP/")) {
        // A new response (after 100 Continue or a proxy's CONNECT answer): "HTTP/1.1 200 OK".
        collected->Headers->clear();
        // "HTTP/1.1 404 Not Found" splits into four parts, and those from the third on are joined
        // again as "Not Found". "HTTP/2 200" has no third part and leaves the phrase empty for
        // Send to fill.
        const QList<QByteArray> parts = line.split(' ');
        *collected->ReasonPhrase = QString::fromLatin1(parts.mid(2).join(' '));
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        // Splitting at the first colon keeps later ones in the value: "X: 10:30" gives "X" and
        // "10:30". The blank line has no colon and is skipped. Repeated names are all kept, in
        // order of arrival.
        collected->Headers->append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

// The phrase of RFC 9110 for the status codes an API answers, for HTTP/2 answers that carry
// none.
QString StandardReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return QStringLiteral("OK");
    case 201:
        return QStringLiteral("Created");
    case 202:
        return QStringLiteral("Accepted");
    case 204:
        return QStringLiteral("No Content");
    case 301:
        return QStringLiteral("Moved Permanently");
    case 302:
        return QStringLiteral("Found");
    case 303:
        return QStringLiteral("See Other");
    case 304:
        return QStringLiteral("Not Modified");
    case 307:
        return QStringLiteral("Temporary Redirect");
    case 308:
        return QStringLiteral("Permanent Redirect");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 405:
        return QStringLiteral("Method Not Allowed");
    case 409:
        return QStringLiteral("Conflict");
    case 410:
        return QStringLiteral("Gone");
    case 415:
        return QStringLiteral("Unsupported Media Type");
    case 422:
        return QStringLiteral("Unprocessable Entity");
    case 429:
        return QStringLiteral("Too Many Requests");
    case 500:
        return QStringLiteral("Internal Server Error");
    case 502:
        return QStringLiteral("Bad Gateway");
    case 503:
        return QStringLiteral("Service Unavailable");
    case 504:
        return QStringLiteral("Gateway Timeout");
    // Send leaves the reason phrase empty for a code that isn't listed.
    default:
        return {};
    }
}

// Sorts curl's many codes into the few kinds that callers can act on. The body limit has no case
// here, because Send checks TBodySink::Exceeded before it asks for a kind.
TNetFailure FailureOf(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return TNetFailure::Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return TNetFailure::Resolve;
    case CURLE_COULDNT_CONNECT:
        return TNetFailure::Connect;
    // A CA file that can't be loaded is counted here too, since the server can't be verified
    // without it.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return TNetFailure::ServerCertificate;
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CLIENTCERT:
        return TNetFailure::ClientCertificate;
    // Send allows only http and https, so a URL with another scheme ends up in this group.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_SSL_CONNECT_ERROR:
        return TNetFailure::Protocol;
    default:
        return TNetFailure::Other;
    }
}

// What went wrong, in the user's words, by the kind of failure; empty for a kind without words.
QString FailureText(TNetFailure failure)
{
    switch (failure) {
    case TNetFailure::Timeout:
        return QStringLiteral("o servidor não respondeu no tempo limite");
    case TNetFailure::Resolve:
        return QStringLiteral("o nome do servidor não foi encontrado");
    case TNetFailure::Connect:
        return QStringLiteral("não foi possível conectar ao servidor");
    case TNetFailure::ServerCertificate:
        return QStringLiteral("o certificado do servidor não foi aceito");
    case TNetFailure::ClientCertificate:
        return QStringLiteral("o certificado digital do cliente não pôde ser usado");
    case TNetFailure::Protocol:
        return QStringLiteral("a comunicação com o servidor falhou");
    // Send words TooLarge itself, and for Other the empty result makes it fall back on curl's own
    // text.
    case TNetFailure::TooLarge:
    case TNetFailure::Other:
        break;
    }
    return QString();
}

// A key file is PEM when its text has an armour line; anything else is taken as DER.
bool IsPemFile(const QString &path)
{
    QFile file(path);
    // A file that can't be opened counts as PEM, which leaves it to curl to report the problem
    // when it loads the key. The marker is searched for anywhere in the first 65536 bytes because
    // PEM files may carry text before it.
    return !file.open(QIODevice::ReadOnly) || file.read(65536).contains("-----BEGIN");
}

// The results are string literals in the form CURLOPT_SSLCERTTYPE expects, so nobody has to free
// them.
const char *CertTypeName(TClientCertType type)
{
    switch (type) {
    case TClientCertType::Der:
        return "DER";
    case TClientCertType::Pkcs12:
        return "P12";
    case TClientCertType::Pem:
        break;
    }
    return "PEM";
}

// With these deleters, each exception thrown in Send still frees the handle and the header list.
struct TCurlDeleter {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct TSlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

} // namespace

// Names are compared without regard to case, as HTTP requires, and the first match wins when a
// header is repeated. An absent header and one with an empty value both give an empty result.
QByteArray THttpResponse::Header(const QByteArray &name) const
{
    for (const auto &header : Headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

THttpTransport::~THttpTransport() = default;

// Passing the address makes even an empty body a real POST with length zero; Send takes only a
// null pointer to mean no body.
THttpResponse THttpClient::Post(const QString &url, const THttpHeaders &headers,
                                const QByteArray &body)
{
    return Send("POST", url, headers, &body);
}

THttpResponse THttpClient::Get(const QString &url, const THttpHeaders &headers)
{
    return Send("GET", url, headers, nullptr);
}

// Blocks until the transfer ends. The body is not copied, so it must stay unchanged during the
// call. Whether body is null decides how curl runs the request, and the method then changes only
// the verb if it differs.
THttpResponse THttpClient::Send(const QByteArray &method, const QString &url,
                                const THttpHeaders &headers, const QByteArray *body)
{
    InitCurlOnce();
    std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw ENetError(QStringLiteral("O cliente HTTP não pôde ser iniciado"));
    CURL *h = curl.get();

    const QByteArray urlBytes = url.toUtf8();
    // File paths are converted to the system's local encoding, while passwords, proxy data and the
    // URL go as UTF-8.
    const QByteArray caFile = FSettings.CaFile.toLocal8Bit();
    const QByteArray certFile = FSettings.ClientCertFile.toLocal8Bit();
    const QByteArray keyFile = FSettings.ClientKeyFile.toLocal8Bit();
    const QByteArray password = FSettings.ClientCertPassword.toUtf8();
    const QByteArray proxy = FSettings.Proxy.toUtf8();
    const QByteArray proxyUser = FSettings.ProxyUser.toUtf8();
    const QByteArray proxyPassword = FSettings.ProxyPassword.toUtf8();
    const QByteArray &certData = FSettings.ClientCertData;
    const QByteArray &keyData = FSettings.ClientKeyData;

    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects aren't followed: a 302 comes back to the caller with its Location header.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which would be unsafe in a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate match the host name in the URL.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a CA file, curl keeps its default set of authorities.
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());

    // Key and password are used only together with a certificate. For both certificate and key,
    // data held in memory takes precedence over a file. A PKCS#12 bundle normally holds its own
    // key, so the key settings can then stay empty.
    const bool hasCert = !certData.isEmpty() || !certFile.isEmpty();
    if (hasCert) {
        curl_easy_setopt(h, CURLOPT_SSLCERTTYPE, CertTypeName(FSettings.ClientCertType));
        if (!certData.isEmpty()) {
            // libcurl copies the blob (CURL_BLOB_COPY) before this call returns.
            curl_blob blob{const_cast<char *>(certData.constData()), size_t(certData.size()),
                           CURL_BLOB_COPY};
            curl_easy_setopt(h, CURLOPT_SSLCERT_BLOB, &blob);
        } else {
            curl_easy_setopt(h, CURLOPT_SSLCERT, certFile.constData());
        }
        if (!keyData.isEmpty()) {
            curl_blob blob{const_cast<char *>(keyData.constData()), size_t(keyData.size()),
                           CURL_BLOB_COPY};
            curl_easy_setopt(h, CURLOPT_SSLKEY_BLOB, &blob);
            // The key's format is worked out from its content, since ClientCertType describes only
            // the certificate.
            curl_easy_setopt(h, CURLOPT_SSLKEYTYPE,
                             keyData.trimmed().startsWith("-----BEGIN") ? "PEM" : "DER");
        } else if (!keyFile.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_SSLKEY, keyFile.constData());
            curl_easy_setopt(h, CURLOPT_SSLKEYTYPE,
                             IsPemFile(FSettings.ClientKeyFile) ? "PEM" : "DER");
        }
        if (!password.isEmpty())
            curl_easy_setopt(h, CURLOPT_KEYPASSWD, password.constData());
    }
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData()); // "" switches the proxy off
    if (!proxyUser.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxyUser.constData());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
    }
    // The second limit covers the whole transfer, connecting included. The casts matter because
    // curl_easy_setopt is variadic and reads a long for these options.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(FSettings.ConnectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(FSettings.TimeoutMs));

    std::unique_ptr<curl_slist, TSlistDeleter> headerList;
    const auto addHeader = [&headerList](const QByteArray &line) {
        // curl_slist_append copies the line, so a temporary is fine. For a list that isn't empty
        // it returns the same head, so ownership is released first; otherwise reset would free the
        // list it is about to keep.
        curl_slist *list = curl_slist_append(headerList.get(), line.constData());
        headerList.release();
        headerList.reset(list);
    };
    for (const auto &header : headers)
        addHeader(header.first + ": " + header.second);
    if (body) {
        // Without this libcurl sends "Expect: 100-continue" for larger bodies.
        addHeader("Expect:");
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // curl keeps just this pointer. The explicit size below lets the body contain zero bytes,
        // at which curl would otherwise stop counting.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    const QByteArray verb = method.toUpper();
    // Replaces only the word sent. "put" with a body becomes "PUT", differs from "POST" and is set
    // here, while the transfer still runs as a POST.
    if (verb != (body ? "POST" : "GET"))
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, verb.constData());
    // curl doesn't copy the list, so headerList has to live until the transfer is over.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());

    THttpResponse response;
    TCollectedHeaders collected{&response.Headers, &response.ReasonPhrase};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, CollectBody);
    TBodySink sink{&response.Body, FSettings.MaxResponseBytes};
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, CollectHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &collected);

    // Starts out empty, so an empty text after the transfer shows that curl wrote no details.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(h);
    // Must come before the general check: the stopped transfer also yields an error code, which
    // FailureOf would sort under Other.
    if (sink.Exceeded)
        throw ENetError(QStringLiteral("A resposta de %1 passa do limite de %2 bytes")
                            .arg(url)
                            .arg(FSettings.MaxResponseBytes),
                        TNetFailure::TooLarge);
    if (code != CURLE_OK) {
        // In the user's words with curl's code; curl's own text only for a failure without
        // words.
        const TNetFailure failure = FailureOf(code);
        QString detail = FailureText(failure);
        // Code 6, for instance, gives "o nome do servidor não foi encontrado (código 6 do curl)".
        detail = detail.isEmpty()
                     ? QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code))
                     : QStringLiteral("%1 (código %2 do curl)").arg(detail).arg(int(code));
        if (code == CURLE_OPERATION_TIMEDOUT)
            throw ENetTimeout(QStringLiteral("A chamada HTTP a %1 falhou: %2").arg(url, detail),
                              int(code));
        // The two-argument arg() fills both places in one pass, so a "%20" in the URL isn't
        // mistaken for a place marker.
        throw ENetError(QStringLiteral("A chamada HTTP a %1 falhou: %2").arg(url, detail), failure,
                        int(code));
    }
    // curl writes a long through this pointer, so the variable must have that type; StatusCode is
    // set from it afterwards.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.StatusCode = int(status);
    if (response.ReasonPhrase.isEmpty())
        response.ReasonPhrase = StandardReasonPhrase(response.StatusCode);
    return response;
}

// The exceptions' key functions: their type information and vtables exist once, in the
// platform library, so that the host and the module catch them as the same types.
QString ENetError::ClassName() const
{
    return QStringLiteral("ENetError");
}

QString ENetTimeout::ClassName() const
{
    return QStringLiteral("ENetTimeout");
}
