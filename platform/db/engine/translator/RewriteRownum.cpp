// ROWNUM: the LIMIT it becomes, and the row source that takes it before grouping.
#include "platform/db/engine/translator/Rewriter.h"

#include "platform/rtl/SysUtils.h"

#include <QLatin1String>
#include <QSet>
#include <cmath>
#include <functional>

namespace orlex::engine::translator {

namespace {

// The LIMIT of at most `rows` rows: none below one (SQLite would read a negative LIMIT as no
// limit at all), and a count past the largest integer (ROWNUM <= 1e30) is every row.
QString RowCount(double rows)
{
    if (!(rows >= 1))
        return QStringLiteral("0");
    if (rows >= 9.2e18)
        return QStringLiteral("9223372036854775807");
    return QString::number(qint64(rows));
}

} // namespace

// ROWNUM: "rownum = n", "rownum <= n", "rownum < n" as a top-level AND term of the WHERE
// clause become a LIMIT of the rows Oracle gives (n a number with its sign, or a bind): none
// when n is below 1 or NULL, the whole part of n, every row for a count past the largest
// integer; in the select list it numbers the rows.
void LevelRewriter::Rownum()
{
    size_t sel = 0;
    while (sel < S.size() && !IsKw(S[sel], "SELECT"))
        ++sel;
    if (sel == S.size())
        Refuse(QStringLiteral("ROWNUM fora de uma consulta"));
    size_t from = sel;
    while (from < S.size() && !IsKw(S[from], "FROM"))
        ++from;
    for (size_t k = sel; k < from; ++k)
        if (IsKw(S[k], "ROWNUM"))
            S[k].T = MakeAtom(QStringLiteral("ROW_NUMBER() OVER ()"), FieldKind::Float);
    size_t where = from;
    while (where < S.size() && !IsKw(S[where], "WHERE"))
        ++where;
    QString limit;
    if (where < S.size()) {
        auto endOfWhere = [&] {
            size_t e = where + 1;
            while (e < S.size() && !IsKw(S[e], "GROUP") && !IsKw(S[e], "ORDER") &&
                   !IsKw(S[e], "UNION") && !IsKw(S[e], "EXCEPT") && !IsKw(S[e], "INTERSECT") &&
                   !IsKw(S[e], "HAVING") && !IsKw(S[e], "LIMIT"))
                ++e;
            return e;
        };
        size_t e = endOfWhere();
        for (size_t k = where + 1; k < e; ++k) {
            if (!IsKw(S[k], "ROWNUM"))
                continue;
            for (size_t o = where + 1; o < e; ++o)
                if (IsKw(S[o], "OR"))
                    Refuse(QStringLiteral("ROWNUM sob um OR"));
            if (k + 2 >= e || S[k + 2].Kind != Node::Tok)
                Refuse(QStringLiteral("ROWNUM nesta forma"));
            // the value: a number with its sign, or a bind
            size_t at = k + 2;
            double sign = 1;
            if ((IsOp(S[at], "-") || IsOp(S[at], "+")) && at + 1 < e &&
                S[at + 1].Kind == Node::Tok && S[at + 1].T.Type == TokenType::Number) {
                sign = IsOp(S[at], "-") ? -1 : 1;
                ++at;
            }
            const Token &v = S[at].T;
            const bool literal = v.Type == TokenType::Number;
            const bool bind = v.Type == TokenType::Atom && v.Text.startsWith(u'?') && at == k + 2;
            if (!literal && !bind)
                Refuse(QStringLiteral("ROWNUM comparado com uma expressão"));
            const double n = literal ? sign * v.Text.toDouble() : 0;
            if (IsOp(S[k + 1], "=")) {
                if (literal)
                    limit = n == 1 ? QStringLiteral("1") : QStringLiteral("0");
                else
                    limit = QStringLiteral("(CASE WHEN TO_NUMBER(%1) = 1 THEN 1 ELSE 0 END)")
                                .arg(v.Text);
            } else if (IsOp(S[k + 1], "<=")) {
                limit = literal ? RowCount(std::floor(n))
                                : QStringLiteral("MAX(COALESCE(CAST(FLOOR(%1) AS INTEGER), 0), 0)")
                                      .arg(v.Text);
            } else if (IsOp(S[k + 1], "<")) {
                limit = literal
                            ? RowCount(std::ceil(n) - 1)
                            : QStringLiteral("MAX(COALESCE(CAST(CEIL(%1) AS INTEGER) - 1, 0), 0)")
                                  .arg(v.Text);
            } else
                Refuse(QStringLiteral("ROWNUM com o operador %1").arg(EmitNode(S[k + 1])));
            // the term is ROWNUM, its operator and the value's tokens: [k, last)
            const size_t last = at + 1;
            if (last < e && !IsKw(S[last], "AND"))
                Refuse(QStringLiteral("ROWNUM comparado com uma expressão"));
            if (IsKw(S[k - 1], "AND"))
                S.erase(S.begin() + k - 1, S.begin() + last);
            else if (k - 1 == where && last < e && IsKw(S[last], "AND"))
                S.erase(S.begin() + k, S.begin() + last + 1);
            else if (k - 1 == where && last == e)
                S.erase(S.begin() + where, S.begin() + last);
            else
                Refuse(QStringLiteral("ROWNUM nesta forma"));
            break;
        }
    }
    for (const Node &n : S)
        if (IsKw(n, "ROWNUM"))
            Refuse(QStringLiteral("ROWNUM nesta forma"));
    if (!limit.isEmpty()) {
        for (size_t k = where; k < S.size(); ++k)
            if (IsKw(S[k], "UNION") || IsKw(S[k], "EXCEPT") || IsKw(S[k], "INTERSECT"))
                Refuse(QStringLiteral("ROWNUM em uma consulta composta"));
        if (RowsBeforeResult(sel, from)) {
            FWrapLimit = limit; // after the chains, so that the condition is translated
            return;
        }
        Node l;
        l.T = MakeAtom(QStringLiteral("LIMIT ") + limit);
        S.push_back(l);
    }
}

// Oracle numbers the rows before grouping, DISTINCT, aggregates, analytic functions and the
// sort ("select count(*) from t where .. and rownum = 1" counts at most one row, "select a
// from t where rownum <= 2 order by a" sorts the first two rows found); a LIMIT would cut the
// result instead.
bool LevelRewriter::RowsBeforeResult(size_t sel, size_t from) const
{
    if (sel + 1 < S.size() && (IsKw(S[sel + 1], "DISTINCT") || IsKw(S[sel + 1], "UNIQUE")))
        return true;
    for (size_t k = from; k < S.size(); ++k)
        if (IsKw(S[k], "GROUP") || IsKw(S[k], "HAVING") ||
            (IsKw(S[k], "ORDER") && k + 1 < S.size() && IsKw(S[k + 1], "BY")))
            return true;
    static const QSet<QString> aggregates = {QStringLiteral("COUNT"),    QStringLiteral("SUM"),
                                             QStringLiteral("AVG"),      QStringLiteral("MIN"),
                                             QStringLiteral("MAX"),      QStringLiteral("STDDEV"),
                                             QStringLiteral("VARIANCE"), QStringLiteral("LISTAGG")};
    std::function<bool(const std::vector<Node> &, size_t, size_t)> scan =
        [&](const std::vector<Node> &seq, size_t b, size_t e) {
            for (size_t k = b; k < e; ++k) {
                const Node &n = seq[k];
                if (n.Kind == Node::Group) {
                    if (!n.Kids.empty() && IsKw(n.Kids[0], "SELECT"))
                        continue;
                    if (scan(n.Kids, 0, n.Kids.size()))
                        return true;
                } else if (n.Kind == Node::Case) {
                    if (scan(n.Kids, 0, n.Kids.size()))
                        return true;
                } else if (n.T.Type == TokenType::Ident && k + 1 < e &&
                           seq[k + 1].Kind == Node::Group &&
                           (aggregates.contains(n.T.Text.toUpper()) || IsKw(n, "OVER"))) {
                    return true;
                }
            }
            return false;
        };
    return scan(S, sel, from);
}

// The rows of a one-table source, first n of them, become the source of the query:
// "SELECT list FROM (SELECT * FROM t x WHERE .. LIMIT n) x GROUP BY ..".
void LevelRewriter::WrapRowSource()
{
    size_t from = 0;
    while (from < S.size() && !IsKw(S[from], "FROM"))
        ++from;
    size_t end = from + 1, where = S.size();
    while (end < S.size() && !IsKw(S[end], "GROUP") && !IsKw(S[end], "HAVING") &&
           !IsKw(S[end], "ORDER")) {
        if (IsKw(S[end], "WHERE") && where == S.size())
            where = end;
        ++end;
    }
    const size_t itemsEnd = std::min(where, end);
    bool single = FTables.size() == 1 && from + 1 < itemsEnd;
    for (size_t k = from + 1; k < itemsEnd && single; ++k)
        single = !IsOp(S[k], ",") && !IsKw(S[k], "JOIN") && S[k].Kind != Node::Group;
    if (!single)
        Refuse(QStringLiteral(
            "ROWNUM com GROUP BY, DISTINCT, uma agregação ou ORDER BY sobre mais de uma tabela"));
    const auto &[alias, table] = FTables.front();
    Node name;
    name.T = MakeAtom(alias == table.section(u'@', 0, 0) ? QuoteName(table) : QuoteIdent(alias));
    Node inner;
    inner.Kind = Node::Group;
    Node sel, star, fromKw, limit;
    sel.T = MakeIdent(QStringLiteral("SELECT"));
    star.T = MakeOp(QStringLiteral("*"));
    fromKw.T = MakeIdent(QStringLiteral("FROM"));
    // OFFSET 0 keeps SQLite from flattening the source into the query, where the LIMIT would
    // apply after the sort ("select a from (select * from t limit 2) order by a desc" would be
    // the two largest)
    limit.T = MakeAtom(QStringLiteral("LIMIT ") + FWrapLimit + QStringLiteral(" OFFSET 0"));
    inner.Kids = {sel, star, fromKw};
    inner.Kids.insert(inner.Kids.end(), S.begin() + long(from) + 1, S.begin() + long(end));
    inner.Kids.push_back(limit);
    S.erase(S.begin() + long(from) + 1, S.begin() + long(end));
    S.insert(S.begin() + long(from) + 1, {inner, name});
}

} // namespace orlex::engine::translator
