// What the banking benchmarks share: a table of measures (each benchmark's name, its rate
// counter and its aim), the summary of their rates printed after the run beside the aims, and
// a run of a measure's body outside the benchmark library for callgrind, which counts the
// instructions of the work the benchmark times (bench/banking/instructions).
#pragma once

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace benchbanking {

// A fixed number of passes of a measure's body, with the loop and the pause and resume of
// benchmark::State: callgrind's instrumentation is on where the benchmark's timing runs (from
// the loop's start to its end, but for the pauses), when AInstrumentar is set.
class TPassadas {
public:
    TPassadas(int64_t AQuantas, bool AInstrumentar)
        : FQuantas(AQuantas), FInstrumentar(AInstrumentar)
    {
    }
    struct iterator {
        int64_t N;
        TPassadas *Passadas;
        bool operator!=(const iterator &AOutro) const
        {
            if (N != AOutro.N)
                return true;
            Passadas->PauseTiming();
            return false;
        }
        void operator++() { ++N; }
        // A value the loop's variable never uses, as benchmark::State's.
        struct __attribute__((unused)) TNada {};
        TNada operator*() const { return {}; }
    };
    iterator begin()
    {
        ResumeTiming();
        return {0, this};
    }
    iterator end() { return {FQuantas, this}; }
    void PauseTiming()
    {
        if (FInstrumentar)
            CALLGRIND_STOP_INSTRUMENTATION;
    }
    void ResumeTiming()
    {
        if (FInstrumentar)
            CALLGRIND_START_INSTRUMENTATION;
    }
    // The counters the body sets, as benchmark::State's (a rate's value is the count itself).
    std::map<std::string, benchmark::Counter> counters;

private:
    int64_t FQuantas;
    bool FInstrumentar;
};

// A measure: its benchmark and the same body for the passes under callgrind, the counter of its
// rate (items per second of CPU time) and its aim (0: none). A measure may name its floor (a
// plain program of our own doing the same work, itself a measure of the table, run in the same
// process) and an aim as a share of the floor's rate (0: none).
struct TMedida {
    const char *Nome;
    void (*Benchmark)(benchmark::State &);
    void (*Passadas)(TPassadas &);
    const char *Taxa;
    double Meta;
    const char *Piso = nullptr;
    double MetaPiso = 0;
};

inline const TMedida *AchaMedida(const std::vector<TMedida> &AMedidas, const char *ANome)
{
    for (const TMedida &m : AMedidas)
        if (std::strcmp(m.Nome, ANome) == 0)
            return &m;
    return nullptr;
}

// "1.23 M" or "456 k".
inline std::string Grandeza(double AValor)
{
    char texto[32];
    if (AValor >= 1e6)
        std::snprintf(texto, sizeof texto, "%.2f M", AValor / 1e6);
    else
        std::snprintf(texto, sizeof texto, "%.0f k", AValor / 1e3);
    return texto;
}

// The console's report, then each measure's rate (the median of its repetitions, with the lowest
// and the highest) beside its aim, and its median as a share of its floor's median.
class TRelatorio : public benchmark::ConsoleReporter {
public:
    explicit TRelatorio(const std::vector<TMedida> &AMedidas) : FMedidas(AMedidas) {}

    void ReportRuns(const std::vector<Run> &ARuns) override
    {
        ConsoleReporter::ReportRuns(ARuns);
        for (const Run &r : ARuns) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            const TMedida *m = AchaMedida(FMedidas, r.run_name.function_name.c_str());
            const auto taxa = m ? r.counters.find(m->Taxa) : r.counters.end();
            if (taxa == r.counters.end())
                continue;
            auto &taxas = FTaxas[r.run_name.function_name];
            taxas.push_back(taxa->second.value);
            if (std::find(FOrdem.begin(), FOrdem.end(), r.run_name.function_name) == FOrdem.end())
                FOrdem.push_back(r.run_name.function_name);
        }
    }

    double Mediana(const std::string &ANome)
    {
        std::vector<double> taxas = FTaxas[ANome];
        std::sort(taxas.begin(), taxas.end());
        const size_t n = taxas.size();
        if (n == 0)
            return 0;
        return n % 2 ? taxas[n / 2] : (taxas[n / 2 - 1] + taxas[n / 2]) / 2;
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nRates per second of CPU time (median of the runs, lowest - highest):\n");
        for (const std::string &nome : FOrdem) {
            std::vector<double> taxas = FTaxas[nome];
            std::sort(taxas.begin(), taxas.end());
            const size_t n = taxas.size();
            const double mediana = Mediana(nome);
            const TMedida *m = AchaMedida(FMedidas, nome.c_str());
            std::string meta = "no aim";
            if (m->Meta > 0) {
                char vezes[64];
                std::snprintf(vezes, sizeof vezes, ": %.2f times it", mediana / m->Meta);
                meta = "aim " + Grandeza(m->Meta) + "/s" + vezes;
            }
            std::printf("  %-28s %9s %s (%s - %s, %zu runs)  %s\n", nome.c_str(),
                        Grandeza(mediana).c_str(), m->Taxa, Grandeza(taxas.front()).c_str(),
                        Grandeza(taxas.back()).c_str(), n, meta.c_str());
            if (m->Piso && Mediana(m->Piso) > 0) {
                const double parte = mediana / Mediana(m->Piso);
                std::printf("  %-28s %9.3f of its floor %s", "", parte, m->Piso);
                if (m->MetaPiso > 0)
                    std::printf(" (aim %.2f: %.2f times it)", m->MetaPiso, parte / m->MetaPiso);
                std::printf("\n");
            }
        }
        for (const auto &[nome, valor] : FExtras)
            std::printf("  %s\n", valor.c_str());
    }

    // A line printed after the rates (a measure's memory, say).
    static void Extra(const std::string &ANome, const std::string &ALinha)
    {
        FExtras[ANome] = ALinha;
    }

private:
    const std::vector<TMedida> &FMedidas;
    std::map<std::string, std::vector<double>> FTaxas;
    std::vector<std::string> FOrdem;
    static inline std::map<std::string, std::string> FExtras;
};

// The program's run: "--instrucoes NAME PASSES" runs the measure's body for a tenth of the passes
// without instrumentation (the warm-up) and then for the passes with it, and prints the items
// it counted; anything else runs the benchmarks and prints the rates.
inline int Executa(int argc, char **argv, const std::vector<TMedida> &AMedidas,
                   benchmark::TimeUnit AUnidade)
{
    if (argc == 4 && std::strcmp(argv[1], "--instrucoes") == 0) {
        const TMedida *m = AchaMedida(AMedidas, argv[2]);
        const int64_t passadas = std::atoll(argv[3]);
        if (!m || passadas <= 0) {
            std::fprintf(stderr, "no measure %s, or no passes\n", argv[2]);
            return 2;
        }
        TPassadas aquecimento(passadas / 10 + 1, false);
        m->Passadas(aquecimento);
        TPassadas medidas(passadas, true);
        m->Passadas(medidas);
        std::printf("%s %.0f\n", m->Nome, medidas.counters[m->Taxa].value);
        return 0;
    }
    for (const TMedida &m : AMedidas)
        benchmark::RegisterBenchmark(m.Nome, m.Benchmark)->Unit(AUnidade);
    benchmark::Initialize(&argc, argv);
    TRelatorio relatorio(AMedidas);
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    benchmark::Shutdown();
    return 0;
}

} // namespace benchbanking
