// Large answers of the module's bindings, one run each: the time and the memory that reading an
// answer of 50 MB dense in elements takes (a page of 2.4 million whole numbers, a page of 350,000
// load protocols of the cargo-integration service), and what the log adds to a call whose
// answer of 60 MB the log masks for the call's credential (the risk manager's token). The
// memory counter is the peak resident size the run reached above the resident size before it
// (the answer's bytes already in memory), in MB and as a ratio to the answer's size.
#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/SoapCaller.h"
#include "platform/net/soap/SoapEnvelope.h"
#include "platform/net/soap/SoapErrors.h"
#include "services/logistics/ApisulLogProd.h"
#include "services/logistics/LogisticsBindings.h"
#include "services/logistics/WSCargas.h"

#include <QFile>

#include <benchmark/benchmark.h>

using namespace orlex::soap;

namespace {

const QByteArray Wcf = "http://schemas.datacontract.org/2004/07/";

// The resident size (VmRSS) or its peak (VmHWM) in kB, from /proc/self/status.
qint64 ResidentKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Runs work once and sets the counters of its memory: the peak is reset to the current resident
// size first (clear_refs 5), so the counter is what the work itself took at its peak.
template <class TWork> void MeasureOnce(benchmark::State &state, qint64 answerBytes, TWork work)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = ResidentKb("VmRSS:");
    for (auto _ : state)
        work();
    const double peakMb = double(ResidentKb("VmHWM:") - before) / 1024.0;
    state.counters["answer_MB"] = double(answerBytes) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peakMb;
    state.counters["peak_per_answer"] = peakMb * 1024.0 * 1024.0 / double(answerBytes);
}

QByteArray Envelope(const QByteArray &operation, const QByteArray &result)
{
    return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><" +
           operation + "Response xmlns=\"http://tempuri.org/\"><" + operation + "Result " + result +
           "</" + operation + "Result></" + operation + "Response></s:Body></s:Envelope>";
}

// A page of the cargo-integration service, its items repeated up to size bytes.
QByteArray CargasPage(const QByteArray &operation, const QByteArray &itemsNs,
                      const QByteArray &item, qsizetype size)
{
    QByteArray items;
    items.reserve(size + item.size());
    qsizetype count = 0;
    while (items.size() < size) {
        items += item;
        ++count;
    }
    return Envelope(operation, "xmlns:a=\"" + Wcf + "ZIV.WebService\" xmlns:b=\"" + itemsNs +
                                   "\"><a:Objeto><a:Itens>" + items +
                                   "</a:Itens><a:NumeroTotalDeRegistro>" +
                                   QByteArray::number(count) +
                                   "</a:NumeroTotalDeRegistro></a:Objeto><a:Status>true"
                                   "</a:Status>");
}

void ReadCargasPage(benchmark::State &state, const char *operation, const QByteArray &answer)
{
    RegisterLogisticsBindings();
    TIntfRegEntry intf;
    InvRegistry().Find(WSCargas::IntfInfo_ICargas, intf);
    const TMethodMeta *method =
        FindMethod(WSCargas::IntfInfo_ICargas, QString::fromLatin1(operation));
    bool refused = false;
    MeasureOnce(state, answer.size(), [&] {
        try {
            TSoapValue value = ReadResponse(intf, *method, answer);
            benchmark::DoNotOptimize(value.Object);
            FreeValue(value);
        } catch (const ESOAPError &error) {
            refused = true;
            state.SetLabel(error.Message().toStdString());
        }
    });
    state.counters["refused"] = refused;
}

void BM_ReadDensePageOfNumbers(benchmark::State &state)
{
    const QByteArray answer =
        CargasPage("BuscarCargasAguardandoConfirmacaoCancelamento",
                   "http://schemas.microsoft.com/2003/10/Serialization/Arrays",
                   "<b:int>123456</b:int>", 50 * 1024 * 1024);
    ReadCargasPage(state, "BuscarCargasAguardandoConfirmacaoCancelamento", answer);
}
BENCHMARK(BM_ReadDensePageOfNumbers)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadDensePageOfProtocols(benchmark::State &state)
{
    const QByteArray answer = CargasPage(
        "BuscarCargasPendentesIntegracao", Wcf + "Dominio.ObjetosDeValor.WebService.Carga",
        "<b:Protocolos><b:protocoloIntegracaoCarga>123456</b:protocoloIntegracaoCarga>"
        "<b:protocoloIntegracaoPedido>654321</b:protocoloIntegracaoPedido></b:Protocolos>",
        50 * 1024 * 1024);
    ReadCargasPage(state, "BuscarCargasPendentesIntegracao", answer);
}
BENCHMARK(BM_ReadDensePageOfProtocols)->Iterations(1)->Unit(benchmark::kMillisecond);

// The transport of the logged calls: every call answers the same bytes.
class TFixedAnswer : public THttpTransport {
public:
    explicit TFixedAnswer(const QByteArray &body) : FBody(body) {}
    THttpResponse Post(const QString &, const THttpHeaders &, const QByteArray &) override
    {
        return {200, {{"Content-Type", "text/xml; charset=utf-8"}}, FBody};
    }
    THttpResponse Get(const QString &, const THttpHeaders &) override { return {}; }

private:
    QByteArray FBody;
};

// The risk manager's cargo types, 60 MB of them, for a call whose token the log masks.
QByteArray CargoTypes()
{
    const QByteArray item =
        "<m:TipoCargaModeloIntegracao><m:IdTipoCarga>739154</m:IdTipoCarga><m:TipoCarga>Granel "
        "s&#243;lido</m:TipoCarga></m:TipoCargaModeloIntegracao>";
    QByteArray items;
    items.reserve(60 * 1024 * 1024 + item.size());
    while (items.size() < 60 * 1024 * 1024)
        items += item;
    return Envelope("BuscaTiposCarga",
                    "xmlns:a=\"" + Wcf + "ApisulLog.Integracao.Modelo.Retorno\" xmlns:m=\"" + Wcf +
                        "ApisulLog.Integracao.Modelo\"><a:TiposCarga>" + items + "</a:TiposCarga>");
}

void CallForCargoTypes(benchmark::State &state, bool logged)
{
    RegisterLogisticsBindings();
    const QByteArray answer = CargoTypes();
    TFixedAnswer transport(answer);
    TXmlLimits limits;
    limits.MaxBytes = 64 * 1024 * 1024;
    limits.MaxTreeBytes = qint64(4) * 1024 * 1024 * 1024;
    TSoapCaller caller(ApisulLogProd::IntfInfo_ISMP, QStringLiteral("http://127.0.0.1:1/smp"),
                       transport);
    caller.SetLimits(limits);
    qsizetype logged_chars = 0;
    if (logged)
        caller.OnLog = [&logged_chars](const QString &text) { logged_chars += text.size(); };
    MeasureOnce(state, answer.size(), [&] {
        ApisulLogProd::BuscaTiposCargaModeloIntegracao2 busca;
        const std::unique_ptr<ApisulLogProd::RetornoBuscaTiposCarga2> tipos =
            ApisulLogProd::GetISMP(caller)->BuscaTiposCarga(739154, &busca);
        benchmark::DoNotOptimize(tipos.get());
    });
    state.counters["logged_MB"] = double(logged_chars) * 2 / (1024.0 * 1024.0);
}

void BM_CallWithoutLog(benchmark::State &state)
{
    CallForCargoTypes(state, false);
}
BENCHMARK(BM_CallWithoutLog)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CallWithLogMaskingTheToken(benchmark::State &state)
{
    CallForCargoTypes(state, true);
}
BENCHMARK(BM_CallWithLogMaskingTheToken)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
