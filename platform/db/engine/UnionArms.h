// A select over a UNION ALL in FROM, "SELECT A.*[, item ..] FROM (<arm> UNION ALL <arm> ..) A",
// rewritten so that SQLite runs the arms in place instead of as a co-routine of their own.
//
// SQLite runs the arms in place (flattens them into the select) only when every place of the
// select lists has the same affinity in every arm; otherwise each row the union gives is copied
// into the select, text by text. A list of documents of two kinds usually has a column in one
// arm where the other has a constant ("0 SEQUENCIAL_CHEQUE_PRE" beside
// "CHE.SEQUENCIAL_CHEQUE_PRE"). The rewrite writes a + before every arm's item at each place
// that the select's own items do not name ("+CHE.SEQUENCIAL_CHEQUE_PRE SEQUENCIAL_CHEQUE_PRE"):
// the values and their storage types stay, the affinity and the declared type go. So it is for
// a statement whose values are read and whose columns' declared types are taken from another
// statement (the rows of the engine's window road, OuterWindows.h).
//
// Only items whose whole value a + takes are marked: a column, a call or a parenthesised
// expression, with or without alias (a column without alias gets its column's name as alias).
// The union's column takes the affinity of the first arm's item, and a REAL one turns the other
// arms' whole numbers into reals: a place is marked only where the first arm has a literal, a
// call other than CAST, or a column whose declared type (read from the first arm prepared on
// `db`) gives no REAL affinity. A place with another item, a star, a text not of this shape, a
// union with another set operator or an ORDER BY or LIMIT of its own are left as written.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>

struct sqlite3;

namespace orlex::engine {

ORLEX_PLATFORM_API QString UnionArmsWithoutAffinity(const QString &sql, sqlite3 *db);

} // namespace orlex::engine
