// The library's data module: the one connection "Data_Base" that every query of the module
// runs on (attached to the host's session by DBSync), the language dispatcher of the screens
// and the translation of the grid texts read from a file beside the host executable.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/ui/Multilang.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// The grid texts in the user's language, read from "traducaodevexpress.ini" in the host
// executable's folder. The file is UTF-8 text of our own making:
//
//   ; a comment (also "#")
//   [English]                       one section per language, in the file's order
//   GridGroupByBox=Drag a column header here to group by that column
//   [Português]
//   GridGroupByBox=Arraste o cabeçalho de uma coluna aqui para agrupar
//
// Keys are the identifiers of the grid's own texts; a text may hold "\n" for a line break.
// Languages are counted from 0 in file order; the module selects language 1 (the second).
class TGridLocalizer : public TComponent {
    ORLEX_CLASS(TGridLocalizer)
public:
    explicit TGridLocalizer(TComponent *owner);

    QString FileName() const { return FFileName; }
    // Reads the file; a file that cannot be read leaves the localizer empty and inactive.
    void SetFileName(const QString &fileName);
    QStringList Languages() const;
    int LanguageIndex() const { return FLanguageIndex; }
    void SetLanguageIndex(int index) { FLanguageIndex = index; }
    bool Active() const { return FActive; }
    void SetActive(bool active) { FActive = active; }
    // The text of the selected language, or fallback when inactive or not translated.
    QString Text(const QString &id, const QString &fallback) const;

private:
    struct TLanguage {
        QString Name;
        QHash<QString, QString> Texts;
    };
    QString FFileName;
    std::vector<TLanguage> FLanguages;
    int FLanguageIndex = 0;
    bool FActive = false;
};

class TDataModule_Library : public TComponent {
    ORLEX_CLASS(TDataModule_Library)
public:
    // Creates the components, then runs DataModuleCreate.
    explicit TDataModule_Library(TComponent *owner);

    TDatabase *Database1 = nullptr;
    TMultiLangDispatcher *siLangDispatcher_Main = nullptr;
    TGridLocalizer *cxLocalizer = nullptr;

    void DataModuleCreate(TObject *Sender);
    // Runs when Database1 connects by itself (never when the host's session is attached):
    // role, national-language settings, the session's company.
    void Database1AfterConnect(TObject *Sender);
    void SetEmpresa(double codigo_empresa);
};

extern TDataModule_Library *DataModule_Library;

namespace orlex::frame {

// The role enabled after a connection of the module's own and its password, a deployment
// setting: the environment variable ORLEX_ROLE_PASSWORD_ORLEX_USER, else the key
// "roles/orlex_user_password" of the settings file (ORLEX_CONFIG, or orlex/orlex.ini in the
// user's configuration folder; it should be readable by its owner only). Never logged.
inline const QString RoleName = QStringLiteral("ORLEX_USER");
QString RolePassword();

// The file of grid translations: in the folder of the running program (the host).
QString GridTranslationFile();

} // namespace orlex::frame
