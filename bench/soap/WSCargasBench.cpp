// Writing and reading the cargo record of the cargo-integration binding with every field set,
// in messages per second, beside a plain read of the same answer with QXmlStreamReader (the
// baseline), and the memory that reading a hostile answer of a million empty elements takes.
#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/SoapEnvelope.h"
#include "platform/net/soap/SoapErrors.h"
#include "services/logistics/LogisticsBindings.h"
#include "services/logistics/WSCargas.h"

#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace orlex::soap;

namespace {

// A value for every field of type down to depth; an array holds two items.
TSoapValue Filled(const TTypeInfo &type, int depth)
{
    switch (type.Kind) {
    case TTypeKind::String:
        return TSoapValue::FromText(QStringLiteral("Texto com acentuação"));
    case TTypeKind::Int:
    case TTypeKind::Short:
    case TTypeKind::UnsignedByte:
        return TSoapValue::FromInteger(42);
    case TTypeKind::Long:
        return TSoapValue::FromInteger(9007199254740993LL);
    case TTypeKind::Double:
        return TSoapValue::FromFloat(-12.5);
    case TTypeKind::Boolean:
        return TSoapValue::FromBoolean(true);
    case TTypeKind::DateTime: {
        auto *value = new TXSDateTime;
        value->XSToNative(QStringLiteral("2024-03-01T10:00:00"));
        return TSoapValue::FromObject(value);
    }
    case TTypeKind::Decimal: {
        auto *value = new TXSDecimal;
        value->SetDecimalString(QStringLiteral("1234.56"));
        return TSoapValue::FromObject(value);
    }
    case TTypeKind::AnyType:
        return TSoapValue::FromVariant(7);
    case TTypeKind::Enum:
        return TSoapValue::FromEnum(type.ValueCount - 1);
    case TTypeKind::Document:
    case TTypeKind::Bytes:
        return {}; // the cargo record holds none
    case TTypeKind::Array:
        return TSoapValue::FromList({Filled(*type.ItemType, depth), Filled(*type.ItemType, depth)});
    case TTypeKind::Class: {
        // Every field set; nested contracts below the depth are present but empty.
        TRemotable *object = type.Create();
        const QList<const TFieldInfo *> fields = AllFields(type);
        for (int i = 0; depth > 0 && i < int(fields.size()); ++i)
            object->SetFieldValue(i, Filled(*fields[i]->Type, depth - 1));
        return TSoapValue::FromObject(object);
    }
    }
    return {};
}

struct TFixture {
    TFixture()
    {
        RegisterLogisticsBindings();
        InvRegistry().Find(WSCargas::IntfInfo_ICargas, Intf);
        Adicionar = FindMethod(WSCargas::IntfInfo_ICargas, QStringLiteral("AdicionarCarga"));
        Buscar = FindMethod(WSCargas::IntfInfo_ICargas, QStringLiteral("BuscarCarga"));
        Carga = Filled(WSCargas::TypeInfo_CargaIntegracao2, 1);
        Request = WriteRequest(Intf, *Adicionar, {Carga});
        // The answer of BuscarCarga with the same record in its envelope.
        const QByteArray item = WriteValueDocument(
            QStringLiteral("http://schemas.datacontract.org/2004/07/"
                           "Dominio.ObjetosDeValor.WebService.Carga"),
            QStringLiteral("CargaIntegracao"), WSCargas::TypeInfo_CargaIntegracao2, Carga);
        const QByteArray body = item.mid(item.indexOf("?>") + 2);
        Response = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                   "<BuscarCargaResponse xmlns=\"http://tempuri.org/\"><BuscarCargaResult "
                   "xmlns:a=\"http://schemas.datacontract.org/2004/07/ZIV.WebService\">"
                   "<a:Objeto>" +
                   body +
                   "</a:Objeto><a:Status>true</a:Status></BuscarCargaResult>"
                   "</BuscarCargaResponse></s:Body></s:Envelope>";
    }
    ~TFixture() { FreeValue(Carga); }

    TIntfRegEntry Intf;
    const TMethodMeta *Adicionar = nullptr;
    const TMethodMeta *Buscar = nullptr;
    TSoapValue Carga;
    QByteArray Request;
    QByteArray Response;
};

TFixture &Fixture()
{
    static TFixture fixture;
    return fixture;
}

void BM_BaselineStreamRead(benchmark::State &state)
{
    const QByteArray &response = Fixture().Response;
    for (auto _ : state) {
        QXmlStreamReader reader(response);
        qint64 elements = 0;
        while (!reader.atEnd())
            elements += reader.readNext() == QXmlStreamReader::StartElement;
        benchmark::DoNotOptimize(elements);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * response.size());
}
BENCHMARK(BM_BaselineStreamRead);

void BM_WriteCargaIntegracao(benchmark::State &state)
{
    TFixture &f = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteRequest(f.Intf, *f.Adicionar, {f.Carga}));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * f.Request.size());
}
BENCHMARK(BM_WriteCargaIntegracao);

void BM_ReadCargaIntegracao(benchmark::State &state)
{
    TFixture &f = Fixture();
    for (auto _ : state) {
        TSoapValue value = ReadResponse(f.Intf, *f.Buscar, f.Response);
        benchmark::DoNotOptimize(value.Object);
        FreeValue(value);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * f.Response.size());
}
BENCHMARK(BM_ReadCargaIntegracao);

// A 4 MB answer of a million empty elements: refused within the tree's memory limit; the
// counter tells the process's peak memory afterwards.
void BM_HostileManyElements(benchmark::State &state)
{
    QByteArray hostile = "<a>";
    hostile.reserve(4000016);
    for (int i = 0; i < 1000000; ++i)
        hostile += "<b/>";
    hostile += "</a>";
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(ParseXmlTree(hostile).Children.size());
        } catch (const ESOAPError &) {
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_HostileManyElements)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
