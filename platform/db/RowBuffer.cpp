#include "platform/db/RowBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace orlex::db {

namespace {
constexpr int SlotSize = 8;

int NullBytesFor(int count)
{
    return ((count + 7) / 8 + 7) & ~7;
}

struct VarRef {
    uint32_t Offset;
    uint32_t Size; // bytes, with Latin1 set for a text kept one byte per character
};

constexpr uint32_t Latin1 = 0x80000000u;
constexpr uint32_t SizeMask = 0x7FFFFFFFu;

// Writes a text as it is kept: one byte per character when every character is Latin-1 (the
// module's Portuguese texts are), else UTF-16. dst has room for two bytes per character.
// Returns the stored size with its Latin1 mark.
uint32_t EncodeText(QStringView text, char *dst)
{
    const char16_t *src = text.utf16();
    const qsizetype n = text.size();
    char16_t all = 0;
    for (qsizetype i = 0; i < n; ++i) {
        all |= src[i];
        dst[i] = char(src[i]);
    }
    if (all < 256)
        return uint32_t(n) | Latin1;
    std::memcpy(dst, src, size_t(n) * 2);
    return uint32_t(n * 2);
}
} // namespace

RowLayout::RowLayout(std::vector<SlotKind> kinds) : FKinds(std::move(kinds))
{
    FNullBytes = NullBytesFor(Count());
    FFixed = FNullBytes + SlotSize * Count();
}

QByteArray RowLayout::NewRow() const
{
    QByteArray row(FFixed, '\0');
    for (int i = 0; i < Count(); ++i)
        MarkNull(row, i, true);
    return row;
}

static VarRef ReadRef(const QByteArray &row, int at)
{
    VarRef r;
    std::memcpy(&r, row.constData() + at, sizeof r);
    return r;
}

QString RowLayout::Text(const QByteArray &row, int slot) const
{
    if (IsNull(row, slot))
        return QString();
    VarRef r = ReadRef(row, FNullBytes + SlotSize * slot);
    const char *at = row.constData() + r.Offset;
    if (r.Size & Latin1)
        return QString::fromLatin1(at, qsizetype(r.Size & SizeMask));
    QString s(int(r.Size / 2), Qt::Uninitialized);
    std::memcpy(s.data(), at, r.Size);
    return s;
}

QByteArray RowLayout::Bytes(const QByteArray &row, int slot) const
{
    if (IsNull(row, slot))
        return QByteArray();
    VarRef r = ReadRef(row, FNullBytes + SlotSize * slot);
    return QByteArray(row.constData() + r.Offset, qsizetype(r.Size));
}

int RowLayout::Length(const QByteArray &row, int slot) const
{
    if (IsNull(row, slot))
        return 0;
    VarRef r = ReadRef(row, FNullBytes + SlotSize * slot);
    if (r.Size & Latin1)
        return int(r.Size & SizeMask);
    return Kind(slot) == SlotKind::Text ? int(r.Size / 2) : int(r.Size);
}

void RowLayout::Ensure(QByteArray &row) const
{
    if (row.size() < FFixed)
        row = NewRow();
}

void RowLayout::MarkNull(QByteArray &row, int slot, bool null) const
{
    char &b = row.data()[slot >> 3];
    if (null)
        b = char(uint8_t(b) | (1u << (slot & 7)));
    else
        b = char(uint8_t(b) & ~(1u << (slot & 7)));
}

void RowLayout::SetNull(QByteArray &row, int slot) const
{
    Ensure(row);
    if (Kind(slot) == SlotKind::Text || Kind(slot) == SlotKind::Bytes)
        SetVar(row, slot, nullptr, 0);
    std::memset(row.data() + FNullBytes + SlotSize * slot, 0, SlotSize);
    MarkNull(row, slot, true);
}

void RowLayout::SetInt(QByteArray &row, int slot, int64_t value) const
{
    Ensure(row);
    std::memcpy(row.data() + FNullBytes + SlotSize * slot, &value, sizeof value);
    MarkNull(row, slot, false);
}

void RowLayout::SetFloat(QByteArray &row, int slot, double value) const
{
    Ensure(row);
    std::memcpy(row.data() + FNullBytes + SlotSize * slot, &value, sizeof value);
    MarkNull(row, slot, false);
}

