#include "platform/db/engine/OuterWindows.h"

#include "platform/db/engine/Functions.h"
#include "platform/rtl/BigBlocks.h"
#include "platform/rtl/PackedRow.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sqlite3.h>
#include <string_view>

namespace orlex::engine {

namespace {

// --- the text ------------------------------------------------------------------------------

struct Tok {
    enum Kind { Word, Quoted, Number, String, Param, Punct } K;
    int B = 0, E = 0; // the token's place in the text
    QString Up;       // words and quoted names upper-cased (without quotes); punctuation
};

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

bool Tokenize(const QString &s, std::vector<Tok> &out)
{
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int end = int(s.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0)
                return false;
            i = end + 2;
            continue;
        }
        Tok t;
        t.B = i;
        if (c.isLetter() || c == u'_') {
            while (i < n && IsWordChar(s[i]))
                ++i;
            t.K = Tok::Word;
            t.Up = s.mid(t.B, i - t.B).toUpper();
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString name;
            ++i;
            for (;;) {
                if (i >= n)
                    return false;
                if (s[i] == close) {
                    if (close != u']' && i + 1 < n && s[i + 1] == close) {
                        name += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += s[i++];
            }
            t.K = Tok::Quoted;
            t.Up = name.toUpper();
        } else if (c == u'\'') {
            ++i;
            for (;;) {
                if (i >= n)
                    return false;
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            t.K = Tok::String;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n &&
                   (IsWordChar(s[i]) || s[i] == u'.' ||
                    ((s[i] == u'+' || s[i] == u'-') && (s[i - 1] == u'e' || s[i - 1] == u'E'))))
                ++i;
            t.K = Tok::Number;
        } else if (c == u'?' || c == u':' || c == u'@' || (c == u'$' && i + 1 < n)) {
            ++i;
            while (i < n && IsWordChar(s[i]))
                ++i;
            t.K = Tok::Param;
        } else {
            ++i;
            t.K = Tok::Punct;
            t.Up = QString(c);
        }
        t.E = i;
        out.push_back(std::move(t));
    }
    return true;
}

enum class Frame { RowsRunning, RangeRunning, Whole };
enum class Fn { Sum, Min, Max, Count, CountAll, RowNumber };

struct Term {
    int Name = -1; // index into the plan's names
    bool Desc = false;
    bool NullsFirst = true;
};

struct Window {
    std::vector<int> Partition; // name indexes
    std::vector<Term> Order;
    Frame F = Frame::RangeRunning;
    bool operator==(const Window &o) const
    {
        if (Partition != o.Partition || F != o.F || Order.size() != o.Order.size())
            return false;
        for (size_t i = 0; i < Order.size(); ++i)
            if (Order[i].Name != o.Order[i].Name || Order[i].Desc != o.Order[i].Desc ||
                Order[i].NullsFirst != o.Order[i].NullsFirst)
                return false;
        return true;
    }
};

struct Function {
    Fn F = Fn::Sum;
    int Arg = -1;   // name index of the argument
    int Window = 0; // index into the plan's windows
};

} // namespace

struct OuterWindowPlan {
    QString InnerSql;
    QStringList Names; // the subquery's columns that windows and the order read, upper-case
    std::vector<Window> Windows;     // distinct, in order of first appearance
    std::vector<Function> Functions; // in the order of the select list
    std::vector<int> Items;          // per item after A.*: function index, or -1
    int PlainItems = 0;
    std::vector<Term> OrderBy;
    // the rows of the last run: the size the next run's arrays start with
    mutable size_t LastRows = 0;
};

namespace {

class Parser {
public:
    Parser(const QString &sql, std::vector<Tok> toks) : S(sql), T(std::move(toks)) {}

    std::shared_ptr<OuterWindowPlan> Parse()
    {
        auto plan = std::make_shared<OuterWindowPlan>();
        P = plan.get();
        if (!Kw(0, "SELECT") || !Name(1) || !Is(2, ".") || !Is(3, "*"))
            return nullptr;
        Alias = T[1].Up;
        size_t i = 4;
        QStringList plain;
        while (Is(i, ",")) {
            const size_t a = i + 1;
            size_t b = a;
            int depth = 0;
            for (; b < T.size(); ++b) {
                if (Is(b, "("))
                    ++depth;
                else if (Is(b, ")"))
                    --depth;
                else if (depth == 0 && (Is(b, ",") || Kw(b, "FROM")))
                    break;
            }
            if (b == a || b >= T.size())
                return nullptr;
            if (IsWindowStart(a)) {
                if (!WindowItem(a, b))
                    return nullptr;
            } else {
                if (!PlainItem(a, b))
                    return nullptr;
                P->Items.push_back(-1);
                plain << Slice(a, b);
            }
            i = b;
        }
        if (P->Functions.empty() || !Kw(i, "FROM") || !Is(i + 1, "("))
            return nullptr;
        const size_t open = i + 1;
        const size_t close = Match(open);
        if (close == size_t(-1) || close == open + 1)
            return nullptr;
        const QString sub = S.mid(T[open + 1].B, T[close].B - T[open + 1].B);
        i = close + 1;
        if (Kw(i, "AS"))
            ++i;
        if (!Name(i) || T[i].Up != Alias)
            return nullptr;
        const QString aliasText = Slice(i, i + 1);
        ++i;
        if (i < T.size()) {
            if (!Kw(i, "ORDER") || !Kw(i + 1, "BY"))
                return nullptr;
            i += 2;
            for (;;) {
                Term t;
                if (!ParseTerm(i, t))
                    return nullptr;
                P->OrderBy.push_back(t);
                if (!Is(i, ","))
                    break;
                ++i;
            }
            if (i != T.size())
                return nullptr;
        }
        P->PlainItems = int(plain.size());
        QString inner = QStringLiteral("SELECT ") + aliasText + QStringLiteral(".*");
        for (const QString &item : plain)
            inner += QStringLiteral(", ") + item;
        inner += QStringLiteral(" FROM (") + sub + QStringLiteral(") ") + aliasText;
        P->InnerSql = inner;
        return plan;
    }

private:
    const QString &S;
    std::vector<Tok> T;
    OuterWindowPlan *P = nullptr;
    QString Alias;

