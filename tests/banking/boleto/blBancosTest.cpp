/*
 * Checks the bank rules through titles: class registration, dispatch, nosso-número digits, bar
 * codes and digitable lines, free fields, page texts and refusals. Most tests take a valid title
 * from TituloDoBanco, change a few fields and compare the answer with a published or worked value.
 * Check digits are recomputed by helpers written apart from the library. A bar code has 44
 * positions and its free field starts at index 19, hence the many mid(19). The class registry, the
 * instance counter, the free-field text of TblBanco995 and the test clock are shared by the
 * process, so a test that sets the clock must release it.
 */
#include "banking/boleto/blBancos.h"
#include "banking/boleto/blCob399.h"
#include "banking/boleto/blCobranca.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/banking/boleto/BoletoTestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <functional>
#include <set>
#include <vector>

using boletotest::CodigosDosBancos;
using boletotest::DataIso;
using boletotest::ErrorOf;
using boletotest::LerTabela;
using boletotest::TituloDoBanco;
using ::testing::HasSubstr;

namespace {

// The FEBRABAN general check digit, written out independently of the library: weights 2 to 9
// from the right over the 43 other digits; 0, 1 and 10 as 11 minus the rest give 1.
int DigitoGeral(const QString &ACodigo43, int *AResto = nullptr)
{
    // The digit at distance i from the right takes pesos[i % 8], so the ninth from the right
    // weighs 2 again. For "12" the sum is 2*2 + 1*3 = 7, the rest 7 and the digit 11 - 7 = 4.
    static const int pesos[8] = {2, 3, 4, 5, 6, 7, 8, 9};
    int soma = 0;
    for (int i = 0; i < ACodigo43.size(); ++i)
        soma += (ACodigo43.at(ACodigo43.size() - 1 - i).unicode() - '0') * pesos[i % 8];
    const int resto = soma % 11;
    // The rest goes out as well because rests 0, 1 and 10 share the digit 1 and cannot be told
    // apart afterwards.
    if (AResto)
        *AResto = resto;
    const int digito = 11 - resto;
    return digito >= 10 || digito <= 1 ? 1 : digito;
}

// The modulo-10 digit of a digitable-line field, written out independently.
int DigitoCampo(const QString &ACampo)
{
    int soma = 0;
    for (int i = 0; i < ACampo.size(); ++i) {
        // The rightmost digit weighs 2 and the weights then alternate with 1. Taking 9 from a
        // two-digit product adds its digits: 14 gives 5. For "001905009" the products add up to
        // 25, and the digit is 5.
        int produto = (ACampo.at(ACampo.size() - 1 - i).unicode() - '0') * (i % 2 == 0 ? 2 : 1);
        soma += produto > 9 ? produto - 9 : produto;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - soma % 10) % 10;
}

// Rebuilds the bar code from a digitable line, checking each field's digit on the way.
QString CodigoDaLinha(const QString &ALinha)
{
    QString digitos = ALinha;
    digitos.remove(u'.').remove(u' ');
    EXPECT_EQ(digitos.size(), 47);
    // Without dots and blanks the line is nine digits and a check digit, twice ten digits and a
    // check digit, the general digit at 32 and fourteen digits of due factor and value from 33.
    const QString c1 = digitos.mid(0, 9), c2 = digitos.mid(10, 10), c3 = digitos.mid(21, 10);
    EXPECT_EQ(digitos.at(9).unicode() - '0', DigitoCampo(c1)) << ALinha.toStdString();
    EXPECT_EQ(digitos.at(20).unicode() - '0', DigitoCampo(c2)) << ALinha.toStdString();
    EXPECT_EQ(digitos.at(31).unicode() - '0', DigitoCampo(c3)) << ALinha.toStdString();
    // The bar code puts the same digits in another order: bank and currency (4), general digit
    // (1), factor and value (14), then the free field of 5 + 10 + 10 digits, 44 in all.
    return c1.left(4) + digitos.mid(32, 1) + digitos.mid(33, 14) + c1.mid(4) + c2 + c3;
}

} // namespace

TEST(RegisterBoletoBanks, RegistersTheThirtyFourClassesInOrderOnce)
{
    RegisterBoletoBanks();
    const QStringList registradas = RegisteredBancoClasses();
    // The registry belongs to the process and other tests add classes of their own, so the size is
    // a lower bound and just the first 34 names are compared.
    ASSERT_GE(registradas.size(), 34);
    QStringList esperadas;
    for (const QString &codigo : CodigosDosBancos())
        esperadas << QStringLiteral("TblBanco") + codigo;
    EXPECT_EQ(registradas.mid(0, 34), esperadas);
    RegisterBoletoBanks();
    // A second registration must add nothing, or the list would hold a bank twice.
    EXPECT_EQ(RegisteredBancoClasses().size(), registradas.size());
    for (const QString &nome : esperadas) {
        TblRegrasBancoFactory criar = FindBancoClass(nome);
        ASSERT_NE(criar, nullptr) << nome.toStdString();
        EXPECT_EQ(criar()->ClassName(), nome);
    }
}

TEST(TblBancoNome, AnswersEveryBankThroughTheDispatch)
{
    // Codes "1", "21" and "94" come without their leading zeros and must still reach the classes
    // 001, 021 and 094.
    const std::pair<const char *, const char *> nomes[] = {{"707", "DAYCOVAL"},
                                                           {"237", "BRADESCO S.A."},
                                                           {"1", "Banco do Brasil SA"},
                                                           {"004", "BANCO DO NORDESTE"},
                                                           {"275", "Banco Real S.A."},
                                                           {"356", "Banco Real ABN AMRO"},
                                                           {"033", "Santander"},
                                                           {"341", "Banco Itaú S.A."},
                                                           {"453", "BANCO RURAL"},
                                                           {"422", "Banco Safra"},
                                                           {"399", "HSBC"},
                                                           {"479", "Bank Boston"},
                                                           {"409", "UNIBANCO"},
                                                           {"347", "SUDAMERIS"},
                                                           {"653", "Banco Indusval S. A. - Voiter"},
                                                           {"745", "CITIBANK"},
                                                           {"748", "SICREDI"},
                                                           {"756", "SICOOB"},
                                                           {"104", "Caixa Econ. Federal"},
                                                           {"246", "ABC do Brasil"},
                                                           {"212", " Banco Original S/A"},
                                                           {"643", "Banco Pine S/A"},
                                                           {"224", "BANCO FIBRA"},
                                                           {"21", "BANESTES"},
                                                           {"604", "BANCO INDUSTRIAL DO BRASIL"},
                                                           {"329", "QI SCD"},
                                                           {"457", "UY3"},
                                                           {"94", "Banco FINAXIS"},
                                                           {"274", "Banco BMP"},
                                                           {"594", "ASA SCD."},
                                                           {"133", "CRESOL"},
                                                           {"336", "C6 BANK"},
                                                           {"208", "BTG Pactual"},
                                                           {"637", "Banco Sofisa S.A."}};
    TblBanco banco;
    for (const auto &[codigo, nome] : nomes) {
        // One TblBanco goes through the whole table, so its name must follow the code set last and
        // not one remembered from an earlier question.
        banco.SetCodigo(codigo);
        EXPECT_EQ(banco.Nome(), QString::fromUtf8(nome)) << codigo;
    }
    banco.SetCodigo("999");
    EXPECT_EQ(ErrorOf([&] { banco.Nome(); }), "O banco 999 não está disponível");
    banco.SetCodigo("");
    EXPECT_EQ(ErrorOf([&] { banco.Nome(); }), "O banco 000 não está disponível");
}

TEST(CnabEntryPoints, ReturnFalseOrRefuseByBank)
{
    // R: refuses; W: refuses with the remittance wording on the return; F: returns False;
    // C: writes and reads its CNAB files (tested with the files).
    const QString tipos = "F F R R R R R C R R R R R W C R F F C R R R F R W F F F F R F F F R";
    // The letters run parallel to CodigosDosBancos: the eighth, C, belongs to 341, and the W
    // entries are 347 and 604. A bank added to or moved in that list needs the same change here.
    const QStringList porBanco = tipos.split(u' ');
    ASSERT_EQ(porBanco.size(), 34);
    for (int i = 0; i < 34; ++i) {
        const QString codigo = CodigosDosBancos()[i];
        std::unique_ptr<TblRegrasBanco> regras =
            FindBancoClass(QStringLiteral("TblBanco") + codigo)();
        // The batch has no titles, so a bank has to answer or refuse without looking at one.
        TblCobranca cobranca(nullptr);
        TblCobranca *ponteiro = &cobranca;
        TStringList lista;
        TStringList *linhas = &lista;
        const QString nome = regras->GetNomeBanco();
        if (porBanco[i] == "C")
            continue;
        if (porBanco[i] == "F") {
            EXPECT_FALSE(regras->GerarRemessa(ponteiro, linhas)) << codigo.toStdString();
            EXPECT_FALSE(regras->LerRetorno(ponteiro, linhas)) << codigo.toStdString();
            // Returning False also means that no line was written to the list.
            EXPECT_EQ(lista.Count(), 0);
            continue;
        }
        EXPECT_EQ(ErrorOf([&] { regras->GerarRemessa(ponteiro, linhas); }),
                  QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 "
                                 "- %2")
                      .arg(codigo, nome));
        // A W bank says "remessa" even when asked to read a return; the texts are compared
        // exactly, so that wording is part of what the test holds fixed.
        const QString arquivo = porBanco[i] == "W" ? "remessa" : "retorno";
        EXPECT_EQ(ErrorOf([&] { regras->LerRetorno(ponteiro, linhas); }),
                  QStringLiteral("Processamento de arquivo %1 não está disponível para o banco %2 "
                                 "- %3")
                      .arg(arquivo, codigo, nome));
    }
}

