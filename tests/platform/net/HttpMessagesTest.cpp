// The pieces a caller needs around the HTTP client: redirect targets and origins, decoding of
// compressed bodies, and the masking of credentials in trace texts.
#include "platform/net/ContentDecoding.h"
#include "platform/net/HttpRedirect.h"
#include "platform/net/SecretMask.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(HttpRedirectTest, TargetsResolveAgainstTheCurrentAddress)
{
    const QString current = QStringLiteral("https://api.banco.test:8443/pix/v2/loc?x=1");
    const struct {
        const char *location;
        const char *expected;
    } cases[] = {
        {"https://outro.test/a", "https://outro.test/a"},
        {"HTTP://outro.test/a", "http://outro.test/a"},
        {"//outro.test/b", "https://outro.test/b"},
        {"/raiz/c", "https://api.banco.test:8443/raiz/c"},
        {"irmao", "https://api.banco.test:8443/pix/v2/irmao"},
        {"../acima", "https://api.banco.test:8443/pix/acima"},
        {"www.outro.test/d", "https://www.outro.test/d"},
        {" /loc/9 ; charset=x", "https://api.banco.test:8443/loc/9"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResolveRedirectTarget(current, c.location), QString::fromUtf8(c.expected))
            << c.location;
}

TEST(HttpRedirectTest, OriginsAndDowngrades)
{
    EXPECT_TRUE(
        SameOrigin(QStringLiteral("https://A.test/x"), QStringLiteral("https://a.test:443/y")));
    EXPECT_FALSE(SameOrigin(QStringLiteral("https://a.test/x"), QStringLiteral("http://a.test/x")));
    EXPECT_FALSE(
        SameOrigin(QStringLiteral("https://a.test/x"), QStringLiteral("https://a.test:8443/x")));
    EXPECT_FALSE(
        SameOrigin(QStringLiteral("https://a.test/x"), QStringLiteral("https://b.test/x")));
    EXPECT_TRUE(
        IsSchemeDowngrade(QStringLiteral("https://a.test/"), QStringLiteral("http://a.test/")));
    EXPECT_TRUE(
        IsSchemeDowngrade(QStringLiteral("https://a.test/"), QStringLiteral("ftp://a.test/")));
    EXPECT_FALSE(
        IsSchemeDowngrade(QStringLiteral("http://a.test/"), QStringLiteral("https://a.test/")));
    EXPECT_FALSE(
        IsSchemeDowngrade(QStringLiteral("https://a.test/"), QStringLiteral("https://b.test/")));
}

// Deflates with zlib's own framing: 15 + 16 gzip, 15 zlib, -15 raw.
QByteArray Deflate(const QByteArray &data, int windowBits)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A one-entry ZIP archive: the local file header (APPNOTE 4.3.7) and the entry's data.
QByteArray Zip(const QByteArray &stored, int method, qsizetype size)
{
    QByteArray zip("PK\x03\x04", 4);
    const auto le16 = [&zip](int v) { zip.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    le16(20);         // version needed
    le16(0);          // flags
    le16(method);     // 0 stored, 8 deflated
    le16(0), le16(0); // time, date
    le16(0), le16(0); // crc (not checked)
    le16(int(stored.size() & 0xffff)), le16(int(stored.size() >> 16));
    le16(int(size & 0xffff)), le16(int(size >> 16));
    le16(5), le16(0); // name length, extra length
    zip.append("a.txt");
    return zip + stored;
}

TEST(ContentDecodingTest, SignaturesDecideWhatIsInflated)
{
    const QByteArray json =
        QByteArray(R"({"loc":{"id":7,"location":"pix.example/qr/1"}})").repeated(20);
    EXPECT_EQ(DecodeContent(Deflate(json, 15 + 16)), json);
    EXPECT_EQ(DecodeContent(Deflate(json, 15)), json);
    EXPECT_EQ(DecodeContent(Zip(Deflate(json, -15), 8, json.size())), json);
    EXPECT_EQ(DecodeContent(Zip(json, 0, json.size())), json);
    // Plain bytes under a compressed Content-Encoding pass unchanged, also text that happens
    // to open like a zlib header.
    EXPECT_EQ(DecodeContent(json), json);
    EXPECT_EQ(DecodeContent("x^ plain"), QByteArray("x^ plain"));
    EXPECT_EQ(DecodeContent(QByteArray()), QByteArray());
}

TEST(ContentDecodingTest, DamagedAndOversizedStreamsAreRefused)
{
    const QByteArray gzip = Deflate(QByteArray(1000, 'a'), 15 + 16);
    EXPECT_THROW(DecodeContent(gzip.left(gzip.size() / 2)), ENetError);
    QByteArray broken = gzip;
    broken[12] = char(broken[12] ^ 0x55);
    EXPECT_THROW(DecodeContent(broken), ENetError);
    EXPECT_THROW(DecodeContent(Zip("abc", 0, 3).left(20)), ENetError);
    // A small stream that inflates past the limit (a "bomb") stops at the limit.
    const QByteArray bomb = Deflate(QByteArray(MaxDecodedBytes + 1024, '\0'), 15 + 16);
    EXPECT_LT(bomb.size(), 200 * 1024);
    EXPECT_THROW(DecodeContent(bomb), ENetError);
}

TEST(SecretMaskTest, NamedCredentialsAreMaskedWhereverTheyStand)
{
    const QStringList names = {QStringLiteral("Authorization"), QStringLiteral("x-sandbox-token"),
                               QStringLiteral("client_secret"), QStringLiteral("access_token")};
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"Authorization:Bearer abc.def", "Authorization:Bearer ********"},
        {"accept: x\r\nauthorization: Basic dXNlcjpwdw==\r\nx-outro: 1",
         "accept: x\r\nauthorization: Basic ********\r\nx-outro: 1"},
        {"x-sandbox-token: tok123", "x-sandbox-token: ********"},
        {"grant_type=client_credentials&client_id=abc&client_secret=s%26gredo",
         "grant_type=client_credentials&client_id=abc&client_secret=********"},
        {"client_secret=xyz&b=1", "client_secret=********&b=1"},
        {R"({"access_token" : "ey.J\"x", "expires_in": 300})",
         R"({"access_token" : "********", "expires_in": 300})"},
        {R"({"ACCESS_TOKEN":"a"})", R"({"ACCESS_TOKEN":"********"})"},
        {"x-correlationID: {A-B}", "x-correlationID: {A-B}"},
        {"Authorization:", "Authorization:"},
        {"-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----",
         "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----"},
        {"a\n-----BEGIN PRIVATE KEY-----\nMIIE\nAAA=\n-----END PRIVATE KEY-----\nb",
         "a\n-----BEGIN PRIVATE KEY-----\n********\n-----END PRIVATE KEY-----\nb"},
        {"-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n\nQUJD\n-----END RSA PRIVATE "
         "KEY-----",
         "-----BEGIN RSA PRIVATE KEY-----\n********\n-----END RSA PRIVATE KEY-----"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaskSecrets(QString::fromUtf8(c.text), names), QString::fromUtf8(c.expected))
            << c.text;
}

TEST(SecretMaskTest, KnownValuesAreMaskedAnywhere)
{
    EXPECT_EQ(MaskValues(QStringLiteral("erro: segredo-1 recusado (segredo-1)"),
                         {QStringLiteral("segredo-1"), QStringLiteral("ab"), QString()}),
              QStringLiteral("erro: ******** recusado (********)"));
    EXPECT_EQ(MaskValues(QStringLiteral("ab cd"), {QStringLiteral("ab")}), QStringLiteral("ab cd"));
}

} // namespace
