// The bar codes, digitable lines, ASBACE keys and nosso-número digits of a large table of titles
// over every bank and the portfolios their rules tell apart, each with its field values drawn
// from a fixed sequence, compared with the table recorded in tests/data/banking: any change of
// what a bank's rules give a title (or of the refusal of one) shows as a changed row.
#include "banking/boleto/blBancos.h"
#include "banking/boleto/blCobranca.h"
#include "platform/rtl/DateUtils.h"
#include "tests/banking/boleto/BoletoTestData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdint>
#include <functional>

using boletotest::CodigosDosBancos;

namespace {

// A fixed pseudo-random sequence (64-bit linear congruential, high bits).
class TSequencia {
public:
    explicit TSequencia(uint64_t ASemente) : FEstado(ASemente * 0x9E3779B97F4A7C15ULL + 1) {}
    uint32_t Proximo(uint32_t ALimite)
    {
        FEstado = FEstado * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t((FEstado >> 33) % ALimite);
    }
    bool Chance(uint32_t APorCento) { return Proximo(100) < APorCento; }
    template <size_t N> const char *Um(const char *const (&AOpcoes)[N])
    {
        return AOpcoes[Proximo(N)];
    }
    QString Numero(int ATamanho)
    {
        QString texto;
        for (int i = 0; i < ATamanho; ++i)
            texto += QChar(u'0' + Proximo(10));
        return texto;
    }
    // Digits of a length from 1 to AMaximo, now and then a value that no field takes.
    QString Campo(int AMaximo)
    {
        static const char *const estranhos[] = {"", " ", "12a4", " 0042 ",
                                                "000000000000000000000001", "-1", "1 2",
                                                // a no-break space and a seven
                                                ("\xC2\xA0"
                                                 "7")};
        if (Chance(4))
            return QString::fromUtf8(Um(estranhos));
        return Numero(1 + int(Proximo(uint32_t(AMaximo))));
    }

private:
    uint64_t FEstado;
};

// The portfolios the banks' rules tell apart, and some they do not.
const char *const Carteiras[] = {
    "1",   "2",   "3",   "9",   "0",   "01",  "09",  "11",  "12",  "16",  "17",  "18",  "19",
    "21",  "26",  "31",  "51",  "100", "101", "102", "104", "106", "107", "108", "109", "110",
    "111", "112", "115", "121", "122", "126", "131", "142", "143", "145", "146", "150", "157",
    "168", "174", "175", "176", "177", "178", "180", "195", "196", "198", "201", "202"};

struct TTituloTabela {
    std::unique_ptr<TblTitulo> Titulo;
    QString Descricao;
};

// The title of row ALinha of the bank: every input the rules read drawn from the sequence.
TTituloTabela TituloDaLinha(const QString &ABanco, int ALinha)
{
    TSequencia s(uint64_t(ABanco.toInt()) * 1000003ULL + uint64_t(ALinha));
    auto titulo = boletotest::TituloDoBanco(ABanco);
    TblCedente *cedente = titulo->Cedente();
    TblContaBancaria *conta = cedente->ContaBancaria();
    // Three rows in four draw each field within what every bank's rules take, so that most
    // rows give a bar code; the fourth draws every field from digits of any length and values
    // that no field takes.
    const bool livre = ALinha % 4 == 3;
    auto campo = [&](int ACabe, int AMaximo) {
        return livre ? s.Campo(AMaximo) : s.Numero(1 + int(s.Proximo(uint32_t(ACabe))));
    };
    const bool agencia3 = ABanco == QLatin1String("453");
    conta->SetCodigoAgencia(campo(agencia3 ? 3 : 4, 5));
    conta->SetDigitoAgencia(campo(1, 1));
    conta->SetPostoAgencia(campo(2, 2));
    conta->SetNumeroConta(campo(5, 9));
    conta->SetDigitoConta(s.Chance(5) ? QStringLiteral("X") : campo(1, 1));
    static const char *const correspondentes[] = {"", "", "229", "707", "422", " 422 ", "237"};
    conta->SetBancoCorrespondente(s.Um(correspondentes));
    conta->SetTipoContrato(campo(2, 2));
    conta->SetNumeroContrato(campo(7, 7));
    conta->SetDigitoContrato(campo(1, 1));
    cedente->SetCodigoCedente(campo(5, 12));
    cedente->SetDigitoCodigoCedente(campo(1, 1));
    static const int convenios[] = {4, 6, 7, 7, 9};
    cedente->SetCodigoConvenio(s.Chance(60) ? s.Numero(convenios[s.Proximo(5)]) : campo(7, 9));
    cedente->SetCodigoEmpresaBanco(campo(5, 8));
    cedente->SetCedente7posicoes(s.Chance(50));
    // The portfolio's digits that the bank's field takes, in the rows that fit.
    static const QStringList uma = {"748", "756"};
    static const QStringList duas = {"001", "004", "094", "133", "208",
                                     "237", "274", "329", "336", "457"};
    const int largura = uma.contains(ABanco) ? 1 : duas.contains(ABanco) ? 2 : 3;
    QString carteira;
    do
        carteira = QString::fromLatin1(s.Um(Carteiras));
    while (!livre && carteira.size() > largura);
    titulo->SetCarteira(carteira);
    titulo->SetNossoNumero(livre ? s.Campo(20) : s.Numero(1 + int(s.Proximo(7))));
    titulo->SetNumeroDocumento(s.Chance(80) ? campo(7, 8) : campo(6, 7) + QStringLiteral("/01"));
    static const char *const parcelas[] = {"", "1", "001", "12", "999", "1000"};
    titulo->SetParcela(s.Um(parcelas));
    titulo->SetDataJuliana(campo(4, 5));
    titulo->SetCobrancaRegistrada(s.Chance(80) ? 1 : 0);
    titulo->SetTipoImpressaoBoleto(s.Chance(50) ? 1 : 0);
    // Due dates from the factor's first day to its second cycle, and the days around its
    // restart; values from none to the field's last cent, and one beyond.
    const TDateTime primeiro = EncodeDate(1997, 10, 7);
    const TDateTime dias[] = {EncodeDate(2025, 2, 21), EncodeDate(2025, 2, 22),
                              EncodeDate(1997, 10, 6), primeiro, EncodeDate(2049, 10, 14)};
    titulo->SetDataVencimento(s.Chance(15) ? dias[s.Proximo(5)]
                                           : primeiro + double(s.Proximo(19000)));
    static const int64_t valores[] = {0, 1, 99, 123456, 9999999999LL, 10000000000LL};
    titulo->SetValorDocumento(Currency::FromCents(
        s.Chance(20) ? valores[s.Proximo(6)] : int64_t(s.Proximo(2000000000)) * 3));
    // The year of bank 237's correspondent-"422" digit comes from the title, never the clock.
    titulo->SetDataProcessamento(EncodeDate(2024 + int(s.Proximo(3)), 5, 2));
    if (s.Chance(50))
        titulo->SetDataDocumento(EncodeDate(2019 + int(s.Proximo(6)), 11, 30));

    QString d;
    QTextStream e(&d);
    e << ABanco << " carteira=" << titulo->Carteira() << " nn=" << titulo->NossoNumero()
      << " ag=" << conta->CodigoAgencia() << '-' << conta->DigitoAgencia() << '/'
      << conta->PostoAgencia() << " cc=" << conta->NumeroConta() << '-' << conta->DigitoConta()
      << " corr=" << conta->BancoCorrespondente() << " contrato=" << conta->TipoContrato() << '/'
      << conta->NumeroContrato() << '-' << conta->DigitoContrato()
      << " cedente=" << cedente->CodigoCedente() << '-' << cedente->DigitoCodigoCedente()
      << " convenio=" << cedente->CodigoConvenio() << " empresa=" << cedente->CodigoEmpresaBanco()
      << " sete=" << cedente->Cedente7posicoes() << " doc=" << titulo->NumeroDocumento()
      << " parcela=" << titulo->Parcela() << " juliana=" << titulo->DataJuliana()
      << " registrada=" << titulo->CobrancaRegistrada()
      << " impressao=" << titulo->TipoImpressaoBoleto()
      << " vencimento=" << double(titulo->DataVencimento())
      << " valor=" << titulo->ValorDocumento().Cents();
    return {std::move(titulo), d};
}

// What is asked of the title, or the message of its refusal.
QString Resultado(const std::function<QString()> &APergunta)
{
    try {
        return APergunta();
    } catch (const Exception &e) {
        return QStringLiteral("!") + e.Message();
    }
}

constexpr int LinhasPorBanco = 64;

// The row of a title: bank, row, bar code, digitable line, ASBACE key, nosso-número digit.
QString LinhaDaTabela(const QString &ABanco, int ALinha, TblTitulo *ATitulo)
{
    QString linha;
    const QString codigo = Resultado([&] {
        auto codigoBarras = ATitulo->CodigoBarra();
        return codigoBarras->Codigo() + u'\t' + codigoBarras->LinhaDigitavel();
    });
    // The road without the bar code object gives the same texts and refusals.
    const QString direto = Resultado([&] {
        const orlex::banking::TCodigoBarraLinha resultado =
            orlex::banking::CodigoBarraELinha(ATitulo);
        return resultado.Codigo + u'\t' + resultado.Linha;
    });
    EXPECT_EQ(direto, codigo) << ABanco.toStdString() << " row " << ALinha;
    linha = ABanco + u'\t' + QString::number(ALinha) + u'\t' + codigo;
    if (codigo.startsWith(u'!'))
        linha += u'\t';
    linha += u'\t' + ATitulo->ChaveASBACE() + u'\t' +
             Resultado([&] { return ATitulo->CalcularDigitoNossoNumero(); });
    return linha;
}

} // namespace

