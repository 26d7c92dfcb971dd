#include "platform/db/engine/OuterWindows.h"

#include "platform/db/engine/Functions.h"
#include "platform/rtl/BigBlocks.h"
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

// The distinct byte strings of a column and an id for each, in order of first appearance: an
// open-addressing table of their hashes, lengths and ids, and a copy of each value's bytes
// one after the other, so that a look-up compares with bytes near each other rather than with
// the row the value was first read from.
class DistinctBytes {
public:
    // The id of the value `p`, `n`, whose Hash is `h`.
    uint32_t Id(const char *p, uint32_t n, uint64_t h)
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
                return s.Id - 1;
            }
            if (s.Hash == h && s.Len == n &&
                (n == 0 || std::memcmp(FBytes.data() + FStart[s.Id - 1], p, n) == 0))
                return s.Id - 1;
        }
    }
    size_t Count() const { return FStart.size() - 1; }
    // The values in order of first appearance (until the next Id).
    std::vector<std::string_view> Values() const
    {
        std::vector<std::string_view> values;
        values.reserve(Count());
        for (size_t k = 0; k < Count(); ++k)
            values.emplace_back(FBytes.data() + FStart[k], FStart[k + 1] - FStart[k]);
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

// Whether the database's texts are UTF-8.
bool IsUtf8(sqlite3 *db)
{
    bool utf8 = false;
    sqlite3_exec(
        db, "PRAGMA encoding",
        [](void *out, int, char **values, char **) {
            *static_cast<bool *>(out) = values[0] && std::strcmp(values[0], "UTF-8") == 0;
            return 0;
        },
        &utf8, nullptr);
    return utf8;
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
    for (char *m : FOwnMemory)
        std::free(m);
    std::vector<char *>().swap(FBlocks);
    std::vector<char *>().swap(FOwnMemory);
    Big<const char *>().swap(FRows);
    FFree = FEnd = nullptr;
    Big<Cell>().swap(FResults);
    Big<uint32_t>().swap(FOrder);
    FPos = 0;
    FStarted = false;
    FCurrent = nullptr;
    FCurrentResults = nullptr;
}

char *OuterWindowRows::Room(char *row, size_t used, size_t need)
{
    if (size_t(FEnd - row) >= used + need)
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
        FOwnMemory.push_back(to);
    }
    if (used)
        std::memcpy(to, row, used);
    FFree = to;
    FEnd = to + size;
    return to;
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

    // the rows; a text of a UTF-8 database is UTF-8 in every value of a run (SQLite converts
    // functions' results and bound texts to the database's encoding), and is read as its bytes,
    // which saves the copy that sqlite3_value_text makes of a text read from a page to end it
    // with a zero
    const bool utf8 = IsUtf8(FDb);
    const size_t w = size_t(FInnerWidth);
    FTypesSize = (w + 7) & ~size_t(7);
    const size_t fixed = FTypesSize + 8 * w;

    // The columns the windows and the order read are copied out of each row as it is read,
    // while the row is in the cache, into arrays of their own (the later passes over them
    // would otherwise fetch every row again, one cache miss each); the texts a window or the
    // order compares are hashed then too, and looked up among the column's distinct values in
    // a pass of their own, where the table stays in the cache. A blank-padded column compares
    // without its trailing blanks, which this road cannot see: such a text gives the run back.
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
        size_t Column = 0;
        bool Compared = false;
        Big<Cell> Cells;      // the column's value in each row, in the order read
        Big<uint64_t> Hashes; // the hash of each compared text or blob, in the order read
        DistinctBytes Texts;  // the distinct texts and blobs, in order of first appearance
        DistinctBytes Blobs;
    };
    std::vector<Gathered> gathered(names);
    for (size_t n = 0; n < names; ++n) {
        gathered[n].Column = size_t(FColumnOf[n]);
        gathered[n].Compared = compared[n] != 0;
    }
    // A row's values are the handles sqlite3_column_value gives, whose accessors then take no
    // lock and check nothing more (the connection runs without SQLite's mutexes). SQLite keeps
    // a row's values one after the other, so that the handle of a column is that of the first
    // one and a fixed distance per column: where the handles of the first row are so, and a
    // row's last handle is where that distance puts it, the row's other handles are taken so
    // instead of with a call each (the texts of a UTF-8 database, read as their bytes, only).
    ptrdiff_t distance = 0;
    bool spaced = false, first = true;
    int rc;
    while ((rc = step(inner, context)) == SQLITE_ROW) {
        char *row = size_t(FEnd - FFree) >= fixed ? FFree : Room(FFree, 0, fixed);
        size_t used = fixed;
        char *const base = reinterpret_cast<char *>(sqlite3_column_value(inner, 0));
        if (first) {
            first = false;
            if (utf8 && w >= 2) {
                distance = reinterpret_cast<char *>(sqlite3_column_value(inner, 1)) - base;
                spaced = distance > 0;
                for (size_t c = 2; spaced && c < w; ++c)
                    spaced = reinterpret_cast<char *>(sqlite3_column_value(inner, int(c))) ==
                             base + ptrdiff_t(c) * distance;
            }
        }
        const bool inPlace =
            spaced && reinterpret_cast<char *>(sqlite3_column_value(inner, int(w - 1))) ==
                          base + ptrdiff_t(w - 1) * distance;
        for (size_t c = 0; c < w; ++c) {
            sqlite3_value *value =
                c == 0    ? reinterpret_cast<sqlite3_value *>(base)
                : inPlace ? reinterpret_cast<sqlite3_value *>(base + ptrdiff_t(c) * distance)
                          : sqlite3_column_value(inner, int(c));
            const int type = sqlite3_value_type(value);
            row[c] = char(type);
            char *v = row + FTypesSize + 8 * c;
            switch (type) {
            case SQLITE_INTEGER: {
                const int64_t i = sqlite3_value_int64(value);
                std::memcpy(v, &i, 8);
                break;
            }
            case SQLITE_FLOAT: {
                const double r = sqlite3_value_double(value);
                std::memcpy(v, &r, 8);
                break;
            }
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const void *p = type == SQLITE_TEXT && !utf8
                                    ? static_cast<const void *>(sqlite3_value_text(value))
                                    : sqlite3_value_blob(value);
                const uint32_t n = uint32_t(sqlite3_value_bytes(value));
                if (!p && n) {
                    Clear();
                    return SQLITE_NOMEM;
                }
                if (n) {
                    if (size_t(FEnd - row) < used + n)
                        row = Room(row, used, n);
                    v = row + FTypesSize + 8 * c;
                    std::memcpy(row + used, p, n);
                }
                const uint32_t off = uint32_t(used);
                std::memcpy(v, &off, 4);
                std::memcpy(v + 4, &n, 4);
                used += n;
                break;
            }
            default:
                std::memset(v, 0, 8);
                break;
            }
        }
        FFree = row + ((used + 7) & ~size_t(7));
        if (!FOwnMemory.empty() && row == FOwnMemory.back())
            FFree = FEnd = nullptr; // memory of its own is the row's alone
        FRows.push_back(row);
        for (Gathered &g : gathered) {
            const Cell c = CellOf(row, g.Column);
            g.Cells.push_back(c);
            if (!g.Compared)
                continue;
            if (c.Type == SQLITE_TEXT) {
                if (c.Len > 0 && c.P[c.Len - 1] == ' ') {
                    Clear();
                    return SQLITE_MISMATCH;
                }
                g.Hashes.push_back(DistinctBytes::Hash(c.P, c.Len));
            } else if (c.Type == SQLITE_BLOB)
                g.Hashes.push_back(DistinctBytes::Hash(c.P, c.Len));
        }
    }
    if (rc != SQLITE_DONE) {
        Clear();
        return rc;
    }
    const size_t rows = FRows.size();
    if (rows > UINT32_MAX)
        return SQLITE_MISMATCH;

    FOrder.resize(rows);
    for (size_t r = 0; r < rows; ++r)
        FOrder[r] = uint32_t(r);
    const size_t nf = plan.Functions.size();
    FResults.assign(rows * nf, Cell());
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
                place[r] = g.Texts.Id(c.P, c.Len, g.Hashes[k++]);
            else if (c.Type == SQLITE_BLOB)
                place[r] = g.Blobs.Id(c.P, c.Len, g.Hashes[k++]);
        }
        for (const uint8_t type : {uint8_t(SQLITE_TEXT), uint8_t(SQLITE_BLOB)}) {
            const std::vector<std::string_view> values =
                (type == SQLITE_TEXT ? g.Texts : g.Blobs).Values();
            if (values.empty())
                continue;
            // std::string_view compares bytes as unsigned, then the length: memcmp's order
            std::vector<uint32_t> byOrder(values.size());
            for (size_t i = 0; i < byOrder.size(); ++i)
                byOrder[i] = uint32_t(i);
            std::sort(byOrder.begin(), byOrder.end(),
                      [&](uint32_t x, uint32_t y) { return values[x] < values[y]; });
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
                            try {
                                SumAddNumber(sum,
                                             OraParseNumber(QString::fromUtf8(c.P, int(c.Len))), 1);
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
                        if (have)
                            c = CellOf(FRows[best], size_t(FColumnOf[size_t(fn.Arg)]));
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
                        FResults[size_t(FOrder[k]) * nf + f] = c;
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
                        FResults[size_t(FOrder[m]) * nf + f] = c;
                    k = last;
                }
            }
            start = end;
        }
    }
    sortBy(plan.OrderBy);
    // the rows' addresses in the order they are served, read one after the other by Next
    Big<const char *> served(rows);
    for (size_t i = 0; i < rows; ++i)
        served[i] = FRows[FOrder[i]];
    FRows.swap(served);
    return SQLITE_DONE;
}

