// The demo's customers on the register's occurrence, block, sales-agent, label-model, price-
// table and CNAE tabs: the SCPC Boa Vista reasons, label layouts, price tables and CNAE codes
// offered; a natural person's occurrences of each kind (one with an attached text file) and its
// block and unblock; the head office's agent with its visit plan and a removed link, a label
// model, its default price table and its default CNAE.
#pragma once

#include <QStringList>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs at the end of the customer demo.
void InsertCustomerOccurrencesDemo(orlex::engine::Connection &connection, const QStringList &users);

} // namespace orlex::suite
