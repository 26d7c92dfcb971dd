/*
 * Builds and edits packed rows: a flag byte, the end offset of each slot, two bytes each in a
 * narrow row or four in a wide one, then the values without gaps. A slot's value lies between the
 * previous end and its own, and a slot without bytes is Null. RowLayout reads rows and replaces
 * single values, RowBuilder gathers a row in vectors, and RowArena writes rows in place into
 * blocks it owns. Builder and arena take slots in ascending order between Begin and Finish; slots
 * left out become Null.
 */
#include "platform/db/RowBuffer.h"

#include "platform/rtl/BigBlocks.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace orlex::db {

namespace {

using rtl::PackedRow;
constexpr uint32_t NarrowMark = PackedRow::NarrowMark, WideMark = PackedRow::WideMark;

uint32_t EncodeText(QStringView text, char *dst, bool &utf16)
{
    return PackedRow::EncodeText(text, dst, utf16);
}

void WriteHeader(char *row, const uint32_t *ends, int count, bool wide)
{
    PackedRow::WriteHeader(row, ends, count, wide);
}

bool NeedsWide(int count, size_t valuesSize)
{
    return PackedRow::NeedsWide(count, valuesSize);
}

// --- blocks ---------------------------------------------------------------------------------

constexpr size_t BigBlock = rtl::BigBlockSize; // from the process's kept blocks (BigBlocks.h)
constexpr size_t FirstBlock = size_t(16) << 10;

// The size alone decides where a block comes from, so FreeBlock must be given the very size used
// here, or memory would go back to the wrong allocator.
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

// All ends are zero, so every slot is Null. The header is the whole row, which is why it can start
// uninitialized.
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
    return PackedRow::ReadText(at, n, utf16);
}

QByteArray RowLayout::Bytes(RowView row, int slot) const
{
    const char *at;
    const uint32_t n = Span(row, slot, at);
    // Copies the bytes out of the row; a Null slot gives a null array.
    return n ? QByteArray(at, qsizetype(n)) : QByteArray();
}

int RowLayout::Length(RowView row, int slot) const
{
    const char *at;
    bool utf16 = false;
    const uint32_t n = Span(row, slot, at, &utf16);
    // Counts UTF-16 units for wide text, so 10 bytes give 5, and bytes for any other value.
    return int(utf16 ? n / 2 : n);
}

