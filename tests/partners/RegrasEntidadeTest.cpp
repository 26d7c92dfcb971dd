/*
 * Exercises the partner rules as plain functions: a row's values go into an input struct or
 * straight into arguments, and the returned result is compared with the expected one, so no window
 * or database takes part. Lookups the rules depend on are handed in as callables, which the tests
 * replace with small lambdas. The cases sit in local tables walked by one loop, and the inputs are
 * built afresh for each row so that no row affects the next. The rules for a single document or
 * phone are tested first, then the check of a whole post, which numbers its checks and stops at
 * the first refusal.
 */
#include "partners/RegrasEntidade.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using namespace orlex::partners;

// Published CPF examples (the revenue service's own worked example 111.444.777-35 and the
// widely used 529.982.247-25 and 123.456.789-09), each with a check digit changed, written
// with and without the mask.
TEST(CpfValido, PublishedNumbersAndTheirAlterations)
{
    // The changed digits cover both positions: 36 breaks the second check digit, 45 the first, and
    // 52 swaps a valid 25. Ten digits, twelve digits and empty text are refused for their length.
    // Eleven equal digits count as valid here because the arithmetic holds: nine nines weighted 10
    // down to 2 give 486, remainder 2 by 11, so the digit is 9 again.
    const struct {
        const char *Cpf;
        bool Valido;
    } cases[] = {
        {"111.444.777-35", true},  {"11144477735", true},
        {"529.982.247-25", true},  {"123.456.789-09", true},
        {"111.444.777-36", false}, {"111.444.777-45", false},
        {"529.982.247-52", false}, {"1114447773", false},
        {"111444777350", false},   {"", false},
        {"000.000.000-00", true},  {"999.999.999-99", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CpfValido(QLatin1String(c.Cpf)), c.Valido) << c.Cpf;
    // Equal digits are a separate question from CpfValido, which accepts them; a caller that wants
    // them refused has to ask both.
    EXPECT_TRUE(CpfDigitosIguais(QStringLiteral("777.777.777-77")));
    EXPECT_FALSE(CpfDigitosIguais(QStringLiteral("111.444.777-35")));
    // Ten equal digits are not enough: the answer is true for a full eleven-digit number, with the
    // mask not counted.
    EXPECT_FALSE(CpfDigitosIguais(QStringLiteral("7777777777")));
}

// The legal-form switch: one row per legal form and company country.
TEST(LayoutFormaJuridica, SwitchTable)
{
    // Brasil is not set here, so the Brazilian rows rely on its default being true.
    TConfigDocumentos brasil;
    brasil.MascaraCnpj = QStringLiteral("00.000.000/0000-00;0;_");
    brasil.MascaraCpf = QStringLiteral("000.000.000-00;0;_");
    // The copy keeps the Brazilian masks beside the foreign ones, so a rule that picked the wrong
    // mask would show up as a mismatch instead of an empty text.
    TConfigDocumentos fora = brasil;
    fora.Brasil = false;
    fora.MascaraExteriorJuridica = QStringLiteral("00000000-0;0;_");
    fora.MascaraExteriorFisica = QStringLiteral("0000000;0;_");
    fora.NomenclaturaJuridica = QStringLiteral("RUC");
    // With no name configured for the foreign document, the label falls back to "CNPJ", while the
    // mask stays the foreign one.
    TConfigDocumentos foraSemNomes = fora;
    foraSemNomes.NomenclaturaJuridica = QString();
    const struct {
        const char *Forma;
        const TConfigDocumentos *Config;
        // Height and top move together: 123 - 101 and 330 - 308 are both 22. A change to one
        // form's panel height normally needs the same shift in the label's top.
        int Altura, TopoRotulo;
        bool PainelJ, Pesquisa;
        // Taken from the configuration and not written out, so the row states which mask is
        // chosen. Form "E" expects none, even with the Brazilian configuration.
        QString Mascara;
        const char *Documento, *Nome, *Municipal;
        bool CidadeUf, Pais, Rg, Cep;
    } cases[] = {
        {"J", &brasil, 123, 330, true, false, brasil.MascaraCnpj, "CNPJ", "Razão Social",
         "Inscr. Municipal", false, false, false, true},
        {"J", &fora, 123, 330, true, true, fora.MascaraExteriorJuridica, "RUC", "Nome", "NIF",
         false, true, false, true},
        {"J", &foraSemNomes, 123, 330, true, true, fora.MascaraExteriorJuridica, "CNPJ", "Nome",
         "NIF", false, true, false, true},
        {"F", &brasil, 101, 308, false, true, brasil.MascaraCpf, "CPF", "Nome", "Inscr. Municipal",
         false, false, true, true},
        {"F", &fora, 101, 308, false, true, fora.MascaraExteriorFisica, "CPF", "Nome", "NIF", false,
         true, true, true},
        {"E", &brasil, 101, 308, false, true, QString(), "NºDocumento", "Nome", "NIF", true, true,
         false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Forma) + (c.Config->Brasil ? " Brasil" : " exterior"));
        const TLayoutFormaJuridica l = LayoutFormaJuridica(QLatin1String(c.Forma), *c.Config);
        EXPECT_EQ(l.AlturaDadosAdicionais, c.Altura);
        EXPECT_EQ(l.TopoRotuloCadastro, c.TopoRotulo);
        // The field sits two units above its label: 328 for a label at 330, 306 for one at 308.
        EXPECT_EQ(l.TopoCadastro, c.TopoRotulo - 2);
        EXPECT_EQ(l.PainelJuridica, c.PainelJ);
        EXPECT_EQ(l.PesquisaDocumento, c.Pesquisa);
        EXPECT_EQ(l.MascaraDocumento, c.Mascara);
        // These labels hold accented letters and "º", which take several bytes in UTF-8; read as
        // Latin-1, each byte would become its own character and the comparison would fail.
        EXPECT_EQ(l.RotuloDocumento, QString::fromUtf8(c.Documento));
        EXPECT_EQ(l.RotuloNome, QString::fromUtf8(c.Nome));
        EXPECT_EQ(l.RotuloInscricaoMunicipal, QLatin1String(c.Municipal));
        EXPECT_EQ(l.CidadeUfEditaveis, c.CidadeUf);
        EXPECT_EQ(l.PaisEditavel, c.Pais);
        EXPECT_EQ(l.LinhaRG, c.Rg);
        EXPECT_EQ(l.CepEditavel, c.Cep);
    }
}