namespace {

// Number of TblBanco997 objects alive now, kept by its constructor and destructor; Dispatch reads
// it to see how many the dispatch holds.
int regrasVivas = 0;

// A bank class that offers none of the contract's methods.
class TblBanco998 : public TblRegrasBanco {
    ORLEX_CLASS(TblBanco998)
public:
    QString GetNomeBanco() override { return "998"; }
    QString CalcularDigitoNossoNumero(TblTitulo *) override { return "0"; }
    void EscreverCampoLivre(TblTitulo *, orlex::banking::TCampoLivre &ACampo) override
    {
        // Twenty-five zeros would be a valid free field, so a refusal for this bank cannot come
        // from the field itself.
        ACampo = QString(25, u'0');
    }
    void FormatarBoleto(TblTitulo *, QString &, QString &, QString &, QString &, QString &) override
    {
    }
    bool GerarRemessa(TblCobranca *&, TStringList *&) override { return false; }
    bool LerRetorno(TblCobranca *&, TStringList *) override { return false; }
    // The methods above do answer; it is this false that makes the dispatch raise its "não está
    // disponível" messages. The derived classes return true so that their EscreverCampoLivre is
    // reached.
    bool PublicaMetodo(const QString &) const override { return false; }
};

// A bank class whose free field fails, counting its live instances.
class TblBanco997 : public TblBanco998 {
    ORLEX_CLASS(TblBanco997)
public:
    TblBanco997() { ++regrasVivas; }
    ~TblBanco997() override { --regrasVivas; }
    void EscreverCampoLivre(TblTitulo *, orlex::banking::TCampoLivre &) override
    {
        // Raised from inside a dispatched call, to show that the exception reaches the caller
        // unchanged and that the object behind it lives on.
        throw Exception("falhou");
    }
    bool PublicaMetodo(const QString &) const override { return true; }
};

// A bank class whose free field is the test's text.
class TblBanco995 : public TblBanco998 {
    ORLEX_CLASS(TblBanco995)
public:
    // Static because the dispatch creates the object out of the test's reach; the test sets the
    // text here before it asks for a bar code.
    static QString CampoLivre;
    void EscreverCampoLivre(TblTitulo *, orlex::banking::TCampoLivre &ACampo) override
    {
        ACampo = CampoLivre;
    }
    bool PublicaMetodo(const QString &) const override { return true; }
};
QString TblBanco995::CampoLivre;

// Gives a plain function whose address fits the registry and whose result already has the base
// type.
template <class T> std::unique_ptr<TblRegrasBanco> Cria()
{
    return std::make_unique<T>();
}

} // namespace

TEST(Dispatch, NamesTheBankInItsMessages)
{
    // The registrations last for the rest of the process, which is why these codes must not be
    // those of real banks.
    RegisterBancoClass("TblBanco998", &Cria<TblBanco998>);
    RegisterBancoClass("TblBanco997", &Cria<TblBanco997>);
    auto titulo = TituloDoBanco("998");
    EXPECT_EQ(ErrorOf([&] { titulo->Cedente()->ContaBancaria()->Banco()->Nome(); }),
              "O nome do banco 998 não está disponível");
    EXPECT_EQ(ErrorOf([&] { titulo->CalcularDigitoNossoNumero(); }),
              "O cálculo do dígito do nosso número para o banco 998 não está disponível");
    // The dispatch refuses on the missing method before any bar code is put together, and names
    // the operation and the bank.
    EXPECT_EQ(ErrorOf([&] { titulo->CodigoBarra(); }),
              "A geração de código de barras para títulos do banco 998 não está disponível");

    // 999 has no class at all, so the message speaks of the bank's boletos as a whole and is the
    // same for both questions.
    titulo->Cedente()->ContaBancaria()->Banco()->SetCodigo("999");
    EXPECT_EQ(ErrorOf([&] { titulo->DigitoNossoNumero(); }),
              "Os boletos para o banco 999 não estão disponíveis");
    EXPECT_EQ(ErrorOf([&] { titulo->CodigoBarra(); }),
              "Os boletos para o banco 999 não estão disponíveis");
    // An account of bank 229 is named 237 in the title's messages; it has no class of its own.
    titulo->Cedente()->ContaBancaria()->Banco()->SetCodigo("229");
    EXPECT_EQ(ErrorOf([&] { titulo->CodigoBarra(); }),
              "Os boletos para o banco 237 não estão disponíveis");

    // One object of the class serves every call of the dispatch, also after a method raised;
    // one made for the caller is the caller's.
    titulo->Cedente()->ContaBancaria()->Banco()->SetCodigo("997");
    EXPECT_EQ(ErrorOf([&] { titulo->CodigoBarra(); }), "falhou");
    EXPECT_EQ(ErrorOf([&] { titulo->CodigoBarra(); }), "falhou");
    EXPECT_EQ(regrasVivas, 1);
    {
        // This object comes on top of the one the dispatch keeps, hence 2. The braces end the life
        // of propria, and the count must fall back to 1: the caller's object goes, the shared one
        // stays.
        auto propria = CriarRegrasBanco("997", "GetCampoLivreCodigoBarra", "%1", "%1");
        EXPECT_EQ(regrasVivas, 2);
    }
    EXPECT_EQ(regrasVivas, 1);
}

TEST(CodigoBarra, RefusesAFreeFieldOfAnythingButTwentyFiveDigits)
{
    RegisterBancoClass("TblBanco995", &Cria<TblBanco995>);
    auto titulo = TituloDoBanco("995");
    const QString digitos = QStringLiteral("1234567890123456789012345");
    TblBanco995::CampoLivre = digitos;
    // A proper text must come out digit for digit before the refusals below mean anything.
    EXPECT_EQ(titulo->CodigoBarra()->Codigo().mid(19), digitos);
    // Characters next to the digits, and ones whose low byte is a digit's, at every position.
    const char16_t ruins[] = {u'/', u':', u' ', u'\0', u'\x130', u'\x8030', u'\xFF10', u'\xFFFF'};
    // '/' and ':' stand right before '0' and right after '9'. U+0130 and U+8030 have the low byte
    // 0x30, so a check on a narrowed byte would take them for '0'; U+FF10 is a full-width zero,
    // which a Unicode digit test would accept. Eight characters at 25 positions make 200 refusals.
    for (char16_t ruim : ruins)
        for (int i = 0; i < 25; ++i) {
            QString campo = digitos;
            campo[i] = QChar(ruim);
            TblBanco995::CampoLivre = campo;
            EXPECT_THAT(ErrorOf([&] { titulo->CodigoBarra(); }).toStdString(),
                        HasSubstr("Campo livre do código de barras do banco 995 inválido"))
                << int(ruim) << " at " << i;
        }
    // Length is checked as well as content: 24, 26 and 0 characters are refused with the same
    // message.
    for (const QString &campo : {digitos.left(24), digitos + u'0', QString()}) {
        TblBanco995::CampoLivre = campo;
        EXPECT_THAT(ErrorOf([&] { titulo->CodigoBarra(); }).toStdString(),
                    HasSubstr("Campo livre do código de barras do banco 995 inválido"))
            << campo.size();
    }
}