    bool Is(size_t i, const char *punct) const
    {
        return i < T.size() && T[i].K == Tok::Punct && T[i].Up == QLatin1String(punct);
    }
    bool Kw(size_t i, const char *word) const
    {
        return i < T.size() && T[i].K == Tok::Word && T[i].Up == QLatin1String(word);
    }
    bool Name(size_t i) const
    {
        return i < T.size() && (T[i].K == Tok::Word || T[i].K == Tok::Quoted);
    }
    QString Slice(size_t a, size_t b) const { return S.mid(T[a].B, T[b - 1].E - T[a].B); }
    size_t Match(size_t open) const
    {
        int depth = 0;
        for (size_t k = open; k < T.size(); ++k) {
            if (Is(k, "("))
                ++depth;
            else if (Is(k, ")") && --depth == 0)
                return k;
        }
        return size_t(-1);
    }
    static bool Aggregate(const QString &up)
    {
        static const char *const names[] = {
            "COUNT",      "SUM",          "MIN",          "MAX",        "AVG",
            "TOTAL",      "GROUP_CONCAT", "STRING_AGG",   "ROW_NUMBER", "RANK",
            "DENSE_RANK", "NTILE",        "LAG",          "LEAD",       "FIRST_VALUE",
            "LAST_VALUE", "NTH_VALUE",    "PERCENT_RANK", "CUME_DIST"};
        for (const char *n : names)
            if (up == QLatin1String(n))
                return true;
        return false;
    }
    bool IsWindowStart(size_t a) const
    {
        if (!Kw(a, "SUM") && !Kw(a, "MIN") && !Kw(a, "MAX") && !Kw(a, "COUNT") &&
            !Kw(a, "ROW_NUMBER"))
            return false;
        if (!Is(a + 1, "("))
            return false;
        const size_t close = Match(a + 1);
        return close != size_t(-1) && Kw(close + 1, "OVER");
    }
    // An expression SQLite evaluates row by row: no window, no aggregate of this select (a
    // subquery's own are its business), no second star.
    bool PlainItem(size_t a, size_t b) const
    {
        for (size_t k = a; k < b; ++k) {
            if (Kw(k, "OVER") || Kw(k, "FILTER") || (Is(k, "*") && (k == a || Is(k - 1, "."))))
                return false;
            if (Is(k, "(") && Kw(k + 1, "SELECT")) {
                const size_t close = Match(k);
                for (size_t m = k; m < close; ++m)
                    if (Kw(m, "OVER"))
                        return false;
                k = close;
                continue;
            }
            if (T[k].K == Tok::Word && Aggregate(T[k].Up) && Is(k + 1, "("))
                return false;
        }
        return true;
    }
    // A.c: the index of c among the plan's names.
    bool Column(size_t &i, int &name)
    {
        if (!Name(i) || T[i].Up != Alias || !Is(i + 1, ".") || !Name(i + 2))
            return false;
        const QString c = T[i + 2].Up;
        name = int(P->Names.indexOf(c));
        if (name < 0) {
            name = int(P->Names.size());
            P->Names << c;
        }
        i += 3;
        return true;
    }
    bool ParseTerm(size_t &i, Term &t)
    {
        if (!Column(i, t.Name))
            return false;
        if (Kw(i, "ASC"))
            ++i;
        else if (Kw(i, "DESC")) {
            t.Desc = true;
            ++i;
        }
        t.NullsFirst = !t.Desc;
        if (Kw(i, "NULLS")) {
            if (Kw(i + 1, "FIRST"))
                t.NullsFirst = true;
            else if (Kw(i + 1, "LAST"))
                t.NullsFirst = false;
            else
                return false;
            i += 2;
        }
        return true;
    }
    bool WindowItem(size_t a, size_t b)
    {
        Function f;
        const QString fn = T[a].Up;
        const size_t close = Match(a + 1);
        size_t i = a + 2;
        if (fn == QLatin1String("ROW_NUMBER"))
            f.F = Fn::RowNumber;
        else if (fn == QLatin1String("COUNT") && Is(i, "*") && i + 1 == close) {
            f.F = Fn::CountAll;
            ++i;
        } else {
            f.F = fn == QLatin1String("SUM")   ? Fn::Sum
                  : fn == QLatin1String("MIN") ? Fn::Min
                  : fn == QLatin1String("MAX") ? Fn::Max
                                               : Fn::Count;
            if (!Column(i, f.Arg))
                return false;
        }
        if (i != close || !Is(close + 2, "("))
            return false;
        const size_t open = close + 2;
        const size_t end = Match(open);
        if (end == size_t(-1) || end >= b)
            return false;
        Window w;
        i = open + 1;
        if (Kw(i, "PARTITION")) {
            if (!Kw(i + 1, "BY"))
                return false;
            i += 2;
            for (;;) {
                int name = -1;
                if (!Column(i, name))
                    return false;
                w.Partition.push_back(name);
                if (!Is(i, ","))
                    break;
                ++i;
            }
        }
        if (Kw(i, "ORDER")) {
            if (!Kw(i + 1, "BY"))
                return false;
            i += 2;
            for (;;) {
                Term t;
                if (!ParseTerm(i, t))
                    return false;
                w.Order.push_back(t);
                if (!Is(i, ","))
                    break;
                ++i;
            }
        }
        if (Kw(i, "ROWS") || Kw(i, "RANGE")) {
            const bool rows = Kw(i, "ROWS");
            ++i;
            const bool between = Kw(i, "BETWEEN");
            if (between)
                ++i;
            if (!Kw(i, "UNBOUNDED") || !Kw(i + 1, "PRECEDING"))
                return false;
            i += 2;
            w.F = rows ? Frame::RowsRunning : Frame::RangeRunning;
            if (between) {
                if (!Kw(i, "AND"))
                    return false;
                if (Kw(i + 1, "CURRENT") && Kw(i + 2, "ROW"))
                    i += 3;
                else if (Kw(i + 1, "UNBOUNDED") && Kw(i + 2, "FOLLOWING")) {
                    w.F = Frame::Whole;
                    i += 3;
                } else
                    return false;
            }
        }
        if (i != end)
            return false;
        // row_number() counts rows whatever its frame says
        if (f.F == Fn::RowNumber)
            w.F = Frame::RowsRunning;
        // an alias, with or without AS, and nothing else
        i = end + 1;
        if (Kw(i, "AS"))
            ++i;
        if (i < b && Name(i))
            ++i;
        if (i != b)
            return false;
        const auto found = std::find(P->Windows.begin(), P->Windows.end(), w);
        f.Window = int(found - P->Windows.begin());
        if (found == P->Windows.end())
            P->Windows.push_back(w);
        P->Items.push_back(int(P->Functions.size()));
        P->Functions.push_back(f);
        return true;
    }
};

int64_t DoubleToInt64(double r)
{
    constexpr int64_t maxInt = INT64_MAX;
    constexpr int64_t minInt = INT64_MIN;
    if (r <= double(minInt))
        return minInt;
    if (r >= double(maxInt))
        return maxInt;
    return int64_t(r);
}

int ClassOf(uint8_t type)
{
    switch (type) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 1;
    case SQLITE_TEXT:
        return 2;
    default:
        return 3;
    }
}

// What a column's values were, for the question whether a data set keeps them in the bytes
// the road wrote (OuterWindowRows::PackedAs); an empty text and NULL mark nothing.
enum Seen : uint8_t {
    SeenSmallInteger = 1, // an integer of up to 4 bytes
    SeenLargeInteger = 2,
    SeenSmallWhole = 4, // a real that is a whole number of up to 4 bytes
    SeenReal = 8,       // any other real
    SeenText = 16,      // a text that is not empty
    SeenBlob = 32,
};

// The code points of a text kept in a row (Latin-1, or UTF-16 with surrogate pairs), one
// after the other.
struct CodePoints {
    const char *P;
    uint32_t Len;
    bool Utf16;
    uint32_t At = 0;
    bool Next(uint32_t &c)
    {
        if (At >= Len)
            return false;
        if (!Utf16) {
            c = uint8_t(P[At++]);
            return true;
        }
        char16_t u;
        std::memcpy(&u, P + At, 2);
        At += 2;
        c = u;
        if (u >= 0xD800 && u < 0xDC00 && At + 2 <= Len) {
            char16_t low;
            std::memcpy(&low, P + At, 2);
            if (low >= 0xDC00 && low < 0xE000) {
                At += 2;
                c = 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (uint32_t(low) - 0xDC00);
            }
        }
        return true;
    }
    // The next UTF-16 code unit, as a number whose order is that of the unit's bytes in the
    // given byte order (memcmp of UTF-16LE compares the low byte first).
    bool NextUnit(uint32_t &c, bool littleEndian)
    {
        if (At >= Len)
            return false;
        char16_t u;
        if (Utf16) {
            std::memcpy(&u, P + At, 2);
            At += 2;
        } else
            u = uint8_t(P[At++]);
        c = littleEndian ? uint32_t(((u & 0xFF) << 8) | (u >> 8)) : uint32_t(u);
        return true;
    }
};

// The distinct byte strings of a column and an id for each, in order of first appearance: an
// open-addressing table of their hashes, lengths and ids, and a copy of each value's bytes
// one after the other, so that a look-up compares with bytes near each other rather than with
// the row the value was first read from. A text's encoding in the row (Latin-1 or UTF-16) is
// part of the value.
class DistinctBytes {
public:
    struct Value {
        std::string_view Bytes;
        bool Utf16 = false;
    };
    // The id of the value `p`, `n`, whose Hash is `h`.
    uint32_t Id(const char *p, uint32_t n, bool utf16, uint64_t h)
    {
        if (2 * (Count() + 1) > FSlots.size())
            Grow();
        for (size_t i = size_t(h) & FMask;; i = (i + 1) & FMask) {
            Slot &s = FSlots[i];
            if (s.Id == 0) {
                s.Hash = h;
                s.Len = n;
                s.Id = uint32_t(Count()) + 1;
                FBytes.insert(FBytes.end(), p, p + n);
                FStart.push_back(FBytes.size());
                FUtf16.push_back(utf16);
                return s.Id - 1;
            }
            if (s.Hash == h && s.Len == n && FUtf16[s.Id - 1] == utf16 &&
                (n == 0 || std::memcmp(FBytes.data() + FStart[s.Id - 1], p, n) == 0))
                return s.Id - 1;
        }
    }
    size_t Count() const { return FStart.size() - 1; }
    // The values in order of first appearance (until the next Id).
    std::vector<Value> Values() const
    {
        std::vector<Value> values;
        values.reserve(Count());
        for (size_t k = 0; k < Count(); ++k)
            values.push_back(
                {std::string_view(FBytes.data() + FStart[k], FStart[k + 1] - FStart[k]),
                 FUtf16[k] != 0});
        return values;
    }

private:
    struct Slot {
        uint64_t Hash = 0;
        uint32_t Len = 0;
        uint32_t Id = 0; // 1 + the value's index; 0: free
    };
    std::vector<char> FBytes;
    std::vector<size_t> FStart{0}; // where each value's bytes begin, and where the last ends
    std::vector<char> FUtf16;
    std::vector<Slot> FSlots;
    size_t FMask = 0;

public:
    static uint64_t Hash(const char *p, uint32_t n)
    {
        constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
        uint64_t h = n * k;
        uint32_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * k;
            h ^= h >> 29;
        }
        if (i < n) {
            // the last eight bytes, or the bytes of a shorter value
            uint64_t w = 0;
            if (n >= 8)
                std::memcpy(&w, p + n - 8, 8);
            else
                std::memcpy(&w, p, n);
            h = (h ^ w) * k;
            h ^= h >> 29;
        }
        return h ^ (h >> 32);
    }

private:
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(FSlots);
        FSlots.resize(old.empty() ? 1024 : 2 * old.size());
        FMask = FSlots.size() - 1;
        for (const Slot &s : old) {
            if (s.Id == 0)
                continue;
            size_t i = size_t(s.Hash) & FMask;
            while (FSlots[i].Id != 0)
                i = (i + 1) & FMask;
            FSlots[i] = s;
        }
    }
};

