#include "tests/platform/ui/TestForms.h"
#include "tests/support/UiTest.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace orlex;

class UiKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override
    {
        F.reset(TF_TesteDesc::Create(nullptr));
        test::ShowActive(F.get());
    }
    test::TUiScript Script;
    std::unique_ptr<TF_TesteDesc> F;
};

TEST_F(UiKeys, TheFirstControlInTabOrderHasTheFocusWhenShown)
{
    EXPECT_EQ(test::Focused(F.get()), F->Edit1);
    EXPECT_EQ(F->ActiveControl(), F->Edit1);
}

TEST_F(UiKeys, EnterMovesToTheNextControlExceptInAMemo)
{
    test::Type(F->Edit1, QStringLiteral("x"));
    test::Press(F.get(), Qt::Key_Return);
    EXPECT_EQ(test::Focused(F.get()), F->Edit2);
    ASSERT_FALSE(F->Log.empty());
    EXPECT_EQ(F->Log.back(), "Exit Edit1"); // OnExit ran on the move
    test::Press(F.get(), Qt::Key_Enter);    // the keypad's Enter too
    EXPECT_EQ(test::Focused(F.get()), F->Memo1);
    test::Type(F->Memo1, QStringLiteral("a"));
    test::Press(F.get(), Qt::Key_Return);
    test::Type(F->Memo1, QStringLiteral("b"));
    EXPECT_EQ(test::Focused(F.get()), F->Memo1);
    EXPECT_EQ(F->Memo1->Text(), "a\nb");
    EXPECT_EQ(F->Edit1->Text(), "x"); // Enter reached no edit
}

TEST_F(UiKeys, SelectNextWrapsAroundBothWays)
{
    F->SelectNext(F->Edit1, false, true);
    EXPECT_EQ(test::Focused(F.get()), F->Button1); // the last one
    F->SelectNext(F->Button1, true, true);
    EXPECT_EQ(test::Focused(F.get()), F->Edit1);
    F->Edit2->SetTabStop(false);
    F->SelectNext(F->Edit1, true, true);
    EXPECT_EQ(test::Focused(F.get()), F->Memo1);
}

TEST_F(UiKeys, KeyPressHandlersSwallowOrReplaceTheCharacter)
{
    F->Edit2->OnKeyPress = [](TObject *, QChar &key) {
        if (key.isDigit())
            key = QChar();
        else
            key = key.toUpper();
    };
    test::Type(F->Edit2, QStringLiteral("a1b2"));
    EXPECT_EQ(F->Edit2->Text(), "AB");
}

TEST_F(UiKeys, FormPreviewSeesKeysBeforeTheControl)
{
    std::vector<QString> order;
    F->OnKeyDown = [&](TObject *, int &key, TShiftState) {
        if (key == VK_F2)
            order.push_back(QStringLiteral("form"));
    };
    F->Edit1->OnKeyDown = [&](TObject *, int &key, TShiftState shift) {
        if (key == VK_F2)
            order.push_back(shift.Contains(ssCtrl) ? QStringLiteral("edit+ctrl")
                                                   : QStringLiteral("edit"));
    };
    test::Press(F.get(), Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(order, (std::vector<QString>{"form", "edit+ctrl"}));
    F->SetKeyPreview(false);
    order.clear();
    test::Press(F.get(), Qt::Key_F2);
    EXPECT_EQ(order, (std::vector<QString>{"edit"}));
}

TEST_F(UiKeys, MnemonicsAndMenuShortcutsRunTheirHandlers)
{
    // Alt+G clicks the speed button "&Grava" without taking the focus from the edit.
    test::Press(F.get(), Qt::Key_G, Qt::AltModifier);
    QTRY_VERIFY(!F->Log.empty() && F->Log.back() == "Grava");
    EXPECT_EQ(test::Focused(F.get()), F->Edit1);
    // Alt+D on the label "&Descrição" focuses its FocusControl.
    F->Edit2->SetFocus();
    test::Press(F.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(test::Focused(F.get()), F->Edit1);
}

TEST_F(UiKeys, EscOfTheWindowMenuClosesAModalForm)
{
    F->Hide();
    Script.OnModal([](TForm *form) { test::Press(form, Qt::Key_Escape); });
    EXPECT_EQ(F->ShowModal(), mrCancel);
}

TEST_F(UiKeys, TakingTheFocusAwayRunsTheExitHandler)
{
    test::Type(F->Edit2, QStringLiteral("abc"));
    F->Log.clear();
    F->SetActiveControl(nullptr);
    EXPECT_EQ(F->Log, (std::vector<QString>{"Exit Edit2"}));
    EXPECT_EQ(test::Focused(F.get()), nullptr);
    EXPECT_EQ(F->ActiveControl(), nullptr);
    F->SetActiveControl(F->Edit2);
    EXPECT_EQ(test::Focused(F.get()), F->Edit2);
}

TEST(UiKeysFresh, EscClosesAModalFormNeverShownBefore)
{
    test::EnsureApplication();
    test::TUiScript script;
    std::unique_ptr<TF_TesteBase> f(TF_TesteBase::Create(nullptr));
    script.OnModal([](TForm *m) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(m->Widget()));
        test::Press(m, Qt::Key_Escape);
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
}
