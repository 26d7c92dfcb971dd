// The HTTP client against a loopback node peer: what it sends, what it reads back, status
// codes, time-outs, refused connections and TLS verification with a private authority.
#include "platform/net/HttpClient.h"

#include "NodePeer.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the client from both ends: the peer echoes each request as JSON, which shows what was
// sent, while the response or exception shows what the caller gets. Settings enter through the
// THttpClient constructor, so a test that changes them builds another client. An HTTP error status
// is still a response, whereas a failed transfer raises an exception whose Failure() gives the
// kind. The plain fixture starts its peer in SetUp; the TLS fixture only makes the server's key
// and certificate, and its tests start peers with the files they need.
const QString PeerScript =
    orlex::test::SourcePath(QStringLiteral("tests/platform/net/http_peer.js"));

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty reason means the peer can run here. Otherwise the skip leaves SetUp at once,
        // and neither the peer nor the test body is started.
        const QString missing = TNodePeer::MissingReason(false);
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(FPeer.Start(PeerScript)) << FPeer.Error().toStdString();
    }

    // A body that is not a JSON object gives an empty object, whose fields read as empty strings,
    // so the comparison in the test fails instead of the parse.
    static QJsonObject Echo(const THttpResponse &response)
    {
        return QJsonDocument::fromJson(response.Body).object();
    }

    // googletest builds a new fixture object for each test, so no test sees a peer that another
    // one used.
    TNodePeer FPeer;
};

TEST_F(HttpClientTest, PostSendsHeadersAndBodyAndReadsTheAnswer)
{
    THttpClient client;
    // The accented letters take two bytes each in UTF-8, so a wrong conversion or a length counted
    // in characters would show when the echoed body is compared.
    const QByteArray body = QStringLiteral("<a>Poupança & ação</a>").toUtf8();
    const THttpResponse response = client.Post(
        FPeer.Url(QStringLiteral("/servico")),
        {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"urn:x#y\""}}, body);
    EXPECT_EQ(response.StatusCode, 200);
    EXPECT_EQ(response.Header("x-peer"), "orlex-test");
    const QJsonObject echo = Echo(response);
    EXPECT_EQ(echo[QStringLiteral("method")].toString(), QStringLiteral("POST"));
    EXPECT_EQ(echo[QStringLiteral("path")].toString(), QStringLiteral("/servico"));
    // The echo lists header names in lowercase, as node does, so SOAPAction is looked up as
    // soapaction. Its value must keep its quotation marks.
    const QJsonObject headers = echo[QStringLiteral("headers")].toObject();
    EXPECT_EQ(headers[QStringLiteral("content-type")].toString(),
              QStringLiteral("text/xml; charset=utf-8"));
    EXPECT_EQ(headers[QStringLiteral("soapaction")].toString(), QStringLiteral("\"urn:x#y\""));
    // libcurl can add an Expect header to a POST and hold the body back until the server agrees;
    // the request must go out without one.
    EXPECT_FALSE(headers.contains(QStringLiteral("expect")));
    EXPECT_EQ(echo[QStringLiteral("body")].toString().toUtf8(), body);
}

TEST_F(HttpClientTest, GetAndErrorStatusesComeBackAsResponses)
{
    THttpClient client;
    const THttpResponse ok = client.Get(FPeer.Url(QStringLiteral("/consulta?x=1")), {});
    EXPECT_EQ(ok.StatusCode, 200);
    EXPECT_EQ(Echo(ok)[QStringLiteral("method")].toString(), QStringLiteral("GET"));
    // Error statuses must not throw: the server did answer, and the caller decides what a 404 or
    // 500 means. The same client serves all three calls.
    EXPECT_EQ(client.Get(FPeer.Url(QStringLiteral("/status/404")), {}).StatusCode, 404);
    EXPECT_EQ(client.Post(FPeer.Url(QStringLiteral("/status/500")), {}, "x").StatusCode, 500);
}

TEST_F(HttpClientTest, AnswerLongerThanTheLimitFailsTheCall)
{
    THttpSettings settings;
    settings.MaxResponseBytes = 1000;
    THttpClient client(settings);
    // The peer echoes the body: 2,000 bytes come back and the transfer stops past 1,000.
    try {
        client.Post(FPeer.Url(QStringLiteral("/grande")), {}, QByteArray(2000, 'x'));
        FAIL() << "an answer past the limit was taken";
    } catch (const ENetError &error) {
        // The message names the configured limit, so the user can tell this failure from a broken
        // connection.
        EXPECT_TRUE(error.Message().contains(QStringLiteral("passa do limite de 1000 bytes")))
            << error.Message().toStdString();
    }
    // The same client must work again after the stopped transfer. The limit applies to each
    // response: if the bytes of the failed call still counted, this short answer would fail too.
    EXPECT_EQ(client.Post(FPeer.Url(QStringLiteral("/pequena")), {}, "x").StatusCode, 200);
}

