/*
 * Checks the shared routines that work on plain values: state registrations, e-mail addresses,
 * text cleaning, colours, switchable SQL blocks and workstation names. Inputs go straight to the
 * routine and the result is compared, so no window or database is needed and the tests do not
 * depend on each other. Most cases sit in tables that a loop runs through, with the input added to
 * the failure message. The registration check returns 0 for a valid number and 1 for an invalid
 * one, the reverse of the e-mail check, which returns true when valid.
 */
#include "frame/U_Funcoes.h"

#include "platform/rtl/SysUtils.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

using orlex::frame::AtivaBlocosTexto;
using orlex::frame::EscolheNomeEstacao;

// Each line of the data file has four tab-separated columns: the state, the number, 1 if it is
// valid, and a note shown only on failure.
TEST(ValidaInscricaoEstadual, PublishedRegistrationsOfEveryState)
{
    QFile file(orlex::test::TestData(QStringLiteral("frame/ie.tsv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    QSet<QString> estados;
    int linhas = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Comment lines, the header and empty lines carry no case.
        if (line.startsWith(u'#') || line.startsWith(u"uf\t") || line.isEmpty())
            continue;
        const QStringList cols = line.split(u'\t');
        // Stops the test on a malformed line, since the columns are read by index below.
        ASSERT_EQ(cols.size(), 4) << line.toStdString();
        SCOPED_TRACE(QStringLiteral("%1 %2 (%3)").arg(cols[0], cols[1], cols[3]).toStdString());
        // The flag is turned round: 1 in the file means valid, for which the routine returns 0.
        EXPECT_EQ(ValidaInscricaoEstadual(cols[1], cols[0]), cols[2] == u"1" ? 0 : 1);
        estados.insert(cols[0]);
        ++linhas;
    }
    // Guards against a shortened data file: every state must appear and the cases must exceed 100,
    // or the loop could pass after checking little.
    EXPECT_EQ(estados.size(), 27);
    EXPECT_GT(linhas, 100);
}

// These answers come before any rule of a state, so they hold for XX as well.
TEST(ValidaInscricaoEstadual, ExemptEmptyAndUnknown)
{
    for (const char *uf : {"SP", "BA", "AC", "TO", "XX"}) {
        // Blanks around the word are ignored but its case is not: the lower-case form on the next
        // line is invalid.
        EXPECT_EQ(ValidaInscricaoEstadual(QStringLiteral("  ISENTO "), QString::fromLatin1(uf)), 0);
        EXPECT_EQ(ValidaInscricaoEstadual(QStringLiteral("isento"), QString::fromLatin1(uf)), 1);
        EXPECT_EQ(ValidaInscricaoEstadual(QString(), QString::fromLatin1(uf)), 1);
        // Punctuation alone counts as no number at all.
        EXPECT_EQ(ValidaInscricaoEstadual(QStringLiteral("..-/"), QString::fromLatin1(uf)), 1);
    }
    // A state outside the table accepts any number.
    EXPECT_EQ(ValidaInscricaoEstadual(QStringLiteral("123"), QStringLiteral("EX")), 0);
    // A number too short for the rule is invalid.
    EXPECT_EQ(ValidaInscricaoEstadual(QStringLiteral("2400"), QStringLiteral("AL")), 1);
}

// Border cases of single rules. Esperado holds the return value, so 0 marks the accepted numbers.
TEST(ValidaInscricaoEstadual, FormsAndLengthsOfTheRules)
{
    struct Caso {
        const char *Inscricao, *Uf;
        int Esperado;
    };
    // Two check digits worked out with weights 9 down to 2. For GO, 20000008 gives 18 + 16 = 34,
    // which leaves 1 when divided by 11; outside the special range the digit is 0. For AM,
    // 00000001 gives a sum of 2, and 11 - 2 = 9 is the digit.
    const Caso casos[] = {
        // Lengths outside the rule's forms pass.
        {"1234567890", "BA", 0},
        {"1234567890", "PE", 0},
        {"12345678901", "SP", 0},
        // SP: 13 characters must be the rural-producer form with "P".
        {"0110042430021", "SP", 1},
        {"P011004243002", "SP", 0},
        {"011004243002", "SP", 1},
        // "P" outside the rural-producer form of SP is not a digit.
        {"P10042490114", "SP", 1},
        {"P24000004", "AL", 1},
        // Wrong prefixes.
        {"250000048", "AL", 1},
        {"130000385", "MA", 1},
        {"309876547", "GO", 1},
        // PE, old 14-digit registry: rests 0 and 1 give 1 and 0 (11 minus the rest, less 10).
        {"18100100000031", "PE", 0},
        {"18100100000090", "PE", 0},
        {"18100100000030", "PE", 1},
        // GO: a rest of 1 gives 1 inside 10103105..10119997, 0 outside.
        {"101031051", "GO", 0},
        {"101031050", "GO", 1},
        {"200000080", "GO", 0},
        // GO: numbers beginning with 15; 11094402 ends in 0 or 1, no other digit.
        {"15.000.000-6", "GO", 0},
        {"15.000.000-7", "GO", 1},
        {"12.000.000-6", "GO", 1},
        {"11.094.402-0", "GO", 0},
        {"11.094.402-1", "GO", 0},
        {"11.094.402-2", "GO", 1},
        // AM: a sum below 11 gives 11 minus the sum.
        {"000000019", "AM", 0},
        {"000000012", "AM", 1},
        // TO: nine digits, or the old form read to its eleventh digit.
        {"290406366", "TO", 0},
        {"2904063660", "TO", 1},
        {"29010227836", "TO", 0},
        // States that pad short numbers with zeros.
        {"3658792", "RS", 1},
        {"12345679", "PI", 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(
            ValidaInscricaoEstadual(QString::fromLatin1(c.Inscricao), QString::fromLatin1(c.Uf)),
            c.Esperado)
            << c.Uf << " " << c.Inscricao;
}

// An empty or blank address is valid, so a caller that requires one must check for that
// separately.
TEST(ValidaEmail, WellFormedAddresses)
{
    struct Caso {
        const char *Endereco;
        bool Esperado;
    };
    // The domain rule in numbers: x.io has four characters and fails, bb.co has five and passes,
    // bbb.c has five but only one after its dot and fails. Blanks are not trimmed from an address,
    // so a leading one makes it invalid.
    const Caso casos[] = {
        {"", true},
        {"   ", true},
        {"a@b.com", true},
        {"joao.silva@empresa.com.br", true},
        {"financeiro_2@uol.com.br", true},
        // Only letters, digits, "_", "-" and "." on either side; a domain of at least five
        // characters whose first dot leaves two after it.
        {"nfe+compras@empresa.com.br", false},
        {"o'neil@empresa.com", false},
        {"a@x.io", false},
        {"a@bb.co", true},
        {"a@bbb.co", true},
        {"semarroba.com.br", false},
        {"@empresa.com", false},
        {"a@b.c", false},
        {"a@bbb.c", false},
        {"a@bcdef", false},
        {"a@em presa.com", false},
        {"jo\xc3\xa3o@empresa.com", false},
        {"a@b@c.com.br", false},
        {"a b@empresa.com", false},
        {" a@empresa.com", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ValidaEmail(QString::fromUtf8(c.Endereco)), c.Esperado) << c.Endereco;

    // The character check alone does not ask for an at sign or a domain; accented letters fail it.
    EXPECT_TRUE(CaracteresEmailValidos(QStringLiteral("Abc_9-.x")));
    EXPECT_FALSE(CaracteresEmailValidos(QStringLiteral("a+b")));
    EXPECT_FALSE(CaracteresEmailValidos(QStringLiteral("ção")));
}

TEST(U_Funcoes, TaxNumbersAndCleaning)
{
    QString cnpj = QStringLiteral("11222333000181");
    // The argument is changed in place. Short input is filled with zeros on the left to 14 digits,
    // and text already formatted comes out the same, so repeating the call does no harm.
    FormataCNPJ(cnpj);
    EXPECT_EQ(cnpj, u"11.222.333/0001-81");
    cnpj = QStringLiteral("1");
    FormataCNPJ(cnpj);
    EXPECT_EQ(cnpj, u"00.000.000/0000-01");
    cnpj = QStringLiteral("11.222.333/0001-81");
    FormataCNPJ(cnpj);
    EXPECT_EQ(cnpj, u"11.222.333/0001-81");
    cnpj = QStringLiteral("sem");
    EXPECT_THROW(FormataCNPJ(cnpj), EConvertError);

    EXPECT_EQ(LimpaCMC7(QStringLiteral("<23722222<0180000025>555555555555:")),
              u"237222220180000025555555555555");
    // Everything but the digits is dropped, accented letters included.
    EXPECT_EQ(LimpaCMC7(QStringLiteral("!1?Ç2ç")), u"12");
    // Each of the nine characters refused in file names becomes one hyphen; the blank and the dot
    // stay.
    EXPECT_EQ(NomeArquivoValido(QStringLiteral("a\"b*c/d:e<f>g?h\\i|j k.pdf")),
              u"a-b-c-d-e-f-g-h-i-j k.pdf");

    EXPECT_EQ(HexParaCor(QStringLiteral("FF0000")), clRed);
    EXPECT_EQ(HexParaCor(QStringLiteral("00ff00")), clLime);
    EXPECT_EQ(HexParaCor(QStringLiteral("0000FF")), clBlue);
    // The text is in red, green, blue order while the colour value keeps red in the lowest byte,
    // so 10 20 30 becomes 0x302010. Pure red or blue would show a swap too, but here each channel
    // differs.
    EXPECT_EQ(HexParaCor(QStringLiteral("102030")), 0x302010u);
    EXPECT_THROW(HexParaCor(QStringLiteral("GG0000")), EConvertError);
    EXPECT_THROW(HexParaCor(QStringLiteral("FF00")), EConvertError);
    // Six characters long, but a sign is not a hexadecimal digit; a general number parser might
    // accept it.
    EXPECT_THROW(HexParaCor(QStringLiteral("+F0000")), EConvertError);
}

TEST(U_Funcoes, ReplacementNeverRescansItsOwnOutput)
{
    // Each of the three letters becomes two, giving six. Searching the inserted text again would
    // find new matches without end.
    EXPECT_EQ(SubstituiTexto(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa")),
              u"aaaaaa");
    // An empty search text matches nothing and leaves the input as it is.
    EXPECT_EQ(SubstituiTexto(QStringLiteral("abc"), QString(), QStringLiteral("x")), u"abc");
    // The search respects case, and an empty replacement deletes the matches.
    EXPECT_EQ(SubstituiTexto(QStringLiteral("aAa"), QStringLiteral("a"), QString()), u"A");
    EXPECT_EQ(SubstituiTexto(QStringLiteral("SELECT * FROM T /*ORDENACAO*/"),
                             QStringLiteral("/*ORDENACAO*/"),
                             QStringLiteral(" ORDER BY NUMERO_TITULO  ")),
              u"SELECT * FROM T  ORDER BY NUMERO_TITULO  ");
}

namespace {

// A list query as the receivable-title screens keep it: one line per string, named blocks.
const QString TituloSql = QStringLiteral(
    "/*PRG #4049*/\n"
    "SELECT * FROM (\n"
    "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR\n"
    "  FROM ORLEX_FIN.TITULO_RECEBER T\n"
    " WHERE T.CODIGO_EMPRESA = :EMPRESA\n"
    "/*CRITERIO-01(I)*/ AND T.SEQUENCIAL_TITULO_RECEBER = :CHAVE /*CRITERIO-01(F)*/\n"
    "/*CRITERIO-08(I)*/ AND T.DATA_VENCIMENTO >= :DATA_VENCIMENTO /*CRITERIO-08(F)*/\n"
    "/*CRITERIO-A(I)*/ AND TO_CHAR(T.DATA_VENCIMENTO, 'HH24:MI') <> '00:00' /*CRITERIO-A(F)*/\n"
    "/*CRITERIO-01(I)*/ AND T.SEQUENCIAL_TITULO_RECEBER > :CHAVE - 1 /*CRITERIO-01(F)*/\n"
    ") TITULO_RECEBER\n"
    "/*ORDENACAO*/");

} // namespace

// Switching off turns the closed markers (I) and (F) into one comment running from (R) to (R), so
// the condition between them drops out of the query. Colons inside are doubled so that the
// parameter names there are not read as parameters. The name occurs in two blocks, and both must
// change.
TEST(AtivaBlocosSQL, SwitchingOffCommentsTheBlockAndDoublesItsColons)
{
    const QString off = AtivaBlocosTexto(TituloSql, {QStringLiteral("CRITERIO-01")}, false);
    EXPECT_TRUE(off.contains(
        u"/*CRITERIO-01(R) AND T.SEQUENCIAL_TITULO_RECEBER = ::CHAVE CRITERIO-01(R)*/"));
    EXPECT_TRUE(off.contains(
        u"/*CRITERIO-01(R) AND T.SEQUENCIAL_TITULO_RECEBER > ::CHAVE - 1 CRITERIO-01(R)*/"));
    EXPECT_EQ(off.count(u"::CHAVE"), 2);
    // Each doubled form also contains the single one, so equal counts mean that no single colon is
    // left before the name.
    EXPECT_EQ(off.count(u":CHAVE"), 2);
    // The other blocks and the rest of the text are untouched.
    EXPECT_TRUE(off.contains(u" WHERE T.CODIGO_EMPRESA = :EMPRESA\n"));
    EXPECT_TRUE(off.contains(u"/*CRITERIO-08(I)*/ AND T.DATA_VENCIMENTO >= :DATA_VENCIMENTO"));

    // Twice in the same direction changes nothing; back on restores the text exactly.
    EXPECT_EQ(AtivaBlocosTexto(off, {QStringLiteral("CRITERIO-01")}, false), off);
    // The way back halves the colons and restores both markers, which lets a screen switch a block
    // repeatedly on the same text.
    EXPECT_EQ(AtivaBlocosTexto(off, {QStringLiteral("CRITERIO-01")}, true), TituloSql);
    EXPECT_EQ(AtivaBlocosTexto(TituloSql, {QStringLiteral("CRITERIO-01")}, true), TituloSql);
}

TEST(AtivaBlocosSQL, ListsWithMissingNamesAndColonsInLiterals)
{
    // The first name is not in the text and the others are not in the order of the text; neither
    // may stop the remaining blocks from being switched.
    const QStringList nomes{QStringLiteral("CRITERIO-99"), QStringLiteral("CRITERIO-A"),
                            QStringLiteral("CRITERIO-08")};
    const QString off = AtivaBlocosTexto(TituloSql, nomes, false);
    // Colons inside quoted literals are doubled as well: 'HH24:MI' becomes 'HH24::MI'. The routine
    // does not parse the SQL, and switching back on undoes it.
    EXPECT_TRUE(off.contains(u"/*CRITERIO-A(R) AND TO_CHAR(T.DATA_VENCIMENTO, 'HH24::MI') <> "
                             u"'00::00' CRITERIO-A(R)*/"));
    EXPECT_TRUE(off.contains(u"/*CRITERIO-08(R) AND T.DATA_VENCIMENTO >= ::DATA_VENCIMENTO "));
    EXPECT_TRUE(off.contains(u"/*CRITERIO-01(I)*/"));
    EXPECT_EQ(AtivaBlocosTexto(off, nomes, true), TituloSql);

    // A name that is the start of another does not switch it.
    EXPECT_EQ(AtivaBlocosTexto(TituloSql, {QStringLiteral("CRITERIO-0")}, false), TituloSql);
}

// A block is changed only when its end follows its start. Otherwise the text comes back unchanged,
// in either direction.
TEST(AtivaBlocosSQL, MarkersOutOfOrderEnd)
{
    const QString torto =
        QStringLiteral("SELECT 1 FROM DUAL /*B(F)*/ WHERE 1 = 1 /*B(I)*/ AND X = :X");
    EXPECT_EQ(AtivaBlocosTexto(torto, {QStringLiteral("B")}, false), torto);
    // Here the closing (R) is missing, so even the doubled colon stays.
    const QString semFim = QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = 1 /*B(R) AND X = ::X");
    EXPECT_EQ(AtivaBlocosTexto(semFim, {QStringLiteral("B")}, true), semFim);
}

// The remote client's name wins if it is usable; otherwise the second argument is taken. Either
// one is returned in upper case.
TEST(U_Funcoes, WorkstationNameRemoteClientFirst)
{
    // The blanks around the client's name are removed before it is used.
    EXPECT_EQ(EscolheNomeEstacao(QStringLiteral(" caixa-03 "), QStringLiteral("srv-ts01")),
              u"CAIXA-03");
    // None of these names is accepted, each for its length, its characters or its exact text. The
    // last one writes the digit 1 as an escape because a plain 1 would be read as part of the
    // escape before it.
    for (const char *cliente : {"", "Console", "MS Sans Serif", "abc", "pc?1", "pc\xc3\xbf\x31"})
        EXPECT_EQ(EscolheNomeEstacao(QString::fromUtf8(cliente), QStringLiteral("Srv-ts01")),
                  u"SRV-TS01")
            << cliente;
    // Only the letters a to z are upper-cased.
    EXPECT_EQ(EscolheNomeEstacao(QStringLiteral("estação"), QString()), u"ESTAçãO");
}

TEST(U_Funcoes, AccessAndConditionalValue)
{
    EXPECT_TRUE(PermiteAcesso(QStringLiteral("print"), QStringLiteral("TF_Titulo_Receber")));
    EXPECT_EQ(ValorCondicional(true, 1, 2), QVariant(1));
    // The condition need not be a Boolean: the integer 0 counts as false and selects the second
    // value.
    EXPECT_EQ(ValorCondicional(0, QStringLiteral("a"), QStringLiteral("b")),
              QVariant(QStringLiteral("b")));
}
