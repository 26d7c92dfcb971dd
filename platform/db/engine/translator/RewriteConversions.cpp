// Oracle's implicit conversions: text and binds compared with or given beside dates and numbers.
#include "platform/db/engine/translator/Rewriter.h"

#include "platform/rtl/SysUtils.h"

#include <QLatin1String>

namespace orlex::engine::translator {

// The kind of the operand that ends just before k (a call is a name and its group).
FieldKind LevelRewriter::KindBefore(size_t k) const
{
    if (k == 0)
        return FieldKind::Unknown;
    size_t b = k - 1;
    if (S[b].Kind == Node::Group && b > 0 && S[b - 1].Kind == Node::Tok &&
        S[b - 1].T.Type == TokenType::Ident && !IsReservedIdent(S[b - 1].T))
        --b;
    return InferKind(S, b, k);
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

} // namespace orlex::engine::translator
