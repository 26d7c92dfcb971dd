// The PIX readers of outside input under the fuzzer: a BR Code payload (as a scanner or a PSP
// hands it over) and the JSON answers of the PSP (location, charges, problem). A payload that is
// refused must be refused by Ler as well; one that is accepted must read back with the fields
// the manual bounds; a JSON answer that is read must write a document that reads the same.
#include "banking/pix/PixBRCode.h"
#include "banking/pix/PixSchemas.h"

#include <cstddef>
#include <cstdint>

namespace {

template <class TDocumento> void JsonIdaEVolta(const QByteArray &ABytes)
{
    TDocumento documento;
    if (!documento.LerJSON(ABytes))
        return;
    const QString escrito = documento.AsJSON();
    TDocumento relido;
    if (!relido.LerJSON(escrito.toUtf8()) || relido.AsJSON() != escrito)
        __builtin_trap();
}

} // namespace

int VerificarEntradaPix(const uint8_t *AData, size_t ASize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    const QString payload = QString::fromUtf8(bytes);
    const QString motivo = TPixBRCode::Validar(payload);
    try {
        const TPixBRCode code = TPixBRCode::Ler(payload);
        if (!motivo.isEmpty() || code.CRC().size() != 4 || code.NomeRecebedor().isEmpty() ||
            code.NomeRecebedor().size() > BRCodeTamanhoNome ||
            code.CidadeRecebedor().size() > BRCodeTamanhoCidade ||
            code.Chave().isEmpty() == code.URL().isEmpty())
            __builtin_trap();
    } catch (const EPixException &) {
        if (motivo.isEmpty())
            __builtin_trap();
    }
    JsonIdaEVolta<TPIXProblema>(bytes);
    JsonIdaEVolta<TPIXLocationCompleta>(bytes);
    JsonIdaEVolta<TPIXCobCompleta>(bytes);
    JsonIdaEVolta<TPIXCobVGerada>(bytes);
    return 0;
}

#ifdef ORLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return VerificarEntradaPix(data, size);
}
#endif