// PUT and PATCH carry their body, DELETE none; the reason phrase of the status line comes back.
TEST_F(HttpClientTest, SendSpeaksEveryMethodAndKeepsTheReasonPhrase)
{
    THttpClient client;
    for (const QByteArray method : {"PUT", "PATCH"}) {
        const QByteArray body = "{\"a\":1}";
        // The body goes by pointer, so that no body (null, as in the DELETE below) differs from an
        // empty one.
        const THttpResponse response = client.Send(method, FPeer.Url(QStringLiteral("/status/201")),
                                                   {{"Content-Type", "application/json"}}, &body);
        EXPECT_EQ(response.StatusCode, 201);
        EXPECT_EQ(response.ReasonPhrase, QStringLiteral("Created"));
        EXPECT_EQ(Echo(response)[QStringLiteral("method")].toString().toUtf8(), method);
        EXPECT_EQ(Echo(response)[QStringLiteral("body")].toString().toUtf8(), body);
    }
    const THttpResponse removed =
        client.Send("DELETE", FPeer.Url(QStringLiteral("/x")), {}, nullptr);
    EXPECT_EQ(Echo(removed)[QStringLiteral("method")].toString(), QStringLiteral("DELETE"));
    EXPECT_EQ(removed.ReasonPhrase, QStringLiteral("OK"));
}

// The client never follows a redirect by itself: the caller sees the answer and its Location.
TEST_F(HttpClientTest, RedirectsComeBackUnfollowed)
{
    // Following the redirect would replace the 302 with the status of the second answer and lose
    // the Location header.
    const THttpResponse response = THttpClient().Get(FPeer.Url(QStringLiteral("/redirect")), {});
    EXPECT_EQ(response.StatusCode, 302);
    EXPECT_EQ(response.Header("location"), "/elsewhere");
}

TEST_F(HttpClientTest, TimeOutAndRefusedConnectionRaiseDistinctErrors)
{
    THttpSettings settings;
    // Short enough to keep the test quick; it has to stay below the delay of the peer's /slow
    // answer.
    settings.TimeoutMs = 300;
    THttpClient client(settings);
    try {
        client.Get(FPeer.Url(QStringLiteral("/slow")), {});
        FAIL() << "a slow peer answered in time";
    } catch (const ENetTimeout &error) {
        // The whole text is compared because users read it: it holds the address called, the cause
        // in words and curl's code, 28 for a time-out.
        EXPECT_EQ(error.Message(),
                  QStringLiteral("A chamada HTTP a %1 falhou: o servidor não respondeu no tempo "
                                 "limite (código 28 do curl)")
                      .arg(FPeer.Url(QStringLiteral("/slow"))));
    }

    // The port comes from a peer that did start and is destroyed at the end of the inner block.
    // Nothing listens there afterwards, so the connection is refused at once instead of waiting
    // for the limit.
    int closedPort = 0;
    {
        TNodePeer gone;
        ASSERT_TRUE(gone.Start(PeerScript));
        closedPort = gone.Port();
    }
    try {
        client.Get(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort), {});
        FAIL() << "a closed port answered";
    } catch (const ENetTimeout &) {
        // This handler stands before the one for ENetError, so that a time-out is told apart even
        // where the general handler would accept it too.
        FAIL() << "a refused connection is no time-out";
    } catch (const ENetError &error) {
        // in the user's words, with the address and curl's code
        EXPECT_EQ(error.Message(), QStringLiteral("A chamada HTTP a http://127.0.0.1:%1/ falhou: "
                                                  "não foi possível conectar ao servidor (código 7 "
                                                  "do curl)")
                                       .arg(closedPort));
        // Code that reacts to the kind of failure can use this value and need not search the
        // message.
        EXPECT_EQ(error.Failure(), TNetFailure::Connect);
    }
}

