// The dialog service: MessageDlg, Application->MessageBox, ShowMessage and InputBox all go
// through one call, which shows a Qt message box with Portuguese buttons or, when a handler is
// installed (the test harness), hands the request to it and returns its answer.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};

// A set of dialog buttons: MessageDlg(text, mtConfirmation, {mbYes, mbNo}, 0).
class ORLEX_PLATFORM_API TMsgDlgButtons {
public:
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn b : buttons)
            FBits |= 1u << b;
    }
    bool Contains(TMsgDlgBtn button) const { return FBits & (1u << button); }

private:
    unsigned FBits = 0;
};

// The flags and answers of Application->MessageBox (the MB_ and ID values callers pass and test).
enum : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON1 = 0x0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_APPLMODAL = 0x0,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows the message with the type's icon and caption ("Aviso", "Erro", "Informação",
// "Confirmação"); answers the modal result of the button pressed (mrYes, mrNo, ...).
ORLEX_PLATFORM_API int MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                  int HelpCtx);
ORLEX_PLATFORM_API int MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                  int HelpCtx, TMsgDlgBtn DefaultButton);
// The message with an OK button, titled with the application's title.
ORLEX_PLATFORM_API void ShowMessage(const QString &Msg);
// Asks for a text; answers Default when the user cancels.
ORLEX_PLATFORM_API QString InputBox(const QString &ACaption, const QString &APrompt,
                                    const QString &Default);
// Asks for a text starting from Value: true with the typed text in Value on OK (an empty text
// too), false with Value unchanged when the user cancels.
ORLEX_PLATFORM_API bool InputQuery(const QString &ACaption, const QString &APrompt, QString &Value);

namespace orlex::ui {

enum class TDialogKind { MessageDlg, MessageBox, ShowMessage, InputBox };

struct ORLEX_PLATFORM_API TDialogButton {
    int Result;      // mrYes / IDYES ... (the same numbers)
    QString Caption; // "Sim", "Não", "OK", "Cancelar" (without the mnemonic marker)
};

// Everything a dialog shows, as the user would see it.
struct ORLEX_PLATFORM_API TDialogRequest {
    TDialogKind Kind = TDialogKind::MessageDlg;
    QString Text;                // the message (for InputBox, the prompt)
    QString Caption;             // the window title
    TMsgDlgType Type = mtCustom; // the icon (mtCustom: none)
    std::vector<TDialogButton> Buttons;
    int DefaultResult = 0; // the button Enter presses
    int EscapeResult = 0;  // the button Esc presses (0: none)
    int HelpCtx = 0;
    int Flags = 0; // MessageBox's MB_* flags as given
    QString Value; // InputBox: the default text
    bool HasButton(int result) const;
};

struct ORLEX_PLATFORM_API TDialogAnswer {
    int Result = 0;
    QString Value; // InputBox: the text typed
};

using TDialogHandler = std::function<TDialogAnswer(const TDialogRequest &)>;
// Installs the handler that answers every dialog instead of a window; answers the previous.
ORLEX_PLATFORM_API TDialogHandler SetDialogHandler(TDialogHandler handler);
// The service: the handler's answer, or the window's.
ORLEX_PLATFORM_API TDialogAnswer ShowDialog(const TDialogRequest &request);
ORLEX_PLATFORM_API int ShowMessageBox(const QString &text, const QString &caption, int flags);
ORLEX_PLATFORM_API QString ButtonCaption(TMsgDlgBtn button);

} // namespace orlex::ui
