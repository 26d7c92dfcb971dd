// The text functions: concatenation, LPAD, SUBSTR, INSTR, UPPER, TRIM, REPLACE, the bytes of
// the database character set (ASCII, CHR, LENGTHB, INSTRB, SUBSTRB) and the large objects'
// lengths and parts.

#include "platform/db/engine/functions/Values.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace orlex::engine {

namespace functions {

namespace {

// --- text ----------------------------------------------------------------------------------

template <bool Left> void Pad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QString s = Text(argv[0]);
        const int n = int(std::trunc(Number(argv[1])));
        const QString pad = argc > 2 ? Text(argv[2]) : QStringLiteral(" ");
        if (n <= 0)
            return sqlite3_result_null(ctx);
        if (s.size() >= n)
            return ResultText(ctx, s.left(n));
        QString fill;
        while (fill.size() < n - s.size())
            fill += pad;
        fill.truncate(n - s.size());
        ResultText(ctx, Left ? fill + s : s + fill);
    });
}

ORA_FN(FnSubstr)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QString s = Text(argv[0]);
        qsizetype pos = qsizetype(std::trunc(Number(argv[1])));
        if (pos == 0)
            pos = 1;
        if (pos < 0) {
            pos = s.size() + pos + 1;
            if (pos < 1)
                return sqlite3_result_null(ctx);
        }
        if (pos > s.size())
            return sqlite3_result_null(ctx);
        if (argc > 2) {
            const double len = std::trunc(Number(argv[2]));
            if (len < 1)
                return sqlite3_result_null(ctx);
            return ResultText(ctx, s.mid(pos - 1, qsizetype(std::min(len, 1e9))));
        }
        ResultText(ctx, s.mid(pos - 1));
    });
}

ORA_FN(FnInstr)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QString s = Text(argv[0]), sub = Text(argv[1]);
        const qsizetype pos = argc > 2 ? qsizetype(std::trunc(Number(argv[2]))) : 1;
        const qsizetype occ = argc > 3 ? qsizetype(std::trunc(Number(argv[3]))) : 1;
        if (occ <= 0)
            throw EDatabaseError(
                QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occ), 1428);
        if (pos == 0)
            return sqlite3_result_int64(ctx, 0);
        qsizetype found = -1;
        if (pos > 0) {
            qsizetype from = pos - 1;
            for (qsizetype k = 0; k < occ; ++k) {
                found = s.indexOf(sub, from);
                if (found < 0)
                    break;
                from = found + 1;
            }
        } else {
            qsizetype from = s.size() + pos;
            for (qsizetype k = 0; k < occ && from >= 0; ++k) {
                found = s.lastIndexOf(sub, from);
                if (found < 0)
                    break;
                from = found - 1;
            }
            if (from < -1)
                found = -1;
        }
        sqlite3_result_int64(ctx, found < 0 ? 0 : found + 1);
    });
}

// UPPER, LOWER, INITCAP: each character mapped on its own (Unicode's simple case mapping), as
// Oracle maps them: a character never becomes two ('ß' stays 'ß', where Qt's full mapping
// gives 'SS') and 'İ' lowers to 'i'. INITCAP starts a word after any character that is no
// letter or digit.
template <int Op> void Case(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    QList<uint> chars = Text(argv[0]).toUcs4();
    bool start = true;
    for (uint &c : chars) {
        const bool word = QChar::isLetterOrNumber(c);
        c = Op == 0 || (Op == 2 && start && word) ? QChar::toUpper(c) : QChar::toLower(c);
        start = !word;
    }
    ResultText(ctx, QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()),
                                      chars.size()));
}

template <int Side> void Trim(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1])))
        return sqlite3_result_null(ctx);
    const QString s = Text(argv[0]);
    const QString set = argc > 1 ? Text(argv[1]) : QStringLiteral(" ");
    qsizetype b = 0, e = s.size();
    if (Side != 2)
        while (b < e && set.contains(s[b]))
            ++b;
    if (Side != 1)
        while (e > b && set.contains(s[e - 1]))
            --e;
    ResultText(ctx, s.mid(b, e - b));
}

ORA_FN(FnReplace)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    QString s = Text(argv[0]);
    if (IsNull(argv[1]))
        return ResultText(ctx, s);
    const QString with = argc > 2 && !IsNull(argv[2]) ? Text(argv[2]) : QString();
    ResultText(ctx, s.replace(Text(argv[1]), with));
}

// TRIM(LEADING | TRAILING | BOTH c FROM x) as ORA_TRIM('L' | 'T' | 'B', c, x): c is one
// character (else ORA-30001), a blank when the form names none.
ORA_FN(FnTrimFrom)
{
    if (IsNull(argv[1]) || IsNull(argv[2]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QString side = RawText(argv[0]), c = Text(argv[1]), s = Text(argv[2]);
        if (c.toUcs4().size() != 1)
            throw EDatabaseError(
                QStringLiteral("ORA-30001: trim set should have only one character"), 30001);
        QStringView v(s);
        if (side != u'T')
            while (v.startsWith(c))
                v = v.mid(c.size());
        if (side != u'L')
            while (v.endsWith(c))
                v.chop(c.size());
        ResultText(ctx, v.toString());
    });
}

