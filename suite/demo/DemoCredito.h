// The demo's credit desk: credit-limit requests in every situation and of several origins
// (today's, so that the request list shows them at once, and older ones), the decided ones
// with their approval; the crops with their prices per date that the credit simulator
// converts a value into, company 2 an agricultural company (where the simulator is offered);
// the approval levels and more kinds of price table; a cooperative member with its role.
#pragma once

#include <QStringList>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs at the end of the customer demo.
void InsertCreditDemo(orlex::engine::Connection &connection, const QStringList &users);

} // namespace orlex::suite
