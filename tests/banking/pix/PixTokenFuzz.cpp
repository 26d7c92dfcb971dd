// The PSP's token answer under the fuzzer, read as the authentication reads the body of a 200:
// the token's validity is a date from the moment of the answer on (a lifetime is never
// negative, and never a number that is none).
#include "banking/pix/PixCDPSPItau.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

int ReadTokenAnswerForFuzzing(const uint8_t *data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char *>(data), qsizetype(size));
    const TDateTime agora = 46000.5;
    const TPixRespostaToken token = LerRespostaToken(answer, agora);
    if (!std::isfinite(token.Validade) || token.Validade < agora)
        __builtin_trap();
    return 0;
}

#ifdef ORLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return ReadTokenAnswerForFuzzing(data, size);
}
#endif
