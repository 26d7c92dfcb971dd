// BR Codes per second: the dynamic payload of a boleto's location (name and city folded, CRC16)
// as the page needs it, the static payload with key and amount, the CRC alone over a payload's
// bytes (the floor), and the reading of a payload with every check (aim: a million a second),
// printed as a share of the CRC's rate.
#include "banking/pix/PixBRCode.h"
#include "bench/banking/Medidas.h"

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

template <class Estado> void CRCDoPayload(Estado &state)
{
    const QByteArray payload =
        GerarBRCodeDinamico(Nome, Cidade, CEP, Location(7), Currency()).toLatin1();
    int64_t n = 0;
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(CRC16CCITT(payload.constData(), payload.size() - 4));
        ++n;
    }
    state.counters["codigos/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

template <class Estado> void BRCodeDinamico(Estado &state)
{
    // The locations are made beforehand: the bench measures the payload, not the URL text.
    std::vector<QString> locations;
    for (int i = 0; i < 1024; ++i)
        locations.push_back(Location(i));
    int64_t n = 0;
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(
            GerarBRCodeDinamico(Nome, Cidade, CEP, locations[size_t(n & 1023)], Currency()));
        ++n;
    }
    state.counters["codigos/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

template <class Estado> void BRCodeEstatico(Estado &state)
{
    const QString chave = QStringLiteral("123e4567-e12b-12d1-a456-426655440000");
    int64_t n = 0;
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(GerarBRCodeEstatico(Nome, Cidade, CEP, chave,
                                                     Currency::FromCents(100 + (n & 1023)),
                                                     QStringLiteral("Pedido 123"), QString()));
        ++n;
    }
    state.counters["codigos/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

template <class Estado> void LeituraBRCode(Estado &state)
{
    const QString payload = GerarBRCodeDinamico(Nome, Cidade, CEP, Location(7), Currency());
    int64_t n = 0;
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(TPixBRCode::Validar(payload));
        ++n;
    }
    state.counters["codigos/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

using benchbanking::TPassadas;
const std::vector<benchbanking::TMedida> Medidas = {
    {"CRCDoPayload", CRCDoPayload<benchmark::State>, CRCDoPayload<TPassadas>, "codigos/s", 0},
    {"BRCodeDinamico", BRCodeDinamico<benchmark::State>, BRCodeDinamico<TPassadas>, "codigos/s", 0,
     "CRCDoPayload"},
    {"BRCodeEstatico", BRCodeEstatico<benchmark::State>, BRCodeEstatico<TPassadas>, "codigos/s", 0,
     "CRCDoPayload"},
    {"LeituraBRCode", LeituraBRCode<benchmark::State>, LeituraBRCode<TPassadas>, "codigos/s", 1e6,
     "CRCDoPayload"},
};

} // namespace

int main(int argc, char **argv)
{
    return benchbanking::Executa(argc, argv, Medidas, benchmark::kNanosecond);
}
