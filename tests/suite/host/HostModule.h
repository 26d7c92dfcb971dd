// The financial module as a host test program loads it: once, from the build, the way
// orlex-host loads it, and ended (LibExit) when the program's tests end.
#pragma once
#include "suite/host/HostSession.h"

namespace orlex::test {

orlex::host::TModuleLibrary &HostModule();

} // namespace orlex::test
