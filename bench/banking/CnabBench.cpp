// CNAB files per second: return lines read into titles (the bank readers on lines already in
// memory, and the batch from the file's bytes; aim: a million lines a second), and remittance
// lines written from titles (no aim).
#include "banking/boleto/blBancos.h"
#include "banking/boleto/blCnab.h"
#include "banking/boleto/blCob104.h"
#include "banking/boleto/blCob341.h"
#include "banking/boleto/blCobranca.h"
#include "bench/banking/Medidas.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int Detalhes = 10000;

QStringList Linhas(const char *ANome)
{
    QFile arquivo(QStringLiteral(ORLEX_BENCH_DATA "/banking/cnab/") + ANome);
    arquivo.open(QIODevice::ReadOnly);
    TStringList linhas;
    orlex::banking::cnab::CarregaLinhas(arquivo.readAll(), linhas);
    QStringList resultado;
    for (int i = 0; i < linhas.Count(); ++i)
        resultado << linhas.Get(i);
    return resultado;
}

// A return of the published file's header and trailer around ADetalhes records, repeated from
// the published details (ARegistros lines per title).
TStringList &Retorno(const char *ANome, int AInicio, int ARegistros)
{
    static std::map<QString, std::unique_ptr<TStringList>> retornos;
    auto &retorno = retornos[QLatin1String(ANome)];
    if (!retorno) {
        const QStringList publicado = Linhas(ANome);
        retorno = std::make_unique<TStringList>();
        for (int i = 0; i < AInicio; ++i)
            retorno->Add(publicado[i]);
        const int titulos = (publicado.size() - AInicio - (AInicio == 1 ? 1 : 2)) / ARegistros;
        for (int n = 0; n < Detalhes / ARegistros; ++n)
            for (int r = 0; r < ARegistros; ++r)
                retorno->Add(publicado[AInicio + (n % titulos) * ARegistros + r]);
        for (int i = AInicio == 1 ? publicado.size() - 1 : publicado.size() - 2;
             i < publicado.size(); ++i)
            retorno->Add(publicado[i]);
    }
    return *retorno;
}

// The reading of the lines into the titles of a new batch; the batch is freed outside the
// measure (the file's own reading, below, counts the freeing of the titles read before).
template <class Estado, class F> void Le(Estado &state, TStringList &ALinhas, F &&ALeitor)
{
    int64_t linhas = 0;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        auto cobranca = std::make_unique<TblCobranca>(nullptr);
        TblCobranca *ponteiro = cobranca.get();
        state.ResumeTiming();
        ALeitor(ponteiro, &ALinhas);
        linhas += ALinhas.Count();
        state.PauseTiming();
        cobranca.reset();
        state.ResumeTiming();
    }
    state.counters["linhas/s"] = benchmark::Counter(double(linhas), benchmark::Counter::kIsRate);
}

template <class Estado> void RetornoItau400(Estado &state)
{
    Le(state, Retorno("341-cnab400-return.ret", 1, 1),
       [](TblCobranca *&c, TStringList *l) { TblBanco341().LerRetorno(c, l); });
}

template <class Estado> void RetornoCaixa240(Estado &state)
{
    Le(state, Retorno("104-cnab240-return.ret", 2, 2),
       [](TblCobranca *&c, TStringList *l) { TblBanco104().LerRetornoCNAB240(c, l); });
}

template <class Estado> void RetornoCaixa400(Estado &state)
{
    Le(state, Retorno("104-cnab400-return.ret", 1, 1),
       [](TblCobranca *&c, TStringList *l) { TblBanco104().LerRetornoCNAB400(c, l); });
}

// The batch from the file's bytes: loading, splitting, detection and the bank's reader.
template <class Estado> void RetornoItau400DoArquivo(Estado &state)
{
    TStringList &linhas = Retorno("341-cnab400-return.ret", 1, 1);
    QTemporaryDir pasta;
    const QString nome = pasta.filePath("retorno.ret");
    linhas.SaveToFile(nome, TEncoding::ANSI);
    TblCobranca cobranca(nullptr);
    cobranca.SetNomeArquivo(nome);
    int64_t lidas = 0;
    for ([[maybe_unused]] auto _ : state) {
        cobranca.LerRetorno();
        lidas += linhas.Count();
    }
    state.counters["linhas/s"] = benchmark::Counter(double(lidas), benchmark::Counter::kIsRate);
}

