// TScopeExit: the action at every way out of a scope, dismissed work, and which error wins
// when the action itself fails.
#include "platform/rtl/ScopeGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A guard whose type can be named before its action exists (its action asks it Failing()).
using TGuarda = TScopeExit<std::function<void()>>;

TEST(ScopeExit, RunsOnceAtEveryWayOutUnlessDismissed)
{
    struct TCaso {
        const char *Como;
        bool Falha;
        bool Dispensa;
        int Esperado;
    };
    const TCaso casos[] = {
        {"return", false, false, 1},
        {"exception", true, false, 1},
        {"dismissed, return", false, true, 0},
        {"dismissed, exception", true, true, 0},
    };
    for (const TCaso &caso : casos) {
        SCOPED_TRACE(caso.Como);
        int vezes = 0;
        auto trabalho = [&] {
            TScopeExit guarda([&] { ++vezes; });
            if (caso.Dispensa)
                guarda.Dismiss();
            if (caso.Falha)
                throw std::runtime_error("falhou");
        };
        if (caso.Falha)
            EXPECT_THROW(trabalho(), std::runtime_error);
        else
            trabalho();
        EXPECT_EQ(vezes, caso.Esperado);
    }
}

TEST(ScopeExit, GuardsEndLastFirstAndSeeWhetherTheWorkFailed)
{
    for (const bool falha : {false, true}) {
        SCOPED_TRACE(falha ? "failing" : "returning");
        std::vector<std::string> ordem;
        try {
            TScopeExit primeira([&] { ordem.push_back("primeira"); });
            TGuarda *segundaPtr = nullptr;
            TGuarda segunda(
                [&] { ordem.push_back(segundaPtr->Failing() ? "segunda falhou" : "segunda ok"); });
            segundaPtr = &segunda;
            EXPECT_FALSE(segunda.Failing());
            if (falha)
                throw std::runtime_error("falhou");
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(ordem,
                  (std::vector<std::string>{falha ? "segunda falhou" : "segunda ok", "primeira"}));
    }
}

TEST(ScopeExit, TheWorksErrorWinsOverAFailingAction)
{
    // Leaving normally: the action's error propagates.
    try {
        TScopeExit guarda([] { throw std::logic_error("ação"); });
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "ação");
    } catch (...) {
        ADD_FAILURE() << "another error";
    }
    // Leaving by an error: that error propagates and the action's is dropped.
    try {
        TScopeExit guarda([] { throw std::logic_error("ação"); });
        throw std::runtime_error("trabalho");
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "trabalho");
    } catch (...) {
        ADD_FAILURE() << "the action's error replaced the work's";
    }
}

TEST(ScopeExit, AGuardMadeInsideAHandlerKnowsItsOwnScope)
{
    // Made while another error is being handled, its scope left normally: not failing, and its
    // action's error propagates out of the handler.
    bool falhando = true;
    try {
        try {
            throw std::runtime_error("primeiro");
        } catch (const std::runtime_error &) {
            TGuarda *g = nullptr;
            TGuarda guarda([&] {
                falhando = g->Failing();
                throw std::logic_error("ação");
            });
            g = &guarda;
        }
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "ação");
    }
    EXPECT_FALSE(falhando);
}

} // namespace
