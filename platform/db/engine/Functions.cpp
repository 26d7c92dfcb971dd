#include "platform/db/engine/Functions.h"

#include "platform/db/engine/functions/Values.h"

namespace orlex::engine {

// Each family's functions live in a unit of their own under functions/ (Values.h lists them).
void RegisterFunctions(sqlite3 *db, FunctionHost *host)
{
    functions::RegisterSession(db, host);
    functions::RegisterRoutines(db, host);
    functions::RegisterComparisons(db, host);
    functions::RegisterNumbers(db, host);
    functions::RegisterConversions(db, host);
    functions::RegisterDates(db, host);
    functions::RegisterText(db, host);
    functions::RegisterRegex(db, host);
    functions::RegisterSubqueries(db, host);
}

} // namespace orlex::engine