static_assert(SQLITE_INTEGER == 1 && SQLITE_FLOAT == 2 && SQLITE_TEXT == 3 && SQLITE_BLOB == 4 &&
              SQLITE_NULL == 5);

bool OuterWindowRows::Next()
{
    if (!FStarted)
        FStarted = true;
    else if (FPos < FOrder.size())
        ++FPos;
    if (FPos >= FOrder.size()) {
        FCurrent = nullptr;
        FCurrentResults = nullptr;
        return false;
    }
    const size_t functions = FPlan->Functions.size();
    FCurrent = FRows[FPos];
    FCurrentResults = FResults.data() + size_t(FOrder[FPos]) * functions;
    // The rows are served in an order other than that of their memory: the ones a few rows
    // ahead, and their window functions' values, are fetched into the cache meanwhile.
    constexpr size_t ahead = 4;
    if (FPos + ahead < FOrder.size()) {
        const char *next = FRows[FPos + ahead];
        for (int line = 0; line < 8; ++line)
            __builtin_prefetch(next + 64 * line);
        __builtin_prefetch(FResults.data() + size_t(FOrder[FPos + ahead]) * functions);
    }
    return true;
}

// Puts the value into "SELECT ?1" and steps it, so that SQLite's own conversions read it.
void OuterWindowRows::Convert(const Cell &c) const
{
    if (!FConverter)
        sqlite3_prepare_v2(FDb, "SELECT ?1", -1, &FConverter, nullptr);
    sqlite3_reset(FConverter);
    const char *p = c.Type == SQLITE_TEXT || c.Type == SQLITE_BLOB ? c.P : nullptr;
    switch (c.Type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(FConverter, 1, c.I);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(FConverter, 1, c.R);
        break;
    case SQLITE_TEXT:
        sqlite3_bind_text(FConverter, 1, c.Len ? p : "", int(c.Len), SQLITE_STATIC);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(FConverter, 1, c.Len ? p : "", int(c.Len), SQLITE_STATIC);
        break;
    default:
        sqlite3_bind_null(FConverter, 1);
        break;
    }
    sqlite3_step(FConverter);
}

