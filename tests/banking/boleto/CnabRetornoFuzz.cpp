/*
 * Feeds arbitrary bytes to one bank's return reader, then to the batch dispatch, and answers
 * whether both left an agreed end state. LerRetornoParaFuzz gives a batch marker values, runs the
 * chosen reader and passes the outcome to Coerente, which compares batch and markers. The dispatch
 * run uses a second batch that already holds a title, so what a refusal leaves behind shows. With
 * ORLEX_LIBFUZZER defined, the same check becomes the fuzzer's entry point.
 */
#include "tests/banking/boleto/CnabRetornoFuzz.h"

#include "banking/boleto/blCnab.h"
#include "banking/boleto/blCob104.h"
#include "banking/boleto/blCob341.h"
#include "banking/boleto/blCobranca.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A batch read and refused keeps no title and its identity; one read holds titles of the bank.
bool Coerente(const TblCobranca &ACobranca, bool ALido, const QString &ABanco)
{
    const TblTituloList *titulos = ACobranca.Titulos();
    if (!ALido)
        return titulos->Count() == 0 && ACobranca.NumeroArquivo() == -1 &&
               ACobranca.DataArquivo() == -1;
    for (int i = 0; i < titulos->Count(); ++i)
        if (titulos->GetItem(i)->Cedente()->ContaBancaria()->Banco()->Codigo() != ABanco)
            return false;
    return true;
}

} // namespace

bool LerRetornoParaFuzz(TLeitorCnab ALeitor, const uint8_t *data, size_t size)
{
    const QByteArray conteudo(reinterpret_cast<const char *>(data), qsizetype(size));
    TStringList linhas;
    orlex::banking::cnab::CarregaLinhas(conteudo, linhas);
    const QString banco =
        ALeitor == TLeitorCnab::Itau400 ? QStringLiteral("341") : QStringLiteral("104");
    TblCobranca cobranca(nullptr);
    cobranca.SetNomeArquivo(QStringLiteral("retorno.ret"));
    // -1 marks number and date as untouched, which is how Coerente notices that a refused read
    // wrote one of them.
    cobranca.SetNumeroArquivo(-1);
    cobranca.SetDataArquivo(-1);
    TblCobranca *ponteiro = &cobranca;
    // Stays false when the reader throws, so an exception is held to the same rule as a plain
    // refusal.
    bool lido = false;
    try {
        switch (ALeitor) {
        case TLeitorCnab::Itau400:
            lido = TblBanco341().LerRetorno(ponteiro, &linhas);
            break;
        case TLeitorCnab::Caixa240:
            lido = TblBanco104().LerRetornoCNAB240(ponteiro, &linhas);
            break;
        case TLeitorCnab::Caixa400:
            lido = TblBanco104().LerRetornoCNAB400(ponteiro, &linhas);
            break;
        }
    } catch (const Exception &e) {
        // A refusal by exception must carry a message; an empty one fails the check.
        if (e.Message().isEmpty())
            return false;
    }
    if (!Coerente(cobranca, lido, banco))
        return false;

    // The batch's own reading: layout detection and the dispatch to the header's bank.
    TblCobranca lote(nullptr);
    const TblTitulo anterior(nullptr);
    lote.Titulos()->Add(&anterior);
    try {
        orlex::banking::LerRetornoCobranca(&lote, conteudo);
    } catch (const Exception &) {
        // The title added before the read must be gone too, so a refusal has to clear the list and
        // not just stop adding.
        return lote.Titulos()->Count() == 0;
    }
    return true;
}

#ifdef ORLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!LerRetornoParaFuzz(ORLEX_LEITOR_CNAB, data, size))
        __builtin_trap();
    return 0;
}
#endif
