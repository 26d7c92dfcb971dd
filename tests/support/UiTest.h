// The screen test harness: one offscreen QApplication, scripted answers for the dialog service
// and for modal forms (with a record of what was shown), user actions on controls (click,
// type, keys) through QTest, and pictures of windows saved as PNG files.
#pragma once

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

class QDialog;
class QWidget;
class TDBGrid;
class TListBox;

namespace orlex::test {

// The process's QApplication, created on first use.
void EnsureApplication();

struct TShownDialog {
    orlex::ui::TDialogRequest Request;
    int Answer;
};

// Scripts the dialogs and modal forms of one test; while it lives, every dialog takes the next
// scripted answer and every modal form the next scripted action. A dialog or modal form that
// the script did not expect fails the test (the dialog is answered with its Esc button, else
// its default; the form is closed with mrCancel); so does an answer left unused at the end.
class TUiScript {
public:
    TUiScript();
    ~TUiScript();
    TUiScript(const TUiScript &) = delete;
    TUiScript &operator=(const TUiScript &) = delete;

    // The next dialog answers result (mrYes, IDNO, mrOk ...); an InputBox also value.
    void Answer(int result, const QString &value = QString());
    // The next modal form runs action once its modal loop runs; the action closes it (for
    // instance SetModalResult or a click on its exit button).
    void OnModal(std::function<void(TForm *)> action);

    const std::vector<TShownDialog> &Shown() const { return FShown; }
    // Class names of the modal forms shown, in order.
    const std::vector<QString> &ModalForms() const { return FModalForms; }
    const TShownDialog &Last() const;
    size_t PendingAnswers() const { return FAnswers.size(); }

private:
    orlex::ui::TDialogAnswer Dialog(const orlex::ui::TDialogRequest &request);
    void Modal(TForm *form);
    struct TScripted {
        int Result;
        QString Value;
    };
    std::deque<TScripted> FAnswers;
    std::deque<std::function<void(TForm *)>> FModals;
    std::vector<TShownDialog> FShown;
    std::vector<QString> FModalForms;
    orlex::ui::TDialogHandler FPreviousDialog;
    orlex::ui::TModalHook FPreviousModal;
};

// The next modal Qt dialog (a QDialog's exec, not a form of the module) gets the action once
// its loop runs.
void OnNextQDialog(std::function<void(QDialog *)> action);
// Shows the form and waits until its window is active (focus events then flow).
void ShowActive(TForm *form);
// A left click in the middle of the control's widget, then pending events.
void Click(TControl *control);
void DoubleClick(TControl *control);
// A left click on the title of the grid's column (0 the first), then pending events.
void ClickTitle(TDBGrid *grid, int column);
// A left click on the list's item of that text (which must be there once), as the user picks
// it.
void ChooseItem(TListBox *list, const QString &item);
// Focuses the control and types the text key by key.
void Type(TWinControl *control, const QString &text);
// Presses a key in the widget that has the focus in the form's window (the form itself when
// none has it), as the user would.
void Press(TForm *form, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The control that has the focus in the form's window (nullptr when the form itself has it).
TWinControl *Focused(TForm *form);
// Saves the window as a PNG under the test pictures folder (ORLEX_UI_SHOTS, else "ui-shots"
// beside the test executable); answers the file's path, empty on failure.
QString SavePicture(TForm *form, const QString &name);
// The path of a picture of that name in the test pictures folder (made when missing).
QString PicturePath(const QString &name);
// Copies a PNG file (a rendered page) into the test pictures folder under the name, replacing
// an earlier one; answers the copy's path, empty on failure.
QString KeepPicture(const QString &pngFile, const QString &name);

} // namespace orlex::test
