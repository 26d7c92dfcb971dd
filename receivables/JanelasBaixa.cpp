/*
 * Keeps one process-wide table of the four settlement windows, built on the first call and handed
 * out by writable reference, so a replaced member reaches later callers.
 */
#include "receivables/JanelasBaixa.h"

#include "receivables/U_Recebimento_Titulo_Banco.h"
#include "receivables/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "receivables/U_Recebimento_Titulo_Cheque.h"
#include "receivables/U_Recebimento_Titulo_Conversao.h"

namespace orlex::receivables {

JanelasBaixa &JanelasDaBaixa()
{
    static JanelasBaixa janelas{&EditaLinhaBaixa, &CompletaBaixaBanco, &CompletaBaixaCheque,
                                &CompletaBaixaConversao};
    return janelas;
}

} // namespace orlex::receivables
