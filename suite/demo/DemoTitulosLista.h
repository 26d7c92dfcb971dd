// Demo data of the receivable title list: the outgoing invoices of three open titles of
// company 1, one of them related to an export order (sales order, container, export invoice)
// and returned in part by an inbound note, and a title whose stored boleto has a logged
// inconsistency of the batch issue, so that the list's invoice, order and "Gerado" columns show
// something.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Inserts the rows into a database that holds the suite's schema and the collection demo's
// titles, inside the caller's transaction.
void InsertTitleListDemo(orlex::engine::Connection &connection);

} // namespace orlex::suite