// The database's text encoding (SQLITE_UTF8, SQLITE_UTF16LE or SQLITE_UTF16BE).
int EncodingOf(sqlite3 *db)
{
    int encoding = SQLITE_UTF8;
    sqlite3_exec(
        db, "PRAGMA encoding",
        [](void *out, int, char **values, char **) {
            int &e = *static_cast<int *>(out);
            if (values[0] && std::strcmp(values[0], "UTF-16le") == 0)
                e = SQLITE_UTF16LE;
            else if (values[0] && std::strcmp(values[0], "UTF-16be") == 0)
                e = SQLITE_UTF16BE;
            return 0;
        },
        &encoding, nullptr);
    return encoding;
}

// Sorts `order` stably by key(order[i]), keys from 0 to `most`, 11 bits at a time from the
// lowest; `spare` is as long as `order`.
template <class Vector, class Key>
void RadixSort(Vector &order, Vector &spare, uint64_t most, Key key)
{
    const size_t n = order.size();
    if (n < 2)
        return;
    for (unsigned shift = 0; shift < 64 && (most >> shift) != 0; shift += 11) {
        size_t count[2048] = {};
        for (size_t i = 0; i < n; ++i)
            ++count[(key(order[i]) >> shift) & 2047];
        if (count[(key(order[0]) >> shift) & 2047] == n)
            continue; // one digit for every key
        size_t at = 0;
        for (size_t &c : count) {
            const size_t here = c;
            c = at;
            at += here;
        }
        for (size_t i = 0; i < n; ++i)
            spare[count[(key(order[i]) >> shift) & 2047]++] = order[i];
        order.swap(spare);
    }
}

} // namespace

std::shared_ptr<const OuterWindowPlan> PlanOuterWindows(const QString &sql)
{
    std::vector<Tok> toks;
    if (!Tokenize(sql, toks))
        return nullptr;
    Parser p(sql, std::move(toks));
    return p.Parse();
}

const QString &OuterWindowInnerSql(const OuterWindowPlan &plan)
{
    return plan.InnerSql;
}

// --- the rows ------------------------------------------------------------------------------

OuterWindowRows::OuterWindowRows(std::shared_ptr<const OuterWindowPlan> plan)
    : FPlan(std::move(plan))
{
}

OuterWindowRows::~OuterWindowRows()
{
    Clear();
    sqlite3_finalize(FConverter);
}

// The rows go with their memory: a statement kept prepared holds none between its runs (the
// blocks go back to the process's kept blocks).
void OuterWindowRows::Clear()
{
    for (char *b : FBlocks)
        rtl::GiveBigBlock(b);
    for (const auto &m : FOwnMemory)
        std::free(m.first);
    std::vector<char *>().swap(FBlocks);
    std::vector<std::pair<char *, size_t>>().swap(FOwnMemory);
    Big<char *>().swap(FRows);
    Big<uint32_t>().swap(FSizes);
    Big<uint8_t>().swap(FTypes);
    std::vector<Exact>().swap(FExact);
    FFree = FEnd = nullptr;
    Big<uint32_t>().swap(FOrder);
    FPos = 0;
    FStarted = false;
    FCurrent = nullptr;
    FCurrentTypes = nullptr;
    FCurrentIndex = 0;
}

char *OuterWindowRows::Room(char *row, size_t used, size_t need)
{
    if (row && size_t(FEnd - row) >= used + need)
        return row;
    char *to;
    size_t size = rtl::BigBlockSize;
    if (used + need <= size) {
        to = rtl::TakeBigBlock();
        FBlocks.push_back(to);
    } else {
        size = 2 * (used + need); // room for the row's next texts
        to = static_cast<char *>(std::malloc(size));
        if (!to)
            throw std::bad_alloc();
        FOwnMemory.emplace_back(to, size);
    }
    if (used)
        std::memcpy(to, row, used);
    FFree = to;
    FEnd = to + size;
    return to;
}

const OuterWindowRows::Exact &OuterWindowRows::ExactOf(size_t index, int column) const
{
    const uint64_t key = uint64_t(index) * uint64_t(FWidth) + uint64_t(column);
    const auto it = std::lower_bound(FExact.begin(), FExact.end(), key,
                                     [](const Exact &e, uint64_t k) { return e.Key < k; });
    return *it; // a value marked Elsewhere has its entry
}

OuterWindowRows::Cell OuterWindowRows::CellOf(const char *row, size_t index, int column) const
{
    Cell c;
    const uint8_t t = FTypes[index * size_t(FWidth) + size_t(column)];
    c.Type = t & TypeBits;
    const char *v;
    bool utf16 = false;
    const uint32_t n = rtl::PackedRow::Span(row, FWidth, column, v, &utf16);
    switch (c.Type) {
    case Integer:
        c.I = rtl::PackedRow::ReadInt(v, n);
        break;
    case Real:
        c.R = (t & Elsewhere) ? ExactOf(index, column).R : rtl::PackedRow::ReadFloat(v, n);
        break;
    case Text:
    case Blob:
        c.P = v;
        c.Len = n;
        c.Utf16 = utf16;
        c.Inexact = (t & Elsewhere) != 0;
        break;
    default:
        break;
    }
    return c;
}