QByteArray RowLayout::WithValue(RowView row, int slot, const char *data, uint32_t size,
                                bool utf16) const
{
    const int n = Count();
    const uint32_t header = uint32_t(FixedSize());
    // The low bit of the first byte marks a wide row. Wide rows, and views too short for a header,
    // take the slower way through Rebuilt.
    if (row.Data && row.Size >= header && !(row.Data[0] & 1)) { // a narrow row
        const char *at;
        const uint32_t old = Span(row, slot, at);
        // With 20 bytes of values, replacing 4 by 7 leaves 23.
        const size_t values = size_t(row.Size - header) - old + size;
        if (!NeedsWide(n, values)) { // and still narrow: the bytes around the value copied
            QByteArray out(qsizetype(header + values), Qt::Uninitialized);
            char *o = out.data();
            // Counts from the start of the row, header included, as narrow ends do: with 3 slots
            // the header takes 7 bytes, so 4 bytes put in slot 0 end at 11.
            const size_t before = size_t(at - row.Data);
            const size_t after = size_t(row.Size) - before - old;
            std::memcpy(o, row.Data, before);
            if (size)
                std::memcpy(o + before, data, size);
            if (after)
                std::memcpy(o + before + size, at + old, after);
            // The top bit marks UTF-16 text and 15 bits remain for the offset; the NeedsWide test
            // above ensures that it fits. An empty value carries no mark.
            const uint16_t end = uint16_t((before + size) | (utf16 && size ? NarrowMark : 0u));
            // The ends start at byte 1 and are unaligned, hence memcpy and no pointer cast.
            std::memcpy(o + 1 + 2 * slot, &end, 2);
            const int delta = int(size) - int(old);
            // Later values have moved by the change in size, +3 when 4 bytes become 7, so their
            // ends move with them. Each end keeps its own text mark.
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
    // The new row is complete before the old one is released, so data may point into the row being
    // changed.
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
        // Here ends count from the first value and carry the wide mark, whichever width is chosen;
        // WriteHeader turns them into the stored form.
        ends[size_t(i)] = uint32_t(total) | (u && len ? WideMark : 0);
    }
    // The width depends on the total size, so everything is measured before the header can be
    // sized: for 3 slots it takes 7 bytes narrow or 13 wide.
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
    // Two bytes per UTF-16 unit is the longest form; the size returned by EncodeText says how much
    // was used.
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

// Clears the buffers but keeps their memory, so one builder can make many rows cheaply.
void RowBuilder::Begin()
{
    FEnds.assign(size_t(FLayout.Count()), 0);
    FValues.clear();
    FNext = 0;
}

// The slot must not be lower than FNext, or the ends would no longer ascend. Skipped slots take
// the current end and so are empty: after 4 bytes in slot 0, a Put to slot 3 gives slots 1 and 2
// the end 4.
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

// The result is a copy of its own, so the builder can begin another row while it is in use.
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

// Rows returned by Finish point into these blocks, so none of them may be used afterwards.
void RowArena::Clear()
{
    for (const Block &b : FBlocks)
        FreeBlock(b.Data, b.Size);
    FBlocks.clear();
    FBlock = nullptr;
    FLastRow = nullptr;
    FCapacity = FUsed = FRowStart = FRowLen = 0;
}

void RowArena::Adopt(std::vector<char *> &blocks, std::vector<std::pair<char *, size_t>> &heap)
{
    {
        // No room to note them: the memory handed over is freed, not lost.
        TScopeExit freeGiven([&] {
            for (char *b : blocks)
                FreeBlock(b, BigBlock);
            for (const auto &m : heap)
                std::free(m.first);
            blocks.clear();
            heap.clear();
        });
        // Room is reserved for all entries first, so the additions below cannot throw halfway and
        // leave a block with two owners or none.
        FBlocks.reserve(FBlocks.size() + blocks.size() + heap.size());
        freeGiven.Dismiss();
    }
    for (char *b : blocks)
        FBlocks.push_back({b, BigBlock});
    // Heap memory of exactly the big block size is noted one byte larger, so that FreeBlock hands
    // it to free and not to the kept blocks. Capacity counts that extra byte.
    for (const auto &[m, size] : heap)
        FBlocks.push_back({m, size == BigBlock ? size + 1 : size}); // freed as heap memory
    blocks.clear();
    heap.clear();
    // the arena's own rows go to a block of their own from now on
    FBlock = nullptr;
    FLastRow = nullptr;
    FCapacity = FUsed = FRowStart = FRowLen = 0;
}

// Counts whole blocks, including the parts no row has used.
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
    // Doubles from 16 KB up to the big block size. After a larger block for one huge row, the cap
    // brings the next block back to the normal size.
    size_t size = FCapacity ? std::min(FCapacity * 2, BigBlock) : FirstBlock;
    // Twice the needed size leaves room for a huge row to go on growing without a copy at every
    // step.
    if (FRowLen + extra > size)
        size = std::max(2 * (FRowLen + extra), BigBlock + 1); // never taken for a cached block
    char *block = NewBlock(size);
    // Only the unfinished row moves. Finished rows stay where they are, but a pointer into the
    // current row taken before this call is stale.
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
    // FUsed advances only in Finish, so a row begun and abandoned is simply overwritten by the
    // next one. The layout is held by pointer and must outlive the row.
    FRowStart = FUsed;
    FRowLen = 0;
    FNext = 0;
    if (FEnds.size() < size_t(layout.Count()))
        FEnds.resize(size_t(layout.Count()));
    FHeader = size_t(layout.FixedSize());
    // For 3 slots this asks for 7 + 48 = 55 bytes.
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
    // Placed has not been called yet, so the slot can be started again, now with room for two
    // bytes per character.
    if (n < 0) // other characters: kept as UTF-16
        return PutText(slot, QString::fromUtf8(data, size));
    Placed(slot, uint32_t(n), false);
}

// The caller keeps its own write position, so the arena's fields are set from it before Reserve
// copies the row. The returned bounds replace the caller's, since the row may now lie in another
// block.
RowArena::Room RowArena::Grow(const char *row, size_t used, size_t need)
{
    FRowStart = FBlock ? size_t(row - FBlock) : 0;
    FRowLen = used;
    Reserve(need);
    return {FBlock + FRowStart, FBlock + FCapacity};
}

// --- writer --------------------------------------------------------------------------------

void RowWriter::PutText(int slot, const QString &value)
{
    // Asks for the longest form before FOut is used as the target; FOut then advances by the bytes
    // really written.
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

// The returned array refers to the arena's memory without copying or owning it, and is valid until
// the arena is cleared or destroyed.
QByteArray RowArena::Finish()
{
    const int n = FLayout->Count();
    if (FNext < n)
        SkipTo(n);
    const size_t header = FHeader;
    const size_t values = FRowLen - header;
    const bool wide = NeedsWide(n, values);
    // The values were written behind a narrow header, and a wide one takes two more bytes per
    // slot: with 3 slots they move up by 6, from 7 to 13. The collected ends count from the first
    // value, so they stay right.
    if (wide) {
        const size_t grow = 2 * size_t(n);
        Reserve(grow);
        // Taken after Reserve, which may have moved the row. The old and new places of the values
        // can overlap, hence memmove.
        char *row = FBlock + FRowStart;
        std::memmove(row + header + grow, row + header, values);
        FRowLen += grow;
    }
    WriteHeader(FBlock + FRowStart, FEnds.data(), n, wide);
    QByteArray row = QByteArray::fromRawData(FBlock + FRowStart, qsizetype(FRowLen));
    FLastRow = FBlock + FRowStart;
    // Commits the row; the next one starts right behind it.
    FUsed = FRowStart + FRowLen;
    return row;
}

} // namespace orlex::db
