// Who a connection is and what a text from a user may do on it: the logon of a database user
// (checked by the handler the suite registers) and the check that a statement is one query
// that changes nothing, for SQL that a user writes (a free-text filter criterion).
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
// DML, DDL, COMMIT or SET ROLE), without a sequence's NEXTVAL and without a routine that is a
// procedure or commits. Errors of the text itself (syntax, unknown names) come as the engine
// raises them; a refusal is ORA-01031 naming what was found. Nothing is run.
ORLEX_PLATFORM_API void CheckReadOnlyQuery(Connection &connection, const QString &sql);

} // namespace orlex::engine
