/*
 * Loads one module library on first request, shares it between tests, and finishes it through a
 * GoogleTest global environment.
 */
#include "tests/suite/host/HostModule.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

namespace orlex::test {

orlex::host::TModuleLibrary &HostModule()
{
    static orlex::host::TModuleLibrary library;
    // A failed load fails the running test, and the next call tries again.
    if (!library.Loaded()) {
        QString erro;
        if (!library.Load(BuildPath(QStringLiteral("bin/libM47203_TX58196.so")), erro))
            ADD_FAILURE() << erro.toStdString();
    }
    return library;
}

namespace {

class FimDoModulo : public ::testing::Environment {
public:
    void TearDown() override { HostModule().Finish(); }
};
// Registered during static initialization, before the tests run; GoogleTest owns and deletes the
// environment.
const auto *const Fim = ::testing::AddGlobalTestEnvironment(new FimDoModulo);

} // namespace

} // namespace orlex::test
