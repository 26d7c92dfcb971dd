/*
 * Turns the settings file's choice of engine into a session in two steps: ReadDatabaseSettings
 * gathers the entries and checks them without connecting, and OpenDatabase then goes by the Engine
 * field alone, reading no settings itself.
 */
#include "platform/db/engine/OpenDatabase.h"

#include "platform/db/engine/pg/PgConnection.h"
#include "platform/rtl/SecretSettings.h"
#include "platform/rtl/Settings.h"
#include "platform/rtl/SysUtils.h"

#include <QSettings>

namespace orlex::engine {

DatabaseSettings ReadDatabaseSettings(const QString &path, OpenMode mode)
{
    DatabaseSettings settings;
    // Filled in before the engine is known, so a PostgreSQL result carries them too; OpenDatabase
    // does not use them there.
    settings.Path = path;
    settings.Mode = mode;
    const QString file = SettingsFilePath();
    const QString engine =
        SettingValue(QStringLiteral("database/engine"), QStringLiteral("sqlite"));
    // Case is ignored, so "SQLite" matches as well. Engine keeps its default, and the connection
    // and password entries are not read on this path.
    if (engine.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
        return settings;
    if (engine.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) != 0)
        throw EDatabaseError(QStringLiteral("O motor de banco de dados \"%1\" da configuração "
                                            "database/engine de %2 não existe; use sqlite ou "
                                            "postgresql.")
                                 .arg(engine, file),
                             0);
    settings.Engine = EngineKind::PostgreSql;
    settings.ConnectionString = SettingValue(QStringLiteral("database/connection"));
    // Only an empty string is caught here; a malformed one passes through to OpenPostgres.
    if (settings.ConnectionString.isEmpty())
        throw EDatabaseError(QStringLiteral("A configuração database/engine de %1 escolhe o "
                                            "PostgreSQL, mas database/connection não diz a que "
                                            "servidor se conectar (por exemplo host=servidor "
                                            "dbname=orlex user=orlex).")
                                 .arg(file),
                             0);
    // the protected entry only when it is there: without it the password file answers, and a
    // settings file without secrets may be readable by others
    const QString key = QStringLiteral("database/password");
    // This asks only whether the entry exists, so one with an empty value still goes through
    // ReadSecretSetting.
    if (QSettings(file, QSettings::IniFormat).contains(key))
        settings.Password = orlex::rtl::ReadSecretSetting(file, key);
    return settings;
}

std::shared_ptr<Connection> OpenDatabase(const DatabaseSettings &settings)
{
    if (settings.Engine == EngineKind::PostgreSql) {
        pg::PgOptions options;
        options.Password = settings.Password;
        return pg::OpenPostgres(settings.ConnectionString, options);
    }
    // Every Engine value but PostgreSql ends here: a new EngineKind needs its own branch above, or
    // Path would be opened as a SQLite file.
    return Connection::Open(settings.Path, settings.Mode);
}

} // namespace orlex::engine
