// Window functions of an outer select evaluated by the engine: the same rows, values, storage
// types and order as SQLite's own evaluation of the same text, on random tables; the shapes
// left to SQLite; the runs given back to SQLite; the road through a connection's statements.
#include "platform/db/engine/OuterWindows.h"
#include "platform/db/engine/Engine.h"

#include "platform/db/engine/SqliteAccess.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/SqliteRows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <random>

using namespace orlex::engine;

namespace {

using orlex::test::Show;
using Rows = orlex::test::SqliteRows;
using Seen = orlex::test::SqliteValue;

Rows BySqlite(sqlite3 *db, const QString &sql)
{
    return orlex::test::SqliteRowsOf(db, sql);
}

// The engine's road; `result` is what Fill answered.
Rows ByEngine(sqlite3 *db, const QString &sql, int &result)
{
    const auto plan = PlanOuterWindows(sql);
    result = -1;
    if (!plan) {
        ADD_FAILURE() << "not recognised: " << sql.toStdString();
        return {};
    }
    sqlite3_stmt *whole = nullptr, *inner = nullptr;
    const QByteArray w = sql.toUtf8(), i = OuterWindowInnerSql(*plan).toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, w.constData(), -1, &whole, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_prepare_v2(db, i.constData(), -1, &inner, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db) << "\n"
        << i.constData();
    const int columns = sqlite3_column_count(whole);
    sqlite3_finalize(whole);
    OuterWindowRows rows(plan);
    result = rows.Fill(
        inner, columns, [](sqlite3_stmt *s, void *) { return sqlite3_step(s); }, nullptr);
    sqlite3_finalize(inner);
    Rows out;
    if (result != SQLITE_DONE)
        return out;
    while (rows.Next()) {
        std::vector<Seen> row;
        for (int c = 0; c < columns; ++c) {
            Seen v;
            v.Type = rows.Type(c);
            v.I = rows.Int64(c);
            orlex::test::SetReal(v, rows.Double(c));
            int size = 0;
            if (const char *p = rows.Bytes(c, size))
                v.Bytes.assign(p, size_t(size));
            row.push_back(v);
        }
        out.push_back(row);
    }
    return out;
}

class OuterWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        C = Connection::Open(QStringLiteral(":memory:"));
        Db = orlex::engine::SqliteHandleOf(*C);
        Exec("CREATE TABLE T(ID INTEGER, K1, K2, V, W)");
    }
    void Exec(const std::string &sql)
    {
        char *err = nullptr;
        ASSERT_EQ(sqlite3_exec(Db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
            << (err ? err : "") << "\n"
            << sql;
    }
    std::shared_ptr<Connection> C;
    sqlite3 *Db = nullptr;
};

// Random tables and random outer selects of the recognised shape: NULL keys, equal keys of
// different types (1 and 1.0), ties and peers, duplicates, empty tables, NULL, '' and number
// texts in sums, integers that overflow, mixed storage types in every column.
TEST_F(OuterWindows, GivesWhatSqliteGivesOnRandomTables)
{
    std::mt19937 rng(20261216);
    const auto pick = [&](const std::vector<const char *> &v) {
        return std::string(v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)]);
    };
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(rng) < percent;
    };
    // with texts and blobs longer than 8 bytes that share their first 8, that end in zeros, and
    // bytes above 127
    const std::vector<const char *> keys = {"NULL",
                                            "1",
                                            "2",
                                            "1.0",
                                            "2.5",
                                            "'a'",
                                            "'b'",
                                            "'A'",
                                            "''",
                                            "X'01'",
                                            "'10'",
                                            "-1",
                                            "'Comercial Silva'",
                                            "'Comercial Silva Ltda'",
                                            "'Comercial Souza'",
                                            "'12345678'",
                                            "'123456789'",
                                            "X'0000000000000000'",
                                            "X'00'",
                                            "X''",
                                            "'é'",
                                            "'ém'",
                                            "X'FF'"};
    const std::vector<const char *> values = {"NULL",
                                              "0",
                                              "1",
                                              "-3",
                                              "2.5",
                                              "0.1",
                                              "'12'",
                                              "'1.5'",
                                              "''",
                                              "7",
                                              "1e15",
                                              "X'3132'",
                                              "0.3",
                                              "9223372036854775807",
                                              "-9223372036854775807"};
    const std::vector<const char *> subqueries = {
        "SELECT * FROM T",
        "SELECT ID, K1, K2, V, W FROM T WHERE ID % 2 = 0 UNION ALL "
        "SELECT ID, K2, K1, W, V FROM T",
        "SELECT T.*, ID * 2 D FROM T WHERE ID > 3",
    };
    const std::vector<const char *> functions = {"SUM(X.V)", "SUM(X.W)",     "MIN(X.K1)",
                                                 "MAX(X.W)", "MIN(X.V)",     "COUNT(X.K2)",
                                                 "COUNT(*)", "ROW_NUMBER()", "MAX(X.K2)"};
    const std::vector<const char *> partitions = {"", "PARTITION BY X.K1 ", "PARTITION BY X.K2 ",
                                                  "PARTITION BY X.K1, X.K2 "};
    const std::vector<const char *> orderColumns = {"X.K1", "X.K2", "X.W", "X.ID", "X.V"};
    const std::vector<const char *> directions = {"", " ASC", " DESC"};
    const std::vector<const char *> nulls = {"", " NULLS FIRST", " NULLS LAST"};
    const std::vector<const char *> frames = {
        "",
        " ROWS UNBOUNDED PRECEDING",
        " RANGE UNBOUNDED PRECEDING",
        " ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW",
        " RANGE BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW",
        " ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING",
        " RANGE BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING"};
    const std::vector<const char *> plainItems = {"X.ID * 10 P1", "'c' P2",
                                                  "(SELECT COUNT(*) FROM T) P3", "X.V || 'x'"};
    const auto orderList = [&](int most) {
        std::string s;
        const int n = std::uniform_int_distribution<int>(1, most)(rng);
        for (int k = 0; k < n; ++k)
            s += (k ? ", " : "") + pick(orderColumns) + pick(directions) + pick(nulls);
        return s;
    };

    for (int round = 0; round < 400; ++round) {
        Exec("DELETE FROM T");
        const int count = round % 10 == 0 ? 0 : std::uniform_int_distribution<int>(1, 30)(rng);
        for (int r = 0; r < count; ++r)
            Exec("INSERT INTO T VALUES(" + std::to_string(r % 7 == 6 ? r - 1 : r) + ", " +
                 pick(keys) + ", " + pick(keys) + ", " + pick(values) + ", " + pick(values) + ")");
        std::vector<std::string> specs;
        std::string sql = "SELECT X.*";
        const int items = std::uniform_int_distribution<int>(1, 5)(rng);
        for (int k = 0; k < items; ++k) {
            if (k > 0 && chance(25)) {
                sql += ", " + pick(plainItems);
                continue;
            }
            std::string spec;
            if (!specs.empty() && chance(40))
                spec = specs[std::uniform_int_distribution<size_t>(0, specs.size() - 1)(rng)];
            else {
                spec = pick(partitions);
                if (chance(70))
                    spec += "ORDER BY " + orderList(3);
                spec += pick(frames);
                specs.push_back(spec);
            }
            sql += ", " + pick(functions) + " OVER (" + spec + ") F" + std::to_string(k);
        }
        sql += " FROM (" + pick(subqueries) + ") X";
        if (chance(70))
            sql += " ORDER BY " + orderList(3);
        const QString text = QString::fromStdString(sql);
        int result = 0;
        const Rows engine = ByEngine(Db, text, result);
        ASSERT_EQ(result, SQLITE_DONE) << sql;
        const Rows sqlite = BySqlite(Db, text);
        ASSERT_EQ(engine, sqlite) << "round " << round << ": " << sql << "\nengine:\n"
                                  << Show(engine) << "sqlite:\n"
                                  << Show(sqlite);
    }
}

