// The BR Code against the published payloads of tests/data/banking/brcode.tsv: each is read
// back with its CRC, the static ones are rebuilt byte for byte, dynamic codes round-trip, names
// and cities are folded to what a payload may carry, and malformed payloads are refused.
#include "banking/pix/PixBRCode.h"

#include "tests/support/TestPaths.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the BR Code functions from both sides: the builders produce payloads that TPixBRCode
// reads back field by field, and Validar names the reason when a payload is refused. Vetores
// supplies the reference payloads by position, so their order in the data file matters to the
// tests that index them. ComCRC closes handmade bodies with a matching checksum, so that a refusal
// comes from the defect under test. Builders and Ler report failure by throwing EPixException,
// while Validar returns a text that is empty for a valid payload.
QStringList Vetores()
{
    QFile arquivo(orlex::test::TestData(QStringLiteral("banking/brcode.tsv")));
    QStringList vetores;
    // An unreadable file gives an empty list and no failure here; tests that index the list assert
    // its size first.
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return vetores;
    for (const QByteArray &linha : arquivo.readAll().split('\n')) {
        const QString texto = QString::fromUtf8(linha).trimmed();
        // Skips blank lines, lines starting with # and the column heading.
        if (!texto.isEmpty() && !texto.startsWith(u'#') && texto != QLatin1String("payload"))
            vetores << texto;
    }
    return vetores;
}

// A payload body with its CRC appended, for crafting payloads that are wrong elsewhere.
QString ComCRC(const QString &ACorpo)
{
    // The checksum also covers its own field's id and length, 63 and 04, so they are appended
    // before it is computed.
    const QByteArray corpo = (ACorpo + QStringLiteral("6304")).toUtf8();
    // Four upper-case hexadecimal digits, padded with zeros: 0x1D3 would become 01D3. The bytes
    // are read back as Latin-1, so the body must be plain ASCII to come out unchanged.
    return QString::fromLatin1(corpo) +
           QStringLiteral("%1").arg(CRC16CCITT(corpo), 4, 16, QChar(u'0')).toUpper();
}

TEST(PixBRCodeTest, CrcIsTheCcittFalseOne)
{
    EXPECT_EQ(CRC16CCITT(QByteArray("123456789")), 0x29B1); // the catalogue's check value
    // With no input the register keeps its initial value, which also shows that nothing is applied
    // to it at the end.
    EXPECT_EQ(CRC16CCITT(QByteArray()), 0xFFFF);
}

TEST(PixBRCodeTest, PublishedPayloadsAreReadWithTheirFields)
{
    const QStringList vetores = Vetores();
    // Guards the fixed indexes used below.
    ASSERT_EQ(vetores.size(), 4);
    for (const QString &payload : vetores) {
        EXPECT_EQ(TPixBRCode::Validar(payload), QString()) << payload.toStdString();
        const TPixBRCode code = TPixBRCode::Ler(payload);
        // Drops only the four checksum digits; the 6304 before them stays, as it is part of what
        // the checksum covers.
        const QByteArray corpo = payload.left(payload.size() - 4).toUtf8();
        EXPECT_EQ(code.CRC(),
                  QStringLiteral("%1").arg(CRC16CCITT(corpo), 4, 16, QChar(u'0')).toUpper());
        EXPECT_EQ(code.Moeda(), QStringLiteral("986"));
        EXPECT_EQ(code.Pais(), QStringLiteral("BR"));
        EXPECT_FALSE(code.Chave().isEmpty());
    }
    const TPixBRCode completo = TPixBRCode::Ler(vetores[1]);
    EXPECT_EQ(completo.Chave(), QStringLiteral("123e4567-e12b-12d1-a456-426655440000"));
    EXPECT_EQ(completo.Valor(), QStringLiteral("123.45"));
    EXPECT_EQ(completo.NomeRecebedor(), QStringLiteral("NOME DO RECEBEDOR"));
    EXPECT_EQ(completo.CEP(), QStringLiteral("70074900"));
    EXPECT_EQ(completo.TxId(), QStringLiteral("RP12345678-2019"));
    // Campo takes a path: the section's id, a point, then the id within that section.
    EXPECT_EQ(completo.Campo(QStringLiteral("27.01")), QStringLiteral("0123456789"));
    EXPECT_EQ(completo.Campo(QStringLiteral("80.01")), QStringLiteral("0123.ABCD.3456.WXYZ"));
    const TPixBRCode cesta = TPixBRCode::Ler(vetores[3]);
    EXPECT_EQ(cesta.InfoAdicional(), QStringLiteral("CestaLivres"));
    EXPECT_EQ(cesta.TxId(), QStringLiteral("1wDQuczihqxiuSkkkLu0aS"));
}

