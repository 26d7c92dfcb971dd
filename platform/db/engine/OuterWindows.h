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
// comparison of values (texts by their bytes in the database's encoding: UTF-8's order is the
// code points', UTF-16's is not), the suite's SUM (Functions.h), min()/max() keeping the first
// of equal values, count() counting '' as SQLite does), then the stable sort of the ORDER BY.
// Where the answer could depend on what the engine does not know, the rows are given up and
// the statement runs in SQLite: a text with trailing blanks among the values compared (a blank-
// padded column compares without them), a text among them that is no UTF-8 (the rows keep its
// characters, not its bytes), a text summed that is no number (SQLite raises ORA-01722).
//
// How: each row is packed as it is read into 2 MB blocks (BigBlocks.h) in the data sets' row
// encoding (PackedRow.h), a value in the kind its storage type gives (an integer as an Int
// slot, a real as a Float slot, a text as a Text slot, a blob as a Bytes slot), with the
// storage types beside the rows and the few values the encoding cannot give back exactly
// (-0.0, a text that is no UTF-8) beside them too; every column a window or the order compares
// is turned into each row's place among the column's distinct values (equal values under
// SQLite's comparison share a place); a sort is then a stable radix sort of the rows' order by
// those places, term by term from the last, and partitions, peers, min() and max() compare
// places; the windows' values are then written into the rows. A reader of every row reads the
// current row through the accessors below; a data set whose columns are kept in the kinds the
// rows were written in takes the rows themselves (HandOver), moved into the order served and
// not read value by value.
#pragma once

#include "platform/rtl/BigBlocks.h"
#include "platform/rtl/Export.h"
#include "platform/rtl/PackedRow.h"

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
    int Type(int column) const { return FCurrentTypes[column] & TypeBits; }
    int64_t Int64(int column) const
    {
        if (FCurrentTypes[column] == Integer) {
            const char *v;
            const uint32_t n = Span(column, v);
            return rtl::PackedRow::ReadInt(v, n);
        }
        return Int64Of(column);
    }
    double Double(int column) const
    {
        const uint8_t t = FCurrentTypes[column];
        if (t == Real || t == Integer) {
            const char *v;
            const uint32_t n = Span(column, v);
            return t == Real ? rtl::PackedRow::ReadFloat(v, n)
                             : double(rtl::PackedRow::ReadInt(v, n));
        }
        return DoubleOf(column);
    }
    // Text (UTF-8) or blob bytes (a number as SQLite writes it as text); valid until the next
    // call.
    const char *Bytes(int column, int &size) const;
    // Whether the value is NULL or an empty text.
    bool IsNullOrEmpty(int column) const
    {
        const uint8_t t = FCurrentTypes[column] & TypeBits;
        const char *v;
        return t == Null || (t == Text && Span(column, v) == 0);
    }

    // Whether every row's bytes are those that a data set keeping the statement's columns as
    // `kinds` writes for the row's values (the data sets' fetch, platform/db/DBTables.cpp),
    // so that it can take the rows as they are.
    bool PackedAs(const std::vector<rtl::SlotKind> &kinds) const;
    // Gives the rows to the caller, in the order served one after the other in memory:
    // `row(data, size)` for each row in that order, then the memory they are in, which the
    // caller frees: `blocks` of BigBlocks.h (GiveBigBlock) and rows of the heap (std::free)
    // with their sizes (both empty when given). No row is left: the run is at its end.
    template <class Row>
    void HandOver(std::vector<char *> &blocks, std::vector<std::pair<char *, size_t>> &heap,
                  Row &&row)
    {
        InOrderServed();
        for (const uint32_t r : FOrder)
            row(FRows[r], FSizes[r]);
        blocks.swap(FBlocks);
        heap.swap(FOwnMemory);
        Clear();
    }

    // A value of a row or of a window function as the road holds it: a number, or a text's
    // bytes in the row's encoding (Latin-1, or UTF-16 when Utf16), or a blob's.
    struct Cell {
        union {
            int64_t I = 0;
            double R;
            const char *P;
        };
        uint32_t Len = 0;
        uint8_t Type = 5; // SQLITE_NULL
        bool Utf16 = false;
        bool Inexact = false; // the row's bytes are not the value itself: see the exact values
    };