// SQLite's comparison of two texts under the BINARY collation: their bytes in the database's
// encoding compared with memcmp (UTF-8: the code points in order).
int OuterWindowRows::CompareTexts(const Cell &a, const Cell &b) const
{
    if (!a.Utf16 && !b.Utf16) { // Latin-1: the bytes are the code points, in every encoding
        const uint32_t n = std::min(a.Len, b.Len);
        const int c = n ? std::memcmp(a.P, b.P, n) : 0;
        if (c)
            return c < 0 ? -1 : 1;
        return a.Len < b.Len ? -1 : a.Len > b.Len ? 1 : 0;
    }
    CodePoints x{a.P, a.Len, a.Utf16}, y{b.P, b.Len, b.Utf16};
    for (;;) {
        uint32_t cx = 0, cy = 0;
        const bool hx =
            FEncoding == SQLITE_UTF8 ? x.Next(cx) : x.NextUnit(cx, FEncoding == SQLITE_UTF16LE);
        const bool hy =
            FEncoding == SQLITE_UTF8 ? y.Next(cy) : y.NextUnit(cy, FEncoding == SQLITE_UTF16LE);
        if (!hx || !hy)
            return hx ? 1 : hy ? -1 : 0;
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
}

// SQLite's comparison of two values under the BINARY collation (sqlite3MemCompare).
int OuterWindowRows::Compare(const Cell &a, const Cell &b) const
{
    const int ca = ClassOf(a.Type), cb = ClassOf(b.Type);
    if (ca != cb)
        return ca < cb ? -1 : 1;
    switch (ca) {
    case 0:
        return 0;
    case 1:
        if (a.Type == SQLITE_INTEGER && b.Type == SQLITE_INTEGER)
            return a.I < b.I ? -1 : a.I > b.I ? 1 : 0;
        if (a.Type == SQLITE_FLOAT && b.Type == SQLITE_FLOAT)
            return a.R < b.R ? -1 : a.R > b.R ? 1 : 0;
        {
            // an integer against a real, exactly (as SQLite does with its long double)
            const long double x = a.Type == SQLITE_INTEGER ? (long double)a.I : a.R;
            const long double y = b.Type == SQLITE_INTEGER ? (long double)b.I : b.R;
            return x < y ? -1 : x > y ? 1 : 0;
        }
    case 2:
        return CompareTexts(a, b);
    default: {
        const uint32_t n = std::min(a.Len, b.Len);
        const int c = n ? std::memcmp(a.P, b.P, n) : 0;
        if (c)
            return c < 0 ? -1 : 1;
        return a.Len < b.Len ? -1 : a.Len > b.Len ? 1 : 0;
    }
    }
}

int OuterWindowRows::Fill(sqlite3_stmt *inner, int outputColumns,
                          int (*step)(sqlite3_stmt *, void *), void *context)
{
    Clear();
    const OuterWindowPlan &plan = *FPlan;
    FDb = sqlite3_db_handle(inner);
    FInnerWidth = sqlite3_column_count(inner);
    const int x = FInnerWidth - plan.PlainItems;
    if (x <= 0 || outputColumns != x + int(plan.Items.size()))
        return SQLITE_MISMATCH;
    // the names the windows and the order read, among the subquery's columns
    FColumnOf.assign(size_t(plan.Names.size()), -1);
    for (int n = 0; n < plan.Names.size(); ++n)
        for (int c = 0; c < x; ++c)
            if (QString::fromUtf8(sqlite3_column_name(inner, c)).toUpper() == plan.Names[n]) {
                if (FColumnOf[size_t(n)] >= 0)
                    return SQLITE_MISMATCH; // SQLite's choice among equal names
                FColumnOf[size_t(n)] = c;
            }
    for (int c : FColumnOf)
        if (c < 0)
            return SQLITE_MISMATCH; // SQLite reports the unknown column
    FOutput.clear();
    for (int c = 0; c < x; ++c)
        FOutput.push_back(c);
    int plain = x;
    for (int item : plan.Items)
        FOutput.push_back(item < 0 ? plain++ : -1 - item);
    FWidth = outputColumns;
    FFirstWindow = int(std::find_if(FOutput.begin(), FOutput.end(), [](int c) { return c < 0; }) -
                       FOutput.begin());
    FWindowSlots.clear();
    for (int s = 0; s < outputColumns; ++s)
        if (FOutput[size_t(s)] < 0)
            FWindowSlots.emplace_back(s, size_t(-1 - FOutput[size_t(s)]));
    FSeen.assign(size_t(FWidth), 0);

    // A text of a UTF-8 database is UTF-8 in every value of a run (SQLite converts functions'
    // results and bound texts to the database's encoding), and is read as its bytes, which
    // saves the copy that sqlite3_value_text makes of a text read from a page to end it with
    // a zero; a text of another database is read as SQLite's UTF-8.
    FEncoding = EncodingOf(FDb);
    const bool utf8 = FEncoding == SQLITE_UTF8;
    const size_t w = size_t(FInnerWidth);
    const size_t width = size_t(FWidth);
    // A row is written with narrow offsets and room for 8 bytes per value at its start and
    // after each text (a number, and a window's value, takes at most 8); the windows' values
    // keep their 8 bytes until they are written.
    const size_t header = rtl::PackedRow::HeaderSize(FWidth, false);
    const size_t numbers = 8 * width;
    const size_t fixed = header + numbers;

    // The columns the windows and the order read are copied out of each row as it is read,
    // while the row is in the cache, into arrays of their own (the later passes over them
    // would otherwise fetch every row again, one cache miss each); the texts a window or the
    // order compares are hashed then too, and looked up among the column's distinct values in
    // a pass of their own, where the table stays in the cache. A blank-padded column compares
    // without its trailing blanks, which this road cannot see: such a text gives the run back,
    // and so does a compared text whose bytes in the row are not the text itself (no UTF-8).
    const size_t names = size_t(plan.Names.size());
    std::vector<char> compared(names, 0);
    for (const Term &t : plan.OrderBy)
        compared[size_t(t.Name)] = 1;
    for (const Window &win : plan.Windows) {
        for (int p : win.Partition)
            compared[size_t(p)] = 1;
        for (const Term &t : win.Order)
            compared[size_t(t.Name)] = 1;
    }
    for (const Function &f : plan.Functions)
        if (f.F == Fn::Min || f.F == Fn::Max)
            compared[size_t(f.Arg)] = 1;
    struct Gathered {
        int Column = 0;
        bool Compared = false;
        Big<Cell> Cells;      // the column's value in each row, in the order read
        Big<uint64_t> Hashes; // the hash of each compared text or blob, in the order read
        DistinctBytes Texts;  // the distinct texts and blobs, in order of first appearance
        DistinctBytes Blobs;
    };
    std::vector<Gathered> gathered(names);
    for (size_t n = 0; n < names; ++n) {
        gathered[n].Column = FColumnOf[n];
        gathered[n].Compared = compared[n] != 0;
    }
    // the run before gives the size of the arrays that grow with the rows
    const size_t expected = plan.LastRows + plan.LastRows / 16;
    FRows.reserve(expected);
    for (Gathered &g : gathered)
        g.Cells.reserve(expected);
    FTypes.resize(std::max(expected, size_t(64)) * width);
    size_t typesUsed = 0;

    // A row's values are the handles sqlite3_column_value gives, whose accessors then take no
    // lock and check nothing more (the connection runs without SQLite's mutexes). SQLite keeps
    // a row's values one after the other, so that the handle of a column is that of the first
    // one and a fixed distance per column: where the handles of the first row are so, and a
    // row's last handle is where that distance puts it, the row's other handles are taken so
    // instead of with a call each (the texts of a UTF-8 database, read as their bytes, only).
    ptrdiff_t distance = 0;
    bool spaced = false, first = true;
    // per value of a row: the inner column it comes from (-1: a window's), and its handle's
    // distance from the first one's
    struct Source {
        int Inner;
        ptrdiff_t Offset;
    };
    std::vector<Source> sources(width);
    for (size_t s = 0; s < width; ++s)
        sources[s] = {FOutput[s], 0};
    uint8_t *const seen = FSeen.data();
    int rc;
    while ((rc = step(inner, context)) == SQLITE_ROW) {
        const size_t index = FRows.size();
        char *row = size_t(FEnd - FFree) >= fixed ? FFree : Room(FFree, 0, fixed);
        char *limit = FEnd;
        char *out = row + header;
        if (FTypes.size() < typesUsed + width)
            FTypes.resize(2 * FTypes.size());
        uint8_t *types = FTypes.data() + typesUsed;
        typesUsed += width;
        char *const base = reinterpret_cast<char *>(sqlite3_column_value(inner, 0));
        if (first) {
            first = false;
            if (utf8 && w >= 2) {
                distance = reinterpret_cast<char *>(sqlite3_column_value(inner, 1)) - base;
                spaced = distance > 0;
                for (size_t c = 2; spaced && c < w; ++c)
                    spaced = reinterpret_cast<char *>(sqlite3_column_value(inner, int(c))) ==
                             base + ptrdiff_t(c) * distance;
                for (Source &source : sources)
                    source.Offset = ptrdiff_t(source.Inner) * distance;
            }
        }
        const bool inPlace =
            spaced && reinterpret_cast<char *>(sqlite3_column_value(inner, int(w - 1))) ==
                          base + ptrdiff_t(w - 1) * distance;
        for (size_t s = 0; s < width; ++s) {
            const Source source = sources[s];
            uint16_t mark = 0;
            if (source.Inner < 0) { // a window's value, written after the windows
                types[s] = Null;
                out += 8;
            } else {
                sqlite3_value *value = inPlace || source.Inner == 0
                                           ? reinterpret_cast<sqlite3_value *>(base + source.Offset)
                                           : sqlite3_column_value(inner, source.Inner);
                const int type = sqlite3_value_type(value);
                types[s] = uint8_t(type);
                switch (type) {
                case SQLITE_INTEGER: {
                    const int64_t i = sqlite3_value_int64(value);
                    const uint32_t n = rtl::PackedRow::WriteInt(i, out);
                    out += n;
                    seen[s] |= uint8_t(SeenSmallInteger << (n > 4)); // or SeenLargeInteger
                    break;
                }
                case SQLITE_FLOAT: {
                    const double r = sqlite3_value_double(value);
                    out += rtl::PackedRow::WriteFloat(r, out);
                    seen[s] |= rtl::PackedRow::FloatIsSmallWhole(r) ? SeenSmallWhole : SeenReal;
                    if (r == 0 && std::signbit(r)) { // kept as 0
                        Exact e;
                        e.Key = index * width + s;
                        e.Type = Real;
                        e.R = r;
                        FExact.push_back(std::move(e));
                        types[s] |= Elsewhere;
                    }
                    break;
                }
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    const char *p = static_cast<const char *>(
                        type == SQLITE_TEXT && !utf8
                            ? static_cast<const void *>(sqlite3_value_text(value))
                            : sqlite3_value_blob(value));
                    const uint32_t n = uint32_t(sqlite3_value_bytes(value));
                    if (!p && n) {
                        Clear();
                        return SQLITE_NOMEM;
                    }
                    if (!n) {
                        if (type == SQLITE_BLOB)
                            seen[s] |= SeenBlob;
                        break;
                    }
                    // room for the bytes (a text as UTF-16 takes at most twice as many), and
                    // 8 bytes for each value after them
                    const size_t need = (type == SQLITE_TEXT ? 2 * size_t(n) : n) + numbers;
                    if (size_t(limit - out) < need) {
                        const size_t used = size_t(out - row);
                        row = Room(row, used, need);
                        limit = FEnd;
                        out = row + used;
                    }
                    if (type == SQLITE_BLOB) {
                        std::memcpy(out, p, n);
                        out += n;
                        seen[s] |= SeenBlob;
                        break;
                    }
                    seen[s] |= SeenText;
                    const int latin1 = rtl::PackedRow::Latin1FromUtf8(p, int(n), out);
                    if (latin1 >= 0) {
                        out += latin1;
                        break;
                    }
                    // other characters: as UTF-16, and the bytes themselves beside the row
                    // when they are no UTF-8 (the row keeps what a data set keeps of them)
                    const QString text = QString::fromUtf8(p, qsizetype(n));
                    bool utf16 = false;
                    const uint32_t kept = rtl::PackedRow::EncodeText(text, out, utf16);
                    out += kept;
                    if (utf16)
                        mark = uint16_t(rtl::PackedRow::NarrowMark);
                    if (text.toUtf8() != QByteArray::fromRawData(p, qsizetype(n))) {
                        Exact e;
                        e.Key = index * width + s;
                        e.Type = Text;
                        e.Bytes.assign(p, n);
                        FExact.push_back(std::move(e));
                        types[s] |= Elsewhere;
                    }
                    break;
                }
                default:
                    break;
                }
            }
            // the end of the value (past a narrow row's limit it is written again below)
            const uint16_t e = uint16_t(size_t(out - row) | mark);
            std::memcpy(row + 1 + 2 * s, &e, 2);
        }
        row[0] = 0;
        bool wide = false;
        if (size_t(out - row) >= rtl::PackedRow::NarrowLimit) {
            row = WriteWideRow(inner);
            if (!row) {
                Clear();
                return SQLITE_NOMEM;
            }
            wide = true;
        } else {
            FFree = out;
            if (!FOwnMemory.empty() && row == FOwnMemory.back().first)
                FFree = FEnd = nullptr; // memory of its own is the row's alone
        }
        FRows.push_back(row);
        for (size_t n = 0; n < names; ++n) {
            Gathered &g = gathered[n];
            // the value read from the row just written (a number as its storage type gives
            // it, a text or blob as its place in the row)
            Cell cell;
            const uint8_t t = types[g.Column];
            if (wide || (t & Elsewhere))
                cell = CellOf(row, index, g.Column);
            else {
                uint16_t e, b = uint16_t(header);
                std::memcpy(&e, row + 1 + 2 * g.Column, 2);
                if (g.Column)
                    std::memcpy(&b, row - 1 + 2 * g.Column, 2);
                b &= 0x7fff;
                const char *v = row + b;
                const uint32_t len = uint32_t(e & 0x7fff) - b;
                cell.Type = t;
                if (t == Integer)
                    cell.I = rtl::PackedRow::ReadInt(v, len);
                else if (t == Real)
                    cell.R = rtl::PackedRow::ReadFloat(v, len);
                else if (t != Null) {
                    cell.P = v;
                    cell.Len = len;
                    cell.Utf16 = (e & 0x8000) != 0;
                }
            }
            g.Cells.push_back(cell);
            if (!g.Compared)
                continue;
            if (cell.Type == SQLITE_TEXT) {
                if (cell.Inexact) {
                    Clear();
                    return SQLITE_MISMATCH;
                }
                if (cell.Len > 0) {
                    const char *last = cell.P + cell.Len - (cell.Utf16 ? 2 : 1);
                    if (last[0] == ' ' && (!cell.Utf16 || last[1] == 0)) {
                        Clear();
                        return SQLITE_MISMATCH;
                    }
                }
                g.Hashes.push_back(DistinctBytes::Hash(cell.P, cell.Len));
            } else if (cell.Type == SQLITE_BLOB)
                g.Hashes.push_back(DistinctBytes::Hash(cell.P, cell.Len));
        }
    }
    if (rc != SQLITE_DONE) {
        Clear();
        return rc;
    }
    FTypes.resize(typesUsed);
    const size_t rows = FRows.size();
    if (rows > UINT32_MAX)
        return SQLITE_MISMATCH;
    plan.LastRows = rows;

    FOrder.resize(rows);
    for (size_t r = 0; r < rows; ++r)
        FOrder[r] = uint32_t(r);
    const size_t nf = plan.Functions.size();
    Big<Cell> results(rows * nf); // the windows' values, row after row in the order read
    Big<uint32_t> scratch(rows);

    // Each column the windows compare or the order reads, as every row's place among the
    // column's distinct values in SQLite's order: 0 for NULL, then 1 .. the count of distinct
    // values, numbers before texts before blobs; values that compare equal (1 and 1.0) share a
    // place. Sorts then read small integers, and two rows' values are equal when their places
    // are.
    std::vector<Big<uint32_t>> rank(size_t(plan.Names.size()));
    std::vector<uint64_t> distinct(size_t(plan.Names.size()), 0);
    const auto rankColumn = [&](int name) {
        Big<uint32_t> &place = rank[size_t(name)];
        if (!place.empty() || rows == 0)
            return;
        Gathered &g = gathered[size_t(name)];
        const Cell *cells = g.Cells.data();
        place.assign(rows, 0);
        uint32_t next = 0; // the last place given
        // the numbers, by a key whose unsigned order is theirs when they are all integers or
        // all exact as reals, else by SQLite's comparison
        Big<uint32_t> numbers;
        numbers.reserve(rows);
        bool integers = true, exact = true;
        for (size_t r = 0; r < rows; ++r) {
            const Cell &c = cells[r];
            if (c.Type == SQLITE_INTEGER) {
                numbers.push_back(uint32_t(r));
                exact = exact && c.I >= -(int64_t(1) << 53) && c.I <= (int64_t(1) << 53);
            } else if (c.Type == SQLITE_FLOAT) {
                numbers.push_back(uint32_t(r));
                integers = false;
            }
        }
        if (!numbers.empty()) {
            const auto sameNumber = [&](uint32_t a, uint32_t b) {
                return Compare(cells[a], cells[b]) == 0;
            };
            if (integers || exact) {
                Big<uint64_t> key(rows);
                uint64_t least = UINT64_MAX, most = 0;
                for (const uint32_t r : numbers) {
                    const Cell &c = cells[r];
                    uint64_t k;
                    if (integers)
                        k = uint64_t(c.I) ^ (uint64_t(1) << 63);
                    else {
                        double d = c.Type == SQLITE_INTEGER ? double(c.I) : c.R;
                        if (d == 0)
                            d = 0; // -0.0 is 0
                        std::memcpy(&k, &d, 8);
                        k = (k >> 63) ? ~k : k | (uint64_t(1) << 63);
                    }
                    key[r] = k;
                    least = std::min(least, k);
                    most = std::max(most, k);
                }
                Big<uint32_t> spare(numbers.size());
                RadixSort(numbers, spare, most - least, [&](uint32_t r) { return key[r] - least; });
                for (size_t i = 0; i < numbers.size(); ++i) {
                    if (i == 0 || key[numbers[i]] != key[numbers[i - 1]])
                        ++next;
                    place[numbers[i]] = next;
                }
            } else {
                std::stable_sort(numbers.begin(), numbers.end(), [&](uint32_t a, uint32_t b) {
                    return Compare(cells[a], cells[b]) < 0;
                });
                for (size_t i = 0; i < numbers.size(); ++i) {
                    if (i == 0 || !sameNumber(numbers[i], numbers[i - 1]))
                        ++next;
                    place[numbers[i]] = next;
                }
            }
        }
        // the texts, then the blobs, by their distinct values in byte order: first each one's id
        // among its type's values
        for (size_t r = 0, k = 0; r < rows; ++r) {
            const Cell &c = cells[r];
            if (c.Type == SQLITE_TEXT)
                place[r] = g.Texts.Id(c.P, c.Len, c.Utf16, g.Hashes[k++]);
            else if (c.Type == SQLITE_BLOB)
                place[r] = g.Blobs.Id(c.P, c.Len, false, g.Hashes[k++]);
        }
        for (const uint8_t type : {uint8_t(SQLITE_TEXT), uint8_t(SQLITE_BLOB)}) {
            const std::vector<DistinctBytes::Value> values =
                (type == SQLITE_TEXT ? g.Texts : g.Blobs).Values();
            if (values.empty())
                continue;
            std::vector<uint32_t> byOrder(values.size());
            for (size_t i = 0; i < byOrder.size(); ++i)
                byOrder[i] = uint32_t(i);
            if (type == SQLITE_BLOB) // std::string_view compares bytes as unsigned, then the
                                     // length: memcmp's order
                std::sort(byOrder.begin(), byOrder.end(), [&](uint32_t x, uint32_t y) {
                    return values[x].Bytes < values[y].Bytes;
                });
            else
                std::sort(byOrder.begin(), byOrder.end(), [&](uint32_t x, uint32_t y) {
                    Cell a, b;
                    a.P = values[x].Bytes.data();
                    a.Len = uint32_t(values[x].Bytes.size());
                    a.Utf16 = values[x].Utf16;
                    b.P = values[y].Bytes.data();
                    b.Len = uint32_t(values[y].Bytes.size());
                    b.Utf16 = values[y].Utf16;
                    return CompareTexts(a, b) < 0;
                });
            std::vector<uint32_t> position(values.size());
            for (size_t i = 0; i < byOrder.size(); ++i)
                position[byOrder[i]] = next + 1 + uint32_t(i);
            for (size_t r = 0; r < rows; ++r)
                if (cells[r].Type == type)
                    place[r] = position[place[r]];
            next += uint32_t(values.size());
        }
        distinct[size_t(name)] = next;
    };
    // The rows' order stably sorted by the terms, the last term first.
    // A stable sort by terms that end with the last k terms the order is already sorted by,
    // where the columns of the order's other terms are among the sort's other terms, leaves
    // those k out: rows equal in the sort's other terms are equal in the order's other terms,
    // so the order has them by those k already (the desk's list order after its running sum).
    std::vector<Term> sortedBy; // the terms the rows' order is sorted by; none: as read
    const auto same = [](const Term &a, const Term &b) {
        return a.Name == b.Name && a.Desc == b.Desc && a.NullsFirst == b.NullsFirst;
    };
    const auto sortedAlready = [&](const std::vector<Term> &terms) {
        size_t best = 0;
        for (size_t k = 1; k <= std::min(terms.size(), sortedBy.size()); ++k) {
            if (!same(terms[terms.size() - k], sortedBy[sortedBy.size() - k]))
                break;
            bool among = true;
            for (size_t i = 0; among && i + k < sortedBy.size(); ++i) {
                among = false;
                for (size_t j = 0; !among && j + k < terms.size(); ++j)
                    among = terms[j].Name == sortedBy[i].Name;
            }
            if (among)
                best = k;
        }
        return best;
    };
    const auto sortBy = [&](const std::vector<Term> &terms) {
        for (const Term &t : terms)
            rankColumn(t.Name);
        const size_t left = sortedAlready(terms);
        if (!terms.empty())
            sortedBy = terms;
        for (size_t k = terms.size() - left; k-- > 0;) {
            const Term &t = terms[k];
            const uint32_t *place = rank[size_t(t.Name)].data();
            const uint64_t last = distinct[size_t(t.Name)] + 1;
            const uint64_t nulls = t.NullsFirst ? 0 : last;
            if (t.Desc)
                RadixSort(FOrder, scratch, last,
                          [&](uint32_t r) { return place[r] ? last - place[r] : nulls; });
            else
                RadixSort(FOrder, scratch, last,
                          [&](uint32_t r) { return place[r] ? uint64_t(place[r]) : nulls; });
        }
    };
    for (const Function &f : plan.Functions)
        if (f.F == Fn::Min || f.F == Fn::Max)
            rankColumn(f.Arg);

    // the distinct windows from the last written to the first, each over the order the
    // one before left
    for (int wi = int(plan.Windows.size()) - 1; wi >= 0; --wi) {
        const Window &win = plan.Windows[size_t(wi)];
        std::vector<size_t> fns;
        for (size_t f = 0; f < nf; ++f)
            if (plan.Functions[f].Window == wi)
                fns.push_back(f);
        // the partition ascending, NULL first, then the window's order
        std::vector<Term> sortTerms;
        for (int p : win.Partition) {
            Term t;
            t.Name = p;
            sortTerms.push_back(t);
        }
        sortTerms.insert(sortTerms.end(), win.Order.begin(), win.Order.end());
        sortBy(sortTerms);
        const auto equal = [&](uint32_t a, uint32_t b, size_t from, size_t to) {
            for (size_t k = from; k < to; ++k) {
                const Big<uint32_t> &place = rank[size_t(sortTerms[k].Name)];
                if (place[a] != place[b])
                    return false;
            }
            return true;
        };
        const size_t np = win.Partition.size();
        for (size_t start = 0; start < rows;) {
            size_t end = start + 1;
            while (end < rows && equal(FOrder[start], FOrder[end], 0, np))
                ++end;
            for (size_t f : fns) {
                const Function &fn = plan.Functions[f];
                // the values the aggregates read, in the rows' order of reading
                const Cell *arg = fn.Arg >= 0 ? gathered[size_t(fn.Arg)].Cells.data() : nullptr;
                const uint32_t *place =
                    fn.F == Fn::Min || fn.F == Fn::Max ? rank[size_t(fn.Arg)].data() : nullptr;
                // the aggregate's state
                int64_t count = 0;
                SumState sum{};
                bool failed = false;
                uint32_t best = 0; // min() and max(): the row of the first of the best values
                bool have = false;
                const auto add = [&](uint32_t row) {
                    switch (fn.F) {
                    case Fn::CountAll:
                        ++count;
                        break;
                    case Fn::Count:
                        if (arg[row].Type != SQLITE_NULL)
                            ++count;
                        break;
                    case Fn::Min:
                    case Fn::Max:
                        if (!place[row])
                            break;
                        if (!have || (fn.F == Fn::Max ? place[row] > place[best]
                                                      : place[row] < place[best])) {
                            best = row;
                            have = true;
                        }
                        break;
                    case Fn::Sum: {
                        // the suite's SUM: NULL and '' are left out, a text is read as a number
                        const Cell &c = arg[row];
                        if (c.Type == SQLITE_NULL || (c.Type == SQLITE_TEXT && c.Len == 0))
                            break;
                        if (c.Type == SQLITE_INTEGER)
                            SumAddInteger(sum, c.I, 1);
                        else if (c.Type == SQLITE_FLOAT)
                            SumAddNumber(sum, c.R, 1);
                        else {
                            // a text as its characters (a text that is no UTF-8 is kept as
                            // they are read from it), a blob as UTF-8
                            const QString text =
                                c.Type == SQLITE_TEXT
                                    ? QString(rtl::PackedRow::ReadText(c.P, c.Len, c.Utf16))
                                    : QString::fromUtf8(c.P, qsizetype(c.Len));
                            try {
                                SumAddNumber(sum, OraParseNumber(text), 1);
                            } catch (const EDatabaseError &) {
                                failed = true;
                            }
                        }
                        break;
                    }
                    case Fn::RowNumber:
                        ++count;
                        break;
                    }
                };
                const auto value = [&]() {
                    Cell c;
                    c.I = 0;
                    switch (fn.F) {
                    case Fn::Min:
                    case Fn::Max:
                        if (have) { // row best's value, written with the row's results
                            c.Type = FromRow;
                            c.I = int64_t(best);
                            c.Len = uint32_t(fn.Arg);
                        }
                        break;
                    case Fn::Sum:
                        c.Type = uint8_t(SumResult(sum, false, c.I, c.R));
                        if (c.Type == SQLITE_FLOAT && std::isnan(c.R))
                            c.Type = SQLITE_NULL; // SQLite keeps no NaN
                        break;
                    default:
                        c.Type = SQLITE_INTEGER;
                        c.I = count;
                        break;
                    }
                    return c;
                };
                const bool whole =
                    win.F == Frame::Whole || (win.F == Frame::RangeRunning && win.Order.empty());
                if (whole) {
                    for (size_t k = start; k < end; ++k)
                        add(FOrder[k]);
                    if (failed) {
                        Clear();
                        return SQLITE_MISMATCH; // SQLite raises the invalid number
                    }
                    const Cell c = value();
                    for (size_t k = start; k < end; ++k)
                        results[size_t(FOrder[k]) * nf + f] = c;
                    continue;
                }
                for (size_t k = start; k < end;) {
                    size_t last = k + 1;
                    if (win.F == Frame::RangeRunning)
                        while (last < end && equal(FOrder[k], FOrder[last], np, sortTerms.size()))
                            ++last;
                    for (size_t m = k; m < last; ++m)
                        add(FOrder[m]);
                    if (failed) {
                        Clear();
                        return SQLITE_MISMATCH;
                    }
                    const Cell c = value();
                    for (size_t m = k; m < last; ++m)
                        results[size_t(FOrder[m]) * nf + f] = c;
                    k = last;
                }
            }
            start = end;
        }
    }
    // the windows' values into the rows, one row after the other in the order read; min() and
    // max() give the value of another row, as gathered
    std::vector<Exact> pending;
    std::vector<const Exact *> exacts(nf, nullptr);
    for (size_t r = 0; r < rows; ++r) {
        Cell *values = results.data() + r * nf;
        for (size_t f = 0; f < nf; ++f)
            if (values[f].Type == FromRow) {
                const uint32_t best = uint32_t(values[f].I);
                const Gathered &g = gathered[values[f].Len];
                values[f] = g.Cells[best];
                exacts[f] = values[f].Inexact ? &ExactOf(best, g.Column) : nullptr;
            }
        PutResults(r, values, exacts.data(), pending);
    }
    if (!pending.empty()) {
        FExact.insert(FExact.end(), pending.begin(), pending.end());
        std::sort(FExact.begin(), FExact.end(),
                  [](const Exact &a, const Exact &b) { return a.Key < b.Key; });
    }
    sortBy(plan.OrderBy);
    return SQLITE_DONE;
}