TEST(PixBRCodeTest, StaticPayloadsAreRebuiltByteForByte)
{
    const QStringList vetores = Vetores();
    ASSERT_EQ(vetores.size(), 4);
    // Comparing complete strings also fixes the order of the fields and the case of the names,
    // which are not turned to capitals.
    EXPECT_EQ(GerarBRCodeEstatico(QStringLiteral("Fulano de Tal"), QStringLiteral("BRASILIA"),
                                  QString(), QStringLiteral("123e4567-e12b-12d1-a456-426655440000"),
                                  Currency(), QString(), QString()),
              vetores[0]);
    // The city has exactly 15 characters, the length cities are cut to, so it must pass whole.
    EXPECT_EQ(GerarBRCodeEstatico(QStringLiteral("THALES OGLIARI"),
                                  QStringLiteral("SAO MIGUEL DO O"), QString(),
                                  QStringLiteral("thalesog@me.com"), Currency(10),
                                  QStringLiteral("Pedido 123"), QString()),
              vetores[2]);
    EXPECT_EQ(GerarBRCodeEstatico(QStringLiteral("Milena Savini"), QStringLiteral("Sao Paulo"),
                                  QString(), QStringLiteral("e57b119f-3f91-4734-93f0-29d6a9c02b0a"),
                                  Currency(22), QStringLiteral("CestaLivres"),
                                  QStringLiteral("1wDQuczihqxiuSkkkLu0aS")),
              vetores[3]);
}

TEST(PixBRCodeTest, DynamicPayloadsRoundTrip)
{
    // The builder takes no txid, accents are present in name and city, the postal code has a
    // hyphen and the URL has its scheme; the checks below show what becomes of each.
    const QString payload =
        GerarBRCodeDinamico(QStringLiteral("José da Silva & Filhos Ltda"),
                            QStringLiteral("São Paulo"), QStringLiteral("01310-100"),
                            QStringLiteral("https://pix.banco.test/qr/v2/cobv/5e3a"), Currency());
    const TPixBRCode code = TPixBRCode::Ler(payload);
    EXPECT_TRUE(code.Dinamico());
    EXPECT_EQ(code.PontoIniciacao(), QStringLiteral("12"));
    EXPECT_EQ(code.URL(), QStringLiteral("pix.banco.test/qr/v2/cobv/5e3a"));
    EXPECT_TRUE(code.Chave().isEmpty());
    // A default Currency leaves the amount out instead of writing a zero.
    EXPECT_TRUE(code.Valor().isEmpty());
    // Three asterisks take the place of the txid.
    EXPECT_EQ(code.TxId(), QStringLiteral("***"));
    // The name is cut to 25 characters after folding, so the last two letters of Ltda are lost.
    EXPECT_EQ(code.NomeRecebedor(), QStringLiteral("Jose da Silva & Filhos Lt"));
    EXPECT_EQ(code.CidadeRecebedor(), QStringLiteral("Sao Paulo"));
    EXPECT_EQ(code.CEP(), QStringLiteral("01310100"));

    // The URL has no scheme this time and is taken as it stands.
    const TPixBRCode comValor = TPixBRCode::Ler(
        GerarBRCodeDinamico(QStringLiteral("Loja"), QStringLiteral("Natal"), QString(),
                            QStringLiteral("x.test/1"), Currency::Parse(QStringLiteral("0,005"))));
    // Half a cent rounds up: 0.005 becomes 0.01, where rounding half to even would give 0.00.
    EXPECT_EQ(comValor.Valor(), QStringLiteral("0.01"));
}

