/*
 * Runs the return file reader on arbitrary bytes and checks the result against the rules for
 * details. The mutation test asserts the returned value, while the libFuzzer entry turns false
 * into a trap, which the fuzzer reports as a crash.
 */
#include "tests/collection/RetornoCustodiaFuzz.h"

#include "collection/CodigoCMC7.h"
#include "collection/RetornoCustodiaLayout.h"
#include "platform/rtl/SysUtils.h"

using namespace orlex::collection;

bool AnalisaRetornoParaFuzz(const uint8_t *data, size_t size)
{
    const QByteArray conteudo(reinterpret_cast<const char *>(data), qsizetype(size));
    // The batch's agency and account taken from the header itself, so that the details are
    // read as often as the header allows.
    const QString cabecalho = QString::fromLatin1(conteudo.left(conteudo.indexOf('\n')));
    // Copy counts from 1, so these are header characters 48 to 51 and 56 to 65.
    const TArquivoRetorno arquivo = AnalisaArquivoRetorno(conteudo, Trim(Copy(cabecalho, 48, 4)),
                                                          Trim(Copy(cabecalho, 56, 10)));
    if (arquivo.Falha != TFalhaCabecalhoRetorno::Nenhuma)
        return arquivo.Detalhes.empty();
    int anterior = 1;
    for (const TDetalheRetorno &d : arquivo.Detalhes) {
        if (d.Linha <= anterior)
            return false;
        anterior = d.Linha;
        if (!d.Erro.isEmpty()) {
            if (!d.Erro.endsWith(QStringLiteral(". Linha: ") + QString::number(d.Linha)))
                return false;
            continue;
        }
        // With no key, the detail can only be matched by its CMC-7 code, which must then be valid.
        if (d.Chave.isEmpty()) {
            if (!CodigoCMC7Valido(d.CodigoCMC7))
                return false;
            continue;
        }
        if (d.Chave.startsWith(u'0'))
            return false;
        for (QChar c : d.Chave)
            if (c < u'0' || c > u'9')
                return false;
    }
    return true;
}

#ifdef ORLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!AnalisaRetornoParaFuzz(data, size))
        __builtin_trap();
    return 0;
}
#endif
