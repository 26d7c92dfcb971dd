// Decoding of compressed HTTP bodies (Content-Encoding gzip, deflate): bytes that carry a gzip,
// zlib or ZIP signature are inflated, any other bytes pass unchanged.
#pragma once

#include "platform/net/HttpClient.h"
#include "platform/rtl/Export.h"

#include <QByteArray>

// The inflated bytes, or the bytes as they are when they carry no known signature. A ZIP
// archive gives its first entry (stored or deflated). Raises ENetError for a damaged stream
// and for one that inflates beyond MaxDecodedBytes.
ORLEX_PLATFORM_API QByteArray DecodeContent(const QByteArray &bytes);

constexpr qsizetype MaxDecodedBytes = qsizetype(64) * 1024 * 1024;
