// The taxpayer-registry answer under the fuzzer, read as the lookup reads the e-document
// manager's body: as UTF-8 text, into its cStat, xMotivo and registration blocks, every field
// then freed of its character references as the lookup shows it. The reader gives an answer
// exactly when the text is well-formed XML without a document type; a decoded field is never
// longer than its text, and one without "&" stays as it is.
#include "partners/U_SEFAZ.h"

#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>

namespace {

bool WellFormedWithoutDtd(const QString &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::DTD)
            return false;
    }
    return !reader.hasError();
}

void RequireDecoded(const QString &text)
{
    const QString decoded = orlex::partners::DecodificaEntidades(text);
    if (decoded.size() > text.size() || (!text.contains(u'&') && decoded != text))
        __builtin_trap();
}

} // namespace

int ReadRegistryAnswerForFuzzing(const uint8_t *data, size_t size)
{
    const QString xml = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto answer = orlex::partners::LeRetornoCadastro(xml);
    if (answer.has_value() != WellFormedWithoutDtd(xml))
        __builtin_trap();
    RequireDecoded(xml);
    if (!answer)
        return 0;
    RequireDecoded(answer->XMotivo);
    for (const auto &block : answer->Blocos) {
        for (const QString &field : block.Campos)
            RequireDecoded(field);
    }
    return 0;
}

#ifdef ORLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return ReadRegistryAnswerForFuzzing(data, size);
}
#endif
