// The payable-title list's "&Recibo", print and "Solicitação de C&heque", given to the list:
// the receipts of the selected titles, the list's own printout with its status boxes, and the
// cheque request of the selected titles.
#pragma once

namespace orlex::payables {

void RegistraAcoesListaPagar();

} // namespace orlex::payables
