// The server's errors reported as the suite's (ORA-nnnnn texts, as the embedded engine reports
// them and as screens match them).
#pragma once

#include <QString>

struct pg_result;
struct pg_conn;

namespace orlex::engine::pg {

// Raises the error of a failed result (or of the connection when result is null) as
// EDatabaseError; sqlText is the statement, for the texts that show it.
[[noreturn]] void RaiseServerError(const pg_result *result, const pg_conn *conn,
                                   const QString &sqlText, int statementSeconds, int lockSeconds);

} // namespace orlex::engine::pg
