/*
 * Checks the boleto library from its smallest routines outwards: text fields and check digits, the
 * due factor, barcode and digitable line, then titles and lists, and last the batch that writes
 * and reads CNAB files and prints a report. Expected values come from literal tables, from data
 * files read by the support helpers, or from a second route through the library that must agree.
 * Helpers build a title or batch for a bank code, and the tests change one thing in it and compare
 * the result or the exact error text. The return tests pass their bytes through a temporary file,
 * so detection, line splitting and field reading run together. Global state is small: the counter
 * of freed titles, which its test sets to zero first, and the registry of bank classes, to which
 * the tests add bank 996.
 */
#include "banking/boleto/blCobranca.h"
#include "banking/boleto/blCnab.h"
#include "platform/rtl/SysUtils.h"
#include "tests/banking/boleto/BoletoTestData.h"
#include "tests/banking/boleto/CnabTestData.h"
#include "tests/support/FullDisk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using boletotest::DataIso;
using boletotest::ErrorOf;
using boletotest::LerTabela;
using boletotest::TituloDoBanco;
using ::testing::HasSubstr;

// Alignment decides which end is cut as well as where the fill goes: 123456 in four places gives
// 3456 when aligned right and 1234 when aligned left. A width of zero gives an empty text rather
// than an error.
TEST(FormatarCampo, NormalisesAlignsAndCuts)
{
    struct Caso {
        const char *texto;
        int largura;
        bool esquerda;
        char16_t preenchimento;
        const char *esperado;
    };
    // The expected texts are written in UTF-8 and decoded before the comparison, so accents are
    // compared as characters, not as bytes.
    const Caso casos[] = {
        {"São João", 10, true, u' ', "SAO JOAO  "},
        {"123", 5, false, u'0', "00123"},
        {"123456", 4, false, u'0', "3456"},
        {"123456", 4, true, u'0', "1234"},
        {"12", 5, false, u'-', "   12"},        // a fill that is no letter or digit is a blank
        {"ab", 4, true, u'x', "ABXX"},          // the fill is put in capitals too
        {"  ação?  ", 6, true, u' ', "ACAO  "}, // trimmed; the question mark becomes a blank
        {"Ñandú-Çé", 8, true, u' ', "NANDU-CE"},
        {"a/b.c;d", 7, true, u' ', "A/B.C;D"}, // signs of the allowed set stay
        {"x", 0, false, u'0', ""},
    };
    // The text of the case is streamed after the check, so a failure tells which row broke.
    for (const Caso &c : casos)
        EXPECT_EQ(FormatarCampo(QString::fromUtf8(c.texto), c.largura, c.esquerda,
                                QChar(c.preenchimento)),
                  QString::fromUtf8(c.esperado))
            << c.texto;
}

TEST(ModuloRoutines, GiveTheDigitsOfTheirRules)
{
    EXPECT_EQ(Modulo10("12345"), "5"); // products 10, 4, 6, 2, 2; digit sum 15
    EXPECT_EQ(Modulo10("0"), "0");
    // The flag chooses between check digit and rest: 31 leaves 9 when divided by 11, so false
    // gives 11 - 9 = 2 and the next line, with true, gives the 9 itself.
    EXPECT_EQ(Modulo11("237", 9, false), "2");
    EXPECT_EQ(Modulo11("237", 9, true), "9"); // 7*2 + 3*3 + 2*4 = 31, rest 9
    EXPECT_EQ(Modulo11("1", 9, true), "2");
    // With rest 0 the subtraction gives 11, and with rest 1 it gives 10; neither is a single
    // digit, and both become 0 here.
    EXPECT_EQ(Modulo11("0", 9, false), "0"); // rest 0
    EXPECT_EQ(Modulo11("5", 9, false), "1"); // rest 10
    EXPECT_EQ(Modulo11("6", 9, false), "0"); // rest 1
    // A single 1 at the right end has weight 2, so the digit is 11 - 2 = 9.
    EXPECT_EQ(Modulo11Simples("00000000001"), "9");
    // Leading zeros add nothing to the sum, because the weights are counted from the right;
    // padding a number must not change its digit.
    EXPECT_EQ(Modulo11("1234567890", 7, true), Modulo11("0001234567890", 7, true));
    EXPECT_EQ(Modulo11RestoZeroUm("00000001", 9, false), "9");
    // This is where the routine differs from Modulo11: rest 0 gives 1 here and 0 there, while rest
    // 1 gives 0 in both.
    EXPECT_EQ(Modulo11RestoZeroUm("00000000", 9, false), "1"); // rest 0
    EXPECT_EQ(Modulo11RestoZeroUm("6", 9, false), "0");        // 12: rest 1
    EXPECT_EQ(Modulo10Pesos("000101000012340000001"), "7");
    // A text of nothing but zeros becomes empty, not a single zero, so a caller that needs a digit
    // must put it back.
    EXPECT_EQ(RemoverZerosEsquerda("000"), "");
    EXPECT_EQ(RemoverZerosEsquerda("00123"), "123");
    // Stripping stops at the first character that is not a zero; it need not be a digit.
    EXPECT_EQ(RemoverZerosEsquerda("00-12"), "-12");
    // A letter, an empty text, a blank and a point are refused alike: the check digit routines do
    // not trim or skip characters.
    for (const char *ruim : {"12a4", "", " 1", "1.2"}) {
        EXPECT_THROW(Modulo10(ruim), EConvertError) << ruim;
        EXPECT_THROW(Modulo11(ruim, 9, false), EConvertError) << ruim;
    }
    // The call with 21 digits above is accepted and one digit more is refused, so the length is
    // checked and not silently cut.
    EXPECT_THROW(Modulo10Pesos(QString(22, u'1')), EConvertError);
}

// The in-place path of a bank field (plain digits that fit) gives what the whole field walk
// gives, and hands everything else to it: values of every length up to the width with a
// character next to the digits (or one whose low byte is a digit's) at every position.
TEST(Digitos, InPlaceFieldEqualsTheWholeWalk)
{
    auto titulo = TituloDoBanco("341");
    const QString digitos = QStringLiteral("9876543210123456789012345");
    // The slash and the colon are the neighbours of 0 and 9 in ASCII. U+0130 and U+8030 become the
    // digit 0 if only their low byte is looked at, and U+8030 is also negative as a signed 16-bit
    // number. U+FF10 is the full-width zero, which Unicode counts as a digit.
    const char16_t ruins[] = {u'/', u':', u' ', u'\0', u'\x130', u'\x8030', u'\xFF10', u'\xFFFF'};
    // Runs both routines on the same title and compares texts and errors. When a routine throws,
    // its result stays empty, so two refusals with the same message also compare equal.
    auto confere = [&](const QString &AValor, int ALargura) {
        titulo->SetNossoNumero(AValor);
        QString direto, inteiro;
        const QString erroDireto = ErrorOf([&] {
            direto = orlex::banking::Digitos(titulo.get(), orlex::banking::cNossoNumero, ALargura);
        });
        const QString erroInteiro = ErrorOf([&] {
            inteiro =
                orlex::banking::DigitosCampo(titulo.get(), orlex::banking::cNossoNumero, ALargura);
        });
        EXPECT_EQ(erroDireto, erroInteiro) << AValor.toStdString() << " in " << ALargura;
        EXPECT_EQ(direto, inteiro) << AValor.toStdString() << " in " << ALargura;
    };
    // For each width the lengths run one past it, so that a value that just fits and one that is
    // too long by a digit are both tried.
    for (int largura = 1; largura <= 25; ++largura)
        for (int tamanho = 1; tamanho <= largura + 1; ++tamanho) {
            // The source text has 25 digits, so at width 25 the last length repeats the 25-digit
            // value instead of growing.
            const QString valor = digitos.left(std::min(tamanho, 25));
            confere(valor, largura);
            // One character at a time is replaced, since a check of several digits at once could
            // miss a fault at one position only.
            for (int i = 0; i < valor.size(); ++i)
                for (char16_t ruim : ruins) {
                    QString errado = valor;
                    errado[i] = QChar(ruim);
                    confere(errado, largura);
                }
        }
    // Zeros beyond the width, blanks around the digits, a blank value, a width beyond 25.
    for (const char *valor : {"0001", "00000000000000000000000001", " 42", "42 ", " ", ""})
        for (int largura : {1, 2, 4, 25})
            confere(QString::fromLatin1(valor), largura);
    confere(QStringLiteral("1"), 26);
}

TEST(FatorVencimento, CountsFromTheBaseAndRestartsIn2025)
{
    // The first column holds the expected factor and the second the ISO date it belongs to.
    const auto tabela = LerTabela("due-factor.tsv");
    // An empty table would let the loop below pass without having checked anything.
    ASSERT_FALSE(tabela.empty());
    for (const QStringList &linha : tabela)
        EXPECT_EQ(FatorVencimento(DataIso(linha[1])), linha[0]) << linha[1].toStdString();
    // The time of day is dropped; there is no second restart.
    EXPECT_EQ(FatorVencimento(EncodeDate(2025, 2, 21) + 0.99), "9999");
    // 21 February 2025 is 9999 days after the base date; the next day would need five digits, so
    // counting starts again at 1000.
    EXPECT_EQ(FatorVencimento(EncodeDate(2025, 2, 22) + 0.5), "1000");
    EXPECT_EQ(FatorVencimento(EncodeDate(1997, 10, 7)), "0");
    // Counting from 1000 on 22 February 2025, this date is 8999 days later and reaches 9999 for
    // the second time.
    EXPECT_EQ(FatorVencimento(EncodeDate(2049, 10, 13)), "9999");
    // The routine lets the number grow to five digits here. The cut to four happens in the
    // barcode, whose factor field for this date is 0000.
    EXPECT_EQ(FatorVencimento(EncodeDate(2049, 10, 14)), "10000");
}

