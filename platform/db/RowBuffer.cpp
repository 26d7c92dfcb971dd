#include "platform/db/RowBuffer.h"

#include "platform/rtl/BigBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace orlex::db {

namespace {

constexpr uint32_t NarrowLimit = 0x8000u; // a narrow row is shorter than 32 KB
constexpr uint32_t NarrowMark = 0x8000u, WideMark = 0x80000000u;

// Writes a text as it is kept: one byte per character when every character is Latin-1, else
// UTF-16. dst has room for two bytes per character. Returns the stored size.
uint32_t EncodeText(QStringView text, char *dst, bool &utf16)
{
    const char16_t *src = text.utf16();
    const qsizetype n = text.size();
    char16_t all = 0;
    for (qsizetype i = 0; i < n; ++i) {
        all |= src[i];
        dst[i] = char(src[i]);
    }
    utf16 = all >= 256;
    if (!utf16)
        return uint32_t(n);
    std::memcpy(dst, src, size_t(n) * 2);
    return uint32_t(n * 2);
}

// Writes the header of a row whose values (valuesSize bytes) follow it: ends[i] is the end of
// value i counted from the first value, with the UTF-16 mark in the top bit.
void WriteHeader(char *row, const uint32_t *ends, int count, bool wide)
{
    row[0] = wide ? 1 : 0;
    if (wide) {
        const uint32_t base = uint32_t(1 + 4 * count);
        for (int i = 0; i < count; ++i) {
            const uint32_t e = ((ends[i] & ~WideMark) + base) | (ends[i] & WideMark);
            std::memcpy(row + 1 + 4 * i, &e, 4);
        }
        return;
    }
    const uint32_t base = uint32_t(1 + 2 * count);
    for (int i = 0; i < count; ++i) {
        const uint16_t e =
            uint16_t(((ends[i] & ~WideMark) + base) | ((ends[i] & WideMark) ? NarrowMark : 0u));
        std::memcpy(row + 1 + 2 * i, &e, 2);
    }
}

bool NeedsWide(int count, size_t valuesSize)
{
    return 1 + 2 * size_t(count) + valuesSize >= NarrowLimit;
}

// --- blocks ---------------------------------------------------------------------------------

constexpr size_t BigBlock = rtl::BigBlockSize; // from the process's kept blocks (BigBlocks.h)
constexpr size_t FirstBlock = size_t(16) << 10;

char *NewBlock(size_t size)
{
    if (size == BigBlock)
        return rtl::TakeBigBlock();
    char *p = static_cast<char *>(std::malloc(size));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void FreeBlock(char *block, size_t size)
{
    if (size == BigBlock)
        rtl::GiveBigBlock(block);
    else
        std::free(block);
}

} // namespace

// --- layout --------------------------------------------------------------------------------

RowLayout::RowLayout(std::vector<SlotKind> kinds)
    : FKinds(std::move(kinds)), FCount(int(FKinds.size()))
{
}

uint32_t RowLayout::SpanInWideRow(const char *p, int slot, const char *&value, bool *utf16) const
{
    const auto entry = [p](int i) {
        uint32_t e;
        std::memcpy(&e, p + 1 + 4 * i, 4);
        return e;
    };
    const uint32_t e = entry(slot);
    const uint32_t begin = slot ? (entry(slot - 1) & 0x7fffffffu) : uint32_t(1 + 4 * Count());
    if (utf16)
        *utf16 = (e & 0x80000000u) != 0;
    value = p + begin;
    return (e & 0x7fffffffu) - begin;
}

QByteArray RowLayout::NewRow() const
{
    QByteArray row(FixedSize(), Qt::Uninitialized);
    const std::vector<uint32_t> ends(size_t(Count()), 0);
    WriteHeader(row.data(), ends.data(), Count(), false);
    return row;
}

QString RowLayout::Text(RowView row, int slot) const
{
    const char *at;
    bool utf16 = false;
    const uint32_t n = Span(row, slot, at, &utf16);
    return TextOf(at, n, utf16);
}

QString RowLayout::TextOf(const char *at, uint32_t n, bool utf16)
{
    if (n == 0)
        return QString();
    if (!utf16)
        return QString::fromLatin1(at, qsizetype(n));
    QString s(qsizetype(n / 2), Qt::Uninitialized);
    std::memcpy(s.data(), at, n);
    return s;
}

QByteArray RowLayout::Bytes(RowView row, int slot) const
{
    const char *at;
    const uint32_t n = Span(row, slot, at);
    return n ? QByteArray(at, qsizetype(n)) : QByteArray();
}

int RowLayout::Length(RowView row, int slot) const
{
    const char *at;
    bool utf16 = false;
    const uint32_t n = Span(row, slot, at, &utf16);
    return int(utf16 ? n / 2 : n);
}

QByteArray RowLayout::WithValue(RowView row, int slot, const char *data, uint32_t size,
                                bool utf16) const
{
    const int n = Count();
    const uint32_t header = uint32_t(FixedSize());
    if (row.Data && row.Size >= header && !(row.Data[0] & 1)) { // a narrow row
        const char *at;
        const uint32_t old = Span(row, slot, at);
        const size_t values = size_t(row.Size - header) - old + size;
        if (!NeedsWide(n, values)) { // and still narrow: the bytes around the value copied
            QByteArray out(qsizetype(header + values), Qt::Uninitialized);
            char *o = out.data();
            const size_t before = size_t(at - row.Data);
            const size_t after = size_t(row.Size) - before - old;
            std::memcpy(o, row.Data, before);
            if (size)
                std::memcpy(o + before, data, size);
            if (after)
                std::memcpy(o + before + size, at + old, after);
            const uint16_t end = uint16_t((before + size) | (utf16 && size ? NarrowMark : 0u));
            std::memcpy(o + 1 + 2 * slot, &end, 2);
            const int delta = int(size) - int(old);
            if (delta)
                for (int i = slot + 1; i < n; ++i) {
                    uint16_t e;
                    std::memcpy(&e, o + 1 + 2 * i, 2);
                    e = uint16_t(((e & 0x7fff) + delta) | (e & NarrowMark));
                    std::memcpy(o + 1 + 2 * i, &e, 2);
                }
            return out;
        }
    }
    return Rebuilt(row, slot, data, size, utf16);
}

void RowLayout::Replace(QByteArray &row, int slot, const char *data, uint32_t size,
                        bool utf16) const
{
    row = WithValue(row, slot, data, size, utf16);
}

// Rebuilds the row with one value replaced, so a row never carries stale bytes however often
// it is edited, and a row that no longer needs wide offsets loses them.
QByteArray RowLayout::Rebuilt(RowView row, int slot, const char *data, uint32_t size,
                              bool utf16) const
{
    const int n = Count();
    std::vector<uint32_t> ends(static_cast<size_t>(n));
    std::vector<std::pair<const char *, uint32_t>> spans(static_cast<size_t>(n));
    size_t total = 0;
    for (int i = 0; i < n; ++i) {
        bool u = false;
        const char *at = nullptr;
        uint32_t len;
        if (i == slot) {
            at = data;
            len = size;
            u = utf16;
        } else
            len = Span(row, i, at, &u);
        spans[size_t(i)] = {at, len};
        total += len;
        ends[size_t(i)] = uint32_t(total) | (u && len ? WideMark : 0);
    }
    const bool wide = NeedsWide(n, total);
    const size_t header = 1 + size_t(wide ? 4 : 2) * size_t(n);
    QByteArray out(qsizetype(header + total), Qt::Uninitialized);
    WriteHeader(out.data(), ends.data(), n, wide);
    char *dst = out.data() + header;
    for (const auto &[at, len] : spans) {
        if (len)
            std::memcpy(dst, at, len);
        dst += len;
    }
    return out;
}

void RowLayout::SetNull(QByteArray &row, int slot) const
{
    Replace(row, slot, nullptr, 0, false);
}

void RowLayout::SetInt(QByteArray &row, int slot, int64_t value) const
{
    char b[8];
    Replace(row, slot, b, RowLayout::WriteInt(value, b), false);
}

void RowLayout::SetFloat(QByteArray &row, int slot, double value) const
{
    char b[8];
    Replace(row, slot, b, RowLayout::WriteFloat(value, b), false);
}

void RowLayout::SetText(QByteArray &row, int slot, QStringView value) const
{
    QByteArray encoded(value.size() * 2, Qt::Uninitialized);
    bool utf16 = false;
    const uint32_t size = EncodeText(value, encoded.data(), utf16);
    Replace(row, slot, encoded.constData(), size, utf16);
}

void RowLayout::SetBytes(QByteArray &row, int slot, const QByteArray &value) const
{
    Replace(row, slot, value.constData(), uint32_t(value.size()), false);
}

// --- builder -------------------------------------------------------------------------------

RowBuilder::RowBuilder(const RowLayout &layout) : FLayout(layout)
{
    FValues.reserve(256);
}

void RowBuilder::Begin()
{
    FEnds.assign(size_t(FLayout.Count()), 0);
    FValues.clear();
    FNext = 0;
}

void RowBuilder::Put(int slot, const char *data, uint32_t size, bool utf16)
{
    for (; FNext < slot; ++FNext)
        FEnds[size_t(FNext)] = uint32_t(FValues.size());
    FValues.insert(FValues.end(), data, data + size);
    FEnds[size_t(slot)] = uint32_t(FValues.size()) | (utf16 && size ? WideMark : 0);
    FNext = slot + 1;
}

void RowBuilder::PutNull(int slot)
{
    Put(slot, nullptr, 0, false);
}

void RowBuilder::PutInt(int slot, int64_t value)
{
    char b[8];
    Put(slot, b, RowLayout::WriteInt(value, b), false);
}

void RowBuilder::PutFloat(int slot, double value)
{
    char b[8];
    Put(slot, b, RowLayout::WriteFloat(value, b), false);
}

void RowBuilder::PutText(int slot, const QString &value)
{
    QByteArray encoded(value.size() * 2, Qt::Uninitialized);
    bool utf16 = false;
    const uint32_t size = EncodeText(value, encoded.data(), utf16);
    Put(slot, encoded.constData(), size, utf16);
}

void RowBuilder::PutBytes(int slot, const QByteArray &value)
{
    Put(slot, value.constData(), uint32_t(value.size()), false);
}

QByteArray RowBuilder::Finish()
{
    const int n = FLayout.Count();
    for (; FNext < n; ++FNext)
        FEnds[size_t(FNext)] = uint32_t(FValues.size());
    const bool wide = NeedsWide(n, FValues.size());
    const size_t header = 1 + size_t(wide ? 4 : 2) * size_t(n);
    QByteArray out(qsizetype(header + FValues.size()), Qt::Uninitialized);
    WriteHeader(out.data(), FEnds.data(), n, wide);
    if (!FValues.empty())
        std::memcpy(out.data() + header, FValues.data(), FValues.size());
    return out;
}

// --- arena ---------------------------------------------------------------------------------

RowArena::~RowArena()
{
    Clear();
}

void RowArena::Clear()
{
    for (const Block &b : FBlocks)
        FreeBlock(b.Data, b.Size);
    FBlocks.clear();
    FBlock = nullptr;
    FLastRow = nullptr;
    FCapacity = FUsed = FRowStart = FRowLen = 0;
}

size_t RowArena::Capacity() const
{
    size_t total = 0;
    for (const Block &b : FBlocks)
        total += b.Size;
    return total;
}

size_t RowArena::CachedBytes()
{
    return rtl::KeptBigBlockBytes();
}

// Makes room for `extra` more bytes of the row being written, moving the row so far to a new
// block when the current one is full. Blocks grow from 16 KB to 2 MB, so a small result stays
// small; a row larger than that gets a block of its own.
void RowArena::Reserve(size_t extra)
{
    if (FBlock && FRowStart + FRowLen + extra <= FCapacity)
        return;
    size_t size = FCapacity ? std::min(FCapacity * 2, BigBlock) : FirstBlock;
    if (FRowLen + extra > size)
        size = std::max(2 * (FRowLen + extra), BigBlock + 1); // never taken for a cached block
    char *block = NewBlock(size);
    if (FRowLen)
        std::memcpy(block, FBlock + FRowStart, FRowLen);
    FBlocks.push_back({block, size});
    FBlock = block;
    FCapacity = size;
    FRowStart = 0;
    FUsed = 0;
}

void RowArena::Begin(const RowLayout &layout)
{
    FLayout = &layout;
    FRowStart = FUsed;
    FRowLen = 0;
    FNext = 0;
    if (FEnds.size() < size_t(layout.Count()))
        FEnds.resize(size_t(layout.Count()));
    FHeader = size_t(layout.FixedSize());
    Reserve(FHeader + 16 * size_t(layout.Count())); // room for the row's numbers at once
    FRowLen = FHeader;                              // the narrow header, written by Finish
}

void RowArena::SkipTo(int slot)
{
    const uint32_t end = uint32_t(FRowLen - FHeader); // value ends count from the first value
    for (; FNext < slot; ++FNext)
        FEnds[size_t(FNext)] = end;
}

void RowArena::PutText(int slot, const QString &value)
{
    bool utf16 = false;
    char *dst = Start(slot, size_t(value.size()) * 2);
    const uint32_t size = EncodeText(value, dst, utf16);
    Placed(slot, size, utf16);
}

void RowArena::PutUtf8(int slot, const char *data, int size)
{
    const int n = RowWriter::Latin1FromUtf8(data, size, Start(slot, size_t(size)));
    if (n < 0) // other characters: kept as UTF-16
        return PutText(slot, QString::fromUtf8(data, size));
    Placed(slot, uint32_t(n), false);
}

RowArena::Room RowArena::Grow(const char *row, size_t used, size_t need)
{
    FRowStart = FBlock ? size_t(row - FBlock) : 0;
    FRowLen = used;
    Reserve(need);
    return {FBlock + FRowStart, FBlock + FCapacity};
}

// --- writer --------------------------------------------------------------------------------

// One byte per character when every character is Latin-1 (U+0000..U+00FF: ASCII, and the
// two-byte sequences C2 xx and C3 xx), written straight from the UTF-8 bytes.
int RowWriter::Latin1FromUtf8(const char *data, int size, char *dst)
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
                const int ascii = __builtin_ctzll(h) / 8;
                n += ascii;
                i += ascii;
                break;
            }
            n += 8;
        }
        if (i >= size)
            return n;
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
            dst[n++] = char(((b & 0x03) << 6) | (src[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        return -1;
    }
}

void RowWriter::PutText(int slot, const QString &value)
{
    Need(size_t(value.size()) * 2);
    bool utf16 = false;
    const uint32_t size = EncodeText(value, FOut, utf16);
    FOut += size;
    End(slot, utf16 && size ? uint16_t(0x8000) : uint16_t(0));
}

void RowArena::PutBytes(int slot, const QByteArray &value)
{
    char *dst = Start(slot, size_t(value.size()));
    if (!value.isEmpty())
        std::memcpy(dst, value.constData(), size_t(value.size()));
    Placed(slot, uint32_t(value.size()), false);
}

QByteArray RowArena::Finish()
{
    const int n = FLayout->Count();
    if (FNext < n)
        SkipTo(n);
    const size_t header = FHeader;
    const size_t values = FRowLen - header;
    const bool wide = NeedsWide(n, values);
    if (wide) {
        const size_t grow = 2 * size_t(n);
        Reserve(grow);
        char *row = FBlock + FRowStart;
        std::memmove(row + header + grow, row + header, values);
        FRowLen += grow;
    }
    WriteHeader(FBlock + FRowStart, FEnds.data(), n, wide);
    QByteArray row = QByteArray::fromRawData(FBlock + FRowStart, qsizetype(FRowLen));
    FLastRow = FBlock + FRowStart;
    FUsed = FRowStart + FRowLen;
    return row;
}

} // namespace orlex::db
