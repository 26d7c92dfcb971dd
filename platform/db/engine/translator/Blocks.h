// Anonymous blocks: BEGIN .. END with routine calls, DML, COMMIT, ROLLBACK and NULL as steps,
// nested blocks with a WHEN OTHERS handler, and IF on the rows of the last DML step.
#pragma once

#include "platform/db/engine/translator/Tree.h"

namespace orlex::engine::translator {

// Fills tr.Block (and its binds) from the tokens of "BEGIN .. END [;]".
void TranslateBlock(const std::vector<Token> &toks, Translation &tr);

} // namespace orlex::engine::translator
