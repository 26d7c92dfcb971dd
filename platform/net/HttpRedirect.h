// What a caller that follows HTTP redirects itself needs: where a "Location" leads from the
// current address (RFC 3986 reference resolution), and whether two addresses share an origin
// (scheme, host and port), so that credentials stay with the origin they were meant for.
#pragma once

#include "platform/rtl/Export.h"

#include <QByteArray>
#include <QString>

// The absolute address a redirect's target names from the current address: an absolute
// target as it is, "//host/x" with the current scheme, "/x" on the current origin, and a
// relative one beside the current path; anything after a ";" of the header value is dropped.
// A target starting with "www." names a host and takes the current scheme. Empty when the
// target is empty.
ORLEX_PLATFORM_API QString ResolveRedirectTarget(const QString &currentUrl,
                                                 const QByteArray &location);

// True when both addresses have the same scheme, host (letter case ignored) and port (the
// scheme's default when none is written).
ORLEX_PLATFORM_API bool SameOrigin(const QString &a, const QString &b);

// True when the move from one address to the other leaves https for anything else.
ORLEX_PLATFORM_API bool IsSchemeDowngrade(const QString &from, const QString &to);
