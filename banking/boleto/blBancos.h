// The registration of the boleto library's 34 bank rule classes, in the order the library has
// always registered them; called when the module loads (and by every registry lookup).
#pragma once

// Registers the 34 bank classes, once; later calls do nothing.
void RegisterBoletoBanks();
