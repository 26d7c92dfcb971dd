// The demo's delinquency e-mail to the representatives: the auto-text the follow-up desk's
// "&E-mail" presets for every company, and a financial ("FI") address for each representative
// partner that has none, so that the desk's e-mail reaches them.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the notification settings (InsertNotificationDemo) and the partners exist, in the
// caller's transaction; draws no random numbers.
void InsertRepresentativeEmailDemo(orlex::engine::Connection &connection, int companies);

} // namespace orlex::suite
