// The demo's data of the supplier register's tabs of sub-records: a materials register in the
// families and groups, company 1's chart of supplier accounts (made to give suppliers analytic
// accounts), the entry-invoice categories, and the first suppliers that have a partner filled
// with groups and materials, accounts, purchase-block history and occurrences.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the demo's suppliers and partners exist; writes nothing twice (a supplier that
// already supplies a group is left as it is), whoever made the supplier rows.
void InsertSupplierTabsDemo(orlex::engine::Connection &connection);

} // namespace orlex::suite