TEST(CodigoBarraTabela, EveryBankGivesTheRecordedBarCodesAndLines)
{
    RegisterBoletoBanks();
    const QString nome = orlex::test::TestData(QStringLiteral("banking/codigos-barras.tsv"));
    QFile arquivo(nome);
    EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly | QIODevice::Text)) << nome.toStdString();
    QStringList gravadas;
    QTextStream entrada(&arquivo);
    entrada.setEncoding(QStringConverter::Utf8);
    while (!entrada.atEnd()) {
        const QString linha = entrada.readLine();
        if (!linha.startsWith(u'#'))
            gravadas << linha;
    }

    QStringList atuais;
    int diferentes = 0;
    QStringList bancos = CodigosDosBancos();
    bancos.sort();
    for (const QString &banco : bancos)
        for (int i = 0; i < LinhasPorBanco; ++i) {
            TTituloTabela caso = TituloDaLinha(banco, i);
            const QString linha = LinhaDaTabela(banco, i, caso.Titulo.get());
            const qsizetype n = atuais.size();
            atuais << linha;
            if ((n >= gravadas.size() || gravadas[n] != linha) && ++diferentes <= 20)
                ADD_FAILURE() << caso.Descricao.toStdString() << "\n  recorded: "
                              << (n < gravadas.size() ? gravadas[n].toStdString() : "(none)")
                              << "\n  now:      " << linha.toStdString();
        }
    EXPECT_EQ(atuais.size(), gravadas.size());
    if (diferentes > 0 || atuais.size() != gravadas.size()) {
        // The whole table as it is now, for a look at what changed.
        QFile atual(QDir::temp().filePath(QStringLiteral("codigos-barras.tsv")));
        if (atual.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream saida(&atual);
            saida.setEncoding(QStringConverter::Utf8);
            saida << "# bank\trow\tbar code\tdigitable line\tASBACE key\tnosso-numero digit "
                     "(a refusal: ! and its message)\n";
            for (const QString &linha : atuais)
                saida << linha << '\n';
        }
        ADD_FAILURE() << diferentes
                      << " rows differ; the table as it is now: " << atual.fileName().toStdString();
    }
}