TEST(NossoNumeroDigit, PublishedAndWorkedExamples)
{
    struct Caso {
        const char *banco;
        std::function<void(TblTitulo *)> prepara;
        const char *digito;
    };
    // A null portfolio keeps the one TituloDoBanco chose for the bank. The inner function captures
    // by value because it is called after com has returned.
    auto com = [](const char *carteira, const char *nossoNumero) {
        return [=](TblTitulo *t) {
            if (carteira)
                t->SetCarteira(carteira);
            t->SetNossoNumero(nossoNumero);
        };
    };
    // Fixed agency 0057, account 12345 and number 12345678, so that the portfolio alone decides.
    // In modulo 10 the number adds 38 and agency with account 31. Portfolio 110 adds 3: the sum is
    // 72 and the digit 8. Portfolio 109 adds 11: the sum is 80 and the digit 0. Portfolio 126
    // leaves agency and account out: the sum is 45 and the digit 5.
    auto itau = [](const char *carteira) {
        return [=](TblTitulo *t) {
            t->Cedente()->ContaBancaria()->SetCodigoAgencia("0057");
            t->Cedente()->ContaBancaria()->SetNumeroConta("12345");
            t->SetCarteira(carteira);
            t->SetNossoNumero("12345678");
        };
    };
    // Agency and contract stay fixed, so the two results of bank 453 differ through the nosso
    // número alone.
    auto rural = [](const char *nossoNumero) {
        return [=](TblTitulo *t) {
            auto *c = t->Cedente()->ContaBancaria();
            c->SetCodigoAgencia("0001");
            c->SetTipoContrato("01");
            c->SetNumeroContrato("0000123");
            c->SetDigitoContrato("4");
            t->SetNossoNumero(nossoNumero);
        };
    };
    // The first two rows fit weights 2 to 7 from the right over the portfolio and the number
    // filled to eleven digits. Portfolio 19 with number 2 gives 4 + 63 + 2 = 69, rest 3 and digit
    // 8. Portfolio 09 gives 4 + 63 = 67 and rest 1, where the result 10 is written as P.
    const Caso casos[] = {
        {"237", com("19", "2"), "8"},
        {"237", com("09", "2"), "P"},
        {"208", com("19", "2"), "8"},
        {"329", com("09", "2"), "P"},
        {"341", itau("110"), "8"},
        // Portfolios 126, 131, 146, 150 and 168: portfolio and nosso número only.
        {"341", itau("126"), "5"},
        {"341", itau("131"), "5"},
        {"341", itau("146"), "3"},
        {"341", itau("150"), "5"},
        {"341", itau("168"), "7"},
        {"341", itau("109"), "0"},
        {"004", com(nullptr, "3456789"), "5"},
        {"004", com(nullptr, "003456789"), "5"}, // leading zeros beyond the field are no digits
        {"453", rural("1"), "3"},
        {"453", rural("2"), "0"}, // weighted sum 50, rest 0
        {"756",
         [](TblTitulo *t) {
             // Agency 0001, the code with its digit filled to ten places and the number filled to
             // seven are weighed 3, 1, 9, 7 in turn from the left: 7 + 3 + 9 + 14 + 3 = 36, rest
             // 3, digit 8.
             t->Cedente()->ContaBancaria()->SetCodigoAgencia("0001");
             t->Cedente()->SetCodigoCedente("1");
             t->Cedente()->SetDigitoCodigoCedente("9");
             t->SetNossoNumero("21");
         },
         "8"},
        {"756", com(nullptr, "."), "."},
        {"021", com(nullptr, "1"), "91"},
        {"422", com(nullptr, "1"), "9"},
        {"422", com(nullptr, "0"), "1"},
        {"001",
         [](TblTitulo *t) {
             // The six-digit agreement selects the short form and is not weighed itself: 1 * 2 =
             // 2, and 11 - 2 = 9.
             t->Cedente()->SetCodigoConvenio("123456");
             t->SetNossoNumero("1");
         },
         "9"},
        {"001", // rest 1: the bank writes the result 10 as X
         [](TblTitulo *t) {
             t->Cedente()->SetCodigoConvenio("123456");
             t->SetNossoNumero("6");
         },
         "X"},
        {"001", com(nullptr, "6"), "X"}, // the seventeen-digit form
        // Beyond eight digits the weights start again at 2 (2..9, 2..9, ...).
        {"001",
         [](TblTitulo *t) {
             // Eleven digits pass the end of the weights: the eight on the right add 172 and the
             // other three, weighed 2, 3 and 4, add 74. 246 leaves rest 4, so the digit is 7.
             t->Cedente()->SetCodigoConvenio("123456");
             t->SetNossoNumero("98765432109");
         },
         "7"},
        {"001",
         [](TblTitulo *t) {
             // Here the eight digits on the right add 238 and the other three 16. 254 leaves rest
             // 1, so the long number ends in X as well.
             t->Cedente()->SetCodigoConvenio("123456");
             t->SetNossoNumero("12345678901");
         },
         "X"},
        {"001", com(nullptr, "12345678901234567"), "5"},
        {"001", com(nullptr, "12345678901234573"), "X"},
    };
    for (const Caso &c : casos) {
        auto titulo = TituloDoBanco(c.banco);
        c.prepara(titulo.get());
        // Compared as text because the answer need not be one figure: the table holds "P", "X",
        // "." and the double digit "91".
        EXPECT_EQ(titulo->CalcularDigitoNossoNumero(), c.digito)
            << c.banco << " " << titulo->NossoNumero().toStdString();
    }
}

TEST(NossoNumeroDigit, PublishedBankVectors)
{
    const auto tabela = LerTabela("nosso-numero.tsv");
    // LerTabela gives no rows for a file it cannot open, and the loop would then pass without
    // testing anything; the exact count prevents that.
    ASSERT_EQ(tabela.size(), 7u);
    for (const QStringList &linha : tabela) {
        auto titulo = TituloDoBanco(linha[0]);
        // The second column holds name=value pairs split by blanks. A name other than carteira or
        // nosso_numero is skipped, so a new kind of input needs its own branch here.
        for (const QString &entrada : linha[1].split(u' ')) {
            const QStringList par = entrada.split(u'=');
            if (par[0] == "carteira")
                titulo->SetCarteira(par[1]);
            else if (par[0] == "nosso_numero")
                titulo->SetNossoNumero(par[1]);
        }
        EXPECT_EQ(titulo->CalcularDigitoNossoNumero(), linha[2]) << linha[1].toStdString();
    }
}

TEST(CodigoBarra, RebuildsThePublishedBoletosFromTheirInputs)
{
    using Prepara = std::function<void(TblTitulo *)>;
    auto conta = [](TblTitulo *t) { return t->Cedente()->ContaBancaria(); };
    // Inputs of each published bar code, as the beneficiary's bank account holds them.
    const std::vector<std::pair<QString, Prepara>> entradas = {
        {"00193373700000001000500940144816060680935031",
         [&](TblTitulo *t) {
             // The free field reads 05009401448, 1606, 06809350 and 31: the number of eleven
             // digits, agency, beneficiary code and portfolio.
             t->Cedente()->SetCodigoConvenio("0500");
             t->SetNossoNumero("05009401448");
             conta(t)->SetCodigoAgencia("1606");
             t->Cedente()->SetCodigoCedente("06809350");
             t->SetCarteira("31");
         }},
        {"00196490000002952950000007777777000008765418",
         [&](TblTitulo *t) {
             // A seven-digit agreement selects the other form: six zeros, the seventeen digits of
             // the number and portfolio 18, with no agency or account.
             t->Cedente()->SetCodigoConvenio("7777777");
             t->SetNossoNumero("77777770000087654");
             t->SetCarteira("18");
         }},
        {"00193376900000135000000001238798977770016818",
         [&](TblTitulo *t) {
             t->Cedente()->SetCodigoConvenio("1238798");
             t->SetNossoNumero("12387989777700168");
             t->SetCarteira("18");
         }},
        {"34199439500000029801090000015710293013280000",
         [&](TblTitulo *t) {
             // Read as 109, 00000157, digit 1, 0293, 01328, digit 0 and 000: the two check digits
             // are worked out by the bank's rules and not given as inputs.
             conta(t)->SetCodigoAgencia("0293");
             conta(t)->SetNumeroConta("01328");
             t->SetCarteira("109");
             t->SetNossoNumero("157");
         }},
        {"23794486900008280000278060000212552500392320",
         [&](TblTitulo *t) {
             // Read as agency 0278, portfolio 06, the number of eleven digits, the account filled
             // to 0039232 and a closing 0.
             conta(t)->SetCodigoAgencia("0278");
             conta(t)->SetNumeroConta("39232");
             t->SetCarteira("06");
             t->SetNossoNumero("00002125525");
         }},
        {"03395540200002952959070707700000123456790102",
         [&](TblTitulo *t) {
             // After a fixed 9 come the code 0707077, the twelve digits of the number with their
             // check digit 9, a 0 and portfolio 102.
             t->Cedente()->SetCodigoCedente("0707077");
             t->SetNossoNumero("000001234567");
             t->SetCarteira("102");
         }},
    };
    // Counts the boletos really rebuilt. Without it, a table that could not be read, or a bar code
    // mistyped in entradas, would skip the comparison unnoticed.
    int reconstruidos = 0;
    for (const QStringList &linha : LerTabela("boletos.tsv")) {
        // Runs for every row of the table, also for those without inputs above. The digit at index
        // 4 is left out of the 43 digits it is computed from.
        EXPECT_EQ(linha[1].at(4).unicode() - '0', DigitoGeral(linha[1].left(4) + linha[1].mid(5)));
        for (const auto &[codigo, prepara] : entradas) {
            if (codigo != linha[1])
                continue;
            auto titulo = TituloDoBanco(linha[0]);
            prepara(titulo.get());
            titulo->SetDataVencimento(DataIso(linha[3]));
            titulo->SetValorDocumento(Currency::Parse(linha[4]));
            auto codigoBarras = titulo->CodigoBarra();
            EXPECT_EQ(codigoBarras->Codigo(), linha[1]);
            EXPECT_EQ(codigoBarras->LinhaDigitavel(), linha[2]);
            ++reconstruidos;
        }
    }
    // 041 is no bank of the library, and the 104 example is of the bank's older layout (a
    // nosso número of ten digits starting with 8, then agency, operation and account), which the
    // rules of bank 104 do not build; both are checked through their general digit only.
    EXPECT_EQ(reconstruidos, 6);
}

