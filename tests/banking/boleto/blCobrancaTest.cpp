#include "banking/boleto/blCobranca.h"
#include "platform/rtl/SysUtils.h"
#include "tests/banking/boleto/BoletoTestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using boletotest::DataIso;
using boletotest::LerTabela;
using boletotest::TituloDoBanco;
using ::testing::HasSubstr;

namespace {

template <class F> QString MensagemDe(F &&AAcao)
{
    try {
        AAcao();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("<nenhuma exceção>");
}

} // namespace

TEST(FormatarCampo, NormalisesAlignsAndCuts)
{
    struct Caso {
        const char *texto;
        int largura;
        bool esquerda;
        char16_t preenchimento;
        const char *esperado;
    };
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
    EXPECT_EQ(Modulo11("237", 9, false), "2");
    EXPECT_EQ(Modulo11("237", 9, true), "9"); // 7*2 + 3*3 + 2*4 = 31, rest 9
    EXPECT_EQ(Modulo11("1", 9, true), "2");
    EXPECT_EQ(Modulo11("0", 9, false), "0"); // rest 0
    EXPECT_EQ(Modulo11("5", 9, false), "1"); // rest 10
    EXPECT_EQ(Modulo11("6", 9, false), "0"); // rest 1
    EXPECT_EQ(Modulo11Simples("00000000001"), "9");
    EXPECT_EQ(Modulo11("1234567890", 7, true), Modulo11("0001234567890", 7, true));
    EXPECT_EQ(Modulo11RestoZeroUm("00000001", 9, false), "9");
    EXPECT_EQ(Modulo11RestoZeroUm("00000000", 9, false), "1"); // rest 0
    EXPECT_EQ(Modulo11RestoZeroUm("6", 9, false), "0");        // 12: rest 1
    EXPECT_EQ(Modulo10Pesos("000101000012340000001"), "7");
    EXPECT_EQ(RemoverZerosEsquerda("000"), "");
    EXPECT_EQ(RemoverZerosEsquerda("00123"), "123");
    EXPECT_EQ(RemoverZerosEsquerda("00-12"), "-12");
    for (const char *ruim : {"12a4", "", " 1", "1.2"}) {
        EXPECT_THROW(Modulo10(ruim), EConvertError) << ruim;
        EXPECT_THROW(Modulo11(ruim, 9, false), EConvertError) << ruim;
    }
    EXPECT_THROW(Modulo10Pesos(QString(22, u'1')), EConvertError);
}

TEST(FatorVencimento, CountsFromTheBaseAndRestartsIn2025)
{
    const auto tabela = LerTabela("due-factor.tsv");
    ASSERT_FALSE(tabela.empty());
    for (const QStringList &linha : tabela)
        EXPECT_EQ(FatorVencimento(DataIso(linha[1])), linha[0]) << linha[1].toStdString();
    // The time of day is dropped; there is no second restart.
    EXPECT_EQ(FatorVencimento(EncodeDate(2025, 2, 21) + 0.99), "9999");
    EXPECT_EQ(FatorVencimento(EncodeDate(2025, 2, 22) + 0.5), "1000");
    EXPECT_EQ(FatorVencimento(EncodeDate(1997, 10, 7)), "0");
    EXPECT_EQ(FatorVencimento(EncodeDate(2049, 10, 13)), "9999");
    EXPECT_EQ(FatorVencimento(EncodeDate(2049, 10, 14)), "10000");
}

TEST(FatorVencimento, RefusesDatesBeforeTheBase)
{
    EXPECT_THAT(MensagemDe([] { FatorVencimento(EncodeDate(1997, 10, 6)); }).toStdString(),
                HasSubstr("06/10/1997 anterior a 07/10/1997"));
    EXPECT_THAT(MensagemDe([] { FatorVencimento(0); }).toStdString(),
                HasSubstr("Data de vencimento não informada"));
}

TEST(TblCodigoBarras, DigitableLineOfPublishedBoletos)
{
    const auto tabela = LerTabela("boletos.tsv");
    ASSERT_EQ(tabela.size(), 8u);
    for (const QStringList &linha : tabela) {
        TblCodigoBarras codigo;
        codigo.SetCodigo(linha[1]);
        const QString digitavel = codigo.LinhaDigitavel();
        EXPECT_EQ(digitavel, linha[2]) << linha[1].toStdString();
        ASSERT_EQ(digitavel.size(), 54);
        for (int posicao : {6, 18, 31})
            EXPECT_EQ(digitavel.at(posicao - 1), u'.');
        for (int posicao : {12, 25, 38, 40})
            EXPECT_EQ(digitavel.at(posicao - 1), u' ');
    }
}

TEST(TblCodigoBarras, DigitableLineRefusesAnythingButFortyFourDigits)
{
    TblCodigoBarras codigo;
    for (const char *ruim : {"", "0019337370000000100050094014481606068093503",
                             "001933737000000010005009401448160606809350310",
                             "0019337370000000100050094014481606068093503X"}) {
        codigo.SetCodigo(ruim);
        EXPECT_THROW(codigo.LinhaDigitavel(), EConvertError) << ruim;
    }
}

TEST(TblBanco, CodeIsNormalisedToThreeDigits)
{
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
    for (const auto &[codigo, digito] : digitos) {
        banco.SetCodigo(codigo);
        EXPECT_EQ(banco.Digito(), digito) << codigo;
    }
}

TEST(TblTitulo, StartsWithTheLibraryDefaults)
{
    TComponent dono;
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
    EXPECT_EQ(titulo->ValorDocumento(), Currency());
    EXPECT_EQ(titulo->Instrucoes()->Count(), 0);
    EXPECT_NE(titulo->Cedente(), nullptr);
    EXPECT_NE(titulo->QRCodePix(), nullptr);
    EXPECT_EQ(toRetornoOutrasOcorrencias, 70);
    EXPECT_EQ(toRetornoRegistroConfirmado, 14);
    EXPECT_EQ(edWarrant, 30);
}

TEST(TblTitulo, AssignCopiesTheTitleButKeepsTheLocalSettings)
{
    auto origem = TituloDoBanco("237");
    origem->Cedente()->SetNome("Agropecuária Três Irmãos");
    origem->Cedente()->SetIdentificacaoEmpresa("EMP1");
    origem->Cedente()->Endereco()->SetEstado("PRX");
    origem->Cedente()->Endereco()->SetCEP("859000001");
    origem->Cedente()->ContaBancaria()->SetBancoCorrespondente("422");
    origem->Sacado()->SetNumeroCPFCGC("12345678909");
    TStringList instrucoes;
    instrucoes.Add("Não receber após o vencimento");
    instrucoes.Add("Multa de 2%");
    origem->SetInstrucoes(instrucoes);
    instrucoes.Clear();
    EXPECT_EQ(origem->Instrucoes()->Count(), 2);
    origem->SetDataJuliana("0695");
    origem->SetTipoImpressaoBoleto(1);
    origem->SetCobrancaRegistrada(0);

    TblTitulo copia(nullptr);
    copia.Assign(origem.get());
    EXPECT_EQ(copia.NossoNumero(), origem->NossoNumero());
    EXPECT_EQ(copia.Carteira(), "09");
    EXPECT_EQ(copia.DataVencimento(), origem->DataVencimento());
    EXPECT_EQ(copia.ValorDocumento(), origem->ValorDocumento());
    EXPECT_EQ(copia.Instrucoes()->Text(), origem->Instrucoes()->Text());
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
    EXPECT_EQ(copia653.CodigoBarra()->Codigo(), indusval->CodigoBarra()->Codigo());
    // Kept as they were in the copy.
    EXPECT_EQ(copia.Cedente()->IdentificacaoEmpresa(), "");
    EXPECT_EQ(copia.Cedente()->ContaBancaria()->BancoCorrespondente(), "");
    EXPECT_EQ(copia.DataJuliana(), "");
    EXPECT_EQ(copia.TipoImpressaoBoleto(), 0);
}

namespace {

int titulosLiberados = 0;

class TituloContado : public TblTitulo {
public:
    TituloContado() : TblTitulo(nullptr) {}
    ~TituloContado() override { ++titulosLiberados; }
};

class TituloEspecial : public TituloContado {};

} // namespace

TEST(TblTituloList, AddStoresACopyAndTheListFreesWhatItHolds)
{
    titulosLiberados = 0;
    {
        TblTituloList lista;
        auto meu = TituloDoBanco("237");
        EXPECT_EQ(lista.Add(meu.get()), 0);
        meu->SetNossoNumero("99");
        EXPECT_EQ(lista.GetItem(0)->NossoNumero(), "41873");
        EXPECT_NE(lista.GetItem(0), meu.get());
        EXPECT_EQ(lista.IndexOf(meu.get()), -1);

        auto *a = new TituloContado;
        auto *b = new TituloEspecial;
        lista.Insert(0, a);
        lista.Insert(2, b);
        EXPECT_EQ(lista.IndexOf(a), 0);
        EXPECT_EQ(lista.IndexOf(b), 2);
        EXPECT_EQ(lista.FindInstanceOf<TituloContado>(true), 0);
        EXPECT_EQ(lista.FindInstanceOf<TituloContado>(true, 1), -1);
        EXPECT_EQ(lista.FindInstanceOf<TituloContado>(false, 1), 2);
        EXPECT_EQ(lista.FindInstanceOf<TituloEspecial>(true, 3), -1);
        EXPECT_EQ(lista.FindInstanceOf<TblTitulo>(true), 1);

        EXPECT_EQ(lista.Remove(a), 0);
        EXPECT_EQ(titulosLiberados, 1);
        TituloContado fora;
        EXPECT_EQ(lista.Remove(&fora), -1);
        lista.SetItem(1, new TituloContado); // frees b
        EXPECT_EQ(titulosLiberados, 2);
        EXPECT_THROW(lista.GetItem(2), Exception);
        EXPECT_THROW(lista.Insert(5, nullptr), Exception);
        EXPECT_EQ(lista.Count(), 2);
    }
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
    EXPECT_EQ(cobranca.Relatorio()->Count(), 0);
}

TEST(CodigoBarra, ValueFieldIsExactCents)
{
    struct Caso {
        const char *valor;
        const char *campo;
    };
    const Caso casos[] = {{"1.234,56", "0000123456"}, {"0", "0000000000"},
                          {"0,005", "0000000001"},    {"0,0049", "0000000000"},
                          {"0,1", "0000000010"},      {"99.999.999,99", "9999999999"},
                          {"17,4", "0000001740"},     {"1234567,8949", "0123456789"}};
    auto titulo = TituloDoBanco("237");
    for (const Caso &c : casos) {
        titulo->SetValorDocumento(Currency::Parse(c.valor));
        EXPECT_EQ(titulo->CodigoBarra()->Codigo().mid(9, 10), c.campo) << c.valor;
    }
    for (const char *ruim : {"100.000.000,00", "-0,01"}) {
        titulo->SetValorDocumento(Currency::Parse(ruim));
        EXPECT_THAT(MensagemDe([&] { titulo->CodigoBarra(); }).toStdString(),
                    HasSubstr("Campo ValorDocumento inválido"))
            << ruim;
    }
}

TEST(CodigoBarra, FactorFieldFollowsTheDueDate)
{
    auto titulo = TituloDoBanco("237");
    const std::pair<TDateTime, const char *> casos[] = {
        {EncodeDate(2025, 2, 21), "9999"},  {EncodeDate(2025, 2, 22), "1000"},
        {EncodeDate(2025, 2, 23), "1001"},  {EncodeDate(1999, 1, 1), "0451"},
        {EncodeDate(2049, 10, 14), "0000"}, {EncodeDate(2049, 10, 15), "0001"}};
    for (const auto &[data, fator] : casos) {
        titulo->SetDataVencimento(data);
        EXPECT_EQ(titulo->CodigoBarra()->Codigo().mid(5, 4), fator) << fator;
    }
    titulo->SetDataVencimento(EncodeDate(1997, 1, 1));
    EXPECT_THROW(titulo->CodigoBarra(), EConvertError);
}

TEST(CodigoBarra, EachReadBuildsANewObject)
{
    auto titulo = TituloDoBanco("341");
    auto primeiro = titulo->CodigoBarra();
    auto segundo = titulo->CodigoBarra();
    EXPECT_NE(primeiro.get(), segundo.get());
    EXPECT_EQ(primeiro->Codigo(), segundo->Codigo());
    EXPECT_EQ(primeiro->Codigo().size(), 44);
}

TEST(CodigoBarra, ChaveAsbaceIsKeptOnlyForBank021)
{
    auto titulo = TituloDoBanco("021");
    const QString codigo = titulo->CodigoBarra()->Codigo();
    EXPECT_EQ(titulo->ChaveASBACE(), codigo.mid(19));
    titulo->Cedente()->ContaBancaria()->Banco()->SetCodigo("237");
    titulo->CodigoBarra();
    EXPECT_EQ(titulo->ChaveASBACE(), "");
}

TEST(AplicarMascara, FormatsByTheEditMask)
{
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
