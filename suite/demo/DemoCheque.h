// Received cheques of the demo as their screens show them: the banks, the revenue items (and
// their groups) and cost objects that the cheques and the companies' parameters name, every
// cheque completed with its revenue item, currency, local company and CMC-7 code, and
// collection instructions on some of them.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the collection and custody demo rows exist, in the caller's transaction; draws no
// random numbers, so the rest of the demo stays as the seed makes it.
void InsertChequeDemo(orlex::engine::Connection &connection);

} // namespace orlex::suite
