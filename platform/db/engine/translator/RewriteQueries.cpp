// Query shapes: members of compound queries, the NULLs order of ORDER BY, scalar subqueries.
#include "platform/db/engine/translator/Rewriter.h"

#include "platform/rtl/SysUtils.h"

#include <QLatin1String>
#include <QRegularExpression>
#include <QSet>

namespace orlex::engine::translator {

namespace {

// An aggregate or analytic call in seq[b, e), outside nested queries.
bool ContainsAggregate(const std::vector<Node> &seq, size_t b, size_t e)
{
    static const QSet<QString> aggregates = {QStringLiteral("COUNT"),    QStringLiteral("SUM"),
                                             QStringLiteral("AVG"),      QStringLiteral("MIN"),
                                             QStringLiteral("MAX"),      QStringLiteral("STDDEV"),
                                             QStringLiteral("VARIANCE"), QStringLiteral("LISTAGG")};
    for (size_t k = b; k < e; ++k) {
        const Node &n = seq[k];
        if (n.Kind == Node::Group) {
            if (!n.Kids.empty() && IsKw(n.Kids[0], "SELECT"))
                continue;
            if (ContainsAggregate(n.Kids, 0, n.Kids.size()))
                return true;
        } else if (n.Kind == Node::Case) {
            if (ContainsAggregate(n.Kids, 0, n.Kids.size()))
                return true;
        } else if (n.T.Type == TokenType::Ident && k + 1 < e && seq[k + 1].Kind == Node::Group &&
                   (aggregates.contains(n.T.Text.toUpper()) || IsKw(n, "OVER"))) {
            return true;
        } else if (n.T.Type == TokenType::Atom) {
            // a translated chain (ORA_ADD(MAX(x), 1)) or ROWNUM's ROW_NUMBER() OVER ()
            static const QRegularExpression call(
                QStringLiteral("\\b(COUNT|SUM|AVG|MIN|MAX|STDDEV|VARIANCE|LISTAGG|OVER)\\s*\\("),
                QRegularExpression::CaseInsensitiveOption);
            if (n.T.Text.contains(call))
                return true;
        }
    }
    return false;
}

} // namespace

// "(SELECT ..) UNION (SELECT ..)": SQLite takes no parenthesised members, so each becomes
// "SELECT * FROM (SELECT ..)". A parenthesised query before a set operator is its left member
// only where a member can start: not where it is an operand or a table of the arm before
// ("x IN (SELECT ..) UNION ..", "FROM (SELECT ..) UNION ..").
void LevelRewriter::CompoundMembers()
{
    auto isSet = [&](size_t k) {
        return k < S.size() &&
               (IsKw(S[k], "UNION") || IsKw(S[k], "EXCEPT") || IsKw(S[k], "INTERSECT"));
    };
    auto takesOperand = [&](const Node &n) {
        if (n.Kind == Node::Tok && n.T.Type == TokenType::Op)
            return true;
        static const char *const words[] = {
            "IN",   "EXISTS", "AND",  "OR",   "NOT",    "THEN",     "ELSE",  "WHEN",   "BETWEEN",
            "LIKE", "ANY",    "SOME", "IS",   "SELECT", "DISTINCT", "WHERE", "ON",     "HAVING",
            "BY",   "FROM",   "JOIN", "CASE", "PRIOR",  "RETURN",   "SET",   "VALUES", "USING"};
        for (const char *w : words)
            if (IsKw(n, w))
                return true;
        return false;
    };
    for (size_t k = 0; k < S.size(); ++k) {
        if (S[k].Kind != Node::Group || S[k].Kids.empty() ||
            !(IsKw(S[k].Kids[0], "SELECT") || IsKw(S[k].Kids[0], "WITH")))
            continue;
        size_t prev = k;
        while (prev > 0 && IsKw(S[prev - 1], "ALL"))
            --prev;
        const bool afterSet = prev > 0 && isSet(prev - 1);
        const bool member = afterSet || (isSet(k + 1) && (prev == 0 || !takesOperand(S[prev - 1])));
        if (!member)
            continue;
        Node sel, star, from;
        sel.T = MakeIdent(QStringLiteral("SELECT"));
        star.T = MakeOp(QStringLiteral("*"));
        from.T = MakeIdent(QStringLiteral("FROM"));
        S.insert(S.begin() + long(k), {sel, star, from});
        k += 3;
    }
}

// A name of ORDER BY is a select-list item's name before it is a column of the FROM clause's
// tables, in Oracle: "SELECT U.DESCRICAO, V.DESCRICAO D2 FROM U JOIN V .. ORDER BY DESCRICAO"
// orders by U.DESCRICAO, where SQLite finds DESCRICAO in both tables and calls it ambiguous
// (it knows only aliases as the items' names). Such a name, when exactly one item is a column
// of that name without an alias, becomes that column's reference. Not in a compound query,
// whose ORDER BY names its first member's columns.
void LevelRewriter::OrderByOutputNames()
{
    auto isSet = [](const Node &n) {
        return IsKw(n, "UNION") || IsKw(n, "MINUS") || IsKw(n, "EXCEPT") || IsKw(n, "INTERSECT");
    };
    auto isName = [](const Node &n) {
        return n.Kind == Node::Tok && (n.T.Type == TokenType::Quoted ||
                                       (n.T.Type == TokenType::Ident && !IsReservedIdent(n.T)));
    };
    auto nameOf = [](const Node &n) {
        return n.T.Type == TokenType::Quoted ? n.T.Text : n.T.Text.toUpper();
    };
    size_t sel = 0;
    while (sel < S.size() && !IsKw(S[sel], "SELECT"))
        ++sel;
    size_t order = sel;
    while (order + 1 < S.size() && !(IsKw(S[order], "ORDER") && IsKw(S[order + 1], "BY"))) {
        if (isSet(S[order]))
            return;
        ++order;
    }
    if (order + 1 >= S.size())
        return;
    size_t from = sel + 1;
    while (from < order && !IsKw(S[from], "FROM"))
        ++from;
    if (from == order)
        return;
    for (size_t k = order; k < S.size(); ++k)
        if (isSet(S[k]))
            return;
    // the items' names: the alias, else the last part of a column reference
    struct Item {
        QString Name;
        bool Column = false; // a column reference without an alias (B, E its nodes)
        size_t B = 0, E = 0;
    };
    std::vector<Item> items;
    size_t b = sel + 1;
    if (b < from && (IsKw(S[b], "DISTINCT") || IsKw(S[b], "ALL") || IsKw(S[b], "UNIQUE")))
        ++b;
    for (size_t e = b; e <= from; ++e) {
        if (e < from && !IsOp(S[e], ","))
            continue;
        Item item;
        bool dotted = e > b && (e - b) % 2 == 1;
        for (size_t k = b; k < e && dotted; ++k)
            dotted = (k - b) % 2 == 0 ? isName(S[k]) : IsOp(S[k], ".");
        if (dotted) {
            item = {nameOf(S[e - 1]), e - b > 1, b, e};
        } else if (e - b >= 2 && isName(S[e - 1]) && !IsOp(S[e - 2], ".")) {
            item.Name = nameOf(S[e - 1]);
        }
        items.push_back(item);
        b = e + 1;
    }
    // ORDER BY's items that are one name (and its direction), last first
    std::vector<size_t> names;
    size_t start = order + 2;
    for (size_t i = start;; ++i) {
        const bool end = i >= S.size() || IsKw(S[i], "LIMIT") || IsKw(S[i], "OFFSET") ||
                         IsKw(S[i], "FETCH") || IsKw(S[i], "FOR");
        if (!end && !IsOp(S[i], ","))
            continue;
        if (i > start && isName(S[start]) &&
            (i == start + 1 || IsKw(S[start + 1], "ASC") || IsKw(S[start + 1], "DESC") ||
             IsKw(S[start + 1], "NULLS")) &&
            !(start + 1 < S.size() &&
              (IsOp(S[start + 1], ".") || S[start + 1].Kind == Node::Group)))
            names.push_back(start);
        if (end)
            break;
        start = i + 1;
    }
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const QString name = nameOf(S[*it]);
        const Item *only = nullptr;
        int count = 0;
        for (const Item &item : items)
            if (item.Name == name) {
                only = &item;
                ++count;
            }
        if (count != 1 || !only->Column)
            continue;
        const std::vector<Node> column(S.begin() + long(only->B), S.begin() + long(only->E));
        S.erase(S.begin() + long(*it));
        S.insert(S.begin() + long(*it), column.begin(), column.end());
    }
}

