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
// canonical: rows with the same values have the same bytes, so rows compare with ==.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace orlex::db {

enum class SlotKind : uint8_t { Int, Float, Text, Bytes };

// The shape of the rows of one data set. An empty buffer reads as a row of nulls.
class RowLayout {
public:
    RowLayout() = default;
    explicit RowLayout(std::vector<SlotKind> kinds);

    int Count() const { return int(FKinds.size()); }
    SlotKind Kind(int slot) const { return FKinds[size_t(slot)]; }
    // Size of the header of a narrow row (a row of nulls is this long).
    int FixedSize() const { return 1 + 2 * Count(); }

    QByteArray NewRow() const; // every column null

    bool IsNull(const QByteArray &row, int slot) const
    {
        const char *value;
        return Span(row, slot, value) == 0;
    }
    int64_t Int(const QByteArray &row, int slot) const
    {
        const char *value;
        return ReadInt(value, Span(row, slot, value));
    }
    double Float(const QByteArray &row, int slot) const
    {
        const char *value;
        const uint32_t n = Span(row, slot, value);
        if (n == 8) {
            double d;
            std::memcpy(&d, value, 8);
            return d;
        }
        return double(ReadInt(value, n));
    }
    QString Text(const QByteArray &row, int slot) const;
    QByteArray Bytes(const QByteArray &row, int slot) const;
    // Number of UTF-16 units of a text slot (bytes of a blob slot), 0 when null.
    int Length(const QByteArray &row, int slot) const;

    void SetNull(QByteArray &row, int slot) const;
    void SetInt(QByteArray &row, int slot, int64_t value) const;
    void SetFloat(QByteArray &row, int slot, double value) const;
    void SetText(QByteArray &row, int slot, QStringView value) const;
    void SetBytes(QByteArray &row, int slot, const QByteArray &value) const;

    // The bytes of a value and whether it is a UTF-16 text; its length is returned (0: NULL).
    uint32_t Span(const QByteArray &row, int slot, const char *&value, bool *utf16 = nullptr) const
    {
        const char *p = row.constData();
        value = p;
        if (row.size() < FixedSize())
            return 0;
        const bool wide = p[0] & 1;
        const uint32_t mark = wide ? 0x80000000u : 0x8000u;
        auto entry = [p, wide](int i) -> uint32_t {
            if (wide) {
                uint32_t e;
                std::memcpy(&e, p + 1 + 4 * i, 4);
                return e;
            }
            uint16_t e;
            std::memcpy(&e, p + 1 + 2 * i, 2);
            return e;
        };
        const uint32_t e = entry(slot);
        const uint32_t begin =
            slot ? (entry(slot - 1) & (mark - 1)) : uint32_t(1 + (wide ? 4 : 2) * Count());
        if (utf16)
            *utf16 = (e & mark) != 0;
        value = p + begin;
        return (e & (mark - 1)) - begin;
    }
    static int64_t ReadInt(const char *value, uint32_t n)
    {
        if (n == 0)
            return 0;
        uint64_t u = 0;
        std::memcpy(&u, value, n);
        const int shift = 64 - 8 * int(n);
        return int64_t(u << shift) >> shift; // sign-extended
    }

private:
    friend class RowArena;
    friend class RowBuilder;
    void Replace(QByteArray &row, int slot, const char *data, uint32_t size, bool utf16) const;

    std::vector<SlotKind> FKinds;
};

// Builds rows column by column, each column at most once and in slot order (a column left out
// is NULL); the finished row is one allocation.
class RowBuilder {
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
class RowArena {
public:
    RowArena() = default;
    ~RowArena();
    RowArena(const RowArena &) = delete;
    RowArena &operator=(const RowArena &) = delete;

    void Clear();
    // Row writing: Begin, then the Put calls (each column at most once, in slot order; a
    // column left out is NULL), then Finish.
    void Begin(const RowLayout &layout);
    void PutInt(int slot, int64_t value);
    void PutFloat(int slot, double value);
    void PutText(int slot, const QString &value);
    // A text given as UTF-8 bytes (size > 0), kept as PutText keeps it, without a QString.
    void PutUtf8(int slot, const char *data, int size);
    void PutBytes(int slot, const QByteArray &value);
    QByteArray Finish();

    // Bytes of the blocks the arena holds.
    size_t Capacity() const;
    // Bytes of the freed blocks the process keeps for the next arenas.
    static size_t CachedBytes();

private:
    // Marks the columns before `slot` not yet written as NULL; returns where the value goes.
    char *Start(int slot, size_t room);
    void Placed(int slot, uint32_t size, bool utf16);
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
    int FNext = 0;               // next column to write
    std::vector<uint32_t> FEnds; // value ends of the row being written
};

} // namespace orlex::db
