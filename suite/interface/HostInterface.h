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
// the host's variable that holds its custody screen. The variable is an ICustodiaRemessa *
// (the remittance screen) or an ICustodiaRetorno * (the return screen), the interfaces of
// collection/CustodiaInterface.h through which the library reaches the screen's members:
//     ICustodiaRemessa *tela = this;
//     ex_remessa_custodia_cheque_bradesco(reinterpret_cast<void **>(&tela));
// The screen's data sets must stay open and the screen alive during the call. The writer
// and the reader refuse with a message and end in EAbort; other errors (files, database)
// reach the host as Exception. The reader applies the return items' cached updates without
// committing: the host commits its transaction and then calls CommitUpdates. Host and library
// must come from the same build, since the data sets cross between them.
using TCustodyExportProc = void (*)(void **);
}
