/*
 * Tests the life of a form from layout text to destruction. A layout becomes components with
 * properties and bound handlers, a descendant's layout is merged over its base's, and the finished
 * form is shown, closed, released or saved as a picture. Modal tests queue a step on the script
 * before they call ShowModal, which does not return until a step has closed the form. Application
 * is shared between tests, so a handler set on it that captures locals must come off before the
 * test ends.
 */
#include "platform/ui/Forms.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FormLoader.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Multilang.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace orlex;

// Records in SeenInCreate what Ref held when OnCreate ran. CreateForm is handed Ref itself, so
// comparing the two tells whether the pointer was written before the handler or after it.
class TF_Ref : public TForm {
    ORLEX_FORM(TF_Ref, TForm)
public:
    static inline TF_Ref *Ref = nullptr;
    static inline TF_Ref *SeenInCreate = nullptr;

protected:
    explicit TF_Ref(TComponent *owner) : TForm(owner)
    {
        // Set in the constructor because OnCreate fires during creation; a handler assigned to the
        // finished form would come too late.
        OnCreate = [](TObject *) { SeenInCreate = Ref; };
    }
};
ORLEX_HANDLERS(TF_Ref)

class UiForms : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    test::TUiScript Script;
};

TEST_F(UiForms, LayoutCreatesComponentsAndBindsHandlersByName)
{
    std::unique_ptr<TF_TesteBase> f(TF_TesteBase::Create(nullptr));
    EXPECT_EQ(f->Name(), "F_TesteBase");
    EXPECT_EQ(f->Caption(), "<Inserir um Título>");
    EXPECT_TRUE(f->KeyPreview());
    ASSERT_NE(f->B_Sair, nullptr);
    EXPECT_EQ(f->B_Sair->Caption(), "&Sair");
    EXPECT_EQ(f->B_Sair->Hint(), "Fechar a tela");
    EXPECT_EQ(f->B_Sair->Font()->Style(), unsigned(fsBold));
    EXPECT_EQ(f->Panel_ToolBar->Color(), clWhite);
    EXPECT_EQ(f->B_Sair->Parent(), f->FindComponent("ToolBar1"));
    EXPECT_TRUE(f->OnShow && f->OnKeyPress && f->B_Sair->OnClick);
    auto *sair1 = dynamic_cast<TMenuItem *>(f->FindComponent("Sair1"));
    ASSERT_NE(sair1, nullptr);
    EXPECT_EQ(sair1->ShortCut(), TextToShortCut("Esc"));
    EXPECT_EQ(f->PopupMenu(), f->FindComponent("PopupMenu3"));
    EXPECT_EQ(f->Width(), 400);
    EXPECT_EQ(f->Panel_ToolBar->Height(), 37);
    EXPECT_EQ(f->Panel_ToolBar->Width(), 400); // aligned to the top
}

TEST_F(UiForms, SecondWindowOfAClassTakesANumberedName)
{
    std::unique_ptr<TF_TesteBase> first(TF_TesteBase::Create(Application));
    std::unique_ptr<TF_TesteBase> second(TF_TesteBase::Create(Application));
    EXPECT_EQ(first->Name(), "F_TesteBase");
    EXPECT_EQ(second->Name(), "F_TesteBase_1");
}

TEST_F(UiForms, MissingHandlerFailsAtCreation)
{
    try {
        // Create throws before it returns, so on the expected path there is nothing to delete. The
        // delete serves the case where a form does come back, just before FAIL reports it.
        delete TF_TesteFalta::Create(nullptr);
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains("Button1Click")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("TF_TesteFalta")) << e.Message().toStdString();
    }
}

