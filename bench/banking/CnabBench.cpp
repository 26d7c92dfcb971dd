// CNAB files per second: return lines read into titles (the bank readers on lines already in
// memory, and the batch from the file's bytes; aim: a million lines a second), a return of a
// million lines read by the batch from its file beside a plain loop slicing the same fields from
// the same file (its floor), with the peak memory of each over the file's size (aim: 1.5), and
// remittance lines written from titles (no aim).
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
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <type_traits>
#include <unistd.h>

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

// ---------------------------------------------------------------------------------------------
// A return of a million lines

constexpr int LinhasMilhao = 1000000;

// The Itaú return's header, 999,998 of its details in turn and its trailer, each line ended by
// CR LF, written once in a temporary folder (401 MB).
const QString &ArquivoMilhao()
{
    static QTemporaryDir pasta;
    static const QString nome = [] {
        const TStringList &base = Retorno("341-cnab400-return.ret", 1, 1);
        const QString arquivo = pasta.filePath("milhao.ret");
        QFile saida(arquivo);
        saida.open(QIODevice::WriteOnly);
        const int detalhes = base.Count() - 2;
        QByteArray bloco;
        for (int i = 0; i < LinhasMilhao; ++i) {
            const int origem = i == 0                  ? 0
                               : i == LinhasMilhao - 1 ? base.Count() - 1
                                                       : 1 + (i - 1) % detalhes;
            bloco += base.Get(origem).toLatin1();
            bloco += "\r\n";
            if (bloco.size() > (1 << 20)) {
                saida.write(bloco);
                bloco.clear();
            }
        }
        saida.write(bloco);
        return arquivo;
    }();
    return nome;
}

qint64 TamanhoMilhao()
{
    return QFile(ArquivoMilhao()).size();
}

long StatusKb(const char *AChave)
{
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha))
        if (linha.rfind(AChave, 0) == 0)
            return std::stol(linha.substr(std::string(AChave).size()));
    return 0;
}

// What AObra takes in a fresh copy of the process (a child, its free heap given back first and
// its peak reset, so that the work meets the fresh memory that a first reading meets): the peak
// resident memory it adds, in bytes, and its CPU time, in seconds.
struct TFrio {
    double Pico = 0;
    double Segundos = 0;
};

template <class F> TFrio Frio(F &&AObra)
{
    int canal[2];
    if (pipe(canal) != 0)
        return {};
    const pid_t filho = fork();
    if (filho == 0) {
        close(canal[0]);
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long antes = StatusKb("VmRSS:");
        timespec inicio, fim;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &inicio);
        AObra();
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &fim);
        const TFrio frio{double(StatusKb("VmHWM:") - antes) * 1024.0,
                         double(fim.tv_sec - inicio.tv_sec) +
                             1e-9 * double(fim.tv_nsec - inicio.tv_nsec)};
        [[maybe_unused]] const ssize_t escritos = write(canal[1], &frio, sizeof frio);
        _exit(0);
    }
    close(canal[1]);
    TFrio frio;
    [[maybe_unused]] const ssize_t lidos = read(canal[0], &frio, sizeof frio);
    close(canal[0]);
    waitpid(filho, nullptr, 0);
    return frio;
}

// Prints, after the rates, a measure's reading in a fresh process (once a run): its rate and its
// peak memory over the file's size. The benchmark's own repetitions after the first run in a
// process that holds the memory the titles before it gave back.
template <class Estado, class F> void RelataMemoria(const char *ANome, F &&AObra)
{
    if constexpr (std::is_same_v<Estado, benchmark::State>) {
        static bool feito = false;
        if (feito)
            return;
        feito = true;
        const TFrio frio = Frio(AObra);
        char linha[200];
        std::snprintf(linha, sizeof linha,
                      "%-28s in a fresh process: %s linhas/s, peak memory %.0f MB over a file of "
                      "%.0f MB: %.2f of its size",
                      ANome, benchbanking::Grandeza(LinhasMilhao / frio.Segundos).c_str(),
                      frio.Pico / 1e6, double(TamanhoMilhao()) / 1e6,
                      frio.Pico / double(TamanhoMilhao()));
        benchbanking::TRelatorio::Extra(ANome, linha);
    }
}

