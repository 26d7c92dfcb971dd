// Anonymous blocks: [DECLARE variables] BEGIN .. END with routine calls, DML, COMMIT,
// ROLLBACK, NULL, assignments, SELECT .. INTO, RAISE_APPLICATION_ERROR, IF/ELSIF/ELSE,
// FOR r IN (SELECT ..) LOOP and nested blocks with a WHEN OTHERS handler as steps.
#pragma once

#include "platform/db/engine/translator/Tree.h"
#include "platform/rtl/Export.h"

namespace orlex::engine::translator {

// Fills tr.Block, tr.Variables and the binds from the tokens of "[DECLARE ..] BEGIN .. END [;]";
// the resolver tells the columns of the statements' tables (a column hides a variable).
// With a link, the block runs on that linked database (its calls are the link's routines).
ORLEX_PLATFORM_API void TranslateBlock(const std::vector<Token> &toks, Translation &tr,
                                       const ColumnKindResolver *resolver, const QString &link);

} // namespace orlex::engine::translator
