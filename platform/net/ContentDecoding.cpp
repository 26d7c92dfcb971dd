/*
 * Recognises compressed data by its first bytes and unpacks it in memory. DecodeContent picks the
 * path from SignatureOf: gzip and zlib go straight to Inflate, while a ZIP archive goes through
 * FirstZipEntry, which finds the entry's data and either copies it or passes it to Inflate as raw
 * deflate. Failures are raised as ENetError, except that a failed zlib attempt gives the input
 * back.
 */
#include "platform/net/ContentDecoding.h"

#include <zlib.h>

#include <cstring>

namespace {

enum class TSignature { None, Gzip, Zlib, Zip };

// The signatures exclude each other: the low four bits of the first byte are 15 for gzip, 8 for
// zlib and 0 for the "P" of ZIP. The order of the tests therefore doesn't affect the result.
TSignature SignatureOf(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return TSignature::None;
    const auto b0 = uchar(bytes[0]);
    const auto b1 = uchar(bytes[1]);
    if (b0 == 0x1f && b1 == 0x8b)
        return TSignature::Gzip;
    // RFC 1950: method 8, window at most 32K, header check a multiple of 31.
    if ((b0 & 0x0f) == 8 && (b0 >> 4) <= 7 && ((b0 << 8) | b1) % 31 == 0)
        return TSignature::Zlib;
    if (bytes.size() >= 4 && bytes.startsWith(QByteArray("PK\x03\x04", 4)))
        return TSignature::Zip;
    return TSignature::None;
}

// windowBits as zlib takes them: 15 + 16 gzip, 15 zlib, -15 raw deflate.
QByteArray Inflate(const char *data, qsizetype size, int windowBits)
{
    z_stream stream;
    // Zeroed allocator fields make zlib use its own allocation functions.
    std::memset(&stream, 0, sizeof stream);
    if (inflateInit2(&stream, windowBits) != Z_OK)
        throw ENetError(QStringLiteral("O descompressor da resposta não pôde ser iniciado"));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = uInt(size);
    QByteArray out;
    char chunk[16384];
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        // This also refuses a stream that asks for a preset dictionary, since none is supplied.
        // z_stream has no destructor, so inflateEnd must run before each throw from here on.
        if (result != Z_OK && result != Z_STREAM_END) {
            inflateEnd(&stream);
            throw ENetError(QStringLiteral("A resposta comprimida está danificada"));
        }
        // Only the filled part of the chunk is taken: 40000 bytes of output arrive as 16384, 16384
        // and 7232.
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        if (out.size() > MaxDecodedBytes) {
            inflateEnd(&stream);
            throw ENetError(QStringLiteral("A resposta comprimida passa de %1 bytes descomprimida")
                                .arg(MaxDecodedBytes));
        }
        // Input used up with room left in the chunk means the stream stopped early. A full chunk
        // proves nothing, as zlib may still hold output, so the loop goes round again.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            throw ENetError(QStringLiteral("A resposta comprimida está incompleta"));
        }
    }
    inflateEnd(&stream);
    return out;
}

uint16_t Le16(const QByteArray &bytes, qsizetype at)
{
    // Without uchar, a byte from 0x80 up could be sign-extended and spoil the result. Bytes 34 12
    // give 0x1234.
    return uint16_t(uchar(bytes[at]) | (uchar(bytes[at + 1]) << 8));
}

uint32_t Le32(const QByteArray &bytes, qsizetype at)
{
    // The upper half is widened before the shift, which could otherwise overflow a signed int.
    return uint32_t(Le16(bytes, at)) | (uint32_t(Le16(bytes, at + 2)) << 16);
}

// The first entry of a ZIP archive from its local file header (APPNOTE 4.3.7).
QByteArray FirstZipEntry(const QByteArray &bytes)
{
    constexpr qsizetype header = 30;
    if (bytes.size() < header)
        throw ENetError(QStringLiteral("A resposta comprimida está incompleta"));
    const uint16_t flags = Le16(bytes, 6);
    const uint16_t method = Le16(bytes, 8);
    const uint32_t compressed = Le32(bytes, 18);
    // The name and extra field, whose lengths stand at 26 and 28, come before the data. With an
    // 8-byte name and no extra field the data starts at 38.
    const qsizetype start = header + Le16(bytes, 26) + Le16(bytes, 28);
    if (start > bytes.size())
        throw ENetError(QStringLiteral("A resposta comprimida está incompleta"));
    // With bit 3 the sizes follow the data; a deflated entry ends by itself.
    const qsizetype available = bytes.size() - start;
    const qsizetype size = (flags & 0x08) ? available : qsizetype(compressed);
    if (size > available)
        throw ENetError(QStringLiteral("A resposta comprimida está incompleta"));
    // A stored entry never passes through Inflate, so the size limit is checked here.
    if (method == 0) {
        if (size > MaxDecodedBytes)
            throw ENetError(QStringLiteral("A resposta comprimida passa de %1 bytes descomprimida")
                                .arg(MaxDecodedBytes));
        return bytes.mid(start, size);
    }
    if (method == 8)
        return Inflate(bytes.constData() + start, size, -15);
    throw ENetError(
        QStringLiteral("A resposta comprimida usa um método desconhecido (%1)").arg(method));
}

} // namespace

QByteArray DecodeContent(const QByteArray &bytes)
{
    switch (SignatureOf(bytes)) {
    case TSignature::Gzip:
        return Inflate(bytes.constData(), bytes.size(), 15 + 16);
    case TSignature::Zlib:
        // Two bytes are a weak signature: text that only looks like a zlib header stays text.
        try {
            // Plain text can pass the header test: "80" is 0x3830, or 14384, which is 31 × 464.
            return Inflate(bytes.constData(), bytes.size(), 15);
        } catch (const ENetError &) {
            return bytes;
        }
    case TSignature::Zip:
        return FirstZipEntry(bytes);
    case TSignature::None:
        break;
    }
    return bytes;
}
