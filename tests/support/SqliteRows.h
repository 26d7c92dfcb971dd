// Rows as a reader of SQLite sees them, for tests that compare what two roads give: the storage
// type of every value and what each accessor answers for it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace orlex::test {

// One value: its storage type, the integer and the real's bits the accessors give, its bytes.
struct SqliteValue {
    int Type = SQLITE_NULL;
    int64_t I = 0;
    uint64_t RBits = 0;
    std::string Bytes;
    bool operator==(const SqliteValue &o) const
    {
        return Type == o.Type && I == o.I && RBits == o.RBits && Bytes == o.Bytes;
    }
};
using SqliteRows = std::vector<std::vector<SqliteValue>>;

inline void SetReal(SqliteValue &v, double r)
{
    std::memcpy(&v.RBits, &r, sizeof r);
}

// The current row of a statement that has just stepped to a row.
inline std::vector<SqliteValue> SqliteRowAt(sqlite3_stmt *st)
{
    std::vector<SqliteValue> row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        SqliteValue v;
        v.Type = sqlite3_column_type(st, c);
        v.I = sqlite3_column_int64(st, c);
        SetReal(v, sqlite3_column_double(st, c));
        const char *p = v.Type == SQLITE_BLOB
                            ? static_cast<const char *>(sqlite3_column_blob(st, c))
                            : reinterpret_cast<const char *>(sqlite3_column_text(st, c));
        if (p)
            v.Bytes.assign(p, size_t(sqlite3_column_bytes(st, c)));
        row.push_back(v);
    }
    return row;
}

// The rows SQLite answers for sql; a text that does not prepare or a step that fails is a
// test failure naming SQLite's message and the text.
inline SqliteRows SqliteRowsOf(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray b = sql.toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, b.constData(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db) << "\n"
        << b.constData();
    SqliteRows rows;
    int rc = SQLITE_DONE;
    while (st && (rc = sqlite3_step(st)) == SQLITE_ROW)
        rows.push_back(SqliteRowAt(st));
    EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db) << "\n" << b.constData();
    sqlite3_finalize(st);
    return rows;
}

// The rows a line per row, each value as type:bytes:integer:real bits.
inline std::string Show(const SqliteRows &rows)
{
    std::string s;
    for (const auto &r : rows) {
        for (const SqliteValue &v : r)
            s += std::to_string(v.Type) + ":" + v.Bytes + ":" + std::to_string(v.I) + ":" +
                 std::to_string(v.RBits) + " ";
        s += "\n";
    }
    return s;
}

} // namespace orlex::test