// The shape of the list queries: a union of two branches, windows over the whole result and
// a running sum per customer, a scalar subquery, then the list order.
TEST_F(OuterWindows, GivesWhatSqliteGivesForAListOfTwoBranches)
{
    Exec("CREATE TABLE S(ID INTEGER, DESCRICAO TEXT)");
    Exec("INSERT INTO S VALUES(1, 'Ativo'), (2, 'Suspenso')");
    std::string rows;
    for (int r = 0; r < 300; ++r)
        rows += std::string(r ? ", " : "") + "(" + std::to_string(r) + ", 'C" +
                std::to_string(r % 17) + "', 'R" + std::to_string(r % 5) + "', " +
                std::to_string((r * 37) % 101) + ".25, " + std::to_string(45000 + (r * 13) % 90) +
                ")";
    Exec("INSERT INTO T VALUES " + rows);
    const QString sql = QStringLiteral(
        "SELECT X.*, MIN(X.W) OVER () MENOR, MAX(X.W) OVER () MAIOR, "
        "COALESCE((SELECT S.DESCRICAO FROM S WHERE S.ID = X.ID % 3), '0') STATUS, "
        "SUM(X.V) OVER (PARTITION BY X.K1 ORDER BY X.K2 NULLS LAST, X.W NULLS LAST, "
        "X.ID NULLS LAST, X.C NULLS LAST ROWS UNBOUNDED PRECEDING) SALDO, 0 SELECIONADO "
        "FROM (SELECT 0 C, ID, K1, K2, ROUND(V * 1.1, 2) V, W FROM T WHERE ID % 4 <> 1 "
        "UNION ALL SELECT ID C, 0 ID, K1, K2, V, W FROM T WHERE ID % 4 = 1) X "
        "ORDER BY X.K2 NULLS LAST, X.K1 NULLS LAST, X.W NULLS LAST, X.ID NULLS LAST, "
        "X.C NULLS LAST");
    int result = 0;
    const Rows engine = ByEngine(Db, sql, result);
    ASSERT_EQ(result, SQLITE_DONE);
    EXPECT_EQ(engine.size(), 300u);
    EXPECT_EQ(engine, BySqlite(Db, sql));
}

