// Settings files that hold secrets (passwords): INI files readable by their owner only, in a
// folder of their owner's only. Writing creates the file owner-only before any secret is in it;
// reading refuses a file that other users can read, and any settings file they can change.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>

namespace orlex::rtl {

// Whether the settings file at path exists; raises Exception (naming the file and the chmod
// that mends it) when its group or other users can change it (whoever can change it chooses
// the hosts the services are called on and the files the engine opens) or, for a file that
// holds secrets, read it.
ORLEX_PLATFORM_API bool CheckSettingsFile(const QString &path, bool holdsSecrets);

// The value of key ("group/name") in the INI file at path; empty when the file or the key is
// missing. Raises Exception when the file can be read by its group or by other users, or
// changed by them.
ORLEX_PLATFORM_API QString ReadSecretSetting(const QString &path, const QString &key);

// Sets key to value in the INI file at path, creating the file readable and writable by its
// owner only, and the folders it needs open to their owner only (0700; existing folders are
// left as they are); an existing file is made owner-only before it is written. The file is
// changed whole or not at all: the settings writer puts the new contents in a file of its own
// in the same folder (owner-only, synced to disk) and renames it over the old one, which is
// never written over. Raises Exception when the file cannot be written.
ORLEX_PLATFORM_API void WriteSecretSetting(const QString &path, const QString &key,
                                           const QString &value);

} // namespace orlex::rtl