TEST(CodigoBarra, EveryBankRunsTheGeneralDigitThroughOneToNine)
{
    for (const QString &banco : CodigosDosBancos()) {
        auto titulo = TituloDoBanco(banco);
        // The sets collect the general digits and rests met so far; the loop ends early once nine
        // digits and eleven rests are there, and 3000 titles are the limit.
        std::set<int> digitos, restos;
        for (int n = 0; n < 3000 && (digitos.size() < 9 || restos.size() < 11); ++n) {
            // The step of 37 and seven amounts from 1234,56 to 1240,62 move several digits of the
            // code at a time, which spreads the rests.
            titulo->SetNossoNumero(QString::number(41873 + 37 * n));
            titulo->SetValorDocumento(Currency::FromCents(123456 + 101 * (n % 7)));
            const QString codigo = titulo->CodigoBarra()->Codigo();
            ASSERT_EQ(codigo.size(), 44) << banco.toStdString();
            EXPECT_TRUE(codigo.startsWith(banco + "9")) << codigo.toStdString();
            // If the library and the independent helper disagree, going on would only repeat the
            // failure, so this ends the test.
            int resto = -1;
            const int digito = DigitoGeral(codigo.left(4) + codigo.mid(5), &resto);
            ASSERT_EQ(codigo.at(4).unicode() - '0', digito) << codigo.toStdString();
            // The factor counts days and started again at 1000 on 22/02/2025; sixteen days later
            // is 10/03/2025, hence 1016.
            EXPECT_EQ(codigo.mid(5, 4), "1016"); // 10/03/2025
            digitos.insert(digito);
            restos.insert(resto);
            TblCodigoBarras lido;
            // The line is made from the bar code alone and then turned back, so a digit lost or
            // moved in either direction shows.
            lido.SetCodigo(codigo);
            EXPECT_EQ(CodigoDaLinha(lido.LinhaDigitavel()), codigo);
        }
        // Nine digits mean that 1 to 9 all occurred, as the helper cannot give 0.
        EXPECT_EQ(digitos.size(), 9u) << banco.toStdString();
        EXPECT_EQ(restos.size(), 11u) << banco.toStdString(); // rests 0, 1 and 10 give 1
    }
}

TEST(CampoLivre, LayoutsOfTheBanks)
{
    // The free field is the last 25 of the 44 digits, after bank, currency, general digit, factor
    // and value.
    auto livre = [](TblTitulo *t) { return t->CodigoBarra()->Codigo().mid(19); };
    // Bank 033: seven-digit nosso número after five zeros, twelve digits as they are.
    auto t033 = TituloDoBanco("033");
    t033->SetNossoNumero("1234567");
    // Read as 9, the code 0052741, five zeros, 1234567 and the number's check digit 9.
    EXPECT_EQ(livre(t033.get()).left(21), "900527410000012345679");
    t033->SetNossoNumero("12345678");
    EXPECT_EQ(livre(t033.get()).mid(8, 12), "000012345678");
    // Bank 001 by the agreement's length.
    auto t001 = TituloDoBanco("001");
    t001->SetNossoNumero("41873");
    // The seven-digit agreement of TituloDoBanco gives six zeros, the number filled to seventeen
    // digits and portfolio 17.
    EXPECT_EQ(livre(t001.get()), "0000000000000000004187317");
    t001->Cedente()->SetCodigoConvenio("281463");
    // With six digits of agreement the field becomes 00000041873, agency 3064, code 00052741 and
    // portfolio 17.
    EXPECT_EQ(livre(t001.get()), "0000004187330640005274117");
    // Bank 756: the instalment is a zero-filled number.
    auto t756 = TituloDoBanco("756");
    t756->SetParcela("1");
    const QString sicoob = livre(t756.get());
    EXPECT_EQ(sicoob.right(3), "001");
    // Portfolio 1, agency 3064, 01, the code with its digit as 0527413 and the number as 0041873;
    // the number's check digit and the instalment follow.
    EXPECT_EQ(sicoob.left(21), "130640105274130041873");
    t756->SetParcela("001");
    EXPECT_EQ(livre(t756.get()), sicoob);
    // Bank 021: the double digit of the ASBACE key.
    auto t021 = TituloDoBanco("021");
    t021->SetNossoNumero("4");
    t021->Cedente()->ContaBancaria()->SetNumeroConta("1234567");
    t021->Cedente()->ContaBancaria()->SetDigitoConta("8");
    // Read as the number 00000004, the account with its digit as 00012345678, then 4, 021 and the
    // two check digits 18.
    EXPECT_EQ(livre(t021.get()), "0000000400012345678402118");
    // Bank 399 without registration: the first 13 of a 16-character nosso número.
    auto t399 = TituloDoBanco("399");
    t399->SetCobrancaRegistrada(0);
    t399->SetNossoNumero("1234567890123456");
    // The code 0052741, thirteen characters of the number, the date 0695 set by TituloDoBanco and
    // a closing 2. The last three characters of the number, 456, do not appear.
    EXPECT_EQ(livre(t399.get()), "0052741123456789012306952");
    // Bank 399 registered, and through correspondent 637.
    t399->SetCobrancaRegistrada(1);
    t399->SetNossoNumero("41873");
    EXPECT_EQ(livre(t399.get()), "0000041873"
                                 "0"
                                 "3064"
                                 "18325"
                                 "04"
                                 "001");
    t399->Cedente()->ContaBancaria()->SetBancoCorrespondente("637");
    // Account and digit still fill seven places, but divided otherwise: 18325 with 04 becomes
    // 018325 with 4, so the joined digits differ.
    EXPECT_EQ(livre(t399.get()), "0000041873"
                                 "0"
                                 "3064"
                                 "018325"
                                 "4"
                                 "001");
    // Bank 341: the digit of portfolio 126 leaves agency and account out.
    auto t341 = TituloDoBanco("341");
    t341->SetCarteira("126");
    // Digit 4 comes from portfolio and number, whose modulo-10 sum is 36; digit 8 comes from
    // agency and account, whose sum is 32.
    EXPECT_EQ(livre(t341.get()), "126"
                                 "00041873"
                                 "4"
                                 "3064"
                                 "18325"
                                 "8"
                                 "000");
    // Banks 275 and 356: agency, account, the collection digit over nosso número, agency and
    // account (6 here, where the account's own digit is 4), then the nosso número.
    auto t275 = TituloDoBanco("275");
    // Modulo 10 from the right over the three fields joined: the account adds 19, the agency 13
    // and the number 22. The sum is 54 and the digit 6.
    EXPECT_EQ(livre(t275.get()), "3064"
                                 "0018325"
                                 "6"
                                 "0000000041873");
    EXPECT_EQ(livre(TituloDoBanco("356").get()), livre(t275.get()));
    // Bank 748: the beneficiary code, or the account when the code is zero.
    auto t748 = TituloDoBanco("748");
    EXPECT_EQ(livre(t748.get()), "1100041873930640252741100");
    t748->Cedente()->SetCodigoCedente("");
    // Changing the source of the code from 52741 to 18325 also changes the number's digit from 9
    // to 6, because the code is weighed in it, and the digit that closes the field.
    EXPECT_EQ(livre(t748.get()), "1100041873630640218325106");
    // Bank 637 shares the layout of 594.
    auto t637 = TituloDoBanco("637");
    auto t594 = TituloDoBanco("594");
    EXPECT_EQ(livre(t637.get()), livre(t594.get()));
    // The agreement stands after four digits of agency and three of portfolio.
    EXPECT_EQ(livre(t637.get()).mid(7, 7), "2814637");
    // Bank 104: the nosso número spread as its digits 3-5, 1, 6-8, 2, 9-17.
    auto t104 = TituloDoBanco("104");
    t104->SetNossoNumero("12345678901234567");
    const QString caixa = livre(t104.get());
    EXPECT_EQ(caixa.left(24), "0527413"
                              "345"
                              "1"
                              "678"
                              "2"
                              "901234567");
    // The closing digit covers the 24 digits before it, so it has to be worked out after the
    // number is spread.
    EXPECT_EQ(caixa.right(1), Modulo11(caixa.left(24), 9, false));
    t104->Cedente()->SetCedente7posicoes(true);
    t104->Cedente()->SetCodigoCedente("1234567");
    // In this form the seven places hold the code alone; above they held 52741 filled to six
    // digits and followed by its own digit 3.
    EXPECT_EQ(livre(t104.get()).left(7), "1234567");
}

