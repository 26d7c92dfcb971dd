// Demo rows of the receivable title detail's pages, all on one open title of company 1 (the
// open title of that company with the highest key): collection instructions that went to the
// bank, a collection comment, an observation, settlements from each source, a bordero, a
// conversion, agent commissions, a cancelled settlement and a credit-bureau item (the demo
// stores no boleto); the installation gets a cooperative code so that "Observações" shows.
#pragma once

#include <QStringList>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the collection, cheque and customer demo rows exist, in the caller's transaction;
// draws no random numbers. `users` are the demo users (the first one writes the comment).
void InsertTitlePagesDemo(orlex::engine::Connection &connection, const QStringList &users);

} // namespace orlex::suite