// A batch of ADetalhes titles of the bank, from a title of the published return.
std::unique_ptr<TblCobranca> Lote(const QString &ABanco, TLayoutArquivo ALayout)
{
    auto cobranca = std::make_unique<TblCobranca>(nullptr);
    cobranca->SetLayoutArquivo(ALayout);
    cobranca->SetDataArquivo(EncodeDateTime(2024, 3, 15, 14, 5, 9, 0));
    cobranca->SetNumeroArquivo(17);
    TblTitulo titulo(nullptr);
    TblCedente *cedente = titulo.Cedente();
    cedente->SetTipoInscricao(tiPessoaJuridica);
    cedente->SetNumeroCPFCGC("12345678000190");
    cedente->SetNome("Agropecuária Três Irmãos Ltda");
    cedente->SetCodigoCedente("123456");
    cedente->ContaBancaria()->Banco()->SetCodigo(ABanco);
    cedente->ContaBancaria()->SetCodigoAgencia("0057");
    cedente->ContaBancaria()->SetNumeroConta("12345");
    cedente->ContaBancaria()->SetDigitoConta("6");
    titulo.SetCarteira("109");
    titulo.SetSeuNumero("NF 1001/1");
    titulo.SetDataVencimento(EncodeDate(2024, 4, 15));
    titulo.SetDataDocumento(EncodeDate(2024, 3, 15));
    titulo.SetValorDocumento(Currency::Parse("1234,56"));
    titulo.Sacado()->SetNome("José da Conceição");
    titulo.Sacado()->SetNumeroCPFCGC("12345678909");
    titulo.Sacado()->Endereco()->SetRua("Rua São João");
    titulo.Sacado()->Endereco()->SetNumero("123");
    titulo.Sacado()->Endereco()->SetCidade("Toledo");
    titulo.Sacado()->Endereco()->SetEstado("PR");
    titulo.Sacado()->Endereco()->SetCEP("85900000");
    for (int i = 0; i < Detalhes; ++i) {
        titulo.SetNossoNumero(ABanco == QLatin1String("104")
                                  ? QStringLiteral("140000000%1").arg(i, 8, 10, QChar(u'0'))
                                  : QString::number(10000000 + i));
        cobranca->Titulos()->Add(&titulo);
    }
    return cobranca;
}

template <class Estado> void Escreve(Estado &state, const QString &ABanco, TLayoutArquivo ALayout)
{
    auto cobranca = Lote(ABanco, ALayout);
    std::unique_ptr<TblRegrasBanco> regras = FindBancoClass("TblBanco" + ABanco)();
    TStringList remessa;
    TStringList *linhas = &remessa;
    TblCobranca *ponteiro = cobranca.get();
    int64_t escritas = 0;
    for ([[maybe_unused]] auto _ : state) {
        regras->GerarRemessa(ponteiro, linhas);
        escritas += remessa.Count();
    }
    state.counters["linhas/s"] = benchmark::Counter(double(escritas), benchmark::Counter::kIsRate);
}

template <class Estado> void RemessaItau400(Estado &state)
{
    Escreve(state, "341", laCNAB400);
}

template <class Estado> void RemessaCaixa240(Estado &state)
{
    Escreve(state, "104", laCNAB240);
}

using benchbanking::TPassadas;
const std::vector<benchbanking::TMedida> Medidas = {
    {"RetornoItau400", RetornoItau400<benchmark::State>, RetornoItau400<TPassadas>, "linhas/s",
     1e6},
    {"RetornoCaixa240", RetornoCaixa240<benchmark::State>, RetornoCaixa240<TPassadas>, "linhas/s",
     1e6},
    {"RetornoCaixa400", RetornoCaixa400<benchmark::State>, RetornoCaixa400<TPassadas>, "linhas/s",
     1e6},
    {"RetornoItau400DoArquivo", RetornoItau400DoArquivo<benchmark::State>,
     RetornoItau400DoArquivo<TPassadas>, "linhas/s", 1e6},
    {"RemessaItau400", RemessaItau400<benchmark::State>, RemessaItau400<TPassadas>, "linhas/s", 0},
    {"RemessaCaixa240", RemessaCaixa240<benchmark::State>, RemessaCaixa240<TPassadas>, "linhas/s",
     0},
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication aplicacao(argc, argv);
    RegisterBoletoBanks();
    return benchbanking::Executa(argc, argv, Medidas, benchmark::kMillisecond);
}