// --- bytes of the database character set (AL32UTF8) ----------------------------------------

// ASCII(x): the first character's bytes in the database character set, as one number
// (ASCII('A') = 65, ASCII('Ç') = 50055).
ORA_FN(FnAscii)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString s = Text(argv[0]);
    const qsizetype n = s.size() > 1 && s[0].isHighSurrogate() ? 2 : 1;
    int64_t code = 0;
    for (char b : QStringView(s).left(n).toUtf8())
        code = code * 256 + uchar(b);
    sqlite3_result_int64(ctx, code);
}

// CHR(n): the character whose bytes in the database character set are n (CHR(50055) = 'Ç');
// a number that is no such sequence is taken as the character's code (CHR(199) = 'Ç').
ORA_FN(FnChr)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const double d = std::trunc(Number(argv[0]));
        if (d < 0 || d > 4294967295.0)
            throw EDatabaseError(
                QStringLiteral("ORA-01428: argument '%1' is out of range").arg(OraNumberText(d)),
                1428);
        const uint32_t n = uint32_t(d);
        QByteArray bytes;
        for (uint32_t v = n; v; v >>= 8)
            bytes.prepend(char(v & 0xff));
        if (n >= 128) {
            const QString decoded = QString::fromUtf8(bytes);
            if (decoded.toUcs4().size() == 1 && decoded.toUtf8() == bytes)
                return ResultText(ctx, decoded);
        }
        if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF))
            throw EDatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(n),
                                 1428);
        const char32_t cp = n;
        if (n == 0) {
            sqlite3_result_text(ctx, "", 1, SQLITE_TRANSIENT); // one NUL character
            return;
        }
        ResultText(ctx, QString::fromUcs4(&cp, 1));
    });
}

// The text's bytes: a BLOB as it is, any other value as Oracle makes it text, in UTF-8.
QByteArray Bytes(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_BLOB)
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    return Text(v).toUtf8();
}

ORA_FN(FnLengthb)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, Bytes(argv[0]).size());
}

// LENGTH(x): characters of the text Oracle makes of x (LENGTH(0.5) is that of ',5').
ORA_FN(FnLength)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        return sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
    sqlite3_result_int64(ctx, Text(argv[0]).toUcs4().size());
}

// INSTRB(s, sub [, position [, occurrence]]): INSTR counted in bytes.
ORA_FN(FnInstrb)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QByteArray s = Bytes(argv[0]), sub = Bytes(argv[1]);
        const qsizetype pos = argc > 2 ? qsizetype(std::trunc(Number(argv[2]))) : 1;
        const qsizetype occ = argc > 3 ? qsizetype(std::trunc(Number(argv[3]))) : 1;
        if (occ <= 0)
            throw EDatabaseError(
                QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occ), 1428);
        qsizetype found = -1;
        if (pos > 0) {
            qsizetype from = pos - 1;
            for (qsizetype k = 0; k < occ && from <= s.size(); ++k) {
                found = s.indexOf(sub, from);
                if (found < 0)
                    break;
                from = found + 1;
            }
        } else if (pos < 0) {
            qsizetype from = s.size() + pos;
            for (qsizetype k = 0; k < occ; ++k) {
                found = from < 0 ? -1 : s.lastIndexOf(sub, from);
                if (found < 0)
                    break;
                from = found - 1;
            }
        }
        sqlite3_result_int64(ctx, found < 0 ? 0 : found + 1);
    });
}

// SUBSTRB(s, position [, length]): SUBSTR counted in the bytes of the database character set
// (AL32UTF8). A character cut at the end is given as one blank per byte taken of it, as
// Oracle gives it ('ação', 1, 2 -> 'a '); a part that begins inside a character is refused.
ORA_FN(FnSubstrb)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const QByteArray s = Bytes(argv[0]);
        const double position = std::trunc(Number(argv[1]));
        double from = position == 0 ? 1 : position;
        if (from < 0)
            from += double(s.size()) + 1;
        if (from < 1 || from > double(s.size()))
            return sqlite3_result_null(ctx);
        double length = double(s.size()) - from + 1;
        if (argc > 2) {
            length = std::min(length, std::trunc(Number(argv[2])));
            if (length < 1)
                return sqlite3_result_null(ctx);
        }
        const qsizetype b = qsizetype(from) - 1, e = b + qsizetype(length);
        auto continuation = [&](qsizetype i) { return (uchar(s[i]) & 0xC0) == 0x80; };
        if (continuation(b))
            throw EDatabaseError(
                QStringLiteral("ORA-00900: invalid SQL statement (não suportado pelo banco de "
                               "dados embutido: SUBSTRB a partir do meio de um caractere)"),
                900);
        QByteArray part = s.mid(b, e - b);
        // the last character's bytes when it does not end within the part
        qsizetype lead = part.size() - 1;
        while (lead > 0 && (uchar(part[lead]) & 0xC0) == 0x80)
            --lead;
        const uchar first = uchar(part[lead]);
        const qsizetype need = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
        if (part.size() - lead < need)
            part.replace(lead, part.size() - lead, QByteArray(part.size() - lead, ' '));
        sqlite3_result_text(ctx, part.constData(), int(part.size()), SQLITE_TRANSIENT);
    });
}