TEST_F(UiForms, LayoutErrorsAreLoud)
{
    // A layout fragment and a piece of text that its error must contain. The cases cover an
    // unknown class, property, event or enum value, a handler that does not fit the event, a
    // reference to a missing component or to one of the wrong class, and a name the base layout
    // gives to another class.
    struct Case {
        const char *Body;
        const char *Expected;
    } cases[] = {
        {R"(<widget class="TNoSuchControl" name="X1"/>)", "unknown class TNoSuchControl"},
        {R"(<widget class="TEdit" name="E1"><property name="NoSuchProp"><string>1</string></property></widget>)",
         "unknown property NoSuchProp"},
        {R"(<widget class="TEdit" name="E1"><property name="OnNothing"><string>FormShow</string></property></widget>)",
         "no event OnNothing"},
        {R"(<widget class="TEdit" name="E1"><property name="OnKeyPress"><string>B_SairClick</string></property></widget>)",
         "does not fit"},
        {R"(<widget class="TEdit" name="E1"><property name="Align"><enum>alMiddle</enum></property></widget>)",
         "alMiddle"},
        {R"(<widget class="TEdit" name="E1"><property name="PopupMenu"><string>Nada</string></property></widget>)",
         "Nada"},
        {R"(<widget class="TEdit" name="B_Sair"/>)", "is a TSpeedButton in the base layout"},
        {R"(<widget class="TEdit" name="E1"/><widget class="TGridFooter" name="R1"><property name="Grid"><string>E1</string></property></widget>)",
         "Grid E1 is not a TDBGrid"},
        {R"(<widget class="TGridFilterRow" name="R1"><property name="Grid"><string>Nada</string></property></widget>)",
         "Nada"},
    };
    for (const Case &c : cases) {
        // A fresh form per case keeps the E1 of one fragment out of the next. The form already has
        // its own layout by now, so the fragment is read on top of it, which is what lets the
        // B_Sair case clash.
        std::unique_ptr<TF_TesteBase> f(TF_TesteBase::Create(nullptr));
        QByteArray xml = QByteArray(R"(<ui version="4.0"><widget class="TForm" name="F_X">)") +
                         c.Body + "</widget></ui>";
        ui::TLoadContext ctx(f.get());
        try {
            ui::ReadLayout(f.get(), xml, QStringLiteral("T.ui"), ctx);
            // Both steps stand inside the try, since an error may come from the read or from the
            // work the context put off until the layout was in.
            ctx.RunDeferred();
            ADD_FAILURE() << "no exception for " << c.Body;
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Expected)))
                << e.Message().toStdString();
        }
    }
}

TEST_F(UiForms, QtPropertiesOfTheWidgetAreAccepted)
{
    std::unique_ptr<TF_TesteBase> f(TF_TesteBase::Create(nullptr));
    ui::TLoadContext ctx(f.get());
    ui::ReadLayout(
        f.get(),
        R"(<ui version="4.0"><widget class="TForm" name="F_X"><widget class="TEdit" name="E1">
                      <property name="placeholderText"><string>digite</string></property></widget></widget></ui>)",
        QStringLiteral("T.ui"), ctx);
    auto *e = dynamic_cast<TEdit *>(f->FindComponent("E1"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->LineEdit()->placeholderText(), "digite");
}

TEST_F(UiForms, DescendantMergesIntoBaseLayoutInCreationOrder)
{
    std::unique_ptr<TF_TesteDesc> f(TF_TesteDesc::Create(nullptr));
    EXPECT_EQ(f->Name(), "F_TesteDesc");
    EXPECT_EQ(f->Caption(), "Cadastro de Teste");
    QStringList names;
    for (int i = 0; i < f->ComponentCount(); ++i)
        names << f->Components(i)->Name();
    // The base's components come first, up to siLang_F_TesteBase, then the descendant's from
    // B_Grava on. B_Grava is thus listed after the language component although on screen it sits
    // in the tool bar beside B_Sair.
    EXPECT_EQ(names.join(u','),
              "Panel_ToolBar,Panel_TopToolBar,ToolBar1,B_Sair,Bevel_Panel,PopupMenu3,Sair1,"
              "siLang_F_TesteBase,B_Grava,Panel_Client,Label1,Edit1,Edit2,Memo1,CheckBox1,Button1");
    // The new button joins the base's tool bar, after B_Sair.
    EXPECT_EQ(f->B_Grava->Parent(), f->B_Sair->Parent());
    EXPECT_EQ(f->B_Grava->Left(), f->B_Sair->Left() + f->B_Sair->Width());
    // The client panel fills what the tool bar leaves.
    auto *client = dynamic_cast<TPanel *>(f->FindComponent("Panel_Client"));
    // The tool bar is 37 high, so the client panel starts at 37 and keeps 240 - 37 = 203 of the
    // height.
    EXPECT_EQ(client->Top(), 37);
    EXPECT_EQ(client->Width(), 420);
    EXPECT_EQ(client->Height(), 240 - 37);
    // The base's handlers stay bound for the descendant.
    EXPECT_TRUE(f->B_Sair->OnClick);
}

