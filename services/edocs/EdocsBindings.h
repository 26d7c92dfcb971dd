// The registration entry points of the electronic-document service bindings: one routine per
// binding module (the library interleaves them with the logistics modules at load), and one
// that registers every module of this folder in load order.
#pragma once

void RegisterWSNFe();
void RegisterWSCTe();
void RegisterWSMDFe();
void RegisterInvoiceCareServices1();
void RegisterWS_MDE();
void RegisterU_RoterizacaoVisilogWS();
void RegisterU_AverbacaoSeguroATM();

// Explicit and idempotent (each module registers once).
void RegisterEdocsBindings();
