// The registration entry point of the logistics service bindings: registers every binding
// module of this folder with the SOAP layer, in the order the library loads them.
#pragma once

// The binding modules of this folder, one registration routine each (generated); the library
// runs them at load interleaved with the e-document modules.
void RegisterWSIntegracaoRavex();
void RegisterWSIntegracaoSafeTrace();
void RegisterWSCargas();
void RegisterApisulLogProd();
void RegisterApisulLog();

// Every module of this folder in load order. Explicit and idempotent (each module registers
// once).
void RegisterLogisticsBindings();
