// The form classes of the received cheques: the list and the record screen, registered by name
// (platform/ui/FormClasses.h).
#pragma once

namespace orlex::collection {

// Registers every form class of this library; running it again changes nothing.
void RegisterChequeFormClasses();

} // namespace orlex::collection
