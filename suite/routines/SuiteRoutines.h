// The suite's stored packages, functions and procedures that the module calls, as C++
// routines of the engine's registry: session company and NLS settings, the access, insert,
// update and delete rights, the companies a user may use, the user texts of database errors, the
// session's accounting inconsistencies and its replication mode.
#pragma once

#include "suite/routines/Export.h"

#include <QString>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Registers every routine of the suite with orlex::engine::RoutineRegistry. Idempotent;
// call it before the first statement that names a routine (OpenSuiteDatabase does).
ORLEX_SUITE_API void RegisterSuiteRoutines();

// Package state of ORLEX.PKG_ORLEX that keys the rights: the program (window) the session
// works in. Empty: only the rights rows for every program ('*') apply.
inline const QString PackageKeyPrograma = QStringLiteral("ORLEX.PKG_ORLEX.PROGRAMA");
ORLEX_SUITE_API void SetCurrentProgram(orlex::engine::Connection &connection,
                                       const QString &program);
// Whether the session user may open the program (ORLEX.PERMISSAO_PROGRAMA.NO_ACESSO, the
// program's own row before the row for every program), whatever the current program is.
ORLEX_SUITE_API bool ProgramAllowed(orlex::engine::Connection &connection, const QString &program);

// Package state of ORLEX.PKG_RPL: 1 while the session's replication mode is on
// (ENABLE_REPLICATION_MODE), 0 after DISABLE_REPLICATION_MODE.
inline const QString PackageKeyModoReplicacao = QStringLiteral("ORLEX.PKG_RPL.REPLICATION_MODE");

} // namespace orlex::suite
