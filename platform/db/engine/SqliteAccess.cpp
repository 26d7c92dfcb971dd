// The embedded engine's capabilities (SqliteAccess.h): their type information lives here, so
// that a caller in any library asks for them by dynamic_cast.

#include "platform/db/engine/SqliteAccess.h"

namespace orlex::engine {

SqliteSession::~SqliteSession() = default;
SqliteRows::~SqliteRows() = default;

} // namespace orlex::engine
