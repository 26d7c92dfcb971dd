// The form classes of the bank register, registered by name (platform/ui/FormClasses.h).
#pragma once

namespace orlex::banking {

// Registers every form class of the bank register; running it again changes nothing.
void RegisterRegistersFormClasses();

} // namespace orlex::banking