// A sort after another by terms that end alike, on rows of few distinct values (ties in every
// column): the order SQLite gives, whether the ending terms are left out or not.
TEST_F(OuterWindows, GivesWhatSqliteGivesForSortsThatEndAlike)
{
    std::string rows;
    for (int r = 0; r < 200; ++r)
        rows += std::string(r ? ", " : "") + "(" + std::to_string(r % 3) + ", " +
                (r % 7 == 0 ? "NULL" : "'k" + std::to_string(r % 4) + "'") + ", " +
                std::to_string(r % 5) + ", " + std::to_string((r * 7) % 6) + ", " +
                std::to_string(r % 2) + ")";
    Exec("INSERT INTO T VALUES " + rows);
    const char *const pairs[][2] = {
        {"PARTITION BY X.K1 ORDER BY X.K2, X.V, X.W", "X.K2, X.K1, X.V, X.W"},
        {"PARTITION BY X.K1 ORDER BY X.K2, X.V, X.W", "X.K1, X.K2, X.V, X.W"},
        {"PARTITION BY X.K1 ORDER BY X.K2, X.V, X.W", "X.K2, X.V, X.W"},
        {"PARTITION BY X.K1 ORDER BY X.K2, X.V, X.W", "X.K2, X.K1 DESC, X.V, X.W"},
        {"PARTITION BY X.K1 ORDER BY X.K2, X.V, X.W", "X.K2, X.K1, X.V, X.W DESC"},
        {"PARTITION BY X.K1 ORDER BY X.K2, X.V, X.W NULLS LAST", "X.K2, X.K1, X.V, X.W"},
        {"ORDER BY X.V DESC, X.W", "X.ID, X.V DESC, X.W"},
        {"ORDER BY X.V DESC, X.W", "X.W"},
        {"PARTITION BY X.ID, X.K1 ORDER BY X.W", "X.K1, X.W"},
    };
    for (const auto &pair : pairs) {
        const QString sql = QStringLiteral("SELECT X.*, ROW_NUMBER() OVER (%1) N, "
                                           "SUM(X.V) OVER (%1 ROWS UNBOUNDED PRECEDING) S "
                                           "FROM (SELECT * FROM T) X ORDER BY %2")
                                .arg(QLatin1String(pair[0]), QLatin1String(pair[1]));
        int result = 0;
        const Rows engine = ByEngine(Db, sql, result);
        ASSERT_EQ(result, SQLITE_DONE) << sql.toStdString();
        EXPECT_EQ(engine, BySqlite(Db, sql)) << sql.toStdString();
    }
}

