// Demo data of the payable-title detail's read-only tabs, over the payables demo's titles: on
// the first open national-currency title of other expenses a payment reversed, an invoice
// settlement abated by a return note, one awaiting approval and two cancelled settlements; on
// the first open national advance its cost line, invoice links that compensate most of it and
// a refund received in part, and the settlement of another title it paid; a conversion of two
// titles into an open conversion title; inbound invoices with their purchase orders.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Inserts the rows after the payables demo, inside the caller's transaction; nothing when the
// titles it builds on are not there.
void InsertPayableHistoryDemo(orlex::engine::Connection &connection, double today);

} // namespace orlex::suite
