// The bar image of TblCodigoBarras, read back by an outside decoder (zbarimg).
#include "banking/boleto/blCobranca.h"
#include "tests/banking/boleto/BoletoTestData.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using boletotest::CodigosDosBancos;
using boletotest::LerTabela;
using boletotest::TituloDoBanco;

namespace {

class BarImage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char nome[] = "orlex_banking_boleto_image_test";
            static char *argv[] = {nome, nullptr};
            new QGuiApplication(argc, argv);
        }
    }

    // The widths of the runs of one row, alternating from the first (black) one.
    static std::vector<int> Faixas(const QImage &AImagem, int ALinha)
    {
        std::vector<int> faixas;
        bool preto = true;
        int largura = 0;
        for (int x = 0; x < AImagem.width(); ++x) {
            const bool pixelPreto = qGray(AImagem.pixel(x, ALinha)) < 128;
            if (pixelPreto == preto) {
                ++largura;
            } else {
                faixas.push_back(largura);
                preto = pixelPreto;
                largura = 1;
            }
        }
        faixas.push_back(largura);
        return faixas;
    }

    // Prints the image as a 300 dpi page would: each pixel 3 dots wide (a narrow bar of 0.25 mm),
    // 13 mm high, inside a quiet zone; returns what zbarimg reads from the PNG.
    static QString Decodifica(const QImage &AImagem, const QString &APasta, const QString &ANome)
    {
        constexpr int escala = 3;
        constexpr int margem = 60;
        QImage pagina(AImagem.width() * escala + 2 * margem, 150 + 2 * margem,
                      QImage::Format_RGB32);
        pagina.fill(Qt::white);
        {
            QPainter pintor(&pagina);
            pintor.drawImage(QRect(margem, margem, AImagem.width() * escala, 150), AImagem);
        }
        pagina.setDotsPerMeterX(11811);
        pagina.setDotsPerMeterY(11811);
        const QString arquivo = APasta + u'/' + ANome + QStringLiteral(".png");
        EXPECT_TRUE(pagina.save(arquivo));
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {"--quiet", "--raw", arquivo});
        EXPECT_TRUE(zbar.waitForFinished(30000));
        return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
    }
};

} // namespace

TEST_F(BarImage, HasTheElementsOfInterleavedTwoOfFive)
{
    TblCodigoBarras codigo;
    codigo.SetCodigo("34199439500000029801090000015710293013280000");
    const QImage imagem = codigo.Imagem();
    EXPECT_EQ(imagem.height(), 50);
    // 4 start elements, 220 data elements (two wide of five per digit), 3 stop elements.
    EXPECT_EQ(imagem.width(), 4 + 44 * (2 * 3 + 3 * 1) + 3 + 1 + 1);
    const std::vector<int> faixas = Faixas(imagem, 0);
    ASSERT_EQ(faixas.size(), 227u);
    EXPECT_EQ(Faixas(imagem, 49), faixas);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(faixas[size_t(i)], 1);
    EXPECT_EQ(faixas[224], 3);
    EXPECT_EQ(faixas[225], 1);
    EXPECT_EQ(faixas[226], 1);
    // Digits 3 and 4: bars 11000 of 3 interleaved with spaces 00101 of 4.
    const std::vector<int> par(faixas.begin() + 4, faixas.begin() + 14);
    EXPECT_EQ(par, (std::vector<int>{3, 1, 3, 1, 1, 3, 1, 1, 1, 3}));

    // An odd number of digits is led by a 0.
    codigo.SetCodigo("123");
    EXPECT_EQ(Faixas(codigo.Imagem(), 10).size(), 4u + 20u + 3u);
}

TEST_F(BarImage, ShowsErroForANonDigit)
{
    TblCodigoBarras codigo;
    codigo.SetCodigo("3419943950000002980109000001571029301328000X");
    const QImage imagem = codigo.Imagem();
    EXPECT_EQ(imagem.height(), 50);
    int escuros = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            escuros += qGray(imagem.pixel(x, y)) < 128;
    EXPECT_GT(escuros, 0);                                    // the text is drawn
    EXPECT_LT(escuros, imagem.width() * imagem.height() / 4); // and no bars
    EXPECT_EQ(Faixas(imagem, 0), (std::vector<int>{0, imagem.width()}));
}

TEST_F(BarImage, DecodesBackToTheFortyFourDigits)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg (package zbar-tools) is not installed";
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QStringList codigos;
    for (const QStringList &linha : LerTabela("boletos.tsv"))
        codigos << linha[1];
    for (const QString &banco : CodigosDosBancos())
        codigos << TituloDoBanco(banco)->CodigoBarra()->Codigo();
    for (const QString &digitos : codigos) {
        TblCodigoBarras codigo;
        codigo.SetCodigo(digitos);
        EXPECT_EQ(Decodifica(codigo.Imagem(), pasta.path(), digitos), digitos);
    }
}
