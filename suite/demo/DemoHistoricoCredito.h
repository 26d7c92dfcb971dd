// The demo's customer history credit pages: every company asks a reason and an evaluation date
// for a credit-limit change (30 days) and runs the punctuality policy; the first customers get
// their credit settings, a year of credit-limit changes with their reasons, and punctuality
// rows (one limit frozen, one frozen and released).
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QStringList>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the customers and the collection demo.
void InsertCreditHistoryDemo(orlex::engine::Connection &connection, const QStringList &users,
                             int companies, TDateTime today);

} // namespace orlex::suite