// --- large objects -------------------------------------------------------------------------

// DBMS_LOB.GETLENGTH(lob): characters of a CLOB, bytes of a BLOB; 0 for an empty one.
ORA_FN(FnLobLength)
{
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (t == SQLITE_BLOB)
        return sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
    sqlite3_result_int64(ctx, Text(argv[0]).toUcs4().size());
}

// DBMS_LOB.SUBSTR(lob [, amount [, offset]]): amount characters (bytes of a BLOB) from
// offset (1-based; defaults 32767 and 1); NULL when amount or offset is below 1.
ORA_FN(FnLobSubstr)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    Guard(ctx, [&] {
        const double amount = argc > 1 ? std::trunc(Number(argv[1])) : 32767;
        const double offset = argc > 2 ? std::trunc(Number(argv[2])) : 1;
        if (amount < 1 || offset < 1 || amount > 32767)
            return sqlite3_result_null(ctx);
        if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
            const QByteArray b = Bytes(argv[0]);
            if (offset > b.size())
                return sqlite3_result_null(ctx);
            const QByteArray part = b.mid(qsizetype(offset) - 1, qsizetype(amount));
            return sqlite3_result_blob(ctx, part.constData(), int(part.size()), SQLITE_TRANSIENT);
        }
        const QList<uint> chars = Text(argv[0]).toUcs4();
        if (offset > chars.size())
            return sqlite3_result_null(ctx);
        const QList<uint> part = chars.mid(qsizetype(offset) - 1, qsizetype(amount));
        ResultText(ctx, QString::fromUcs4(reinterpret_cast<const char32_t *>(part.constData()),
                                          part.size()));
    });
}

ORA_FN(FnConcat)
{
    QString out;
    for (int i = 0; i < argc; ++i)
        if (!IsNull(argv[i]))
            out += Text(argv[i]);
    ResultText(ctx, out);
}

} // namespace

void RegisterText(sqlite3 *db, FunctionHost *host)
{
    static const FunctionDef defs[] = {
        {"ORA_CONCAT", -1, FnConcat, true},
        {"LPAD", 2, Pad<true>, true},
        {"LPAD", 3, Pad<true>, true},
        {"RPAD", 2, Pad<false>, true},
        {"RPAD", 3, Pad<false>, true},
        {"SUBSTR", 2, FnSubstr, true},
        {"SUBSTR", 3, FnSubstr, true},
        {"INSTR", 2, FnInstr, true},
        {"INSTR", 3, FnInstr, true},
        {"INSTR", 4, FnInstr, true},
        {"UPPER", 1, Case<0>, true},
        {"LOWER", 1, Case<1>, true},
        {"INITCAP", 1, Case<2>, true},
        {"TRIM", 1, Trim<0>, true},
        {"LTRIM", 1, Trim<1>, true},
        {"LTRIM", 2, Trim<1>, true},
        {"RTRIM", 1, Trim<2>, true},
        {"RTRIM", 2, Trim<2>, true},
        {"REPLACE", 2, FnReplace, true},
        {"REPLACE", 3, FnReplace, true},
        {"ORA_TRIM", 3, FnTrimFrom, true},
        {"ASCII", 1, FnAscii, true},
        {"ORA_CHR", 1, FnChr, true},
        {"LENGTH", 1, FnLength, true},
        {"LENGTHB", 1, FnLengthb, true},
        {"INSTRB", 2, FnInstrb, true},
        {"INSTRB", 3, FnInstrb, true},
        {"INSTRB", 4, FnInstrb, true},
        {"SUBSTRB", 2, FnSubstrb, true},
        {"SUBSTRB", 3, FnSubstrb, true},
        {"ORA_LOB_LENGTH", 1, FnLobLength, true},
        {"ORA_LOB_SUBSTR", 1, FnLobSubstr, true},
        {"ORA_LOB_SUBSTR", 2, FnLobSubstr, true},
        {"ORA_LOB_SUBSTR", 3, FnLobSubstr, true},
    };
    Register(db, host, defs);
}

} // namespace functions

} // namespace orlex::engine
