// Oracle's implicit conversions: text and binds compared with or given beside dates and numbers.
#include "platform/db/engine/translator/Rewriter.h"

#include "platform/rtl/SysUtils.h"

#include <QLatin1String>
#include <algorithm>
#include <iterator>

namespace orlex::engine::translator {

namespace {

// A plain reference to a column (a bare or qualified name, no call) in kids[b, e).
bool IsColumnReference(const std::vector<Node> &kids, size_t b, size_t e)
{
    if (e != b + 1 || kids[b].Kind != Node::Tok)
        return false;
    const Token &t = kids[b].T;
    if (t.Type == TokenType::Atom)
        return !t.Source.isEmpty();
    return t.Type == TokenType::Quoted ||
           (t.Type == TokenType::Ident && !IsReservedIdent(t) && !t.IsKeyword("NULL"));
}

} // namespace

// Where the operand that ends just before k begins (a call is a name and its group).
size_t LevelRewriter::OperandBefore(size_t k) const
{
    size_t b = k - 1;
    if (S[b].Kind == Node::Group && b > 0 && S[b - 1].Kind == Node::Tok &&
        S[b - 1].T.Type == TokenType::Ident && !IsReservedIdent(S[b - 1].T))
        --b;
    return b;
}

// The kind of the operand that ends just before k.
FieldKind LevelRewriter::KindBefore(size_t k) const
{
    if (k == 0)
        return FieldKind::Unknown;
    return InferKind(S, OperandBefore(k), k);
}

// A text stored as '' (by another writer of the file) is NULL to the suite, as NVL reads it:
// COUNT(c), COUNT(DISTINCT c) and MIN(c) of a text column read NULLIF(c, '') (SQLite would
// count the '' and give it as the least text), and so does each argument of COALESCE but the
// last. MAX needs nothing: '' is the least text, and read back it is NULL. A call with OVER is
// left as it is (the engine's own windows count as SQLite does).
void LevelRewriter::EmptyTextArguments()
{
    for (size_t k = 0; k + 1 < S.size(); ++k) {
        if (S[k].Kind != Node::Tok || S[k].T.Type != TokenType::Ident ||
            S[k + 1].Kind != Node::Group)
            continue;
        const QString u = S[k].T.Text.toUpper();
        const bool aggregate = u == QLatin1String("COUNT") || u == QLatin1String("MIN");
        if (!aggregate && u != QLatin1String("COALESCE"))
            continue;
        if (aggregate && k + 2 < S.size() && IsKw(S[k + 2], "OVER"))
            continue;
        auto &kids = S[k + 1].Kids;
        const auto args = SplitArgs(kids);
        if (args.empty())
            continue;
        const size_t wrapped = aggregate ? std::min<size_t>(args.size(), 1) : args.size() - 1;
        // from the last, so that the ranges before stay where they are
        for (size_t a = wrapped; a-- > 0;) {
            size_t b = args[a].first;
            if (aggregate && b < args[a].second && IsKw(kids[b], "DISTINCT"))
                ++b;
            const FieldKind kind = InferKind(kids, b, args[a].second);
            if (IsColumnReference(kids, b, args[a].second) &&
                (kind == FieldKind::String || kind == FieldKind::Memo ||
                 kind == FieldKind::Unknown))
                NullIfEmpty(kids, b, args[a].second);
        }
    }
}

// NVL(d, '01/01/1900'), NVL2(x, d, '..'), DECODE(x, 1, d, '..'), GREATEST(d, '..'): the
// value takes the kind of the first, as Oracle converts the others to it.
void LevelRewriter::DateArguments()
{
    for (size_t k = 0; k + 1 < S.size(); ++k) {
        if (S[k].Kind != Node::Tok || S[k].T.Type != TokenType::Ident ||
            S[k + 1].Kind != Node::Group)
            continue;
        const QString u = S[k].T.Text.toUpper();
        auto &kids = S[k + 1].Kids;
        const auto args = SplitArgs(kids);
        std::vector<size_t> others;
        size_t first = 0;
        if (u == QLatin1String("COALESCE") || u == QLatin1String("GREATEST") ||
            u == QLatin1String("LEAST")) {
            for (size_t a = 1; a < args.size(); ++a)
                others.push_back(a);
        } else if (u == QLatin1String("NVL2") && args.size() == 3) {
            first = 1;
            others.push_back(2);
        } else if (u == QLatin1String("DECODE") && args.size() >= 3) {
            first = 2;
            for (size_t a = 4; a < args.size(); a += 2)
                others.push_back(a);
            if (args.size() % 2 == 0)
                others.push_back(args.size() - 1);
        }
        if (others.empty() ||
            InferKind(kids, args[first].first, args[first].second) != FieldKind::Date)
            continue;
        for (size_t a : others)
            if (args[a].second == args[a].first + 1 && IsTextOrBind(kids[args[a].first]))
                AsDate(kids[args[a].first]);
    }
}

// Two text literals compare without trailing blanks.
// A text literal or a bind compared with a date (d = '15/03/2026', d BETWEEN :a AND :b,
// d IN ('..', '..')) is read as a date with the session's format, as Oracle converts it;
// SQLite would compare a number with a text and never match.
//
// A text or bind compared with a number is read as a number by TO_NUMBER ('10,5' with the
// session's decimal comma), as Oracle converts it; SQLite would compare it as text.
void LevelRewriter::DateComparisons()
{
    for (size_t k = 1; k + 1 < S.size(); ++k) {
        if (IsComparison(S[k])) {
            // two text literals compare blank-padded, as Oracle compares CHAR values
            // ('a ' = 'a')
            if (S[k - 1].Kind == Node::Tok && S[k - 1].T.Type == TokenType::String &&
                S[k + 1].Kind == Node::Tok && S[k + 1].T.Type == TokenType::String) {
                S[k + 1].T =
                    MakeAtom(S[k + 1].T.Text + QStringLiteral(" COLLATE RTRIM"), FieldKind::String);
                continue;
            }
            FieldKind kind = FieldKind::Unknown;
            if (IsTextOrBind(S[k + 1]) && Converts(kind = KindBefore(k)))
                AsKind(S[k + 1], kind);
            else if (IsTextOrBind(S[k - 1]) && Converts(kind = InferKind(S, k + 1, Operand(k + 1))))
                AsKind(S[k - 1], kind);
            continue;
        }
        const size_t left = k >= 2 && IsKw(S[k - 1], "NOT") ? k - 1 : k;
        if (!IsKw(S[k], "BETWEEN") && !IsKw(S[k], "IN"))
            continue;
        const FieldKind kind = KindBefore(left);
        if (!Converts(kind))
            continue;
        if (IsKw(S[k], "BETWEEN")) {
            if (IsTextOrBind(S[k + 1]))
                AsKind(S[k + 1], kind);
            if (k + 3 < S.size() && IsKw(S[k + 2], "AND") && IsTextOrBind(S[k + 3]))
                AsKind(S[k + 3], kind);
        } else if (S[k + 1].Kind == Node::Group) {
            auto &kids = S[k + 1].Kids;
            for (const auto &[b, e] : SplitArgs(kids))
                if (e == b + 1 && IsTextOrBind(kids[b]))
                    AsKind(kids[b], kind);
        }
    }
}

// x [NOT] LIKE p with x a number or a date: Oracle reads x as text (TO_CHAR's, with the
// session's decimal ',' and date format), where SQLite would match the value's own text
// ("1.5", "46096.5").
void LevelRewriter::LikeOperands()
{
    for (size_t k = 1; k < S.size(); ++k) {
        if (!IsKw(S[k], "LIKE"))
            continue;
        // p ESCAPE 'c', both literals: the escape character stands only before %, _ or
        // itself, else Oracle raises ORA-01424 (SQLite would match the next character as such)
        if (k + 3 < S.size() && IsKw(S[k + 2], "ESCAPE") && S[k + 1].Kind == Node::Tok &&
            S[k + 1].T.Type == TokenType::String && S[k + 3].Kind == Node::Tok &&
            S[k + 3].T.Type == TokenType::String && S[k + 3].T.Text.size() == 3) {
            const QString pattern = S[k + 1]
                                        .T.Text.mid(1, S[k + 1].T.Text.size() - 2)
                                        .replace(QLatin1String("''"), QLatin1String("'"));
            const QChar escape = S[k + 3].T.Text[1];
            for (qsizetype c = 0; c < pattern.size(); ++c) {
                if (pattern[c] != escape)
                    continue;
                if (c + 1 == pattern.size() ||
                    !(pattern[c + 1] == u'%' || pattern[c + 1] == u'_' || pattern[c + 1] == escape))
                    throw EDatabaseError(QStringLiteral("ORA-01424: missing or illegal character "
                                                        "following the escape character"),
                                         1424);
                ++c;
            }
        }
        const size_t end = IsKw(S[k - 1], "NOT") ? k - 1 : k;
        if (end == 0)
            continue;
        const size_t b = OperandBefore(end);
        const bool number =
            b + 1 == end && S[b].Kind == Node::Tok && S[b].T.Type == TokenType::Number;
        const FieldKind kind = number ? FieldKind::Float : InferKind(S, b, end);
        if (kind != FieldKind::Date && kind != FieldKind::Integer && kind != FieldKind::Float)
            continue;
        Node value;
        value.Kind = Node::Group;
        value.Kids.assign(std::make_move_iterator(S.begin() + long(b)),
                          std::make_move_iterator(S.begin() + long(end)));
        Node call;
        call.T = MakeIdent(kind == FieldKind::Date ? QStringLiteral("ORA_DATE_TEXT")
                                                   : QStringLiteral("TO_CHAR"));
        call.T.Kind = FieldKind::String;
        S.erase(S.begin() + long(b), S.begin() + long(end));
        S.insert(S.begin() + long(b), {call, value});
        k = b + 2 + (end < k ? 1 : 0);
    }
}

namespace {

// A plain reference to a blank-padded column in seq[b, e).
bool IsPadded(const std::vector<Node> &seq, size_t b, size_t e)
{
    return e == b + 1 && seq[b].Kind == Node::Tok && seq[b].T.Padded;
}

// A text literal in seq[b, e): Oracle's CHAR.
bool IsTextLiteral(const std::vector<Node> &seq, size_t b, size_t e)
{
    return e == b + 1 && seq[b].Kind == Node::Tok && seq[b].T.Type == TokenType::String;
}

// The padded column at n compares by its bytes (COLLATE BINARY), as a VARCHAR2 value does.
void CompareUnpadded(Node &n)
{
    Token t = MakeAtom((n.T.Type == TokenType::Atom ? n.T.Text : RenderIdent(n.T)) +
                           QStringLiteral(" COLLATE BINARY"),
                       FieldKind::String);
    t.Source = n.T.Source;
    n.T = t;
}

} // namespace

// A CHAR(n) column holds its text padded with blanks and compares as Oracle compares it: with a
// text literal or another CHAR value blank-padded ('ab   ' = 'ab', the column's COLLATE
// RTRIM), with a VARCHAR2 value (another column, a bind, a function's result, a concatenation)
// by its bytes, the blanks included ('ab   ' <> 'ab'): there the column is written COLLATE
// BINARY, which SQLite prefers to the column's own collation. IN (SELECT item ..) follows the
// item's type; an IN list, a BETWEEN or a CASE col WHEN .. of both literals and other values is
// refused.
void LevelRewriter::PaddedComparisons()
{
    // a value of seq[b, e) that compares with the column by its bytes: no literal, no CHAR
    // value, no number or date
    auto unpaddedIn = [](const std::vector<Node> &seq, size_t b, size_t e) {
        if (IsPadded(seq, b, e) || IsTextLiteral(seq, b, e) ||
            (e == b + 1 && seq[b].Kind == Node::Tok && seq[b].T.Type == TokenType::Number))
            return false;
        const FieldKind kind = InferKind(seq, b, e);
        return kind != FieldKind::Date && kind != FieldKind::Integer && kind != FieldKind::Float;
    };
    auto unpadded = [&](size_t b, size_t e) { return unpaddedIn(S, b, e); };
    // UPDATE .. SET col = value, ..: those are assignments, not comparisons
    size_t set = S.size(), where = S.size();
    if (!S.empty() && IsKw(S[0], "UPDATE")) {
        for (size_t k = 1; k < S.size(); ++k)
            if (set == S.size() && IsKw(S[k], "SET"))
                set = k;
            else if (set < S.size() && IsKw(S[k], "WHERE")) {
                where = k;
                break;
            }
    }
    // CASE col WHEN v THEN ..: each WHEN value is compared with the column
    if (FInheritTables && !S.empty() && !IsKw(S[0], "WHEN")) {
        size_t when = 0;
        while (when < S.size() && !IsKw(S[when], "WHEN"))
            ++when;
        if (when < S.size() && IsPadded(S, 0, when)) {
            std::vector<bool> literal;
            for (size_t k = when; k < S.size(); ++k) {
                if (!IsKw(S[k], "WHEN"))
                    continue;
                size_t then = k + 1;
                while (then < S.size() && !IsKw(S[then], "THEN"))
                    ++then;
                literal.push_back(!unpadded(k + 1, then));
                k = then;
            }
            const auto count = std::count(literal.begin(), literal.end(), true);
            if (count > 0 && count < qsizetype(literal.size()))
                Refuse(QStringLiteral("uma coluna CHAR(n) comparada por CASE com textos literais e "
                                      "com outros valores"));
            if (count == 0)
                CompareUnpadded(S[0]);
        }
    }
    for (size_t k = 1; k + 1 < S.size(); ++k) {
        if (IsComparison(S[k])) {
            const size_t lb = OperandBefore(k), re = Operand(k + 1);
            if (k > set && k < where && IsOp(S[k], "=") &&
                (IsKw(S[lb - 1], "SET") || IsOp(S[lb - 1], ",")))
                continue;
            if (IsPadded(S, lb, k) && unpadded(k + 1, re))
                CompareUnpadded(S[lb]);
            else if (IsPadded(S, k + 1, re) && unpadded(lb, k))
                CompareUnpadded(S[k + 1]);
            continue;
        }
        const size_t left = k >= 2 && IsKw(S[k - 1], "NOT") ? k - 1 : k;
        if (!IsKw(S[k], "BETWEEN") && !IsKw(S[k], "IN"))
            continue;
        const size_t lb = OperandBefore(left);
        if (!IsPadded(S, lb, left))
            continue;
        // the values compared: BETWEEN's two bounds, or the IN list's items
        std::vector<bool> literal;
        if (IsKw(S[k], "BETWEEN")) {
            const size_t lo = Operand(k + 1);
            if (lo >= S.size() || !IsKw(S[lo], "AND"))
                continue;
            const size_t hi = Operand(lo + 1);
            literal = {IsTextLiteral(S, k + 1, lo), IsTextLiteral(S, lo + 1, hi)};
            if (!literal[0] && !unpadded(k + 1, lo))
                literal[0] = true; // a number or a date: no text comparison
            if (!literal[1] && !unpadded(lo + 1, hi))
                literal[1] = true;
        } else if (S[k + 1].Kind == Node::Group && IsSubquery(S[k + 1])) {
            // IN (SELECT item FROM ..): the item's own type
            const auto &q = S[k + 1].Kids;
            size_t from = 1;
            while (from < q.size() && !IsKw(q[from], "FROM"))
                ++from;
            size_t b = 1;
            if (b < from && (IsKw(q[b], "DISTINCT") || IsKw(q[b], "UNIQUE")))
                ++b;
            size_t e = b;
            while (e < from && !IsOp(q[e], ","))
                ++e;
            // an alias after the item
            if (e > b + 1 && q[e - 1].Kind == Node::Tok &&
                (q[e - 1].T.Type == TokenType::Quoted ||
                 (q[e - 1].T.Type == TokenType::Ident && !IsReservedIdent(q[e - 1].T))))
                e -= IsKw(q[e - 2], "AS") ? 2 : 1;
            literal = {!unpaddedIn(q, b, e)};
        } else if (S[k + 1].Kind == Node::Group) {
            const auto &kids = S[k + 1].Kids;
            for (const auto &[b, e] : SplitArgs(kids))
                literal.push_back(!unpaddedIn(kids, b, e));
        } else
            continue;
        const auto count = std::count(literal.begin(), literal.end(), true);
        if (count == qsizetype(literal.size()))
            continue;
        if (count > 0)
            Refuse(
                QStringLiteral(
                    "uma coluna CHAR(n) comparada por %1 com textos literais e com outros valores")
                    .arg(S[k].T.Text.toUpper()));
        CompareUnpadded(S[lb]);
    }
}

} // namespace orlex::engine::translator
