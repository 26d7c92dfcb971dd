// The form classes of the collection follow-up desk and its companions, registered by name
// (platform/ui/FormClasses.h).
#pragma once

namespace orlex::collection {

// Registers every form class of this library; running it again changes nothing.
void RegisterAcompanhamentoFormClasses();

} // namespace orlex::collection
