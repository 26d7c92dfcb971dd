// The supplier's payment rules without a window: the checks of the supplier row's and of a
// bank account's payment data as tables of cases, the key's format on leaving it, its greatest
// length by type, and the keys typed into a phone or tax-number key.
#include "partners/RegrasFornecedor.h"

#include <gtest/gtest.h>

using namespace orlex::partners;

namespace {

const QString Banco =
    QStringLiteral("Atenção! É obrigatório informar o Banco! Por favor, verifique");
const QString Agencia =
    QStringLiteral("Atenção! É obrigatório informar a Agência! Por favor, verifique");
const QString Conta =
    QStringLiteral("Atenção! É obrigatório informar a Conta! Por favor, verifique");
const QString Digito =
    QStringLiteral("Atenção! É obrigatório informar o Dígito da Conta! Por favor, verifique!");
const QString TipoChave =
    QStringLiteral("Atenção! É obrigatório informar o Tipo Chave Pix! Por favor, verifique");
const QString Chave =
    QStringLiteral("Atenção! É obrigatório informar a Chave Pix! Por favor, verifique");
const QString Email =
    QStringLiteral("Padrão tipo chave E-mail está incorreto! Por favor, verifique!");
const QString CpfCnpj =
    QStringLiteral("Padrão tipo chave CPF/CNPJ está incorreto! Por favor, verifique!");
const QString Telefone =
    QStringLiteral("Padrão tipo chave Telefone está incorreto! Por favor, verifique!");

TDadosPagamento Dados(const char *banco, const char *agencia, const char *conta, const char *digito,
                      const char *tipo, const char *chave)
{
    return {QString::fromUtf8(banco),  QString::fromUtf8(agencia), QString::fromUtf8(conta),
            QString::fromUtf8(digito), QString::fromUtf8(tipo),    QString::fromUtf8(chave)};
}

struct TCaso {
    const char *Nome;
    const char *Forma;
    TDadosPagamento Dados;
    TCampoPagamento Campo;
    QString Mensagem; // without the ending of the bank/agency/account/key messages
    bool Final;       // whether the message takes the row's ending ("!!" / "!")
};

const TCaso Casos[] = {
    {"boleto, nothing", "B", Dados("", "", "", "", "", ""), TCampoPagamento::Nenhum, {}, false},
    {"boleto, key type not bank data",
     "B",
     Dados("", "", "", "", "02", ""),
     TCampoPagamento::Nenhum,
     {},
     false},
    {"boleto with bank-data key", "B", Dados("", "1", "2", "3", "05", ""), TCampoPagamento::Banco,
     Banco, true},
    {"deposit without bank", "D", Dados(" ", "1", "2", "3", "", ""), TCampoPagamento::Banco, Banco,
     true},
    {"deposit without agency", "D", Dados("237", "", "2", "3", "", ""), TCampoPagamento::Agencia,
     Agencia, true},
    {"deposit without account", "D", Dados("237", "1", "", "3", "", ""), TCampoPagamento::Conta,
     Conta, true},
    {"deposit without digit", "D", Dados("237", "1", "2", "", "", ""), TCampoPagamento::DigitoConta,
     Digito, false},
    {"deposit, agency digit not needed",
     "D",
     Dados("237", "1", "2", "3", "", ""),
     TCampoPagamento::Nenhum,
     {},
     false},
    {"pix without key type", "P", Dados("", "", "", "", "", "x"), TCampoPagamento::TipoChave,
     TipoChave, true},
    {"pix without key", "P", Dados("", "", "", "", "02", "  "), TCampoPagamento::ChavePix, Chave,
     true},
    {"pix e-mail without @", "P", Dados("", "", "", "", "02", "compras.boasafra"),
     TCampoPagamento::ChavePix, Email, false},
    {"pix e-mail",
     "P",
     Dados("", "", "", "", "02", "pix@boasafra.com.br"),
     TCampoPagamento::Nenhum,
     {},
     false},
    {"pix CPF of 10", "P", Dados("", "", "", "", "03", "1234567890"), TCampoPagamento::ChavePix,
     CpfCnpj, false},
    {"pix CPF of 11",
     "P",
     Dados("", "", "", "", "03", "52998224725"),
     TCampoPagamento::Nenhum,
     {},
     false},
    {"pix CNPJ of 14",
     "P",
     Dados("", "", "", "", "03", "33445566000186"),
     TCampoPagamento::Nenhum,
     {},
     false},
    {"pix CNPJ of 13", "P", Dados("", "", "", "", "03", "3344556600018"), TCampoPagamento::ChavePix,
     CpfCnpj, false},
    {"pix phone of 13", "P", Dados("", "", "", "", "01", "+554399887766"),
     TCampoPagamento::ChavePix, Telefone, false},
    {"pix phone of 14",
     "P",
     Dados("", "", "", "", "01", "+5543998877665"),
     TCampoPagamento::Nenhum,
     {},
     false},
    {"pix random, no format",
     "P",
     Dados("", "", "", "", "04", "a"),
     TCampoPagamento::Nenhum,
     {},
     false},
    {"pix bank data without account", "P", Dados("1", "1234", "", "", "05", ""),
     TCampoPagamento::Conta, Conta, true},
    {"pix bank data complete",
     "P",
     Dados("1", "1234", "88776", "1", "05", ""),
     TCampoPagamento::Nenhum,
     {},
     false},
};

} // namespace