// The document check by form, validity and the temporary-document setting.
TEST(ValidaDocumento, CasesOfTheTemporaryEscape)
{
    const struct {
        const char *Forma, *Texto;
        // The two flags act differently on a wrong number. Temporario accepts it with no message
        // and no mark; Controle accepts it but marks it as temporary and still returns the
        // message.
        bool Temporario, Controle;
        // Accepted and carrying a message are independent: "11222333000180" with Controle gives
        // Aceito true together with "CNPJ inválido! ". A caller must decide by Aceito, not by the
        // presence of a message.
        bool Aceito, Marca;
        const char *Mensagem;
    } cases[] = {
        {"J", "11222333000181", false, false, true, false, nullptr},
        {"J", "11222333000180", false, false, false, false, "CNPJ inválido! "},
        {"J", "11222333000180", false, true, true, true, "CNPJ inválido! "},
        {"J", "99.999.999/9999-99", false, false, false, false, "CNPJ inválido! "},
        {"J", "11222333000180", true, false, true, false, nullptr},
        {"F", "11144477735", false, false, true, false, nullptr},
        {"F", "11144477736", false, false, false, false, "CPF inválido !"},
        {"F", "11144477736", false, true, true, true, "CPF inválido !"},
        // Eleven equal digits: refused also with the escape, and never marked temporary.
        {"F", "77777777777", false, true, false, false, "CPF inválido !"},
        {"F", "777.777.777-77", false, false, false, false, "CPF inválido !"},
        {"E", "123", false, false, true, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Forma) + " " + c.Texto);
        TEntradaDocumento e;
        // Validation is off by default, so without this line the wrong numbers would be accepted,
        // as the check after the loop shows.
        e.ValidarCnpjCpf = true;
        e.DocumentoTemporario = c.Temporario;
        e.UsaControleTemporario = c.Controle;
        e.Forma = QLatin1String(c.Forma);
        e.Texto = QLatin1String(c.Texto);
        // Stands in for the CNPJ arithmetic and knows one unmasked number, so the "J" rows test
        // what is done with the answer, not the digits. No such hook is set for CPF, which is why
        // the "F" rows need a number whose check digits are right.
        e.CnpjValido = [](const QString &t) { return t == u"11222333000181"; };
        const TResultadoDocumento r = ValidaDocumento(e);
        EXPECT_EQ(r.Aceito, c.Aceito);
        EXPECT_EQ(r.MarcaTemporario, c.Marca);
        // A missing message is compared as an empty text, so nullptr in the table means that
        // nothing is to be shown.
        EXPECT_EQ(r.Mensagem ? r.Mensagem->Texto : QString(),
                  c.Mensagem ? QString::fromUtf8(c.Mensagem) : QString());
    }
    // Two separate ways past the check, both with "1", which is no CPF: first validation left off,
    // then validation on for a company outside Brazil.
    TEntradaDocumento semValidacao;
    semValidacao.Forma = QStringLiteral("F");
    semValidacao.Texto = QStringLiteral("1");
    EXPECT_TRUE(ValidaDocumento(semValidacao).Aceito);
    semValidacao.ValidarCnpjCpf = true;
    semValidacao.Brasil = false;
    EXPECT_TRUE(ValidaDocumento(semValidacao).Aceito);
}

