// The demo's business partners: an ORLEX_VEN.ENTIDADE row for every customer, agent, employee
// and supplier of the demo, with their role links, and partners of every legal form and of
// the roles no other part of the demo makes (carrier, livestock farmer and adviser,
// cooperative member, contractor, a foreign party, an inactive partner, one without roles);
// the cities and postal codes of their addresses, the countries, the register's rights, the
// pre-registrations, the units of measure and a few change-log rows.
#pragma once

#include <QStringList>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the collection demo (it reads its customers, agents, employees and suppliers).
void InsertEntityDemo(orlex::engine::Connection &connection, const QStringList &users);

} // namespace orlex::suite
