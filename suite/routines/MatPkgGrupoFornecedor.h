// ORLEX_MAT.PKG_GRUPO_FORNECEDOR: the families and groups a supplier supplies.
// - INCLUIR(p_codigo_familia, p_codigo_fornecedor, p_codigo_grupo): links the supplier
//   (ORLEX_MAT.GRUPO_FORNECEDOR) to the group of the family; a group of 0 links every active
//   group of the family, a family of 0 every active group of every family. Links that exist
//   stay as they are (no second link). ORA-20001 for a supplier without its row in
//   ORLEX_MAT.FORNECEDOR, or a group given that does not exist. Writes inside the caller's
//   transaction, all the links or, on an error, none (the calling block undoes it whole);
//   commits nothing.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/routines/Export.h"

namespace orlex::suite {

ORLEX_SUITE_API void RegisterMatPkgGrupoFornecedor(orlex::engine::RoutineRegistry &registry);

} // namespace orlex::suite
