// The cursor and control guards: the state each sets while its scope lives and the state it
// found, given back when the scope ends by return or by exception.
#include "platform/ui/ScopeGuards.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

class UiGuards : public ::testing::Test {
protected:
    // The tests read QApplication's override cursor and create controls, so the application has to
    // exist before the first of them runs.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    // Screen outlives a single test, so a cursor left set by a failed one is cleared here before
    // the next starts.
    void TearDown() override { Screen->SetCursor(crDefault); }
};

template <class F> void TalvezFalhe(bool falha, F &&trabalho)
{
    try {
        trabalho();
        if (falha)
            throw std::runtime_error("falhou");
    } catch (const std::runtime_error &) {
        // With falha false no error is expected, so a runtime_error coming out of the work is
        // thrown on and fails the test.
        if (!falha)
            throw;
    }
}

TEST_F(UiGuards, TheCursorFoundIsSetAgainAfterTheWork)
{
    for (const bool falha : {false, true}) {
        SCOPED_TRACE(falha ? "failing" : "returning");
        Screen->SetCursor(crDefault);
        TalvezFalhe(falha, [] {
            TCursorGuard ampulheta;
            EXPECT_EQ(Screen->Cursor(), crHourGlass);
            // A failed ASSERT returns from the lambda, which keeps the next line from
            // dereferencing null.
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                // Inner work under the outer hourglass leaves it in place.
                TCursorGuard interna(crHourGlass);
            }
            EXPECT_EQ(Screen->Cursor(), crHourGlass);
            {
                TCursorGuard outra(crDefault);
                EXPECT_EQ(Screen->Cursor(), crDefault);
            }
            EXPECT_EQ(Screen->Cursor(), crHourGlass);
        });
        EXPECT_EQ(Screen->Cursor(), crDefault);
        // Qt gives null here once its stack of override cursors is empty, so a cursor set and not
        // taken off would show.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(UiGuards, AControlIsDisabledDuringTheWorkAndKeepsItsOwnStateAfter)
{
    std::unique_ptr<TForm> f(TForm::Create(nullptr));
    auto *botao = new TButton(f.get());
    botao->SetParent(f.get());
    // Both starting states are needed: a guard that simply enabled the control at the end would
    // pass with antes true and fail with false.
    for (const bool antes : {true, false})
        for (const bool falha : {false, true}) {
            SCOPED_TRACE(std::string(antes ? "enabled" : "disabled") +
                         (falha ? ", failing" : ", returning"));
            botao->SetEnabled(antes);
            TalvezFalhe(falha, [&] {
                TControlDisabled desabilitado(botao);
                EXPECT_FALSE(botao->Enabled());
            });
            EXPECT_EQ(botao->Enabled(), antes);
        }
}

} // namespace
