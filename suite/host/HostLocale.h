// The host's language: Qt's own Portuguese texts (the standard dialogs to open and save files,
// print, choose a colour) and the Brazilian conventions (dates dd/mm/yyyy, decimal comma).
#pragma once

class QCoreApplication;

namespace orlex::host {

// Loads Qt's Portuguese translation (qtbase_pt_BR from Qt's translations folder) into the
// application, makes pt-BR the default locale and has the application open Qt's own dialogs
// (not the desktop's, which speak the system's language); false when the translation is
// missing.
bool InstallPortuguese(QCoreApplication &app);

} // namespace orlex::host