void RowLayout::SetText(QByteArray &row, int slot, QStringView value) const
{
    Ensure(row);
    QByteArray encoded(value.size() * 2, Qt::Uninitialized);
    const uint32_t size = EncodeText(value, encoded.data());
    SetVar(row, slot, encoded.constData(), size);
    MarkNull(row, slot, false);
}

void RowLayout::SetBytes(QByteArray &row, int slot, const QByteArray &value) const
{
    Ensure(row);
    SetVar(row, slot, value.constData(), uint32_t(value.size()));
    MarkNull(row, slot, false);
}

// Rewrites the variable part of the row with the one slot replaced, so a row never carries
// stale text however often it is edited.
void RowLayout::SetVar(QByteArray &row, int slot, const char *data, uint32_t size) const
{
    QByteArray out(row.constData(), FFixed);
    for (int i = 0; i < Count(); ++i) {
        if (Kind(i) != SlotKind::Text && Kind(i) != SlotKind::Bytes)
            continue;
        const int at = FNullBytes + SlotSize * i;
        const char *src = nullptr;
        uint32_t stored = 0; // size with its Latin1 mark
        if (i == slot) {
            src = data;
            stored = size;
        } else if (!IsNull(row, i)) {
            VarRef r = ReadRef(row, at);
            src = row.constData() + r.Offset;
            stored = r.Size;
        }
        const uint32_t n = stored & SizeMask;
        VarRef ref{n ? uint32_t(out.size()) : 0u, stored};
        if (n)
            out.append(src, qsizetype(n));
        if (out.size() & 1)
            out.append('\0'); // keeps every text 2-byte aligned
        std::memcpy(out.data() + at, &ref, sizeof ref);
    }
    row = out;
}

RowBuilder::RowBuilder(const RowLayout &layout) : FLayout(layout)
{
    FNullBytes = layout.FixedSize() - SlotSize * layout.Count();
    FBuf.reserve(size_t(layout.FixedSize()) + 256);
}

void RowBuilder::Begin()
{
    FBuf.assign(size_t(FLayout.FixedSize()), '\0');
    for (int i = 0; i < FLayout.Count(); ++i)
        FBuf[size_t(i >> 3)] = char(uint8_t(FBuf[size_t(i >> 3)]) | (1u << (i & 7)));
}

void RowBuilder::PutNull(int) {}

void RowBuilder::PutInt(int slot, int64_t value)
{
    std::memcpy(FBuf.data() + FNullBytes + SlotSize * slot, &value, sizeof value);
    FBuf[size_t(slot >> 3)] = char(uint8_t(FBuf[size_t(slot >> 3)]) & ~(1u << (slot & 7)));
}

void RowBuilder::PutFloat(int slot, double value)
{
    std::memcpy(FBuf.data() + FNullBytes + SlotSize * slot, &value, sizeof value);
    FBuf[size_t(slot >> 3)] = char(uint8_t(FBuf[size_t(slot >> 3)]) & ~(1u << (slot & 7)));
}

void RowBuilder::PutVar(int slot, const char *data, uint32_t size)
{
    VarRef ref{(size & SizeMask) ? uint32_t(FBuf.size()) : 0u, size};
    FBuf.insert(FBuf.end(), data, data + (size & SizeMask));
    if (FBuf.size() & 1)
        FBuf.push_back('\0');
    std::memcpy(FBuf.data() + FNullBytes + SlotSize * slot, &ref, sizeof ref);
    FBuf[size_t(slot >> 3)] = char(uint8_t(FBuf[size_t(slot >> 3)]) & ~(1u << (slot & 7)));
}

void RowBuilder::PutText(int slot, const QString &value)
{
    QByteArray encoded(value.size() * 2, Qt::Uninitialized);
    PutVar(slot, encoded.constData(), EncodeText(value, encoded.data()));
}

void RowBuilder::PutBytes(int slot, const QByteArray &value)
{
    PutVar(slot, value.constData(), uint32_t(value.size()));
}

QByteArray RowBuilder::Finish() const
{
    return QByteArray(FBuf.data(), qsizetype(FBuf.size()));
}

void RowArena::Clear()
{
    FBlocks.clear();
    FBlock = nullptr;
    FCapacity = FUsed = FRowStart = FRowLen = 0;
}