TEST(PixBRCodeTest, NamesAndCitiesAreFoldedToPrintableAscii)
{
    // The outer blanks go before the cut to 25 characters; otherwise the two leading ones would
    // cost the name two letters.
    EXPECT_EQ(NormalizarNomeBRCode(QStringLiteral("  Açougue São João dos Pescadores  ")),
              QStringLiteral("Acougue Sao Joao dos Pesc"));
    EXPECT_EQ(NormalizarCidadeBRCode(QStringLiteral("Ribeirão das Neves")),
              QStringLiteral("Ribeirao das Ne"));
    // A character with no ASCII base letter becomes one blank, so ß is not spelled out as ss.
    // Inner blanks are not merged: blank, euro sign and blank give three.
    EXPECT_EQ(NormalizarNomeBRCode(QStringLiteral("Straße € 1?")), QStringLiteral("Stra e   1?"));
    // Control characters become a blank as well.
    EXPECT_EQ(NormalizarNomeBRCode(QStringLiteral("Tab\there")), QStringLiteral("Tab here"));
}

TEST(PixBRCodeTest, BuildersRefuseWhatDoesNotFit)
{
    // Fixes the city and omits the postal code, so each call below varies only the arguments that
    // can be at fault.
    const auto estatico = [](const QString &nome, const QString &chave, const Currency &valor,
                             const QString &info, const QString &txid) {
        GerarBRCodeEstatico(nome, QStringLiteral("Recife"), QString(), chave, valor, info, txid);
    };
    const QString chave = QStringLiteral("fulano@banco.com.br");
    // The section would need 18 characters for the identifier, 4 for the key's id and length, and
    // 78 for the key: 100, one above the limit.
    EXPECT_THROW(estatico(QStringLiteral("Loja"), QString(78, u'a'), Currency(), {}, {}),
                 EPixException);
    EXPECT_THROW(estatico(QStringLiteral("Loja"), QString(), Currency(), {}, {}), EPixException);
    // The key already brings the section to 41 characters; 4 more and the 80 of the information
    // make 125.
    EXPECT_THROW(estatico(QStringLiteral("Loja"), chave, Currency(), QString(80, u'x'), {}),
                 EPixException);
    EXPECT_THROW(estatico(QStringLiteral("Loja"), chave, Currency(), {}, QStringLiteral("abç1")),
                 EPixException);
    // One character above the txid's limit of 25.
    EXPECT_THROW(estatico(QStringLiteral("Loja"), chave, Currency(), {}, QString(26, u'A')),
                 EPixException);
    EXPECT_THROW(estatico(QStringLiteral("Loja"), chave, Currency(-1), {}, {}), EPixException);
    // A name of blanks only is trimmed to nothing, so it counts as missing.
    EXPECT_THROW(estatico(QStringLiteral("  "), chave, Currency(), {}, {}), EPixException);
    // The scheme is not counted, which leaves 78 characters against a limit of 77.
    EXPECT_THROW(GerarBRCodeDinamico(QStringLiteral("Loja"), QStringLiteral("Natal"), {},
                                     QStringLiteral("https://") + QString(78, u'u'), Currency()),
                 EPixException);
    // EXPECT_THROW above checks only the type of the exception; the call is repeated here to
    // compare its message, which must quote the rejected txid with its accent intact.
    try {
        estatico(QStringLiteral("Loja"), chave, Currency(), {}, QStringLiteral("abç1"));
        ADD_FAILURE() << "a txid beyond ASCII was taken";
    } catch (const EPixException &erro) {
        EXPECT_EQ(erro.Message(), QStringLiteral("BR Code não gerado: txid \"abç1\" não tem de 1 "
                                                 "a 25 caracteres ASCII imprimíveis"));
    }
}

