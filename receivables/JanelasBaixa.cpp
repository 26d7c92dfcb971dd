#include "receivables/JanelasBaixa.h"

namespace orlex::receivables {

JanelasBaixa &JanelasDaBaixa()
{
    static JanelasBaixa janelas;
    return janelas;
}

} // namespace orlex::receivables