namespace {

// The five texts FormatarBoleto receives by reference. They start as short markers, so a marker
// found afterwards, such as "CA", proves that the bank left that text alone.
struct TextosPagina {
    QString Agencia = "AG", NossoNumero = "NN", Carteira = "CA", Especie = "ES", UsoBanco = "UB";
};

TextosPagina Formata(TblTitulo *ATitulo)
{
    TextosPagina t;
    // Takes the rules object by the account's code and calls it directly, so the dispatch and its
    // messages play no part in the page texts.
    std::unique_ptr<TblRegrasBanco> regras =
        FindBancoClass("TblBanco" + ATitulo->Cedente()->ContaBancaria()->Banco()->Codigo())();
    regras->FormatarBoleto(ATitulo, t.Agencia, t.NossoNumero, t.Carteira, t.Especie, t.UsoBanco);
    return t;
}

} // namespace

// Bank 237 for correspondent 422 weighs the year of issue and an inner digit of the nosso
// número whose rest 0 gives 1 (and 1 gives 0).
TEST(NossoNumeroDigit, Bank237ForCorrespondent422WeighsTheYearAndAnInnerDigit)
{
    // For "14" the inner sum is 4*2 + 1*3 = 11, rest 0, inner digit 1. The outer digit weighs 09,
    // 26, 00000014 and 1 from the right with 2 to 7: 2 + 12 + 4 + 30 + 12 + 63 = 123, rest 2,
    // digit 9. For "31" the outer sum is 122, rest 1, written P. For "1" the inner digit is 9, the
    // outer sum 126 and the digit 6.
    const struct {
        const char *NossoNumero, *Digito, *Texto;
    } casos[] = {
        {"14", "9", "09/26000000141-9"}, // inner rest 0
        {"31", "P", "09/26000000311-P"}, // inner rest 0, outer rest 1
        {"1", "6", nullptr},
    };
    for (const auto &c : casos) {
        auto titulo = TituloDoBanco("237");
        titulo->Cedente()->ContaBancaria()->SetBancoCorrespondente("422");
        titulo->SetCarteira("09");
        titulo->SetDataDocumento(EncodeDate(2026, 3, 15));
        titulo->SetNossoNumero(c.NossoNumero);
        EXPECT_EQ(titulo->CalcularDigitoNossoNumero(), c.Digito) << c.NossoNumero;
        if (!c.Texto)
            continue;
        EXPECT_EQ(Formata(titulo.get()).NossoNumero, c.Texto);
    }
}

TEST(FormatarBoleto, PageTextsOfTheBanks)
{
    struct Caso {
        const char *banco;
        std::function<void(TblTitulo *)> prepara;
        // Expected texts; a null entry is not looked at; "#" stands for the nosso-número digit.
        const char *agencia, *nossoNumero, *carteira, *especie, *usoBanco;
    };
    auto conta = [](TblTitulo *t) { return t->Cedente()->ContaBancaria(); };
    const Caso casos[] = {
        {"237",
         [&](TblTitulo *t) {
             // This switch prints the portfolio with three digits and parts the number after its
             // fourth digit; the next case leaves it off and gets 09/ and eleven digits in one
             // piece.
             conta(t)->SetNossoNumeroRegraPadrao(1);
             t->SetCarteira("9");
             t->SetNossoNumero("12345678901");
             conta(t)->SetUsoBanco("77");
         },
         "3064-7/0052741-3", "009/1234/5678901-#", "009", "DM", "0000077"},
        {"237",
         [&](TblTitulo *t) {
             t->SetCarteira("9");
             t->SetNossoNumero("2");
         },
         nullptr, "09/00000000002-#", "09", "DM", ""},
        {"237",
         [&](TblTitulo *t) {
             // Correspondent 422 puts CIP130 in the bank-use text when the account has none of its
             // own; the case after this one shows that the account's text wins and loses its outer
             // blanks.
             conta(t)->SetBancoCorrespondente("422");
             t->SetNossoNumero("1");
         },
         nullptr, nullptr, "09", "DM", "CIP130"},
        {"237",
         [&](TblTitulo *t) {
             conta(t)->SetBancoCorrespondente("422");
             conta(t)->SetUsoBanco(" 123 ");
         },
         nullptr, nullptr, nullptr, nullptr, "123"},
        {"399", [&](TblTitulo *t) { t->SetCobrancaRegistrada(0); }, "AG", "NN", "CA", "", "UB"},
        {"399", nullptr, "3064/18325-04", "0000041873-#", "CA", "", ""},
        {"104", [&](TblTitulo *t) { t->SetEspecieDocumento(edRecibo); }, "3064/052741-3",
         "00000000000041873-#", "1 ", "RC", ""},
        {"104", [&](TblTitulo *t) { t->SetEspecieDocumento(edAluguel); }, nullptr, nullptr, nullptr,
         "", nullptr},
        {"347", [&](TblTitulo *t) { t->SetEspecieDocumento(edDuplicataServicoIndicacao); }, nullptr,
         "0000000041873", "1 ", "08", nullptr},
        {"347", [&](TblTitulo *t) { t->SetEspecieDocumento(edFatura); }, nullptr, nullptr, nullptr,
         "", nullptr},
        {"745", [&](TblTitulo *t) { t->SetEspecieDocumento(edFatura); }, "3064/002814637",
         "0000041873-#", "CA", "ES", ""},
        {"745", [&](TblTitulo *t) { t->SetEspecieDocumento(edDuplicataMercantialIndicacao); },
         nullptr, nullptr, nullptr, "DMI", nullptr},
        {"409", [&](TblTitulo *t) { conta(t)->SetCodigoAgencia("12"); }, "  12-7/052741-3", nullptr,
         "1  ", "DM", nullptr},
        {"479", [&](TblTitulo *t) { t->SetNossoNumero("123"); }, "3064/52741", "           123-#",
         nullptr, nullptr, nullptr},
        {"756", [&](TblTitulo *t) { t->Cedente()->SetCodigoCedente("001234567"); }, "3064/2345673",
         "0041873", "1", "DM", nullptr},
        {"756",
         [&](TblTitulo *t) {
             // The page shows six digits of the code and its check digit: 000123 gives 0001233,
             // while the nine-digit 001234567 of the case before gives its last six, 2345673. The
             // print switch adds the digit to the nosso número.
             t->Cedente()->SetCodigoCedente("000123");
             conta(t)->SetImprimirDigitoBoleto(1);
         },
         "3064/0001233", "0041873-#", nullptr, nullptr, nullptr},
        {"748", [&](TblTitulo *t) { t->SetNossoNumero("25300127"); }, "3064.02.52741",
         "25/300127-#", "001", "DM", "UB"},
        {"001", nullptr, "3064-7/00052741-3", "00000000000041873", "17", "DM", ""},
        {"001", [&](TblTitulo *t) { conta(t)->SetImprimirDigitoBoleto(1); }, nullptr,
         "00000000000041873-#", nullptr, nullptr, nullptr},
        {"001",
         [&](TblTitulo *t) {
             conta(t)->SetImprimirDigitoBoleto(1);
             // The six-digit agreement also shortens the printed number to eleven digits. The X is
             // written out here, so this case checks the digit itself as well as its place.
             t->Cedente()->SetCodigoConvenio("123456");
             t->SetNossoNumero("6");
         },
         nullptr, "00000000006-X", nullptr, nullptr, nullptr},
        {"453", [&](TblTitulo *t) { conta(t)->SetUsoBanco("5"); }, "0642 01.0018325-4", "0041873-#",
         "CV", "DM", "0000000005"},
        {"341", nullptr, "3064/52741-3", "109/00041873-#", "109", "DM", ""},
        {"033", nullptr, "3064/0052741", "0041873-#", "101", "DM", ""},
        {"021", nullptr, "3064/00000052741-3", "00041873-##", "01", "DM", ""},
        {"275", nullptr, "3064/0018325-4", "000000000041873-#", "1", "", ""},
        {"422", nullptr, "03064/00052741-3", "00041873-#", "01", "DM", ""},
        {"409", nullptr, nullptr, "1/0000041873#/5", nullptr, nullptr, nullptr},
        {"336", nullptr, "3064-7/0052741-3", "0100000041873#", "010", "DM", ""},
        {"637", nullptr, "3064/00527413", "3064/001/0000041873-#", "001", "DM", "UB"},
        {"707", nullptr, "3064-7/0052741-3", "30647/121/0000041873-#", "121", "DM", ""},
        {"224", nullptr, "3064/0000527413", "3064/001/0000041873-#", "001", "DM", ""},
        {"643", nullptr, "3064/0052741", "3064/001/0000041873#", "001", "DM", ""},
        {"212", nullptr, "03064/000527413", "30647/001/0000041873-#", "001", "DM", ""},
        {"604", nullptr, "30647/000527413", "30647/001/0000041873-#", "001", "DM", ""},
        {"594", nullptr, "3064/0052741-3", "00000041873-#", "001", "DM", "UB"},
        {"133", nullptr, "3064-7/0052741-3", "01/00000041873-#", "01", "DM", ""},
        {"094", nullptr, "3064-7/0052741-3", "0000041873-#", "10", "DM", "UB"},
        {"653", nullptr, "3064/000052741-3", "00041873", "001", "DM", ""},
        {"004", nullptr, "3064-7/0052741-3", "0041873-#", "21", "DM", ""},
    };
    for (const Caso &c : casos) {
        auto titulo = TituloDoBanco(c.banco);
        if (c.prepara)
            c.prepara(titulo.get());
        // The digit is taken from the title under test, so a "#" entry checks where the digit is
        // printed; its value is the matter of the NossoNumeroDigit tests.
        const QString digito = titulo->CalcularDigitoNossoNumero();
        auto esperado = [&](const char *texto) {
            QString s = QString::fromUtf8(texto);
            // Bank 021 gives two characters, which fill its "##" as one; replacing a single "#"
            // there would print them twice.
            return digito.size() == 2 ? s.replace("##", digito) : s.replace("#", digito);
        };
        // Asked after prepara, since the texts depend on the portfolio, correspondent and print
        // switches it sets.
        const TextosPagina t = Formata(titulo.get());
        const std::string caso = std::string(c.banco) + " " + titulo->NossoNumero().toStdString();
        if (c.agencia) {
            EXPECT_EQ(t.Agencia, esperado(c.agencia)) << caso;
        }
        if (c.nossoNumero) {
            EXPECT_EQ(t.NossoNumero, esperado(c.nossoNumero)) << caso;
        }
        if (c.carteira) {
            EXPECT_EQ(t.Carteira, esperado(c.carteira)) << caso;
        }
        if (c.especie) {
            EXPECT_EQ(t.Especie, esperado(c.especie)) << caso;
        }
        if (c.usoBanco) {
            EXPECT_EQ(t.UsoBanco, esperado(c.usoBanco)) << caso;
        }
    }
}

