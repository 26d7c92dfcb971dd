// The form classes of the boleto print engine, registered by name (platform/ui/FormClasses.h).
#pragma once

namespace orlex::banking {

// Registers every form class of this library; running it again changes nothing.
void RegisterEngineFormClasses();

} // namespace orlex::banking
