// A select over a UNION ALL with its arms' items marked by a +: which places are marked, which
// texts are left as written, and the same rows, values and storage types as the text as written
// on tables of mixed storage types.
#include "platform/db/engine/UnionArms.h"
#include "tests/support/SqliteRows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace orlex::engine;

namespace {

// Tables of columns of every affinity, for the texts' first arms to be prepared on.
sqlite3 *Tables()
{
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TABLE T(ID INTEGER PRIMARY KEY, A NUMBER(10), B VARCHAR2(5), "
                           "C DATE, K, R FLOAT, N NUMERIC, I INTEGER, S TEXT);"
                           "CREATE TABLE U(ID INTEGER PRIMARY KEY, A, B, C, K, N, I, R, S);"
                           "CREATE TABLE Y(K, V); CREATE TABLE Z(V);"
                           "CREATE TABLE \"S.T\"(\"C D\" NUMBER(4));",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    return db;
}

TEST(UnionArms, MarksEveryPlaceThatTheSelectDoesNotName)
{
    sqlite3 *db = Tables();
    struct Case {
        const char *Sql;
        const char *Marked; // nullptr: left as written
    };
    const Case cases[] = {
        // a column beside a constant, a text beside a call, an alias with and without AS
        {"SELECT X.*, 0 S FROM (SELECT 0 A, T.B, T.C AS N FROM T UNION ALL SELECT U.A, 'x' B, "
         "ORA_F(U.C) N FROM U) X",
         "SELECT X.*, 0 S FROM (SELECT 0 A, +T.B B, +T.C AS N FROM T UNION ALL SELECT +U.A A, "
         "'x' B, +ORA_F(U.C) N FROM U) X"},
        // a place the select names keeps its affinity: X.B is compared there
        {"SELECT X.*, (SELECT MAX(Y.V) FROM Y WHERE Y.K = X.B) M FROM (SELECT T.A, T.B FROM T "
         "UNION ALL SELECT NULL A, 7 B FROM U) X",
         "SELECT X.*, (SELECT MAX(Y.V) FROM Y WHERE Y.K = X.B) M FROM (SELECT +T.A A, T.B FROM T "
         "UNION ALL SELECT NULL A, 7 B FROM U) X"},
        // quoted names, groups, three arms; a group in the first arm keeps its place
        {"SELECT A.* FROM (SELECT \"S.T\".\"C D\", (SELECT MAX(Z.V) FROM Z) M FROM \"S.T\" "
         "UNION ALL SELECT (1) \"C D\", (CASE WHEN 1 THEN 2 END) M FROM U UNION ALL SELECT "
         "U.K, NULL FROM U) A",
         "SELECT A.* FROM (SELECT +\"S.T\".\"C D\" \"C D\", (SELECT MAX(Z.V) FROM Z) M FROM "
         "\"S.T\" UNION ALL SELECT +(1) \"C D\", (CASE WHEN 1 THEN 2 END) M FROM U UNION ALL "
         "SELECT +U.K K, NULL FROM U) A"},
        // where the first arm gives REAL affinity, a CAST or a column without declared type,
        // the place stays: the union would turn the other arms' whole numbers into reals
        {"SELECT X.* FROM (SELECT T.R, CAST(T.A AS REAL) P, T.K, Q.V, T.N FROM T, (SELECT "
         "Z.V + 1 V FROM Z) Q UNION ALL SELECT U.A, U.B, U.C, U.K, U.I FROM U) X",
         "SELECT X.* FROM (SELECT T.R, CAST(T.A AS REAL) P, T.K, Q.V, +T.N N FROM T, (SELECT "
         "Z.V + 1 V FROM Z) Q UNION ALL SELECT U.A, U.B, U.C, U.K, +U.I I FROM U) X"},
        // a first arm that does not prepare
        {"SELECT X.* FROM (SELECT T.NONE FROM T UNION ALL SELECT U.A FROM U) X", nullptr},
        // a place with an item a + would not take whole, or whose name is its text, stays
        {"SELECT X.* FROM (SELECT T.A || 'x' A, abs(T.B), T.C FROM T UNION ALL SELECT U.A, "
         "U.B, 1 C FROM U) X",
         "SELECT X.* FROM (SELECT T.A || 'x' A, abs(T.B), +T.C C FROM T UNION ALL SELECT U.A, "
         "U.B, 1 C FROM U) X"},
        {"SELECT X.* FROM (SELECT CASE WHEN T.A THEN 1 END A, -T.B B FROM T UNION ALL SELECT "
         "U.A, U.B FROM U) X",
         nullptr},
        // other shapes
        {"SELECT X.* FROM (SELECT T.A FROM T UNION SELECT U.A FROM U) X", nullptr},
        {"SELECT X.* FROM (SELECT T.A FROM T EXCEPT SELECT U.A FROM U) X", nullptr},
        {"SELECT X.* FROM (SELECT T.A FROM T UNION ALL SELECT U.A FROM U ORDER BY 1) X", nullptr},
        {"SELECT X.* FROM (SELECT T.A FROM T UNION ALL SELECT U.A FROM U LIMIT 3) X", nullptr},
        {"SELECT X.* FROM (SELECT * FROM T UNION ALL SELECT U.A FROM U) X", nullptr},
        {"SELECT X.* FROM (SELECT T.A, T.B FROM T UNION ALL SELECT U.A FROM U) X", nullptr},
        {"SELECT X.* FROM (SELECT DISTINCT T.A FROM T UNION ALL SELECT U.A FROM U) X", nullptr},
        {"SELECT X.* FROM (SELECT T.A FROM T) X", nullptr},
        {"SELECT X.A FROM (SELECT T.A FROM T UNION ALL SELECT U.A FROM U) X", nullptr},
        {"SELECT X.* FROM (SELECT T.A FROM T UNION ALL SELECT U.A FROM U) Y", nullptr},
        {"SELECT X.* FROM (SELECT T.A FROM T UNION ALL SELECT U.A FROM U) X WHERE X.A = 1",
         nullptr},
    };
    for (const Case &c : cases) {
        const QString sql = QString::fromUtf8(c.Sql);
        EXPECT_EQ(UnionArmsWithoutAffinity(sql, db).toStdString(),
                  c.Marked ? std::string(c.Marked) : sql.toStdString());
    }
    sqlite3_close(db);
}

std::vector<std::vector<orlex::test::SqliteValue>> Rows(sqlite3 *db, const QString &sql)
{
    return orlex::test::SqliteRowsOf(db, sql);
}

bool Flattened(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray b = "EXPLAIN QUERY PLAN " + sql.toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, b.constData(), -1, &st, nullptr), SQLITE_OK);
    bool coroutine = false;
    while (st && sqlite3_step(st) == SQLITE_ROW)
        coroutine =
            coroutine || std::strstr(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)),
                                     "CO-ROUTINE") != nullptr;
    sqlite3_finalize(st);
    return !coroutine;
}