TEST(FatorVencimento, RefusesDatesBeforeTheBase)
{
    // The message carries both dates, so it is compared as text and not just by the exception's
    // class.
    EXPECT_THAT(ErrorOf([] { FatorVencimento(EncodeDate(1997, 10, 6)); }).toStdString(),
                HasSubstr("06/10/1997 anterior a 07/10/1997"));
    // The last moment of the day before the base, and a date before 1899.
    EXPECT_THAT(ErrorOf([] { FatorVencimento(EncodeDate(1997, 10, 7) - 0.0001); }).toStdString(),
                HasSubstr("06/10/1997 anterior a 07/10/1997"));
    // Negative dates are those before the zero day of TDateTime; they must be refused like other
    // dates before the base, not turned into a factor.
    EXPECT_THROW(FatorVencimento(-2.5), EConvertError);
    // Zero is how a title says that it has no due date, so it gets a message of its own instead of
    // being reported as a date before the base.
    EXPECT_THAT(ErrorOf([] { FatorVencimento(0); }).toStdString(),
                HasSubstr("Data de vencimento não informada"));
}

TEST(TblCodigoBarras, DigitableLineOfPublishedBoletos)
{
    const auto tabela = LerTabela("boletos.tsv");
    // The exact number of rows is required, so a shortened data file fails here instead of quietly
    // checking less.
    ASSERT_EQ(tabela.size(), 8u);
    for (const QStringList &linha : tabela) {
        TblCodigoBarras codigo;
        codigo.SetCodigo(linha[1]);
        const QString digitavel = codigo.LinhaDigitavel();
        EXPECT_EQ(digitavel, linha[2]) << linha[1].toStdString();
        // The line has 47 digits, three points and four blanks. The length is asserted, not just
        // expected, because the loops below read fixed positions up to 40.
        ASSERT_EQ(digitavel.size(), 54);
        // Positions are counted from 1, as in the layout, hence the subtraction before the text is
        // read.
        for (int posicao : {6, 18, 31})
            EXPECT_EQ(digitavel.at(posicao - 1), u'.');
        for (int posicao : {12, 25, 38, 40})
            EXPECT_EQ(digitavel.at(posicao - 1), u' ');
    }
}

TEST(TblCodigoBarras, DigitableLineRefusesAnythingButFortyFourDigits)
{
    TblCodigoBarras codigo;
    // The cases are an empty text, 43 digits, 45 digits, and 44 characters ending in a letter:
    // length and content are separate conditions.
    for (const char *ruim : {"", "0019337370000000100050094014481606068093503",
                             "001933737000000010005009401448160606809350310",
                             "0019337370000000100050094014481606068093503X"}) {
        // SetCodigo takes the bad text without complaint; the refusal comes from LinhaDigitavel,
        // which is why only that call stands inside the check.
        codigo.SetCodigo(ruim);
        EXPECT_THROW(codigo.LinhaDigitavel(), EConvertError) << ruim;
    }
    // Characters next to the digits, and ones whose low byte is a digit's, at every position.
    const QString publicado = QStringLiteral("00193373700000001000500940144816060680935031");
    codigo.SetCodigo(publicado);
    // The first group joins 0019 with the first five digits of the free field, 05009, and a modulo
    // 10 digit: the sum is 25, so 5 is added and 00190.50095 results. The lone 3 is the fifth
    // digit of the barcode, and the last group is its factor 3737 and its value 0000000100.
    EXPECT_EQ(codigo.LinhaDigitavel(), "00190.50095 40144.816069 06809.350314 3 37370000000100");
    for (char16_t ruim : {u'/', u':', u' ', u'\0', u'\x130', u'\x8030', u'\xFF10', u'\xFFFF'})
        for (int i = 0; i < 44; ++i) {
            QString texto = publicado;
            texto[i] = QChar(ruim);
            codigo.SetCodigo(texto);
            EXPECT_THROW(codigo.LinhaDigitavel(), EConvertError) << int(ruim) << " at " << i;
        }
}

TEST(TblBanco, CodeIsNormalisedToThreeDigits)
{
    // The code is trimmed, padded with zeros on the left and cut to its last three digits, so 2370
    // becomes 370 and not 237. A code of zeros only counts as no code at all.
    const std::pair<const char *, const char *> casos[] = {
        {"1", "001"}, {"01", "001"},   {"001", "001"},   {"", ""},        {"0", ""},
        {"000", ""},  {"2370", "370"}, {" 237 ", "237"}, {"12345", "345"}};
    TblBanco banco;
    for (const auto &[escrito, guardado] : casos) {
        banco.SetCodigo(escrito);
        EXPECT_EQ(banco.Codigo(), guardado) << escrito;
    }
    // Published check digits of the bank codes.
    const std::pair<const char *, const char *> digitos[] = {
        {"", ""},     {"237", "2"}, {"001", "9"}, {"341", "7"},
        {"104", "0"}, {"033", "7"}, {"756", "0"}};
    // For 237 the sum is 31 and the digit 11 - 9 = 2. Banks 104 and 756 reach 0 by different ways:
    // sum 12 leaves rest 1, and sum 55 leaves rest 0. An empty code has an empty digit.
    for (const auto &[codigo, digito] : digitos) {
        banco.SetCodigo(codigo);
        EXPECT_EQ(banco.Digito(), digito) << codigo;
    }
}

