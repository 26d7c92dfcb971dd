// Demo rows of the settlement screen's page "Títulos Liquidados": settled items of each kind
// for company 1 a few days before today (a bank movement of two titles, a direct write-off, a
// cheque settlement and a conversion into a new title), and the right to cancel settlements
// for every demo user.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the collection, cheque and title demo rows exist, in the caller's transaction;
// draws no random numbers.
void InsertSettlementDemo(orlex::engine::Connection &connection, double today);

} // namespace orlex::suite
