// The library's main unit: its exports to the host (C linkage), the load steps (unit
// initializations, the objects that live from load to LibExit, the short date format) and
// the library's state from load to LibExit.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QStringList>

#define ORLEX_EXPORT extern "C" __attribute__((visibility("default")))

// Each export is declared here with ORLEX_EXPORT and listed in M47203_TX58196.map, the only
// names the shared library makes visible.
// The second argument is the host's session handle (see suite/interface/HostInterface.h); the
// first and third are ignored.
ORLEX_EXPORT void DBSync(void *, void *handle, void *);
ORLEX_EXPORT void LibExit();
// The collection follow-up desk. Modal: shown only when the workstation's clock is within
// 0.125 day of the server's (both ends included), else a warning; freed either way. Not
// modal: shown modelessly and left to the application.
ORLEX_EXPORT void Ex_F_Consulta_Acompanhamento_Operacional(void *, bool modal);
// The check-custody exports: the argument is the address of the host's variable holding its
// remittance screen (an ICustodiaRemessa *) or its return screen (an ICustodiaRetorno *), see
// collection/CustodiaInterface.h; each passes it unchanged to the file writer or reader.
// Before DBSync and after LibExit they raise, touching nothing.
ORLEX_EXPORT void ex_remessa_custodia_cheque_bradesco(void **tela);
ORLEX_EXPORT void ex_retorno_custodia_cheque_bradesco(void **tela);

namespace orlex::frame {

enum class TLibraryState { Loaded, Attached, Finished };
TLibraryState LibraryState();

// The load steps, run once: unit initializations in order, then the objects created at
// load. The first call into the library runs them, once the platform units of the library
// have been initialized and the host's QApplication exists.
void CarregaBiblioteca();
bool BibliotecaCarregada();

// Whether the workstation's moment lies within 0.125 day (three hours) of the server's, both
// ends included; compared in whole milliseconds, so that 3 h passes whatever the dates'
// binary fractions.
bool RelogioConfere(TDateTime servidor, TDateTime local);

} // namespace orlex::frame
