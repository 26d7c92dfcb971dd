// Who a connection is and what a text from a user may do on it: the logon of a database user
// (checked by the handler the suite registers) and the check that a statement is one query
// that changes nothing, for SQL that a user writes (a free-text filter criterion), which then
// holds while it runs.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/Export.h"

#include <QString>

#include <functional>

namespace orlex::engine {

// Checks the user's password; on success makes the connection that user's session (USER,
// UID), else raises EDatabaseError. The suite registers it (suite/routines).
using LogonHandlerFn =
    std::function<void(Connection &, const QString &user, const QString &password)>;
ORLEX_PLATFORM_API void SetLogonHandler(LogonHandlerFn handler);

// Logs the user on to the connection through the registered handler. Without one, or when
// the handler refuses, raises ORA-01017 (invalid username/password; logon denied); the
// password never reaches a message.
ORLEX_PLATFORM_API void Logon(Connection &connection, const QString &user, const QString &password);

// Raises EDatabaseError unless sql is exactly one query of the suite's dialect that writes
// nothing: a SELECT or WITH statement (no ';' but a final one, no anonymous block, no
// DML, DDL, COMMIT or SET ROLE), without a sequence's NEXTVAL, without a routine that is a
// procedure or commits, and without a name of the engine's own functions (ORA_..., in any
// case, quoted or not). Errors of the text itself (syntax, unknown names) come as the engine
// raises them; a refusal is ORA-01031 naming what was found. Nothing is run.
// A text that passes is held to it wherever it runs on this connection afterwards: each run of
// it is a read-only run, in which whatever the routines it calls would change (rows, the
// schema, a sequence, the transaction, the session's company through a procedure, PRAGMA,
// ATTACH) is refused with ORA-01031 as it is tried.
ORLEX_PLATFORM_API void CheckReadOnlyQuery(Connection &connection, const QString &sql);

} // namespace orlex::engine
