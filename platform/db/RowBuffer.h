// Compact row storage of the data sets: one byte buffer per row, packed about as tightly as
// the database file packs it, so a data set holds its rows without one heap object per cell
// and in little more memory than the rows take on disk.
//
// A row is a header byte (bit 0: wide offsets), the end offset of each column's value (2 bytes
// each, or 4 in a wide row, one of 32 KB or more; the top bit marks a text kept as UTF-16) and
// then the values one after the other. A value of length 0 is NULL (an empty text or blob is
// NULL, as in the suite's database); an integer takes the fewest bytes that hold it (1 to 8),
// a float 8 bytes or, when it is a whole number of up to 4 bytes, those bytes; a text one byte
// per character when it is all Latin-1, as Portuguese text is, else UTF-16. The encoding is
// canonical: rows with the same values have the same bytes, so rows compare with ==. Its bytes
// are written and read by platform/rtl/PackedRow.h, which the engine's window road writes its
// rows with too.
#pragma once

#include "platform/rtl/Export.h"
#include "platform/rtl/PackedRow.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace orlex::db {

using SlotKind = rtl::SlotKind;

// The bytes of one row, not owned: a row in an arena, or a QByteArray that outlives the view.
// A view with no data is no row; a view of an empty buffer is a row of nulls.
struct ORLEX_PLATFORM_API RowView {
    const char *Data = nullptr;
    uint32_t Size = 0;
    RowView() = default;
    RowView(const char *data, uint32_t size) : Data(data), Size(size) {}
    RowView(const QByteArray &row) : Data(row.constData()), Size(uint32_t(row.size())) {}
    explicit operator bool() const { return Data != nullptr; }
    bool operator==(const RowView &other) const
    {
        return Size == other.Size && (Size == 0 || std::memcmp(Data, other.Data, Size) == 0);
    }
    // The bytes as a QByteArray that does not copy them (valid while the view is).
    QByteArray Raw() const { return QByteArray::fromRawData(Data, qsizetype(Size)); }
};

// The shape of the rows of one data set. An empty buffer reads as a row of nulls.
class ORLEX_PLATFORM_API RowLayout {
public:
    RowLayout() = default;
    explicit RowLayout(std::vector<SlotKind> kinds);

    int Count() const { return FCount; }
    SlotKind Kind(int slot) const { return FKinds[size_t(slot)]; }
    // Size of the header of a narrow row (a row of nulls is this long).
    int FixedSize() const { return 1 + 2 * FCount; }

    QByteArray NewRow() const; // every column null

    bool IsNull(RowView row, int slot) const
    {
        const char *value;
        return Span(row, slot, value) == 0;
    }
    int64_t Int(RowView row, int slot) const
    {
        const char *value;
        const uint32_t n = Span(row, slot, value); // sets value: read it after the call
        return ReadInt(value, n);
    }
    double Float(RowView row, int slot) const
    {
        const char *value;
        const uint32_t n = Span(row, slot, value);
        return ReadFloat(value, n);
    }
    QString Text(RowView row, int slot) const;
    // A text slot's value from its bytes (see Span).
    static QString TextOf(const char *value, uint32_t size, bool utf16);
    QByteArray Bytes(RowView row, int slot) const;
    // Number of UTF-16 units of a text slot (bytes of a blob slot), 0 when null.
    int Length(RowView row, int slot) const;

    void SetNull(QByteArray &row, int slot) const;
    void SetInt(QByteArray &row, int slot, int64_t value) const;
    void SetFloat(QByteArray &row, int slot, double value) const;
    void SetText(QByteArray &row, int slot, QStringView value) const;
    void SetBytes(QByteArray &row, int slot, const QByteArray &value) const;
    // A new row: the row's bytes with the slot's value replaced by `size` bytes at `data`
    // (UTF-16 text when utf16; size 0 is NULL), as the Set calls would leave it.
    QByteArray WithValue(RowView row, int slot, const char *data, uint32_t size, bool utf16) const;

