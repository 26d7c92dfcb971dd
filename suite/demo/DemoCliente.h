// The demo's customer registers: the look-ups the customer register searches and shows
// (delivery sectors, routes and windows, registration types with the users who may use them,
// customer types and sizes, billing and service types, government-entity kinds), the rights of
// its credit-limit panel, every customer's billing address, city keys, registration type and
// defaults, and a few customers filled further: a head office with every field of its
// personal data and addresses and an approved limit, a natural person with a pending limit
// request, and one imported from another system (ORIGEM 'I', shown read-only).
#pragma once

#include <QStringList>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the entity demo (it reads the customers' partners and the cities).
void InsertCustomerDemo(orlex::engine::Connection &connection, const QStringList &users,
                        int companies);

} // namespace orlex::suite