// The minimum length holds for both types in the table, but the repeated-digit check does not:
// "33333333" is refused for type 0, passes for type 1, and is refused there once Telemarketing is
// on. Only one digit repeated throughout counts, so "39393939" passes.
TEST(ValidaTelefone, LengthAndRepeatedDigits)
{
    const struct {
        int Tipo;
        // Campo selects the field's name in the message: "T" gives Telefone, "F" gives FAX and "C"
        // gives Celular.
        const char *Numero, *Campo;
        bool Telemarketing;
        const char *Mensagem;
    } cases[] = {
        {0, "4333221100", "T", false, nullptr},
        {0, "4333221", "F", false, "Campo FAX, obrigatório ter no mínimo 8 dígitos!"},
        {0, "1234567", "C", false, "Campo Celular, obrigatório ter no mínimo 8 dígitos!"},
        {1, "1234567", "T", false, "Campo Telefone, obrigatório ter no mínimo 8 dígitos!"},
        {0, "33333333", "T", false, "Número de Telefone Inválido!"},
        {0, "99999999", "C", false, "Número de Celular Inválido!"},
        {0, "39393939", "T", false, nullptr},
        {1, "33333333", "T", false, nullptr},
        {1, "33333333", "T", true, "Número de Telefone Inválido!"},
    };
    for (const auto &c : cases) {
        const auto m = ValidaTelefone(c.Tipo, QLatin1String(c.Numero), QLatin1String(c.Campo),
                                      c.Telemarketing);
        EXPECT_EQ(m ? m->Texto : QString(), c.Mensagem ? QString::fromUtf8(c.Mensagem) : QString())
            << c.Numero;
    }
}

namespace {

// Every case of the post starts from this row, so it must pass all the checks; otherwise a case
// would report a fault it did not introduce. The "valid" case guards that. Flags and callables not
// set here keep their defaults, which must not cause a refusal.
TEntradaPost EntidadeValida()
{
    TEntradaPost e;
    e.Forma = QStringLiteral("J");
    e.Fone = QStringLiteral("4333221100");
    e.Cep = QStringLiteral("86010-000");
    e.Endereco = QStringLiteral("AV. HIGIENÓPOLIS");
    e.Numero = QStringLiteral("100");
    e.Bairro = QStringLiteral("CENTRO");
    e.Cidade = QStringLiteral("LONDRINA");
    e.Uf = QStringLiteral("PR");
    e.CpfCnpj = QStringLiteral("11222333000181");
    // Goes with the state in Uf and with ValidarInscricaoEstadual below: the same number ending in
    // 51 is refused by check 11.
    e.RgInscricao = QStringLiteral("1234567850");
    e.EMail = QStringLiteral("contato@empresa.com.br");
    e.ValidarInscricaoEstadual = true;
    // A default result has to mean accepted, since this is what lets the row through check 10.
    e.Documento = [] { return TResultadoDocumento{}; };
    return e;
}

} // namespace

