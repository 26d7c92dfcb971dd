#include "platform/db/engine/UnionArms.h"

#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace orlex::engine {

namespace {

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The text of SQLite's dialect as the translator writes it, read for its structure: quotes,
// groups and words at the top level.
class Scan {
public:
    explicit Scan(const QString &s) : S(s) {}

    // One past the quoted text ('..' or "..") that starts at i, or -1.
    int QuotedEnd(int i) const
    {
        const QChar q = S[i];
        for (int k = i + 1; k < S.size(); ++k)
            if (S[k] == q) {
                if (k + 1 < S.size() && S[k + 1] == q) {
                    ++k;
                    continue;
                }
                return k + 1;
            }
        return -1;
    }

    // One past the parenthesis that closes the one at i, or -1.
    int GroupEnd(int i) const
    {
        int depth = 0;
        for (int k = i; k < S.size();) {
            const QChar c = S[k];
            if (c == u'\'' || c == u'"') {
                k = QuotedEnd(k);
                if (k < 0)
                    return -1;
                continue;
            }
            if (c == u'(')
                ++depth;
            else if (c == u')' && --depth == 0)
                return k + 1;
            ++k;
        }
        return -1;
    }

    // Whether the word starts at i as a whole word, in any case.
    bool WordAt(int i, QLatin1String word) const
    {
        if (i < 0 || i + word.size() > S.size() || (i > 0 && IsNameChar(S[i - 1])))
            return false;
        if (QStringView(S).mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        return i + word.size() == S.size() || !IsNameChar(S[i + word.size()]);
    }

    // The places in [b, e) outside quotes and groups where a word or character starts;
    // false when a quote or group is not closed inside.
    bool TopLevel(int b, int e, std::vector<int> &at) const
    {
        for (int k = b; k < e;) {
            const QChar c = S[k];
            if (c == u'\'' || c == u'"') {
                k = QuotedEnd(k);
                if (k < 0 || k > e)
                    return false;
                continue;
            }
            if (c == u'(') {
                k = GroupEnd(k);
                if (k < 0 || k > e)
                    return false;
                continue;
            }
            if (c == u')')
                return false;
            if (!IsNameChar(c) || k == b || !IsNameChar(S[k - 1]))
                at.push_back(k);
            ++k;
        }
        return true;
    }

    int SkipBlanks(int i, int e) const
    {
        while (i < e && S[i].isSpace())
            ++i;
        return i;
    }

    // One past the name (a word or a quoted name) at i, or -1.
    int NameEnd(int i, int e) const
    {
        if (i >= e)
            return -1;
        if (S[i] == u'"') {
            const int k = QuotedEnd(i);
            return k < 0 || k > e ? -1 : k;
        }
        if (!IsNameStart(S[i]))
            return -1;
        int k = i + 1;
        while (k < e && IsNameChar(S[k]))
            ++k;
        return k;
    }

    const QString &S;
};

// Words that start an expression and are no column.
bool IsExpressionWord(QStringView word)
{
    static const char *const words[] = {"CASE",
                                        "NOT",
                                        "EXISTS",
                                        "SELECT",
                                        "DISTINCT",
                                        "ALL",
                                        "CAST",
                                        "TRUE",
                                        "FALSE",
                                        "NULL",
                                        "CURRENT_DATE",
                                        "CURRENT_TIME",
                                        "CURRENT_TIMESTAMP",
                                        "RAISE"};
    for (const char *w : words)
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// One item of a select list: the expression, its alias, and whether a + may take its value.
struct Item {
    int Begin = 0, End = 0; // the expression
    int AliasBegin = -1;    // the alias (after an AS), -1 without one
    int ItemEnd = 0;
    bool Column = false; // a column reference; its name from NameBegin
    int NameBegin = 0;
    bool Markable = false; // a column, a call or a parenthesised expression
    bool Literal = false;  // a text, a number or NULL
};

bool ReadItem(const Scan &sc, int b, int e, Item &item)
{
    const QString &s = sc.S;
    b = sc.SkipBlanks(b, e);
    while (e > b && s[e - 1].isSpace())
        --e;
    if (b >= e)
        return false;
    item.Begin = b;
    item.ItemEnd = e;
    int k = b;
    const QChar c = s[b];
    if (c == u'(') {
        k = sc.GroupEnd(b);
        item.Markable = true;
    } else if (c == u'\'') {
        k = sc.QuotedEnd(b);
        item.Literal = true;
    } else if (c.isDigit()) {
        while (k < e && (s[k].isDigit() || s[k] == u'.'))
            ++k;
        item.Literal = true;
    } else if (c == u'"' || IsNameStart(c)) {
        int partBegin = b;
        k = sc.NameEnd(b, e);
        int parts = 1;
        while (k > 0 && k < e && s[k] == u'.') {
            partBegin = k + 1;
            k = sc.NameEnd(k + 1, e);
            ++parts;
        }
        if (k < 0)
            return false;
        const int after = sc.SkipBlanks(k, e);
        if (after < e && s[after] == u'(' && parts == 1 && c != u'"') {
            k = sc.GroupEnd(after);
            item.Markable = true;
        } else if (parts == 1 && c != u'"' && IsExpressionWord(QStringView(s).mid(b, k - b))) {
            if (QStringView(s).mid(b, k - b).compare(QLatin1String("NULL"), Qt::CaseInsensitive))
                return false;
            item.Literal = true;
        } else {
            item.Column = true;
            item.NameBegin = partBegin;
            item.Markable = true;
        }
    } else {
        return false;
    }
    if (k < 0 || k > e)
        return false;
    item.End = k;
    // nothing, or [AS] alias
    int a = sc.SkipBlanks(k, e);
    if (a == e)
        return true;
    if (a == k)
        return false; // an operator right after the expression
    if (sc.WordAt(a, QLatin1String("AS")))
        a = sc.SkipBlanks(a + 2, e);
    const int aliasEnd = sc.NameEnd(a, e);
    if (aliasEnd != e)
        return false;
    item.AliasBegin = a;
    return true;
}

// The select list of an arm ("SELECT .. FROM .."): each item's [begin, end); false when the arm
// is of another shape.
bool ArmItems(const Scan &sc, int b, int e, std::vector<std::pair<int, int>> &items)
{
    b = sc.SkipBlanks(b, e);
    if (!sc.WordAt(b, QLatin1String("SELECT")))
        return false;
    const int listBegin = b + 6;
    if (sc.WordAt(sc.SkipBlanks(listBegin, e), QLatin1String("DISTINCT")) ||
        sc.WordAt(sc.SkipBlanks(listBegin, e), QLatin1String("ALL")))
        return false;
    std::vector<int> at;
    if (!sc.TopLevel(listBegin, e, at))
        return false;
    int from = -1;
    for (const int k : at)
        if (sc.WordAt(k, QLatin1String("FROM"))) {
            from = k;
            break;
        }
    if (from < 0)
        return false;
    int itemBegin = listBegin;
    for (const int k : at) {
        if (k >= from)
            break;
        if (sc.S[k] == u',') {
            items.emplace_back(itemBegin, k);
            itemBegin = k + 1;
        }
    }
    items.emplace_back(itemBegin, from);
    // a star gives columns the text does not show: the places would not be the columns'
    for (const auto &[b, e] : items) {
        const QStringView item = QStringView(sc.S).mid(b, e - b).trimmed();
        if (item == u"*" || item.endsWith(u".*"))
            return false;
    }
    return true;
}

// Whether the text names the word outside quotes, as a whole word in any case (a name in
// double quotes counts too).
bool Names(QStringView text, QStringView word)
{
    for (qsizetype k = text.indexOf(word, 0, Qt::CaseInsensitive); k >= 0;
         k = text.indexOf(word, k + 1, Qt::CaseInsensitive)) {
        const bool before = k > 0 && IsNameChar(text[k - 1]);
        const bool after = k + word.size() < text.size() && IsNameChar(text[k + word.size()]);
        if (!before && !after)
            return true;
    }
    return false;
}

// Whether a declared type gives REAL affinity, by SQLite's rules in their order.
bool RealAffinity(const QByteArray &declared)
{
    const QByteArray t = declared.toUpper();
    if (t.contains("INT") || t.contains("CHAR") || t.contains("CLOB") || t.contains("TEXT") ||
        t.contains("BLOB") || t.isEmpty())
        return false;
    return t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB");
}

// The declared types of the columns of a select prepared alone (empty where none); false when
// it does not prepare.
bool DeclaredTypes(sqlite3 *db, QStringView select, std::vector<QByteArray> &types)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray b = select.toUtf8();
    if (!db || sqlite3_prepare_v2(db, b.constData(), int(b.size()), &st, nullptr) != SQLITE_OK ||
        !st) {
        sqlite3_finalize(st);
        return false;
    }
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const char *d = sqlite3_column_decltype(st, c);
        types.push_back(d ? QByteArray(d) : QByteArray());
    }
    sqlite3_finalize(st);
    return true;
}

} // namespace