// Tables of every storage type in columns of every affinity: integers, reals (whole and not),
// texts of numbers and of words, '', blobs and NULL.
TEST(UnionArms, GiveTheValuesAndStorageTypesOfTheTextAsWritten)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const char *ddl =
        "CREATE TABLE T(ID INTEGER PRIMARY KEY, N NUMERIC, I INTEGER, R REAL, S TEXT, B BLOB, "
        "K);"
        "CREATE TABLE U(ID INTEGER PRIMARY KEY, N NUMERIC, I INTEGER, R REAL, S TEXT, B BLOB, "
        "K);"
        "CREATE TABLE L(K INTEGER PRIMARY KEY, D TEXT);";
    ASSERT_EQ(sqlite3_exec(db, ddl, nullptr, nullptr, nullptr), SQLITE_OK);
    const char *const values[] = {"1",  "1.0",     "2.5",  "'7'", "'7.0'", "'x'",
                                  "''", "x'00ff'", "NULL", "-3",  "'  5'"};
    std::mt19937 random(20261216);
    for (const char *table : {"T", "U"})
        for (int id = 1; id <= 120; ++id) {
            std::string row =
                std::string("INSERT INTO ") + table + " VALUES (" + std::to_string(id);
            for (int c = 0; c < 6; ++c)
                row += std::string(", ") + values[random() % std::size(values)];
            row += ")";
            ASSERT_EQ(sqlite3_exec(db, row.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO L VALUES (1, 'um'); INSERT INTO L VALUES (7, 'sete');"
                           "INSERT INTO L VALUES (2, 'dois')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const char *const texts[] = {
        // the desk's shape: constants beside columns, a call beside a column, an outer item
        // reading a column that has one affinity in both arms
        "SELECT X.*, (SELECT L.D FROM L WHERE L.K = X.K) D, 0 M FROM (SELECT 0 A, T.N, T.I, "
        "T.S, T.B, T.K, 'T' E FROM T UNION ALL SELECT U.ID A, 0 N, abs(U.I) I, upper(U.S) S, "
        "U.B, U.K, 'U' FROM U) X",
        // columns of other affinities at one place, and subqueries and groups
        "SELECT X.* FROM (SELECT T.N A, T.S B, (SELECT L.D FROM L WHERE L.K = T.I) C, T.R FROM T "
        "UNION ALL SELECT U.S, U.N, (U.S), (U.R) FROM U WHERE U.ID % 3 = 0) X",
        // an outer item compares places of different affinities: those stay
        "SELECT X.*, X.A = '7', X.B > '2', X.C IN (1, '7'), X.D = '7' FROM (SELECT T.S A, T.N B, "
        "T.K C, T.I D, T.R E, T.N F FROM T UNION ALL SELECT U.N, U.S, U.I, U.R, U.N, U.I FROM U) "
        "X",
        // REAL in the first arm: the union turns the other arms' whole numbers into reals
        "SELECT X.* FROM (SELECT T.R A, T.N B FROM T UNION ALL SELECT U.I, abs(U.I) FROM U) X",
    };
    for (const char *t : texts) {
        const QString sql = QString::fromUtf8(t);
        const QString marked = UnionArmsWithoutAffinity(sql, db);
        EXPECT_NE(marked, sql) << t;
        EXPECT_TRUE(Rows(db, marked) == Rows(db, sql)) << t;
    }
    EXPECT_FALSE(Flattened(db, QString::fromUtf8(texts[0])));
    EXPECT_TRUE(Flattened(db, UnionArmsWithoutAffinity(QString::fromUtf8(texts[0]), db)));
    sqlite3_close(db);
}

} // namespace
