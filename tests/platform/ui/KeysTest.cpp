/*
 * Tests the route a key takes through a form: the form's own handlers first when KeyPreview is on,
 * then the focused control, with Enter and Esc also able to click a default or cancel button. One
 * fixture shows a form whose base moves to the next control on Enter, the other builds a plain
 * dialog by hand. The focus decides where a key lands, so the tests set it or rely on a known one
 * before they press.
 */
#include "tests/platform/ui/TestForms.h"
#include "tests/support/UiTest.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace orlex;

// Starts each test with the form already shown modeless and the focus in Edit1. A test that wants
// it modal hides it first.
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
    // The second argument is the direction, false meaning backwards. Edit1 comes first in tab
    // order, so one step back wraps round to Button1.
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
    // The character comes by reference: a null QChar drops it and another value replaces it.
    // "a1b2" loses its digits and arrives as "AB".
    F->Edit2->OnKeyPress = [](TObject *, QChar &key) {
        if (key.isDigit())
            key = QChar();
        else
            key = key.toUpper();
    };
    test::Type(F->Edit2, QStringLiteral("a1b2"));
    EXPECT_EQ(F->Edit2->Text(), "AB");
}

// Tab moves the focus on without reaching the key-press handlers, the form's preview
// included: an edit that lets only letters through does not hold the focus.
TEST_F(UiKeys, TabMovesOnPastAKeyPressFilter)
{
    std::vector<int> vistos;
    // Both handlers write to vistos, so it stays empty on Tab only if neither the form nor the
    // edit saw the key. This assignment also replaces the handler that the layout bound to the
    // form.
    F->OnKeyPress = [&](TObject *, QChar &key) { vistos.push_back(key.unicode()); };
    F->Edit2->OnKeyPress = [&](TObject *, QChar &key) {
        vistos.push_back(key.unicode());
        if (!key.isLetter())
            key = QChar();
    };
    F->Edit2->SetFocus();
    test::Type(F->Edit2, QStringLiteral("a1"));
    EXPECT_EQ(F->Edit2->Text(), "a");
    vistos.clear();
    test::Press(F.get(), Qt::Key_Tab);
    EXPECT_EQ(test::Focused(F.get()), F->Memo1);
    test::Press(F.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(test::Focused(F.get()), F->Edit2);
    EXPECT_TRUE(vistos.empty());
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
    // The form's handler leaves the key unchanged, so it goes on to the edit, which also sees the
    // Ctrl state. With the preview off, further down, the form is passed over.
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
    // Polled, because the click may come after Press has returned. The emptiness check goes first,
    // as back() on an empty log is undefined.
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
    // Typing in Edit2 took the focus from Edit1, whose exit may be logged. Emptying the log leaves
    // just the exit that SetActiveControl(nullptr) causes.
    F->Log.clear();
    F->SetActiveControl(nullptr);
    EXPECT_EQ(F->Log, (std::vector<QString>{"Exit Edit2"}));
    EXPECT_EQ(test::Focused(F.get()), nullptr);
    EXPECT_EQ(F->ActiveControl(), nullptr);
    F->SetActiveControl(F->Edit2);
    EXPECT_EQ(test::Focused(F.get()), F->Edit2);
}

// Uses no fixture, because UiKeys shows its form in SetUp and here the first showing has to be
// ShowModal itself. For the same reason it calls EnsureApplication on its own.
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

// A dialog-like form: an edit, a memo, OK (Default), Cancelar (Cancel) and a third button.
class UiDialogKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override
    {
        F.reset(TForm::Create(nullptr));
        F->SetClientWidth(300);
        F->SetClientHeight(200);
        Edit = Add<TEdit>(8, 8);
        Memo = Add<TMemo>(8, 40, 120, 60);
        Ok = Add<TButton>(8, 120);
        Ok->SetCaption(QStringLiteral("OK"));
        Ok->SetDefault(true);
        Ok->SetModalResult(mrOk);
        Cancel = Add<TBitBtn>(100, 120);
        // The kind brings the caption, the Cancel flag and the modal result with it, so nothing
        // more is set, unlike for Ok.
        Cancel->SetKind(bkCancel);
        Other = Add<TButton>(200, 120);
        Other->SetCaption(QStringLiteral("Outro"));
        for (TButton *b : {Ok, static_cast<TButton *>(Cancel), Other})
            b->OnClick = [this](TObject *s) {
                Clicks.push_back(static_cast<TComponent *>(s) == Ok      ? "ok"
                                 : static_cast<TComponent *>(s) == Other ? "outro"
                                                                         : "cancelar");
            };
    }
    // The form owns what is created here, so the fixture never deletes its plain pointers, and
    // they are valid only as long as F is.
    template <class T> T *Add(int left, int top, int width = 80, int height = 24)
    {
        auto *c = new T(F.get());
        c->SetParent(F.get());
        c->SetBounds(left, top, width, height);
        return c;
    }
    test::TUiScript Script;
    std::unique_ptr<TForm> F;
    TEdit *Edit = nullptr;
    TMemo *Memo = nullptr;
    TButton *Ok = nullptr;
    TBitBtn *Cancel = nullptr;
    TButton *Other = nullptr;
    std::vector<std::string> Clicks;
};

