// The bytes of a packed row: the encoding of the data sets' rows (platform/db/RowBuffer.h says
// what a row holds), here below both its writers, the data sets' row storage and the engine's
// window road, which writes a list's rows so that a data set takes them as they are.
//
// A row is a header byte (bit 0: wide offsets), the end offset of each value counted from the
// row's start (2 bytes each, or 4 in a wide row, one of 32 KB or more; the top bit marks a
// text kept as UTF-16) and then the values one after the other. A value of length 0 is NULL;
// an integer takes the fewest bytes that hold it (1 to 8), a float 8 bytes or, when it is a
// whole number of up to 4 bytes, those bytes; a text one byte per character when it is all
// Latin-1, else UTF-16. The encoding is canonical: the same values give the same bytes.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orlex::rtl {

// How a column's values are kept in a row.
enum class SlotKind : uint8_t { Int, Float, Text, Bytes };

struct ORLEX_PLATFORM_API PackedRow {
    static constexpr uint32_t NarrowLimit = 0x8000u; // a narrow row is shorter than 32 KB
    static constexpr uint32_t NarrowMark = 0x8000u, WideMark = 0x80000000u;

    // The header of a row of `count` values.
    static size_t HeaderSize(int count, bool wide)
    {
        return 1 + size_t(wide ? 4 : 2) * size_t(count);
    }
    // Whether a row of `count` values of `valuesSize` bytes in all needs wide offsets.
    static bool NeedsWide(int count, size_t valuesSize)
    {
        return 1 + 2 * size_t(count) + valuesSize >= NarrowLimit;
    }
    // Writes the header of a row whose values follow it: ends[i] is the end of value i counted
    // from the first value, with the UTF-16 mark (WideMark) in the top bit.
    static void WriteHeader(char *row, const uint32_t *ends, int count, bool wide);

    // The bytes of value `slot` of a row of `count` values, whose whole header is there, and
    // whether it is a UTF-16 text; returns its length (0: NULL).
    static uint32_t Span(const char *p, int count, int slot, const char *&value,
                         bool *utf16 = nullptr)
    {
        if (p[0] & 1) [[unlikely]]
            return SpanInWide(p, count, slot, value, utf16);
        uint16_t e, b;
        std::memcpy(&e, p + 1 + 2 * slot, 2);
        if (slot) {
            std::memcpy(&b, p - 1 + 2 * slot, 2);
            b &= 0x7fff;
        } else
            b = uint16_t(1 + 2 * count);
        if (utf16)
            *utf16 = (e & 0x8000) != 0;
        value = p + b;
        return uint32_t(e & 0x7fff) - b;
    }
    static uint32_t SpanInWide(const char *p, int count, int slot, const char *&value, bool *utf16);
    // The size of a row of `count` values, from its header.
    static uint32_t Size(const char *p, int count)
    {
        if (count == 0)
            return 1;
        const char *value;
        const uint32_t last = Span(p, count, count - 1, value);
        return uint32_t(value - p) + last;
    }

    // An integer or float value from its bytes; 0 for NULL.
    static int64_t ReadInt(const char *value, uint32_t n)
    {
        uint64_t u = 0;
        switch (n) { // fixed sizes: no call for a variable-length copy
        case 0:
            return 0;
        case 1:
            return int8_t(value[0]);
        case 2:
            std::memcpy(&u, value, 2);
            break;
        case 3:
            std::memcpy(&u, value, 3);
            break;
        case 4:
            std::memcpy(&u, value, 4);
            break;
        case 5:
            std::memcpy(&u, value, 5);
            break;
        case 6:
            std::memcpy(&u, value, 6);
            break;
        case 7:
            std::memcpy(&u, value, 7);
            break;
        default:
            std::memcpy(&u, value, 8);
            return int64_t(u);
        }
        const int shift = 64 - 8 * int(n);
        return int64_t(u << shift) >> shift; // sign-extended
    }
    static double ReadFloat(const char *value, uint32_t n)
    {
        if (n == 8) {
            double d;
            std::memcpy(&d, value, 8);
            return d;
        }
        return double(ReadInt(value, n));
    }
    // Writes an integer in the fewest bytes (1 to 8) whose sign extension gives it back; `out`
    // has room for 8.
    static uint32_t WriteInt(int64_t value, char *out)
    {
        const uint32_t bits = 64 - uint32_t(__builtin_clrsbll(value)); // with the sign bit
        const uint32_t n = (bits + 7) / 8;
        std::memcpy(out, &value, 8); // little-endian: the low bytes first
        return n;
    }
    // A whole number of up to 4 bytes is kept as an integer, anything else as the 8 bytes of
    // the double (an 8-byte value is always a double, so the two never mix).
    static bool FloatIsSmallWhole(double value)
    {
        return value >= -2147483648.0 && value < 2147483648.0 && value == double(int64_t(value));
    }
    static uint32_t WriteFloat(double value, char *out)
    {
        if (FloatIsSmallWhole(value))
            return WriteInt(int64_t(value), out);
        std::memcpy(out, &value, 8);
        return 8;
    }

    // Writes a text as it is kept: one byte per character when every character is Latin-1,
    // else UTF-16; dst has room for two bytes per character. Returns the size written.
    static uint32_t EncodeText(QStringView text, char *dst, bool &utf16);
    // A text from its bytes in a row (Latin-1, or UTF-16 when utf16).
    static QString ReadText(const char *value, uint32_t n, bool utf16);
    // Writes the Latin-1 bytes of a UTF-8 text (dst has room for `size` bytes) and returns
    // their number, or -1 when a character is beyond Latin-1 or the bytes are no UTF-8.
    static int Latin1FromUtf8(const char *data, int size, char *dst)
    {
        // ASCII of 8 to 32 bytes (names, codes, numbers and dates as text) in reads and
        // writes of 8 bytes that overlap
        if (size >= 8 && size <= 32) {
            constexpr uint64_t high = 0x8080808080808080ull;
            uint64_t a, b, c = 0, d = 0;
            std::memcpy(&a, data, 8);
            std::memcpy(&b, data + size - 8, 8);
            if (size > 16) {
                std::memcpy(&c, data + 8, 8);
                std::memcpy(&d, data + size - 16, 8);
            }
            if (!((a | b | c | d) & high)) {
                std::memcpy(dst, &a, 8);
                if (size > 16) {
                    std::memcpy(dst + 8, &c, 8);
                    std::memcpy(dst + size - 16, &d, 8);
                }
                std::memcpy(dst + size - 8, &b, 8);
                return size;
            }
        }
        return Latin1FromUtf8Other(data, size, dst);
    }
    static int Latin1FromUtf8Other(const char *data, int size, char *dst);
};

} // namespace orlex::rtl