// Rows over many blocks of the road's memory: rows that do not fit the rest of a block, a text
// that moves its row to a new block, and texts larger than a block.
TEST_F(OuterWindows, GivesWhatSqliteGivesOverManyBlocks)
{
    Exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 12000) "
         "INSERT INTO T SELECT I, 'C' || (I % 97) || SUBSTR('abcdefghij', 1, I % 11), "
         "I % 13, CASE WHEN I % 5 = 0 THEN NULL ELSE I * 0.5 END, "
         "SUBSTR(HEX(ZEROBLOB(200)), 1, (I * 37) % 300) || 'w' FROM N");
    // a text of 1.5 MB (its row moves to a block of its own) and two of 3 MB (larger than one)
    Exec("UPDATE T SET W = REPLACE(HEX(ZEROBLOB(1500000)), '00', 'a') WHERE ID = 6000");
    Exec("UPDATE T SET W = REPLACE(HEX(ZEROBLOB(3000000)), '00', 'b') WHERE ID IN (7, 9000)");
    const QString sql = QStringLiteral(
        "SELECT X.*, SUM(X.V) OVER (PARTITION BY X.K1 ORDER BY X.ID ROWS UNBOUNDED PRECEDING) S, "
        "MAX(X.K1) OVER (PARTITION BY X.K2) M, COUNT(*) OVER () N "
        "FROM (SELECT * FROM T) X ORDER BY X.K2, X.W DESC, X.ID");
    int result = 0;
    const Rows engine = ByEngine(Db, sql, result);
    ASSERT_EQ(result, SQLITE_DONE);
    EXPECT_EQ(engine.size(), 12000u);
    EXPECT_TRUE(engine == BySqlite(Db, sql));
}

// Values that the rows keep otherwise than as they are (-0.0 as 0, a text that is no UTF-8 as
// its characters, texts beyond Latin-1 as UTF-16) and windows' values longer than the room a
// row keeps for them, carried, compared, summed and given by min() and max(), in rows of
// narrow and of wide offsets: the values SQLite gives, bit for bit and byte for byte.
TEST_F(OuterWindows, GivesWhatSqliteGivesForValuesKeptOtherwise)
{
    struct Case {
        const char *Rows;
        const char *Sql;
    };
    const char *const carried =
        "SELECT X.*, MIN(X.ID) OVER (PARTITION BY X.K1) A, COUNT(*) OVER () N, "
        "MAX(X.K1) OVER (ORDER BY X.ID) B FROM (SELECT * FROM T) X ORDER BY X.ID DESC";
    const Case cases[] = {
        // -0.0 carried, compared among other numbers, summed and the least value of its column
        {"(1, 'a', -0.0, -0.0, 0), (2, 'b', 0.0, 0, -0.0), (3, 'a', 1, -1.5, -0.0)",
         "SELECT X.*, SUM(X.V) OVER (ORDER BY X.ID) S, MIN(X.K2) OVER () A, "
         "MAX(X.K2) OVER () B, MIN(X.W) OVER (PARTITION BY X.K1) C "
         "FROM (SELECT * FROM T) X ORDER BY X.K2, X.ID"},
        // texts that are no UTF-8, carried
        {"(1, 'a', CAST(X'C3' AS TEXT), CAST(X'FF41E282' AS TEXT), 1), "
         "(2, 'a', CAST(X'41C328' AS TEXT), 'ok', 2), (3, 'b', NULL, '', 3)",
         carried},
        // texts beyond Latin-1 and beyond the basic plane, carried and compared: SQLite's
        // order is that of the code points
        {"(1, '€', 'ação€', 'x', 1), (2, 'é', '𝄞', 'y', 2), (3, 'ﬀ', 'ﬀ', 'z', 3), "
         "(4, '𝄞', 'é', 'w', 4), (5, 'ﬀ', '€', 'v', 5), (6, 'e', NULL, 'u', 6)",
         "SELECT X.*, MIN(X.K2) OVER (PARTITION BY X.K1) A, MAX(X.K1) OVER () B, "
         "ROW_NUMBER() OVER (ORDER BY X.K2 DESC, X.ID) R FROM (SELECT * FROM T) X "
         "ORDER BY X.K1, X.K2, X.ID"},
        // min() and max() of texts longer than the 8 bytes a row keeps for a window's value
        {"(1, 'Comercial Silva Ltda', 'x', 1, 'Distribuidora'), "
         "(2, 'Comercial Souza e Filhos Ltda', 'y', 2, NULL), (3, 'Ana', 'y', 3, X'0102')",
         "SELECT X.*, MIN(X.K1) OVER () A, MAX(X.K1) OVER (PARTITION BY X.K2) B, "
         "MAX(X.W) OVER () C, 1 D FROM (SELECT * FROM T) X ORDER BY X.ID"},
        // values carried after the windows' (moved down in the row as these take less than
        // their room): short, of a few words, and long
        {"(1, 'Comercial Silva Ltda', 'x', 1, 'Distribuidora'), (2, 'Ana', 'y', 2.5, NULL)",
         "SELECT X.*, COUNT(*) OVER () A, X.K2 || 'z' B, SUM(X.V) OVER (ORDER BY X.ID) C, "
         "X.K1 || X.K1 D, MIN(X.K2) OVER () E, X.K1 || X.K1 || X.K1 || X.K1 || X.K1 F, "
         "MAX(X.ID) OVER () G FROM (SELECT * FROM T) X ORDER BY X.ID DESC"},
    };
    for (const Case &c : cases) {
        Exec("DELETE FROM T");
        Exec(std::string("INSERT INTO T VALUES ") + c.Rows);
        const QString sql = QString::fromUtf8(c.Sql);
        int result = 0;
        const Rows engine = ByEngine(Db, sql, result);
        ASSERT_EQ(result, SQLITE_DONE) << c.Rows;
        const Rows sqlite = BySqlite(Db, sql);
        EXPECT_EQ(engine, sqlite) << c.Rows << "\nengine:\n"
                                  << Show(engine) << "sqlite:\n"
                                  << Show(sqlite);
    }
    // the same in rows of wide offsets (a carried text of 40 KB), where a window's value that
    // takes less than its room can leave the row narrow
    Exec("DELETE FROM T");
    Exec("INSERT INTO T VALUES (1, 'Comercial Silva Ltda', -0.0, CAST(X'C3' AS TEXT), "
         "REPLACE(HEX(ZEROBLOB(20000)), '00', 'ç')), (2, 'b', 2, '€', "
         "SUBSTR(REPLACE(HEX(ZEROBLOB(16380)), '00', 'ab'), 1, 32740)), (3, 'c', 3, 'x', 'w')");
    for (const char *text :
         {"SELECT X.*, MAX(X.K1) OVER () A, SUM(X.K2) OVER (ORDER BY X.ID) S "
          "FROM (SELECT * FROM T) X ORDER BY X.ID DESC",
          "SELECT X.*, COUNT(*) OVER () N FROM (SELECT ID, K1, K2, V, W FROM T) X"}) {
        const QString sql = QString::fromUtf8(text);
        int result = 0;
        const Rows engine = ByEngine(Db, sql, result);
        ASSERT_EQ(result, SQLITE_DONE) << text;
        EXPECT_TRUE(engine == BySqlite(Db, sql)) << text;
    }
}

