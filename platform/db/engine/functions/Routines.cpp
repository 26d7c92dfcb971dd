// Calls of the suite's routines from SQL (ORA_CALL) and the arguments a routine reads.

#include "platform/db/engine/functions/Values.h"

#include <optional>

namespace orlex::engine {

namespace functions {

namespace {

// The arguments of a call from SQL as SQLite holds them.
class SqliteRoutineArgs final : public RoutineArgs {
public:
    SqliteRoutineArgs(sqlite3_value **values, int count) : RoutineArgs(count), FValues(values)
    {
        for (int i = 0; i < Read && i < count; ++i) {
            switch (sqlite3_value_type(values[i])) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                Keep(i, Real, sqlite3_value_double(values[i]));
                break;
            case SQLITE_NULL:
                Keep(i, Null);
                break;
            default:
                Keep(i, functions::IsNull(values[i]) ? Null : Other);
            }
        }
    }
    QVariant Value(int i) const override
    {
        return i < 0 || i >= Count() ? QVariant() : ValueVariant(FValues[i]);
    }

private:
    bool IsNullPast(int i) const override { return functions::IsNull(FValues[i]); }
    bool IsNumberPast(int i) const override { return IsNumeric(FValues[i]); }
    double NumberPast(int i) const override { return sqlite3_value_double(FValues[i]); }

    sqlite3_value **FValues;
};

// The routine a call names, found at the statement's first call and kept with the statement
// (as SQLite's auxiliary data of the constant name) until the run ends or is reset.
struct ResolvedCall {
    const Routine *R = nullptr;
    uint64_t Generation = 0;
    QString Link;
};

ORA_FN(FnCall)
{
    Guard(ctx, [&] {
        const uint64_t generation = RoutineRegistry::Instance().Generation();
        std::optional<ResolvedCall> resolved;
        const ResolvedCall *kept = static_cast<ResolvedCall *>(sqlite3_get_auxdata(ctx, 0));
        if (!kept || kept->Generation != generation) {
            resolved.emplace();
            resolved->R = &Host(ctx)->ResolveRoutine(RawText(argv[0]), resolved->Link);
            resolved->Generation = generation;
            // SQLite may free it at once: this call goes on with its own copy
            sqlite3_set_auxdata(ctx, 0, new ResolvedCall(*resolved),
                                [](void *p) { delete static_cast<ResolvedCall *>(p); });
            kept = &*resolved;
        }
        const ResolvedCall &call = *kept;
        const Routine &r = *call.R;
        if (r.NumberCall && call.Link.isEmpty()) {
            const std::optional<double> result =
                Host(ctx)->CallNumber(r, SqliteRoutineArgs(argv + 1, argc - 1));
            if (result)
                sqlite3_result_double(ctx, *result);
            else
                sqlite3_result_null(ctx);
            return;
        }
        QVector<QVariant> args;
        args.reserve(argc - 1);
        for (int i = 1; i < argc; ++i)
            args.append(ValueVariant(argv[i]));
        ResultVariant(ctx, Host(ctx)->CallRoutine(r, args, call.Link));
    });
}

} // namespace

void RegisterRoutines(sqlite3 *db, FunctionHost *host)
{
    static const FunctionDef defs[] = {
        {"ORA_CALL", -1, FnCall, false},
    };
    Register(db, host, defs);
}

} // namespace functions

} // namespace orlex::engine
