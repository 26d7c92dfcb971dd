// A connection on an empty database whose clock stands at 15/03/2026 14:05:09, and the single
// value of a one-row query as text; the fixtures of the Oracle-form tests build on it. The
// database is the embedded engine's in memory, or (ORLEX_TEST_ENGINE=postgresql) one of its own
// on the test run's server (tests/support/ServerDatabase.h), so the same cases hold on both.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"

#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>

// A case whose answer on a server is not the embedded engine's, and why: a test file lists the
// cases that cannot hold on a server in a table, and the server stage leaves them out
// (docs/postgresql.md says what the server does not do).
struct ServerDifference {
    const char *Sql;
    const char *Reason;
};

class OracleFixture : public ::testing::Test {
protected:
    std::unique_ptr<orlex::test::ServerDatabase> Database; // on the server
    std::shared_ptr<orlex::engine::Connection> C = Connect();

    void SetUp() override
    {
        if (!C)
            GTEST_SKIP() << "ORLEX_PG_CONNINFO names no server (tools/test starts one)";
        C->Context().Clock = EncodeDateTime(2026, 3, 15, 14, 5, 9, 0);
    }
    void TearDown() override
    {
        C.reset();
        Database.reset();
    }

    static bool OnServer() { return orlex::test::OnServer(); }

    // Whether the server stage leaves the case out (the test file's table lists it).
    template <size_t N>
    static bool LeftOutHere(const char *sql, const ServerDifference (&differences)[N])
    {
        if (OnServer())
            for (const ServerDifference &d : differences)
                if (qstrcmp(d.Sql, sql) == 0)
                    return true;
        return false;
    }

    // "<no row>" when the query answers none, "<null>" for NULL, a floating-point number with
    // `digits` significant digits, anything else as its text. Errors propagate.
    QString Text(const QString &sql, int digits)
    {
        return orlex::test::TextOf(*C, sql, {}, digits);
    }

private:
    std::shared_ptr<orlex::engine::Connection> Connect()
    {
        if (!OnServer())
            return orlex::engine::Connection::Open(QStringLiteral(":memory:"));
        if (orlex::test::ServerInfo().isEmpty())
            return nullptr;
        Database = std::make_unique<orlex::test::ServerDatabase>();
        return Database->Open();
    }
};