    // The bytes of a value and whether it is a UTF-16 text; its length is returned (0: NULL).
    uint32_t Span(RowView row, int slot, const char *&value, bool *utf16 = nullptr) const
    {
        value = row.Data;
        if (!row.Data || row.Size < uint32_t(FixedSize()))
            return 0;
        return SpanInRow(row.Data, slot, value, utf16);
    }
    // As Span, for a row known to hold its whole header (FixedSize() bytes at least).
    uint32_t SpanInRow(const char *p, int slot, const char *&value, bool *utf16 = nullptr) const
    {
        return rtl::PackedRow::Span(p, FCount, slot, value, utf16);
    }
    // A value of an Int or Float slot from its bytes (see Span); 0 for NULL.
    static int64_t ReadInt(const char *value, uint32_t n)
    {
        return rtl::PackedRow::ReadInt(value, n);
    }
    static double ReadFloat(const char *value, uint32_t n)
    {
        return rtl::PackedRow::ReadFloat(value, n);
    }
    // Writes an integer in the fewest bytes (1 to 8) whose sign extension gives it back.
    static uint32_t WriteInt(int64_t value, char *out)
    {
        return rtl::PackedRow::WriteInt(value, out);
    }
    // A whole number of up to 4 bytes is kept as an integer, anything else as the 8 bytes of
    // the double (an 8-byte value is always a double, so the two never mix).
    static uint32_t WriteFloat(double value, char *out)
    {
        return rtl::PackedRow::WriteFloat(value, out);
    }

private:
    friend class RowArena;
    friend class RowBuilder;
    void Replace(QByteArray &row, int slot, const char *data, uint32_t size, bool utf16) const;
    QByteArray Rebuilt(RowView row, int slot, const char *data, uint32_t size, bool utf16) const;

    std::vector<SlotKind> FKinds;
    int FCount = 0;
};

// Builds rows column by column, each column at most once and in slot order (a column left out
// is NULL); the finished row is one allocation.
class ORLEX_PLATFORM_API RowBuilder {
public:
    explicit RowBuilder(const RowLayout &layout);
    void Begin();
    void PutNull(int slot);
    void PutInt(int slot, int64_t value);
    void PutFloat(int slot, double value);
    void PutText(int slot, const QString &value);
    void PutBytes(int slot, const QByteArray &value);
    QByteArray Finish();

private:
    void Put(int slot, const char *data, uint32_t size, bool utf16);
    const RowLayout &FLayout;
    std::vector<uint32_t> FEnds; // value ends with the UTF-16 mark in the top bit
    std::vector<char> FValues;
    int FNext = 0;
};

// Holds fetched rows in large blocks: a row is written in place and handed out as a
// QByteArray over its bytes, so a fetch costs no allocation per row (an edit copies the row
// out). The arena must outlive every row that refers to it. Freed blocks go back to a small
// process-wide cache, so reopening a query writes into memory that is already mapped.
class ORLEX_PLATFORM_API RowArena {
public:
    RowArena() = default;
    ~RowArena();
    RowArena(const RowArena &) = delete;
    RowArena &operator=(const RowArena &) = delete;

    void Clear();
    // Takes rows written elsewhere in this encoding with their memory, which the arena frees
    // from then on: blocks of BigBlocks.h and memory of the heap (with its size). The vectors
    // are left empty.
    void Adopt(std::vector<char *> &blocks, std::vector<std::pair<char *, size_t>> &heap);
    // Row writing: Begin, then the Put calls (each column at most once, in slot order; a
    // column left out is NULL), then Finish.
    void Begin(const RowLayout &layout);
    void PutInt(int slot, int64_t value)
    {
        Placed(slot, RowLayout::WriteInt(value, Start(slot, 8)), false);
    }
    void PutFloat(int slot, double value)
    {
        Placed(slot, RowLayout::WriteFloat(value, Start(slot, 8)), false);
    }
    void PutText(int slot, const QString &value);
    // A text given as UTF-8 bytes (size > 0), kept as PutText keeps it, without a QString.
    void PutUtf8(int slot, const char *data, int size);
    void PutBytes(int slot, const QByteArray &value);
    void PutNull(int slot)
    {
        if (FNext < slot)
            SkipTo(slot);
        Placed(slot, 0, false);
    }
    QByteArray Finish();
    // Whether these are the bytes of the row Finish gave last.
    bool IsLastRow(const char *data) const { return data && data == FLastRow; }

    // Bytes of the blocks the arena holds.
    size_t Capacity() const;
    // Bytes of the freed blocks the process keeps for the next arenas.
    static size_t CachedBytes();

private:
    friend class RowWriter;
    struct Room {
        char *Row;   // where the row being written now starts
        char *Limit; // the end of its block
    };
    // Moves the row being written (`used` bytes at `row`) to a block with room for `need`
    // more bytes, if its block has not.
    Room Grow(const char *row, size_t used, size_t need);

    // Makes room for a value of at most `room` bytes, marks the columns before `slot` not yet
    // written as NULL, and returns where the value goes.
    char *Start(int slot, size_t room)
    {
        if (FRowStart + FRowLen + room > FCapacity)
            Reserve(room);
        if (FNext < slot)
            SkipTo(slot);
        return FBlock + FRowStart + FRowLen;
    }
    void Placed(int slot, uint32_t size, bool utf16)
    {
        FRowLen += size;
        FEnds[size_t(slot)] = uint32_t(FRowLen - FHeader) | (utf16 && size ? 0x80000000u : 0u);
        FNext = slot + 1;
    }
    void SkipTo(int slot);
    void Reserve(size_t extra);

