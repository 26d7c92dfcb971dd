// The host's side of the module: the session it opens and hands over (the connection
// parameters written to ORLEX.ORLEX_SESSION), the library loaded with dlopen, its exports
// resolved by name, and the calls of DBSync and LibExit.
#pragma once

#include "suite/interface/HostInterface.h"

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

namespace orlex::host {

// An export that the host's menu offers when the library has it.
struct TModuleExport {
    enum class TKind { Screen, Custody };
    const char *Name;
    QString Caption;
    TKind Kind;
};
// The screen and file exports the host knows, in menu order.
const std::vector<TModuleExport> &ModuleExports();

using TSessionParameters = QList<QPair<QString, QString>>;

// The parameters the host hands over: LANGUAGE, DEFAULT COMPANY and the driver's own (PATH,
// USER NAME). No password is handed over.
TSessionParameters DefaultSessionParameters(const TSessionHandle &session, int language,
                                            double company);
// The session's first company (ORLEX_FIS.EMPRESA), 1 when there is none.
double FirstCompany(const TSessionHandle &session);
// Writes one "*BDE*<name>" row per parameter, N_VALUE numbering them in order.
void WriteSessionParameters(const TSessionHandle &session, const TSessionParameters &parameters);

class TModuleLibrary {
public:
    TModuleLibrary() = default;
    ~TModuleLibrary();
    TModuleLibrary(const TModuleLibrary &) = delete;
    TModuleLibrary &operator=(const TModuleLibrary &) = delete;

    // dlopen; false with the loader's message when the file cannot be loaded or lacks
    // DBSync or LibExit.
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
