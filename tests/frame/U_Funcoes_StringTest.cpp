/*
 * Checks the frame's text routines on fixed inputs: trimming, filling and cutting, typed numbers,
 * check digits of boletos and accounts, splitting of joined texts, and a reversible text
 * scrambler. The boleto cases come from a data file that one helper reads into a list, and another
 * helper alters one digit to make wrong ones. Some tests change state shared by the whole process:
 * the decimal separator, the scrambler's fixed key and an environment variable. They put it back
 * before they end, as other tests may run in the same process.
 */
#include "frame/U_Funcoes_String.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

struct Boleto {
    QString Banco;
    QString CodigoBarras;
    QString LinhaDigitavel; // digits only
};

// Published boleto examples of several banks: bank, bar code, digitable line as printed.
QVector<Boleto> BoletosPublicados()
{
    // A failed open is only recorded, since an ASSERT cannot be used in a function that returns a
    // value; the list then stays empty and the caller's ASSERT_GE stops the test.
    QFile file(orlex::test::TestData(QStringLiteral("frame/boletos.tsv")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    QVector<Boleto> result;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'#') || line.startsWith(u"bank\t") || line.isEmpty())
            continue;
        // A data line needs at least three columns separated by tabs, because cols[2] is read
        // directly.
        const QStringList cols = line.split(u'\t');
        result.append({cols[0], cols[1], SomenteNumeros(cols[2])});
    }
    return result;
}

// Raises one digit by one, with 9 going round to 0, so the result differs from the input in just
// that place. The position counts from 1 and must point at a digit: position 5 of "00193" gives
// "00194".
QString TrocaDigito(QString texto, int posicao)
{
    QChar &c = texto[posicao - 1];
    c = QChar(u'0' + (c.unicode() - u'0' + 1) % 10);
    return texto;
}

} // namespace

TEST(U_Funcoes_String, BlanksDigitsAndRepetition)
{
    EXPECT_EQ(SomenteNumeros(QStringLiteral("12.345.678/0001-9x")), u"1234567800019");
    EXPECT_EQ(SomenteNumeros(QStringLiteral("abc")), QString());
    EXPECT_EQ(RemoveEspacosEsquerda(QStringLiteral("   ab")), u"ab");
    EXPECT_EQ(RemoveEspacosDireita(QStringLiteral(" ab  ")), u" ab");
    // Only the space is a blank: tabs and line breaks stay.
    EXPECT_EQ(RemoveEspacos(QStringLiteral("  \tab\n ")), u"\tab\n");
    EXPECT_EQ(RepeteCaractere(u'*', 3), u"***");
    EXPECT_EQ(RepeteCaractere(u'*', -1), QString());
    EXPECT_EQ(RepeteTexto(QStringLiteral("ab"), 3), u"ababab");
    EXPECT_EQ(RepeteTexto(QStringLiteral("ab"), 0), QString());
    EXPECT_EQ(GeraEspacos(4), u"    ");
    EXPECT_EQ(GeraEspacos(0), QString());
    // The position counts from 1, so b, c and d go. A count past the end cuts to the end, and a
    // start past the end leaves the text whole.
    EXPECT_EQ(RemoveTrecho(QStringLiteral("abcdef"), 2, 3), u"aef");
    EXPECT_EQ(RemoveTrecho(QStringLiteral("abc"), 3, 10), u"ab");
    EXPECT_EQ(RemoveTrecho(QStringLiteral("abc"), 9, 1), u"abc");
}

TEST(U_Funcoes_String, ZeroFillingCountsTheTextAsPassed)
{
    // The blank counts in the length, so " 12" to 5 has two zeros.
    EXPECT_EQ(CompletaZerosEsquerda(QStringLiteral(" 12"), 5), u"0012");
    EXPECT_EQ(CompletaZerosEsquerda(QStringLiteral("12"), 5), u"00012");
    EXPECT_EQ(CompletaZerosEsquerda(QStringLiteral("123456"), 5), u"123456");

    EXPECT_EQ(Documento14Digitos(QStringLiteral("11.222.333/0001-81")), u"11222333000181");
    EXPECT_EQ(Documento14Digitos(QStringLiteral("123.456.789-09")), u"00012345678909");
    EXPECT_EQ(Documento14Digitos(QStringLiteral("sem")), u"00000000000000");
    // Sixteen digits lose two leading zeros to come down to 14; the fifteen digits of the next
    // case start with 1 and stay as they are.
    EXPECT_EQ(Documento14Digitos(QStringLiteral("0000000000001234")), u"00000000001234");
    EXPECT_EQ(Documento14Digitos(QStringLiteral("123456789012345")), u"123456789012345");
}

