// The host's main window: a menu whose entries call the exports that the loaded library
// provides (looked up by name; nothing is offered that it does not export), the re-attach of
// the session, and a summary of the session and the library.
#pragma once

#include "suite/host/HostSession.h"

#include <QList>
#include <QMainWindow>

class QLabel;

namespace orlex::host {

class THostWindow : public QMainWindow {
    Q_OBJECT
public:
    THostWindow(TSessionHandle &session, TModuleLibrary &library, int language, double company,
                QWidget *parent = nullptr);

    // Sets the host session's company, writes the parameters again and calls DBSync; an error
    // is shown (a message box on a display), not raised, and the screens that need the session
    // stay disabled until an attach succeeds.
    bool Reattach();
    // Whether the library holds the session (the financial screens are enabled then).
    bool Attached() const { return FAttached; }
    // Calls a screen export (modal or not); an error is shown, not raised.
    void CallScreenExport(const char *name, bool modal);
    // Opens the host's custody screen that calls the named custody export: modal from the menu,
    // modeless (freed when closed) for --open, so that a screenshot can show it.
    void OpenCustodyScreen(const char *name, bool modal);
    // Opens what an export shows, modeless (for --open): a screen export, or the custody
    // screen that calls a custody export.
    void OpenExport(const char *name);
    // The names of the exports the menu offers.
    QStringList OfferedExports() const { return FOffered; }

private:
    void BuildMenu();
    void SetAttached(bool attached);
    void ShowError(const QString &text);
    void UpdateSummary();

    TSessionHandle &FSession;
    TModuleLibrary &FLibrary;
    int FLanguage;
    double FCompany;
    QStringList FOffered;
    QLabel *FSummary = nullptr;
    QList<QAction *> FSessionActions; // the entries that call the library's exports
    bool FAttached = false;
    int FAttachments = 0;
};

} // namespace orlex::host
