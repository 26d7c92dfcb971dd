// Window functions of an outer select evaluated by the engine over the rows of its subquery.
//
// A list query often wraps its rows in one outer select that adds window columns and orders
// the result. SQLite evaluates each distinct window with a sort of the whole, wide rows; the
// engine instead runs the outer select without its windows (SQLite evaluates everything else
// of it), keeps the rows, computes the windows and the order itself and serves the rows.
//
// Recognised shape (the text as the translator gives it to SQLite), anything else runs in
// SQLite unchanged:
//   SELECT A.*, <item>, ... FROM (<subquery>) A [ORDER BY A.c [ASC|DESC] [NULLS FIRST|LAST], ...]
// where each item is either an expression without window or aggregate functions (evaluated
// by SQLite, subqueries allowed) or one of
//   SUM(A.c) MIN(A.c) MAX(A.c) COUNT(A.c) COUNT(*) ROW_NUMBER()
// followed by OVER ([PARTITION BY A.c, ...] [ORDER BY A.c [ASC|DESC] [NULLS FIRST|LAST], ...]
// [frame]) and an optional alias; the frame is left out (RANGE from the partition's start to
// the current row and its peers, the whole partition without ORDER BY), or ROWS or RANGE
// UNBOUNDED PRECEDING [.. AND CURRENT ROW], or ROWS or RANGE BETWEEN UNBOUNDED PRECEDING AND
// UNBOUNDED FOLLOWING.
//
// The rows are those SQLite gives, value for value and storage type for storage type, in
// the same order: the windows are evaluated as SQLite does (distinct windows from the last
// written to the first, each a stable sort of the rows by its partition and order, SQLite's
// comparison of values, the suite's SUM (Functions.h), min()/max() keeping the first of equal
// values, count() counting '' as SQLite does), then the stable sort of the ORDER BY. Where
// the answer could depend on what the engine does not know, the rows are given up and the
// statement runs in SQLite: a text with trailing blanks among the values compared (a blank-
// padded column compares without them), a text summed that is no number (SQLite raises
// ORA-01722).
#pragma once

#include "platform/rtl/Export.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orlex::engine {

struct OuterWindowPlan;

// The plan of a statement text, or nullptr when the text is not of the recognised shape.
ORLEX_PLATFORM_API std::shared_ptr<const OuterWindowPlan> PlanOuterWindows(const QString &sql);
// The outer select without its windows and its order, which the rows are read from.
ORLEX_PLATFORM_API const QString &OuterWindowInnerSql(const OuterWindowPlan &plan);

// The rows of one run of a planned statement.
class ORLEX_PLATFORM_API OuterWindowRows {
public:
    explicit OuterWindowRows(std::shared_ptr<const OuterWindowPlan> plan);
    ~OuterWindowRows();
    OuterWindowRows(const OuterWindowRows &) = delete;
    OuterWindowRows &operator=(const OuterWindowRows &) = delete;

    // Reads every row of the prepared, bound inner statement through `step` (sqlite3_step of
    // it, or the caller's wrapper: a result other than SQLITE_ROW ends the reading and is
    // returned), computes the windows and orders the rows. `outputColumns` is the column count
    // of the statement as written. Returns SQLITE_DONE with the rows ready, SQLITE_MISMATCH
    // when the rows must come from SQLite's own run instead, or the failing step's code.
    int Fill(sqlite3_stmt *inner, int outputColumns, int (*step)(sqlite3_stmt *, void *),
             void *context);
    void Clear();

    size_t RowCount() const { return FOrder.size(); }
    // Moves to the next row (the first after Fill); false past the last.
    bool Next();

    // The current row's values, as sqlite3_column_type / _int64 / _double / _text / _blob
    // of the statement as written would give them.
    int Type(int column) const;
    int64_t Int64(int column) const;
    double Double(int column) const;
    // Text or blob bytes (a number as SQLite writes it as text); valid until the next call.
    const char *Bytes(int column, int &size) const;

    struct Cell {
        union {
            int64_t I = 0;
            double R;
            uint64_t Off;
        };
        uint32_t Len = 0;
        uint8_t Type = 5; // SQLITE_NULL
    };

private:
    const Cell &At(int column) const;
    void Convert(const Cell &c) const;
    int Compare(const Cell &a, const Cell &b) const;

    std::shared_ptr<const OuterWindowPlan> FPlan;
    sqlite3 *FDb = nullptr;
    int FInnerWidth = 0;
    std::vector<int> FOutput;   // per output column: inner column, or -1 - window function
    std::vector<int> FColumnOf; // per column name of the plan: the inner column
    std::vector<Cell> FCells;   // the inner rows, row after row
    std::vector<Cell> FResults; // the window functions' values, row after row
    std::vector<char> FBytes;   // texts and blobs
    std::vector<uint32_t> FOrder;
    size_t FPos = 0;
    bool FStarted = false;
    mutable sqlite3_stmt *FConverter = nullptr; // "SELECT ?1": SQLite's own conversions
    mutable std::string FConverted;
};

} // namespace orlex::engine
