// Settings files that hold secrets (passwords): INI files readable by their owner only. Writing
// creates the file owner-only before any secret is in it; reading refuses a file that other
// users can read.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>

namespace orlex::rtl {

// The value of key ("group/name") in the INI file at path; empty when the file or the key is
// missing. Raises Exception when the file can be read by its group or by other users.
ORLEX_PLATFORM_API QString ReadSecretSetting(const QString &path, const QString &key);

// Sets key to value in the INI file at path, creating the file (and its folder) readable and
// writable by its owner only; an existing file is made owner-only before it is written.
// Raises Exception when the file cannot be written.
ORLEX_PLATFORM_API void WriteSecretSetting(const QString &path, const QString &key,
                                           const QString &value);

} // namespace orlex::rtl
