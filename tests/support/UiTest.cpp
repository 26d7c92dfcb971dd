/*
 * Drives forms as a user would and stands in for the user where a dialog or modal form would block
 * the test. A TUiScript hooks into the dialog service and the modal loop, then feeds each request
 * from a queue in the order the test filled it, so answers must be queued before the action that
 * needs them. The input helpers send events to the real widgets and mostly drain the event queue
 * before returning, so that a test can check the outcome at once.
 */
#include "tests/support/UiTest.h"

#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace orlex::test {

void EnsureApplication()
{
    if (QApplication::instance())
        return;
    // QApplication keeps references to argc and argv for as long as it lives, so they are static.
    static int argc = 1;
    static char name[] = "orlex-test";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Pictures and metrics must not depend on the machine's desktop settings.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

TUiScript::TUiScript()
{
    EnsureApplication();
    // Both hooks capture this, so the object must stay at one address; the former hooks are kept
    // for the destructor. Nested scripts must end in reverse order, or a hook of an ended script
    // comes back.
    FPreviousDialog = orlex::ui::SetDialogHandler(
        [this](const orlex::ui::TDialogRequest &r) { return Dialog(r); });
    FPreviousModal = orlex::ui::SetModalHook([this](TForm *form) { Modal(form); });
}

TUiScript::~TUiScript()
{
    orlex::ui::SetDialogHandler(std::move(FPreviousDialog));
    orlex::ui::SetModalHook(std::move(FPreviousModal));
    if (!FAnswers.empty())
        ADD_FAILURE() << FAnswers.size() << " scripted dialog answer(s) never used";
    if (!FModals.empty())
        ADD_FAILURE() << FModals.size() << " scripted modal action(s) never used";
}

void TUiScript::Answer(int result, const QString &value)
{
    FAnswers.push_back({result, value});
}

void TUiScript::OnModal(std::function<void(TForm *)> action)
{
    FModals.push_back(std::move(action));
}

// The reference points into FShown, so the next dialog may invalidate it; with nothing shown it is
// an empty request with answer 0.
const TShownDialog &TUiScript::Last() const
{
    static const TShownDialog none{{}, 0};
    return FShown.empty() ? none : FShown.back();
}

orlex::ui::TDialogAnswer TUiScript::Dialog(const orlex::ui::TDialogRequest &request)
{
    orlex::ui::TDialogAnswer answer;
    if (FAnswers.empty()) {
        ADD_FAILURE() << "Unexpected dialog: \"" << request.Text.toStdString() << "\" ("
                      << request.Caption.toStdString() << ")";
        // An EscapeResult of 0 counts as no Esc button. The input text goes back unchanged.
        answer.Result = request.EscapeResult ? request.EscapeResult : request.DefaultResult;
        answer.Value = request.Value;
    } else {
        TScripted s = FAnswers.front();
        FAnswers.pop_front();
        // A wrong button is reported but the answer is still given, so the code under test runs
        // on. An InputBox is not checked.
        if (request.Kind != orlex::ui::TDialogKind::InputBox && !request.HasButton(s.Result))
            ADD_FAILURE() << "The dialog \"" << request.Text.toStdString()
                          << "\" has no button for the answer " << s.Result;
        answer.Result = s.Result;
        answer.Value = s.Value;
    }
    FShown.push_back({request, answer.Result});
    return answer;
}

void TUiScript::Modal(TForm *form)
{
    // Recorded before the script is consulted, so ModalForms also lists unexpected forms.
    FModalForms.push_back(form->ClassName());
    if (FModals.empty()) {
        ADD_FAILURE() << "Unexpected modal form " << form->ClassName().toStdString();
        form->SetModalResult(mrCancel);
        return;
    }
    // Taken off the queue before it runs: a modal form opened by the action then gets the next
    // action, not this one again.
    auto action = std::move(FModals.front());
    FModals.pop_front();
    action(form);
    // An assertion that stopped the action must not leave the test waiting on the window.
    if (::testing::Test::HasFatalFailure() && form->Modal())
        form->SetModalResult(mrCancel);
}

void OnNextQDialog(std::function<void(QDialog *)> action)
{
    // A dialog's exec blocks the caller, so the action has to come from a timer that the dialog's
    // own loop serves. It looks every 20 ms until a modal QDialog is active.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            // Stopped before the action, which may run an event loop that would let it fire again.
            // Deletion is deferred because this lambda belongs to the timer's connection.
            timer->stop();
            timer->deleteLater();
            action(d);
        }
    });
    timer->start();
}