TEST(TblTitulo, StartsWithTheLibraryDefaults)
{
    TComponent dono;
    // The owner component frees the title when it goes out of scope, so the plain pointer needs no
    // delete.
    auto *titulo = new TblTitulo(&dono);
    EXPECT_EQ(titulo->Owner(), &dono);
    EXPECT_EQ(titulo->LocalPagamento(),
              QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
    EXPECT_EQ(titulo->TipoOcorrencia(), toRemessaRegistrar);
    EXPECT_EQ(titulo->AceiteDocumento(), adNao);
    EXPECT_EQ(titulo->ImprimeComprovanteEntrega(), aNao);
    EXPECT_EQ(titulo->ImprimeFichaRegistro(), tNao);
    EXPECT_EQ(titulo->EspecieDocumento(), edRecibo);
    EXPECT_EQ(titulo->EmissaoBoleto(), ebClienteEmite);
    EXPECT_EQ(titulo->TipoIdentificadorBoleto(), 4);
    EXPECT_EQ(titulo->CobrancaRegistrada(), 1);
    EXPECT_EQ(titulo->GeraObsevacaoPadraoVariaveis(), 0);
    EXPECT_EQ(titulo->DataVencimento(), 0);
    // The amount and the due date start at zero, and zero is a meaningful value for both: no due
    // date given, and a barcode amount of ten zeros.
    EXPECT_EQ(titulo->ValorDocumento(), Currency());
    EXPECT_EQ(titulo->Instrucoes()->Count(), 0);
    EXPECT_NE(titulo->Cedente(), nullptr);
    EXPECT_NE(titulo->QRCodePix(), nullptr);
    // The numbers of these enumerators are fixed here; inserting one before them shifts the values
    // and fails the test.
    EXPECT_EQ(toRetornoOutrasOcorrencias, 70);
    EXPECT_EQ(toRetornoRegistroConfirmado, 14);
    EXPECT_EQ(edWarrant, 30);
}

TEST(TblTitulo, AssignCopiesTheTitleButKeepsTheLocalSettings)
{
    auto origem = TituloDoBanco("237");
    origem->Cedente()->SetNome("Agropecuária Três Irmãos");
    origem->Cedente()->SetIdentificacaoEmpresa("EMP1");
    // The state and the postal code are one character too long on purpose: the copy below must
    // read PR and 85900000.
    origem->Cedente()->Endereco()->SetEstado("PRX");
    origem->Cedente()->Endereco()->SetCEP("859000001");
    origem->Cedente()->ContaBancaria()->SetBancoCorrespondente("422");
    origem->Sacado()->SetNumeroCPFCGC("12345678909");
    TStringList instrucoes;
    instrucoes.Add("Não receber após o vencimento");
    instrucoes.Add("Multa de 2%");
    origem->SetInstrucoes(instrucoes);
    // The title took the lines, not the list: clearing the caller's list must leave both
    // instructions in the title.
    instrucoes.Clear();
    EXPECT_EQ(origem->Instrucoes()->Count(), 2);
    origem->SetDataJuliana("0695");
    origem->SetTipoImpressaoBoleto(1);
    // A new title starts with 1 here, so the 0 found in the copy proves that the setting was
    // carried over. With the default value the check would prove nothing.
    origem->SetCobrancaRegistrada(0);

    TblTitulo copia(nullptr);
    copia.Assign(origem.get());
    EXPECT_EQ(copia.NossoNumero(), origem->NossoNumero());
    EXPECT_EQ(copia.Carteira(), "09");
    EXPECT_EQ(copia.DataVencimento(), origem->DataVencimento());
    EXPECT_EQ(copia.ValorDocumento(), origem->ValorDocumento());
    EXPECT_EQ(copia.Instrucoes()->Text(), origem->Instrucoes()->Text());
    // Equal text but different objects: sharing one list would let a change in either title reach
    // the other, and would leave two owners for it.
    EXPECT_NE(copia.Instrucoes(), origem->Instrucoes());
    EXPECT_EQ(copia.CobrancaRegistrada(), 0);
    EXPECT_EQ(copia.Cedente()->Nome(), origem->Cedente()->Nome());
    EXPECT_EQ(copia.Cedente()->CodigoCedente(), "52741");
    EXPECT_EQ(copia.Cedente()->Endereco()->Estado(), "PR");
    EXPECT_EQ(copia.Cedente()->Endereco()->CEP(), "85900000");
    EXPECT_EQ(copia.Cedente()->ContaBancaria()->Banco()->Codigo(), "237");
    EXPECT_EQ(copia.Cedente()->ContaBancaria()->NumeroConta(), "18325");
    EXPECT_EQ(copia.Sacado()->NumeroCPFCGC(), "12345678909");
    // The company's code at the bank is copied: bank 653's free field needs it.
    EXPECT_EQ(copia.Cedente()->CodigoEmpresaBanco(), "00417283");
    auto indusval = TituloDoBanco("653");
    TblTitulo copia653(nullptr);
    copia653.Assign(indusval.get());
    // Comparing whole barcodes shows that no input of the free field was lost in the copy, without
    // naming the inputs one by one.
    EXPECT_EQ(copia653.CodigoBarra()->Codigo(), indusval->CodigoBarra()->Codigo());
    // Kept as they were in the copy.
    EXPECT_EQ(copia.Cedente()->IdentificacaoEmpresa(), "");
    // The correspondent bank is a local setting of the account although the account's number and
    // branch are copied; the same split is checked in the next test.
    EXPECT_EQ(copia.Cedente()->ContaBancaria()->BancoCorrespondente(), "");
    EXPECT_EQ(copia.DataJuliana(), "");
    EXPECT_EQ(copia.TipoImpressaoBoleto(), 0);
}

TEST(TblTitulo, PartsMadeOnFirstUseAreCopiedAsEmptyPartsWhenAbsent)
{
    // The target's parties' addresses and accounts and its instructions are set; the source
    // never made them: the copy empties what an assignment copies and keeps the account's own
    // settings, in the same objects.
    TblTitulo alvo(nullptr);
    alvo.Sacado()->Endereco()->SetRua("Rua São João");
    alvo.Sacado()->ContaBancaria()->SetNumeroConta("12345");
    alvo.Sacado()->ContaBancaria()->SetBancoCorrespondente("422");
    alvo.Cedente()->Endereco()->SetCidade("Toledo");
    alvo.Cedente()->ContaBancaria()->SetCodigoAgencia("0057");
    alvo.Instrucoes()->Add("Multa de 2%");
    // The addresses of the parts are noted before the assignment so that the checks can tell parts
    // emptied in place from parts replaced by new ones. Code that holds such a pointer across
    // Assign depends on this.
    TblEndereco *endereco = alvo.Sacado()->Endereco();
    TblContaBancaria *conta = alvo.Sacado()->ContaBancaria();
    TStringList *instrucoes = alvo.Instrucoes();
    TblContaBancaria *contaCedente = alvo.Cedente()->ContaBancaria();
    // Nothing is read from this title before the assignment, since a mere read of a part would
    // create it and the absent case would no longer be tested.
    const TblTitulo vazio(nullptr);
    alvo.Assign(&vazio);
    EXPECT_EQ(alvo.Cedente()->ContaBancaria(), contaCedente);
    EXPECT_EQ(alvo.Sacado()->Endereco(), endereco);
    EXPECT_EQ(alvo.Sacado()->ContaBancaria(), conta);
    EXPECT_EQ(alvo.Instrucoes(), instrucoes);
    EXPECT_EQ(endereco->Rua(), "");
    EXPECT_EQ(conta->NumeroConta(), "");
    // The account was emptied field by field, not reset as a whole: its number is gone while the
    // correspondent bank stays.
    EXPECT_EQ(conta->BancoCorrespondente(), "422");
    EXPECT_EQ(alvo.Cedente()->Endereco()->Cidade(), "");
    EXPECT_EQ(alvo.Cedente()->ContaBancaria()->CodigoAgencia(), "");
    EXPECT_EQ(instrucoes->Count(), 0);

    // A new title takes the parts that the source has, as copies of its own.
    alvo.Sacado()->Endereco()->SetCEP("85900000");
    alvo.Instrucoes()->Add("Não receber após o vencimento");
    TblTitulo novo(nullptr);
    novo.Assign(&alvo);
    EXPECT_EQ(novo.Sacado()->Endereco()->CEP(), "85900000");
    // The new title must have an address of its own, or both titles would own the same object.
    EXPECT_NE(novo.Sacado()->Endereco(), endereco);
    EXPECT_EQ(novo.Instrucoes()->Text(), alvo.Instrucoes()->Text());
    // The source still has 422 here, so the empty text shows that the setting stays behind in this
    // direction too.
    EXPECT_EQ(novo.Sacado()->ContaBancaria()->BancoCorrespondente(), "");

    // A party read through a constant reference makes its parts on first read, empty, and
    // answers the same objects afterwards.
    const TblPessoa pessoa;
    // The two reads must give one pointer; a part made anew on each read would lose what was
    // written through the first.
    EXPECT_EQ(pessoa.Endereco(), pessoa.Endereco());
    EXPECT_EQ(pessoa.ContaBancaria()->Banco()->Codigo(), "");
    EXPECT_EQ(pessoa.Endereco()->Rua(), "");
}

namespace {

// Counts destructions of the counted titles across the whole program, so a test must set it to
// zero before relying on it.
int titulosLiberados = 0;

// A title that reports its own destruction, which lets the list test tell freed titles from leaked
// or merely removed ones.
class TituloContado : public TblTitulo {
public:
    TituloContado() : TblTitulo(nullptr) {}
    // The destructor overrides a virtual one, so deleting through a pointer to the base title
    // counts as well, and a derived title counts once.
    ~TituloContado() override { ++titulosLiberados; }
};

// Adds nothing but a different type, which is what the search by exact class or by descent needs.
class TituloEspecial : public TituloContado {};

} // namespace

TEST(TblTitulo, TitlesMadeWithNewLiveInTheirOwnPlacesWhateverTheOrderOfFreeing)
{
    // Numbers of titles around a block's size, freed in several orders and made again while
    // some are still alive: every title keeps its own data, places are distinct and aligned.
    enum Ordem { emOrdem, aoContrario, paresPrimeiro };
    struct Caso {
        int titulos;
        Ordem ordem;
    };
    // The sizes lie just below, at and just above 64, and then take more than two and more than
    // four times that number, so blocks are filled, left part full and added.
    const Caso casos[] = {{1, emOrdem},        {63, aoContrario},  {64, emOrdem},
                          {65, paresPrimeiro}, {130, aoContrario}, {300, paresPrimeiro}};
    // These titles keep places in use while later cases allocate, so a block reused too early
    // would overwrite a title that is still alive.
    std::vector<std::unique_ptr<TblTitulo>> vivos; // kept across the cases
    for (const Caso &c : casos) {
        std::vector<std::unique_ptr<TblTitulo>> titulos;
        for (int i = 0; i < c.titulos; ++i) {
            titulos.push_back(std::make_unique<TblTitulo>(nullptr));
            titulos.back()->SetNossoNumero(QString::number(i));
            // The account hangs two objects below the title; giving it the number too shows that
            // the parts of different titles do not overlap either.
            titulos.back()->Cedente()->ContaBancaria()->SetNumeroConta(QString::number(i));
            // Places cut from a larger block do not get their alignment from the general
            // allocator, so it is checked for each title.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(titulos.back().get()) % 16, 0u);
        }
        std::vector<const TblTitulo *> lugares;
        for (const auto &t : titulos)
            lugares.push_back(t.get());
        // After sorting, two titles given the same place would stand next to each other, where
        // adjacent_find sees them.
        std::sort(lugares.begin(), lugares.end());
        EXPECT_EQ(std::adjacent_find(lugares.begin(), lugares.end()), lugares.end());
        for (int i = 0; i < c.titulos; ++i) {
            EXPECT_EQ(titulos[size_t(i)]->NossoNumero(), QString::number(i));
            EXPECT_EQ(titulos[size_t(i)]->Cedente()->ContaBancaria()->NumeroConta(),
                      QString::number(i));
        }
        // One title of each case stays alive until the end.
        vivos.push_back(std::move(titulos[size_t(c.titulos / 2)]));
        auto libera = [&](int i) { titulos[size_t(i)].reset(); };
        if (c.ordem == emOrdem)
            for (int i = 0; i < c.titulos; ++i)
                libera(i);
        else if (c.ordem == aoContrario)
            for (int i = c.titulos - 1; i >= 0; --i)
                libera(i);
        else {
            // Freeing the even places first leaves single holes between living titles, which
            // neither plain order produces.
            for (int i = 0; i < c.titulos; i += 2)
                libera(i);
            for (int i = 1; i < c.titulos; i += 2)
                libera(i);
        }
    }
    // One title was kept per case and in the same order, so the index selects both the title and
    // the size from which its number follows.
    for (size_t i = 0; i < vivos.size(); ++i)
        EXPECT_EQ(vivos[i]->NossoNumero(), QString::number(casos[i].titulos / 2));
    // A title owned by a component is freed with it; a derived class of another size lives
    // outside the blocks and is freed as such.
    {
        // The scope ends with the owner's destruction, which frees the title on a path different
        // from the smart pointers above.
        TComponent dono(nullptr);
        auto *titulo = new TblTitulo(&dono);
        titulo->SetNossoNumero("41873");
        EXPECT_EQ(dono.ComponentCount(), 1);
    }
    // The extra bytes make the object larger than a title, so it would not fit a place meant for
    // one.
    struct TituloMaior : TblTitulo {
        TituloMaior() : TblTitulo(nullptr) {}
        char extra[100] = {};
    };
    // The pointer's type is the base class, so freeing goes through the virtual destructor and
    // must still release the memory in the way it was obtained.
    std::unique_ptr<TblTitulo> maior = std::make_unique<TituloMaior>();
    maior->SetNossoNumero("1");
    EXPECT_EQ(maior->NossoNumero(), "1");
}

// Ownership differs by method: Add copies and leaves the caller's title alone, while Insert and
// SetItem take over the very object they are given. Passing Insert a title that something else
// also frees would free it twice.
TEST(TblTituloList, AddStoresACopyAndTheListFreesWhatItHolds)
{
    // Other tests may have freed counted titles before this one in the same run.
    titulosLiberados = 0;
    {
        TblTituloList lista;
        auto meu = TituloDoBanco("237");
        EXPECT_EQ(lista.Add(meu.get()), 0);
        // The change is made after Add and must not be seen in the list, whose copy keeps the
        // number 41873.
        meu->SetNossoNumero("99");
        EXPECT_EQ(lista.GetItem(0)->NossoNumero(), "41873");
        EXPECT_NE(lista.GetItem(0), meu.get());
        // The search compares addresses, so the title from which the copy was made is not found.
        EXPECT_EQ(lista.IndexOf(meu.get()), -1);

        auto *a = new TituloContado;
        auto *b = new TituloEspecial;
        lista.Insert(0, a);
        // An index equal to the count is allowed and appends. The list now holds a, the copy and b
        // at 0, 1 and 2.
        lista.Insert(2, b);
        EXPECT_EQ(lista.IndexOf(a), 0);
        EXPECT_EQ(lista.IndexOf(b), 2);
        // With true the class must match exactly, so a is found at 0, but from index 1 on nothing
        // is, because b is of a derived class. With false b counts as well and is found at 2.
        EXPECT_EQ(lista.FindInstanceOf<TituloContado>(true), 0);
        EXPECT_EQ(lista.FindInstanceOf<TituloContado>(true, 1), -1);
        EXPECT_EQ(lista.FindInstanceOf<TituloContado>(false, 1), 2);
        // A start beyond the end gives -1, not an error.
        EXPECT_EQ(lista.FindInstanceOf<TituloEspecial>(true, 3), -1);
        // The copy made by Add is a plain title, so it is the exact match at index 1.
        EXPECT_EQ(lista.FindInstanceOf<TblTitulo>(true), 1);

        // Remove returns the index the title had and frees it, so a must not be used after this
        // line.
        EXPECT_EQ(lista.Remove(a), 0);
        EXPECT_EQ(titulosLiberados, 1);
        // This title lives on the stack and is not in the list: Remove must answer -1 and leave it
        // alone, or it would be destroyed twice.
        TituloContado fora;
        EXPECT_EQ(lista.Remove(&fora), -1);
        lista.SetItem(1, new TituloContado); // frees b
        EXPECT_EQ(titulosLiberados, 2);
        // Index 2 equals the count, which Insert accepts as the end but GetItem refuses.
        EXPECT_THROW(lista.GetItem(2), Exception);
        // The refused insertion leaves the list with its two titles, as the next line checks.
        EXPECT_THROW(lista.Insert(5, nullptr), Exception);
        EXPECT_EQ(lista.Count(), 2);
    }
    // The count goes 1 for a, 2 for b, 3 for the title on the stack, which is destroyed before the
    // list, and 4 for the replacement freed by the list. The plain copy is freed too but is not of
    // the counting class.
    EXPECT_EQ(titulosLiberados, 4); // the replacement, and `fora` on leaving the scope
}

TEST(TblCobranca, StartsAsAReturnInCnab400)
{
    TblCobranca cobranca(nullptr);
    EXPECT_EQ(cobranca.LayoutArquivo(), laCNAB400);
    EXPECT_EQ(cobranca.TipoMovimento(), tmRetorno);
    EXPECT_EQ(cobranca.NumeroArquivo(), 0);
    ASSERT_NE(cobranca.Titulos(), nullptr);
    EXPECT_EQ(cobranca.Titulos()->Count(), 0);
    // The nine lines are two rules, two blank lines and five fields; the report test below spells
    // them out.
    EXPECT_EQ(cobranca.Relatorio()->Count(), 9); // the head of the report only
}

TEST(CodigoBarra, ValueFieldIsExactCents)
{
    struct Caso {
        const char *valor;
        const char *campo;
    };
    // Amounts are rounded to the cent with halves going up: 0,005 becomes one cent, 0,0049 becomes
    // none, and 1234567,8949 gives 123456789 cents.
    const Caso casos[] = {{"1.234,56", "0000123456"}, {"0", "0000000000"},
                          {"0,005", "0000000001"},    {"0,0049", "0000000000"},
                          {"0,1", "0000000010"},      {"99.999.999,99", "9999999999"},
                          {"17,4", "0000001740"},     {"1234567,8949", "0123456789"}};
    auto titulo = TituloDoBanco("237");
    for (const Caso &c : casos) {
        titulo->SetValorDocumento(Currency::Parse(c.valor));
        // The field starts at index 9, after three digits of bank, one of currency, one check
        // digit and four of due factor.
        EXPECT_EQ(titulo->CodigoBarra()->Codigo().mid(9, 10), c.campo) << c.valor;
    }
    // One hundred million is 10,000,000,000 cents, eleven digits for a field of ten. It must be
    // refused, since cutting it would print a boleto with another amount.
    for (const char *ruim : {"100.000.000,00", "-0,01"}) {
        titulo->SetValorDocumento(Currency::Parse(ruim));
        EXPECT_THAT(ErrorOf([&] { titulo->CodigoBarra(); }).toStdString(),
                    HasSubstr("Campo ValorDocumento inválido"))
            << ruim;
    }
}

TEST(CodigoBarra, FactorFieldFollowsTheDueDate)
{
    auto titulo = TituloDoBanco("237");
    // Factors shorter than four digits are padded, as 451 is to 0451, and longer ones keep their
    // last four digits, so 10000 becomes 0000 and 10001 becomes 0001.
    const std::pair<TDateTime, const char *> casos[] = {
        {EncodeDate(2025, 2, 21), "9999"},  {EncodeDate(2025, 2, 22), "1000"},
        {EncodeDate(2025, 2, 23), "1001"},  {EncodeDate(1999, 1, 1), "0451"},
        {EncodeDate(2049, 10, 14), "0000"}, {EncodeDate(2049, 10, 15), "0001"}};
    for (const auto &[data, fator] : casos) {
        titulo->SetDataVencimento(data);
        EXPECT_EQ(titulo->CodigoBarra()->Codigo().mid(5, 4), fator) << fator;
    }
    // The refusal of the factor routine passes through the building of the barcode, so the caller
    // gets an error and no code.
    titulo->SetDataVencimento(EncodeDate(1997, 1, 1));
    EXPECT_THROW(titulo->CodigoBarra(), EConvertError);
}

TEST(CodigoBarra, EachReadBuildsANewObject)
{
    auto titulo = TituloDoBanco("341");
    auto primeiro = titulo->CodigoBarra();
    auto segundo = titulo->CodigoBarra();
    // Both objects are still alive at this point, so different addresses do prove two objects and
    // not a reused place.
    EXPECT_NE(primeiro.get(), segundo.get());
    EXPECT_EQ(primeiro->Codigo(), segundo->Codigo());
    EXPECT_EQ(primeiro->Codigo().size(), 44);
}

TEST(CodigoBarra, ChaveAsbaceIsKeptOnlyForBank021)
{
    auto titulo = TituloDoBanco("021");
    const QString codigo = titulo->CodigoBarra()->Codigo();
    // The key is the free field, the last 25 of the 44 digits. The barcode was built first,
    // because building it is what fills the key.
    EXPECT_EQ(titulo->ChaveASBACE(), codigo.mid(19));
    titulo->Cedente()->ContaBancaria()->Banco()->SetCodigo("237");
    // The barcode is built again for the new bank before the key is read; a key left from bank 021
    // would no longer belong to the title.
    titulo->CodigoBarra();
    EXPECT_EQ(titulo->ChaveASBACE(), "");
}

TEST(AplicarMascara, FormatsByTheEditMask)
{
    // A leading exclamation mark fills from the right, so 11 digits in 14 places leave three
    // blanks in front. The second part of the mask tells whether the text holds the literal signs
    // (1) or just the characters for the places (0), and the third is the sign for an empty place.
    // Without these parts an underscore is used, as in the last row.
    const std::tuple<const char *, const char *, const char *> casos[] = {
        {"!##\\.###\\.###\\/####\\-##;0; ", "12345678000190", "12.345.678/0001-90"},
        {"!###\\.###\\.###\\.###\\-##;0; ", "00012345678909", "000.123.456.789-09"},
        {"!###\\.###\\.###\\.###\\-##;0; ", "12345678909", "   .123.456.789-09"},
        {"00000\\-000;0;_", "8590", "8590_-___"},
        {"00000-000;1;_", "85900-000", "85900-000"},
        {">LL<l;0;_", "prX", "PRx"},
        {"(99) 9999", "4433", "(44) 33__"},
    };
    for (const auto &[mascara, texto, esperado] : casos)
        EXPECT_EQ(AplicarMascara(mascara, texto), esperado) << mascara << " " << texto;
}

// ---------------------------------------------------------------------------------------------
// The batch's CNAB files

namespace {

// A bank class that offers none of the contract's methods.
class TblBanco996 : public TblRegrasBanco {
    ORLEX_CLASS(TblBanco996)
public:
    QString GetNomeBanco() override { return "996"; }
    QString CalcularDigitoNossoNumero(TblTitulo *) override { return "0"; }
    void EscreverCampoLivre(TblTitulo *, orlex::banking::TCampoLivre &ACampo) override
    {
        // The barcode gives the free field 25 digits, and zeros satisfy that without any rule of a
        // bank.
        ACampo = QString(25, u'0');
    }
    void FormatarBoleto(TblTitulo *, QString &, QString &, QString &, QString &, QString &) override
    {
    }
    // The batch asks this before it calls a bank's remittance or return method, and answers with
    // its own message of unavailability. The class therefore has no need to override those
    // methods.
    bool PublicaMetodo(const QString &) const override { return false; }
};

// The factory handed to the registry; each call makes a new object owned by the caller.
std::unique_ptr<TblRegrasBanco> CriaSemMetodos()
{
    return std::make_unique<TblBanco996>();
}

// A fatal assertion returns from the function it stands in and so needs a void one; the caller
// goes on after a failure here. The file is closed on return, before the batch opens it.
void Grava(const QString &ANome, const QByteArray &ABytes)
{
    QFile arquivo(ANome);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(ABytes);
}

// Reads the bytes as a return file through the batch.
struct Leitura {
    bool Lido = false;
    QString Mensagem;
    std::unique_ptr<TblCobranca> Cobranca = std::make_unique<TblCobranca>(nullptr);
};

// Catches the library's own exceptions and turns them into text, so a test can compare the message
// and then still look at what the refused read left in the batch.
Leitura LerArquivo(const QByteArray &ABytes)
{
    // One folder serves all the calls and the file is overwritten each time; it is removed when
    // the program ends.
    static QTemporaryDir pasta;
    Leitura leitura;
    const QString nome = pasta.filePath("retorno.ret");
    Grava(nome, ABytes);
    leitura.Cobranca->SetNomeArquivo(nome);
    // A title is put in before the read, so a count of zero afterwards shows that the reader
    // emptied the batch and not that it was empty from the start. Add copies it, and the temporary
    // is freed at once.
    leitura.Cobranca->Titulos()->Add(cnabtest::Titulo("341", 0).get());
    try {
        leitura.Lido = leitura.Cobranca->LerRetorno();
    } catch (const Exception &e) {
        leitura.Mensagem = e.Message();
        // The folder's name changes from run to run, so the path in the message is shortened to a
        // fixed name.
        leitura.Mensagem.replace(nome, "retorno.ret");
    }
    return leitura;
}

} // namespace

TEST(TblCobrancaRemessa, GoesToTheFirstTitlesBank)
{
    RegisterBancoClass("TblBanco996", &CriaSemMetodos);
    QTemporaryDir pasta;
    const QString nome = pasta.filePath("remessa.rem");
    // Builds a batch of one title, moves it to the wanted bank, lets the caller change it further
    // and returns the error text. An answer of false is thrown as the text "false", so that it can
    // be told from a refusal and from success.
    auto remessa = [&](const char *ABanco, std::function<void(TblCobranca *)> AMuda = nullptr) {
        auto cobranca = cnabtest::Lote("341", 1);
        cobranca->Titulos()->GetItem(0)->Cedente()->ContaBancaria()->Banco()->SetCodigo(ABanco);
        if (AMuda)
            AMuda(cobranca.get());
        cobranca->SetNomeArquivo(nome);
        // The file of an earlier call must not be taken for one written by this call.
        QFile::remove(nome);
        return cnabtest::ErrorOf([&] {
            if (!cobranca->GerarRemessa())
                throw Exception("false");
        });
    };
    // The second title belongs to bank 104 and the first to 341. The bank of the first rules the
    // batch, and the refusal comes before a file is made.
    EXPECT_EQ(
        remessa("341", [](TblCobranca *c) { c->Titulos()->Add(cnabtest::Titulo("104", 0).get()); }),
        "Titulo não pertence ao banco 341 - Banco Itaú S.A.");
    EXPECT_FALSE(QFile::exists(nome));
    // Code 1 is bank 001, whose class refuses remittances; 237's answers false.
    EXPECT_EQ(
        remessa("1"),
        "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA");
    EXPECT_EQ(remessa("237"), "false");
    EXPECT_FALSE(QFile::exists(nome));
    // Two different refusals: no class is registered for 999, while 996 has a class that does not
    // offer the method.
    EXPECT_EQ(remessa("999"),
              "Processamento de arquivos remessa / retorno para o banco 999 não está disponível");
    EXPECT_EQ(remessa("996"), "A geração de arquivo remessa para o banco 996 não está disponível");
    // The file's folder must exist: the file system's error passes through.
    auto cobranca = cnabtest::Lote("341", 1);
    cobranca->SetNomeArquivo(pasta.filePath("nao-existe/remessa.rem"));
    // The specific exception class is expected, so the batch must not wrap it in a message of its
    // own.
    EXPECT_THROW(cobranca->GerarRemessa(), EFCreateError);
    EXPECT_EQ(cobranca->TipoMovimento(), tmRemessa);
}

// A remittance that does not fit on the disk is refused saying that the disk is full (it was
// "Unknown error"), and no part of it is left to be sent to the bank.
TEST(TblCobrancaRemessa, ADiskWithNoRoomIsSaidToBeFull)
{
    QTemporaryDir pasta;
    const QString nome = pasta.filePath("remessa.rem");
    const std::optional<QString> erro = orlex::test::OnSmallDisk(pasta.path(), 8192, [&] {
        // Three titles make five records of 402 bytes in the next test; forty make 42 records, or
        // 16,884 bytes, about twice the 8192 given for the disk.
        auto cobranca = cnabtest::Lote("341", 40);
        cobranca->SetNomeArquivo(nome);
        const QString mensagem = cnabtest::ErrorOf([&] { cobranca->GerarRemessa(); });
        // The folder is listed inside the call, while the small disk is still in use, and travels
        // with the message in one text after a bar.
        return mensagem + u'|' + QDir(pasta.path()).entryList(QDir::Files).join(u',');
    });
    // No value means that the small disk could not be set up, which is no verdict on the batch, so
    // the test is skipped and does not fail.
    if (!erro)
        GTEST_SKIP() << "no small file system can be mounted here";
    // Nothing follows the bar, which means that neither a partial nor a temporary file was left.
    EXPECT_EQ(
        *erro,
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": o disco está cheio|").arg(nome));
}