QString UnionArmsWithoutAffinity(const QString &sql, sqlite3 *db)
{
    const Scan sc(sql);
    const int n = int(sql.size());
    // SELECT A.*[, items] FROM (<union>) A
    int k = sc.SkipBlanks(0, n);
    if (!sc.WordAt(k, QLatin1String("SELECT")))
        return sql;
    const int aliasBegin = sc.SkipBlanks(k + 6, n);
    const int aliasEnd = sc.NameEnd(aliasBegin, n);
    if (aliasEnd < 0 || QStringView(sql).mid(aliasEnd, 2) != u".*")
        return sql;
    const QStringView alias = QStringView(sql).mid(aliasBegin, aliasEnd - aliasBegin);
    std::vector<int> at;
    if (!sc.TopLevel(aliasEnd + 2, n, at))
        return sql;
    int from = -1;
    for (const int p : at)
        if (sc.WordAt(p, QLatin1String("FROM"))) {
            from = p;
            break;
        }
    if (from < 0)
        return sql;
    const QStringView outerItems = QStringView(sql).mid(aliasEnd + 2, from - aliasEnd - 2);
    const int open = sc.SkipBlanks(from + 4, n);
    if (open >= n || sql[open] != u'(')
        return sql;
    const int close = sc.GroupEnd(open);
    if (close < 0)
        return sql;
    const int rest = sc.SkipBlanks(close, n);
    if (sc.NameEnd(rest, n) != n || QStringView(sql).mid(rest) != alias)
        return sql;

    // the arms, split at UNION ALL
    const int subBegin = open + 1, subEnd = close - 1;
    std::vector<int> top;
    if (!sc.TopLevel(subBegin, subEnd, top))
        return sql;
    std::vector<std::pair<int, int>> arms;
    int armBegin = subBegin;
    for (size_t t = 0; t < top.size(); ++t) {
        const int p = top[t];
        if (sc.WordAt(p, QLatin1String("EXCEPT")) || sc.WordAt(p, QLatin1String("INTERSECT")) ||
            sc.WordAt(p, QLatin1String("ORDER")) || sc.WordAt(p, QLatin1String("LIMIT")))
            return sql;
        if (!sc.WordAt(p, QLatin1String("UNION")))
            continue;
        const int all = sc.SkipBlanks(p + 5, subEnd);
        if (!sc.WordAt(all, QLatin1String("ALL")))
            return sql;
        arms.emplace_back(armBegin, p);
        armBegin = all + 3;
    }
    arms.emplace_back(armBegin, subEnd);
    if (arms.size() < 2)
        return sql;

    std::vector<std::vector<Item>> items(arms.size());
    for (size_t a = 0; a < arms.size(); ++a) {
        std::vector<std::pair<int, int>> spans;
        if (!ArmItems(sc, arms[a].first, arms[a].second, spans) ||
            (a > 0 && spans.size() != items[0].size()))
            return sql;
        items[a].resize(spans.size());
        for (size_t p = 0; p < spans.size(); ++p)
            if (!ReadItem(sc, spans[p].first, spans[p].second, items[a][p]))
                items[a][p] = Item(); // neither markable nor a literal: its place stays
    }

    // the first arm's declared types: where a REAL affinity would turn numbers into reals
    std::vector<QByteArray> declared;
    if (!DeclaredTypes(db, QStringView(sql).mid(arms[0].first, arms[0].second - arms[0].first),
                       declared) ||
        declared.size() != items[0].size())
        return sql;

    // the places to mark, and the text with a + before their items
    struct Edit {
        int At;
        QString Text;
    };
    std::vector<Edit> edits;
    for (size_t p = 0; p < items[0].size(); ++p) {
        const Item &first = items[0][p];
        QStringView name;
        if (first.AliasBegin >= 0)
            name = QStringView(sql).mid(first.AliasBegin, first.ItemEnd - first.AliasBegin);
        else if (first.Column)
            name = QStringView(sql).mid(first.NameBegin, first.End - first.NameBegin);
        else
            continue; // its name is its text: a + would change it
        if (name.startsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        if (Names(outerItems, name))
            continue;
        // the union's affinity there: none, or that of a declared type other than REAL
        const bool group = sql[first.Begin] == u'(';
        const bool cast = !first.Column && first.Markable && !group &&
                          QStringView(sql)
                                  .mid(first.Begin, 4)
                                  .compare(QLatin1String("CAST"), Qt::CaseInsensitive) == 0;
        if (first.Column ? declared[p].isEmpty() || RealAffinity(declared[p])
                         : !first.Literal && (group || cast))
            continue;
        bool markable = true;
        for (size_t a = 0; a < arms.size(); ++a) {
            const Item &it = items[a][p];
            markable = markable && (it.Markable || it.Literal);
        }
        if (!markable)
            continue;
        for (size_t a = 0; a < arms.size(); ++a) {
            const Item &it = items[a][p];
            if (!it.Markable)
                continue; // a literal: it has no affinity
            edits.push_back({it.Begin, QStringLiteral("+")});
            if (it.Column && it.AliasBegin < 0)
                edits.push_back({it.End, u' ' + sql.mid(it.NameBegin, it.End - it.NameBegin)});
        }
    }
    if (edits.empty())
        return sql;
    std::sort(edits.begin(), edits.end(), [](const Edit &x, const Edit &y) { return x.At < y.At; });
    QString out = sql;
    for (auto e = edits.rbegin(); e != edits.rend(); ++e)
        out.insert(e->At, e->Text);
    return out;
}

} // namespace orlex::engine