TEST(BadInput, ClearErrorNamingTheFieldInsteadOfABarCode)
{
    for (const QString &banco : CodigosDosBancos()) {
        auto titulo = TituloDoBanco(banco);
        // Nineteen digits are beyond the number field of each bank in the list. The message must
        // quote the whole input, which shows that nothing was cut before the check.
        titulo->SetNossoNumero("1234567890123456789");
        EXPECT_THAT(ErrorOf([&] { titulo->CodigoBarra(); }).toStdString(),
                    HasSubstr("Campo NossoNumero inválido: \"1234567890123456789\" excede"))
            << banco.toStdString();
        titulo->SetNossoNumero("41A73");
        EXPECT_THAT(ErrorOf([&] { titulo->CodigoBarra(); }).toStdString(),
                    HasSubstr("Campo NossoNumero inválido: \"41A73\" não é numérico"))
            << banco.toStdString();
        // The good number is put back first, so that the due date is the one fault left.
        titulo->SetNossoNumero("41873");
        // The day before 07/10/1997, from which the due factor counts; a factor for it would be
        // negative. Just the exception type is checked here.
        titulo->SetDataVencimento(EncodeDate(1997, 10, 6));
        EXPECT_THROW(titulo->CodigoBarra(), EConvertError) << banco.toStdString();
    }
    // Bank 004 keeps seven digits: a nine-digit nosso número would lose two of them.
    auto t004 = TituloDoBanco("004");
    t004->SetNossoNumero("123456789");
    EXPECT_THAT(ErrorOf([&] { t004->CalcularDigitoNossoNumero(); }).toStdString(),
                HasSubstr("Campo NossoNumero inválido: \"123456789\" excede 7 dígitos"));
    // Bank 748 uses the account for a zero beneficiary code, never for one cut to zeros.
    auto t748 = TituloDoBanco("748");
    // Cut to its last five digits, 100000 would read 00000 and pass for a missing code, and the
    // boleto would silently carry the account instead.
    t748->Cedente()->SetCodigoCedente("100000");
    EXPECT_THAT(ErrorOf([&] { t748->CodigoBarra(); }).toStdString(),
                HasSubstr("Campo CodigoCedente inválido: \"100000\" excede 5 dígitos"));
    auto t341 = TituloDoBanco("341");
    t341->Cedente()->ContaBancaria()->SetCodigoAgencia("30-4");
    EXPECT_THAT(ErrorOf([&] { t341->CodigoBarra(); }).toStdString(),
                HasSubstr("Campo CodigoAgencia inválido"));
    // Agency and account are refused one at a time, so the agency is mended before the account is
    // made too long.
    t341->Cedente()->ContaBancaria()->SetCodigoAgencia("3064");
    t341->Cedente()->ContaBancaria()->SetNumeroConta("183250");
    EXPECT_THAT(ErrorOf([&] { t341->CodigoBarra(); }).toStdString(),
                HasSubstr("Campo NumeroConta inválido: \"183250\" excede 5 dígitos"));
}

TEST(TblBanco399, DataJulianoIsDayOfYearAndLastYearDigit)
{
    TblBanco399 hsbc;
    // 22 February is day 31 + 22 = 53, and the 5 of 2025 follows it: 535.
    EXPECT_EQ(hsbc.DataJuliano(EncodeDate(2025, 2, 22)), 535);
    // 2024 is a leap year, so its last day is 366, followed by 4.
    EXPECT_EQ(hsbc.DataJuliano(EncodeDate(2024, 12, 31)), 3664);
    // Day 1 and year digit 0 give 10; the added 0.75 is a time of day and must not move the date.
    EXPECT_EQ(hsbc.DataJuliano(EncodeDate(2030, 1, 1) + 0.75), 10);
}

TEST(CampoLivre, ItauSpecialPortfoliosCarryDocumentAndClientCode)
{
    // Portfolio, nosso número, seu número (the document number), client code, the modulo-10
    // digit of those 23 digits and a zero: agency and account take no part.
    for (const char *carteira : {"106", "107", "122", "142", "143", "195", "196", "198"}) {
        auto titulo = TituloDoBanco("341");
        titulo->SetCarteira(carteira);
        titulo->SetNumeroDocumento("1234567");
        titulo->Cedente()->SetCodigoEmpresaBanco("12345");
        // 3 + 8 + 7 + 5 = 23 digits; the check digit and the closing zero bring the field to 25.
        const QString campos = QString(carteira) + "00041873" + "1234567" + "12345";
        const QString livre = titulo->CodigoBarra()->Codigo().mid(19);
        EXPECT_EQ(livre, campos + QString::number(DigitoCampo(campos)) + "0") << carteira;
        // Another account must give the same field, which proves that it enters neither the text
        // nor the check digit.
        titulo->Cedente()->ContaBancaria()->SetNumeroConta("99999");
        EXPECT_EQ(titulo->CodigoBarra()->Codigo().mid(19), livre) << carteira;
        // An eighth digit has no place in the seven of the field, and cutting it would make two
        // documents share a bar code.
        titulo->SetNumeroDocumento("12345678");
        EXPECT_THAT(ErrorOf([&] { titulo->CodigoBarra(); }).toStdString(),
                    HasSubstr("Campo NumeroDocumento inválido: \"12345678\" excede 7 dígitos"));
    }
    // Any other portfolio keeps agency and account.
    auto titulo = TituloDoBanco("341");
    titulo->SetCarteira("109");
    // Index 31 is place 12 of the free field, after portfolio, number and check digit: 3064 and
    // 18325 stand there.
    EXPECT_EQ(titulo->CodigoBarra()->Codigo().mid(31, 9), "306418325");
}

TEST(CampoLivre, SicrediMarksATitleWithoutValue)
{
    auto titulo = TituloDoBanco("748");
    // Places 22 and 23 of the free field, just before the closing digit, read 10 for a title with
    // a value.
    EXPECT_EQ(titulo->CodigoBarra()->Codigo().mid(19 + 22, 2), "10");
    titulo->SetValorDocumento(Currency());
    const QString livre = titulo->CodigoBarra()->Codigo().mid(19);
    EXPECT_EQ(livre.mid(22, 2), "00");
    // The closing digit must follow the changed mark, as it covers the 24 digits before it.
    EXPECT_EQ(livre.right(1), Modulo11(livre.left(24), 9, false));
}