private:
    // SQLite's storage types (SQLITE_INTEGER ..), and the mark of a value whose exact form is
    // among the exact values (FExact)
    static constexpr uint8_t Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5;
    static constexpr uint8_t TypeBits = 0x07, Elsewhere = 0x80;
    // a window's value that is that of another row (min(), max()): I is the row, Len the name
    static constexpr uint8_t FromRow = 6;
    // The exact value of a value marked Elsewhere, with the bytes of a text as UTF-8.
    struct Exact {
        uint64_t Key = 0; // row index * width + column
        uint8_t Type = Null;
        double R = 0;
        std::string Bytes;
    };

    uint32_t Span(int column, const char *&value, bool *utf16 = nullptr) const
    {
        return rtl::PackedRow::Span(FCurrent, FWidth, column, value, utf16);
    }
    // The value of `column` in row `index` (read order) at `row`, exact.
    Cell CellOf(const char *row, size_t index, int column) const;
    const Exact &ExactOf(size_t index, int column) const;
    // The slower reads: conversions, and values not read straight from the row.
    int64_t Int64Of(int column) const;
    double DoubleOf(int column) const;
    // A value's UTF-8 text (a text's) or bytes (a blob's), into FConverted when converted.
    const char *Utf8Of(const Cell &c, size_t index, int column, int &size) const;
    void Convert(int type, int64_t i, double r, const char *p, int size) const;
    int Compare(const Cell &a, const Cell &b) const;
    int CompareTexts(const Cell &a, const Cell &b) const;
    // Room for `need` more bytes after the `used` bytes of the row being written at `row`,
    // which moves to new memory when its block has not; returns where the row is now.
    char *Room(char *row, size_t used, size_t need);
    // Writes the current SQLite row's values as a row with wide offsets (a row of 32 KB or
    // more), where the row begun with narrow offsets was or in new memory; nullptr when SQLite
    // has no memory for a value.
    char *WriteWideRow(sqlite3_stmt *inner);
    // The rows moved into the order they are served.
    void InOrderServed();
    // Writes the windows' values into row `index` (read order), with the exact values of the
    // texts among them that are marked Elsewhere; new exact values go to `pending`.
    void PutResults(size_t index, const Cell *results, const Exact *const *exacts,
                    std::vector<Exact> &pending);

    std::shared_ptr<const OuterWindowPlan> FPlan;
    sqlite3 *FDb = nullptr;
    int FEncoding = 1;    // SQLITE_UTF8, SQLITE_UTF16LE or SQLITE_UTF16BE
    int FInnerWidth = 0;  // columns of the inner statement
    int FWidth = 0;       // columns of the statement as written: values in each row
    int FFirstWindow = 0; // the first of them that is a window's
    std::vector<std::pair<int, size_t>> FWindowSlots; // the windows' columns, and functions
    std::vector<int> FOutput;   // per output column: inner column, or -1 - window function
    std::vector<int> FColumnOf; // per column name of the plan: the inner column
    template <class T> using Big = std::vector<T, rtl::BigAllocator<T>>;
    Big<char *> FRows;           // the rows, in the order read
    Big<uint32_t> FSizes;        // their sizes
    Big<uint8_t> FTypes;         // the storage types of their values, row after row
    std::vector<Exact> FExact;   // by Key
    std::vector<uint8_t> FSeen;  // per output column: what its values were (Seen)
    std::vector<char *> FBlocks; // the blocks the rows are in
    std::vector<std::pair<char *, size_t>> FOwnMemory; // the rows too large for a block
    char *FFree = nullptr, *FEnd = nullptr;            // the room left in the last block
    Big<uint32_t> FOrder;                              // the rows in the order served
    size_t FPos = 0;
    bool FStarted = false;
    const char *FCurrent = nullptr;             // the current row
    const uint8_t *FCurrentTypes = nullptr;     // its storage types
    size_t FCurrentIndex = 0;                   // its index in the order read
    mutable sqlite3_stmt *FConverter = nullptr; // "SELECT ?1": SQLite's own conversions
    mutable std::string FConverted;
};

} // namespace orlex::engine
