// The registry of the suite's routines that SQL and blocks call.

#include "platform/db/engine/Engine.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace orlex::engine {

// Keeps the table of callable routines and matches a call's arguments to a routine's parameters.
// ArgumentPositions returns, by parameter position, the index of the argument that fills it, or -1
// for a parameter passed over; it throws with ORA-06553 when inSql is set and ORA-06550 otherwise.
// Register upper-cases names and parameters on entry, so Find and the named-argument lookup need
// only upper-case their own input to match in any case.
QVector<int> ArgumentPositions(const Routine &routine, const QStringList &names, bool inSql)
{
    const int code = inSql ? 6553 : 6550;
    auto fail = [&](const QString &pls) {
        throw EDatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QChar(u'0')).arg(pls),
                             code);
    };
    auto wrong = [&] {
        fail(QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'")
                 .arg(routine.Name));
    };
    QVector<int> positions;
    bool named = false;
    for (int a = 0; a < names.size(); ++a) {
        int at = a;
        if (names[a].isEmpty()) {
            if (named)
                fail(QStringLiteral("PLS-00312: a positional parameter association may not "
                                    "follow a named association"));
        } else {
            named = true;
            at = int(routine.Params.indexOf(names[a].toUpper()));
            if (at < 0)
                wrong();
        }
        if (at >= routine.MaxArgs)
            wrong();
        // Grows only up to the highest position filled: names {"", "C"} on parameters A, B, C give
        // {0, -1, 1}, while omitted trailing parameters get no entry.
        if (positions.size() <= at)
            positions.resize(at + 1, -1);
        if (positions[at] >= 0)
            fail(QStringLiteral("PLS-00703: multiple instances of named argument in list"));
        positions[at] = a;
    }
    for (int p = 0; p < routine.MinArgs; ++p)
        if (p >= positions.size() || positions[p] < 0)
            wrong();
    return positions;
}

RoutineRegistry &RoutineRegistry::Instance()
{
    static RoutineRegistry registry;
    return registry;
}

void RoutineRegistry::Register(Routine routine)
{
    routine.Name = routine.Name.toUpper();
    for (QString &param : routine.Params)
        param = param.toUpper();
    // Raised to cover the named parameters, or ArgumentPositions would refuse a name it had just
    // found.
    routine.MaxArgs = std::max({routine.MaxArgs, routine.MinArgs, int(routine.Params.size())});
    const QString key = routine.Name;
    FRoutines.insert(key, std::move(routine));
    ++FGeneration;
}

const Routine *RoutineRegistry::Find(const QString &qualifiedName) const
{
    // The result points into the registry, so registering the same name again overwrites it.
    auto it = FRoutines.constFind(qualifiedName.toUpper());
    return it == FRoutines.constEnd() ? nullptr : &*it;
}

QStringList RoutineRegistry::Names() const
{
    QStringList names = FRoutines.keys();
    names.sort();
    return names;
}

} // namespace orlex::engine
