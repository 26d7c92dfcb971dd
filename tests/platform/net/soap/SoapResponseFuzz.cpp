/*
 * Feeds arbitrary bytes to ReadResponse once for each method of the test service, frees any value
 * returned and swallows the runtime's two exception types. Any other exception escapes to the
 * caller, which is how a wrong one shows up. With ORLEX_LIBFUZZER defined, libFuzzer drives the
 * same routine.
 */
#include "SoapResponseFuzz.h"

#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/SoapEnvelope.h"
#include "platform/net/soap/SoapErrors.h"

#include "tests/platform/net/soap/SoapTestBinding.h"

using namespace orlex::soap;

void ReadAnswerForFuzzing(const uint8_t *data, size_t size)
{
    RegisterSoapTestBinding();
    TIntfRegEntry entry;
    InvRegistry().Find(SoapTestBinding::IntfInfo_Servico, entry);
    const QByteArray answer(reinterpret_cast<const char *>(data), qsizetype(size));
    for (int i = 0; i < SoapTestBinding::IntfInfo_Servico.MethodCount; ++i) {
        try {
            TSoapValue value =
                ReadResponse(entry, SoapTestBinding::IntfInfo_Servico.Methods[i], answer);
            FreeValue(value);
        } catch (const ESOAPError &) {
        } catch (const ERemotableException &) {
        }
    }
}

#ifdef ORLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReadAnswerForFuzzing(data, size);
    return 0;
}
#endif
