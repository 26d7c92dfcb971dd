/*
 * Finds the INI file that configures the installation and reads trimmed values from it, once the
 * permission check has passed.
 */
#include "platform/rtl/Settings.h"

#include "platform/rtl/SecretSettings.h"

#include <QSettings>
#include <QStandardPaths>

QString SettingsFilePath()
{
    const QString configured = qEnvironmentVariable("ORLEX_CONFIG");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/orlex/orlex.ini");
}

QString SettingValue(const QString &key, const QString &defaultValue)
{
    if (!orlex::rtl::CheckSettingsFile(SettingsFilePath(), false))
        return defaultValue;
    const QString value =
        QSettings(SettingsFilePath(), QSettings::IniFormat).value(key).toString().trimmed();
    // A value made only of blanks trims to empty and so gives the default too.
    return value.isEmpty() ? defaultValue : value;
}
