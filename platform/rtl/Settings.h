// The installation's settings file (an INI file, owner-only): the one named by ORLEX_CONFIG,
// else orlex/orlex.ini in the user's configuration folder. Deployment values and secrets live
// there, never in the code.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>

ORLEX_PLATFORM_API QString SettingsFilePath();
// The value of "group/name" in the settings file, or the default when it is absent or empty.
ORLEX_PLATFORM_API QString SettingValue(const QString &key,
                                        const QString &defaultValue = QString());
