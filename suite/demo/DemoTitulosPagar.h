// Demo data of accounts payable: the species "DUP" and "TIT" allowed to every demo user, a few
// suppliers with bank accounts (one inactive), and payable titles of every origin, approval
// state and currency, open and not yet due, overdue and settled, with payments from one and
// from two banks, payment instructions of one and of two kinds, titles awaiting the bank's
// return, an exchange contract and an inbound invoice behind a sales order, so that every
// column of the payable-title list shows something. The large demo adds titles up to the
// count asked, for the list's benchmark.
#pragma once

#include <QStringList>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

class DemoRandom;

// Inserts the rows into a database that holds the suite's schema and the collection demo
// (companies, currencies, banks and accounts), inside the caller's transaction. titulos: how
// many payable titles in all (at least the fixed ones).
void InsertPayableDemo(orlex::engine::Connection &connection, DemoRandom &random,
                       const QStringList &users, int companies, double today, int titulos);

} // namespace orlex::suite
