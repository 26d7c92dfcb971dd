// What the suite's host program and the financial module's library agree on: the library's
// file name, the exports the host looks for (C linkage) and the form of the session handle
// that DBSync receives.
#pragma once

#include "platform/db/engine/Engine.h"

#include <memory>

namespace orlex::host {

// The host's open database session. DBSync's second argument is a pointer to the host's own
// TSessionHandle variable (a TSessionHandle *); the library keeps a share of the session
// while it is attached. The session must have been opened by the same engine build.
using TSessionHandle = std::shared_ptr<orlex::engine::Connection>;

// The library, found in the host executable's own folder.
inline constexpr const char LibraryFileName[] = "libM47203_TX58196.so";

} // namespace orlex::host

extern "C" {
// DBSync(ignored, TSessionHandle *session, ignored): attaches the library to the session.
using TDBSyncProc = void (*)(void *, void *, void *);
// LibExit(): frees what the library created; nothing of it may be used afterwards.
using TLibExitProc = void (*)();
// Ex_F_Consulta_Acompanhamento_Operacional(ignored, modal).
using TScreenExportProc = void (*)(void *, bool);
// ex_remessa_custodia_cheque_bradesco / ex_retorno_custodia_cheque_bradesco: a pointer to
// the host's variable that holds its custody screen.
using TCustodyExportProc = void (*)(void **);
}
