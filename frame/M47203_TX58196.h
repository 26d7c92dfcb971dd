// The library's main unit: its exports to the host (C linkage), the load steps (unit
// initializations, the objects that live from load to LibExit, the short date format) and
// the library's state from load to LibExit.
#pragma once

#include <QStringList>

#define ORLEX_EXPORT extern "C" __attribute__((visibility("default")))

// Each export is declared here with ORLEX_EXPORT and listed in M47203_TX58196.map, the only
// names the shared library makes visible.
// The second argument is the host's session handle (see suite/host/HostInterface.h); the
// first and third are ignored.
ORLEX_EXPORT void DBSync(void *, void *handle, void *);
ORLEX_EXPORT void LibExit();

namespace orlex::frame {

enum class TLibraryState { Loaded, Attached, Finished };
TLibraryState LibraryState();

// The load steps, run once: unit initializations in order, then the objects created at
// load. The first call into the library runs them, once the platform units of the library
// have been initialized and the host's QApplication exists.
void CarregaBiblioteca();
bool BibliotecaCarregada();

} // namespace orlex::frame