TEST(TblCobrancaRemessa, WritesAsciiRecordsEachEndedByCrLf)
{
    QTemporaryDir pasta;
    auto cobranca = cnabtest::Lote("341", 3);
    cobranca->SetNomeArquivo(pasta.filePath("remessa.rem"));
    ASSERT_TRUE(cobranca->GerarRemessa());
    const QByteArray bytes = cnabtest::Bytes(pasta.filePath("remessa.rem"));
    // A header, three titles and a trailer make five records, each of 400 characters and two for
    // the line end. The size is asserted because the loop cuts the bytes by it.
    ASSERT_EQ(bytes.size(), 5 * 402);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bytes.mid(i * 402 + 400, 2), "\r\n");
    // Bytes from 128 up fail this test whether char is signed or not, so an accent left in a name
    // is noticed.
    for (char c : bytes)
        EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127));
    // Nothing but the file is left in the folder: the temporary file was renamed over it.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"remessa.rem"});
}

TEST(TblCobrancaRetorno, DetectsTheLayoutByTheFirstLine)
{
    const QByteArray itau = cnabtest::Bytes(cnabtest::Caminho("341-cnab400-return.ret"));
    // The bank code stands at index 76 of the CNAB 400 header, three characters long; the cases
    // below replace it there.
    const QList<QByteArray> linhas = itau.split('\n');
    auto primeiras = [&](int AQuantas) {
        QByteArray bytes;
        for (int i = 0; i < AQuantas; ++i)
            bytes += linhas[i] + "\n";
        return bytes;
    };
    // A file of fewer than three lines is answered with false and no message, and the title put in
    // beforehand is gone all the same.
    for (int n : {1, 2}) {
        Leitura l = LerArquivo(primeiras(n));
        EXPECT_FALSE(l.Lido) << n;
        EXPECT_EQ(l.Mensagem, "") << n;
        EXPECT_EQ(l.Cobranca->Titulos()->Count(), 0) << n;
    }
    struct Caso {
        QByteArray cabecalho;
        const char *mensagem;
        TLayoutArquivo layout;
    };
    // The first 240 characters are the file's header; the cases change one of them or the bank
    // code at its start.
    const QByteArray caixa = cnabtest::Bytes(cnabtest::Caminho("104-cnab240-return.ret")).left(240);
    // The length of the first line decides the layout: 399 and 401 characters fit none. Once the
    // length fits, the contents can still be refused, but then the message and the batch name the
    // layout that was recognised. In the CNAB 240 case the character at index 142, position 143,
    // is the one changed.
    const Caso casos[] = {
        {linhas[0].left(399),
         "retorno.ret não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400",
         laOutro},
        {linhas[0] + " ",
         "retorno.ret não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400",
         laOutro},
        {"01REMESSA" + linhas[0].mid(9),
         "retorno.ret não é um arquivo de retorno de cobrança com layout CNAB400", laCNAB400},
        {caixa.left(142) + "1" + caixa.mid(143),
         "retorno.ret não é um arquivo de retorno de cobrança com layout CNAB240", laCNAB240},
        {linhas[0].left(76) + "999" + linhas[0].mid(79),
         "Processamento de arquivos remessa / retorno para o banco 999 não está disponível",
         laCNAB400},
        {linhas[0].left(76) + "001" + linhas[0].mid(79),
         "Processamento de arquivo retorno não está disponível para o banco 001 - Banco do Brasil "
         "SA",
         laCNAB400},
    };
    for (const Caso &c : casos) {
        // Two more lines are added so that the file has three and is not answered as too short
        // before its header is looked at.
        Leitura l = LerArquivo(c.cabecalho + "\n" + linhas[1] + "\n" + linhas[2] + "\n");
        EXPECT_EQ(l.Mensagem, QString::fromUtf8(c.mensagem)) << c.mensagem;
        // The layout stays set after a refusal, so it reports what was detected and says nothing
        // about whether the read succeeded.
        EXPECT_EQ(l.Cobranca->LayoutArquivo(), c.layout) << c.mensagem;
        EXPECT_EQ(l.Cobranca->Titulos()->Count(), 0);
    }
    // A class that offers no return reader.
    RegisterBancoClass("TblBanco996", &CriaSemMetodos);
    Leitura semLeitor = LerArquivo(linhas[0].left(76) + "996" + linhas[0].mid(79) + "\n" +
                                   linhas[1] + "\n" + linhas[2] + "\n");
    EXPECT_EQ(semLeitor.Mensagem, "O processamento de arquivo retorno do banco 996 não está "
                                  "disponível");
    // A CNAB 240 header of bank 237, whose class reads no return: read, and no title.
    Leitura bradesco = LerArquivo("237" + caixa.mid(3) + "\n" + caixa + "\n" + caixa + "\n");
    EXPECT_TRUE(bradesco.Lido);
    EXPECT_EQ(bradesco.Mensagem, "");
    EXPECT_EQ(bradesco.Cobranca->Titulos()->Count(), 0);
    EXPECT_EQ(bradesco.Cobranca->TipoMovimento(), tmRetorno);

    TblCobranca ausente(nullptr);
    ausente.SetNomeArquivo("/nao/existe.ret");
    // The missing file is reported with the path as it was given, without the shortening used by
    // the helper.
    EXPECT_EQ(cnabtest::ErrorOf([&] { ausente.LerRetorno(); }),
              "O arquivo /nao/existe.ret não foi localizado");
}

