/*
 * Turns laid-out pages into a PDF 1.4 file, written to a device piece by piece. The constructor
 * sets the header, each AddPage call adds the pictures not yet written, a content stream and a
 * page object, and Finish writes the fonts, the page tree, the document information and the
 * cross-reference table. Fonts come last because a font is cut down to the glyphs that the pages
 * have drawn, which AddPage records as it goes. Objects are numbered before they are written, so
 * that one can refer to another that comes later; their offsets in the file are noted when they
 * begin. Bytes gather in a buffer that is handed to the device at the end of an object once it is
 * large enough.
 */
#include "platform/report/PdfDocument.h"

#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <QIODevice>
#include <QRawFont>

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orlex::report {

namespace {

// ---- Bytes ----------------------------------------------------------------------------------

// Bytes being written: plain appends (a page's content is thousands of small pieces).
class TBytes {
public:
    void reserve(size_t n) { FData.reserve(n); }
    TBytes &operator+=(char c)
    {
        FData.push_back(c);
        return *this;
    }
    // Stops at the first zero byte, so binary data has to come in as a QByteArray or through
    // append, which go by length.
    TBytes &operator+=(const char *s)
    {
        FData.append(s);
        return *this;
    }
    TBytes &operator+=(const QByteArray &b)
    {
        FData.append(b.constData(), size_t(b.size()));
        return *this;
    }
    void append(const char *p, qsizetype n) { FData.append(p, size_t(n)); }
    // Moves everything after the place by one byte. AddPage uses it to put "[" before a string
    // that is already written.
    void insert(qsizetype at, char c) { FData.insert(size_t(at), 1, c); }
    const char *constData() const { return FData.data(); }
    qsizetype size() const { return qsizetype(FData.size()); }
    bool isEmpty() const { return FData.empty(); }
    void clear() { FData.clear(); }

private:
    std::string FData;
};

// A number of hundredths rounded from the value.
long long Hundredths(double value)
{
    // The cast cuts towards zero, so half is added on the side of the sign: 0.125 gives 12.5, then
    // 13, and -0.125 gives -13.
    const double hundredths = value * 100.0;
    return static_cast<long long>(hundredths < 0 ? hundredths - 0.5 : hundredths + 0.5);
}

// A number given in hundredths, written with at most two decimals, without trailing zeros
// ("12.5", "-3", "0.07").
template <class B> void NumHundredths(B &out, long long v)
{
    if (v < 0) {
        out += '-';
        v = -v;
    }
    char buf[32];
    // The digits are filled in from the end of the buffer backwards. 1250 has 50 hundredths: the
    // last zero is skipped, then come "5", "." and the whole part 12, which reads "12.5".
    char *end = buf + sizeof buf;
    char *p = end;
    const long long whole = v / 100;
    const int cents = int(v % 100);
    if (cents != 0) {
        if (cents % 10 != 0)
            *--p = char('0' + cents % 10);
        *--p = char('0' + cents / 10);
        *--p = '.';
    }
    long long w = whole;
    // none
    do {
        *--p = char('0' + w % 10);
        // The loop runs at least once, so that a whole part of zero still gives a digit: 7 becomes
        // "0.07".
        w /= 10;
    } while (w > 0);
    out.append(p, end - p);
}

// A number with at most two decimals, without trailing zeros.
template <class B> void Num(B &out, double value)
{
    NumHundredths(out, Hundredths(value));
}

template <class B> void Int(B &out, long long value)
{
    char buf[24];
    // The longest 64-bit number takes 20 characters with its sign, so the buffer cannot run short
    // and the result's error code is not looked at.
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr - buf);
}

template <class B> void Hex4(B &out, unsigned value)
{
    // Takes the low 16 bits, always as four digits: 0x41 gives "0041".
    static const char digits[] = "0123456789ABCDEF";
    const char buf[4] = {digits[(value >> 12) & 15], digits[(value >> 8) & 15],
                         digits[(value >> 4) & 15], digits[value & 15]};
    out.append(buf, 4);
}

// The document's compressors, by level and by size, made on first use and reset for each
// stream, so that zlib's state (a quarter of a megabyte) is not made and freed for every
// picture and page. A stream of under 16 kB goes through a compressor of a 16 kB window (which
// holds the whole stream: no match is lost to distance) and a small hash table, which a reset
// clears in a fraction of the time; a larger one through zlib's defaults, as compress2.
class TDeflate {
public:
    TDeflate() = default;
    TDeflate(const TDeflate &) = delete;
    TDeflate &operator=(const TDeflate &) = delete;
    ~TDeflate()
    {
        for (auto &z : FStreams)
            if (z)
                deflateEnd(z.get());
    }

    // The compressed bytes, in a buffer of the compressor's that the next call reuses.
    QByteArray operator()(const char *data, qsizetype length, int level)
    {
        z_stream *z = Stream(level, length < Pequeno);
        // The bound is the largest size the stream can take, so a single deflate call with
        // Z_FINISH can complete it.
        FSaida.resize(deflateBound(z, uLong(length)));
        z->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        z->avail_in = uInt(length);
        z->next_out = reinterpret_cast<Bytef *>(FSaida.data());
        z->avail_out = uInt(FSaida.size());
        const int result = deflate(z, Z_FINISH);
        const qsizetype size = qsizetype(z->total_out);
        // Reset before the result is tested, so that the compressor is ready for another stream
        // even after a failure. The total is read before this, since the reset clears it.
        deflateReset(z);
        if (result != Z_STREAM_END)
            throw Exception(QStringLiteral("Não foi possível compactar o conteúdo do PDF."));
        // The array points into FSaida and owns nothing: it has to be used up before the next
        // call, which overwrites or moves that memory.
        return QByteArray::fromRawData(FSaida.data(), size);
    }

private:
    static constexpr qsizetype Pequeno = 16 * 1024;

    z_stream *Stream(int level, bool small)
    {
        // Two slots a level, the odd one for small streams; levels 0 to 9 come first and a
        // negative one (zlib's default) takes the eleventh pair. Level 1 uses slots 2 and 3, and
        // the last slot is 10 * 2 + 1 = 21.
        const size_t index = size_t(level < 0 ? 10 : std::min(level, 9)) * 2 + (small ? 1 : 0);
        std::unique_ptr<z_stream> &z = FStreams[index];
        if (!z) {
            auto novo = std::make_unique<z_stream>();
            if (deflateInit2(novo.get(), level, Z_DEFLATED, small ? 14 : 15, small ? 5 : 8,
                             Z_DEFAULT_STRATEGY) != Z_OK)
                throw Exception(QStringLiteral("Não foi possível compactar o conteúdo do PDF."));
            // Stored only after zlib has accepted it, so the destructor does not end a stream that
            // was never set up.
            z = std::move(novo);
        }
        return z.get();
    }
    std::unique_ptr<z_stream> FStreams[22];
    std::vector<char> FSaida;
};

// A text string of the document information: UTF-16BE with its byte-order mark, in hex.
QByteArray TextString(const QString &text)
{
    // Each UTF-16 unit adds four digits: "A" becomes <FEFF0041>. In hex no character of the text
    // needs escaping.
    QByteArray out = "<FEFF";
    for (QChar c : text)
        Hex4(out, c.unicode());
    out += '>';
    return out;
}

// ---- TrueType -------------------------------------------------------------------------------

quint16 U16(const QByteArray &t, qsizetype at)
{
    // Past the end of the table the answer is 0, so a missing or short table reads as zeros. Load
    // and GlyphRange count on this and limit the values they get.
    if (at + 2 > t.size())
        return 0;
    return quint16((quint8(t[at]) << 8) | quint8(t[at + 1]));
}

qint16 S16(const QByteArray &t, qsizetype at)
{
    // The same 16 bits read as a signed number: 0xFFFF is -1.
    return qint16(U16(t, at));
}

quint32 U32(const QByteArray &t, qsizetype at)
{
    return (quint32(U16(t, at)) << 16) | U16(t, at + 2);
}

void PutU16(QByteArray &t, qsizetype at, quint16 v)
{
    // High byte first, as TrueType stores its numbers. The two bytes must already be there; the
    // callers test the table's size before.
    t[at] = char(v >> 8);
    t[at + 1] = char(v & 0xFF);
}

void AppendU16(QByteArray &t, quint16 v)
{
    t += char(v >> 8);
    t += char(v & 0xFF);
}

void AppendU32(QByteArray &t, quint32 v)
{
    AppendU16(t, quint16(v >> 16));
    AppendU16(t, quint16(v & 0xFFFF));
}

quint32 TableChecksum(const QByteArray &t)
{
    // The sum of the table's big-endian 32-bit words, left to wrap around. A last word that is
    // short counts as if filled with zeros, which matches the padding Subset puts after each
    // table.
    quint32 sum = 0;
    for (qsizetype i = 0; i < t.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < t.size() ? quint8(t[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// A font of the document: one face (family and style), whatever the sizes drawn in it.
struct TFont {
    // The face at the size in which it was first met. Values taken from it in pixels have to be
    // scaled by its pixelSize before they serve another size.
    QRawFont Raw;
    // Reserved when the font is first met, so that pages can refer to it; the object itself is
    // written by WriteFont.
    int Object = 0; // the Type0 font's object
    QByteArray Name;
    std::vector<bool> Used;           // by glyph number
    std::map<quint32, QString> Chars; // what a glyph stands for (text extraction)
    std::vector<bool> Mapped;         // glyphs in Chars
    // From the font's tables, read once.
    QByteArray Head, Hhea, Maxp, Hmtx, Loca, Glyf;
    int UnitsPerEm = 2048;
    int Glyphs = 0;
    int HMetrics = 0;
    bool LongLoca = false;

    // Reads the tables and the few numbers needed from them. It has to run before any glyph is
    // marked, as it gives Used and Mapped their size.
    void Load()
    {
        Head = Raw.fontTable("head");
        Hhea = Raw.fontTable("hhea");
        Maxp = Raw.fontTable("maxp");
        Hmtx = Raw.fontTable("hmtx");
        Loca = Raw.fontTable("loca");
        Glyf = Raw.fontTable("glyf");
        // The lower limit keeps a missing "head" table, which reads as 0, from causing a division
        // by zero in Width.
        UnitsPerEm = std::max<int>(U16(Head, 18), 16);
        LongLoca = S16(Head, 50) != 0;
        Glyphs = U16(Maxp, 4);
        // At least 1, so that Width's last index is not negative.
        HMetrics = std::max<int>(U16(Hhea, 34), 1);
        Used.assign(size_t(std::max(Glyphs, 1)), false);
        Used[0] = true; // the missing glyph
        Mapped.assign(Used.size(), false);
    }
    // Advance of the glyph in thousandths of the type size.
    double Width(quint32 glyph) const
    {
        // Glyphs past the last full metric share its advance. With 2048 units to the em, an
        // advance of 1139 gives 1139 * 1000 / 2048 = 556.15.
        const int index = std::min<int>(int(glyph), HMetrics - 1);
        return U16(Hmtx, qsizetype(index) * 4) * 1000.0 / UnitsPerEm;
    }
    // Finds the glyph's outline in Glyf as a start and an end, the end being the next glyph's
    // start. Equal values mean a glyph without outline, such as a space. False means the number or
    // the range lies outside the tables, and the range must not be used.
    bool GlyphRange(quint32 glyph, quint32 &start, quint32 &end) const
    {
        if (int(glyph) >= Glyphs)
            return false;
        if (LongLoca) {
            start = U32(Loca, qsizetype(glyph) * 4);
            end = U32(Loca, qsizetype(glyph) * 4 + 4);
        } else {
            // The short form of the index stores half the offset: an entry of 50 stands for byte
            // 100.
            start = quint32(U16(Loca, qsizetype(glyph) * 2)) * 2;
            end = quint32(U16(Loca, qsizetype(glyph) * 2 + 2)) * 2;
        }
        return end >= start && end <= quint32(Glyf.size());
    }
    // The glyphs a composite glyph is made of are kept with it.
    void MarkComponents()
    {
        // Works through a list instead of recursing. A component is marked before it is put on the
        // list, so each glyph is taken once and glyphs that refer to each other cannot keep the
        // loop going.
        std::vector<quint32> pending;
        for (size_t g = 0; g < Used.size(); ++g)
            if (Used[g])
                pending.push_back(quint32(g));
        while (!pending.empty()) {
            const quint32 g = pending.back();
            pending.pop_back();
            quint32 start = 0, end = 0;
            // A composite glyph has a negative contour count at the start of its 10-byte header.
            // Simple glyphs and those too short for a header have no components to follow.
            if (!GlyphRange(g, start, end) || end - start < 10 || S16(Glyf, start) >= 0)
                continue;
            qsizetype at = qsizetype(start) + 10;
            for (;;) {
                if (at + 4 > qsizetype(end))
                    break;
                const quint16 flags = U16(Glyf, at);
                const quint16 component = U16(Glyf, at + 2);
                if (component < Used.size() && !Used[component]) {
                    Used[component] = true;
                    pending.push_back(component);
                }
                // Steps over the record to reach the next one: 4 bytes of flags and glyph number,
                // then the two arguments as words or as bytes, then a scale of 2, 4 or 8 bytes if
                // there is one. Flags 0x0029 (words, one scale, more to come) give 4 + 4 + 2 = 10.
                at += 4 + ((flags & 0x0001) ? 4 : 2);
                if (flags & 0x0008)
                    at += 2;
                else if (flags & 0x0040)
                    at += 4;
                else if (flags & 0x0080)
                    at += 8;
                // This flag says that another component follows.
                if (!(flags & 0x0020))
                    break;
            }
        }
    }
    // The font file with every table a PDF reader needs, the outlines of the used glyphs only
    // (the others left empty, so that glyph numbers stay as they are).
    QByteArray Subset()
    {
        // Must come first: the last glyph kept and the outlines copied below both depend on the
        // components being marked.
        MarkComponents();
        // The font ends at the last glyph drawn: the glyph count, the metrics and the index
        // of outlines stop there (glyph numbers stay as they are).
        int glyphs = 1;
        for (int g = Glyphs - 1; g > 0; --g)
            if (Used[size_t(g)]) {
                glyphs = g + 1;
                break;
            }
        // When the cut falls before the last full metric, each remaining glyph has a metric of its
        // own and the loop for the bearings below does not run.
        const int metrics = std::min(HMetrics, glyphs);
        QByteArray maxp = Maxp, hhea = Hhea;
        // The cut counts go into copies, and the tables read by Load stay whole.
        if (maxp.size() >= 6)
            PutU16(maxp, 4, quint16(glyphs));
        if (hhea.size() >= 36)
            PutU16(hhea, 34, quint16(metrics));
        QByteArray hmtx = Hmtx.left(qsizetype(metrics) * 4);
        // Glyphs past the last full metric (the advance of which serves them) keep only their
        // left side bearing.
        for (int g = metrics; g < glyphs; ++g)
            AppendU16(hmtx, U16(Hmtx, qsizetype(HMetrics) * 4 + qsizetype(g - HMetrics) * 2));
        // The index gets one entry more than there are glyphs, since a glyph ends where the next
        // one starts. A glyph that is not used adds nothing to glyf, so its start and end are
        // equal and it reads as empty.
        QByteArray glyf, loca;
        for (int g = 0; g < glyphs; ++g) {
            AppendU32(loca, quint32(glyf.size()));
            quint32 start = 0, end = 0;
            if (Used[size_t(g)] && GlyphRange(quint32(g), start, end) && end > start) {
                glyf.append(Glyf.constData() + start, end - start);
                // Each outline starts at a multiple of four bytes. The padding falls within the
                // range given for the glyph before.
                while (glyf.size() % 4)
                    glyf += char(0);
            }
        }
        AppendU32(loca, quint32(glyf.size()));
        QByteArray head = Head;
        if (head.size() >= 54) {
            PutU16(head, 50, 1); // long offsets
            // The checksum of the whole file has its place here. It must be zero while the sums
            // below are taken, and is filled in at the end.
            std::memset(head.data() + 8, 0, 4);
        }
        struct TTable {
            const char *Tag;
            QByteArray Data;
        };
        std::vector<TTable> tables;
        // An empty table is left out, so the directory counts only what is really in the file. The
        // font programs "cvt ", "fpgm" and "prep" are missing from some fonts.
        auto add = [&](const char *tag, QByteArray data) {
            if (!data.isEmpty())
                tables.push_back({tag, std::move(data)});
        };
        // In the order of their tags.
        add("cvt ", Raw.fontTable("cvt "));
        add("fpgm", Raw.fontTable("fpgm"));
        add("glyf", glyf);
        add("head", head);
        add("hhea", hhea);
        add("hmtx", hmtx);
        add("loca", loca);
        add("maxp", maxp);
        add("prep", Raw.fontTable("prep"));
        QByteArray file;
        const quint16 count = quint16(tables.size());
        // The directory's search fields come from the largest power of two not above the table
        // count. Nine tables give a power of 8 and a log2 of 3, so the fields are 128, 3 and 9 *
        // 16 - 128 = 16.
        quint16 power = 1, log2 = 0;
        while (power * 2 <= count) {
            power *= 2;
            ++log2;
        }
        AppendU32(file, 0x00010000);
        AppendU16(file, count);
        AppendU16(file, quint16(power * 16));
        AppendU16(file, log2);
        AppendU16(file, quint16(count * 16 - power * 16));
        // Data begins after the 12-byte header and 16 bytes for each table: 156 for nine tables.
        quint32 offset = 12 + 16 * count;
        qsizetype headOffset = -1;
        for (const TTable &t : tables) {
            file.append(t.Tag, 4);
            AppendU32(file, TableChecksum(t.Data));
            AppendU32(file, offset);
            // The length given is that of the data without padding, while the next offset is
            // rounded up to a multiple of four. A table of 54 bytes moves it by 56.
            AppendU32(file, quint32(t.Data.size()));
            if (std::strcmp(t.Tag, "head") == 0)
                headOffset = offset;
            offset += quint32((t.Data.size() + 3) & ~3);
        }
        // The same order and the same padding as in the directory above, otherwise the offsets
        // written there would point to the wrong place.
        for (const TTable &t : tables) {
            file += t.Data;
            while (file.size() % 4)
                file += char(0);
        }
        if (headOffset >= 0 && head.size() >= 12) {
            // The format asks that the finished file add up to 0xB1B0AFBA, so the difference is
            // stored in "head", big-endian. The directory keeps the sum of "head" taken with zeros
            // in this field, as the format defines it.
            const quint32 adjust = 0xB1B0AFBA - TableChecksum(file);
            for (int k = 0; k < 4; ++k)
                file[headOffset + 8 + k] = char((adjust >> (24 - 8 * k)) & 0xFF);
        }
        return file;
    }
};

// The PDF name of the face: letters, digits and "-" of its family and style.
QByteArray FaceName(const QRawFont &raw)
{
    // Other characters are dropped, spaces included: "Sans Serif" in "Bold Italic" gives
    // "SansSerif-BoldItalic". A name that comes out empty is replaced by "Font", so different
    // faces can end up with the same name; FontFor therefore compares weight and style as well.
    QByteArray name;
    auto add = [&](const QString &text) {
        for (QChar c : text)
            if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
                name += char(c.unicode());
    };
    add(raw.familyName());
    const QString style = raw.styleName();
    if (!style.isEmpty() && style.compare(QLatin1String("Regular"), Qt::CaseInsensitive) != 0) {
        name += '-';
        add(style);
    }
    return name.isEmpty() ? QByteArray("Font") : name;
}

} // namespace

// ---- The document ---------------------------------------------------------------------------

struct TPdfDocument::TData {
    QIODevice *Device = nullptr;
    QString Title;
    TBytes Out; // bytes not yet handed to the device
    qint64 Written = 0;
    std::vector<qint64> Offsets{0}; // by object number; 0 is the free head
    std::vector<int> Pages;         // page objects
    std::vector<std::unique_ptr<TFont>> Fonts;
    // A page's font to its document font, by font object (faces are shared between sizes).
    std::vector<std::pair<QFont, int>> FontOfQFont;
    std::map<qint64, int> Pictures; // picture cache key -> image object
    TDeflate Deflate;
    bool Finished = false;

    // These numbers are also written out as "1 0 R", "2 0 R" and "3 0 R" in the text of AddPage
    // and Finish, and the constructor sets aside their places in Offsets. A change here has to be
    // made there too.
    static constexpr int CatalogObject = 1, PagesObject = 2, InfoObject = 3;

    // Reserves the next number, so that other objects can refer to it before it is written. Its
    // offset stays -1 until BeginObject.
    int NewObject()
    {
        Offsets.push_back(-1);
        return int(Offsets.size() - 1);
    }
    // The place in the file of the next byte: what the device has taken plus what still waits in
    // Out.
    qint64 Position() const { return Written + Out.size(); }
    void Flush(bool force = false)
    {
        // Without force, nothing goes out below 256 kB, which keeps the number of device writes
        // low.
        if (Out.isEmpty() || (!force && Out.size() < 256 * 1024))
            return;
        // A device that takes fewer bytes than offered counts as a failure.
        if (Device->write(Out.constData(), Out.size()) != Out.size())
            throw Exception(
                QStringLiteral("Não foi possível gravar o PDF: %1").arg(Device->errorString()));
        Written += Out.size();
        Out.clear();
    }
    void BeginObject(int object)
    {
        // The offset is taken before the object's first byte is added, as the cross-reference
        // table must point at the object number. Objects do not nest: one has to be ended before
        // another begins.
        Offsets[size_t(object)] = Position();
        Int(Out, object);
        Out += " 0 obj\n";
    }
    void EndObject()
    {
        Out += "endobj\n";
        Flush();
    }
    // A stream of under 1 kB (a QR code's picture, a short character map) is kept as it is:
    // compressing it would save a few bytes and cost more than the rest of its writing.
    template <class B>
    void Stream(int object, const B &data, const QByteArray &extra = QByteArray(),
                int level = Z_BEST_SPEED)
    {
        const bool compressed = data.size() >= 1024;
        // Both cases give an array that borrows its bytes, from the compressor or from the
        // caller's data. It is copied into Out below, before anything else is compressed.
        const QByteArray body = compressed ? Deflate(data.constData(), data.size(), level)
                                           : QByteArray::fromRawData(data.constData(), data.size());
        BeginObject(object);
        Out += "<< /Length ";
        // The length is that of the body as stored, after compression and without the line break
        // that precedes "endstream".
        Int(Out, body.size());
        if (compressed)
            Out += " /Filter /FlateDecode";
        // Further dictionary entries, which the callers start with a space.
        Out += extra;
        Out += " >>\nstream\n";
        Out += body;
        Out += "\nendstream\n";
        EndObject();
    }

    // Gives the index in Fonts, which is also the number in the resource name ("/F0"). It looks
    // first for a QFont sharing the same data, which is quick to test, then for an equal one, and
    // then for a face already in the document under another size. Only a new face reserves an
    // object and loads tables.
    int FontFor(const QFont &font)
    {
        for (const auto &f : FontOfQFont)
            if (f.first.isCopyOf(font))
                return f.second;
        for (const auto &f : FontOfQFont)
            if (f.first == font)
                return f.second;
        QFont sized = font;
        QRawFont raw = QRawFont::fromFont(sized);
        const QByteArray name = FaceName(raw);
        int index = -1;
        for (size_t i = 0; i < Fonts.size(); ++i)
            if (Fonts[i]->Name == name && Fonts[i]->Raw.weight() == raw.weight() &&
                Fonts[i]->Raw.style() == raw.style())
                index = int(i);
        if (index < 0) {
            auto f = std::make_unique<TFont>();
            f->Raw = raw;
            f->Name = name;
            f->Object = NewObject();
            f->Load();
            Fonts.push_back(std::move(f));
            index = int(Fonts.size() - 1);
        }
        FontOfQFont.emplace_back(font, index);
        return index;
    }

    int PictureFor(const QImage &picture);
    void WriteFont(TFont &font, int number);
};

// Gives the picture's object number and writes the picture the first time it is met. The cache key
// is shared by copies of one QImage, so a logo repeated on many pages is stored once; equal pixels
// loaded separately have different keys and are stored twice. It writes whole objects, so it must
// not be called while another one is open.
int TPdfDocument::TData::PictureFor(const QImage &source)
{
    const auto found = Pictures.find(source.cacheKey());
    if (found != Pictures.end())
        return found->second;
    const int object = NewObject();
    Pictures.emplace(source.cacheKey(), object);
    QByteArray extra = " /Type /XObject /Subtype /Image /Width ";
    Int(extra, source.width());
    extra += " /Height ";
    Int(extra, source.height());
    QByteArray data;
    const bool twoColours = source.colorCount() == 2 && source.depth() == 1;
    // Two different greys can go out as one bit a pixel. A pair with a real colour, or two equal
    // greys, takes the RGB path below.
    const bool grayPair = twoColours && qIsGray(source.color(0)) && qIsGray(source.color(1)) &&
                          qGray(source.color(0)) != qGray(source.color(1));
    if (grayPair) {
        // One bit a pixel, as the picture has it: the darker colour black, the other white.
        const QImage mono = source.convertToFormat(QImage::Format_Mono);
        // In DeviceGray a bit of 0 is black. If the colour table has white at 0 and black at 1,
        // the bits mean the reverse and are inverted.
        const bool invert = qGray(mono.color(0)) > qGray(mono.color(1));
        // Rows are packed to whole bytes: 21 pixels take (21 + 7) / 8 = 3. A QImage pads its rows
        // to four bytes, so they are copied one at a time.
        const int rowBytes = (mono.width() + 7) / 8;
        data.resize(qsizetype(rowBytes) * mono.height());
        char *out = data.data();
        for (int y = 0; y < mono.height(); ++y, out += rowBytes) {
            const uchar *row = mono.constScanLine(y);
            std::memcpy(out, row, size_t(rowBytes));
            if (invert) {
                int x = 0;
                // Eight bytes at a time, then the rest singly. Going through memcpy lets the row
                // start at any address.
                for (; x + 8 <= rowBytes; x += 8) {
                    uint64_t oito;
                    std::memcpy(&oito, out + x, 8);
                    oito = ~oito;
                    std::memcpy(out + x, &oito, 8);
                }
                for (; x < rowBytes; ++x)
                    out[x] = char(~uchar(out[x]));
            }
        }
        extra += " /ColorSpace /DeviceGray /BitsPerComponent 1";
    } else {
        // The format with straight alpha, not premultiplied: the reader applies the mask itself,
        // and colours already multiplied would come out too dark.
        const QImage rgb = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                           : QImage::Format_RGB32);
        QByteArray alpha;
        const bool hasAlpha = source.hasAlphaChannel();
        // Widened before multiplying, so that the size of a large picture does not overflow an
        // int.
        data.resize(qsizetype(rgb.width()) * rgb.height() * 3);
        if (hasAlpha)
            alpha.resize(qsizetype(rgb.width()) * rgb.height());
        char *out = data.data();
        char *outAlpha = alpha.data();
        for (int y = 0; y < rgb.height(); ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x) {
                *out++ = char(qRed(row[x]));
                *out++ = char(qGreen(row[x]));
                *out++ = char(qBlue(row[x]));
                if (hasAlpha)
                    *outAlpha++ = char(qAlpha(row[x]));
            }
        }
        extra += " /ColorSpace /DeviceRGB /BitsPerComponent 8";
        // Transparency goes into a second, grey picture that this one names as its soft mask. The
        // mask is written in full here, before the picture's own object begins.
        if (source.hasAlphaChannel()) {
            const int mask = NewObject();
            QByteArray maskExtra = " /Type /XObject /Subtype /Image /Width ";
            Int(maskExtra, source.width());
            maskExtra += " /Height ";
            Int(maskExtra, source.height());
            maskExtra += " /ColorSpace /DeviceGray /BitsPerComponent 8";
            Stream(mask, alpha, maskExtra);
            extra += " /SMask ";
            Int(extra, mask);
            extra += " 0 R";
        }
    }
    Stream(object, data, extra);
    return object;
}

void TPdfDocument::TData::WriteFont(TFont &font, int number)
{
    // A subset's name starts with six capital letters of its own.
    QByteArray tag(6, 'A');
    // The font's number in base 26, last letter first: 0 gives AAAAAA and 27 gives AAAABB.
    // Different numbers keep subsets with the same face name apart.
    for (int k = 5, n = number; k >= 0; --k, n /= 26)
        tag[k] = char('A' + n % 26);
    const QByteArray base = "/" + tag + "+" + font.Name;
    // Reserved together, because the first objects written refer to those that follow.
    const int cid = NewObject(), descriptor = NewObject(), file = NewObject(),
              toUnicode = NewObject();

    BeginObject(font.Object);
    // With Identity-H, each two bytes of a string are a character number, and the identity map
    // below makes that the glyph number. This is why Subset may not renumber glyphs.
    Out += "<< /Type /Font /Subtype /Type0 /BaseFont " + base +
           " /Encoding /Identity-H /DescendantFonts [";
    Int(Out, cid);
    Out += " 0 R] /ToUnicode ";
    Int(Out, toUnicode);
    Out += " 0 R >>\n";
    EndObject();

    BeginObject(cid);
    Out += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + base +
           " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
           " /FontDescriptor ";
    Int(Out, descriptor);
    Out += " 0 R /CIDToGIDMap /Identity /W [";
    // Each glyph is listed by itself with its width, such as "36 [556.15]". At this point Used
    // holds glyph 0 and the glyphs drawn; parts of composites are marked later, by Subset, and
    // need no width as the pages do not show them by themselves.
    for (size_t g = 0; g < font.Used.size(); ++g)
        if (font.Used[g]) {
            Int(Out, qint64(g));
            Out += " [";
            Num(Out, font.Width(quint32(g)));
            Out += "] ";
        }
    Out += "] >>\n";
    EndObject();

    // Turns font units into the thousandths of an em that the descriptor uses.
    const double unit = 1000.0 / font.UnitsPerEm;
    BeginObject(descriptor);
    Out += "<< /Type /FontDescriptor /FontName " + base + " /Flags 4 /FontBBox [";
    for (int k = 0; k < 4; ++k) {
        Num(Out, S16(font.Head, 36 + 2 * k) * unit);
        Out += k < 3 ? " " : "";
    }
    Out += "] /ItalicAngle ";
    // Any slanted style is given the same angle of -12 degrees; the font's own is not read.
    Int(Out, font.Raw.style() == QFont::StyleNormal ? 0 : -12);
    Out += " /Ascent ";
    Num(Out, S16(font.Hhea, 4) * unit);
    Out += " /Descent ";
    Num(Out, S16(font.Hhea, 6) * unit);
    Out += " /CapHeight ";
    // Both are in pixels at the size of Raw, so their ratio does not depend on that size.
    Num(Out, font.Raw.capHeight() / font.Raw.pixelSize() * 1000.0);
    Out += " /StemV 80 /FontFile2 ";
    Int(Out, file);
    Out += " 0 R >>\n";
    EndObject();

    const QByteArray subset = font.Subset();
    QByteArray length = " /Length1 ";
    // The size before compression, which the reader needs besides /Length.
    Int(length, subset.size());
    Stream(file, subset, length);

    // Maps glyph numbers back to text, for searching and copying. The code range covers all
    // two-byte numbers, since that is how the strings are written.
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = font.Chars.cbegin();
    while (it != font.Chars.cend()) {
        // A block may hold at most 100 entries: 250 glyphs are written as 100, 100 and 50. With no
        // glyph recorded, no block is written.
        const size_t count = std::min<size_t>(100, size_t(std::distance(it, font.Chars.cend())));
        Int(cmap, qint64(count));
        cmap += " beginbfchar\n";
        for (size_t k = 0; k < count; ++k, ++it) {
            cmap += '<';
            Hex4(cmap, it->first);
            cmap += "> <";
            for (QChar c : it->second)
                Hex4(cmap, c.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    Stream(toUnicode, cmap);
}

TPdfDocument::TPdfDocument(QIODevice &device, const QString &title) : d(std::make_unique<TData>())
{
    // Keeps a pointer to the device, which therefore has to stay alive and open for writing until
    // Finish has returned.
    d->Device = &device;
    d->Title = title;
    // Number 0 and the three fixed objects, so the first number given by NewObject is 4.
    d->Offsets.assign(4, -1);
    // The comment line with bytes above 127 tells programs that the file is binary. It goes into
    // the buffer; the device gets nothing yet.
    d->Out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
}

// Does not call Finish: without that call the file has no fonts, page tree or cross-reference
// table. It is defined here because deleting TData needs its full definition.
TPdfDocument::~TPdfDocument() = default;

int TPdfDocument::PageCount() const
{
    return int(d->Pages.size());
}

// Translates the page's items into drawing operators, gathered in a buffer of their own, then
// writes that stream and the page object. Fonts and pictures are settled first, as a new picture
// is written to the file at once. The operators that set colour, pen or font are written only when
// the value differs from the one in force. Calls must come before Finish.
void TPdfDocument::AddPage(const TPreparedPage &page)
{
    TBytes &out = d->Out;
    // Whole points, as paper sizes are named.
    const double width = std::round(page.PaperMm().width() / 25.4 * 72.0);
    // A height of 297 mm is 841.89 points and becomes 842; a width of 210 mm becomes 595.
    const double height = std::round(page.PaperMm().height() / 25.4 * 72.0);

    // The page's fonts as document fonts, and their resource names.
    std::vector<int> fonts;
    fonts.reserve(page.Fonts().size());
    for (const QFont &f : page.Fonts())
        fonts.push_back(d->FontFor(f));
    std::vector<int> pictures;
    pictures.reserve(page.Pictures().size());
    for (const QImage &p : page.Pictures())
        pictures.push_back(d->PictureFor(p));

    // Layout pixels with the origin at the top left corner: 96 pixels are 72 points.
    TBytes c;
    c.reserve(32 * 1024);
    // Scales by 0.75 and turns the y axis downwards: pixel (0, 0) falls at the page's top left
    // corner, and 96 pixels further down is 72 points lower.
    c += "0.75 0 0 -0.75 0 ";
    Num(c, height);
    c += " cm\n";

    // What the content stream has set so far; a restore ("Q") brings back what was set at the
    // save ("q").
    struct TState {
        // These defaults are the graphics state a PDF page starts with: black, width 1, butt caps,
        // miter joins, no dashes. They have to match it, since a value equal to the one held here
        // is not written.
        QRgb Fill = qRgb(0, 0, 0), Stroke = qRgb(0, 0, 0);
        double LineWidth = 1;
        int Cap = 0, Join = 0;
        QByteArray Dash = "[] 0";
        int TextFont = -1;
        double TextSize = -1;
    } state, saved;
    bool inText = false;
    // Inside a text object: the start of the current text line, in hundredths of a pixel
    // (the next line's start is given from it).
    bool lineSet = false;
    long long lineX = 0, lineY = 0;
    // Keeps one level only, so a save must be restored before the next one.
    auto save = [&] {
        c += "q\n";
        saved = state;
    };
    auto restore = [&] {
        c += "Q\n";
        state = saved;
    };
    auto colour = [&](QRgb rgb, const char *op) {
        // Components go from 0 to 1 with two decimals: 128 becomes 0.5.
        Num(c, qRed(rgb) / 255.0);
        c += ' ';
        Num(c, qGreen(rgb) / 255.0);
        c += ' ';
        Num(c, qBlue(rgb) / 255.0);
        c += op;
    };
    auto useFill = [&](QRgb rgb) {
        if (rgb != state.Fill) {
            colour(rgb, " rg\n");
            state.Fill = rgb;
        }
    };
    auto endText = [&] {
        // Paths, clips, saves and pictures may not stand inside a text object, so this is called
        // before any of them.
        if (inText) {
            c += "ET\n";
            inText = false;
        }
    };
    auto usePen = [&](const QPen &pen) {
        const QRgb rgb = pen.color().rgb();
        if (rgb != state.Stroke) {
            colour(rgb, " RG\n");
            state.Stroke = rgb;
        }
        // A pen of width 0, which Qt draws one device pixel wide, gets half a layout pixel like
        // other very thin ones.
        const double w = std::max(pen.widthF(), 0.5);
        if (w != state.LineWidth) {
            Num(c, w);
            c += " w\n";
            state.LineWidth = w;
        }
        const int penCap = pen.capStyle() == Qt::FlatCap    ? 0
                           : pen.capStyle() == Qt::RoundCap ? 1
                                                            : 2;
        if (penCap != state.Cap) {
            Int(c, penCap);
            c += " J\n";
            state.Cap = penCap;
        }
        const int penJoin = pen.joinStyle() == Qt::RoundJoin   ? 1
                            : pen.joinStyle() == Qt::BevelJoin ? 2
                                                               : 0;
        if (penJoin != state.Join) {
            Int(c, penJoin);
            c += " j\n";
            state.Join = penJoin;
        }
        QByteArray pattern = "[";
        if (pen.style() != Qt::SolidLine) {
            const QList<qreal> dashes = pen.dashPattern();
            for (qsizetype k = 0; k < dashes.size(); ++k) {
                if (k)
                    pattern += ' ';
                // Qt gives dashes in multiples of the pen's width, PDF in units of the page.
                // Dashes of 4 and 2 with a width of 1.5 are written as "[6 3] 0".
                Num(pattern, dashes[k] * w);
            }
        }
        pattern += "] 0";
        if (pattern != state.Dash) {
            c += pattern + " d\n";
            state.Dash = pattern;
        }
    };
    auto rect = [&](const QRectF &r) {
        Num(c, r.x());
        c += ' ';
        Num(c, r.y());
        c += ' ';
        Num(c, r.width());
        c += ' ';
        Num(c, r.height());
        c += " re\n";
    };
    auto point = [&](double x, double y, const char *op) {
        Num(c, x);
        c += ' ';
        Num(c, y);
        c += op;
    };
    auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
        point(x1, y1, " ");
        point(x2, y2, " ");
        point(x3, y3, " c\n");
    };
    // Paints the path with the item's pen and fill.
    auto paint = [&](const TPageItem &item) {
        const QPen &pen = page.Pens()[size_t(item.Style)];
        const bool stroked = pen.style() != Qt::NoPen;
        const bool filled = item.Fill >= 0;
        // B fills and strokes, S strokes, f fills, and n drops the path without painting.
        c += stroked && filled ? "B\n" : stroked ? "S\n" : filled ? "f\n" : "n\n";
    };
    // Sets pen and fill ahead of the path. The order is prepare, path, paint: PDF allows no colour
    // or pen operators between a path's start and its painting.
    auto prepare = [&](const TPageItem &item) {
        const QPen &pen = page.Pens()[size_t(item.Style)];
        if (pen.style() != Qt::NoPen)
            usePen(pen);
        if (item.Fill >= 0)
            useFill(page.Brushes()[size_t(item.Fill)].rgb());
    };
    // The distance of the control points, as a part of the radius, at which a Bézier curve follows
    // a quarter circle: 4/3 * (√2 - 1).
    constexpr double kappa = 0.5522847498;

    const std::vector<TPageItem> &items = page.Items();
    // The cases for lines and rectangles move i forward themselves over the items they join.
    for (size_t i = 0; i < items.size(); ++i) {
        const TPageItem &item = items[i];
        // Texts in a row share one text object; anything else closes it.
        if (item.Type != TPageItemKind::Text)
            endText();
        switch (item.Type) {
        case TPageItemKind::Text: {
            if (item.Glyphs.isEmpty())
                break;
            const int index = fonts[size_t(item.Style)];
            TFont &font = *d->Fonts[size_t(index)];
            const QFont &qfont = page.Fonts()[size_t(item.Style)];
            // Points to layout pixels, because the page's matrix scales back to points.
            const double size = qfont.pointSizeF() * LayoutDpi / 72.0;
            if (item.Clip) {
                // The save has to stand outside a text object, so the open one is closed and a new
                // one begins within the clip.
                endText();
                save();
                rect(item.ClipRect);
                c += "W n\n";
            }
            if (!inText) {
                c += "BT\n";
                inText = true;
                // A new text object forgets the line position, so the first text in it needs a
                // full matrix. The font and size stay in force.
                lineSet = false;
            }
            if (state.TextFont != index || state.TextSize != size) {
                c += "/F";
                Int(c, index);
                c += ' ';
                Num(c, size);
                c += " Tf\n";
                state.TextFont = index;
                state.TextSize = size;
            }
            useFill(item.Color.rgb());
            // The text line starts at the item's first glyph: set in full at the start of a
            // text object, then from the line before (its y axis points up).
            const long long startX = Hundredths(item.Origin.x() + item.Positions.value(0).x());
            // Rounded before the differences are taken. Each later move is then a difference of
            // whole hundredths, and rounding errors do not add up down the page.
            const long long startY = Hundredths(item.Origin.y() + item.Positions.value(0).y());
            if (!lineSet) {
                // The -1 turns the glyphs upright again, since the page's y axis points down.
                c += "1 0 0 -1 ";
                NumHundredths(c, startX);
                c += ' ';
                NumHundredths(c, startY);
                c += " Tm\n";
                lineSet = true;
            } else {
                NumHundredths(c, startX - lineX);
                c += ' ';
                // Text space has y pointing up, hence the reversed difference: from a line at 100
                // to one at 120 the move is -20.
                NumHundredths(c, lineY - startY);
                c += " Td\n";
            }
            lineX = startX;
            lineY = startY;
            // One string of two bytes a glyph; where a glyph stands off the place its font's
            // advance gives, the string is moved to it (and becomes an array of strings).
            const qsizetype stringAt = c.size();
            bool array = false;
            c += '(';
            double x = item.Positions.value(0).x();
            // What each glyph stands for, for text extraction: the text's characters one by one
            // (a text outside Latin-1 is laid out in its composed form).
            QString chars = item.Text;
            if (chars.size() != item.Glyphs.size())
                chars = chars.normalized(QString::NormalizationForm_C);
            // With other counts, as when letters join into one glyph, characters and glyphs cannot
            // be paired, and nothing is recorded for this text.
            const bool sameCount = chars.size() == item.Glyphs.size();
            for (qsizetype g = 0; g < item.Glyphs.size(); ++g) {
                const quint32 glyph = item.Glyphs[g];
                if (glyph < font.Used.size()) {
                    // WriteFont and Subset go by this mark to give the glyph its width and
                    // outline.
                    font.Used[glyph] = true;
                    if (sameCount && glyph != 0 && !font.Mapped[glyph]) {
                        font.Mapped[glyph] = true;
                        // The first character met for a glyph is kept for the whole document.
                        font.Chars.emplace(glyph, QString(chars[g]));
                    }
                }
                const double wanted = g < item.Positions.size() ? item.Positions[g].x() : x;
                // The first glyph is placed by the text matrix or the move above. For the others,
                // differences of up to a hundredth of a pixel are let pass.
                if (g > 0 && std::abs(wanted - x) > 0.01) {
                    if (!array) {
                        // Done once per string: the bracket goes in front of the "(" already
                        // written, and later adjustments simply continue the array.
                        c.insert(stringAt, '[');
                        array = true;
                    }
                    c += ") ";
                    // The number is subtracted from the position, in thousandths of the type size.
                    // A glyph wanted 1 pixel further right at size 16 gets -1 * 1000 / 16 = -62.5.
                    Num(c, (x - wanted) * 1000.0 / size);
                    c += " (";
                    x = wanted;
                }
                // High byte first. Brackets and the backslash would end or change the string, and
                // a bare carriage return would be read as a line feed, so these are escaped: glyph
                // 0x0028 is written as a zero byte and "\(".
                for (const char byte : {char(glyph >> 8), char(glyph & 0xFF)}) {
                    switch (byte) {
                    case '(':
                    case ')':
                    case '\\':
                        c += '\\';
                        c += byte;
                        break;
                    case '\r':
                        c += "\\r";
                        break;
                    case '\n':
                        c += "\\n";
                        break;
                    default:
                        c += byte;
                    }
                }
                // Follows the reader's position, using the advance that WriteFont puts in the
                // width list, so that the next comparison shows how far the glyph stands off.
                x += font.Width(glyph) * size / 1000.0;
            }
            c += array ? ")] TJ\n" : ") Tj\n";
            if (qfont.underline() || qfont.strikeOut()) {
                const double start = item.Origin.x() + item.Positions.value(0).x();
                // Raw may be of another size than this text. If it was first met at 16 pixels and
                // the text is 32 high, its measures are doubled.
                const double scale = size / std::max(font.Raw.pixelSize(), 1.0);
                const double thickness = std::max(font.Raw.lineThickness() * scale, 0.5);
                // The lines are filled rectangles, which need the text object closed. They run
                // from the first glyph to the end of the last advance.
                endText();
                useFill(item.Color.rgb());
                if (qfont.underline())
                    rect(QRectF(start, item.Origin.y() + font.Raw.underlinePosition() * scale,
                                x - item.Positions.value(0).x(), thickness));
                if (qfont.strikeOut())
                    rect(QRectF(start, item.Origin.y() - font.Raw.ascent() * scale / 3.0,
                                x - item.Positions.value(0).x(), thickness));
                c += "f\n";
            }
            if (item.Clip) {
                endText();
                // Brings back the font, size and fill from before the clip, in the reader and in
                // state alike.
                restore();
            }
            break;
        }
        case TPageItemKind::Line: {
            const QPen &pen = page.Pens()[size_t(item.Style)];
            if (pen.style() == Qt::NoPen)
                break;
            usePen(pen);
            for (;;) {
                const TPageItem &line = items[i];
                point(line.Bounds.left(), line.Bounds.top(), " m ");
                point(line.Bounds.right(), line.Bounds.bottom(), " l\n");
                // Neighbouring lines with the same pen go into one path with a single stroke,
                // which shortens the stream.
                if (i + 1 < items.size() && items[i + 1].Type == TPageItemKind::Line &&
                    items[i + 1].Style == item.Style)
                    ++i;
                else
                    break;
            }
            c += "S\n";
            break;
        }
        case TPageItemKind::Rect: {
            prepare(item);
            for (;;) {
                rect(items[i].Bounds);
                // Joined like the lines, but pen and fill must both agree. The reference item
                // stays on the first rectangle, which speaks for the group in paint.
                if (i + 1 < items.size() && items[i + 1].Type == TPageItemKind::Rect &&
                    items[i + 1].Style == item.Style && items[i + 1].Fill == item.Fill)
                    ++i;
                else
                    break;
            }
            paint(item);
            break;
        }
        case TPageItemKind::Ellipse: {
            prepare(item);
            const QRectF &r = item.Bounds;
            const double rx = r.width() / 2, ry = r.height() / 2;
            const double cx = r.center().x(), cy = r.center().y();
            const double kx = rx * kappa, ky = ry * kappa;
            // Starts at the rightmost point and goes round in four quarter curves, each ending on
            // an axis. With a radius of 100 the control points lie 55.23 from it.
            point(cx + rx, cy, " m\n");
            curve(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
            curve(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
            curve(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
            curve(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
            c += "h ";
            paint(item);
            break;
        }
        case TPageItemKind::RoundRect: {
            prepare(item);
            // Corners of a quarter of half the width and of half the height.
            const QRectF &r = item.Bounds;
            // A rectangle of 80 by 40 gets corners 10 wide and 5 high.
            const double rx = r.width() / 8, ry = r.height() / 8;
            const double kx = rx * kappa, ky = ry * kappa;
            const double l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
            point(l + rx, t, " m\n");
            point(rr - rx, t, " l\n");
            curve(rr - rx + kx, t, rr, t + ry - ky, rr, t + ry);
            point(rr, b - ry, " l\n");
            curve(rr, b - ry + ky, rr - rx + kx, b, rr - rx, b);
            point(l + rx, b, " l\n");
            curve(l + rx - kx, b, l, b - ry + ky, l, b - ry);
            point(l, t + ry, " l\n");
            curve(l, t + ry - ky, l + rx - kx, t, l + rx, t);
            c += "h ";
            paint(item);
            break;
        }
        case TPageItemKind::Image: {
            // An item without a valid picture draws nothing.
            if (item.Picture < 0 || size_t(item.Picture) >= pictures.size())
                break;
            const QRectF &r = item.Bounds;
            // Needed with or without a clip, since the matrix set for the picture can be undone
            // only by a restore.
            save();
            if (item.Clip) {
                rect(item.ClipRect);
                c += "W n\n";
            }
            Num(c, r.width());
            c += " 0 0 ";
            // A picture fills the unit square with its top at 1. The matrix puts 0 at the bottom
            // edge and goes up by the height, which is negative as y points down here.
            Num(c, -r.height());
            c += ' ';
            point(r.left(), r.bottom(), " cm\n/Im");
            // Pictures are named by their object number, which makes the name the same on each
            // page.
            Int(c, pictures[size_t(item.Picture)]);
            c += " Do\n";
            restore();
            break;
        }
        }
    }
    endText();

    const int contents = d->NewObject();
    const int pageObject = d->NewObject();
    // The stream is a whole object, so it is written before the page object is begun.
    d->Stream(contents, c);
    d->BeginObject(pageObject);
    out += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    Num(out, width);
    out += ' ';
    Num(out, height);
    out += "] /Resources << /ProcSet [/PDF /Text /ImageB /ImageC]";
    std::vector<int> pageFonts = fonts;
    // Two sizes of one face have the same index, and a name may stand only once in the dictionary.
    // Sorting brings equal ones together, as std::unique removes only neighbours.
    std::sort(pageFonts.begin(), pageFonts.end());
    pageFonts.erase(std::unique(pageFonts.begin(), pageFonts.end()), pageFonts.end());
    if (!pageFonts.empty()) {
        out += " /Font <<";
        for (int f : pageFonts) {
            out += " /F";
            Int(out, f);
            out += ' ';
            Int(out, d->Fonts[size_t(f)]->Object);
            out += " 0 R";
        }
        out += " >>";
    }
    if (!pictures.empty()) {
        std::vector<int> objects = pictures;
        std::sort(objects.begin(), objects.end());
        objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
        out += " /XObject <<";
        for (int p : objects) {
            out += " /Im";
            Int(out, p);
            out += ' ';
            Int(out, p);
            out += " 0 R";
        }
        out += " >>";
    }
    out += " >> /Contents ";
    Int(out, contents);
    out += " 0 R >>\n";
    d->EndObject();
    // The order of the calls is the order of the pages in the file.
    d->Pages.push_back(pageObject);
}

void TPdfDocument::Finish()
{
    // A second call does nothing.
    if (d->Finished)
        return;
    // The page tree should not be empty, so a document without pages gets one default page.
    if (d->Pages.empty())
        AddPage(TPreparedPage());
    TBytes &out = d->Out;
    // After the last page, because the glyphs used are known only now. The objects go under the
    // numbers that the pages already refer to.
    for (size_t f = 0; f < d->Fonts.size(); ++f)
        d->WriteFont(*d->Fonts[f], int(f));

    d->BeginObject(TData::PagesObject);
    out += "<< /Type /Pages /Count ";
    Int(out, qint64(d->Pages.size()));
    out += " /Kids [";
    for (size_t p = 0; p < d->Pages.size(); ++p) {
        if (p)
            out += ' ';
        Int(out, d->Pages[p]);
        out += " 0 R";
    }
    out += "] >>\n";
    d->EndObject();

    d->BeginObject(TData::CatalogObject);
    out += "<< /Type /Catalog /Pages 2 0 R >>\n";
    d->EndObject();

    d->BeginObject(TData::InfoObject);
    out += "<< /Creator " + TextString(QStringLiteral("ORLEX")) + " /Producer " +
           TextString(QStringLiteral("ORLEX")) + " /CreationDate (D:" +
           QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
           "Z)";
    if (!d->Title.isEmpty())
        out += " /Title " + TextString(d->Title);
    out += " >>\n";
    d->EndObject();

    // Taken after the last object, exactly where the word "xref" begins; the reader finds the
    // table through this number at the end of the file.
    const qint64 xref = d->Position();
    out += "xref\n0 ";
    Int(out, qint64(d->Offsets.size()));
    out += "\n0000000000 65535 f \n";
    for (size_t o = 1; o < d->Offsets.size(); ++o) {
        // Ten digits of offset, then " 00000 n " and the line's end: 20 bytes.
        const QByteArray offset = QByteArray::number(std::max<qint64>(d->Offsets[o], 0));
        // Pads to ten digits: 1234 becomes 0000001234. Readers reach an entry by its number times
        // 20, so each line must have the same length.
        out += QByteArray(10 - std::min<qsizetype>(offset.size(), 10), '0');
        out += offset;
        out += " 00000 n \n";
    }
    out += "trailer\n<< /Size ";
    // One more than the highest object number, as the entry for 0 counts too.
    Int(out, qint64(d->Offsets.size()));
    out += " /Root 1 0 R /Info 3 0 R >>\nstartxref\n";
    Int(out, xref);
    out += "\n%%EOF\n";
    // Sends what is left, however little it is.
    d->Flush(true);
    d->Finished = true;
}

} // namespace orlex::report
