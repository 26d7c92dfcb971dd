// The demo's collection preferences and credit documents of customers: which collection
// species may be a default, the electronic invoice's freight modalities, the documents each
// registration type asks for, the head office's species, instructions, label layout and credit
// documents (one delivered, one pending), the natural person's fixed due weekdays and e-mailed
// shipping file.
#pragma once

#include <QStringList>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs at the end of the customer demo (it reads the customers and their registration types).
void InsertCustomerPreferencesDemo(orlex::engine::Connection &connection, const QStringList &users);

} // namespace orlex::suite