// Copies the rows, in the order served, one after the other into new blocks (a row in memory
// of its own stays there), and gives the blocks they were read into back: a data set that takes
// the rows walks them, again and again, in that order, and so its memory in order.
void OuterWindowRows::InOrderServed()
{
    const size_t rows = FOrder.size();
    bool asRead = true;
    for (size_t i = 0; asRead && i < rows; ++i)
        asRead = FOrder[i] == i;
    if (asRead)
        return;
    std::vector<char *> read;
    read.swap(FBlocks);
    std::vector<char *> own;
    for (const auto &m : FOwnMemory)
        own.push_back(m.first);
    std::sort(own.begin(), own.end());
    FFree = FEnd = nullptr;
    constexpr size_t ahead = 8;
    for (size_t i = 0; i < rows; ++i) {
        if (i + ahead < rows) {
            const char *next = FRows[FOrder[i + ahead]];
            for (int line = 0; line < 5; ++line)
                __builtin_prefetch(next + 64 * line);
        }
        const uint32_t r = FOrder[i];
        char *from = FRows[r];
        if (std::binary_search(own.begin(), own.end(), from))
            continue;
        const size_t size = FSizes[r];
        char *to = size_t(FEnd - FFree) >= size ? FFree : Room(nullptr, 0, size);
        std::memcpy(to, from, size);
        FRows[r] = to;
        FFree = to + size;
    }
    for (char *b : read)
        rtl::GiveBigBlock(b);
}

