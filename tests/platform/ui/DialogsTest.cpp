/*
 * Checks two sides of the dialog functions: the request each one builds and the result it hands
 * back to its caller. The fixture tests queue an answer in a script, call a dialog function, then
 * read the recorded request from that same script, so the answer has to be queued before the call
 * and the request read after it. The last test uses no script: a timer finds the live message box,
 * reads it and clicks a button while the call is still waiting.
 */
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/support/UiTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace orlex;
using orlex::ui::TDialogKind;

namespace {

// Joins the captions in button order, so one string comparison covers wording, order and number of
// buttons: Yes and No give "Sim,Não".
QString Captions(const orlex::ui::TDialogRequest &r)
{
    QStringList l;
    for (const auto &b : r.Buttons)
        l << b.Caption;
    return l.join(u',');
}

} // namespace

class UiDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::EnsureApplication();
        // The ShowMessage case passes no caption and expects this title in its request.
        Application->SetTitle(QStringLiteral("ORLEX"));
    }
    // GoogleTest builds a new fixture object for each test, so the count of shown dialogs starts
    // afresh in each one.
    test::TUiScript Script;
};

TEST_F(UiDialogs, RequestsCarryTextCaptionIconButtonsAndDefault)
{
    // Show is a callable so that building the table opens no dialog; the loop runs it once the
    // answer is queued.
    struct Case {
        std::function<int()> Show;
        TDialogKind Kind;
        const char *Text, *Caption;
        TMsgDlgType Type;
        const char *Buttons;
        // Answer is both the queued reply and the expected return value, while Default and Escape
        // are compared with the request.
        int Default, Escape, Answer;
    } cases[] = {
        {[] {
             // No default is passed, so the first button, Yes, is expected; with no Cancel button,
             // Escape is expected to mean No.
             return MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation,
                               {mbYes, mbNo}, 0);
         },
         TDialogKind::MessageDlg, "Deseja excluir registro?", "Confirmação", mtConfirmation,
         "Sim,Não", mrYes, mrNo, mrNo},
        {[] {
             // MB_DEFBUTTON2 moves the default to the second button, hence IDNO, while Escape maps
             // to the Cancel button.
             return Application->MessageBox(
                 QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                 QStringLiteral("Atenção"), MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
         },
         TDialogKind::MessageBox, "Dados alterados. Deseja gravar o registro?", "Atenção",
         mtConfirmation, "Sim,Não,Cancelar", IDNO, IDCANCEL, IDCANCEL},
        {[] {
             return MessageDlg(QStringLiteral("Atenção! Existe solicitação pendente de aprovação."),
                               mtWarning, {mbOK}, 0);
         },
         TDialogKind::MessageDlg, "Atenção! Existe solicitação pendente de aprovação.", "Aviso",
         mtWarning, "OK", mrOk, mrOk, mrOk},
        {[] {
             return MessageDlg(QStringLiteral("Falhou"), mtError, {mbOK, mbCancel}, 0);
         },
         TDialogKind::MessageDlg, "Falhou", "Erro", mtError, "OK,Cancelar", mrOk, mrCancel,
         mrCancel},
        {[] {
             // The explicit mbNo replaces the first-button default. Answering Yes, which is
             // neither the default nor the Escape result, shows that the return value follows the
             // answer.
             return MessageDlg(QStringLiteral("Continuar?"), mtInformation, {mbYes, mbNo, mbCancel},
                               0, mbNo);
         },
         TDialogKind::MessageDlg, "Continuar?", "Informação", mtInformation, "Sim,Não,Cancelar",
         mrNo, mrCancel, mrYes},
        {[] {
             return Application->MessageBox(QStringLiteral("Erro fatal"), QStringLiteral("Erro"),
                                            MB_OK | MB_ICONERROR);
         },
         TDialogKind::MessageBox, "Erro fatal", "Erro", mtError, "OK", IDOK, IDOK, IDOK},
        {[] {
             return Application->MessageBox(QStringLiteral("Tentar de novo?"),
                                            QStringLiteral("Leitora"),
                                            MB_RETRYCANCEL | MB_ICONWARNING);
         },
         TDialogKind::MessageBox, "Tentar de novo?", "Leitora", mtWarning, "Repetir,Cancelar",
         IDRETRY, IDCANCEL, IDRETRY},
        {[] {
             // The lambda supplies mrOk itself to fit the table, so this case really tests the
             // request.
             ShowMessage(QStringLiteral("Concluído"));
             return mrOk;
         },
         TDialogKind::ShowMessage, "Concluído", "ORLEX", mtCustom, "OK", mrOk, mrOk, mrOk},
    };
    for (const Case &c : cases) {
        Script.Answer(c.Answer);
        EXPECT_EQ(c.Show(), c.Answer) << c.Text;
        const auto &r = Script.Last().Request;
        EXPECT_EQ(r.Kind, c.Kind) << c.Text;
        EXPECT_EQ(r.Text, QString::fromUtf8(c.Text));
        EXPECT_EQ(r.Caption, QString::fromUtf8(c.Caption)) << c.Text;
        EXPECT_EQ(r.Type, c.Type) << c.Text;
        EXPECT_EQ(Captions(r), QString::fromUtf8(c.Buttons)) << c.Text;
        EXPECT_EQ(r.DefaultResult, c.Default) << c.Text;
        EXPECT_EQ(r.EscapeResult, c.Escape) << c.Text;
    }
    // One record per case: a call that showed two dialogs would pass the checks above but fail
    // here.
    EXPECT_EQ(Script.Shown().size(), std::size(cases));
}