void ShowActive(TForm *form)
{
    EnsureApplication();
    form->Show();
    if (!QTest::qWaitForWindowActive(form->Widget()))
        ADD_FAILURE() << "The window " << form->Name().toStdString() << " did not become active";
}

void Click(TControl *control)
{
    QWidget *w = control->Widget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    QCoreApplication::processEvents();
}

void DoubleClick(TControl *control)
{
    QWidget *w = control->Widget();
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    QCoreApplication::processEvents();
}

void ClickTitle(TDBGrid *grid, int column)
{
    QHeaderView *h = grid->View()->horizontalHeader();
    // The viewport takes the header's clicks. A section at 100 that is 60 wide is clicked at x =
    // 130.
    QTest::mouseClick(
        h->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    QCoreApplication::processEvents();
}

void ChooseItem(TListBox *list, const QString &item)
{
    QListWidget *w = list->ListWidget();
    const QList<QListWidgetItem *> found = w->findItems(item, Qt::MatchExactly);
    // None or several matches end this function without a click, but the calling test goes on
    // unless it checks for the failure.
    ASSERT_EQ(found.size(), 1) << item.toStdString();
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier,
                      w->visualItemRect(found.first()).center());
}

void Type(TWinControl *control, const QString &text)
{
    control->SetFocus();
    QCoreApplication::processEvents();
    // The focus may sit on an inner widget rather than the control's outer one, so the window is
    // asked who has it.
    QWidget *target = control->Widget()->window()->focusWidget();
    if (!target)
        target = control->Widget();
    for (QChar ch : text) {
        if (ch.unicode() < 128) {
            QTest::keyClick(target, char(ch.unicode()));
            continue;
        }
        // QTest knows ASCII keys only: an accented letter goes as its text.
        const int key =
            ch.toUpper().unicode() < 256 ? ch.toUpper().unicode() : int(Qt::Key_unknown);
        // For é the key is 201, the code of É; ÿ has its capital at 376, beyond 255, and goes as
        // Key_unknown. The text carries the letter itself in both cases.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
    QCoreApplication::processEvents();
}

void Press(TForm *form, int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = form->Widget()->focusWidget();
    QTest::keyClick(target ? target : form->Widget(), Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

TWinControl *Focused(TForm *form)
{
    QWidget *f = form->Widget()->focusWidget();
    // A focused widget that belongs to no TWinControl also gives nullptr.
    auto *c = f ? dynamic_cast<TWinControl *>(orlex::ui::ControlOf(f)) : nullptr;
    return c == form ? nullptr : c;
}

QString PicturePath(const QString &name)
{
    QString dir = qEnvironmentVariable("ORLEX_UI_SHOTS");
    if (dir.isEmpty())
        dir = QDir(QCoreApplication::applicationDirPath())
                  .absoluteFilePath(QStringLiteral("ui-shots"));
    QDir().mkpath(dir);
    // "login" and "login.png" name the same picture.
    return QDir(dir).absoluteFilePath(
        name.endsWith(QLatin1String(".png")) ? name : name + QStringLiteral(".png"));
}

QString KeepPicture(const QString &pngFile, const QString &name)
{
    const QString path = PicturePath(name);
    // QFile::copy refuses to overwrite, so an earlier picture has to go first.
    QFile::remove(path);
    return QFile::copy(pngFile, path) ? path : QString();
}

QString SavePicture(TForm *form, const QString &name)
{
    const QString path = PicturePath(name);
    return form->SaveImage(path) ? path : QString();
}

} // namespace orlex::test
