// Calls of the suite's routines from SQL (ORA_CALL) and the arguments a routine reads.

#include "platform/db/engine/functions/Values.h"

#include <optional>

namespace orlex::engine {

RoutineArgs::RoutineArgs(sqlite3_value **values, int count) : FValues(values), FCount(count)
{
    for (int i = 0; i < Read && i < count; ++i) {
        switch (sqlite3_value_type(values[i])) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            FKinds[i] = Real;
            FNumbers[i] = sqlite3_value_double(values[i]);
            break;
        case SQLITE_NULL:
            FKinds[i] = Null;
            break;
        default:
            FKinds[i] = functions::IsNull(values[i]) ? Null : Other;
        }
    }
}

bool RoutineArgs::IsNullPast(int i) const
{
    return functions::IsNull(FValues[i]);
}

bool RoutineArgs::IsNumberPast(int i) const
{
    return functions::IsNumeric(FValues[i]);
}

double RoutineArgs::NumberPast(int i) const
{
    return sqlite3_value_double(FValues[i]);
}

QVariant RoutineArgs::Value(int i) const
{
    return i < 0 || i >= FCount ? QVariant() : functions::ValueVariant(FValues[i]);
}

namespace functions {

namespace {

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
                Host(ctx)->CallNumber(r, RoutineArgs(argv + 1, argc - 1));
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