// Databases whose texts are UTF-16: SQLite compares the texts' UTF-16 bytes, little- or
// big-endian, whose order is not that of the code points ('Ā' before 'a' in UTF-16le, a
// character beyond the basic plane before 'ﬀ' in both).
TEST(OuterWindowsUtf16, ComparesTextsAsTheDatabaseKeepsThem)
{
    for (const char *encoding : {"UTF-8", "UTF-16le", "UTF-16be"}) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        const std::string script =
            std::string("PRAGMA encoding = '") + encoding +
            "'; CREATE TABLE T(ID INTEGER, K, V);"
            "INSERT INTO T VALUES (1, 'a', 1), (2, 'Ā', 2), (3, 'b', 3), (4, 'ﬀ', 4),"
            " (5, '𝄞', 5), (6, 'ā', 6), (7, 'a', 7), (8, NULL, 8), (9, 'ÿ', 9);";
        ASSERT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        for (const char *text :
             {"SELECT X.*, ROW_NUMBER() OVER (ORDER BY X.K, X.ID) R, MIN(X.K) OVER () A, "
              "MAX(X.K) OVER () B FROM (SELECT * FROM T) X ORDER BY X.K DESC, X.ID",
              "SELECT X.*, SUM(X.V) OVER (PARTITION BY X.K) S FROM (SELECT * FROM T) X "
              "ORDER BY X.K, X.ID"}) {
            const QString sql = QString::fromUtf8(text);
            int result = 0;
            const Rows engine = ByEngine(db, sql, result);
            ASSERT_EQ(result, SQLITE_DONE) << encoding << " " << text;
            EXPECT_EQ(engine, BySqlite(db, sql)) << encoding << " " << text << "\n" << Show(engine);
        }
        sqlite3_close(db);
    }
}