// Oracle sorts NULLs last in ascending order and first in descending order; SQLite the
// other way round. Items that say where their NULLs go are left alone.
void LevelRewriter::NullsOrder()
{
    for (size_t k = 0; k + 1 < S.size(); ++k) {
        if (!IsKw(S[k], "ORDER") || !IsKw(S[k + 1], "BY"))
            continue;
        size_t b = k + 2;
        for (size_t i = b;; ++i) {
            const bool end = i >= S.size() || IsKw(S[i], "LIMIT") || IsKw(S[i], "OFFSET") ||
                             IsKw(S[i], "ROWS") || IsKw(S[i], "RANGE") ||
                             (S[i].Kind == Node::Tok && S[i].T.Type == TokenType::Atom &&
                              S[i].T.Text.startsWith(QLatin1String("LIMIT ")));
            if (!end && !IsOp(S[i], ","))
                continue;
            bool given = i == b;
            for (size_t m = b; m < i && !given; ++m)
                given = IsKw(S[m], "NULLS");
            if (!given) {
                Node nulls;
                nulls.T = MakeAtom(IsKw(S[i - 1], "DESC") ? QStringLiteral("NULLS FIRST")
                                                          : QStringLiteral("NULLS LAST"));
                S.insert(S.begin() + long(i), nulls);
                ++i;
            }
            if (end || i >= S.size())
                break;
            b = i + 1;
        }
    }
}

