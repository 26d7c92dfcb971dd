// Demo data of the collection follow-up: currencies with their rates, title and collection
// species, settlement types, sales regions, teams and representatives, the demo users as
// employees with their regions and rights, customers (store networks among them) with their
// situation and credit limit, receivable titles in every state and dunning band (a few
// partly paid, some settled), post-dated cheques (some returned), block history,
// occurrences, collection comments with next contacts, instructions, the dunning ruler and
// its routines, lawyers, holidays.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QString>
#include <QStringList>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

class DemoRandom;

struct DemoCobrancaSize {
    int Customers = 80;
    int OpenTitles = 400;
    int SettledTitles = 60;
    int Cheques = 25;
    int Representatives = 8;
    int Regions = 6;
};

struct DemoCobrancaSummary {
    int Customers = 0;
    int OpenTitles = 0;
    int Cheques = 0;
};

// Inserts the rows, inside the caller's transaction, into a database with the suite's schema,
// the companies 1 .. companies and the users named (the first is the manager, the last the
// auditor). Dates count back and forth from today (a date without time).
DemoCobrancaSummary InsertCollectionDemo(orlex::engine::Connection &connection, DemoRandom &random,
                                         const DemoCobrancaSize &size, int companies,
                                         const QStringList &users, TDateTime today);

} // namespace orlex::suite