// A database whose texts are UTF-16: the texts read, compared and served are SQLite's.
TEST(OuterWindowsUtf16, GivesWhatSqliteGives)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const char *script = "PRAGMA encoding = 'UTF-16le';"
                         "CREATE TABLE T(ID INTEGER, K, V);"
                         "INSERT INTO T VALUES (1, 'ação', 'x'), (2, 'Área', 'ç'), (3, NULL, ''),"
                         " (4, 'área', 'é€'), (5, 'ação', 'b'), (6, X'C3', 'a');";
    ASSERT_EQ(sqlite3_exec(db, script, nullptr, nullptr, nullptr), SQLITE_OK);
    for (const char *text :
         {"SELECT X.*, MAX(X.V) OVER (PARTITION BY X.K) M FROM (SELECT * FROM T) X "
          "ORDER BY X.K DESC, X.ID",
          "SELECT X.*, COUNT(*) OVER (ORDER BY X.V) N, 'é' E FROM (SELECT * FROM T) X "
          "ORDER BY X.V, X.ID"}) {
        const QString sql = QString::fromUtf8(text);
        int result = 0;
        const Rows engine = ByEngine(db, sql, result);
        ASSERT_EQ(result, SQLITE_DONE) << text;
        EXPECT_EQ(engine, BySqlite(db, sql)) << text << "\n" << Show(engine);
    }
    sqlite3_close(db);
}

// Texts outside the shape are not planned: SQLite runs them as written.
TEST_F(OuterWindows, LeavesOtherShapesToSqlite)
{
    const char *const texts[] = {
        "SELECT X.* FROM (SELECT * FROM T) X",
        "SELECT X.*, X.ID + 1 FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(X.V) OVER w FROM (SELECT * FROM T) X WINDOW w AS ()",
        "SELECT X.*, SUM(X.V) OVER () FROM (SELECT * FROM T) X WHERE X.ID > 1",
        "SELECT X.*, SUM(X.V) OVER () FROM (SELECT * FROM T) X GROUP BY X.ID",
        "SELECT X.*, SUM(X.V) OVER () FROM (SELECT * FROM T) X LIMIT 3",
        "SELECT DISTINCT X.*, SUM(X.V) OVER () FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(X.V) OVER () FROM (SELECT * FROM T) X ORDER BY 1",
        "SELECT X.*, SUM(X.V) OVER () S FROM (SELECT * FROM T) X ORDER BY S",
        "SELECT X.*, SUM(X.V) OVER () FROM (SELECT * FROM T) X ORDER BY X.ID + 1",
        "SELECT X.*, SUM(X.V) OVER () FROM (SELECT * FROM T) X ORDER BY X.K1 COLLATE NOCASE",
        "SELECT X.*, SUM(X.V) OVER () FROM (SELECT * FROM T) Y",
        "SELECT X.*, SUM(X.V) OVER () FROM T X",
        "SELECT X.*, SUM(X.V) OVER () FROM (SELECT * FROM T) X UNION ALL SELECT * FROM T",
        "SELECT X.*, SUM(X.V + 1) OVER () FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(DISTINCT X.V) OVER () FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(X.V) FILTER (WHERE X.V > 0) OVER () FROM (SELECT * FROM T) X",
        "SELECT X.*, AVG(X.V) OVER () FROM (SELECT * FROM T) X",
        "SELECT X.*, LAG(X.V) OVER (ORDER BY X.ID) FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(X.V) OVER (ORDER BY X.ID ROWS 1 PRECEDING) FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(X.V) OVER (ORDER BY X.ID ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) "
        "FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(X.V) OVER (ORDER BY X.ID GROUPS UNBOUNDED PRECEDING) "
        "FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(X.V) OVER (ORDER BY X.ID ROWS UNBOUNDED PRECEDING EXCLUDE TIES) "
        "FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(X.V) OVER (PARTITION BY X.K1 + 1) FROM (SELECT * FROM T) X",
        "SELECT X.*, COALESCE(SUM(X.V) OVER (), 0) FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(X.V) OVER () + 1 FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(X.V) OVER (), COUNT(*) FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(X.V) OVER (), X.* FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(X.V) OVER (), (SELECT SUM(V) OVER () FROM T LIMIT 1) "
        "FROM (SELECT * FROM T) X",
        "SELECT X.*, SUM(X.V) OVER (ORDER BY X.ID) FROM (SELECT * FROM T) X; SELECT 1",
        "SELECT X.*, SUM(Y.V) OVER () FROM (SELECT * FROM T) X",
    };
    for (const char *t : texts)
        EXPECT_EQ(PlanOuterWindows(QString::fromLatin1(t)), nullptr) << t;
}

