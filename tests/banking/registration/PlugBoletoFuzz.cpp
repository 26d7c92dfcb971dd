// The registration service's answers under the fuzzer, read as the client reads them: an
// inclusion's result, ids and errors, a status answer's situations, a print answer's protocol.
// Whatever the bytes, a reader answers or raises Exception with a message; nothing else.
#include "banking/registration/PlugBoletoInterno.h"

#include <cstddef>
#include <cstdint>

int LeRespostasPlugBoletoParaFuzzing(const uint8_t *data, size_t size)
{
    const QByteArray resposta(reinterpret_cast<const char *>(data), qsizetype(size));
    auto tenta = [](auto leitura) {
        try {
            leitura();
        } catch (const Exception &e) {
            if (e.Message().isEmpty())
                __builtin_trap();
        }
    };
    tenta([&] { PegaProtocoloImpressao(resposta); });
    tenta([&] {
        const QJsonObject objeto = LeObjetoPlugBoleto(resposta);
        tenta([&] {
            if (PegaResultadoInclusao(objeto) == u"SUCESSO")
                PegaIdIntegracaoSucesso(objeto);
        });
        tenta([&] { PegaIdIntegracaoFalha(objeto); });
        tenta([&] { PegaErrosInclusao(objeto); });
        tenta([&] { SituacoesPedidasPlugBoleto(objeto, {QStringLiteral("PB0001")}); });
    });
    return 0;
}

#ifdef ORLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return LeRespostasPlugBoletoParaFuzzing(data, size);
}
#endif