// The example of the central bank's BR Code manual (the second payload of brcode.tsv) rebuilt
// from its own fields: its reference label "RP12345678-2019" is taken as the manual takes it,
// and every field the builder writes reads back as the manual's payload holds it.
TEST(PixBRCodeTest, TheManualsExampleIsBuiltWithItsReferenceLabel)
{
    const TPixBRCode manual = TPixBRCode::Ler(Vetores().value(1));
    ASSERT_EQ(manual.TxId(), QStringLiteral("RP12345678-2019"));
    // The amount reads back with a point, while Parse is given a comma: 123.45 becomes 123,45.
    // QString makes a copy because replace works in place.
    const QString payload = GerarBRCodeEstatico(
        manual.NomeRecebedor(), manual.CidadeRecebedor(), manual.CEP(), manual.Chave(),
        Currency::Parse(QString(manual.Valor()).replace(u'.', u',')), QString(), manual.TxId());
    EXPECT_EQ(TPixBRCode::Validar(payload), QString());
    const TPixBRCode code = TPixBRCode::Ler(payload);
    // The fields are compared one by one because the payloads differ as a whole: the manual's also
    // holds sections 27 and 80, for which the builder has no argument.
    for (const char *campo : {"26.01", "52", "53", "54", "58", "59", "60", "61", "62.05"})
        EXPECT_EQ(code.Campo(QLatin1String(campo)), manual.Campo(QLatin1String(campo))) << campo;

    // The manual's reference label is 1 to 25 printable ASCII characters, signs and blanks
    // among them.
    const struct {
        // Held as UTF-8 and decoded at each use. The row of signs and the row of digits ending in
        // 5 are both exactly 25 characters long; the tab is refused although it is ASCII, because
        // it is not printable.
        const char *TxId;
        bool Aceito;
    } casos[] = {
        {"RP12345678-2019", true},
        {"A", true},
        {"pedido 12/2025 #7", true},
        {"~!@$%^&*()_+={}[]|:;<>,.?", true},
        {"a\"b'c`d\\e", true},
        {"1234567890123456789012345", true},
        {"12345678901234567890123456", false},
        {"NF\t12", false},
        {"ação", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.TxId);
        QString erro;
        QString gerado;
        try {
            gerado = GerarBRCodeEstatico(QStringLiteral("Loja"), QStringLiteral("Natal"), {},
                                         QStringLiteral("fulano@banco.com.br"), Currency(), {},
                                         QString::fromUtf8(c.TxId));
        } catch (const EPixException &e) {
            erro = e.Message();
        }
        if (!c.Aceito) {
            // Only the fixed part of the message is matched, since the rest quotes the txid of the
            // case.
            EXPECT_TRUE(erro.contains(QStringLiteral("não tem de 1 a 25 caracteres")))
                << erro.toStdString();
            continue;
        }
        ASSERT_EQ(erro, QString());
        // The text must come back unchanged: unlike a name, a txid is neither folded nor trimmed
        // to fit.
        EXPECT_EQ(TPixBRCode::Ler(gerado).TxId(), QString::fromUtf8(c.TxId));
    }
}

