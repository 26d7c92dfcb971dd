// The postal-code service's answers under the fuzzer, read as the lookup reads them: through the
// binding's interface on a SOAP caller whose transport answers the input, as the answer of the
// code lookup, of the address search and of two of the data-provider operations (a variant
// result, in/out and out parameters). The first byte chooses the HTTP status and the charset
// the header names; the rest is the body. Every address read is one (no empty slot), reading
// the same answer again gives the same addresses, and the log of the calls that carry the two
// authentication arguments never shows them, whatever the answer quotes back.
#include "partners/WS_CEP.h"

#include "platform/net/HttpClient.h"
#include "platform/net/soap/SoapCaller.h"
#include "platform/net/soap/SoapErrors.h"
#include "platform/rtl/SysUtils.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

const QString HashAut = QStringLiteral("h4shsecreto");
const QString Info = QStringLiteral("inf0secreto");

class TAnswerTransport : public THttpTransport {
public:
    THttpResponse Post(const QString &, const THttpHeaders &, const QByteArray &) override
    {
        return Answer;
    }
    THttpResponse Get(const QString &, const THttpHeaders &) override { return Answer; }

    THttpResponse Answer;
};

QStringList Addresses(const WS_CEP::CepStructArray &list)
{
    QStringList texts;
    for (const WS_CEP::CepStruct *c : list) {
        if (!c)
            __builtin_trap();
        texts << QStringList{c->cod_munic(), c->cep(),        c->endereco(),
                             c->uf(),        c->nome_munic(), c->bairro()}
                     .join(u'|');
    }
    return texts;
}

// The addresses of one call, or the error it raised; the call's own errors only.
template <class TCall> QStringList Call(TCall call)
{
    try {
        const WS_CEP::CepStructArray list = call();
        const QStringList texts = Addresses(list);
        qDeleteAll(list);
        return texts;
    } catch (const ESOAPError &error) {
        return {QStringLiteral("erro"), error.Message()};
    } catch (const ERemotableException &error) {
        return {QStringLiteral("falha"), error.Message()};
    }
}

} // namespace

int ReadPostalCodeAnswerForFuzzing(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const bool registered = [] {
        RegisterWS_CEP();
        return true;
    }();
    (void)registered;
    static const int statuses[] = {200, 500, 404, 200};
    static const char *const charsets[] = {
        "", "text/xml; charset=utf-8", "text/xml; charset=ISO-8859-1", "text/xml; charset=UTF-16"};
    TAnswerTransport transport;
    transport.Answer.StatusCode = statuses[data[0] & 3];
    if (const char *contentType = charsets[(data[0] >> 2) & 3]; *contentType)
        transport.Answer.Headers = {{"Content-Type", contentType}};
    transport.Answer.Body =
        QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    TSoapCaller caller(WS_CEP::IntfInfo_ISDMCep,
                       QStringLiteral("http://127.0.0.1:1/WS/ConsultaCepWS.dll/soap/ISDMCep"),
                       transport);
    // The calls that carry the two arguments: their log never shows them.
    bool carried = true;
    caller.OnLog = [&carried](const QString &text) {
        if (carried && (text.contains(HashAut) || text.contains(Info)))
            __builtin_trap();
    };
    const std::unique_ptr<WS_CEP::ISDMCep> servico = WS_CEP::GetISDMCep(caller);
    auto consulta = [&] { return servico->ConsultaCep(HashAut, QStringLiteral("86010000"), Info); };
    const QStringList first = Call(consulta);
    if (Call(consulta) != first)
        __builtin_trap();
    Call([&] {
        return servico->ConsultaEndereco(HashAut, QStringLiteral("AV"), QString(),
                                         QStringLiteral("LONDRINA"), QStringLiteral("PR"), 30,
                                         Info);
    });
    carried = false;
    try {
        servico->AS_GetProviderNames();
        QVariant params, ownerData;
        int recsOut = 0;
        servico->AS_GetRecords(QStringLiteral("P"), -1, 0, QString(), params, ownerData, recsOut);
    } catch (const ESOAPError &) {
    } catch (const ERemotableException &) {
    }
    return 0;
}

#ifdef ORLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return ReadPostalCodeAnswerForFuzzing(data, size);
}
#endif
