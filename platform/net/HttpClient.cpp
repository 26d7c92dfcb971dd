#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <openssl/provider.h>

#include <memory>
#include <mutex>

namespace {

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Older A1 certificate bundles (.pfx protected with RC2-40) need the legacy provider;
        // loading it explicitly unloads the implicit default, so load both.
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
    });
}

struct TBodySink {
    QByteArray *Body;
    qint64 Limit; // 0: none
    bool Exceeded = false;
};

size_t CollectBody(char *data, size_t size, size_t count, void *target)
{
    auto *sink = static_cast<TBodySink *>(target);
    if (sink->Limit > 0 && sink->Body->size() + qint64(size * count) > sink->Limit) {
        sink->Exceeded = true;
        return 0; // curl stops the transfer
    }
    sink->Body->append(data, qsizetype(size * count));
    return size * count;
}

size_t CollectHeader(char *data, size_t size, size_t count, void *target)
{
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    auto *headers = static_cast<THttpHeaders *>(target);
    if (line.startsWith("HTTP/")) {
        headers->clear(); // a new response (after 100 Continue or a proxy's CONNECT answer)
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        headers->append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

struct TCurlDeleter {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct TSlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

} // namespace

QByteArray THttpResponse::Header(const QByteArray &name) const
{
    for (const auto &header : Headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

THttpTransport::~THttpTransport() = default;

THttpResponse THttpClient::Post(const QString &url, const THttpHeaders &headers,
                                const QByteArray &body)
{
    return Perform(url, headers, &body);
}

THttpResponse THttpClient::Get(const QString &url, const THttpHeaders &headers)
{
    return Perform(url, headers, nullptr);
}

THttpResponse THttpClient::Perform(const QString &url, const THttpHeaders &headers,
                                   const QByteArray *body)
{
    InitCurlOnce();
    std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw ENetError(QStringLiteral("The HTTP client could not be initialised"));
    CURL *h = curl.get();

    const QByteArray urlBytes = url.toUtf8();
    const QByteArray caFile = FSettings.CaFile.toLocal8Bit();
    const QByteArray certFile = FSettings.ClientCertFile.toLocal8Bit();
    const QByteArray keyFile = FSettings.ClientKeyFile.toLocal8Bit();
    const QByteArray password = FSettings.ClientCertPassword.toUtf8();
    const QByteArray proxy = FSettings.Proxy.toUtf8();

    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (!certFile.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_SSLCERT, certFile.constData());
        curl_easy_setopt(h, CURLOPT_SSLCERTTYPE,
                         FSettings.ClientCertType == TClientCertType::Pkcs12 ? "P12" : "PEM");
        if (!keyFile.isEmpty())
            curl_easy_setopt(h, CURLOPT_SSLKEY, keyFile.constData());
        if (!password.isEmpty())
            curl_easy_setopt(h, CURLOPT_KEYPASSWD, password.constData());
    }
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData()); // "" switches the proxy off
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(FSettings.ConnectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(FSettings.TimeoutMs));

    std::unique_ptr<curl_slist, TSlistDeleter> headerList;
    for (const auto &header : headers) {
        const QByteArray line = header.first + ": " + header.second;
        curl_slist *list = curl_slist_append(headerList.get(), line.constData());
        headerList.release();
        headerList.reset(list);
    }
    if (body) {
        // Without this libcurl sends "Expect: 100-continue" for larger bodies.
        curl_slist *list = curl_slist_append(headerList.get(), "Expect:");
        headerList.release();
        headerList.reset(list);
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());

    THttpResponse response;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, CollectBody);
    TBodySink sink{&response.Body, FSettings.MaxResponseBytes};
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, CollectHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &response.Headers);

    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(h);
    if (sink.Exceeded)
        throw ENetError(QStringLiteral("A resposta de %1 passa do limite de %2 bytes")
                            .arg(url)
                            .arg(FSettings.MaxResponseBytes));
    if (code != CURLE_OK) {
        const QString detail =
            QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
        if (code == CURLE_OPERATION_TIMEDOUT)
            throw ENetTimeout(QStringLiteral("Time-out calling %1: %2").arg(url, detail));
        throw ENetError(QStringLiteral("HTTP call to %1 failed: %2").arg(url, detail));
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.StatusCode = int(status);
    return response;
}
