// The HTTP client against a loopback node peer: what it sends, what it reads back, status
// codes, time-outs, refused connections and TLS verification with a private authority.
#include "platform/net/HttpClient.h"

#include "NodePeer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString PeerScript = QStringLiteral(ORLEX_NET_TEST_DIR "/http_peer.js");

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString missing = TNodePeer::MissingReason(false);
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(FPeer.Start(PeerScript)) << FPeer.Error().toStdString();
    }

    static QJsonObject Echo(const THttpResponse &response)
    {
        return QJsonDocument::fromJson(response.Body).object();
    }

    TNodePeer FPeer;
};

TEST_F(HttpClientTest, PostSendsHeadersAndBodyAndReadsTheAnswer)
{
    THttpClient client;
    const QByteArray body = QStringLiteral("<a>Poupança & ação</a>").toUtf8();
    const THttpResponse response = client.Post(
        FPeer.Url(QStringLiteral("/servico")),
        {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"urn:x#y\""}}, body);
    EXPECT_EQ(response.StatusCode, 200);
    EXPECT_EQ(response.Header("x-peer"), "orlex-test");
    const QJsonObject echo = Echo(response);
    EXPECT_EQ(echo[QStringLiteral("method")].toString(), QStringLiteral("POST"));
    EXPECT_EQ(echo[QStringLiteral("path")].toString(), QStringLiteral("/servico"));
    const QJsonObject headers = echo[QStringLiteral("headers")].toObject();
    EXPECT_EQ(headers[QStringLiteral("content-type")].toString(),
              QStringLiteral("text/xml; charset=utf-8"));
    EXPECT_EQ(headers[QStringLiteral("soapaction")].toString(), QStringLiteral("\"urn:x#y\""));
    EXPECT_FALSE(headers.contains(QStringLiteral("expect")));
    EXPECT_EQ(echo[QStringLiteral("body")].toString().toUtf8(), body);
}

TEST_F(HttpClientTest, GetAndErrorStatusesComeBackAsResponses)
{
    THttpClient client;
    const THttpResponse ok = client.Get(FPeer.Url(QStringLiteral("/consulta?x=1")), {});
    EXPECT_EQ(ok.StatusCode, 200);
    EXPECT_EQ(Echo(ok)[QStringLiteral("method")].toString(), QStringLiteral("GET"));
    EXPECT_EQ(client.Get(FPeer.Url(QStringLiteral("/status/404")), {}).StatusCode, 404);
    EXPECT_EQ(client.Post(FPeer.Url(QStringLiteral("/status/500")), {}, "x").StatusCode, 500);
}

TEST_F(HttpClientTest, TimeOutAndRefusedConnectionRaiseDistinctErrors)
{
    THttpSettings settings;
    settings.TimeoutMs = 300;
    THttpClient client(settings);
    EXPECT_THROW(client.Get(FPeer.Url(QStringLiteral("/slow")), {}), ENetTimeout);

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
        FAIL() << "a refused connection is no time-out";
    } catch (const ENetError &error) {
        EXPECT_TRUE(error.Message().contains(QString::number(closedPort)));
    }
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpoken)
{
    THttpClient client;
    EXPECT_THROW(client.Get(QStringLiteral("file:///etc/hostname"), {}), ENetError);
}

// HTTPS with a certificate of a private authority: refused without that authority, accepted
// with it in the CA file.
TEST(HttpClientTlsTest, VerifiesThePeerCertificate)
{
    const QString missing = TNodePeer::MissingReason(false);
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                   "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key,
                   "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    TNodePeer peer;
    ASSERT_TRUE(peer.Start(PeerScript, {key, cert})) << peer.Error().toStdString();
    const QString url = peer.Url(QStringLiteral("/seguro"), true);

    THttpClient untrusting;
    EXPECT_THROW(untrusting.Get(url, {}), ENetError);

    THttpSettings settings;
    settings.CaFile = cert;
    THttpClient trusting(settings);
    EXPECT_EQ(trusting.Get(url, {}).StatusCode, 200);
}

} // namespace