// Runs whose answer the engine cannot be sure of are given back (SQLITE_MISMATCH): SQLite then
// runs the text as written.
TEST_F(OuterWindows, GivesRunsBackToSqlite)
{
    Exec("INSERT INTO T VALUES (1, 'a', 'b', 1, 2), (2, 'a', 'c', 2, 3)");
    struct Case {
        const char *Rows; // replaces the table's rows when given
        const char *Sql;
    };
    const Case cases[] = {
        // a blank-padded column compares without its trailing blanks
        {"(1, 'a ', 'b', 1, 2), (2, 'a', 'c', 2, 3)",
         "SELECT X.*, SUM(X.V) OVER (PARTITION BY X.K1) S FROM (SELECT * FROM T) X"},
        {"(1, 'a', 'b ', 1, 2)",
         "SELECT X.*, COUNT(*) OVER () N FROM (SELECT * FROM T) X ORDER BY X.K2"},
        {"(1, 'a', 'b', 1, 'w ')", "SELECT X.*, MAX(X.W) OVER () M FROM (SELECT * FROM T) X"},
        // in the last row read, from the second arm of a union
        {"(1, 'a', 'b', 1, 2), (2, 'b', 'c', 2, 3), (3, 'a', 'c', 3, 4)",
         "SELECT X.*, SUM(X.V) OVER (PARTITION BY X.K1) S FROM (SELECT ID, K1, K2, V, W FROM T "
         "WHERE ID < 3 UNION ALL SELECT ID, K1 || ' ', K2, V, W FROM T WHERE ID = 3) X"},
        // a text summed that is no number: SQLite raises ORA-01722
        {"(1, 'a', 'b', 1, 2), (2, 'a', 'c', 'abc', 3)",
         "SELECT X.*, SUM(X.V) OVER (ORDER BY X.ID) S FROM (SELECT * FROM T) X"},
        // two columns of that name
        {nullptr, "SELECT X.*, SUM(X.V) OVER () S FROM (SELECT V, V FROM T) X"},
        // a text that is no UTF-8 among the values compared
        {"(1, 'a', CAST(X'C3' AS TEXT), 1, 2), (2, 'a', 'c', 2, 3)",
         "SELECT X.*, COUNT(*) OVER () N FROM (SELECT * FROM T) X ORDER BY X.K2"},
    };
    for (const Case &c : cases) {
        if (c.Rows) {
            Exec("DELETE FROM T");
            Exec(std::string("INSERT INTO T VALUES ") + c.Rows);
        }
        int result = 0;
        ByEngine(Db, QString::fromLatin1(c.Sql), result);
        EXPECT_EQ(result, SQLITE_MISMATCH) << c.Sql;
    }
    // blanks inside a text, and in a column that is only carried, are no reason
    Exec("DELETE FROM T");
    Exec("INSERT INTO T VALUES (1, 'a b', 'b', 1, 'w '), (2, 'a', 'c ', 2, 3)");
    int result = 0;
    const QString sql =
        QStringLiteral("SELECT X.*, SUM(X.V) OVER (PARTITION BY X.K1) S FROM (SELECT * FROM T) X");
    const Rows engine = ByEngine(Db, sql, result);
    EXPECT_EQ(result, SQLITE_DONE);
    EXPECT_EQ(engine, BySqlite(Db, sql));
}

