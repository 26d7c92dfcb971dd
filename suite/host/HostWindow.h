// The host's main window: a menu whose entries call the exports that the loaded library
// provides (looked up by name; nothing is offered that it does not export), the re-attach of
// the session, and a summary of the session and the library.
#pragma once

#include "suite/host/HostSession.h"

#include <QMainWindow>

class QLabel;

namespace orlex::host {

class THostWindow : public QMainWindow {
    Q_OBJECT
public:
    THostWindow(TSessionHandle &session, TModuleLibrary &library, int language, double company,
                QWidget *parent = nullptr);

    // Writes the parameters again and calls DBSync; an error is shown, not raised.
    bool Reattach();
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
    void ShowError(const QString &text);
    void UpdateSummary();

    TSessionHandle &FSession;
    TModuleLibrary &FLibrary;
    int FLanguage;
    double FCompany;
    QStringList FOffered;
    QLabel *FSummary = nullptr;
    int FAttachments = 0;
};

} // namespace orlex::host