// A BR Code carries printable ASCII only (its lengths count characters, its CRC is taken over
// bytes): a key or location with any other character is refused with its reason, never written
// in an encoding its own CRC does not match; every printable sign is written and checks.
TEST(PixBRCodeTest, KeysAndLocationsBeyondAsciiAreRefused)
{
    const struct {
        // One of the two is set in each row, and it selects the builder: a key goes to the static
        // one, a URL to the dynamic one.
        const char *Chave, *URL;
        // The offending character is quoted when it can be shown and given by code point
        // otherwise, as for the tab. The emoji takes two UTF-16 units in a QString but must be
        // reported as the single U+1F600. A percent-encoded URL passes because it is plain ASCII.
        const char *Recusa; // nullptr: built
    } casos[] = {
        {"joão@banco.com.br", nullptr,
         "chave Pix com o caractere \"ã\", que um BR Code não admite"},
        {"fulano@bancô.test", nullptr,
         "chave Pix com o caractere \"ô\", que um BR Code não admite"},
        {"conta€@banco.test", nullptr,
         "chave Pix com o caractere \"€\", que um BR Code não admite"},
        {"a\tb@banco.test", nullptr, "chave Pix com o caractere U+0009, que um BR Code não admite"},
        {"a!#$&'*+/=?^_`{|}~-z@banco.test", nullptr, nullptr},
        {nullptr, "pix.banco.test/qr/v2/ção",
         "URL da location com o caractere \"ç\", que um BR Code não admite"},
        {nullptr, "https://pix.banco.test/qr/😀",
         "URL da location com o caractere U+1F600, que um BR Code não admite"},
        {nullptr, "pix.banco.test/qr/a%C3%A7~b;c=d&e", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Chave ? c.Chave : c.URL);
        QString erro;
        QString payload;
        try {
            payload = c.Chave
                          ? GerarBRCodeEstatico(QStringLiteral("Loja"), QStringLiteral("Natal"), {},
                                                QString::fromUtf8(c.Chave), Currency(10), {}, {})
                          : GerarBRCodeDinamico(QStringLiteral("Loja"), QStringLiteral("Natal"), {},
                                                QString::fromUtf8(c.URL), Currency());
        } catch (const EPixException &e) {
            erro = e.Message();
        }
        if (c.Recusa) {
            // The exception leaves the builder before the assignment, so payload keeps its initial
            // empty value.
            EXPECT_TRUE(payload.isEmpty());
            EXPECT_EQ(erro, QStringLiteral("BR Code não gerado: ") + QString::fromUtf8(c.Recusa));
            continue;
        }
        ASSERT_EQ(erro, QString());
        EXPECT_EQ(TPixBRCode::Validar(payload), QString());
        // The two encodings agree only when every character is ASCII: ç takes one byte in Latin-1
        // and two in UTF-8.
        EXPECT_EQ(payload.toLatin1(), payload.toUtf8());
    }
}

// The postal code goes into a BR Code (field 61) only with exactly eight digits, whatever the
// separators: one digit fewer or more leaves it out, never cut to eight.
TEST(PixBRCodeTest, APostalCodeIsWrittenOnlyWithEightDigits)
{
    const struct {
        // The rows pair accepted forms with near misses. 01310-1001 has nine digits and 0131010
        // seven, so both are left out, and the builder still succeeds without the field.
        const char *Cep, *Escrito; // nullptr: left out
    } casos[] = {
        {"01310-100", "01310100"},    {"01310100", "01310100"},
        {" 01.310-100 ", "01310100"}, {"0131010", nullptr},
        {"013101001", nullptr},       {"01310-1001", nullptr},
        {"013101000000", nullptr},    {"", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Cep);
        // Both builders run on each postal code and must treat it alike.
        for (const QString &payload :
             {GerarBRCodeEstatico(QStringLiteral("Loja"), QStringLiteral("Natal"),
                                  QLatin1String(c.Cep), QStringLiteral("fulano@banco.com.br"),
                                  Currency(), QString(), QString()),
              GerarBRCodeDinamico(QStringLiteral("Loja"), QStringLiteral("Natal"),
                                  QLatin1String(c.Cep), QStringLiteral("x.test/1"), Currency())}) {
            const TPixBRCode code = TPixBRCode::Ler(payload);
            // A null expectation means an absent field, which CEP returns as an empty string.
            EXPECT_EQ(code.CEP(), c.Escrito ? QLatin1String(c.Escrito) : QString());
        }
    }
}

// The amount (field 54) is read with at most two decimals after its point and at most 13
// characters: a third decimal refuses the payload.
TEST(PixBRCodeTest, AnAmountWithMoreThanTwoDecimalsIsRefused)
{
    // Everything but the amount, the name and the city. Section 26 declares 33 characters: 4 + 14
    // for the identifier and 4 + 11 for the key. Country field 58 ends this text and 54 is added
    // after it, so the accepted cases also show that fields need not be in ascending order.
    const QString conta =
        QStringLiteral("26330014br.gov.bcb.pix0111111444777355204000053039865802BR");
    const struct {
        // The length limit counts the point: 1234567890.12 has 13 characters and passes, one digit
        // more makes 14. Digits are required on both sides of a point, and 10.500 is refused even
        // though its third decimal is zero.
        const char *Valor;
        bool Aceito;
    } casos[] = {
        {"10", true},     {"10.5", true},          {"10.50", true},
        {"0.01", true},   {"1234567890.12", true}, {"10.505", false},
        {"0.001", false}, {"10.500", false},       {"12345678901.12", false},
        {"10,50", false}, {".50", false},          {"10.", false},
    };
    for (const auto &c : casos) {
        const QString valor = QLatin1String(c.Valor);
        // The length is written in two digits, so 10.50 goes in as 540510.50. It is computed from
        // the text, so a refused amount is still framed correctly and the fault lies in the value
        // alone.
        const QString payload = ComCRC(QStringLiteral("000201") + conta + QStringLiteral("54") +
                                       QStringLiteral("%1").arg(valor.size(), 2, 10, QChar(u'0')) +
                                       valor + QStringLiteral("5904Loja6006Recife"));
        const QString motivo = TPixBRCode::Validar(payload);
        if (c.Aceito)
            EXPECT_EQ(motivo, QString()) << c.Valor;
        else
            EXPECT_EQ(motivo, QStringLiteral("valor (54) \"%1\" inválido").arg(valor)) << c.Valor;
    }
}

