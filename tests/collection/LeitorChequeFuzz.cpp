// The cheque reader's reading of a packet under the fuzzer: the bytes as the serial packet
// reader hands a packet over (one character a byte), read into the cheque's code and fields.
// A packet is read exactly when, its separators ("!", ":", "<", ">", "?", "Ç", "ç") taken out,
// what is left is 30 digits; the fields are then the code's characters at their positions,
// and any other packet is refused with the reader's one message, filling nothing.
#include "collection/U_LeitorCheque.h"

#include "platform/rtl/SysUtils.h"

#include <QString>

#include <cstddef>
#include <cstdint>

int ReadChequePacketForFuzzing(const uint8_t *data, size_t size)
{
    const QString pacote =
        QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    // The code as the contract states it, kept apart from the reader's own routines.
    QString esperado;
    bool digitos = true;
    for (const QChar c : pacote) {
        if (QStringView(u"!:<>?\u00C7\u00E7").contains(c))
            continue;
        esperado += c;
        digitos = digitos && c >= u'0' && c <= u'9';
    }
    const bool valido = digitos && esperado.size() == 30;
    try {
        const TLeituraCheque leitura = LeCodigoCheque(pacote);
        if (!valido || leitura.Codigo != esperado || leitura.Banco != esperado.mid(0, 3) ||
            leitura.Agencia != esperado.mid(3, 4) || leitura.NumeroCheque != esperado.mid(11, 6) ||
            leitura.Conta != esperado.mid(23, 6))
            __builtin_trap();
    } catch (const Exception &e) {
        if (valido || e.Message() != QStringLiteral("Erro na leitura do cheque!"))
            __builtin_trap();
    }
    return 0;
}

#ifdef ORLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return ReadChequePacketForFuzzing(data, size);
}
#endif
