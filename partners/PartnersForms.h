// The form classes of the partner register, registered by name (platform/ui/FormClasses.h).
#pragma once

namespace orlex::partners {

// Registers every form class of this library; running it again changes nothing.
void RegisterPartnersFormClasses();
// The windows of the supplier register's tabs of sub-records (part of the above).
void RegisterFornecedorAbasFormClasses();

} // namespace orlex::partners