// The merchant account section (field 26: the GUI, the key or URL and the additional
// information) holds up to 99 characters: one of exactly 99 is written and read back, one of
// 100 is refused (a location of 100 is refused by the location's own limit first).
TEST(PixBRCodeTest, AMerchantAccountOfNinetyNineCharactersIsAccepted)
{
    const QString chave = QStringLiteral("fulano@banco.com.br"); // 19: 18 + 4 + 19 = 41
    const struct {
        const char *Nome;
        // Kept as a function so that the builder runs inside the loop's try block; called while
        // the table is being filled, a refusal would end the test. The lambdas capture chave by
        // reference, which outlives them.
        std::function<QString()> Gera;
        int Conta;          // the section's size; 0: refused
        const char *Recusa; // with that reason
    } casos[] = {
        {"key and information of 99",
         [&] {
             // 41 for the identifier and the key, 4 for the information's id and length, and 54
             // for its text: 99. The next case adds one character.
             return GerarBRCodeEstatico(QStringLiteral("Loja"), QStringLiteral("Recife"), {}, chave,
                                        Currency(), QString(54, u'i'), {});
         },
         99, nullptr},
        {"key and information of 100",
         [&] {
             return GerarBRCodeEstatico(QStringLiteral("Loja"), QStringLiteral("Recife"), {}, chave,
                                        Currency(), QString(55, u'i'), {});
         },
         0, "chave e informação adicional acima de 99 caracteres"},
        {"key alone of 99",
         [&] {
             // 18 + 4 + 77 = 99, so 77 is the longest key possible when there is no additional
             // information.
             return GerarBRCodeEstatico(QStringLiteral("Loja"), QStringLiteral("Recife"), {},
                                        QString(77, u'k'), Currency(), {}, {});
         },
         99, nullptr},
        {"location of 99",
         [&] {
             return GerarBRCodeDinamico(QStringLiteral("Loja"), QStringLiteral("Natal"), {},
                                        QStringLiteral("https://") + QString(77, u'u'), Currency());
         },
         99, nullptr},
        {"location of 100",
         [&] {
             return GerarBRCodeDinamico(QStringLiteral("Loja"), QStringLiteral("Natal"), {},
                                        QString(78, u'u'), Currency());
         },
         0, "URL da location acima de 77 caracteres"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Nome);
        QString payload;
        // Called on the spot so that erro can be const; the payload is handed out through the
        // captured variable and stays empty if the builder throws.
        const QString erro = [&] {
            try {
                payload = c.Gera();
            } catch (const EPixException &e) {
                return e.Message();
            }
            return QString();
        }();
        if (c.Conta == 0) {
            EXPECT_EQ(erro, QStringLiteral("BR Code não gerado: ") + QString::fromUtf8(c.Recusa));
            continue;
        }
        ASSERT_EQ(erro, QString());
        EXPECT_EQ(TPixBRCode::Validar(payload), QString());
        // Campo with a section's id alone returns the section's whole content, without its own id
        // and length.
        EXPECT_EQ(TPixBRCode::Ler(payload).Campo(QStringLiteral("26")).size(), c.Conta);
    }
}