// A scalar subquery of one plain item, "(SELECT e FROM .. WHERE ..)", becomes
// "(SELECT ORA_SCALAR(e) FROM ..)": a second row raises ORA-01427 as in Oracle, where SQLite
// would take the first. Subqueries with DISTINCT, aggregates, GROUP BY, ORDER BY, a LIMIT or
// set operators are left as they are.
void LevelRewriter::SingleRow(Node &g)
{
    auto &q = g.Kids;
    if (q.size() < 3 || !IsKw(q[0], "SELECT") || IsKw(q[1], "DISTINCT") || IsKw(q[1], "UNIQUE") ||
        IsKw(q[1], "ALL"))
        return;
    size_t from = 1;
    while (from < q.size() && !IsKw(q[from], "FROM"))
        ++from;
    if (from == q.size() || from == 1)
        return;
    for (size_t k = 1; k < from; ++k)
        if (IsOp(q[k], ",") || IsOp(q[k], "*") || IsKw(q[k], "ROWNUM"))
            return;
    for (size_t k = from; k < q.size(); ++k)
        if (IsKw(q[k], "GROUP") || IsKw(q[k], "HAVING") || IsKw(q[k], "ORDER") ||
            IsKw(q[k], "UNION") || IsKw(q[k], "EXCEPT") || IsKw(q[k], "INTERSECT") ||
            IsKw(q[k], "LIMIT") ||
            (q[k].Kind == Node::Tok && q[k].T.Type == TokenType::Atom &&
             q[k].T.Text.startsWith(QLatin1String("LIMIT"))))
            return;
    if (ContainsAggregate(q, 1, from))
        return;
    size_t end = from;
    for (size_t k = 1; k < from; ++k)
        if (IsKw(q[k], "AS")) {
            end = k;
            break;
        }
    if (end == from && from - 1 >= 2 && q[from - 1].Kind == Node::Tok &&
        (q[from - 1].T.Type == TokenType::Ident || q[from - 1].T.Type == TokenType::Quoted) &&
        !IsReservedIdent(q[from - 1].T) && q[from - 2].Kind == Node::Tok &&
        q[from - 2].T.Type != TokenType::Op)
        end = from - 1; // an alias
    Node fn;
    fn.T = MakeIdent(QStringLiteral("ORA_SCALAR"));
    Node args;
    args.Kind = Node::Group;
    args.Kids.assign(q.begin() + 1, q.begin() + long(end));
    q.erase(q.begin() + 1, q.begin() + long(from));
    q.insert(q.begin() + 1, {fn, args});
}

void LevelRewriter::ScalarSubqueries()
{
    size_t from = 0;
    while (from < S.size() && !IsKw(S[from], "FROM"))
        ++from;
    const bool query = !S.empty() && IsKw(S[0], "SELECT");
    for (size_t k = 1; k < S.size(); ++k) {
        if (IsSubquery(S[k])) {
            const Node &p = S[k - 1];
            const bool scalar = IsComparison(p) || IsArith(p) || IsKw(p, "SELECT") ||
                                IsKw(p, "THEN") || IsKw(p, "ELSE") || IsKw(p, "WHEN") ||
                                IsKw(p, "WHERE") || IsKw(p, "AND") || IsKw(p, "OR") ||
                                IsKw(p, "HAVING") || (IsOp(p, ",") && query && k < from);
            if (scalar &&
                !(k + 1 < S.size() && (IsKw(S[k + 1], "UNION") || IsKw(S[k + 1], "EXCEPT") ||
                                       IsKw(S[k + 1], "INTERSECT"))))
                SingleRow(S[k]);
        } else if (S[k].Kind == Node::Group && S[k - 1].Kind == Node::Tok &&
                   S[k - 1].T.Type == TokenType::Ident && !IsReservedIdent(S[k - 1].T)) {
            // the arguments of a call: NVL((SELECT ..), 0)
            auto &kids = S[k].Kids;
            for (const auto &[b, e] : SplitArgs(kids))
                if (e == b + 1 && IsSubquery(kids[b]))
                    SingleRow(kids[b]);
        }
    }
}

} // namespace orlex::engine::translator
