// The decoding of compressed HTTP bodies under the fuzzer. The bytes are decoded as a body that
// arrived with a compressed Content-Encoding: the decoder returns bytes within its cap or
// refuses them with ENetError, nothing else. Then the same bytes are compressed in each framing
// the decoder reads (gzip, zlib, a ZIP entry deflated and stored) and must come back exactly.
#include "platform/net/ContentDecoding.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// windowBits as zlib takes them: 15 + 16 gzip, 15 zlib, -15 raw deflate.
QByteArray Deflate(const QByteArray &data, int windowBits)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        __builtin_trap();
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        __builtin_trap();
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A one-entry ZIP archive (the local file header of APPNOTE 4.3.7) holding data as stored.
QByteArray Zip(const QByteArray &stored, int method, qsizetype size)
{
    QByteArray zip("PK\x03\x04", 4);
    const auto le16 = [&zip](qsizetype v) {
        zip.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    };
    le16(20);
    le16(0);
    le16(method);
    le16(0), le16(0), le16(0), le16(0);
    le16(stored.size() & 0xffff), le16(stored.size() >> 16);
    le16(size & 0xffff), le16(size >> 16);
    le16(5), le16(0);
    zip.append("a.xml");
    return zip + stored;
}

void RequireRoundTrip(const QByteArray &encoded, const QByteArray &original)
{
    try {
        if (DecodeContent(encoded) != original)
            __builtin_trap();
    } catch (const ENetError &) {
        __builtin_trap(); // a stream zlib wrote is never damaged
    }
}

} // namespace

int DecodeBodyForFuzzing(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        if (DecodeContent(bytes).size() > MaxDecodedBytes)
            __builtin_trap();
    } catch (const ENetError &) {
    }
    RequireRoundTrip(Deflate(bytes, 15 + 16), bytes);
    RequireRoundTrip(Deflate(bytes, 15), bytes);
    RequireRoundTrip(Zip(Deflate(bytes, -15), 8, bytes.size()), bytes);
    RequireRoundTrip(Zip(bytes, 0, bytes.size()), bytes);
    return 0;
}

#ifdef ORLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return DecodeBodyForFuzzing(data, size);
}
#endif