TEST(TblCobrancaRetorno, ReadsAnyLineEndAndKeepsNothingOfARefusedFile)
{
    const QByteArray lf = cnabtest::Bytes(cnabtest::Caminho("341-cnab400-return.ret"));
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    QByteArray cr = lf;
    cr.replace("\n", "\r");
    // Besides the three kinds of line end, the list has a file without its last line end and two
    // with empty lines after the trailer; none of these may add or lose a title.
    for (const QByteArray &bytes : {lf, crlf, cr, lf.chopped(1), crlf + "\r\n\r\n", lf + "\n"}) {
        Leitura l = LerArquivo(bytes);
        EXPECT_TRUE(l.Lido) << l.Mensagem.toStdString();
        EXPECT_EQ(l.Cobranca->Titulos()->Count(), 52);
    }
    // A refused file leaves no title in the batch, not even those before the fault.
    QByteArray ruim = lf;
    ruim.replace(400 + 1 + 50 * 401 + 295, 6, "999999");
    Leitura l = LerArquivo(ruim);
    EXPECT_FALSE(l.Lido);
    EXPECT_EQ(l.Mensagem, "Linha 52 do retorno, campo DataCredito (posições 296 a 301): "
                          "\"999999\" não é uma data válida");
    EXPECT_EQ(l.Cobranca->Titulos()->Count(), 0);
    // The header was read before the fault, yet its file number is not kept either: a refused file
    // leaves nothing that could be taken for a result.
    EXPECT_EQ(l.Cobranca->NumeroArquivo(), 0);
}

