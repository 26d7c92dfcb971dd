// A connection on an empty database of the engine the test run names: the embedded engine in
// memory, or (ORLEX_TEST_ENGINE=postgresql) the server ORLEX_PG_CONNINFO names, with the
// schema ORLEX_FIN made empty. The clock stands at 15/03/2026 14:05:09.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/db/engine/pg/PgConnection.h"
#include "platform/rtl/DateUtils.h"
#include "tests/support/QueryValue.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>

class EngineChoice : public ::testing::Test {
protected:
    std::shared_ptr<orlex::engine::Connection> C;

    static bool OnServer() { return qgetenv("ORLEX_TEST_ENGINE") == "postgresql"; }
    static QString ServerInfo() { return QString::fromUtf8(qgetenv("ORLEX_PG_CONNINFO")); }

    void SetUp() override
    {
        if (OnServer()) {
            if (ServerInfo().isEmpty())
                GTEST_SKIP() << "ORLEX_PG_CONNINFO names no server (tools/test starts one)";
            C = Open();
            C->Execute(QStringLiteral("DROP SCHEMA IF EXISTS orlex_fin CASCADE"));
            C->Execute(QStringLiteral("CREATE SCHEMA orlex_fin"));
        } else {
            C = orlex::engine::Connection::Open(QStringLiteral(":memory:"));
        }
        C->Context().Clock = EncodeDateTime(2026, 3, 15, 14, 5, 9, 0);
    }

    // another session on the same database (the server's; a second in-memory database is
    // another database)
    static std::shared_ptr<orlex::engine::Connection>
    Open(const orlex::engine::pg::PgOptions &options = {})
    {
        return orlex::engine::pg::OpenPostgres(ServerInfo(), options);
    }

    // "<null>" for NULL, numbers with 15 significant digits, anything else as its text; errors
    // propagate
    QString Text(const QString &sql, const QHash<QString, QVariant> &binds = {})
    {
        return orlex::test::TextOf(*C, sql, binds);
    }
};
