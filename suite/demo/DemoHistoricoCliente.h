// Demo data of the customer history detail: for the customers with the most titles and cheques,
// six months of sales orders with their items, billed by invoices with their product lines (one
// invoice came back in part on an inbound invoice), and their partners, so that the history's
// invoices, products, items and partners pages read as a customer's.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Inserts the rows into a database that holds the suite's schema and the collection demo's
// customers and titles, inside the caller's transaction; today is the day the orders count back
// from.
void InsertCustomerHistoryDemo(orlex::engine::Connection &connection, double today);

} // namespace orlex::suite
