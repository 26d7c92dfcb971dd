// Part of every program of the server stage (orlex_postgresql_test): run on the server
// (ORLEX_TEST_ENGINE=postgresql) with no server named (ORLEX_PG_CONNINFO, which tools/test sets
// for the throw-away cluster it starts), the program skips every test and says why, instead of
// failing each one on a connection it cannot make.
#include "tests/support/ServerDatabase.h"

#include <gtest/gtest.h>

namespace {

class ServerStage : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (orlex::test::OnServer() && orlex::test::ServerInfo().isEmpty())
            GTEST_SKIP() << "ORLEX_PG_CONNINFO names no server (tools/test starts one)";
    }
};

[[maybe_unused]] const ::testing::Environment *const Registered =
    ::testing::AddGlobalTestEnvironment(new ServerStage);

} // namespace