TEST(BadInput, EmptyKeyFieldsAreRefusedNamingThem)
{
    struct Caso {
        const char *banco;
        const char *campo;
        std::function<void(TblTitulo *)> esvazia;
    };
    auto conta = [](TblTitulo *t) { return t->Cedente()->ContaBancaria(); };
    // Filling a missing key field with zeros would give a bar code that looks valid but points at
    // no account, so the rules must name the field instead. The second row holds blanks, which
    // count as not informed too.
    const Caso casos[] = {
        {"341", "CodigoAgencia", [&](TblTitulo *t) { conta(t)->SetCodigoAgencia(""); }},
        {"237", "CodigoAgencia", [&](TblTitulo *t) { conta(t)->SetCodigoAgencia("  "); }},
        {"341", "NumeroConta", [&](TblTitulo *t) { conta(t)->SetNumeroConta(""); }},
        {"237", "NumeroConta", [&](TblTitulo *t) { conta(t)->SetNumeroConta(""); }},
        {"104", "CodigoCedente", [&](TblTitulo *t) { t->Cedente()->SetCodigoCedente(""); }},
        {"756", "CodigoCedente", [&](TblTitulo *t) { t->Cedente()->SetCodigoCedente(""); }},
        // Bank 748 takes the account for an empty code; with neither it names the account.
        {"748", "NumeroConta",
         [&](TblTitulo *t) {
             t->Cedente()->SetCodigoCedente("");
             conta(t)->SetNumeroConta("");
         }},
    };
    for (const Caso &c : casos) {
        auto titulo = TituloDoBanco(c.banco);
        c.esvazia(titulo.get());
        EXPECT_EQ(ErrorOf([&] { titulo->CodigoBarra(); }),
                  QStringLiteral("Campo %1 inválido: não foi informado").arg(c.campo))
            << c.banco << " " << c.campo;
    }
    // The nosso número is a key field for every bank in the list, so this part runs over all of
    // them.
    for (const QString &banco : CodigosDosBancos()) {
        auto titulo = TituloDoBanco(banco);
        titulo->SetNossoNumero("");
        EXPECT_EQ(ErrorOf([&] { titulo->CodigoBarra(); }),
                  "Campo NossoNumero inválido: não foi informado")
            << banco.toStdString();
    }
}

namespace {

// A field of the title by the name the bank rules give it.
void DefineCampo(TblTitulo *ATitulo, orlex::banking::TCampoTitulo ACampo, const QString &AValor)
{
    using namespace orlex::banking;
    TblCedente *cedente = ATitulo->Cedente();
    TblContaBancaria *conta = cedente->ContaBancaria();
    // Each field goes to the object that holds it: account, beneficiary or the title itself.
    switch (ACampo) {
    case cCodigoAgencia:
        return conta->SetCodigoAgencia(AValor);
    case cDigitoAgencia:
        return conta->SetDigitoAgencia(AValor);
    case cPostoAgencia:
        return conta->SetPostoAgencia(AValor);
    case cNumeroConta:
        return conta->SetNumeroConta(AValor);
    case cDigitoConta:
        return conta->SetDigitoConta(AValor);
    case cCodigoAgenciaCorrespondente:
        return conta->SetCodigoAgenciaCorrespondente(AValor);
    case cTipoContrato:
        return conta->SetTipoContrato(AValor);
    case cNumeroContrato:
        return conta->SetNumeroContrato(AValor);
    case cDigitoContrato:
        return conta->SetDigitoContrato(AValor);
    case cCodigoCedente:
        return cedente->SetCodigoCedente(AValor);
    case cDigitoCodigoCedente:
        return cedente->SetDigitoCodigoCedente(AValor);
    case cCodigoConvenio:
        return cedente->SetCodigoConvenio(AValor);
    case cCodigoEmpresaBanco:
        return cedente->SetCodigoEmpresaBanco(AValor);
    case cNossoNumero:
        return ATitulo->SetNossoNumero(AValor);
    case cCarteira:
        return ATitulo->SetCarteira(AValor);
    case cParcela:
        return ATitulo->SetParcela(AValor);
    case cDataJuliana:
        return ATitulo->SetDataJuliana(AValor);
    case cNumeroDocumento:
        return ATitulo->SetNumeroDocumento(AValor);
    default:
        // Marks the test as failed and goes on, so a field newly listed in a case cannot be left
        // unset unnoticed.
        ADD_FAILURE() << "no setter for field " << int(ACampo);
    }
}

} // namespace

