// The host's side of the module: the programs its menus offer, the session it opens and hands
// over (the connection parameters written to ORLEX.ORLEX_SESSION) with the user's companies,
// the library loaded with dlopen, its exports resolved by name, and the calls of DBSync and
// LibExit.
#pragma once

#include "suite/interface/HostInterface.h"

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

namespace orlex::host {

// What a menu entry of the host opens.
enum class TProgramKind {
    Form,         // a window of the module, made by its class's name (the form-class registry)
    ScreenExport, // a screen export of the module (modal from the menu)
    Custody,      // the host's own custody screen that calls a custody export
};

// One entry of the host's menus, a program of the suite. Its name is the class of its window,
// which the rights of ORLEX.PERMISSAO_PROGRAMA name too.
struct THostProgram {
    const char *Menu;    // the menu of the entry's subsystem (with its mnemonic)
    const char *Caption; // the entry (with its mnemonic, distinct within its menu)
    const char *Program; // the window's class
    TProgramKind Kind;
    const char *Export = nullptr; // ScreenExport, Custody: the export called
};
// The programs the host's menus offer, grouped by subsystem, in menu order. A screen of the
// module joins its subsystem's menu with one line here.
const std::vector<THostProgram> &HostPrograms();
// The program of that name (case ignored) or of that export, nullptr when there is none.
const THostProgram *FindHostProgram(const QString &nameOrExport);

using TSessionParameters = QList<QPair<QString, QString>>;

// The parameters the host hands over: LANGUAGE, DEFAULT COMPANY and the driver's own (PATH,
// USER NAME). No password is handed over.
TSessionParameters DefaultSessionParameters(const TSessionHandle &session, int language,
                                            int company);
// The session user's first company (the lowest for which ORLEX.PERMISSAO_EMPRESA answers 1),
// 0 when there is none.
int FirstCompany(const TSessionHandle &session);
// Whether a company of that code exists (ORLEX_FIS.EMPRESA), and whether the session user
// may use it (ORLEX.PERMISSAO_EMPRESA).
bool CompanyExists(const TSessionHandle &session, int company);
bool CompanyAllowed(const TSessionHandle &session, int company);
// The company's trade name (its corporate name when it has none), empty when it does not exist.
QString CompanyName(const TSessionHandle &session, int company);
// Writes one "*BDE*<name>" row per parameter, N_VALUE numbering them in order.
void WriteSessionParameters(const TSessionHandle &session, const TSessionParameters &parameters);

class TModuleLibrary {
public:
    TModuleLibrary() = default;
    ~TModuleLibrary();
    TModuleLibrary(const TModuleLibrary &) = delete;
    TModuleLibrary &operator=(const TModuleLibrary &) = delete;

    // dlopen; false with the reason (the loader's message) when the file cannot be loaded or
    // lacks DBSync or LibExit.
    bool Load(const QString &fileName, QString &error);
    bool Loaded() const { return FHandle != nullptr; }
    QString FileName() const { return FFileName; }
    // The export's address, nullptr when the library does not export it.
    void *Resolve(const char *name) const;

    // DBSync with the session (its exceptions reach the caller).
    void Attach(TSessionHandle &session);
    // LibExit, once.
    void Finish();
    // dlclose (after Finish).
    void Unload();

private:
    void *FHandle = nullptr;
    QString FFileName;
    TDBSyncProc FDBSync = nullptr;
    TLibExitProc FLibExit = nullptr;
    bool FFinished = false;
};

} // namespace orlex::host
