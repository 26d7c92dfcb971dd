// The engine's own objects on a PostgreSQL server (PgSupport.sql, embedded in the program):
// the session installs them when the server lacks this version of them.
#pragma once

#include <QString>

namespace orlex::engine::pg {

// The text of PgSupport.sql.
const QString &PgSupportScript();

} // namespace orlex::engine::pg