// The echo peer stands in as the proxy: it receives the request with the target's whole URL.
TEST_F(HttpClientTest, RequestsGoThroughTheConfiguredProxy)
{
    THttpSettings settings;
    settings.Proxy = FPeer.Url(QString());
    THttpClient client(settings);
    // Names under .invalid never resolve, so a 200 here can only come through the proxy. A client
    // that looked the host up itself would fail.
    const THttpResponse response =
        client.Get(QStringLiteral("http://servico.invalid/rota?a=1"), {});
    EXPECT_EQ(response.StatusCode, 200);
    EXPECT_EQ(Echo(response)[QStringLiteral("path")].toString(),
              QStringLiteral("http://servico.invalid/rota?a=1"));

    settings.ProxyUser = QStringLiteral("usuario");
    settings.ProxyPassword = QStringLiteral("senha");
    const THttpResponse withCredentials =
        THttpClient(settings).Get(QStringLiteral("http://servico.invalid/rota"), {});
    // Basic authentication joins user and password with a colon and encodes the result in Base64.
    // The proxy reads it from proxy-authorization, which is separate from the authorization header
    // meant for the target.
    EXPECT_EQ(Echo(withCredentials)[QStringLiteral("headers")]
                  .toObject()[QStringLiteral("proxy-authorization")]
                  .toString(),
              QStringLiteral("Basic ") +
                  QString::fromLatin1(QByteArray("usuario:senha").toBase64()));
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpoken)
{
    THttpClient client;
    // libcurl can read file URLs itself, so without a restriction on protocols this call could
    // return a local file as if it were an answer.
    EXPECT_THROW(client.Get(QStringLiteral("file:///etc/hostname"), {}), ENetError);
}

// Runs the openssl command line; the output goes to the failure message.
::testing::AssertionResult OpenSsl(const QStringList &arguments)
{
    QProcess openssl;
    // openssl writes its errors to standard error; merging the channels lets readAll pick them up
    // for the failure message.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // waitForFinished also returns false when the program did not start, so that case, a run over
    // 60 seconds and a non-zero exit code all end as a failure.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return ::testing::AssertionFailure() << openssl.readAll().toStdString();
    return ::testing::AssertionSuccess();
}

// Self-signed certificates made for one test: the server's (for 127.0.0.1) and a client's.
class HttpClientTlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString missing = TNodePeer::MissingReason(false);
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            GTEST_SKIP() << "openssl is not installed";
        ASSERT_TRUE(FDir.isValid());
        // The address must be in subjectAltName because the tests connect by IP and the client
        // compares it with the certificate. -nodes leaves the key unencrypted, so the peer can
        // load it without a password.
        ASSERT_TRUE(OpenSsl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                             "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                             File("key.pem"), "-out", File("cert.pem")}));
    }
    QString File(const QString &name) const { return FDir.filePath(name); }

    // Removes itself and the generated keys when the fixture is destroyed, so the files last
    // exactly as long as the test.
    QTemporaryDir FDir;
};

// HTTPS with a certificate of a private authority: refused without that authority, accepted
// with it in the CA file.
TEST_F(HttpClientTlsTest, VerifiesThePeerCertificate)
{
    const QString key = File("key.pem");
    const QString cert = File("cert.pem");
    TNodePeer peer;
    ASSERT_TRUE(peer.Start(PeerScript, {key, cert})) << peer.Error().toStdString();
    const QString url = peer.Url(QStringLiteral("/seguro"), true);

    // Default settings name no CA file, and a certificate made moments ago is in no system store,
    // so verification has to fail.
    THttpClient untrusting;
    try {
        untrusting.Get(url, {});
        ADD_FAILURE() << "an unknown authority was trusted";
    } catch (const ENetError &error) {
        // The kind matters: a peer that was down would also raise ENetError, but would prove
        // nothing about verification.
        EXPECT_EQ(error.Failure(), TNetFailure::ServerCertificate);
    }

    THttpSettings settings;
    // A self-signed certificate is its own issuer, so the server's certificate doubles as the CA
    // file.
    settings.CaFile = cert;
    THttpClient trusting(settings);
    EXPECT_EQ(trusting.Get(url, {}).StatusCode, 200);
}

} // namespace