// The checks of a post: each case breaks one thing of a valid row and names the check that
// refuses it first, with its message and focus.
TEST(ChecaPost, FirstFailingCheckInOrder)
{
    const struct {
        const char *Caso;
        // Changes a fresh valid row in place; a case may touch several fields when one fault needs
        // a setting to be seen.
        std::function<void(TEntradaPost &)> Altera;
        // 0 means that the post passes; other values are the number of the check that refuses.
        int Checagem;
        TFoco Foco;
        const char *Mensagem;
    } cases[] = {
        {"valid", [](TEntradaPost &) {}, 0, TFoco::Nenhum, nullptr},
        {"phone required",
         [](TEntradaPost &e) {
             e.ObrigatoriedadeTelefone = true;
             e.Fone = QVariant();
         },
         1, TFoco::Telefone, "É necessário informar o Telefone, por favor verifique! "},
        {"phone required in list mode",
         [](TEntradaPost &e) {
             // The setting lifts the requirement of check 1, and the null phone is not measured by
             // check 2 either, so the row passes.
             e.ObrigatoriedadeTelefone = e.UtilizaTelemarketing = true;
             e.Fone = QVariant();
         },
         0, TFoco::Nenhum, nullptr},
        {"short fax", [](TEntradaPost &e) { e.Fax = QStringLiteral("123"); }, 2, TFoco::Fax,
         "Campo FAX, obrigatório ter no mínimo 8 dígitos!"},
        {"repeated mobile", [](TEntradaPost &e) { e.Celular = QStringLiteral("99999999"); }, 2,
         TFoco::Celular, "Número de Celular Inválido!"},
        {"new without CEP",
         [](TEntradaPost &e) {
             // A null CEP is refused only on a new row. An empty but non-null text is refused on
             // an existing one too, so null and "" must not be exchanged in these cases.
             e.Novo = true;
             e.Cep = QVariant();
         },
         3, TFoco::Cep, "O Campo CEP não pode ser nulo! "},
        {"existing without CEP", [](TEntradaPost &e) { e.Cep = QVariant(); }, 0, TFoco::Nenhum,
         nullptr},
        {"empty CEP", [](TEntradaPost &e) { e.Cep = QString(""); }, 3, TFoco::Cep,
         "O Campo CEP não pode ser nulo! "},
        {"address of points", [](TEntradaPost &e) { e.Endereco = QStringLiteral(". . A."); }, 4,
         TFoco::Endereco,
         "O campo endereço deve conter mais que três caracteres, diferentes de pontos e espaços! "},
        {"three letters", [](TEntradaPost &e) { e.Endereco = QStringLiteral(" A.B C "); }, 0,
         TFoco::Nenhum, nullptr},
        {"no number", [](TEntradaPost &e) { e.Numero = QString(""); }, 5, TFoco::Numero,
         "O Campo Número não pode ser nulo! "},
        {"no district", [](TEntradaPost &e) { e.Bairro = QVariant(); }, 6, TFoco::Bairro,
         "O Campo Bairro não pode ser nulo! "},
        {"no city", [](TEntradaPost &e) { e.Cidade = QVariant(); }, 7, TFoco::Cidade,
         "O Campo Cidade não pode ser nulo! "},
        {"no registration", [](TEntradaPost &e) { e.RgInscricao = QVariant(); }, 8, TFoco::Nenhum,
         "O campo \"RG/Inscr. Est.\" não pode ser nulo."},
        {"document refused",
         [](TEntradaPost &e) {
             // The post takes over the document check's own message, so the text given here is the
             // one expected in the result.
             e.Documento = [] {
                 TResultadoDocumento r;
                 r.Aceito = false;
                 r.Mensagem = TMensagem{QStringLiteral("CNPJ inválido! "), mtInformation, {}};
                 return r;
             };
         },
         10, TFoco::Documento, "CNPJ inválido! "},
        {"bad registration", [](TEntradaPost &e) { e.RgInscricao = QStringLiteral("1234567851"); },
         11, TFoco::Nenhum, "A Inscrição Estadual não é válida !"},
        {"bad registration abroad",
         [](TEntradaPost &e) {
             // The number that check 11 refuses in the case above passes when the company is
             // outside Brazil.
             e.RgInscricao = QStringLiteral("1234567851");
             e.Brasil = false;
         },
         0, TFoco::Nenhum, nullptr},
        {"natural person's registration unchecked",
         [](TEntradaPost &e) {
             e.Forma = QStringLiteral("F");
             e.RgInscricao = QStringLiteral("1234567851");
             // Form "F" skips the state registration check but needs an identity card; without
             // this number check 14 would refuse the row.
             e.NumeroRg = QStringLiteral("12.345.678-9");
         },
         0, TFoco::Nenhum, nullptr},
        {"credit approval without state",
         [](TEntradaPost &e) {
             e.AprovacaoLimiteCredito = true;
             e.Uf = QVariant();
             // Keeps check 11 out of the case, so that the missing state is answered by check 12.
             e.ValidarInscricaoEstadual = false;
         },
         12, TFoco::Nenhum, "É necessário informar a Cidade !"},
        {"person without identity card",
         [](TEntradaPost &e) {
             e.Forma = QStringLiteral("F");
             // Blanks count as not filled in.
             e.NumeroRg = QStringLiteral("  ");
         },
         14, TFoco::Nenhum,
         "Para Pessoa Física, é necessário preencher o campo RG! Por favor, verifique! "},
        {"bad e-mail", [](TEntradaPost &e) { e.EMail = QStringLiteral("contato@abc"); }, 15,
         TFoco::Nenhum, "Atenção! Este email é inválido! Por favor verifique!"},
        {"owner without birth date",
         [](TEntradaPost &e) { e.ProprietarioTerceiro = [] { return true; }; }, 16,
         TFoco::DataNascimento, "É Necessário Informar a Data de Nascimento! "},
        {"owner with birth date",
         [](TEntradaPost &e) {
             // Differs from the case above only in the date, which shows that check 16 is what the
             // date satisfies.
             e.ProprietarioTerceiro = [] { return true; };
             e.DataNascimento = 30000.0;
         },
         0, TFoco::Nenhum, nullptr},
        {"billing e-mail missing",
         [](TEntradaPost &e) { e.FaltaEmailFaturamento = [] { return true; }; }, 19, TFoco::Nenhum,
         "É necessário informar ao menos um Email do tipo Faturamento na Aba Email para esta "
         "Entidade!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Caso);
        TEntradaPost e = EntidadeValida();
        // The change must come after the valid row is built and before the check, or the case
        // would test an unaltered row.
        c.Altera(e);
        const auto f = ChecaPost(e);
        EXPECT_EQ(f ? f->Checagem : 0, c.Checagem);
        // Focus alone does not tell a pass from a refusal: checks such as 8 and 15 refuse with
        // Nenhum, so the number is compared as well.
        EXPECT_EQ(f ? f->Foco : TFoco::Nenhum, c.Foco);
        EXPECT_EQ(f ? f->Mensagem.Texto : QString(),
                  c.Mensagem ? QString::fromUtf8(c.Mensagem) : QString());
    }
}

// Two faults: the earlier check answers, and a range leaves the other out.
TEST(ChecaPost, OrderAndRanges)
{
    TEntradaPost e = EntidadeValida();
    // The missing district belongs to check 6 and the e-mail with a space to check 15. The full
    // run stops at 6, the range 9 to 19 starts beyond it and reaches 15, and the range 1 to 5 ends
    // before both and finds nothing.
    e.Bairro = QVariant();
    e.EMail = QStringLiteral("a b@c.com");
    EXPECT_EQ(ChecaPost(e)->Checagem, 6);
    EXPECT_EQ(ChecaPost(e, 9, 19)->Checagem, 15);
    EXPECT_FALSE(ChecaPost(e, 1, 5));
}