TEST(TRegistroRetorno, ReadsNumbersAndDatesInPlace)
{
    using orlex::banking::cnab::TRegistroRetorno;
    // Each field at position 3 of its record, after "XX", and at position 21, after twenty
    // nines (digits next to the field are not the field's), and before "YY".
    const QString antes[] = {QStringLiteral("XX"), QString(20, u'9')};
    auto campo = [](const QString &AAntes, const QString &ATexto) {
        return AAntes + ATexto + "YY";
    };
    struct Numero {
        QString texto;
        qint64 valor; // -1: refused; -2: empty (refused only where a value is required)
    };
    // Blanks are dropped at both ends but refused between digits, and signs are refused. Nineteen
    // digits are refused as malformed even where a 64-bit integer could hold them, so 18 digits
    // are the most that reach the range checks.
    const Numero numeros[] = {
        {"0", 0},
        {"7", 7},
        {"1234", 1234},
        {"98765", 98765},
        {"0000000000000", 0},
        {"0000012345678", 12345678},
        {"9999999999999", 9999999999999},
        {"1234567890123456", 1234567890123456},
        {"9999999999999999", 9999999999999999},
        {"123456789012345678", 123456789012345678},
        {"000000000000000001", 1},
        // Around the largest int and the largest amount in cents that Currency holds.
        {"2147483647", 2147483647},
        {"2147483648", 2147483648},
        {"0002147483648", 2147483648},
        {"99999999999999999", 99999999999999999},
        {"92233720368547758", 92233720368547758},
        {"92233720368547759", 92233720368547759},
        {"092233720368547759", 92233720368547759},
        {"999999999999999999", 999999999999999999},
        {" 92233720368547759", 92233720368547759},
        {"   92233720368547758", 92233720368547758},
        {"  12", 12},
        {"12  ", 12},
        {" 0012 ", 12},
        {"  1234567890", 1234567890},
        {"    ", -2},
        {" ", -2},
        {"             ", -2},
        {"1 2", -1},
        {"12A4", -1},
        {"-123", -1},
        {"+123", -1},
        {"1234567890123456789", -1},
        {"   1234567890123456789", -1},
    };
    for (const QString &a : antes)
        for (const Numero &n : numeros) {
            const QString linha = campo(a, n.texto);
            const TRegistroRetorno r(linha, 5);
            // Field positions are counted from 1, so the field begins one after the length of the
            // text in front of it.
            const int posicao = int(a.size()) + 1;
            const int largura = int(n.texto.size());
            // A malformed number is refused by all three readers, and the range checks below do
            // not apply to it.
            if (n.valor == -1) {
                EXPECT_THROW(r.Valor(posicao, largura, "Valor"), EConvertError)
                    << n.texto.toStdString();
                EXPECT_THROW(r.Inteiro(posicao, largura, "Valor"), EConvertError);
                EXPECT_THROW(r.InteiroObrigatorio(posicao, largura, "Valor"), EConvertError);
                continue;
            }
            // A blank field reads as zero as an amount and as an optional number.
            const qint64 valor = n.valor == -2 ? 0 : n.valor;
            // The message names the first and last position, both counted from 1: a field of four
            // at position 3 is given as 3 to 6. From here on the name hides the lambda that built
            // the line.
            const QString campo = QStringLiteral("Linha 5 do retorno, campo Valor (posições %1 a "
                                                 "%2): ")
                                      .arg(posicao)
                                      .arg(posicao - 1 + largura);
            // An amount beyond Currency's cents and a number beyond an int are refused naming
            // the line and the field, never wrapped.
            if (valor > 92233720368547758) {
                // Currency keeps ten-thousandths in 64 bits, so the largest whole number of cents
                // is 92233720368547758. One cent more has to be refused, as it would turn
                // negative.
                EXPECT_EQ(ErrorOf([&] { r.Valor(posicao, largura, "Valor"); }),
                          campo + QStringLiteral("\"%1\" excede o maior valor aceito").arg(n.texto))
                    << n.texto.toStdString() << " at " << posicao;
            } else {
                EXPECT_EQ(r.Valor(posicao, largura, "Valor"), Currency::FromCents(valor))
                    << n.texto.toStdString() << " at " << posicao;
            }
            const QString acimaInt =
                campo + QStringLiteral("\"%1\" excede o maior número aceito").arg(n.texto);
            // The limit of an int is checked apart from that of Currency: 2147483648 is refused as
            // a number but read correctly as an amount.
            if (valor > 2147483647) {
                EXPECT_EQ(ErrorOf([&] { r.Inteiro(posicao, largura, "Valor"); }), acimaInt)
                    << n.texto.toStdString() << " at " << posicao;
                EXPECT_EQ(ErrorOf([&] { r.InteiroObrigatorio(posicao, largura, "Valor"); }),
                          acimaInt)
                    << n.texto.toStdString() << " at " << posicao;
            } else {
                EXPECT_EQ(r.Inteiro(posicao, largura, "Valor"), int(valor))
                    << n.texto.toStdString();
            }
            if (n.valor == -2) {
                // Only the mandatory reader tells a blank from a zero, and its message says that
                // the value was not given, not that it is wrong.
                EXPECT_EQ(ErrorOf([&] { r.InteiroObrigatorio(posicao, largura, "Valor"); }),
                          campo + QStringLiteral("não foi informado"));
            } else if (valor <= 2147483647) {
                EXPECT_EQ(r.InteiroObrigatorio(posicao, largura, "Valor"), int(valor));
            }
        }
    // A character next to the digits, or one whose low byte is a digit's, anywhere in a field
    // of the widths the layouts use, is refused naming the line and the field.
    for (const QString &a : antes)
        for (int largura : {1, 2, 3, 4, 5, 8, 13, 15, 16, 18})
            for (char16_t ruim : {u'/', u':', u'\0', u'\x130', u'\x8030', u'\xFF10', u'\xFFFF'})
                for (int i = 0; i < largura; ++i) {
                    // The other characters are fives, so the replaced one is the single reason for
                    // a refusal. A blank is not among the characters tried, because at either end
                    // of a number it is accepted.
                    QString texto(largura, u'5');
                    texto[i] = QChar(ruim);
                    const QString linha = campo(a, texto);
                    const TRegistroRetorno r(linha, 7);
                    const int posicao = int(a.size()) + 1;
                    EXPECT_THAT(
                        ErrorOf([&] { r.Valor(posicao, largura, "ValorPago"); }).toStdString(),
                        HasSubstr(QStringLiteral("Linha 7 do retorno, campo ValorPago "
                                                 "(posições %1 a")
                                      .arg(posicao)
                                      .toStdString()))
                        << largura << " " << int(ruim) << " at " << i;
                }

    // Three outcomes in one field: a text is the expected date, an empty text means that the field
    // holds no date, and a null pointer means that it must be refused.
    struct Data {
        const char *texto;
        const char *data; // "" no date, nullptr refused
    };
    // Two-digit years up to 69 belong to the 2000s and those from 70 on to the 1900s. Zeros and
    // blanks, even mixed, mean no date, but 000001 is refused, because a single other digit makes
    // it a date with day and month zero.
    const Data datas[] = {
        {"150324", "2024-03-15"},
        {"01011970", "1970-01-01"},
        {"311269", "2069-12-31"},
        {"010170", "1970-01-01"},
        {"29022024", "2024-02-29"},
        {"000000", ""},
        {"      ", ""},
        {"0 0 0 ", ""},
        {"00000000", ""},
        {"300224", nullptr},
        {"320124", nullptr},
        {"151324", nullptr},
        {"15 324", nullptr},
        {"1503:4", nullptr},
        {"1503/4", nullptr},
        {"000001", nullptr},
        {"29022023", nullptr},
    };
    for (const Data &d : datas) {
        const QString texto = QString::fromLatin1(d.texto);
        const QString linha = campo(antes[0], texto);
        const TRegistroRetorno r(linha, 2);
        if (!d.data) {
            // The message quotes the field as it stands in the file, blanks included, and gives
            // its end position: 8 for six digits and 10 for eight.
            EXPECT_EQ(ErrorOf([&] { r.Data(3, int(texto.size()), "DataCredito"); }),
                      QStringLiteral("Linha 2 do retorno, campo DataCredito (posições 3 a %1): "
                                     "\"%2\" não é uma data válida")
                          .arg(2 + texto.size())
                          .arg(texto))
                << d.texto;
        } else if (!*d.data) {
            EXPECT_EQ(r.Data(3, int(texto.size()), "DataCredito"), 0) << d.texto;
        } else {
            EXPECT_EQ(r.Data(3, int(texto.size()), "DataCredito"), DataIso(d.data)) << d.texto;
        }
    }
}

TEST(TRegistroRetorno, ADateReadWithTheLastDateOfItsFieldReadsAsWithout)
{
    using orlex::banking::cnab::TDataAnterior;
    using orlex::banking::cnab::TRegistroRetorno;
    // The fields of one column in the order of a file's records, read with one memory of the
    // last date: repeats, changes, a blank, a refused date in between and a change of width.
    const char *const campos[] = {"150324",   "150324", "160324",  "150324", "      ",
                                  "000000",   "150324", "320124",  "150324", "15032024",
                                  "15032024", "150324", "16032024"};
    // A single memory goes through the whole list, as it would for one column of a file; a new one
    // for each field would not test the reuse.
    TDataAnterior anterior;
    for (const char *campo : campos) {
        const QString linha = QStringLiteral("XX") + QString::fromLatin1(campo) + "YY";
        const TRegistroRetorno r(linha, 3);
        const int largura = int(std::strlen(campo));
        // The two start values differ, so if neither call assigned a date and neither reported an
        // error, the comparison below would fail.
        TDateTime semMemoria = -1, comMemoria = -2;
        const QString erro = ErrorOf([&] { semMemoria = r.Data(3, largura, "DataCredito"); });
        // The refused date stands between two equal valid ones: it must be refused with the same
        // text and must not spoil the date that comes after it.
        EXPECT_EQ(ErrorOf([&] { comMemoria = r.Data(3, largura, "DataCredito", anterior); }), erro)
            << campo;
        // This text is what ErrorOf gives when nothing was thrown. After a refusal both variables
        // still hold their different start values, so they are not compared.
        if (erro == "<no error>") {
            EXPECT_EQ(comMemoria, semMemoria) << campo;
        }
    }
}

