// The demo's accounting of customers and what the customer register's commercial tab shows:
// the classification and type of company 1's customer accounts (and company 2's chart, a
// branch of company 1), company 1 set to give customers an analytic account of their own,
// two accounting histories, and a few customers filled: the head office with its accounts per
// sales-order category, the natural person with an account per company.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs at the end of the customer demo (it reads its customers and accounts).
void InsertCustomerAccountingDemo(orlex::engine::Connection &connection, int companies);

} // namespace orlex::suite