TEST_F(UiDialogs, InputBoxAnswersTheTextOrTheDefault)
{
    Script.Answer(mrOk, QStringLiteral("123"));
    EXPECT_EQ(InputBox(QStringLiteral("Cheque"), QStringLiteral("Número:"), QStringLiteral("0")),
              "123");
    EXPECT_EQ(Script.Last().Request.Kind, TDialogKind::InputBox);
    EXPECT_EQ(Script.Last().Request.Text, "Número:");
    EXPECT_EQ(Script.Last().Request.Value, "0");
    // The typed 999 comes with a cancel, so the default "0" must come back instead.
    Script.Answer(mrCancel, QStringLiteral("999"));
    EXPECT_EQ(InputBox(QStringLiteral("Cheque"), QStringLiteral("Número:"), QStringLiteral("0")),
              "0");
}

// InputQuery tells an empty text typed from a cancel, which InputBox cannot.
TEST_F(UiDialogs, InputQueryTellsAnEmptyTextFromCancel)
{
    // The variable is both the initial text offered and the place for the result.
    QString valor = QStringLiteral("antes");
    Script.Answer(mrOk, QString());
    EXPECT_TRUE(InputQuery(QStringLiteral("Motivo"), QStringLiteral("Motivo: "), valor));
    EXPECT_TRUE(valor.isEmpty());
    EXPECT_EQ(Script.Last().Request.Value, "antes");
    // The accepted empty text overwrote the variable, so it is refilled to show that a cancel
    // leaves it untouched.
    valor = QStringLiteral("antes");
    Script.Answer(mrCancel, QStringLiteral("digitado"));
    EXPECT_FALSE(InputQuery(QStringLiteral("Motivo"), QStringLiteral("Motivo: "), valor));
    EXPECT_EQ(valor, "antes");
}

// Without a script the real message box shows the Portuguese buttons.
TEST(UiDialogWindow, MessageBoxWindowHasPortugueseButtons)
{
    test::EnsureApplication();
    QStringList shown;
    QString title;
    // Must be set up before MessageDlg, which blocks; the timer then fires inside the event loop
    // of the open box.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        QAbstractButton *no = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            shown << b->text();
            // The ampersand is part of the button text in Qt and marks the shortcut letter.
            if (b->text() == QStringLiteral("&Não"))
                no = b;
        }
        ASSERT_NE(no, nullptr);
        EXPECT_EQ(static_cast<QAbstractButton *>(box->defaultButton()), box->buttons().at(0));
        // The click closes the box, which lets MessageDlg return mrNo below.
        no->click();
    });
    EXPECT_EQ(
        MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0),
        mrNo);
    EXPECT_EQ(title, "Confirmação");
    EXPECT_TRUE(shown.contains("&Sim"));
    EXPECT_TRUE(shown.contains("&Não"));
}
