// The demo's settings for the receivable title detail's header: the demo users may change
// titles, the title's current account shows on the header and each bank with an account
// proposes it.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the collection and custody demos (it reads their banks and accounts).
void InsertTitleHeaderDemo(orlex::engine::Connection &connection);

} // namespace orlex::suite