// The supplier row's payment check: FORMA_LANCAMENTO and key type against what is missing.
TEST(VerificaPagamentoFornecedor, TableOfCases)
{
    for (const TCaso &c : Casos) {
        SCOPED_TRACE(c.Nome);
        const TRecusaPagamento r = VerificaPagamentoFornecedor(QLatin1String(c.Forma), c.Dados);
        EXPECT_EQ(r.Campo, c.Campo);
        EXPECT_EQ(r.Mensagem, c.Final ? c.Mensagem + QStringLiteral("!!") : c.Mensagem);
    }
}

// The same cases on a bank account: PIX (3) for 'P', current account (1) for the others; a
// current or savings account always needs its bank data; the messages end with one "!".
TEST(VerificaPagamentoConta, TableOfCases)
{
    for (const TCaso &c : Casos) {
        SCOPED_TRACE(c.Nome);
        const bool pix = QLatin1String(c.Forma) == u"P";
        const TRecusaPagamento r = VerificaPagamentoConta(pix ? 3 : 1, c.Dados);
        if (!pix && c.Dados.Banco.trimmed().isEmpty()) {
            EXPECT_EQ(r.Campo, TCampoPagamento::Banco);
            continue;
        }
        if (!pix && c.Campo == TCampoPagamento::Nenhum) {
            EXPECT_FALSE(r.Recusada());
            continue;
        }
        EXPECT_EQ(r.Campo, c.Campo);
        EXPECT_EQ(r.Mensagem, c.Final ? c.Mensagem + QStringLiteral("!") : c.Mensagem);
    }
    EXPECT_EQ(VerificaPagamentoConta(2, Dados("104", "712", "", "", "", "")).Campo,
              TCampoPagamento::Conta);
}

// Leaving the key: only the e-mail and CPF/CNPJ formats are looked at; an empty key passes.
TEST(VerificaFormatoChave, TableOfCases)
{
    const struct {
        const char *Tipo, *Chave;
        QString Mensagem;
    } casos[] = {
        {"02", "sem.arroba", Email}, {"02", " a@b ", {}},         {"02", "", {}},
        {"03", "123", CpfCnpj},      {"03", " 52998224725 ", {}}, {"03", "33445566000186", {}},
        {"01", "+55", {}},           {"04", "qualquer", {}},      {"05", "", {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(VerificaFormatoChave(QLatin1String(c.Tipo), QString::fromUtf8(c.Chave)),
                  c.Mensagem)
            << c.Tipo << ' ' << c.Chave;
}

TEST(TamanhoMaximoChave, ByKeyType)
{
    EXPECT_EQ(TamanhoMaximoChave(ChaveTelefone), 14);
    EXPECT_EQ(TamanhoMaximoChave(ChaveEmail), 77);
    EXPECT_EQ(TamanhoMaximoChave(ChaveCpfCnpj), 14);
    EXPECT_EQ(TamanhoMaximoChave(ChaveAleatoria), 40);
    EXPECT_EQ(TamanhoMaximoChave(ChaveDadosBancarios), 0);
    EXPECT_EQ(TamanhoMaximoChave(QString()), 0);
}

// Key after key into an empty key of the type, as the memo's filter lets them in.
static QString Digitado(const QString &tipo, const QString &teclas)
{
    QString texto;
    for (const QChar t : teclas) {
        const TTeclaChave r = DigitaChave(tipo, texto, t);
        texto = r.Texto;
        if (r.Aceita) {
            if (t == u'\b')
                texto.chop(1);
            else
                texto += t;
        }
    }
    return texto;
}

// The phone key takes the country code once: typed or not, "+55" is in front once; letters and
// signs stay out of the phone and tax-number keys; the other keys take everything.
TEST(DigitaChave, TableOfTypings)
{
    const struct {
        const char *Tipo, *Teclas, *Resultado;
    } casos[] = {
        {"01", "43998877665", "+5543998877665"},
        {"01", "5543998877665", "+5543998877665"},
        {"01", "+5543998877665", "+5543998877665"},
        {"01", "(43) 99887-7665", "+5543998877665"},
        {"01", "5555998877665", "+5555998877665"},
        {"01", "51999887766", "+5551999887766"},
        {"01", "4", "4"},
        {"01", "4\b", ""},
        {"01", "43\b", "+554"},
        {"03", "529.982.247-25", "52998224725"},
        {"03", "55", "55"},
        {"02", "Pix@Boa-Safra.com", "Pix@Boa-Safra.com"},
        {"04", "9f1c-7a2e", "9f1c-7a2e"},
        {"", "abc", "abc"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Digitado(QLatin1String(c.Tipo), QString::fromUtf8(c.Teclas)),
                  QString::fromUtf8(c.Resultado))
            << c.Tipo << ' ' << c.Teclas;
}
