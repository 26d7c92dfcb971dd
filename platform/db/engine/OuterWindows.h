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
//
// How: each row is packed as it is read into 2 MB blocks (BigBlocks.h), and every column a
// window or the order compares is turned into each row's place among the column's distinct
// values (equal values under SQLite's comparison share a place); a sort is then a stable
// radix sort of the rows' order by those places, term by term from the last, and partitions,
// peers, min() and max() compare places. A reader of every row (the data sets' fetch) reads
// the current row through the inlined accessors below.
#pragma once

#include "platform/rtl/BigBlocks.h"
#include "platform/rtl/Export.h"

#include <QString>
#include <cstdint>
#include <cstring>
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
    int Type(int column) const
    {
        const int src = FOutput[size_t(column)];
        return src >= 0 ? uint8_t(FCurrent[src]) : FCurrentResults[-1 - src].Type;
    }
    int64_t Int64(int column) const
    {
        const Cell c = At(column);
        return c.Type == Integer ? c.I : c.Type == Null ? 0 : Int64Of(c);
    }
    double Double(int column) const
    {
        const Cell c = At(column);
        return c.Type == Real      ? c.R
               : c.Type == Integer ? double(c.I)
               : c.Type == Null    ? 0
                                   : DoubleOf(c);
    }
    // Text or blob bytes (a number as SQLite writes it as text); valid until the next call.
    const char *Bytes(int column, int &size) const
    {
        const Cell c = At(column);
        if (c.Type == Text || c.Type == Blob) {
            size = int(c.Len);
            return c.Len ? c.P : "";
        }
        if (c.Type == Null) {
            size = 0;
            return nullptr;
        }
        return BytesOf(c, size);
    }

    // A value of a row or of a window function: a text's or blob's bytes stay in the row.
    struct Cell {
        union {
            int64_t I = 0;
            double R;
            const char *P;
        };
        uint32_t Len = 0;
        uint8_t Type = 5; // SQLITE_NULL
    };
    // The current row's value as the road holds it, before any conversion.
    Cell Value(int column) const { return At(column); }

private:
    // SQLite's storage types (SQLITE_INTEGER ..)
    static constexpr uint8_t Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5;

    // The rows are packed as they are read into blocks of BigBlocks.h (a row that does not fit
    // one gets memory of its own): a type byte per column (the bytes padded to 8), then 8 bytes
    // per column (the integer, the real, or a text's or blob's offset from the row's start and
    // its length), then the texts' and blobs' bytes.
    Cell CellOf(const char *row, size_t column) const
    {
        Cell c;
        c.Type = uint8_t(row[column]);
        const char *v = row + FTypesSize + 8 * column;
        if (c.Type == Text || c.Type == Blob) {
            uint32_t off;
            std::memcpy(&off, v, 4);
            std::memcpy(&c.Len, v + 4, 4);
            c.P = row + off;
        } else
            std::memcpy(&c.I, v, 8);
        return c;
    }
    Cell At(int column) const
    {
        const int src = FOutput[size_t(column)];
        return src >= 0 ? CellOf(FCurrent, size_t(src)) : FCurrentResults[-1 - src];
    }
    // The values that SQLite converts (Convert): a text or blob as a number, a number as text.
    int64_t Int64Of(const Cell &c) const;
    double DoubleOf(const Cell &c) const;
    const char *BytesOf(const Cell &c, int &size) const;
    void Convert(const Cell &c) const;
    int Compare(const Cell &a, const Cell &b) const;
    // Room for `need` more bytes after the `used` bytes of the row being written at `row`,
    // which moves to new memory when its block has not; returns where the row is now.
    char *Room(char *row, size_t used, size_t need);

    std::shared_ptr<const OuterWindowPlan> FPlan;
    sqlite3 *FDb = nullptr;
    int FInnerWidth = 0;
    size_t FTypesSize = 0;      // the type bytes of a row, padded to 8
    std::vector<int> FOutput;   // per output column: inner column, or -1 - window function
    std::vector<int> FColumnOf; // per column name of the plan: the inner column
    template <class T> using Big = std::vector<T, rtl::BigAllocator<T>>;
    Big<const char *> FRows;                // the rows, as read; after Fill, as served
    std::vector<char *> FBlocks;            // the blocks the rows are in
    std::vector<char *> FOwnMemory;         // the rows too large for a block
    char *FFree = nullptr, *FEnd = nullptr; // the room left in the last block
    Big<Cell> FResults;                     // the window functions' values, row after row
    Big<uint32_t> FOrder;
    size_t FPos = 0;
    bool FStarted = false;
    const char *FCurrent = nullptr;             // the current row
    const Cell *FCurrentResults = nullptr;      // its window functions' values
    mutable sqlite3_stmt *FConverter = nullptr; // "SELECT ?1": SQLite's own conversions
    mutable std::string FConverted;
};

} // namespace orlex::engine