TEST_F(UiDialogKeys, EnterAndEscClickTheButtonThatAnswersThem)
{
    struct Case {
        const char *Name;
        TWinControl *Focus;
        int Key;
        std::vector<std::string> Clicks;
    };
    // Built inside the test because the controls exist only after SetUp. An empty list means that
    // no button may answer: the memo keeps Enter for a line break. A focused button takes Enter
    // ahead of the default one.
    const Case cases[] = {
        {"Enter in an edit", Edit, Qt::Key_Return, {"ok"}},
        {"keypad Enter in an edit", Edit, Qt::Key_Enter, {"ok"}},
        {"Esc in an edit", Edit, Qt::Key_Escape, {"cancelar"}},
        {"Enter in a memo", Memo, Qt::Key_Return, {}},
        {"Esc in a memo", Memo, Qt::Key_Escape, {"cancelar"}},
        {"Enter on another button", Other, Qt::Key_Return, {"outro"}},
    };
    test::ShowActive(F.get());
    for (const Case &c : cases) {
        Clicks.clear();
        c.Focus->SetFocus();
        test::Press(F.get(), c.Key);
        EXPECT_EQ(Clicks, c.Clicks) << c.Name;
    }
    EXPECT_EQ(Memo->Text(), "\n"); // the memo kept its Enter
    // A disabled or hidden default button is not clicked.
    Clicks.clear();
    Edit->SetFocus();
    // Ok is enabled again before Cancel is hidden, so each press meets one button that cannot
    // answer. A click from either press would show in the single check at the end.
    Ok->SetEnabled(false);
    test::Press(F.get(), Qt::Key_Return);
    Ok->SetEnabled(true);
    Cancel->SetVisible(false);
    test::Press(F.get(), Qt::Key_Escape);
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(UiDialogKeys, TheButtonsModalResultClosesTheModalForm)
{
    Script.OnModal([this](TForm *) {
        Edit->SetFocus();
        test::Press(F.get(), Qt::Key_Return);
    });
    EXPECT_EQ(F->ShowModal(), mrOk);
    Script.OnModal([this](TForm *) {
        Edit->SetFocus();
        test::Press(F.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(F->ShowModal(), mrCancel);
    // Closing through the modal result does not bypass OnClick: both handlers ran, in order.
    EXPECT_EQ(Clicks, (std::vector<std::string>{"ok", "cancelar"}));
}

TEST_F(UiDialogKeys, BitButtonKindsAnswerEnterAndEsc)
{
    auto *ok = Add<TBitBtn>(8, 160);
    ok->SetKind(bkOK);
    EXPECT_TRUE(ok->Default());
    EXPECT_EQ(ok->ModalResult(), mrOk);
    EXPECT_TRUE(Cancel->Cancel());
    EXPECT_EQ(Cancel->ModalResult(), mrCancel);
    EXPECT_EQ(Cancel->Caption(), "Cancelar");
}

TEST_F(UiKeys, KeyPreviewThatTakesEnterKeepsItFromTheDefaultButton)
{
    // The base moves to the next control on Enter: the default button is not clicked.
    int clicks = 0;
    F->Button1->SetDefault(true);
    F->Button1->OnClick = [&](TObject *) { ++clicks; };
    F->Edit1->SetFocus();
    test::Press(F.get(), Qt::Key_Return);
    EXPECT_EQ(test::Focused(F.get()), F->Edit2);
    EXPECT_EQ(clicks, 0);
    // Without the preview the default button answers Enter.
    F->SetKeyPreview(false);
    // The focus is still in Edit2 from the first press. The form no longer sees Enter, so nothing
    // moves the focus on while the button is clicked.
    test::Press(F.get(), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(test::Focused(F.get()), F->Edit2);
}
