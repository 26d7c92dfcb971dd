/*
 * Sets up the module's Oracle connection, the screen language dispatcher and the grid translator,
 * and prepares the session after a login. The constructor creates the three components and then
 * loads the grid texts when their file exists. When Database1 connects, its AfterConnect handler
 * enables the role, runs the national-language procedure and sets the company, in that order;
 * later company changes go through SetEmpresa. Grid texts are found by language index and
 * identifier, and the caller's fallback is returned where there is none.
 */
#include "frame/U_Datamodule_Library.h"

#include "frame/Consultas.h"
#include "platform/rtl/SecretSettings.h"
#include "platform/rtl/Settings.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>

TDataModule_Library *DataModule_Library = nullptr;

namespace {

const QString BaseDados = QStringLiteral("Data_Base");

} // namespace

namespace orlex::frame {

QString RolePassword()
{
    // An environment variable that is set but empty counts as unset, so the settings file is still
    // read.
    const QString fromEnvironment = qEnvironmentVariable("ORLEX_ROLE_PASSWORD_ORLEX_USER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return orlex::rtl::ReadSecretSetting(SettingsFilePath(),
                                         QStringLiteral("roles/orlex_user_password"));
}

QString GridTranslationFile()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("traducaodevexpress.ini"));
}

} // namespace orlex::frame

// ---- TGridLocalizer

TGridLocalizer::TGridLocalizer(TComponent *owner) : TComponent(owner) {}

void TGridLocalizer::SetFileName(const QString &fileName)
{
    // The old languages are dropped before the file is opened. A successful read also leaves the
    // localizer inactive and keeps the old language index, so SetActive(true) has to follow, as in
    // DataModuleCreate.
    FFileName = fileName;
    FLanguages.clear();
    FActive = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            FLanguages.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // The test drops lines without "=" and lines with an empty key. A pair above the first
        // section has no language to go to, and back() on an empty vector would be undefined.
        if (eq <= 0 || FLanguages.empty())
            continue;
        // The first "=" is the separator, so "A=b=c" gives key A and text "b=c".
        QString text = line.mid(eq + 1);
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        FLanguages.back().Texts.insert(line.left(eq).trimmed(), text);
    }
}

QStringList TGridLocalizer::Languages() const
{
    QStringList names;
    for (const TLanguage &language : FLanguages)
        names.append(language.Name);
    return names;
}

QString TGridLocalizer::Text(const QString &id, const QString &fallback) const
{
    // SetLanguageIndex accepts any number, so the range is checked here: index 1 with a single
    // section in the file gives the fallback.
    if (!FActive || FLanguageIndex < 0 || size_t(FLanguageIndex) >= FLanguages.size())
        return fallback;
    return FLanguages[size_t(FLanguageIndex)].Texts.value(id, fallback);
}

// ---- TDataModule_Library

TDataModule_Library::TDataModule_Library(TComponent *owner) : TComponent(owner)
{
    SetName(QStringLiteral("DataModule_Library"));
    Database1 = new TDatabase(this);
    Database1->SetName(QStringLiteral("Database1"));
    Database1->SetDatabaseName(BaseDados);
    Database1->SetDriverName(QStringLiteral("ORACLE"));
    Database1->SetLoginPrompt(false);
    Database1->AfterConnect = [this](TDatabase *sender) { Database1AfterConnect(sender); };

    siLangDispatcher_Main = new TMultiLangDispatcher(this);
    siLangDispatcher_Main->SetName(QStringLiteral("siLangDispatcher_Main"));
    siLangDispatcher_Main->SetLanguages(
        {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")});
    siLangDispatcher_Main->SetActiveLanguage(1);

    cxLocalizer = new TGridLocalizer(this);
    cxLocalizer->SetName(QStringLiteral("cxLocalizer"));

    // Must come after cxLocalizer is created, since DataModuleCreate uses it.
    DataModuleCreate(this);
}

void TDataModule_Library::DataModuleCreate(TObject *)
{
    const QString arquivo = orlex::frame::GridTranslationFile();
    if (!QFileInfo::exists(arquivo))
        return;
    cxLocalizer->SetFileName(arquivo);
    cxLocalizer->SetLanguageIndex(1);
    cxLocalizer->SetActive(true);
}

void TDataModule_Library::Database1AfterConnect(TObject *Sender)
{
    auto *database = static_cast<TDatabase *>(Sender);
    const QString senha = orlex::frame::RolePassword();
    // The password goes into the statement's text (a role takes no bound value): only the
    // characters a role password is made of are accepted, and it never reaches a message.
    static const QRegularExpression formato(QStringLiteral("^[A-Z0-9]+$"));
    // An empty password fails the pattern too, so the connection handler raises before it sends a
    // statement.
    if (!formato.match(senha).hasMatch())
        throw EDatabaseError(
            QStringLiteral("A senha da role ORLEX_USER não está configurada ou não é válida."));
    auto query = orlex::frame::NovaConsulta({QStringLiteral("SET ROLE ") + orlex::frame::RoleName +
                                             QStringLiteral(" IDENTIFIED BY ") + senha});
    // The role is enabled first so that the ORLEX calls below already run with its privileges.
    query->ExecSQL();
    query->SQL()->SetText(QStringLiteral("BEGIN ORLEX.SET_NLS_PARAMETERS; END;"));
    query->ExecSQL();
    query->SQL()->SetText(QStringLiteral("BEGIN ORLEX.PKG_ORLEX.SET_EMPRESA(:empresa); END;"));
    // The company comes from the connection parameter "DEFAULT COMPANY"; missing or non-numeric
    // text gives company 1.
    query->ParamByName(QStringLiteral("empresa"))
        ->SetAsFloat(StrToIntDef(database->Params()->Values(QStringLiteral("DEFAULT COMPANY")), 1));
    query->ExecSQL();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    auto query = orlex::frame::NovaConsulta(
        {QStringLiteral("BEGIN ORLEX.PKG_ORLEX.SET_EMPRESA(:empresa); END;")});
    query->ParamByName(QStringLiteral("empresa"))->SetAsFloat(codigo_empresa);
    query->ExecSQL();
}
