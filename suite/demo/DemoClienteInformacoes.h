// The demo's customer tabs "Informações", "Seções", "Família/Grupo", "Propriedades Rurais",
// "Dependentes", "Contatos" and the attachments: kinds of specific information with their
// listed values, commercial sections and the companies' price tables, product families and
// groups, states and a collection point, and the head office and the natural person filled on
// those tabs (the natural person's farm shows when the company farms).
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the customer demo (it reads the customers and the suppliers).
void InsertCustomerInformationDemo(orlex::engine::Connection &connection);

} // namespace orlex::suite