// A number fits its field up to 10^width - 1; 10^width, which needs one more digit, is refused
// naming the field, for a code, a number and an amount in cents alike, at every width the
// layouts use.
TEST(TRegistroRemessa, ANumberOfOneDigitMoreThanItsFieldIsRefused)
{
    using orlex::banking::cnab::TRegistroRemessa;
    for (int largura : {1, 2, 3, 5, 8, 10, 13, 15, 17, 18}) {
        SCOPED_TRACE(largura);
        // Becomes ten to the power of the width, 100 for two digits. At width 18 it still fits 64
        // bits.
        qint64 limite = 1;
        for (int i = 0; i < largura; ++i)
            limite *= 10;
        const QString noves(largura, u'9');
        const QString campo = QStringLiteral("Remessa não gerada: campo Campo (registro 2, "
                                             "posições 3 a %1) ")
                                  .arg(2 + largura);
        // The table is built anew for each width, because the writers capture the width and the
        // refusals quote it. An empty refusal marks a form in which the number that is too large
        // cannot exist.
        const struct {
            const char *Forma;
            std::function<void(TRegistroRemessa &, qint64)> Escreve;
            QString Recusa;
        } formas[] = {
            {"numeric text",
             [largura](TRegistroRemessa &r, qint64 v) {
                 r.Numerico(3, largura, QString::number(v), "Campo");
             },
             QStringLiteral("\"%1\" excede %2 dígitos").arg(limite).arg(largura)},
            {"number",
             [largura](TRegistroRemessa &r, qint64 v) { r.Inteiro(3, largura, v, "Campo"); },
             QStringLiteral("%1 não cabe em %2 dígitos").arg(limite).arg(largura)},
            {"amount in cents",
             [largura](TRegistroRemessa &r, qint64 v) {
                 r.Valor(3, largura, Currency::FromCents(v), "Campo");
             },
             // Currency holds 16 digits of cents: wider fields take every amount it holds.
             largura > 16 ? QString()
                          : QStringLiteral("o valor %1 não cabe em %2 dígitos de centavos")
                                .arg(Currency::FromCents(limite).ToString(2))
                                .arg(largura)},
        };
        for (const auto &f : formas) {
            SCOPED_TRACE(f.Forma);
            // At 17 and 18 digits the limit is more than Currency can hold, so neither side of the
            // limit can be tried for an amount and the form is left out.
            if (f.Recusa.isEmpty())
                continue;
            // The record is two places longer than the field at each end, and the 2 after its
            // length is the record number quoted in the messages.
            TRegistroRemessa cabe(2 + largura + 2, 2);
            f.Escreve(cabe, limite - 1);
            // The places around the field must still be blank, so this also catches a field
            // written one place off. For width 2 the text is two blanks, 99 and two blanks.
            EXPECT_EQ(cabe.Texto(), QStringLiteral("  ") + noves + QStringLiteral("  "));
            // A new record is used, so that the refusal cannot depend on what the accepted number
            // left there.
            TRegistroRemessa recusa(2 + largura + 2, 2);
            EXPECT_EQ(ErrorOf([&] { f.Escreve(recusa, limite); }), campo + f.Recusa);
        }
    }
}

// A character that is no digit anywhere in a return date, in its day, its month or its year,
// refuses the date naming the line and the field, in both widths and whether or not the last
// date of the field is remembered; the characters around a digit's code (':' and '/') too.
TEST(TRegistroRetorno, ADateWithANonDigitInItsDayMonthOrYearIsRefused)
{
    using orlex::banking::cnab::TDataAnterior;
    using orlex::banking::cnab::TRegistroRetorno;
    for (const char *base : {"150324", "15032024"}) {
        const int largura = int(std::strlen(base));
        for (int i = 0; i < largura; ++i)
            for (char16_t ruim : {u':', u'/', u'A', u' '}) {
                QString texto = QString::fromLatin1(base);
                // A blank counts as a fault here even at the start or end of the field. Unlike
                // numbers, dates are not trimmed, and blanks pass only where no digit other than
                // zero is left.
                texto[i] = QChar(ruim);
                const QString linha = QStringLiteral("XX") + texto + QStringLiteral("YY");
                const TRegistroRetorno r(linha, 4);
                const QString esperado =
                    QStringLiteral("Linha 4 do retorno, campo DataCredito (posições 3 a %1): "
                                   "\"%2\" não é uma data válida")
                        .arg(2 + largura)
                        .arg(texto);
                EXPECT_EQ(ErrorOf([&] { r.Data(3, largura, "DataCredito"); }), esperado)
                    << texto.toStdString();
                // A new memory for each text sends the call through the remembering path with
                // nothing remembered yet.
                TDataAnterior anterior;
                EXPECT_EQ(ErrorOf([&] { r.Data(3, largura, "DataCredito", anterior); }), esperado)
                    << texto.toStdString();
            }
    }
}

