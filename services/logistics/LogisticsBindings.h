// The registration entry point of the logistics service bindings: registers every binding
// module of this folder with the SOAP layer, in the order the library loads them.
#pragma once

// Explicit and idempotent (each module registers once); the library calls it when it loads.
void RegisterLogisticsBindings();