    struct Block {
        char *Data;
        size_t Size;
    };
    std::vector<Block> FBlocks;
    const RowLayout *FLayout = nullptr;
    char *FBlock = nullptr;
    size_t FCapacity = 0, FUsed = 0; // of the current block
    size_t FRowStart = 0, FRowLen = 0;
    size_t FHeader = 0; // of the row being written, as Begin reserved it
    const char *FLastRow = nullptr;
    int FNext = 0;               // next column to write
    std::vector<uint32_t> FEnds; // value ends of the row being written
};

// Writes the rows of a fetch into an arena, every column in slot order (PutNull for a NULL),
// with the bytes RowArena would write; the row's place is kept in the writer, so a value
// costs a few instructions. A row of 32 KB or more (wide offsets) is not written: Finish says
// so and the row is to be written with RowArena's own calls, then Resume.
class ORLEX_PLATFORM_API RowWriter {
public:
    RowWriter(RowArena &arena, const RowLayout &layout)
        : FArena(&arena), FHeader(size_t(layout.FixedSize())), FNumbers(8 * size_t(layout.Count()))
    {
        Resume();
    }
    // Takes up the arena where its own calls left it.
    void Resume()
    {
        FOut = FArena->FBlock ? FArena->FBlock + FArena->FUsed : nullptr;
        FLimit = FArena->FBlock ? FArena->FBlock + FArena->FCapacity : nullptr;
        FRow = FOut;
    }
    void Begin()
    {
        FRow = FOut;
        if (size_t(FLimit - FOut) < FHeader + FNumbers) {
            const RowArena::Room r = FArena->Grow(FRow, 0, FHeader + FNumbers);
            FRow = r.Row;
            FLimit = r.Limit;
        }
        FRow[0] = 0;
        FOut = FRow + FHeader;
    }
    void PutNull(int slot) { End(slot, 0); }
    // A number takes at most 8 bytes, and the room for them is always there (see FNumbers).
    void PutInt(int slot, int64_t value)
    {
        FOut += RowLayout::WriteInt(value, FOut);
        End(slot, 0);
    }
    void PutFloat(int slot, double value)
    {
        FOut += RowLayout::WriteFloat(value, FOut);
        End(slot, 0);
    }
    // A text given as UTF-8 bytes (size > 0).
    void PutUtf8(int slot, const char *data, int size)
    {
        Need(size_t(size));
        const int n = Latin1FromUtf8(data, size, FOut);
        if (n < 0)
            return PutText(slot, QString::fromUtf8(data, size));
        FOut += n;
        End(slot, 0);
    }
    void PutText(int slot, const QString &value);
    void PutBytes(int slot, const QByteArray &value)
    {
        Need(size_t(value.size()));
        if (!value.isEmpty())
            std::memcpy(FOut, value.constData(), size_t(value.size()));
        FOut += value.size();
        End(slot, 0);
    }
    // The row written, or false (nothing kept) for a row that needs wide offsets.
    bool Finish(RowView &row)
    {
        const size_t size = size_t(FOut - FRow);
        if (size >= 0x8000u) {
            FOut = FRow;
            return false;
        }
        FArena->FUsed = size_t(FOut - FArena->FBlock);
        FArena->FLastRow = FRow;
        row = RowView(FRow, uint32_t(size));
        return true;
    }

    // Writes the Latin-1 bytes of a UTF-8 text (dst has room for `size` bytes) and returns
    // their number, or -1 when a character is beyond Latin-1.
    static int Latin1FromUtf8(const char *data, int size, char *dst)
    {
        return rtl::PackedRow::Latin1FromUtf8(data, size, dst);
    }

private:
    // Room for `bytes` more and, after them, for 8 bytes for every column (the numbers that
    // may follow need no check of their own).
    void Need(size_t bytes)
    {
        bytes += FNumbers;
        if (size_t(FLimit - FOut) < bytes) {
            const size_t used = size_t(FOut - FRow);
            const RowArena::Room r = FArena->Grow(FRow, used, bytes);
            FRow = r.Row;
            FOut = r.Row + used;
            FLimit = r.Limit;
        }
    }
    // The end of the slot's value (offsets of a row that turns out wide are thrown away).
    void End(int slot, uint16_t mark)
    {
        const uint16_t e = uint16_t(size_t(FOut - FRow) | mark);
        std::memcpy(FRow + 1 + 2 * slot, &e, 2);
    }

    RowArena *FArena;
    size_t FHeader;
    // 8 bytes for every column: from Begin on, and after every value, the block has at least
    // this much room left beyond the row written so far.
    size_t FNumbers;
    char *FRow = nullptr, *FOut = nullptr, *FLimit = nullptr;
};

} // namespace orlex::db
