// The demo's notification settings for the boleto e-mail: the financial notification process
// with its sender, the boleto auto-text with its tags, the e-mail switched on for every company,
// and the financial ("FI") address of every customer partner that has an e-mail.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the companies, parameters, partners and customers exist, in the caller's
// transaction; draws no random numbers.
void InsertNotificationDemo(orlex::engine::Connection &connection, int companies);

} // namespace orlex::suite
