// The windows the settlement screen hands a settlement to: the line detail of one line, and the
// windows that complete a settlement by bank, by cheques and by conversion into new titles. The
// screen copies them when it is created; a member left empty stops the settle action of that
// kind with a notice and nothing written.
#pragma once

#include "receivables/CompletaBaixa.h"

namespace orlex::receivables {

struct JanelasBaixa {
    EditorLinhaBaixa EditaLinha;
    CompletaBaixa Banco, Cheque, Conversao;
};

// The windows of this build: the line detail, the bank settlement, the settlement by cheques
// and the conversion.
JanelasBaixa &JanelasDaBaixa();

} // namespace orlex::receivables