static_assert(SQLITE_INTEGER == 1 && SQLITE_FLOAT == 2 && SQLITE_TEXT == 3 && SQLITE_BLOB == 4 &&
              SQLITE_NULL == 5);

// The bytes of the current SQLite row's values in a row with wide offsets; the windows' values
// keep 8 bytes each. The row is written where the one begun with narrow offsets was, or in new
// memory.
char *OuterWindowRows::WriteWideRow(sqlite3_stmt *inner)
{
    const int n = FWidth;
    std::string values;
    std::vector<uint32_t> ends(static_cast<size_t>(n));
    char number[8];
    for (int s = 0; s < n; ++s) {
        const int c = FOutput[size_t(s)];
        bool utf16 = false;
        if (c < 0)
            values.append(8, '\0');
        else {
            sqlite3_value *value = sqlite3_column_value(inner, c);
            switch (sqlite3_value_type(value)) {
            case SQLITE_INTEGER:
                values.append(number, rtl::PackedRow::WriteInt(sqlite3_value_int64(value), number));
                break;
            case SQLITE_FLOAT:
                values.append(number,
                              rtl::PackedRow::WriteFloat(sqlite3_value_double(value), number));
                break;
            case SQLITE_TEXT: {
                const char *p = reinterpret_cast<const char *>(sqlite3_value_text(value));
                const int size = sqlite3_value_bytes(value);
                if (!p && size)
                    return nullptr;
                if (!size)
                    break;
                const size_t at = values.size();
                values.resize(at + 2 * size_t(size));
                const int latin1 = rtl::PackedRow::Latin1FromUtf8(p, size, values.data() + at);
                if (latin1 >= 0)
                    values.resize(at + size_t(latin1));
                else
                    values.resize(at + rtl::PackedRow::EncodeText(QString::fromUtf8(p, size),
                                                                  values.data() + at, utf16));
                break;
            }
            case SQLITE_BLOB: {
                const char *p = static_cast<const char *>(sqlite3_value_blob(value));
                const int size = sqlite3_value_bytes(value);
                if (!p && size)
                    return nullptr;
                values.append(p ? p : "", size_t(size));
                break;
            }
            default:
                break;
            }
        }
        ends[size_t(s)] = uint32_t(values.size()) | (utf16 ? rtl::PackedRow::WideMark : 0u);
    }
    const size_t header = rtl::PackedRow::HeaderSize(n, true);
    const size_t size = header + values.size();
    char *row = FFree && size_t(FEnd - FFree) >= size ? FFree : Room(nullptr, 0, size);
    rtl::PackedRow::WriteHeader(row, ends.data(), n, true);
    std::memcpy(row + header, values.data(), values.size());
    FFree = row + size;
    if (!FOwnMemory.empty() && row == FOwnMemory.back().first)
        FFree = FEnd = nullptr; // memory of its own is the row's alone
    return row;
}

