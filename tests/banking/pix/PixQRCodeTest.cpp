// The PIX QR code read back by zbarimg from the rendered image: the published payloads and a
// dynamic one come back byte for byte; a damaged payload is never drawn.
#include "banking/pix/PixQRCode.h"
#include "banking/pix/PixBRCode.h"

#include "tests/support/TestPaths.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

QString Zbar(const QImage &AImagem, const QTemporaryDir &APasta)
{
    const QString arquivo = APasta.filePath(QStringLiteral("qr.png"));
    AImagem.save(arquivo);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), arquivo});
    zbar.waitForFinished(30000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

class PixQRCodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "zbarimg is not installed (tools/deps installs zbar-tools)";
            GTEST_SKIP() << "zbarimg is not installed (tools/deps installs zbar-tools)";
        }
        ASSERT_TRUE(FPasta.isValid());
    }
    QTemporaryDir FPasta;
};

TEST_F(PixQRCodeTest, DecodedPayloadsAreTheOnesDrawn)
{
    QFile vetores(orlex::test::TestData(QStringLiteral("banking/brcode.tsv")));
    ASSERT_TRUE(vetores.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList payloads;
    for (const QByteArray &linha : vetores.readAll().split('\n')) {
        const QString texto = QString::fromUtf8(linha).trimmed();
        if (texto.startsWith(QLatin1String("0002")))
            payloads << texto;
    }
    payloads << GerarBRCodeDinamico(QStringLiteral("Cerâmica Ouro Preto"),
                                    QStringLiteral("Ouro Preto"), QStringLiteral("35400-000"),
                                    QStringLiteral("pix.banco.test/qr/v2/cobv/9d2f0c1a"),
                                    Currency());
    ASSERT_EQ(payloads.size(), 5);
    for (const QString &payload : payloads)
        EXPECT_EQ(Zbar(ImagemQRCodePix(payload, 4), FPasta), payload);

    // Drawn on a page by a painter, inside a rectangle.
    QImage pagina(400, 300, QImage::Format_RGB32);
    pagina.fill(Qt::white);
    QPainter painter(&pagina);
    DesenharQRCodePix(painter, QRectF(50, 20, 300, 260), payloads.last());
    painter.end();
    EXPECT_EQ(Zbar(pagina, FPasta), payloads.last());
}

// CRC16-CCITT-FALSE bit by bit, written apart from the library's table-driven one.
QString CrcBitABit(const QByteArray &ABytes)
{
    uint16_t crc = 0xFFFF;
    for (const char byte : ABytes) {
        crc ^= uint16_t(uint8_t(byte) << 8);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return QStringLiteral("%1").arg(crc, 4, 16, QChar(u'0')).toUpper();
}

// Keys and locations with every printable sign come back from the printed symbol byte for byte,
// and the CRC of the bytes read checks; one beyond ASCII is refused before anything is drawn
// (its bytes would not be the ones the CRC was taken over).
TEST_F(PixQRCodeTest, EveryPayloadHandedOutChecksOnTheDecodedBytes)
{
    const struct {
        const char *Chave, *URL;
        bool Gerado;
    } casos[] = {
        {"a!#$&'*+/=?^_`{|}~-z@banco.test", nullptr, true},
        {"+5511987654321", nullptr, true},
        {"josé@banco.com.br", nullptr, false},
        {"fulano@bancô.test", nullptr, false},
        {nullptr, "pix.banco.test/qr/v2/a%C3%A7~b;c=d&e", true},
        {nullptr, "pix.banco.test/qr/v2/ação", false},
        {nullptr, "pix.banco.test/qr/v2/€", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Chave ? c.Chave : c.URL);
        QString payload;
        try {
            payload = c.Chave
                          ? GerarBRCodeEstatico(QStringLiteral("Loja"), QStringLiteral("Natal"), {},
                                                QString::fromUtf8(c.Chave), Currency(5), {}, {})
                          : GerarBRCodeDinamico(QStringLiteral("Loja"), QStringLiteral("Natal"), {},
                                                QString::fromUtf8(c.URL), Currency());
        } catch (const EPixException &erro) {
            EXPECT_FALSE(c.Gerado) << erro.Message().toStdString();
            continue;
        }
        ASSERT_TRUE(c.Gerado) << "handed out: " << payload.toStdString();
        const QString lido = Zbar(ImagemQRCodePix(payload, 4), FPasta);
        EXPECT_EQ(lido, payload);
        const QByteArray bytes = lido.toUtf8();
        EXPECT_EQ(CrcBitABit(bytes.left(bytes.size() - 4)), lido.right(4));
    }
}

TEST_F(PixQRCodeTest, ADamagedPayloadIsNotDrawn)
{
    QString payload = GerarBRCodeDinamico(QStringLiteral("Loja"), QStringLiteral("Natal"),
                                          QString(), QStringLiteral("x.test/1"), Currency());
    payload.replace(QStringLiteral("Natal"), QStringLiteral("Natol"));
    try {
        ImagemQRCodePix(payload);
        ADD_FAILURE() << "a payload with a wrong CRC was drawn";
    } catch (const EPixException &erro) {
        EXPECT_TRUE(erro.Message().startsWith(QStringLiteral("BR Code inválido: CRC")));
    }
}

} // namespace
