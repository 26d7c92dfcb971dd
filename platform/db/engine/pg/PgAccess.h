// What a session on a PostgreSQL server offers beyond the engine-neutral interface, asked for at
// run time as the embedded engine's SqliteAccess.h is: the road by which the suite installs its
// server-side functions (PL/pgSQL, written in the server's own language) with its schemas.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/Export.h"

#include <QString>

namespace orlex::engine::pg {

class ORLEX_PLATFORM_API ServerSession {
public:
    virtual ~ServerSession() = default;
    // Runs a text of the server's own language as it is written (several statements, functions
    // with their bodies between $$), inside the session's transaction when one is open; a
    // failure raises EDatabaseError with the server's text and leaves the transaction as it
    // was. The functions it creates in the suite's schemas are then called by the statements
    // the session translates (PgTranslate.h, routines).
    virtual void ExecuteServerText(const QString &text) = 0;
    // Whether the server has the function of this server name
    // ("orlex_fin.pkg_titulo_receber$valor_aberto"; PgTranslate.h's ServerRoutineName).
    virtual bool HasServerFunction(const QString &serverName) = 0;
};

// The connection's server side, or nullptr for a session of another engine.
ORLEX_PLATFORM_API ServerSession *ServerSessionOf(Connection &connection);

} // namespace orlex::engine::pg