TEST(U_Funcoes_String, TypedNumbersFollowTheDecimalComma)
{
    // The dot groups thousands and drops out, and blanks around the number are ignored. The second
    // argument comes back when the text is no number, as with two commas or an empty text.
    EXPECT_DOUBLE_EQ(TextoParaNumero(QStringLiteral("1.234,56"), 0), 1234.56);
    EXPECT_DOUBLE_EQ(TextoParaNumero(QStringLiteral(" -0,5 "), 0), -0.5);
    EXPECT_DOUBLE_EQ(TextoParaNumero(QStringLiteral("abc"), 5), 5);
    EXPECT_DOUBLE_EQ(TextoParaNumero(QStringLiteral("1,2,3"), 5), 5);
    EXPECT_DOUBLE_EQ(TextoParaNumero(QString(), 7), 7);

    // The separator is global, so it is saved and put back; a failing EXPECT does not leave the
    // test, so the last line is still reached. With the dot as separator "12,5" is no number and 3
    // comes back.
    const QChar separador = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = u'.';
    EXPECT_DOUBLE_EQ(TextoParaNumero(QStringLiteral("12,5"), 3), 3);
    FormatSettings.DecimalSeparator = separador;
}

TEST(U_Funcoes_String, CheckDigitsModulo10And11)
{
    // From the right the weights are 2, 1, 2, 1: 8 + 3 + 4 + 1 = 16, and 4 are missing to 20.
    // Modulo 11 weighs 2, 3, 4, 5: 8 + 9 + 8 + 5 = 30, rest 8, and 11 - 8 = 3.
    EXPECT_EQ(CalculaDigitoModulo(QStringLiteral("1234"), 10), 4);
    EXPECT_EQ(CalculaDigitoModulo(QStringLiteral("1234"), 11), 3);
    // Non-digits are skipped without advancing the weight.
    EXPECT_EQ(CalculaDigitoModulo(QStringLiteral("1.2-3 4"), 10), 4);
    EXPECT_EQ(CalculaDigitoModulo(QStringLiteral("1.2-3 4"), 11), 3);
    EXPECT_EQ(CalculaDigitoModulo(QStringLiteral("1234"), 7), 0);
    EXPECT_EQ(CalculaDigitoModulo(QString(), 10), 0);
    EXPECT_EQ(CalculaDigitoModulo(QString(), 11), 0);
    // Weights of modulo 11 start again at 2 after 9: 1 × 2 then 0 × 9..3 then 1 × 2 = 4.
    EXPECT_EQ(CalculaDigitoModulo(QStringLiteral("100000001"), 11), 7);

    // 1 × 2 = 2 and 11 - 2 = 9. A sum of 0 gives the digit 0 rather than 11.
    EXPECT_EQ(CalculaDigitoAgenciaConta(QStringLiteral("1")), u"9");
    EXPECT_EQ(CalculaDigitoAgenciaConta(QStringLiteral("0000000")), u"0");
    // 1234567: 2+14+18+20+20+18+14 = 106, rest 7, digit 4.
    EXPECT_EQ(CalculaDigitoAgenciaConta(QStringLiteral("1234567")), u"4");
    // Eight digits are one more than the seven weights above. Letters and blanks throw too, unlike
    // in CalculaDigitoModulo, which skips them.
    EXPECT_THROW(CalculaDigitoAgenciaConta(QStringLiteral("12345678")), EConvertError);
    EXPECT_THROW(CalculaDigitoAgenciaConta(QStringLiteral("12a")), EConvertError);
    EXPECT_THROW(CalculaDigitoAgenciaConta(QStringLiteral(" 12")), EConvertError);
    EXPECT_THROW(CalculaDigitoAgenciaConta(QStringLiteral("12 34")), EConvertError);
}