TEST(PixBRCodeTest, MalformedPayloadsAreRefusedWithTheReason)
{
    const QString bom = Vetores().value(0);
    ASSERT_FALSE(bom.isEmpty());
    QString crcErrado = bom;
    // Changes only the last checksum digit, from D to E, as the expected message below shows; the
    // content stays valid.
    crcErrado[crcErrado.size() - 1] = u'E';
    const QString conta =
        QStringLiteral("26330014br.gov.bcb.pix0111111444777355204000053039865802BR");
    const struct {
        // Apart from the empty, altered, shortened and overlong texts, each payload carries a
        // matching checksum, so the refusal must come from its structure. The shortened one loses
        // the eight characters of the checksum field and two of the field before it. The overlong
        // one has 526 characters and no valid checksum, yet must be refused for its size.
        QString payload;
        // A fragment of the expected reason, enough to tell one refusal from another.
        const char *motivo;
    } casos[] = {
        {QString(), "vazio"},
        {crcErrado, "CRC 1D3E não confere (calculado 1D3D)"},
        {bom.left(bom.size() - 10), "campo"},
        {ComCRC(QStringLiteral("000202") + conta.mid(0) + QStringLiteral("5904Loja6006Recife")),
         "000201"},
        {ComCRC(QStringLiteral("000201") + conta + QStringLiteral("6006Recife")), "(59)"},
        {ComCRC(QStringLiteral("000201") + conta + QStringLiteral("5904Loja")), "(60)"},
        {ComCRC(QStringLiteral("000201") + conta + QStringLiteral("540510,005904Loja6006Recife")),
         "(54)"},
        {ComCRC(
             QStringLiteral("00020126180014br.gov.bcb.xyz5204000053039865802BR5904Loja6006Recife")),
         "br.gov.bcb.pix"},
        {ComCRC(QStringLiteral("000201") + conta + QStringLiteral("5904Loja6006Recife5904Loja")),
         "duas vezes"},
        {ComCRC(QStringLiteral("0002012600") + QStringLiteral("5904Loja")), "declara 0"},
        {QStringLiteral("000201") + QString(520, u'9'), "acima de 512"},
    };
    for (const auto &c : casos) {
        const QString motivo = TPixBRCode::Validar(c.payload);
        EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo)))
            << c.payload.toStdString() << " -> " << motivo.toStdString();
    }
    // Where Validar returns a reason, Ler throws for the same payload.
    EXPECT_THROW(TPixBRCode::Ler(crcErrado), EPixException);
}

} // namespace

// Declared outside the unnamed namespace on purpose: inside it, the declaration would name a
// different function, local to this translation unit, and the call below would not reach the
// fuzzer's one.
int VerificarEntradaPix(const uint8_t *AData, size_t ASize);

namespace {

// The fuzzer's entry point on a fixed set of mutations of the published payloads: every byte
// changed, dropped and doubled in turn.
TEST(PixBRCodeTest, MutatedPayloadsKeepTheReadersRules)
{
    // There is no expectation here and the returned value is dropped, so a broken rule has to be
    // reported by VerificarEntradaPix itself. A payload of n bytes gives 3n calls.
    for (const QString &vetor : Vetores()) {
        const QByteArray original = vetor.toUtf8();
        for (qsizetype i = 0; i < original.size(); ++i) {
            QByteArray trocado = original;
            // XOR with a non-zero mask changes every byte, and this mask leaves the top bit alone,
            // so ASCII stays below 0x80: the digit 0, 0x30, becomes the control character 0x11.
            trocado[i] = char(trocado[i] ^ 0x21);
            QByteArray sem = original;
            // One byte fewer puts the declared lengths out of step with the content, or damages an
            // id or a length itself.
            sem.remove(i, 1);
            QByteArray dobrado = original;
            // Shifts everything after position i by one, the opposite of the removal above.
            dobrado.insert(i, original[i]);
            for (const QByteArray &entrada : {trocado, sem, dobrado})
                VerificarEntradaPix(reinterpret_cast<const uint8_t *>(entrada.constData()),
                                    size_t(entrada.size()));
        }
    }
}

} // namespace