TEST(BadInput, SeveralBadFieldsAreRefusedInTheOrderTheyStandInTheBarCode)
{
    using namespace orlex::banking;
    // The fields of each bank's free field from left to right, and those of its nosso-número
    // digit in the order the digit takes them (the portfolio first where it chooses the rule).
    struct Caso {
        const char *bancos;
        std::function<void(TblTitulo *)> regra; // the branch of the bank's rules, if any
        std::vector<TCampoTitulo> campoLivre, digito;
    };
    auto conta = [](TblTitulo *t) { return t->Cedente()->ContaBancaria(); };
    auto nada = [](TblTitulo *) {};
    // One row may name several banks, split by blanks, that share the same orders. The order
    // within campoLivre and digito is what is tested, so sorting these lists would break the test.
    const Caso casos[] = {
        {"001", nada, {cNossoNumero, cCarteira}, {cNossoNumero}},
        {"001",
         [](TblTitulo *t) { t->Cedente()->SetCodigoConvenio("281463"); },
         {cNossoNumero, cCodigoAgencia, cCodigoCedente, cCarteira},
         {cNossoNumero}},
        {"004",
         nada,
         {cCodigoAgencia, cNumeroConta, cDigitoConta, cNossoNumero, cCarteira},
         {cNossoNumero}},
        {"021", nada, {cNossoNumero, cNumeroConta}, {cNossoNumero}},
        {"033", nada, {cCodigoCedente, cNossoNumero, cCarteira}, {cNossoNumero}},
        {"094 336", nada, {cCodigoCedente, cNossoNumero, cCarteira}, {cCarteira, cNossoNumero}},
        {"104", nada, {cCodigoCedente, cDigitoCodigoCedente, cNossoNumero}, {cNossoNumero}},
        {"104",
         [](TblTitulo *t) { t->Cedente()->SetCedente7posicoes(true); },
         {cCodigoCedente, cNossoNumero},
         {cNossoNumero}},
        {"237 208 329 133 274 457",
         nada,
         {cCodigoAgencia, cCarteira, cNossoNumero, cNumeroConta},
         {cCarteira, cNossoNumero}},
        {"237",
         [&](TblTitulo *t) { conta(t)->SetBancoCorrespondente("229"); },
         {cCodigoAgencia, cCarteira, cNossoNumero, cCodigoCedente},
         {cCarteira, cNossoNumero}},
        {"237",
         [&](TblTitulo *t) { conta(t)->SetBancoCorrespondente("422"); },
         {cCodigoAgencia, cCarteira, cNossoNumero, cNumeroConta},
         {cCarteira, cNossoNumero}},
        {"237",
         [&](TblTitulo *t) { conta(t)->SetBancoCorrespondente("320"); },
         {cCodigoAgencia, cCarteira, cNossoNumero, cNumeroConta},
         {cCarteira, cCodigoAgenciaCorrespondente, cNossoNumero}},
        {"275 356",
         nada,
         {cCodigoAgencia, cNumeroConta, cNossoNumero},
         {cNossoNumero, cCodigoAgencia, cNumeroConta}},
        {"341",
         nada,
         {cCarteira, cNossoNumero, cCodigoAgencia, cNumeroConta},
         {cCarteira, cCodigoAgencia, cNumeroConta, cNossoNumero}},
        {"341",
         [](TblTitulo *t) {
             // The portfolio selects this rule, so it is missing from the lists of the rows for
             // 106 and 126: a bad portfolio would move the title to another branch and change the
             // order under test.
             t->SetCarteira("106");
             t->Cedente()->SetCodigoEmpresaBanco("12345");
         },
         {cNossoNumero, cNumeroDocumento, cCodigoEmpresaBanco},
         {cCodigoAgencia, cNumeroConta, cNossoNumero}},
        {"341",
         [](TblTitulo *t) { t->SetCarteira("126"); },
         {cNossoNumero, cCodigoAgencia, cNumeroConta},
         {cNossoNumero}},
        {"347", nada, {cCodigoAgencia, cCodigoCedente, cNossoNumero}, {cCarteira, cNossoNumero}},
        {"399", nada, {cNossoNumero, cCodigoAgencia, cNumeroConta, cDigitoConta}, {cNossoNumero}},
        {"399",
         [](TblTitulo *t) { t->SetCobrancaRegistrada(0); },
         {cCodigoCedente, cNossoNumero, cDataJuliana},
         {cNossoNumero}},
        {"409", nada, {cCodigoAgencia, cDigitoAgencia, cNossoNumero}, {cNossoNumero}},
        {"422",
         nada,
         {cCodigoAgencia, cNumeroConta, cDigitoCodigoCedente, cNossoNumero},
         {cNossoNumero}},
        {"453",
         nada,
         {cCodigoAgencia, cTipoContrato, cNumeroContrato, cDigitoContrato, cNossoNumero},
         {cCodigoAgencia, cTipoContrato, cNumeroContrato, cDigitoContrato, cNossoNumero}},
        {"479", nada, {cCodigoCedente, cNossoNumero}, {cNossoNumero}},
        {"653", nada, {cNossoNumero, cCodigoEmpresaBanco}, {cNossoNumero}},
        {"707 212 224 246 594 604 637 643",
         nada,
         {cCodigoAgencia, cCarteira, cCodigoConvenio, cNossoNumero},
         {cCodigoAgencia, cCarteira, cNossoNumero}},
        {"745", nada, {cCarteira, cCodigoConvenio, cNossoNumero}, {cNossoNumero}},
        {"748",
         nada,
         {cCarteira, cNossoNumero, cCodigoAgencia, cPostoAgencia, cCodigoCedente},
         {cCodigoAgencia, cPostoAgencia, cCodigoCedente, cNossoNumero}},
        {"756",
         nada,
         {cCarteira, cCodigoAgencia, cCodigoCedente, cDigitoCodigoCedente, cNossoNumero, cParcela},
         {cCodigoAgencia, cCodigoCedente, cDigitoCodigoCedente, cNossoNumero}},
    };
    // The names of the fields in the order of TCampoTitulo, as refusals give them.
    static const char *const nomes[] = {"CodigoAgencia",
                                        "DigitoAgencia",
                                        "PostoAgencia",
                                        "NumeroConta",
                                        "DigitoConta",
                                        "BancoCorrespondente",
                                        "CodigoAgenciaCorrespondente",
                                        "TipoConta",
                                        "TipoContrato",
                                        "NumeroContrato",
                                        "DigitoContrato",
                                        "UsoBanco",
                                        "CodigoCedente",
                                        "DigitoCodigoCedente",
                                        "CodigoConvenio",
                                        "CodigoEmpresaBanco",
                                        "NossoNumero",
                                        "Carteira",
                                        "Parcela",
                                        "DataJuliana",
                                        "NumeroDocumento"};
    const QRegularExpression campoRecusado(QStringLiteral("^Campo (\\w+) inválido"));
    // Every field of the list bad at once: the refusal names the first bad one left; with that
    // one mended, the next; with all of them mended the question is answered.
    auto ordem = [&](const QString &ABanco, const Caso &ACaso,
                     const std::vector<TCampoTitulo> &ACampos,
                     const std::function<void(TblTitulo *)> &APergunta) {
        // The good twin gets the same branch of the rules and supplies the values that mend the
        // bad title.
        auto bom = TituloDoBanco(ABanco);
        ACaso.regra(bom.get());
        auto titulo = TituloDoBanco(ABanco);
        // The branch is set before the bad values go in; in the other order regra could overwrite
        // one of them with a good value.
        ACaso.regra(titulo.get());
        for (TCampoTitulo c : ACampos)
            DefineCampo(titulo.get(), c, QStringLiteral("1a34567"));
        QStringList esperados, nomeados;
        for (TCampoTitulo c : ACampos) {
            // The field's enum value is the index into nomes, so a field inserted in TCampoTitulo
            // needs its name at the same place there.
            esperados << QLatin1String(nomes[c]);
            const QString erro = ErrorOf([&] { APergunta(titulo.get()); });
            const QRegularExpressionMatch m = campoRecusado.match(erro);
            // An answer that is no field refusal is kept whole, so the failed comparison shows
            // what came instead of a name.
            nomeados << (m.hasMatch() ? m.captured(1) : erro);
            // Mending the expected field and not the one named keeps the rounds in step. For bank
            // 104 they must name CodigoCedente, DigitoCodigoCedente and NossoNumero in turn.
            DefineCampo(titulo.get(), c, Valor(bom.get(), c));
        }
        EXPECT_EQ(nomeados, esperados) << ABanco.toStdString();
        // With the listed fields mended, any refusal left would mean that the rules look at a
        // field missing from the list.
        EXPECT_EQ(ErrorOf([&] { APergunta(titulo.get()); }), "<no error>") << ABanco.toStdString();
    };
    for (const Caso &c : casos)
        for (const QString &banco : QString::fromLatin1(c.bancos).split(u' ')) {
            // Bar code and digit are separate questions with their own orders, and each starts
            // from fresh titles.
            ordem(banco, c, c.campoLivre, [](TblTitulo *t) { t->CodigoBarra(); });
            ordem(banco, c, c.digito, [](TblTitulo *t) { t->CalcularDigitoNossoNumero(); });
        }
}

// A correspondent-"422" title of banks 237 and 208 printed on the last day of a year and
// reprinted in the next, as the print engine fills it (the processing date is the moment of the
// print): the same printed nosso número, bar code and digitable line, all with the year of its
// issue.
TEST(Correspondente422, AReprintInANewYearKeepsTheNossoNumeroAndTheBarCode)
{
    for (const char *banco : {"237", "208"}) {
        SCOPED_TRACE(banco);
        const auto impressao = [&](TDateTime AMomento) {
            // Fixes the moment that Now() answers until it is released below, so a print in
            // another year can be played at once.
            SetNowForTests(AMomento);
            auto titulo = TituloDoBanco(QString::fromLatin1(banco));
            titulo->Cedente()->ContaBancaria()->SetBancoCorrespondente("422");
            titulo->SetCarteira("09");
            titulo->SetNossoNumero("52741");
            titulo->SetDataDocumento(EncodeDate(2025, 11, 20));
            // Filled from the clock, so this date differs between prints while the document date
            // stays at 20/11/2025.
            titulo->SetDataProcessamento(Now());
            const QString codigo = titulo->CodigoBarra()->Codigo();
            const QStringList impresso = {Formata(titulo.get()).NossoNumero, codigo,
                                          titulo->CodigoBarra()->LinhaDigitavel(),
                                          titulo->CalcularDigitoNossoNumero()};
            // Released before the function returns, so the fixed moment does not reach the tests
            // that follow.
            SetNowForTests(std::nullopt);
            return impresso;
        };
        const QStringList primeira = impressao(EncodeDateTime(2025, 12, 31, 23, 59, 0, 0));
        EXPECT_EQ(impressao(EncodeDateTime(2026, 1, 2, 8, 0, 0, 0)), primeira);
        EXPECT_EQ(impressao(EncodeDateTime(2031, 6, 1, 8, 0, 0, 0)), primeira);
        // The year stands after four digits of agency and two of portfolio in the free field.
        EXPECT_EQ(primeira[1].mid(19 + 6, 2), "25"); // the year in the free field
    }
}

TEST(Correspondente422, YearComesFromTheTitleNotTheClock)
{
    auto titulo = TituloDoBanco("237");
    titulo->Cedente()->ContaBancaria()->SetBancoCorrespondente("422");
    titulo->SetNossoNumero("1");
    auto anoNoCampo = [&] { return titulo->CodigoBarra()->Codigo().mid(19 + 6, 2); };
    SetNowForTests(EncodeDate(2031, 1, 2));
    // Clock 2031, issue 2029 and processing 2030 all differ, so the two digits found tell which
    // source was used.
    titulo->SetDataDocumento(EncodeDate(2029, 12, 30));
    titulo->SetDataProcessamento(EncodeDate(2030, 1, 5));
    EXPECT_EQ(anoNoCampo(), "29"); // the issue date first: a reprint keeps the year
    const QString digito = titulo->CalcularDigitoNossoNumero();
    // A date of 0 counts as not given and passes the choice on to the next source.
    titulo->SetDataDocumento(0);
    EXPECT_EQ(anoNoCampo(), "30"); // then the processing date
    titulo->SetDataProcessamento(0);
    EXPECT_EQ(anoNoCampo(), "31"); // then the clock
    TextosPagina textos = Formata(titulo.get());
    // The printed text starts with "09/", so the year stands at index 3 there, and it must agree
    // with the bar code.
    EXPECT_EQ(textos.NossoNumero.mid(3, 2), "31");
    titulo->SetDataDocumento(EncodeDate(2029, 6, 1));
    // The issue date is now in June instead of December 2029, and the digit is the earlier one:
    // the year matters, not the day.
    EXPECT_EQ(titulo->CalcularDigitoNossoNumero(), digito);
    EXPECT_EQ(Formata(titulo.get()).NossoNumero.mid(3, 2), "29");
    SetNowForTests(std::nullopt);
}
