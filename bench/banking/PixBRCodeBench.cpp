// BR Codes per second: the dynamic payload of a boleto's location (name and city folded, CRC16)
// as the page needs it, the static payload with key and amount, the CRC alone over a payload's
// bytes (the baseline), and the reading of a payload with every check.
#include "banking/pix/PixBRCode.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const QString Nome = QStringLiteral("Indústria de Móveis Araucária Ltda");
const QString Cidade = QStringLiteral("São José dos Pinhais");
const QString CEP = QStringLiteral("83005-000");

QString Location(int64_t n)
{
    return QStringLiteral("pix.banco.example/qr/v2/cobv/%1").arg(n % 1000000, 32, 16, QChar(u'0'));
}

void CRCDoPayload(benchmark::State &state)
{
    const QByteArray payload =
        GerarBRCodeDinamico(Nome, Cidade, CEP, Location(1), Currency()).toLatin1();
    int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CRC16CCITT(payload.constData(), payload.size() - 4));
        ++n;
    }
    state.counters["codigos/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

void BRCodeDinamico(benchmark::State &state)
{
    // The locations are made beforehand: the bench measures the payload, not the URL text.
    std::vector<QString> locations;
    for (int i = 0; i < 1024; ++i)
        locations.push_back(Location(i));
    int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            GerarBRCodeDinamico(Nome, Cidade, CEP, locations[size_t(n & 1023)], Currency()));
        ++n;
    }
    state.counters["codigos/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

void BRCodeEstatico(benchmark::State &state)
{
    const QString chave = QStringLiteral("123e4567-e12b-12d1-a456-426655440000");
    int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GerarBRCodeEstatico(Nome, Cidade, CEP, chave,
                                                     Currency::FromCents(100 + (n & 1023)),
                                                     QStringLiteral("Pedido 123"), QString()));
        ++n;
    }
    state.counters["codigos/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

void LeituraBRCode(benchmark::State &state)
{
    const QString payload = GerarBRCodeDinamico(Nome, Cidade, CEP, Location(7), Currency());
    int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TPixBRCode::Validar(payload));
        ++n;
    }
    state.counters["codigos/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(CRCDoPayload);
BENCHMARK(BRCodeDinamico);
BENCHMARK(BRCodeEstatico);
BENCHMARK(LeituraBRCode);
BENCHMARK_MAIN();