// Writes the windows' values of row `index` into the 8 bytes each keeps: in place when the row
// has narrow offsets and every value takes 8 bytes at most (the bytes after each move down),
// else the row is written again in new memory. `exacts` gives the exact value of a text that
// the row cannot hold as it is.
void OuterWindowRows::PutResults(size_t index, const Cell *results, const Exact *const *exacts,
                                 std::vector<Exact> &pending)
{
    const int n = FWidth;
    char *row = FRows[index];
    uint8_t *types = FTypes.data() + index * size_t(n);
    struct Piece {
        const char *P;
        uint32_t Len;
        bool Utf16;
        char Number[8];
    };
    const size_t windows = size_t(n - FFirstWindow);
    Piece few[16];
    std::unique_ptr<Piece[]> more(windows > 16 ? new Piece[windows] : nullptr);
    Piece *piece = windows > 16 ? more.get() : few;
    bool inPlace = !(row[0] & 1);
    uint8_t *const seen = FSeen.data();
    for (const auto &[s, f] : FWindowSlots) {
        const Cell &c = results[f];
        Piece &p = piece[s - FFirstWindow];
        p.P = p.Number;
        p.Len = 0;
        p.Utf16 = false;
        types[s] = c.Type;
        switch (c.Type) {
        case Integer:
            p.Len = rtl::PackedRow::WriteInt(c.I, p.Number);
            seen[s] |= c.I >= INT32_MIN && c.I <= INT32_MAX ? SeenSmallInteger : SeenLargeInteger;
            break;
        case Real:
            p.Len = rtl::PackedRow::WriteFloat(c.R, p.Number);
            seen[s] |= rtl::PackedRow::FloatIsSmallWhole(c.R) ? SeenSmallWhole : SeenReal;
            if (c.R == 0 && std::signbit(c.R)) {
                Exact e;
                e.Key = uint64_t(index) * uint64_t(n) + uint64_t(s);
                e.Type = Real;
                e.R = c.R;
                pending.push_back(std::move(e));
                types[s] |= Elsewhere;
            }
            break;
        case Text:
        case Blob:
            p.P = c.P;
            p.Len = c.Len;
            p.Utf16 = c.Utf16 && c.Len;
            if (c.Len || c.Type == Blob)
                seen[s] |= c.Type == Text ? SeenText : SeenBlob;
            if (c.Inexact) {
                Exact e = *exacts[f];
                e.Key = uint64_t(index) * uint64_t(n) + uint64_t(s);
                pending.push_back(std::move(e));
                types[s] |= Elsewhere;
            }
            inPlace = inPlace && c.Len <= 8;
            break;
        default:
            types[s] = Null;
            break;
        }
    }
    if (inPlace) {
        // from the first window's value on: each window's value in its room, and the values
        // after it moved down by the room it leaves, a run of carried values at a time
        uint32_t begin = uint32_t(rtl::PackedRow::HeaderSize(n, false));
        if (FFirstWindow > 0) {
            uint16_t e;
            std::memcpy(&e, row + 1 + 2 * (FFirstWindow - 1), 2);
            begin = e & 0x7fff;
        }
        uint32_t shift = 0, run = begin; // where the run of carried values not moved begins
        const int *output = FOutput.data();
        for (int s = FFirstWindow; s < n; ++s) {
            uint16_t e;
            std::memcpy(&e, row + 1 + 2 * s, 2);
            const uint32_t end = e & 0x7fff;
            if (output[s] < 0) {
                if (shift && begin > run)
                    std::memmove(row + run - shift, row + run, begin - run);
                const Piece &p = piece[s - FFirstWindow];
                char *to = row + begin - shift;
                if (p.P == p.Number)
                    std::memcpy(to, p.Number, 8); // within the room it had, and before it
                else if (p.Len)
                    std::memcpy(to, p.P, p.Len);
                e = uint16_t((begin - shift + p.Len) |
                             (p.Utf16 ? uint16_t(rtl::PackedRow::NarrowMark) : uint16_t(0)));
                shift += (end - begin) - p.Len;
                run = end;
            } else
                e = uint16_t((end - shift) | (e & rtl::PackedRow::NarrowMark));
            std::memcpy(row + 1 + 2 * s, &e, 2);
            begin = end;
        }
        if (shift && begin > run)
            std::memmove(row + run - shift, row + run, begin - run);
        FSizes.push_back(begin - shift);
        return;
    }
    // written again: every value's bytes, the windows' from their pieces
    std::vector<std::pair<const char *, uint32_t>> spans(static_cast<size_t>(n));
    std::vector<uint32_t> ends(static_cast<size_t>(n));
    size_t total = 0;
    for (int s = 0; s < n; ++s) {
        const char *v;
        bool utf16 = false;
        uint32_t len;
        if (FOutput[size_t(s)] < 0) {
            const Piece &p = piece[s - FFirstWindow];
            v = p.P;
            len = p.Len;
            utf16 = p.Utf16;
        } else
            len = rtl::PackedRow::Span(row, n, s, v, &utf16);
        spans[size_t(s)] = {v, len};
        total += len;
        ends[size_t(s)] = uint32_t(total) | (utf16 && len ? rtl::PackedRow::WideMark : 0u);
    }
    const bool wide = rtl::PackedRow::NeedsWide(n, total);
    const size_t header = rtl::PackedRow::HeaderSize(n, wide);
    const size_t size = header + total;
    char *to = FFree && size_t(FEnd - FFree) >= size ? FFree : Room(nullptr, 0, size);
    rtl::PackedRow::WriteHeader(to, ends.data(), n, wide);
    char *dst = to + header;
    for (const auto &[v, len] : spans) {
        if (len)
            std::memcpy(dst, v, len);
        dst += len;
    }
    FFree = to + size;
    if (!FOwnMemory.empty() && to == FOwnMemory.back().first)
        FFree = FEnd = nullptr;
    FRows[index] = to;
    FSizes.push_back(uint32_t(size));
}

