// Demo data of the supplier register: purchase-order layouts, supplier types, sanitary
// bodies, receiving file and label models, and three suppliers whose every tab holds
// something (bank data and PIX keys of each type, warehouses, bank accounts with a payee,
// e-mail notifications sent, waiting and failed). The manager may change bank accounts and
// PIX keys (PERMITE_ALTERAR_CONTA_BANCARIO); the other demo users may not.
#pragma once

#include <QStringList>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Inserts the rows into a database that holds the suite's schema, the entity demo and the
// banks, inside the caller's transaction; users[0] is the manager.
void InsertSupplierDemo(orlex::engine::Connection &connection, const QStringList &users);

} // namespace orlex::suite