TEST(CarregaLinhas, SplitsAtEveryLineEndAndDropsTheEmptyEnd)
{
    struct Caso {
        QByteArray Bytes;
        QStringList Linhas;
    };
    // CR LF counts as one end, and CR or LF alone also as one. In the sixth case a CR ends a, CR
    // LF ends an empty line, LF ends b, a CR ends another empty line, and c remains. Empty lines
    // are kept before text and dropped at the end.
    const Caso casos[] = {
        {"", {}},
        {"\n\r\n\r", {}},
        {"abc", {"abc"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\nb\n\n\n", {"a", "", "b"}},
        {"a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
        {"\na", {"", "a"}},
        {"x\xe7\xe3o\r\n", {QString::fromLatin1("x\xe7\xe3o")}},
    };
    for (const Caso &c : casos) {
        TStringList linhas;
        // This line must be gone afterwards: loading replaces what the list holds and does not add
        // to it.
        linhas.Add("antes");
        orlex::banking::cnab::CarregaLinhas(c.Bytes, linhas);
        QStringList lidas;
        for (int i = 0; i < linhas.Count(); ++i)
            lidas << linhas.Get(i);
        EXPECT_EQ(lidas, c.Linhas) << c.Bytes.toStdString();
    }
}

// The file's lines read a block at a time: a line or its CR LF split between two blocks, a
// last line without its end and the empty lines at the end come out as from the whole bytes,
// whatever the block's size, and looking ahead changes nothing of the walk.
TEST(TLinhasDoArquivo, ReadsTheSameLinesWhateverTheBlocks)
{
    struct Caso {
        QByteArray Bytes;
        QStringList Linhas;
    };
    const Caso casos[] = {
        {"", {}},
        {"\n\r\n\r", {}},
        {"abc", {"abc"}},
        {"abcdefghij\r\nklmnopqrstuvwxyz0123456789\r\n",
         {"abcdefghij", "klmnopqrstuvwxyz0123456789"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\nb\n\n\n", {"a", "", "b"}},
        {"a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
        {"\na", {"", "a"}},
        {"\n\n\n\n\n\nfim", {"", "", "", "", "", "", "fim"}},
        {"cabecalho\r\n", {"cabecalho"}},
        {"x\xe7\xe3o\r\n", {QString::fromLatin1("x\xe7\xe3o")}},
    };
    for (const Caso &c : casos) {
        // A block of one byte splits each CR LF and each longer line, while the largest takes
        // every case here in one piece. The sizes between move the cut along the line.
        for (qsizetype bloco : {1, 2, 3, 5, 7, 16, 1 << 18}) {
            // How many lines ahead are asked about; looking further may load more bytes, which
            // must not disturb the current line.
            for (int adiante : {0, 1, 3}) {
                QByteArray bytes = c.Bytes;
                QBuffer dispositivo(&bytes);
                dispositivo.open(QIODevice::ReadOnly);
                orlex::banking::cnab::TLinhasDoArquivo linhas(dispositivo, bloco);
                QStringList lidas;
                // Looking ahead is tried before the first line has been used, and its answer is
                // ignored, as only side effects matter here.
                linhas.Existe(adiante);
                // An empty file has no current line, so existence is asked before anything is read
                // from it.
                bool existe = linhas.Existe(0);
                while (existe) {
                    EXPECT_EQ(linhas.Numero(), lidas.size() + 1);
                    // The line is turned into a string of its own before the walk moves on and
                    // further blocks are read.
                    lidas << linhas.Linha().toString();
                    // Whether this is the last line is asked before advancing, so Avanca is called
                    // only while a further line exists. Empty lines at the end do not count as
                    // further lines.
                    existe = !linhas.Ultima();
                    if (existe) {
                        linhas.Existe(adiante);
                        linhas.Avanca();
                    }
                }
                EXPECT_EQ(lidas, c.Linhas)
                    << c.Bytes.toStdString() << " blocks of " << bloco << ", ahead " << adiante;
            }
        }
    }
}

// A return longer than a block: a line that a block's end cuts in two reads as a whole line,
// its fault named by its own number and position; a trailer followed by empty lines only is
// the file's last line, one followed by anything else is refused naming the next line.
TEST(TblCobrancaRetorno, AReturnLongerThanABlockReadsAsItsLines)
{
    // Index 0 is the header, 1 to 52 are the details and 53 is the trailer.
    const QList<QByteArray> publicado =
        cnabtest::Bytes(cnabtest::Caminho("341-cnab400-return.ret")).split('\n');
    QList<QByteArray> linhas = {publicado[0]};
    // The 52 details are repeated in turn until there are 998, which with header and trailer makes
    // exactly 1000 lines.
    for (int i = 0; i < 998; ++i)
        linhas << publicado[1 + i % 52];
    linhas << publicado[53];
    auto arquivo = [](const QList<QByteArray> &ALinhas, const QByteArray &AFim) {
        QByteArray bytes;
        for (const QByteArray &l : ALinhas)
            bytes += l + AFim;
        return bytes;
    };
    for (const QByteArray &fim : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        // Two more line ends follow the trailer and must be passed over with each kind of line
        // end.
        Leitura l = LerArquivo(arquivo(linhas, fim) + fim + fim);
        EXPECT_TRUE(l.Lido) << l.Mensagem.toStdString();
        // The count is asserted because the loop below reads that many titles by index.
        ASSERT_EQ(l.Cobranca->Titulos()->Count(), 998);
        for (int i = 0; i < 998; ++i)
            ASSERT_EQ(l.Cobranca->Titulos()->GetItem(i)->NossoNumero(),
                      QString::fromLatin1(publicado[1 + i % 52].mid(62, 8)))
                << i;
    }
    // The block of 262,144 bytes ends inside line 653 (bytes 261,924 to 262,325 with CR LF):
    // a date cut in two by it is read whole, and refused whole.
    const int cortada = 262144 / 402;
    // These two checks fail if the sizes are changed so that the block's end no longer falls
    // within the 400 characters of the line, which would leave the test without its point.
    EXPECT_LT(cortada * 402, 262144);
    EXPECT_GT(cortada * 402 + 400, 262144);
    // The change is made in a copy, because the checks after it need the good lines again.
    QList<QByteArray> ruins = linhas;
    ruins[cortada].replace(295, 6, "319924");
    EXPECT_EQ(LerArquivo(arquivo(ruins, "\r\n")).Mensagem,
              QStringLiteral("Linha %1 do retorno, campo DataCredito (posições 296 a 301): "
                             "\"319924\" não é uma data válida")
                  .arg(cortada + 1));
    // After the trailer: an empty line (named) and a detail.
    Leitura depois = LerArquivo(arquivo(linhas, "\r\n") + "\r\n" + publicado[1] + "\r\n");
    EXPECT_EQ(depois.Mensagem, "Linha 1001 do retorno: registro após o trailer do arquivo");
    EXPECT_EQ(depois.Cobranca->Titulos()->Count(), 0);
    // Cut short of its trailer, the last line read is named.
    Leitura curto = LerArquivo(arquivo(linhas.mid(0, 700), "\r\n"));
    EXPECT_EQ(curto.Mensagem, "Linha 700 do retorno: o arquivo termina sem o registro trailer");
    EXPECT_EQ(curto.Cobranca->Titulos()->Count(), 0);
}

TEST(TblCobrancaRelatorio, PrintsTheBatchAndItsTitles)
{
    TblCobranca cobranca(nullptr);
    cobranca.SetNomeArquivo("retorno.ret");
    cobranca.SetNumeroArquivo(17);
    cobranca.SetDataArquivo(EncodeDateTime(2024, 3, 15, 14, 5, 9, 0));
    // The list takes over the released title, and the pointer stays valid for changing that same
    // object. Add would have stored a copy, and the settings below would not reach the report.
    auto *t = cnabtest::Titulo("341", 0).release();
    cobranca.Titulos()->Insert(0, t);
    t->SetTipoOcorrencia(toRetornoLiquidado);
    t->SetCarteira("110");
    t->Cedente()->ContaBancaria()->SetImprimirDigitoBoleto(1);
    t->SetDataCredito(EncodeDate(2024, 4, 18));
    t->SetValorDocumento(Currency::Parse("100,00"));
    t->SetValorDespesaCobranca(Currency::Parse("2,50"));
    t->SetValorDesconto(Currency::Parse("5,00"));
    // Zero means no date for the discount, which makes the report print the plain discount line. A
    // date further down chooses the two-line form with the amount per day.
    t->SetDataDesconto(0);
    t->SetValorMoraJuros(Currency::Parse("1,00"));
    t->SetDataMoraJuros(EncodeDate(2024, 4, 16));
    t->SetValorIOF(Currency::Parse("0,38"));
    // A date of zero leaves its line out: the expected report has no line for the protest.
    t->SetDataProtesto(0);
    const QString igual(80, u'='), traco(80, u'-');
    // The credit follows from the amounts: 100,00 less 2,50 and 5,00 plus 1,00 gives 93,50, and
    // the IOF of 0,38 is shown but not taken off. The instructions are one entry of the list
    // although they hold several lines, so they count once.
    const QStringList esperado = {
        igual,
        "",
        "Nome do arquivo  : retorno.ret",
        "Número do arquivo: 17",
        "Data do arquivo  : 15/03/2024 14:05:09",
        "Layout do arquivo: CNAB400",
        "Tipo de movimento: Retorno",
        "",
        igual,
        "",
        "Tipo ocorrência  : O título foi liquidado",
        "Seu número       : NF 1001/1",
        "Nosso número     : 12345678-8",
        "Carteira         : 110",
        "Número documento : 1001",
        "Data documento   : 15/03/2024",
        "Data vencimento  : 15/04/2024",
        "Data crédito     : 18/04/2024",
        "Valor documento  : 100,00",
        "Despesa cobrança : 2,50",
        "Valor desconto   : 5,00",
        "Juros a partir de: 16/04/2024",
        "Valor juros/dia  : 1,00",
        "Valor IOF        : 0,38",
        "Valor do crédito : 93,50",
        "CEDENTE",
        " Nome / CNPJ     : Agropecuária Três Irmãos Ltda / 12.345.678/0001-90",
        " Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 0057 / 12345-6",
        " Código cedente  : 123456-7",
        "SACADO",
        " Nome / CPF      : José da Conceição /    .123.456.789-09",
        " Endereço        : Rua São João 123 Apto 4 - Centro - Toledo - PR - 85900-   ",
        "<INSTRUÇÕES>     :",
        "Não receber após 30 dias\r\nMulta de 2%\r\n",
        "",
        traco,
    };
    std::unique_ptr<TStringList> relatorio = cobranca.Relatorio();
    // The loop reads the expected list by the report's index, so the sizes must agree first.
    ASSERT_EQ(relatorio->Count(), esperado.size());
    for (int i = 0; i < relatorio->Count(); ++i)
        EXPECT_EQ(relatorio->Get(i), esperado[i]) << i;
    // The first report is still held, so a different address shows that each call builds a new one
    // and that an earlier report does not follow later changes.
    EXPECT_NE(cobranca.Relatorio().get(), relatorio.get());

    // A discount with its date, the kinds without a text of their own, a value of zero.
    t->SetDataDesconto(EncodeDate(2024, 4, 10));
    t->SetTipoOcorrencia(toRetornoLiquidadoParcialmente);
    t->SetValorDocumento(Currency());
    // Collects the report's lines into a list of strings that can be searched, since the checks
    // below look for single lines and not for positions.
    const QStringList linhas = [&] {
        QStringList l;
        auto r = cobranca.GerarRelatorio();
        for (int i = 0; i < r->Count(); ++i)
            l << r->Get(i);
        return l;
    }();
    EXPECT_TRUE(linhas.contains("Desconto até     : 10/04/2024"));
    EXPECT_TRUE(linhas.contains("Vr. desconto/dia : 5,00"));
    // The two forms of the discount exclude each other; printing both would show the same amount
    // with two meanings.
    EXPECT_FALSE(linhas.contains("Valor desconto   : 5,00"));
    EXPECT_TRUE(linhas.contains("Tipo ocorrência  : Outra ocorrência não identificada"));
    EXPECT_TRUE(linhas.contains("Valor documento  : 0,00"));
    EXPECT_TRUE(linhas.contains(" Nome / CPF      : José da Conceição /    .123.456.789-09"));
    t->Sacado()->SetTipoInscricao(tiOutro);
    // The payer's name stood at index 30 in the first report and is at 31 now, because the dated
    // discount takes two lines and not one. For this kind of registration the number is printed as
    // it is, without the CPF mask.
    EXPECT_EQ(cobranca.Relatorio()->Get(31), " Nome / Inscrição: José da Conceição / 12345678909");
}

// Kinds without a text of their own share one general text, so a report line is printed for them
// too and nothing is thrown. The two general kinds for other occurrences have their own texts and
// must not fall into it.
TEST(TextoOcorrencia, ReportTextsOfTheKinds)
{
    using orlex::banking::TextoOcorrencia;
    EXPECT_EQ(TextoOcorrencia(toRemessaRegistrar), "Registrar o título no banco");
    EXPECT_EQ(TextoOcorrencia(toRemessaAlterarNumeroControle), "Outra ocorrência não identificada");
    EXPECT_EQ(TextoOcorrencia(toRemessaOutrasOcorrencias), "Outras ocorrências de remessa");
    EXPECT_EQ(TextoOcorrencia(toRetornoBaixado), "O título foi baixado");
    EXPECT_EQ(TextoOcorrencia(toRetornoRecebimentoInstrucaoDispensarJuros),
              "Recebimento de instrucão para dispensar juros");
    EXPECT_EQ(TextoOcorrencia(toRetornoDebitoTarifas), "Débito de tarifas");
    EXPECT_EQ(TextoOcorrencia(toRetornoAcertoDepositaria), "Outra ocorrência não identificada");
    EXPECT_EQ(TextoOcorrencia(toRetornoOutrasOcorrencias), "Outra ocorrência de retorno");
}

TEST(TblCobrancaRetorno, ReturnsWithoutTitlesAreReadEmpty)
{
    // Header and trailer around no detail: the CNAB 400 readers take the two lines (the batch
    // answers false for a file of fewer than three), the CNAB 240 reader the four records.
    auto linhas = [](const char *ANome) {
        // Both line ends are accepted and empty parts are dropped, so the last element is the
        // trailer whatever the end of the file looks like.
        return QString::fromLatin1(cnabtest::Bytes(cnabtest::Caminho(ANome)))
            .split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    };
    const QStringList itau = linhas("341-cnab400-return.ret");
    const QStringList caixa400 = linhas("104-cnab400-return.ret");
    for (const auto &[banco, arquivo] : {std::pair{"341", itau}, std::pair{"104", caixa400}}) {
        // These two lines go through a helper of their own, because the batch's reader would
        // answer false for them before the bank's reader saw the header.
        auto lido = cnabtest::LerLinhas(banco, {arquivo.first(), arquivo.last()});
        EXPECT_EQ(lido->Titulos()->Count(), 0) << banco;
        // The file number comes from the header, so it shows that the file was read and not
        // skipped for having no details.
        EXPECT_GT(lido->NumeroArquivo(), 0) << banco;
    }
    const QStringList caixa240 = linhas("104-cnab240-return.ret");
    // Leaves out the details between the first two and the last two records; four lines are enough
    // for the batch's own reader to accept the file.
    Leitura l = LerArquivo(
        cnabtest::ComFinsDeLinha({caixa240[0], caixa240[1], caixa240[20], caixa240[21]}));
    EXPECT_EQ(l.Mensagem, "");
    EXPECT_TRUE(l.Lido);
    EXPECT_EQ(l.Cobranca->Titulos()->Count(), 0);
    EXPECT_EQ(l.Cobranca->NumeroArquivo(), 1622);
}
