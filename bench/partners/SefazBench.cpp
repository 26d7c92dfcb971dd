// The decoding of the character references of the taxpayer-registry answer's fields: a field of
// plain letters (the baseline) against one of as many "&" without a ";" (each "&" starts a
// reference that never ends), at three sizes. Google Benchmark fits each shape's growth
// (the "BigO" lines): both are to be linear, and the ratio of the two at a size a small
// constant.
#include "partners/U_SEFAZ.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

void Decode(benchmark::State &state, QChar fill)
{
    const QString field(qsizetype(state.range(0)), fill);
    for (auto _ : state)
        benchmark::DoNotOptimize(orlex::partners::DecodificaEntidades(field));
    state.SetComplexityN(state.range(0));
}

void BM_DecodificaLetras(benchmark::State &state)
{
    Decode(state, u'a');
}

void BM_DecodificaEComerciais(benchmark::State &state)
{
    Decode(state, u'&');
}

} // namespace

BENCHMARK(BM_DecodificaLetras)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DecodificaEComerciais)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK_MAIN();
