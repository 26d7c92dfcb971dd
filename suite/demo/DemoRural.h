// The demo's rural registers: crops and varieties, the natural person's farm with its crops,
// plots, partners, land registrations and a leased plot's contract, the second company farming
// (its customers show their rural properties), the natural person as a livestock farmer with
// his signature cards, documents and a contribution-suspension process, and the commission
// kinds of the livestock advisers.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the customer demo (it reads the partners and the farm of the natural person).
void InsertRuralDemo(orlex::engine::Connection &connection);

} // namespace orlex::suite
