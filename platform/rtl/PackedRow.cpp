/*
 * Packs the values of a row behind a table of end offsets, and stores each text either as one
 * Latin-1 byte per character or as UTF-16. A row is a width flag, the table, then the value bytes;
 * a value starts where the previous one ends. A mark bit in each entry keeps the form of the text,
 * which ReadText needs back.
 */
#include "platform/rtl/PackedRow.h"

namespace orlex::rtl {

void PackedRow::WriteHeader(char *row, const uint32_t *ends, int count, bool wide)
{
    row[0] = wide ? 1 : 0;
    if (wide) {
        // Incoming ends count from the first value byte, stored ones from the row start. With 3
        // columns, ends 5, 5, 9 become 18, 18, 22; the middle value is empty.
        const uint32_t base = uint32_t(1 + 4 * count);
        for (int i = 0; i < count; ++i) {
            const uint32_t e = ((ends[i] & ~WideMark) + base) | (ends[i] & WideMark);
            std::memcpy(row + 1 + 4 * i, &e, 4);
        }
        return;
    }
    const uint32_t base = uint32_t(1 + 2 * count);
    for (int i = 0; i < count; ++i) {
        // The shifted offset must stay clear of NarrowMark, and the cast drops bits above 16
        // without notice; larger rows need the wide form.
        const uint16_t e =
            uint16_t(((ends[i] & ~WideMark) + base) | ((ends[i] & WideMark) ? NarrowMark : 0u));
        std::memcpy(row + 1 + 2 * i, &e, 2);
    }
}

uint32_t PackedRow::SpanInWide(const char *p, int count, int slot, const char *&value, bool *utf16)
{
    const auto entry = [p](int i) {
        uint32_t e;
        // Entries start at offset 1, unaligned, hence the copy.
        std::memcpy(&e, p + 1 + 4 * i, 4);
        return e;
    };
    const uint32_t e = entry(slot);
    const uint32_t begin = slot ? (entry(slot - 1) & 0x7fffffffu) : uint32_t(1 + 4 * count);
    if (utf16)
        *utf16 = (e & 0x80000000u) != 0;
    value = p + begin;
    return (e & 0x7fffffffu) - begin;
}

uint32_t PackedRow::EncodeText(QStringView text, char *dst, bool &utf16)
{
    const char16_t *src = text.utf16();
    const qsizetype n = text.size();
    char16_t all = 0;
    for (qsizetype i = 0; i < n; ++i) {
        all |= src[i];
        dst[i] = char(src[i]);
    }
    // The OR reaches 256 exactly when some unit does. "é" (E9) stays one byte, but a single "€"
    // (20AC) rewrites the whole text at two bytes per unit, so dst needs room for that.
    utf16 = all >= 256;
    if (!utf16)
        return uint32_t(n);
    std::memcpy(dst, src, size_t(n) * 2);
    return uint32_t(n * 2);
}

QString PackedRow::ReadText(const char *value, uint32_t n, bool utf16)
{
    if (n == 0)
        return QString();
    if (!utf16)
        return QString::fromLatin1(value, qsizetype(n));
    QString s(qsizetype(n / 2), Qt::Uninitialized);
    std::memcpy(s.data(), value, n);
    return s;
}

// One byte per character when every character is Latin-1 (U+0000..U+00FF: ASCII, and the
// two-byte sequences C2 xx and C3 xx), written straight from the UTF-8 bytes.
int PackedRow::Latin1FromUtf8Other(const char *data, int size, char *dst)
{
    const auto *src = reinterpret_cast<const uint8_t *>(data);
    constexpr uint64_t high = 0x8080808080808080ull;
    // a short ASCII text (codes, dates, names of a word) in two reads and two writes that overlap
    if (size < 8) {
        if (size >= 4) {
            uint32_t a, b;
            std::memcpy(&a, src, 4);
            std::memcpy(&b, src + size - 4, 4);
            if (!((a | b) & uint32_t(high))) {
                std::memcpy(dst, &a, 4);
                std::memcpy(dst + size - 4, &b, 4);
                return size;
            }
        } else if (size >= 2) {
            uint16_t a, b;
            std::memcpy(&a, src, 2);
            std::memcpy(&b, src + size - 2, 2);
            if (!((a | b) & uint16_t(high))) {
                std::memcpy(dst, &a, 2);
                std::memcpy(dst + size - 2, &b, 2);
                return size;
            }
        } else if (size == 1 && src[0] < 0x80) {
            dst[0] = char(src[0]);
            return 1;
        }
    }
    int n = 0;
    int i = 0;
    for (;;) {
        // ASCII eight bytes at a time; in a word with a byte above 127, the bytes before it
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, src + i, 8);
            std::memcpy(dst + n, &word, 8); // room: n <= i
            if (const uint64_t h = word & high) {
                // The first byte is the lowest: for "Concei" followed by C3 A7 the lowest set bit
                // is 55, so 6 bytes are kept.
                const int ascii = __builtin_ctzll(h) / 8;
                n += ascii;
                i += ascii;
                break;
            }
            n += 8;
        }
        if (i >= size)
            return n;
        // n == i means no sequence has shrunk, so positions in src and dst agree. With 11 bytes,
        // bytes 3 to 10 are copied, 3 to 7 for the second time.
        if (i + 8 > size && n == i && size >= 8) { // all ASCII so far: the last eight at once
            uint64_t word;
            std::memcpy(&word, src + size - 8, 8);
            if (!(word & high)) {
                std::memcpy(dst + size - 8, &word, 8);
                return size;
            }
        }
        const uint8_t b = src[i];
        if (b < 0x80) {
            dst[n++] = char(b);
            ++i;
            continue;
        }
        if ((b == 0xC2 || b == 0xC3) && i + 1 < size && (src[i + 1] & 0xC0) == 0x80) {
            // C3 A7 gives C0 | 27 = E7, "ç".
            dst[n++] = char(((b & 0x03) << 6) | (src[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        // A character above U+00FF or a broken sequence; dst may already hold part of the text.
        return -1;
    }
}

} // namespace orlex::rtl
