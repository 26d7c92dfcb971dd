// Compact row storage of the data sets: one byte buffer per row (a null bitmap, one 8-byte
// slot per column, then the texts and blobs of the row), so a data set holds its rows without
// one heap object per cell. A text is kept one byte per character when it is all Latin-1, as
// Portuguese text is, and as UTF-16 otherwise.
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
    int FixedSize() const { return FFixed; }

    QByteArray NewRow() const; // every column null

    bool IsNull(const QByteArray &row, int slot) const
    {
        return row.size() < FFixed || ((uint8_t(row.constData()[slot >> 3]) >> (slot & 7)) & 1);
    }
    int64_t Int(const QByteArray &row, int slot) const
    {
        int64_t v = 0;
        if (!IsNull(row, slot))
            std::memcpy(&v, row.constData() + FNullBytes + 8 * slot, sizeof v);
        return v;
    }
    double Float(const QByteArray &row, int slot) const
    {
        double v = 0;
        if (!IsNull(row, slot))
            std::memcpy(&v, row.constData() + FNullBytes + 8 * slot, sizeof v);
        return v;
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

private:
    void Ensure(QByteArray &row) const;
    void SetVar(QByteArray &row, int slot, const char *data, uint32_t size) const;
    void MarkNull(QByteArray &row, int slot, bool null) const;

    std::vector<SlotKind> FKinds;
    int FNullBytes = 0;
    int FFixed = 0;
};

// Builds rows column by column for the fetch loop: columns are written once each, in any
// order, and the finished row is one allocation.
class RowBuilder {
public:
    explicit RowBuilder(const RowLayout &layout);
    void Begin();
    void PutNull(int slot);
    void PutInt(int slot, int64_t value);
    void PutFloat(int slot, double value);
    void PutText(int slot, const QString &value);
    void PutBytes(int slot, const QByteArray &value);
    QByteArray Finish() const;
    const char *Data() const { return FBuf.data(); }
    size_t Size() const { return FBuf.size(); }

private:
    void PutVar(int slot, const char *data, uint32_t size);
    const RowLayout &FLayout;
    std::vector<char> FBuf;
    int FNullBytes = 0;
};

// Holds fetched rows in large blocks: a row is written in place (fixed part, then its texts)
// and handed out as a QByteArray over its bytes, so a fetch costs no allocation per row (an
// edit copies the row out). The arena must outlive every row that refers to it.
class RowArena {
public:
    RowArena() = default;
    RowArena(const RowArena &) = delete;
    RowArena &operator=(const RowArena &) = delete;

    void Clear();
    // Row writing: Begin, then the Put calls (each column once, in slot order for texts),
    // then Finish.
    void Begin(const RowLayout &layout);
    void PutInt(int slot, int64_t value) { PutFixed(slot, &value); }
    void PutFloat(int slot, double value) { PutFixed(slot, &value); }
    void PutText(int slot, const QString &value);
    // A text given as UTF-8 bytes (size > 0), kept as PutText keeps it, without a QString.
    void PutUtf8(int slot, const char *data, int size);
    void PutBytes(int slot, const QByteArray &value);
    QByteArray Finish();

private:
    void PutFixed(int slot, const void *value)
    {
        char *row = FBlock + FRowStart;
        std::memcpy(row + FNullBytes + 8 * slot, value, 8);
        row[slot >> 3] = char(uint8_t(row[slot >> 3]) & ~(1u << (slot & 7)));
    }
    void PutVar(int slot, const char *data, uint32_t size);
    void Placed(int slot, uint32_t stored);
    void Reserve(size_t extra);

    struct Free {
        void operator()(char *p) const;
    };
    std::vector<std::unique_ptr<char, Free>> FBlocks;
    char *FBlock = nullptr;
    size_t FCapacity = 0, FUsed = 0; // of the current block
    size_t FRowStart = 0, FRowLen = 0;
    int FNullBytes = 0;
};

} // namespace orlex::db
