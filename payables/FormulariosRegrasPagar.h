// The form classes of the accounts payable that this unit makes known to the layouts (each
// class once per process; calling again does nothing new).
#pragma once

namespace orlex::payables {
void RegisterPayablesRegrasFormClasses();
} // namespace orlex::payables