TEST(U_Funcoes_String, PublishedBoletosOfSeveralBanks)
{
    const QVector<Boleto> boletos = BoletosPublicados();
    // Without this floor an empty data file would pass, as the loop would check nothing.
    ASSERT_GE(boletos.size(), 8);
    for (const Boleto &b : boletos) {
        SCOPED_TRACE(b.Banco.toStdString() + " " + b.CodigoBarras.toStdString());
        ASSERT_EQ(b.CodigoBarras.size(), 44);
        ASSERT_EQ(b.LinhaDigitavel.size(), 47);
        EXPECT_TRUE(ValidaDigitoCodigoBarras(b.CodigoBarras));
        EXPECT_TRUE(ValidaLinhaDigitavel(b.LinhaDigitavel));
        // The field digits are the modulo-10 digits of the fields.
        EXPECT_EQ(CalculaDigitoModulo(b.LinhaDigitavel.mid(0, 9), 10),
                  b.LinhaDigitavel[9].digitValue());
        // The first field has nine digits and the other two ten, with their check digits at index
        // 9, 20 and 31. A doubled digit above 9 counts by its digit sum: 001905009 gives 9 + 5 + 9
        // + 2 = 25, so 5.
        EXPECT_EQ(CalculaDigitoModulo(b.LinhaDigitavel.mid(10, 10), 10),
                  b.LinhaDigitavel[20].digitValue());
        EXPECT_EQ(CalculaDigitoModulo(b.LinhaDigitavel.mid(21, 10), 10),
                  b.LinhaDigitavel[31].digitValue());

        // A changed general digit fails; so does a changed field digit of the line.
        EXPECT_FALSE(ValidaDigitoCodigoBarras(TrocaDigito(b.CodigoBarras, 5)));
        // Positions 10, 21 and 32 are the field digits themselves; 3, 15 and 26 lie inside the
        // first, second and third field.
        for (int posicao : {10, 21, 32, 3, 15, 26}) {
            SCOPED_TRACE(posicao);
            EXPECT_FALSE(ValidaLinhaDigitavel(TrocaDigito(b.LinhaDigitavel, posicao)));
        }
        // Only the three field digits are examined: the general digit is not.
        EXPECT_TRUE(ValidaLinhaDigitavel(TrocaDigito(b.LinhaDigitavel, 33)));
    }
}

TEST(U_Funcoes_String, BarCodesOfOtherLengthsOrWithLetters)
{
    const QString codigo = QStringLiteral("00193373700000001000500940144816060680935031");
    EXPECT_FALSE(ValidaDigitoCodigoBarras(codigo.left(43)));
    EXPECT_FALSE(ValidaDigitoCodigoBarras(QString()));
    // The x keeps the length at 44, so the letter is what fails: a wrong length answers false, a
    // letter at the right length throws.
    EXPECT_THROW(ValidaDigitoCodigoBarras(codigo.left(43) + u'x'), EConvertError);
    const QString linha = QStringLiteral("00190500954014481606906809350314337370000000100");
    EXPECT_FALSE(ValidaLinhaDigitavel(linha + u'0'));
    EXPECT_THROW(ValidaLinhaDigitavel(u'x' + linha.mid(1)), EConvertError);
}

TEST(U_Funcoes_String, SplittingJoinedTexts)
{
    QStringList lista{QStringLiteral("velho")};
    // The old item goes, carriage returns and line feeds drop out, and two separators in a row
    // make an empty item.
    SeparaTexto(QStringLiteral("a|b\r\n|c\rd\n||e"), QStringLiteral("|"), lista);
    EXPECT_EQ(lista, (QStringList{"a", "b", "cd", "", "e"}));
    // Either character of the separator text splits by itself; the pair is not looked for as a
    // whole.
    SeparaTexto(QStringLiteral("1;2,3"), QStringLiteral(";,"), lista);
    EXPECT_EQ(lista, (QStringList{"1", "2", "3"}));
    SeparaTexto(QString(), QStringLiteral("|"), lista);
    EXPECT_EQ(lista, QStringList{QString()});
    TStringList linhas;
    linhas.Add(QStringLiteral("velha"));
    SeparaTexto(QStringLiteral("001|Banco do Brasil|"), QStringLiteral("|"), linhas);
    ASSERT_EQ(linhas.Count(), 3);
    EXPECT_EQ(linhas.Get(1), u"Banco do Brasil");
    EXPECT_EQ(linhas.Get(2), QString());
}

TEST(U_Funcoes_String, ScramblerReadsBackWhatItWrote)
{
    QString todos;
    // Code 0 is left out: the scrambler adds modulo 255, where 0 and 255 fall together, and that
    // value reads back as 255.
    for (int c = 1; c <= 255; ++c)
        todos += QChar(c);
    for (const QString &texto :
         {todos, QStringLiteral("Conta 1234-5 | Espécie 00012"), QString()}) {
        const QString codificado =
            CriptografaTexto(QStringLiteral("E"), texto, QStringLiteral("k"));
        // One byte goes ahead of the text and each byte takes two hex digits, so "abc" gives 8
        // characters and an empty text 2.
        EXPECT_EQ(codificado.size(), 2 * (texto.size() + 1));
        EXPECT_EQ(codificado, codificado.toUpper());
        EXPECT_EQ(CriptografaTexto(QStringLiteral("D"), codificado, QStringLiteral("k")), texto);
    }
    // The first byte is random: the same text encodes differently as a rule.
    QSet<QString> saidas;
    for (int i = 0; i < 20; ++i)
        saidas.insert(CriptografaTexto(QStringLiteral("E"), QStringLiteral("abc"), QString()));
    EXPECT_GT(saidas.size(), 1);

    const QString codificado =
        CriptografaTexto(QStringLiteral("E"), QStringLiteral("segredo"), QStringLiteral("chave"));
    EXPECT_NE(CriptografaTexto(QStringLiteral("D"), codificado, QStringLiteral("outra")),
              u"segredo");
    // The mode must be a capital E or D; the others tried here give an empty text, while input
    // that is not whole pairs of hex digits throws.
    EXPECT_EQ(CriptografaTexto(QStringLiteral("e"), QStringLiteral("abc"), QString()), QString());
    EXPECT_EQ(CriptografaTexto(QStringLiteral("X"), QStringLiteral("abc"), QString()), QString());
    EXPECT_THROW(CriptografaTexto(QStringLiteral("D"), QStringLiteral("0G12"), QString()),
                 EConvertError);
    EXPECT_THROW(CriptografaTexto(QStringLiteral("D"), QStringLiteral("012"), QString()),
                 EConvertError);
}