bool OuterWindowRows::Next()
{
    if (!FStarted)
        FStarted = true;
    else if (FPos < FOrder.size())
        ++FPos;
    if (FPos >= FOrder.size()) {
        FCurrent = nullptr;
        FCurrentTypes = nullptr;
        return false;
    }
    FCurrentIndex = FOrder[FPos];
    FCurrent = FRows[FCurrentIndex];
    FCurrentTypes = FTypes.data() + FCurrentIndex * size_t(FWidth);
    // The rows are served in an order other than that of their memory: the ones a few rows
    // ahead, and their storage types, are fetched into the cache meanwhile.
    constexpr size_t ahead = 4;
    if (FPos + ahead < FOrder.size()) {
        const uint32_t next = FOrder[FPos + ahead];
        const char *row = FRows[next];
        for (int line = 0; line < 6; ++line)
            __builtin_prefetch(row + 64 * line);
        __builtin_prefetch(FTypes.data() + next * size_t(FWidth));
    }
    return true;
}

bool OuterWindowRows::PackedAs(const std::vector<rtl::SlotKind> &kinds) const
{
    if (kinds.size() != size_t(FWidth))
        return false;
    constexpr uint8_t numbers = SeenSmallInteger | SeenLargeInteger | SeenSmallWhole | SeenReal;
    for (size_t s = 0; s < kinds.size(); ++s) {
        // what a data set writes otherwise than the road: a text or blob read as a number, a
        // real other than a small whole number as an integer, an integer of more than 4 bytes
        // as a real, a number or blob as a text, a number or text as a blob
        uint8_t other = 0;
        switch (kinds[s]) {
        case rtl::SlotKind::Int:
            other = SeenText | SeenBlob | SeenReal;
            break;
        case rtl::SlotKind::Float:
            other = SeenText | SeenBlob | SeenLargeInteger;
            break;
        case rtl::SlotKind::Text:
            other = numbers | SeenBlob;
            break;
        case rtl::SlotKind::Bytes:
            other = numbers | SeenText;
            break;
        }
        if (FSeen[s] & other)
            return false;
    }
    return true;
}

// Puts the value into "SELECT ?1" and steps it, so that SQLite's own conversions read it.
void OuterWindowRows::Convert(int type, int64_t i, double r, const char *p, int size) const
{
    if (!FConverter)
        sqlite3_prepare_v2(FDb, "SELECT ?1", -1, &FConverter, nullptr);
    sqlite3_reset(FConverter);
    switch (type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(FConverter, 1, i);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(FConverter, 1, r);
        break;
    case SQLITE_TEXT:
        sqlite3_bind_text(FConverter, 1, size ? p : "", size, SQLITE_STATIC);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(FConverter, 1, size ? p : "", size, SQLITE_STATIC);
        break;
    default:
        sqlite3_bind_null(FConverter, 1);
        break;
    }
    sqlite3_step(FConverter);
}

const char *OuterWindowRows::Utf8Of(const Cell &c, size_t index, int column, int &size) const
{
    if (c.Type == Blob) {
        size = int(c.Len);
        return c.Len ? c.P : "";
    }
    if (c.Inexact) {
        const Exact &e = ExactOf(index, column);
        size = int(e.Bytes.size());
        return e.Bytes.c_str();
    }
    if (!c.Utf16) {
        // Latin-1: ASCII as it is, the other characters in two bytes each
        uint32_t high = 0;
        for (uint32_t k = 0; k < c.Len; ++k)
            high += uint8_t(c.P[k]) >> 7;
        if (!high) {
            size = int(c.Len);
            return c.Len ? c.P : "";
        }
        FConverted.resize(size_t(c.Len) + high);
        char *o = FConverted.data();
        for (uint32_t k = 0; k < c.Len; ++k) {
            const uint8_t b = uint8_t(c.P[k]);
            if (b < 0x80)
                *o++ = char(b);
            else {
                *o++ = char(0xC0 | (b >> 6));
                *o++ = char(0x80 | (b & 0x3F));
            }
        }
    } else {
        const QByteArray utf8 = rtl::PackedRow::ReadText(c.P, c.Len, true).toUtf8();
        FConverted.assign(utf8.constData(), size_t(utf8.size()));
    }
    size = int(FConverted.size());
    return FConverted.c_str();
}

const char *OuterWindowRows::Bytes(int column, int &size) const
{
    const Cell c = CellOf(FCurrent, FCurrentIndex, column);
    switch (c.Type) {
    case Text:
    case Blob:
        return Utf8Of(c, FCurrentIndex, column, size);
    case Null:
        size = 0;
        return nullptr;
    default: {
        Convert(c.Type, c.I, c.R, nullptr, 0);
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(FConverter, 0));
        FConverted.assign(p ? p : "", size_t(sqlite3_column_bytes(FConverter, 0)));
        sqlite3_reset(FConverter);
        size = int(FConverted.size());
        return FConverted.c_str();
    }
    }
}

int64_t OuterWindowRows::Int64Of(int column) const
{
    const Cell c = CellOf(FCurrent, FCurrentIndex, column);
    switch (c.Type) {
    case Integer:
        return c.I;
    case Real:
        return DoubleToInt64(c.R);
    case Null:
        return 0;
    default: {
        int size = 0;
        const char *p = Utf8Of(c, FCurrentIndex, column, size);
        const std::string bytes(p, size_t(size)); // Convert reuses FConverted
        Convert(c.Type, 0, 0, bytes.data(), size);
        const int64_t v = sqlite3_column_int64(FConverter, 0);
        sqlite3_reset(FConverter);
        return v;
    }
    }
}

double OuterWindowRows::DoubleOf(int column) const
{
    const Cell c = CellOf(FCurrent, FCurrentIndex, column);
    switch (c.Type) {
    case Integer:
        return double(c.I);
    case Real:
        return c.R;
    case Null:
        return 0;
    default: {
        int size = 0;
        const char *p = Utf8Of(c, FCurrentIndex, column, size);
        const std::string bytes(p, size_t(size));
        Convert(c.Type, 0, 0, bytes.data(), size);
        const double v = sqlite3_column_double(FConverter, 0);
        sqlite3_reset(FConverter);
        return v;
    }
    }
}

} // namespace orlex::engine
