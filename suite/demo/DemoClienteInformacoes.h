// The demo's customer tabs "Informações", "Seções", "Família/Grupo", "Dependentes",
// "Contatos" and the attachments: kinds of specific information with their listed values,
// commercial sections and the companies' price tables, product families and groups, and the
// head office and the natural person filled on those tabs.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the customer demo (it reads the customers and the suppliers).
void InsertCustomerInformationDemo(orlex::engine::Connection &connection);

} // namespace orlex::suite
