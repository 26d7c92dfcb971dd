// A connection on an empty database of the engine the test run names: the embedded engine in
// memory, or (ORLEX_TEST_ENGINE=postgresql) a database of its own on the server ORLEX_PG_CONNINFO
// names (tests/support/ServerDatabase.h), with an empty schema ORLEX_FIN. The clock stands at
// 15/03/2026 14:05:09.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/db/engine/pg/PgConnection.h"
#include "platform/rtl/DateUtils.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>

class EngineChoice : public ::testing::Test {
protected:
    std::unique_ptr<orlex::test::ServerDatabase> Database; // on the server
    std::shared_ptr<orlex::engine::Connection> C;

    static bool OnServer() { return orlex::test::OnServer(); }

    void SetUp() override
    {
        if (OnServer()) {
            if (orlex::test::ServerInfo().isEmpty())
                GTEST_SKIP() << "ORLEX_PG_CONNINFO names no server (tools/test starts one)";
            Database = std::make_unique<orlex::test::ServerDatabase>();
            C = Open();
            C->Execute(QStringLiteral("CREATE SCHEMA orlex_fin"));
        } else {
            C = orlex::engine::Connection::Open(QStringLiteral(":memory:"));
        }
        C->Context().Clock = EncodeDateTime(2026, 3, 15, 14, 5, 9, 0);
    }

    void TearDown() override
    {
        C.reset();
        Database.reset();
    }

    // another session on the same database (the server's; a second in-memory database is
    // another database)
    std::shared_ptr<orlex::engine::Connection>
    Open(const orlex::engine::pg::PgOptions &options = {}) const
    {
        return Database->Open(options);
    }

    // "<null>" for NULL, numbers with 15 significant digits, anything else as its text; errors
    // propagate
    QString Text(const QString &sql, const QHash<QString, QVariant> &binds = {})
    {
        return orlex::test::TextOf(*C, sql, binds);
    }
};