// The batch from the file: the whole return read into its titles.
template <class Estado> void RetornoItau400Milhao(Estado &state)
{
    const QString &nome = ArquivoMilhao();
    auto ler = [&nome] {
        TblCobranca cobranca(nullptr);
        cobranca.SetNomeArquivo(nome);
        cobranca.LerRetorno();
        benchmark::DoNotOptimize(cobranca.Titulos()->Count());
    };
    RelataMemoria<Estado>("RetornoItau400Milhao", ler);
    int64_t lidas = 0;
    for ([[maybe_unused]] auto _ : state) {
        ler();
        lidas += LinhasMilhao;
    }
    state.counters["linhas/s"] = benchmark::Counter(double(lidas), benchmark::Counter::kIsRate);
}

// The floor: a plain loop reading the same file in blocks, cutting it into lines and slicing
// from each detail the fields the bank's reader takes (its texts copied out, its numbers, amounts
// and date read), kept for every detail as the titles are.
struct TDetalhePlano {
    char TipoInscricao[2];
    std::string Inscricao, Agencia, Conta, Digito, SeuNumero, NossoNumero, Carteira, Sacado;
    int Ocorrencia = 0, Especie = 0, Credito = 0;
    int64_t Valores[7] = {};
};

int64_t NumeroPlano(const char *ALinha, int APosicao, int ALargura)
{
    int64_t valor = 0;
    for (const char *c = ALinha + APosicao - 1; c < ALinha + APosicao - 1 + ALargura; ++c)
        valor = valor * 10 + (*c - '0');
    return valor;
}

void LePlano(const QString &ANome, std::vector<TDetalhePlano> &ADetalhes)
{
    const int arquivo = open(QFile::encodeName(ANome).constData(), O_RDONLY);
    std::vector<char> bloco(size_t(1) << 20);
    std::string resto;
    auto linha = [&ADetalhes](const char *l, size_t n) {
        if (n != 400 || l[0] != '1')
            return;
        TDetalhePlano &d = ADetalhes.emplace_back();
        std::memcpy(d.TipoInscricao, l + 1, 2);
        d.Inscricao.assign(l + 3, 14);
        d.Agencia.assign(l + 17, 4);
        d.Conta.assign(l + 23, 5);
        d.Digito.assign(l + 28, 1);
        d.SeuNumero.assign(l + 37, 25);
        d.NossoNumero.assign(l + 62, 8);
        d.Carteira.assign(l + 82, 3);
        d.Ocorrencia = int(NumeroPlano(l, 109, 2));
        d.Especie = int(NumeroPlano(l, 174, 2));
        static const int valores[7] = {153, 176, 215, 228, 241, 267, 280};
        for (int i = 0; i < 7; ++i)
            d.Valores[i] = NumeroPlano(l, valores[i], 13);
        d.Credito = int(NumeroPlano(l, 296, 6));
        d.Sacado.assign(l + 324, 30);
    };
    ssize_t lidos;
    while ((lidos = read(arquivo, bloco.data(), bloco.size())) > 0) {
        const char *p = bloco.data(), *fim = p + lidos;
        while (p < fim) {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(fim - p)));
            if (!lf) {
                resto.append(p, size_t(fim - p));
                break;
            }
            const char *l = p;
            size_t n = size_t(lf - p);
            if (!resto.empty()) {
                resto.append(p, n);
                l = resto.data();
                n = resto.size();
            }
            if (n > 0 && l[n - 1] == '\r')
                --n;
            linha(l, n);
            resto.clear();
            p = lf + 1;
        }
    }
    if (!resto.empty())
        linha(resto.data(), resto.size());
    close(arquivo);
}

template <class Estado> void PisoItau400Milhao(Estado &state)
{
    const QString &nome = ArquivoMilhao();
    auto ler = [&nome] {
        std::vector<TDetalhePlano> detalhes;
        LePlano(nome, detalhes);
        benchmark::DoNotOptimize(detalhes.size());
    };
    RelataMemoria<Estado>("PisoItau400Milhao", ler);
    int64_t lidas = 0;
    for ([[maybe_unused]] auto _ : state) {
        ler();
        lidas += LinhasMilhao;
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
    {"PisoItau400Milhao", PisoItau400Milhao<benchmark::State>, PisoItau400Milhao<TPassadas>,
     "linhas/s", 0},
    {"RetornoItau400Milhao", RetornoItau400Milhao<benchmark::State>,
     RetornoItau400Milhao<TPassadas>, "linhas/s", 1e6, "PisoItau400Milhao"},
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
