// The partner register's routines of the suite's database: the stand-alone document functions
// ORLEX.SO_NUMERO, ORLEX.FORMATA_CNPJ, ORLEX.FORMATA_CPF and ORLEX_MAT.CNPJ, and the package
// ORLEX_VEN.PKG_ENTIDADE.
//
// The suite's inner working, as far as the module relies on it:
// - SO_NUMERO(text): the digits of the text, in order (NULL for NULL).
// - FORMATA_CNPJ(text) / FORMATA_CPF(text): the digits written as "99.999.999/9999-99" or
//   "999.999.999-99" when there are exactly 14 or 11 of them; otherwise the text unchanged.
// - ORLEX_MAT.CNPJ(text): "S" when the digits of the text are a tax number of a legal person
//   (14 digits whose two check digits agree, modulo 11 with weights 2 to 9), else "N".
// - PKG_ENTIDADE.EFETIVAR_PRE_CADASTRO_CLIENTE(id): makes a partner of a pending
//   pre-registration (a new ORLEX_VEN.ENTIDADE row, key and code from SQ_ENTIDADE, with the
//   pre-registration's names, documents, address and contacts; the partner takes the customer
//   role's link when that role exists) and writes the partner's id into the pre-registration
//   with SITUACAO "E", the date and the session user. A missing or not pending
//   pre-registration raises ORA-20001. It does not commit; the calling block does. The
//   suite's own procedure also makes the customer row; the stand-in leaves it to the
//   customer register.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

#include <QString>

namespace orlex::suite {

ORLEX_SUITE_API void RegisterVenPkgEntidade(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