TEST(U_Funcoes_String, ScramblerFixedKeyIsASetting)
{
    // A known text written with the built-in key: "AB" after the byte 0x10.
    const QString padrao = orlex::frame::ChaveFixaTexto();
    ASSERT_EQ(padrao.size(), 47);
    const int k1 = padrao[0].unicode(), k2 = padrao[1].unicode();
    // A written byte is the previous written byte plus the character code, modulo 255, XORed with
    // the key character at the same place. For A that is 16 + 65 = 81, then XOR k1; B goes on from
    // b1, not from 81.
    const int b1 = ((0x10 + 'A') % 255) ^ k1;
    const int b2 = ((b1 + 'B') % 255) ^ k2;
    const QString gravado =
        QStringLiteral("10%1%2").arg(b1, 2, 16, QChar(u'0')).arg(b2, 2, 16, QChar(u'0')).toUpper();
    EXPECT_EQ(CriptografaTexto(QStringLiteral("D"), gravado, QString()), u"AB");

    // Code 255 after the byte 255 is written as (255 + 255) mod 255 = 0, the key's own code
    // once scrambled, and reads back as 255: as the first character (after the byte FF) and as
    // the third (after a second character written as FF).
    const int k3 = padrao[2].unicode();
    const QString comFF = QStringLiteral("FF%1FF%2")
                              .arg(k1, 2, 16, QChar(u'0'))
                              .arg(k3, 2, 16, QChar(u'0'))
                              .toUpper();
    const QString lido = CriptografaTexto(QStringLiteral("D"), comFF, QString());
    // Asserted before lido is indexed and before the fixed key is changed, so stopping here leaves
    // the key as it was.
    ASSERT_EQ(lido.size(), 3);
    EXPECT_EQ(lido[0], QChar(0xFF));
    EXPECT_EQ(lido[2], QChar(0xFF));

    orlex::frame::SetChaveFixaTexto(QStringLiteral("outra-chave"));
    EXPECT_NE(CriptografaTexto(QStringLiteral("D"), gravado, QString()), u"AB");
    const QString novo = CriptografaTexto(QStringLiteral("E"), QStringLiteral("AB"), QString());
    EXPECT_EQ(CriptografaTexto(QStringLiteral("D"), novo, QString()), u"AB");
    // An empty value drops the replacement and brings back the former key, without which gravado
    // would not read as "AB".
    orlex::frame::SetChaveFixaTexto(QString());
    EXPECT_EQ(orlex::frame::ChaveFixaTexto(), padrao);
    EXPECT_EQ(CriptografaTexto(QStringLiteral("D"), gravado, QString()), u"AB");
}

TEST(U_Funcoes_String, ScramblerFixedKeyFromTheSettingsFile)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString ini = pasta.filePath(QStringLiteral("orlex.ini"));
    QFile arquivo(ini);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("[texto]\nchave_fixa=chave-da-instalacao\n");
    arquivo.close();
    arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray anterior = qgetenv("ORLEX_CONFIG");
    qputenv("ORLEX_CONFIG", ini.toUtf8());
    // The variable must be set before this reset, after which the fixed key is taken from the file
    // it names.
    orlex::frame::SetChaveFixaTexto(QString());
    EXPECT_EQ(orlex::frame::ChaveFixaTexto(), u"chave-da-instalacao");
    const QString escrito = CriptografaTexto(QStringLiteral("E"), QStringLiteral("AB"), QString());
    EXPECT_EQ(CriptografaTexto(QStringLiteral("D"), escrito, QString()), u"AB");
    // qgetenv reads an unset and an empty variable alike, and both end up unset here.
    if (anterior.isEmpty())
        qunsetenv("ORLEX_CONFIG");
    else
        qputenv("ORLEX_CONFIG", anterior);
    // Reset again once the variable is restored; otherwise the key of the temporary file would
    // stay in force for later tests.
    orlex::frame::SetChaveFixaTexto(QString());
    EXPECT_NE(CriptografaTexto(QStringLiteral("D"), escrito, QString()), u"AB");
}
