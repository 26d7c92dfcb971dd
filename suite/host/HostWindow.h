// The host's main window, as the suite's users meet it: one menu per subsystem whose entries
// open the programs the loaded library provides and the user may open (HostPrograms; nothing is
// offered that the library lacks or the user's rights withhold), the company and the user in the
// status bar. The module's windows are made by their class's name through the platform's
// form-class registry, which the library fills when it attaches; its screen exports and the
// host's custody screens are called as before.
#pragma once

#include "suite/host/HostSession.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

class QLabel;
class QMenu;
class TForm;

namespace orlex::host {

class THostWindow : public QMainWindow {
    Q_OBJECT
public:
    // The session is the logged-in user's; company is one the user may use.
    THostWindow(TSessionHandle &session, TModuleLibrary &library, int language, int company,
                QWidget *parent = nullptr);
    ~THostWindow() override;

    // Sets the host session's company, writes the parameters again and calls DBSync, then
    // builds the menus; an error is shown (a message box on a display), not raised, and no
    // program is offered until an attach succeeds.
    bool Reattach();
    // Whether the library holds the session.
    bool Attached() const { return FAttached; }
    // Opens a program as its menu entry does (modal: the screen export and the custody
    // screens; modeless: the module's windows, one window per program, a second opening
    // bringing it to the front) or, modal false, every one modeless (--open). Checks the user's
    // right to open it first; an error is shown, not raised. False when nothing opened.
    bool OpenProgram(const THostProgram &program, bool modal);
    // The programs the menus offer now, in menu order.
    QList<const THostProgram *> OfferedPrograms() const { return FOffered; }
    // The module's windows opened from here and still open.
    QList<TForm *> OpenForms() const;
    // Frees the module's windows opened from here (at the window's close, before LibExit).
    void CloseForms();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct TOpenForm {
        QPointer<QWidget> Window;
        TForm *Form;
        QString Program;
    };
    void BuildMenus();
    bool Provided(const THostProgram &program) const;
    void CallScreenExport(const THostProgram &program, bool modal);
    void OpenCustodyScreen(const THostProgram &program, bool modal);
    void OpenForm(const THostProgram &program);
    void FocusChanged();
    void ShowError(const QString &text);
    void UpdateStatus();

    TSessionHandle &FSession;
    TModuleLibrary &FLibrary;
    int FLanguage;
    int FCompany;
    QList<const THostProgram *> FOffered;
    QList<QMenu *> FProgramMenus;
    QList<TOpenForm> FOpenForms;
    QLabel *FEmpresa = nullptr;
    QLabel *FUsuario = nullptr;
    QLabel *FNomeEmpresa = nullptr;
    QLabel *FBoasVindas = nullptr;
    bool FAttached = false;
};

} // namespace orlex::host
