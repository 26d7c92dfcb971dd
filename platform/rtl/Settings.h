// The installation's settings file (an INI file that only its owner may change, and read when
// it holds secrets): the one named by ORLEX_CONFIG, else orlex/orlex.ini in the user's
// configuration folder. Deployment values and secrets live there, never in the code.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>

ORLEX_PLATFORM_API QString SettingsFilePath();
// The value of "group/name" in the settings file, or the default when it is absent or empty.
// Raises Exception when the file can be changed by its group or by other users.
ORLEX_PLATFORM_API QString SettingValue(const QString &key,
                                        const QString &defaultValue = QString());