int64_t OuterWindowRows::Int64Of(const Cell &c) const
{
    switch (c.Type) {
    case SQLITE_INTEGER:
        return c.I;
    case SQLITE_FLOAT:
        return DoubleToInt64(c.R);
    case SQLITE_NULL:
        return 0;
    default: {
        Convert(c);
        const int64_t v = sqlite3_column_int64(FConverter, 0);
        sqlite3_reset(FConverter);
        return v;
    }
    }
}

double OuterWindowRows::DoubleOf(const Cell &c) const
{
    switch (c.Type) {
    case SQLITE_INTEGER:
        return double(c.I);
    case SQLITE_FLOAT:
        return c.R;
    case SQLITE_NULL:
        return 0;
    default: {
        Convert(c);
        const double v = sqlite3_column_double(FConverter, 0);
        sqlite3_reset(FConverter);
        return v;
    }
    }
}

const char *OuterWindowRows::BytesOf(const Cell &c, int &size) const
{
    switch (c.Type) {
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        size = int(c.Len);
        return c.Len ? c.P : "";
    case SQLITE_NULL:
        size = 0;
        return nullptr;
    default: {
        Convert(c);
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(FConverter, 0));
        FConverted.assign(p ? p : "", size_t(sqlite3_column_bytes(FConverter, 0)));
        sqlite3_reset(FConverter);
        size = int(FConverted.size());
        return FConverted.c_str();
    }
    }
}

} // namespace orlex::engine
