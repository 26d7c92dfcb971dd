// The custody files as text: the CMC-7 code by position and the return file's first pass.
#include "collection/RetornoCustodiaLayout.h"
#include "collection/CodigoCMC7.h"
#include "tests/support/TestPaths.h"

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray Arquivo(const char *nome)
{
    QFile f(orlex::test::TestData(QStringLiteral("collection/")) + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(CodigoCMC7, PartsByPositionAndBack)
{
    const QString codigo = QStringLiteral("341091230180002455400123456789");
    const TCodigoCMC7 c = TCodigoCMC7::Decompoe(codigo);
    EXPECT_EQ(c.Banco, u"341");
    EXPECT_EQ(c.Agencia, u"0912");
    EXPECT_EQ(c.DigitoC2, u"3");
    EXPECT_EQ(c.Comp, u"018");
    EXPECT_EQ(c.NumeroCheque, u"000245");
    EXPECT_EQ(c.TipoCheque, u"5");
    EXPECT_EQ(c.DigitoC1, u"4");
    EXPECT_EQ(c.Conta, u"0012345678");
    EXPECT_EQ(c.DigitoC3, u"9");
    EXPECT_EQ(c.Codigo(), codigo);
    EXPECT_TRUE(CodigoCMC7Valido(codigo));
    EXPECT_FALSE(CodigoCMC7Valido(codigo.left(29)));
    EXPECT_FALSE(CodigoCMC7Valido(codigo.left(29) + u'a'));
    // A short code gives short parts.
    EXPECT_EQ(TCodigoCMC7::Decompoe(QStringLiteral("34109")).Agencia, u"09");
}

TEST(RemoveZerosEsquerda, FromTheFirstCharacterThatIsNotZero)
{
    EXPECT_EQ(RemoveZerosEsquerda(QStringLiteral("0000000001001")), u"1001");
    EXPECT_EQ(RemoveZerosEsquerda(QStringLiteral("0000000000000")), u"");
    EXPECT_EQ(RemoveZerosEsquerda(QString()), u"");
    EXPECT_EQ(RemoveZerosEsquerda(QStringLiteral("1000")), u"1000");
    EXPECT_EQ(RemoveZerosEsquerda(QStringLiteral("00 1")), u" 1");
}

TEST(AnalisaArquivoRetorno, SkipsBlankAndTrailerLinesButCountsThem)
{
    using namespace orlex::collection;
    const QByteArray bom = Arquivo("retorno-custodia.txt");
    const TArquivoRetorno a =
        AnalisaArquivoRetorno(bom, QStringLiteral("1234"), QStringLiteral("0000123456"));
    ASSERT_EQ(a.Falha, TFalhaCabecalhoRetorno::Nenhuma);
    ASSERT_EQ(a.Detalhes.size(), 3u);
    EXPECT_EQ(a.Detalhes[0].Linha, 2);
    EXPECT_EQ(a.Detalhes[0].Chave, u"1001");
    EXPECT_EQ(a.Detalhes[2].Linha, 5); // after the blank line 4
    EXPECT_EQ(a.Detalhes[2].Chave, u"");
    EXPECT_EQ(a.Detalhes[2].CodigoCMC7, u"237000180000007775212345678906");
    // LF-only line ends read the same; a trailer of nines only is skipped.
    QByteArray lf = bom;
    lf.replace("\r\n", "\n");
    lf.append(QByteArray(47, '9') + "\n");
    const TArquivoRetorno b =
        AnalisaArquivoRetorno(lf, QStringLiteral("1234"), QStringLiteral("0000123456"));
    ASSERT_EQ(b.Detalhes.size(), 3u);
    EXPECT_EQ(b.Detalhes[2].Linha, 5);
    for (const TDetalheRetorno &d : b.Detalhes)
        EXPECT_TRUE(d.Erro.isEmpty()) << d.Erro.toStdString();
}

// A detail shorter than its record (trailing blanks stripped on the way) is read as if blanks
// filled it: a line without its blank key matches by CMC-7, a line cut after the key keeps it.
TEST(AnalisaArquivoRetorno, AShortDetailIsReadWithBlanksInTheMissingPositions)
{
    using namespace orlex::collection;
    const QList<QByteArray> linhas = Arquivo("retorno-custodia.txt").split('\n');
    QByteArray semChave = linhas[4];
    semChave.replace(131, 13, QByteArray(13, ' '));
    const struct {
        QByteArray Linha;
        const char *Chave;
        const char *Cmc7;
    } casos[] = {{linhas[1].left(144), "1001", ""},
                 {semChave.trimmed(), "", "237000180000007775212345678906"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Linha.size());
        const QByteArray arquivo = linhas[0] + "\n" + c.Linha + "\n";
        const TArquivoRetorno a =
            AnalisaArquivoRetorno(arquivo, QStringLiteral("1234"), QStringLiteral("0000123456"));
        ASSERT_EQ(a.Falha, TFalhaCabecalhoRetorno::Nenhuma);
        ASSERT_EQ(a.Detalhes.size(), 1u);
        EXPECT_EQ(a.Detalhes[0].Chave, QString::fromLatin1(c.Chave));
        EXPECT_EQ(a.Detalhes[0].CodigoCMC7, QString::fromLatin1(c.Cmc7));
        EXPECT_TRUE(a.Detalhes[0].Erro.isEmpty()) << a.Detalhes[0].Erro.toStdString();
    }
}

} // namespace