void RowArena::Free::operator()(char *p) const
{
    std::free(p);
}

// Makes room for `extra` more bytes of the row being written, moving the row so far to a new
// block when the current one is full. Blocks grow from 16 KB to 1 MB, so a small result stays
// small.
void RowArena::Reserve(size_t extra)
{
    if (FBlock && FRowStart + FRowLen + extra <= FCapacity)
        return;
    size_t cap = FCapacity ? std::min(FCapacity * 2, size_t(1) << 20) : size_t(16) << 10;
    cap = std::max(cap, 2 * (FRowLen + extra));
    char *block = static_cast<char *>(std::malloc(cap));
    if (!block)
        throw std::bad_alloc();
    if (FRowLen)
        std::memcpy(block, FBlock + FRowStart, FRowLen);
    FBlocks.emplace_back(block);
    FBlock = block;
    FCapacity = cap;
    FRowStart = 0;
    FUsed = 0;
}

void RowArena::Begin(const RowLayout &layout)
{
    FRowStart = FUsed;
    FRowLen = 0;
    FNullBytes = layout.FixedSize() - SlotSize * layout.Count();
    Reserve(size_t(layout.FixedSize()));
    char *row = FBlock + FRowStart;
    // Every column null: the same bits as RowLayout::NewRow sets.
    std::memset(row, 0, size_t(layout.FixedSize()));
    const int full = layout.Count() / 8, rest = layout.Count() % 8;
    std::memset(row, 0xFF, size_t(full));
    if (rest)
        row[full] = char((1u << rest) - 1);
    FRowLen = size_t(layout.FixedSize());
}

void RowArena::PutVar(int slot, const char *data, uint32_t size)
{
    const size_t padded = (size + 1) & ~size_t(1);
    Reserve(padded);
    std::memcpy(FBlock + FRowStart + FRowLen, data, size);
    Placed(slot, size);
}

// Records the var data just written at the end of the row (size with its Latin1 mark).
void RowArena::Placed(int slot, uint32_t stored)
{
    char *row = FBlock + FRowStart;
    const uint32_t size = stored & SizeMask;
    VarRef ref{size ? uint32_t(FRowLen) : 0u, stored};
    const size_t padded = (size + 1) & ~size_t(1);
    if (padded != size)
        row[FRowLen + size] = '\0';
    FRowLen += padded;
    std::memcpy(row + FNullBytes + SlotSize * slot, &ref, sizeof ref);
    row[slot >> 3] = char(uint8_t(row[slot >> 3]) & ~(1u << (slot & 7)));
}

void RowArena::PutText(int slot, const QString &value)
{
    Reserve(size_t(value.size()) * 2 + 1);
    Placed(slot, EncodeText(value, FBlock + FRowStart + FRowLen));
}

void RowArena::PutUtf8(int slot, const char *data, int size)
{
    // one byte per character when every character is Latin-1 (U+0000..U+00FF: ASCII, and the
    // two-byte sequences C2 xx and C3 xx), written straight from the UTF-8 bytes
    Reserve(size_t(size) + 1);
    char *dst = FBlock + FRowStart + FRowLen;
    const auto *src = reinterpret_cast<const uint8_t *>(data);
    uint32_t n = 0;
    for (int i = 0; i < size; ++i) {
        const uint8_t b = src[i];
        if (b < 0x80) {
            dst[n++] = char(b);
            continue;
        }
        if ((b == 0xC2 || b == 0xC3) && i + 1 < size && (src[i + 1] & 0xC0) == 0x80) {
            dst[n++] = char(((b & 0x03) << 6) | (src[i + 1] & 0x3F));
            ++i;
            continue;
        }
        // other characters: kept as UTF-16
        PutText(slot, QString::fromUtf8(data, size));
        return;
    }
    Placed(slot, n | Latin1);
}

void RowArena::PutBytes(int slot, const QByteArray &value)
{
    PutVar(slot, value.constData(), uint32_t(value.size()));
}

QByteArray RowArena::Finish()
{
    QByteArray row = QByteArray::fromRawData(FBlock + FRowStart, qsizetype(FRowLen));
    FUsed = FRowStart + ((FRowLen + 7) & ~size_t(7));
    return row;
}

} // namespace orlex::db