TEST_F(UiForms, CreateFormSetsTheReferenceBeforeOnCreate)
{
    Application->CreateForm(TF_Ref::Ref);
    ASSERT_NE(TF_Ref::Ref, nullptr);
    EXPECT_EQ(TF_Ref::SeenInCreate, TF_Ref::Ref);
    EXPECT_EQ(TF_Ref::Ref->Owner(), Application);
    delete TF_Ref::Ref;
}

TEST_F(UiForms, ShowModalRunsUntilTheScriptClosesItAndReturnsTheModalResult)
{
    std::unique_ptr<TF_TesteDesc> f(TF_TesteDesc::Create(nullptr));
    Script.OnModal([](TForm *form) {
        auto *d = static_cast<TF_TesteDesc *>(form);
        EXPECT_TRUE(d->Widget()->isVisible());
        test::Type(d->Edit1, QStringLiteral("Ação"));
        test::Click(d->Button1); // ModalResult mrOk
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(f->ModalResult(), mrOk);
    EXPECT_FALSE(f->Widget()->isVisible());
    EXPECT_EQ(f->Edit1->Text(), "Ação");
    // One change per typed character: "Ação" has four.
    EXPECT_EQ(f->Changes, 4);
    EXPECT_EQ(f->Log.front(), "FormShow");
    ASSERT_EQ(Script.ModalForms().size(), 1u);
    EXPECT_EQ(Script.ModalForms().front(), "TF_TesteDesc");

    // Shown again, it is the active window again (its shortcuts depend on it), and the exit
    // button's Close() answers cancel.
    Script.OnModal([](TForm *form) {
        EXPECT_EQ(QApplication::activeWindow(), form->Widget());
        test::Click(static_cast<TF_TesteDesc *>(form)->B_Sair);
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
}

TEST_F(UiForms, ModalCloseRefusedByOnCloseKeepsTheWindowOpen)
{
    std::unique_ptr<TF_TesteDesc> f(TF_TesteDesc::Create(nullptr));
    int asked = 0;
    // The first query makes asked 1, and 1 > 1 is false, so the close is refused; the second makes
    // it 2 and lets the form go. OnClose below is offered caHide as the action of a modal form.
    f->OnCloseQuery = [&](TObject *, bool &canClose) { canClose = ++asked > 1; };
    f->OnClose = [&](TObject *, TCloseAction &action) { EXPECT_EQ(action, caHide); };
    Script.OnModal([&](TForm *form) {
        form->SetModalResult(mrOk); // refused by OnCloseQuery
        // The refusal is not visible yet while this step runs, so the checks wait in a zero timer
        // for the event loop. By then the result is back to mrNone, and setting mrYes starts the
        // second attempt, the one that ends ShowModal.
        QTimer::singleShot(0, [form, &asked] {
            EXPECT_EQ(asked, 1);
            EXPECT_TRUE(form->Widget()->isVisible());
            EXPECT_EQ(form->ModalResult(), mrNone);
            form->SetModalResult(mrYes);
        });
    });
    EXPECT_EQ(f->ShowModal(), mrYes);
    EXPECT_EQ(asked, 2);
}

TEST_F(UiForms, CloseActionsOfAModelessForm)
{
    // What Close() leaves behind for each action. caMinimize keeps the form visible but minimized.
    // For caFree the Visible and Minimized values are not read, as no form is left to ask.
    struct Case {
        TCloseAction Action;
        bool Visible, Freed, Minimized;
    } cases[] = {
        {caHide, false, false, false},
        {caNone, true, false, false},
        {caMinimize, true, false, true},
        {caFree, false, true, false},
    };
    for (const Case &c : cases) {
        // A raw pointer, because caFree destroys the form itself and a smart pointer would delete
        // it again. In the other cases the loop body deletes it while destroyed, which OnDestroy
        // writes by reference, still exists.
        TF_TesteDesc *f = TF_TesteDesc::Create(Application);
        bool destroyed = false;
        f->OnDestroy = [&](TObject *) { destroyed = true; };
        f->OnClose = [&](TObject *, TCloseAction &action) { action = c.Action; };
        test::ShowActive(f);
        f->Close();
        QCoreApplication::processEvents();
        EXPECT_EQ(destroyed, c.Freed) << c.Action;
        // After caFree the pointer f dangles, so it is touched only when OnDestroy has not run.
        if (!destroyed) {
            EXPECT_EQ(f->Widget()->isVisible(), c.Visible) << c.Action;
            EXPECT_EQ(f->WindowState() == wsMinimized, c.Minimized) << c.Action;
            delete f;
        }
    }
}

TEST_F(UiForms, ReleaseFreesTheFormOncePendingMessagesAreHandled)
{
    TF_TesteDesc *f = TF_TesteDesc::Create(Application);
    bool destroyed = false;
    f->OnDestroy = [&](TObject *) { destroyed = true; };
    // Counted with the form included, so the release must lower it by one. Release only queues the
    // work: the form stays whole until ProcessMessages runs.
    const int owned = Application->ComponentCount();
    f->Release();
    EXPECT_FALSE(destroyed);
    Application->ProcessMessages();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Application->ComponentCount(), owned - 1);
}

TEST_F(UiForms, ExceptionsReachTheApplicationHandlerExceptEAbort)
{
    std::vector<QString> seen;
    Application->OnException = [&](TObject *sender, Exception &e) {
        seen.push_back(e.ClassName() + u':' + e.Message());
        EXPECT_NE(sender, nullptr);
    };
    std::unique_ptr<TF_TesteDesc> f(TF_TesteDesc::Create(nullptr));
    test::ShowActive(f.get());
    f->FailGrava = true;
    test::Click(f->B_Grava); // the handler's exception leaves through Qt's dispatch
    try {
        Abort();
    } catch (...) {
        // HandleException is not passed the exception, so it is called inside the catch block,
        // where the one in flight can still be picked up.
        Application->HandleException(f.get());
    }
    try {
        throw std::runtime_error("falha");
    } catch (...) {
        Application->HandleException(f.get());
    }
    // The lambda refers to the local seen, so it must not outlive this test. Clearing it also
    // prepares the error box case below.
    Application->OnException = nullptr;
    // Three exceptions were raised and two are seen: the one from Abort() passes silently.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0],
              "EDatabaseError:ORA-00001: unique constraint (ORLEX_FIN.FIN0010_0051) violated");
    EXPECT_EQ(seen[1], "Exception:falha");

    // Without a handler: the message in an error box titled with the application's title.
    Application->SetTitle(QStringLiteral("ORLEX"));
    Script.Answer(IDOK);
    try {
        throw Exception(QStringLiteral("Registro não encontrado"));
    } catch (...) {
        Application->HandleException(nullptr);
    }
    // The box ends the text with a full stop that the thrown message lacks.
    EXPECT_EQ(Script.Last().Request.Text, "Registro não encontrado.");
    EXPECT_EQ(Script.Last().Request.Caption, "ORLEX");
    EXPECT_EQ(Script.Last().Request.Type, mtError);
}

TEST_F(UiForms, WindowPictureIsSavedAsPng)
{
    std::unique_ptr<TF_TesteDesc> f(TF_TesteDesc::Create(nullptr));
    test::ShowActive(f.get());
    const QString path = test::SavePicture(f.get(), QStringLiteral("TF_TesteDesc"));
    ASSERT_FALSE(path.isEmpty());
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The size matches the layout, 420 wide and 37 + 203 high. Row 10 therefore lies in the tool
    // bar and row 200 in the client panel.
    EXPECT_EQ(image.width(), 420);
    EXPECT_EQ(image.height(), 240);
    // The white tool bar and the grey client area both show.
    EXPECT_EQ(image.pixelColor(300, 10), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(300, 200), QColor(Qt::white));
}
