// The named parameters of an SQL text as the query declares them: ":name", ":1" and
// ":\"Quoted Name\"", in order of first appearance, one per name (letter case ignored); string
// literals, quoted identifiers, comments, "::" and ":=" hold none.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>
#include <vector>

namespace orlex::db {

struct ORLEX_PLATFORM_API ParsedParam {
    QString Name;        // as written, without ':' and quotes
    bool Output = false; // the target of ":name :=" in a block
};

ORLEX_PLATFORM_API std::vector<ParsedParam> ParseSqlParams(const QString &sql);

} // namespace orlex::db