namespace {

// A peer that demands a client certificate: refused without one, accepted with the PEM pair
// and with a password-protected PKCS#12 bundle of the same certificate.
TEST_F(HttpClientTlsTest, PresentsTheClientCertificate)
{
    ASSERT_TRUE(OpenSsl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                         "/CN=Cliente Teste", "-keyout", File("client-key.pem"), "-out",
                         File("client.pem")}));
    ASSERT_TRUE(
        OpenSsl({"pkcs12", "-export", "-in", File("client.pem"), "-inkey", File("client-key.pem"),
                 "-out", File("client.p12"), "-passout", "pass:senha-do-pfx"}));
    TNodePeer peer;
    // The third file is the certificate the peer accepts from clients; the test above passes two
    // files and asks for none.
    ASSERT_TRUE(peer.Start(PeerScript, {File("key.pem"), File("cert.pem"), File("client.pem")}))
        << peer.Error().toStdString();
    const QString url = peer.Url(QStringLiteral("/mutuo"), true);

    THttpSettings settings;
    settings.CaFile = File("cert.pem");
    // The CA file is already set, so the server's certificate is not what fails here: the missing
    // client certificate is.
    EXPECT_THROW(THttpClient(settings).Get(url, {}), ENetError);

    settings.ClientCertFile = File("client.pem");
    settings.ClientKeyFile = File("client-key.pem");
    const THttpResponse pem = THttpClient(settings).Get(url, {});
    EXPECT_EQ(pem.StatusCode, 200);
    // The peer reports the name in the certificate it received, which proves that this one was
    // presented; a 200 alone would not.
    EXPECT_EQ(QJsonDocument::fromJson(pem.Body).object()[QStringLiteral("client")].toString(),
              QStringLiteral("Cliente Teste"));

    settings.ClientCertFile = File("client.p12");
    // The bundle carries its own private key, so the separate key file from the PEM step is
    // cleared and the type is switched to match.
    settings.ClientKeyFile.clear();
    settings.ClientCertType = TClientCertType::Pkcs12;
    settings.ClientCertPassword = QStringLiteral("senha-do-pfx");
    EXPECT_EQ(THttpClient(settings).Get(url, {}).StatusCode, 200);

    // Only the password differs from the call that just succeeded, so the refusal can come from
    // nothing else.
    settings.ClientCertPassword = QStringLiteral("errada");
    EXPECT_THROW(THttpClient(settings).Get(url, {}), ENetError);
}

// A file that cannot be opened gives an empty array, not a failure at this point.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same material held in memory: PEM, DER (certificate and key) and a PKCS#12 bundle with
// its password; a bundle without its password is refused as a client-certificate failure.
TEST_F(HttpClientTlsTest, PresentsTheClientCertificateFromMemory)
{
    ASSERT_TRUE(OpenSsl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                         "/CN=Cliente Memoria", "-keyout", File("client-key.pem"), "-out",
                         File("client.pem")}));
    ASSERT_TRUE(OpenSsl(
        {"x509", "-in", File("client.pem"), "-outform", "DER", "-out", File("client.der")}));
    // Writes the key as unencrypted PKCS#8 in DER, the binary counterpart of the PEM key, so both
    // forms describe one identity.
    ASSERT_TRUE(OpenSsl({"pkcs8", "-topk8", "-nocrypt", "-in", File("client-key.pem"), "-outform",
                         "DER", "-out", File("client-key.der")}));
    ASSERT_TRUE(
        OpenSsl({"pkcs12", "-export", "-in", File("client.pem"), "-inkey", File("client-key.pem"),
                 "-out", File("client.p12"), "-passout", "pass:senha-memoria"}));
    TNodePeer peer;
    ASSERT_TRUE(peer.Start(PeerScript, {File("key.pem"), File("cert.pem"), File("client.pem")}))
        << peer.Error().toStdString();
    const QString url = peer.Url(QStringLiteral("/mutuo"), true);

    THttpSettings settings;
    settings.CaFile = File("cert.pem");
    // Captures settings by reference and builds a fresh client on each call, so every step below
    // tests the settings as they stand then, with no connection kept from the step before.
    const auto client = [&]() {
        return QJsonDocument::fromJson(THttpClient(settings).Get(url, {}).Body)
            .object()[QStringLiteral("client")]
            .toString();
    };
    // No type is set for this step: PEM is the default, as in the test with files.
    settings.ClientCertData = ReadAll(File("client.pem"));
    settings.ClientKeyData = ReadAll(File("client-key.pem"));
    EXPECT_EQ(client(), QStringLiteral("Cliente Memoria"));

    settings.ClientCertData = ReadAll(File("client.der"));
    // The one type covers both the certificate and the key, so the two must change to DER
    // together.
    settings.ClientCertType = TClientCertType::Der;
    settings.ClientKeyData = ReadAll(File("client-key.der"));
    EXPECT_EQ(client(), QStringLiteral("Cliente Memoria"));

    settings.ClientCertData = ReadAll(File("client.p12"));
    settings.ClientCertType = TClientCertType::Pkcs12;
    // Without this the DER key of the previous step would stay set beside a bundle that already
    // holds its key.
    settings.ClientKeyData.clear();
    settings.ClientCertPassword = QStringLiteral("senha-memoria");
    EXPECT_EQ(client(), QStringLiteral("Cliente Memoria"));

    settings.ClientCertPassword.clear();
    try {
        client();
        ADD_FAILURE() << "a bundle opened without its password";
    } catch (const ENetError &error) {
        // The failure must be blamed on the client's own certificate, not on the server's, so that
        // the user looks in the right place.
        EXPECT_EQ(error.Failure(), TNetFailure::ClientCertificate);
    }
}

} // namespace
