// DECODE, NVL2, GREATEST and LEAST, with Oracle's comparison of numbers and text.

#include "platform/db/engine/functions/Values.h"

#include <cstring>
#include <optional>

namespace orlex::engine {

namespace functions {

namespace {

// Oracle compares a number with text by converting the text to a number.
int Compare(sqlite3_value *a, sqlite3_value *b, bool numeric)
{
    if (numeric) {
        const double x = Number(a), y = Number(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(Text(a), Text(b));
}

// Whether two values are the same text, when that shows in their bytes: equal bytes, or two
// different ASCII texts. Otherwise (not both texts, or characters beyond ASCII) nullopt.
std::optional<bool> SameTextBytes(sqlite3_value *a, sqlite3_value *b)
{
    if (sqlite3_value_type(a) != SQLITE_TEXT || sqlite3_value_type(b) != SQLITE_TEXT)
        return std::nullopt;
    const auto *x = sqlite3_value_text(a);
    const int n = sqlite3_value_bytes(a);
    const auto *y = sqlite3_value_text(b);
    const int m = sqlite3_value_bytes(b);
    if (n == m && std::memcmp(x, y, size_t(n)) == 0)
        return true;
    for (int i = 0; i < n; ++i)
        if (x[i] >= 0x80)
            return std::nullopt;
    for (int i = 0; i < m; ++i)
        if (y[i] >= 0x80)
            return std::nullopt;
    return false;
}

ORA_FN(FnDecode)
{
    Guard(ctx, [&] {
        if (argc < 3)
            throw EDatabaseError(QStringLiteral("ORA-00938: not enough arguments for function "
                                                "(DECODE)"),
                                 938);
        sqlite3_value *expr = argv[0];
        const bool exprNull = IsNull(expr);
        int i = 1;
        for (; i + 1 < argc; i += 2) {
            sqlite3_value *search = argv[i];
            const bool searchNull = IsNull(search);
            bool match;
            if (exprNull || searchNull)
                match = exprNull && searchNull;
            else {
                bool numeric = IsNumeric(expr) || IsNumeric(search);
                if (numeric && (!IsNumeric(expr) || !IsNumeric(search))) {
                    // the text side must read as a number, else the two differ
                    try {
                        Number(expr);
                        Number(search);
                    } catch (const EDatabaseError &) {
                        numeric = false;
                    }
                }
                const std::optional<bool> same =
                    numeric ? std::nullopt : SameTextBytes(expr, search);
                match = same ? *same : Compare(expr, search, numeric) == 0;
            }
            if (match) {
                sqlite3_result_value(ctx, argv[i + 1]);
                return;
            }
        }
        if (i < argc)
            sqlite3_result_value(ctx, argv[i]);
        else
            sqlite3_result_null(ctx);
    });
}

ORA_FN(FnNvl2)
{
    sqlite3_result_value(ctx, IsNull(argv[0]) ? argv[2] : argv[1]);
}

template <bool Greatest> void Extreme(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const bool numeric = IsNumeric(argv[0]);
        int best = 0;
        for (int i = 1; i < argc; ++i) {
            const int c = Compare(argv[i], argv[best], numeric);
            if (Greatest ? c > 0 : c < 0)
                best = i;
        }
        if (numeric && !IsNumeric(argv[best]))
            return ResultNumber(ctx, Number(argv[best]));
        sqlite3_result_value(ctx, argv[best]);
    });
}

} // namespace

void RegisterComparisons(sqlite3 *db, FunctionHost *host)
{
    static const FunctionDef defs[] = {
        {"DECODE", -1, FnDecode, true},
        {"NVL2", 3, FnNvl2, true},
        {"GREATEST", -1, Extreme<true>, true},
        {"LEAST", -1, Extreme<false>, true},
    };
    Register(db, host, defs);
}

} // namespace functions

} // namespace orlex::engine
