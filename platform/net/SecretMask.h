// Masking of credentials in texts bound for a log or a trace: header lines, form fields and JSON
// members named as credentials, and the bodies of PEM private keys, each value written as a run
// of asterisks. Certificates, addresses and other values stay readable.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>
#include <QStringList>

inline const QString SecretMaskText = QStringLiteral("********");

// The text with the value of every header line "Name: value" (or "Name:value"), form field
// "name=value" and JSON member "name": "value" whose name is one of `names` (letter case
// ignored) masked; an Authorization value keeps its scheme word ("Bearer ********"). PEM
// private-key blocks keep their armour lines and lose their body.
ORLEX_PLATFORM_API QString MaskSecrets(const QString &text, const QStringList &names);

// The text with every occurrence of each value masked (values shorter than four characters
// are left alone: they would mask ordinary text).
ORLEX_PLATFORM_API QString MaskValues(const QString &text, const QStringList &values);