// Through a connection: the suite's dialect, parameters inside the subquery, the engine's
// accessors and column descriptions, a second run with other values, the runs given back to
// SQLite and an error raised inside the subquery. The text with a condition the engine does
// not plan ("WHERE 1 = 1") is SQLite's own evaluation of the same rows.
TEST(OuterWindowsStatement, ReadsAsSqlitesOwnRun)
{
    auto c = Connection::Open(QStringLiteral(":memory:"));
    c->ExecuteScript(QStringLiteral(
        "CREATE TABLE ORLEX_FIN.DOC (ID NUMBER(10) PRIMARY KEY, CLIENTE VARCHAR2(20), "
        "AGENTE VARCHAR2(20), VALOR NUMBER(15,2), VENCIMENTO DATE, TIPO CHAR(3));"));
    const auto fill = [&](const QString &extra) {
        c->Execute(QStringLiteral("DELETE FROM ORLEX_FIN.DOC"));
        for (int r = 0; r < 60; ++r)
            c->Execute(
                QStringLiteral("INSERT INTO ORLEX_FIN.DOC VALUES (:id, :c, :a, :v, "
                               ":d, :t)"),
                {{QStringLiteral("id"), r},
                 {QStringLiteral("c"),
                  r % 9 == 8 ? QVariant() : QVariant(QStringLiteral("C%1").arg(r % 7) + extra)},
                 {QStringLiteral("a"), QStringLiteral("A%1").arg(r % 3)},
                 {QStringLiteral("v"), r % 11 == 10 ? QVariant() : QVariant(r * 1.5)},
                 {QStringLiteral("d"), 45000.0 + r % 13},
                 {QStringLiteral("t"), r % 2 ? QStringLiteral("TIT") : QStringLiteral("CHE")}});
    };
    const QString list = QStringLiteral(
        "SELECT X.*, MIN(X.VENCIMENTO) OVER () MENOR, MAX(X.VENCIMENTO) OVER () MAIOR, "
        "NVL((SELECT MAX(D.ID) FROM ORLEX_FIN.DOC D WHERE D.CLIENTE = X.CLIENTE), 0) ULTIMO, "
        "SUM(X.SALDO) OVER (PARTITION BY X.CLIENTE ORDER BY X.AGENTE, X.VENCIMENTO, X.ID "
        "ROWS UNBOUNDED PRECEDING) SALDO_CLIENTE, COUNT(*) OVER (PARTITION BY X.AGENTE) N, "
        "ROW_NUMBER() OVER (ORDER BY X.ID DESC) R, 0 SELECIONADO, USER USUARIO "
        "FROM (SELECT ID, CLIENTE, AGENTE, VENCIMENTO, ROUND(VALOR * 1.1, 2) SALDO, TIPO "
        "FROM ORLEX_FIN.DOC WHERE ID >= :DE "
        "UNION ALL SELECT ID + 1000, CLIENTE, AGENTE, VENCIMENTO, VALOR, 'CHQ' "
        "FROM ORLEX_FIN.DOC WHERE ID < :ATE) X %1"
        "ORDER BY X.AGENTE, X.CLIENTE DESC, X.VENCIMENTO, X.ID");
    auto planned = c->Prepare(list.arg(QString()));
    auto whole = c->Prepare(list.arg(QStringLiteral("WHERE 1 = 1 ")));
    EXPECT_EQ(planned->TranslatedSql().contains(QLatin1String("OVER")), true);
    // the engine's rows come from no single SQLite statement
    bool servedHere = false;
    const auto read = [&servedHere](Statement &st, int de, int ate) {
        st.Bind(QStringLiteral("DE"), de);
        st.Bind(QStringLiteral("ATE"), ate);
        QStringList out;
        while (st.Step()) {
            servedHere = orlex::engine::SqliteRowsOf(st)->RowStatement() == nullptr;
            QStringList row;
            for (int k = 0; k < st.ColumnCount(); ++k) {
                const QVariant v = st.Value(k);
                row << st.ColumnName(k) + u'=' + QString::number(int(st.ColumnKind(k))) + u'/' +
                           QString::number(v.typeId()) + u'/' + v.toString() + u'/' +
                           QString::number(st.IsNull(k)) + u'/' + st.ValueText(k) + u'/' +
                           QString::number(st.ValueInt64(k)) + u'/' +
                           QString::number(st.ValueDouble(k), 'g', 17);
            }
            out << row.join(u' ');
        }
        st.Reset();
        return out;
    };
    fill(QString());
    for (const auto &[de, ate] : {std::pair{0, 30}, std::pair{25, 60}, std::pair{100, 0}}) {
        const QStringList a = read(*planned, de, ate);
        EXPECT_EQ(servedHere, !a.isEmpty());
        EXPECT_EQ(a, read(*whole, de, ate)) << de << " " << ate;
        EXPECT_FALSE(servedHere);
        if (de == 0) {
            EXPECT_EQ(a.size(), 90);
        }
    }
    // customers with trailing blanks: SQLite's run, the same rows
    fill(QStringLiteral("  "));
    const QStringList padded = read(*planned, 0, 60);
    EXPECT_FALSE(servedHere);
    EXPECT_EQ(padded, read(*whole, 0, 60));
    // an error inside the subquery reaches the caller as SQLite's run raises it
    const QString failing =
        QStringLiteral("SELECT X.*, SUM(X.N) OVER () S FROM (SELECT ID, TO_NUMBER(AGENTE) N "
                       "FROM ORLEX_FIN.DOC) X %1");
    QString planError, wholeError;
    try {
        auto st = c->Prepare(failing.arg(QString()));
        st->Step();
    } catch (const EDatabaseError &e) {
        planError = e.Message();
    }
    try {
        auto st = c->Prepare(failing.arg(QStringLiteral("WHERE 1 = 1")));
        st->Step();
    } catch (const EDatabaseError &e) {
        wholeError = e.Message();
    }
    EXPECT_FALSE(planError.isEmpty());
    EXPECT_EQ(planError, wholeError);
}

} // namespace
