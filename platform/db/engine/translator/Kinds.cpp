/*
 * Works out which FieldKind an expression yields and which identifier its value comes from, by
 * walking a half-open range [b, e) of sibling nodes. InferKind settles leaves, groups and CASE
 * itself and passes a name followed by a group to InferCall, which recurses back on the argument
 * that decides the result. InferSource makes a similar walk for the name. Past leading signs only
 * the first operand counts, so d + 1 has the kind and source of d. FieldKind::Unknown or an empty
 * QString means nothing could be determined.
 */
#include "platform/db/engine/translator/Tree.h"

#include <QLatin1String>

namespace orlex::engine::translator {

namespace {
// Declared ahead for the COALESCE case in InferCall; the definition sits in the second unnamed
// namespace block, which is the same namespace within this source file.
bool CaseBranchIsNullOrBind(const std::vector<Node> &seq, size_t b, size_t e);
} // namespace

// The name must arrive in upper case, because the comparisons are case-sensitive; InferKind
// converts it. callKind is the kind stored on the name token and matters only for the ORA_ names
// that return it. An unlisted function gives Unknown.
FieldKind InferCall(const QString &upper, const Node &group, FieldKind callKind)
{
    const auto args = SplitArgs(group.Kids);
    // Arguments are index pairs into group.Kids, so a missing one must give Unknown instead of
    // reading past the list.
    auto arg = [&](size_t i) {
        return i < args.size() ? InferKind(group.Kids, args[i].first, args[i].second)
                               : FieldKind::Unknown;
    };
    static const QSet<QString> dates = {QStringLiteral("TO_DATE"), QStringLiteral("ADD_MONTHS"),
                                        QStringLiteral("LAST_DAY"), QStringLiteral("NEXT_DAY")};
    static const QSet<QString> firstArg = {QStringLiteral("TRUNC"),    QStringLiteral("ROUND"),
                                           QStringLiteral("COALESCE"), QStringLiteral("MIN"),
                                           QStringLiteral("MAX"),      QStringLiteral("GREATEST"),
                                           QStringLiteral("LEAST"),    QStringLiteral("NULLIF")};
    static const QSet<QString> strings = {
        QStringLiteral("TO_CHAR"),       QStringLiteral("SUBSTR"),
        QStringLiteral("SUBSTRB"),       QStringLiteral("UPPER"),
        QStringLiteral("LOWER"),         QStringLiteral("LPAD"),
        QStringLiteral("RPAD"),          QStringLiteral("TRIM"),
        QStringLiteral("LTRIM"),         QStringLiteral("RTRIM"),
        QStringLiteral("REPLACE"),       QStringLiteral("INITCAP"),
        QStringLiteral("ORA_CONCAT"),    QStringLiteral("ORA_CHR"),
        QStringLiteral("REGEXP_SUBSTR"), QStringLiteral("ORA_TRIM"),
        QStringLiteral("SYS_CONTEXT"),   QStringLiteral("REGEXP_REPLACE")};
    if (upper == QLatin1String("ORA_CALL") || upper == QLatin1String("ORA_CAST") ||
        upper == QLatin1String("ORA_LOB_LENGTH") || upper == QLatin1String("ORA_LOB_SUBSTR"))
        return callKind;
    if (dates.contains(upper))
        return FieldKind::Date;
    if (firstArg.contains(upper)) {
        if (upper == QLatin1String("ROUND") || upper == QLatin1String("TRUNC")) {
            // TRUNC(n, 2) is a number; TRUNC(d) and TRUNC(d, 'MM') keep the date.
            const FieldKind k = arg(0);
            // An Integer argument also comes out as Float. A first argument of another kind, such
            // as a bind, leaves the result Unknown.
            return k == FieldKind::Date                               ? k
                   : k == FieldKind::Integer || k == FieldKind::Float ? FieldKind::Float
                                                                      : FieldKind::Unknown;
        }
        if (upper == QLatin1String("COALESCE")) {
            // As a CASE: the kind of the first argument that is not a NULL or a bind.
            for (size_t i = 0; i < args.size(); ++i)
                if (!CaseBranchIsNullOrBind(group.Kids, args[i].first, args[i].second))
                    return arg(i);
            return FieldKind::Unknown;
        }
        // Unlike COALESCE, these do not skip a leading NULL or bind: the first argument decides
        // alone.
        return arg(0);
    }
    // In DECODE(x, 1, d, e) index 2 is d, the first result; later results are not consulted.
    if (upper == QLatin1String("DECODE"))
        return arg(2);
    // In NVL2(x, a, b) index 1 is a, the result for a non-null x.
    if (upper == QLatin1String("NVL2"))
        return arg(1);
    if (strings.contains(upper))
        return FieldKind::String;
    if (upper == QLatin1String("COUNT") || upper == QLatin1String("TO_NUMBER") ||
        upper == QLatin1String("MONTHS_BETWEEN") || upper == QLatin1String("LENGTH") ||
        upper == QLatin1String("LENGTHB") || upper == QLatin1String("INSTRB") ||
        upper == QLatin1String("ASCII"))
        return FieldKind::Float;
    return FieldKind::Unknown;
}

namespace {

// seq[b, e) is a NULL (also written '' or in parentheses) or a bind, before or after the
// rewrite turned binds into "?n" and '' into NULL.
bool CaseBranchIsNullOrBind(const std::vector<Node> &seq, size_t b, size_t e)
{
    // Guards the read of seq[b]: an empty range or empty parentheses end here as false, as does a
    // signed or compound expression.
    if (e != b + 1)
        return false;
    const Node &n = seq[b];
    if (n.Kind == Node::Group)
        return CaseBranchIsNullOrBind(n.Kids, 0, n.Kids.size());
    if (n.Kind != Node::Tok)
        return false;
    const Token &t = n.T;
    switch (t.Type) {
    case TokenType::Bind:
        return true;
    case TokenType::Ident:
        return t.IsKeyword("NULL");
    case TokenType::String:
        // The token text includes its quotes, so length 2 is the empty literal, while 'a' has
        // length 3.
        return t.Text.size() == 2;
    case TokenType::Atom:
        // A known kind wins over the text, so this test has to come before the text comparisons.
        if (t.Kind != FieldKind::Unknown)
            return false;
        if (t.Text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ||
            t.Text == QLatin1String("''"))
            return true;
        // "?12" counts as a bind; a lone "?" or "?1a" does not.
        if (t.Text.size() > 1 && t.Text[0] == u'?') {
            for (qsizetype c = 1; c < t.Text.size(); ++c)
                if (!t.Text[c].isDigit())
                    return false;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

FieldKind InferKind(const std::vector<Node> &seq, size_t b, size_t e)
{
    while (b < e && (IsOp(seq[b], "+") || IsOp(seq[b], "-")))
        ++b;
    if (b >= e)
        return FieldKind::Unknown;
    const Node &n = seq[b];
    if (n.Kind == Node::Group)
        return InferKind(n.Kids, 0, n.Kids.size());
    if (n.Kind == Node::Case) {
        // The kind of the first result (a THEN branch or the ELSE, in their order) that is not
        // a NULL or a bind: a NULL has no kind of its own, and a bind's is known only when it
        // is bound, so a date CASE whose first branch is either stays a date.
        for (size_t i = 0; i < n.Kids.size(); ++i)
            if (IsKw(n.Kids[i], "THEN") || IsKw(n.Kids[i], "ELSE")) {
                // For WHEN c THEN NULL ELSE d, with one node each, THEN is at 2 and j stops at 4,
                // so the branch is [3, 4).
                size_t j = i + 1;
                while (j < n.Kids.size() && !IsKw(n.Kids[j], "WHEN") && !IsKw(n.Kids[j], "ELSE"))
                    ++j;
                // The first branch that passes ends the search, even if its own kind turns out
                // Unknown.
                if (!CaseBranchIsNullOrBind(n.Kids, i + 1, j))
                    return InferKind(n.Kids, i + 1, j);
                // The loop's ++i then lands on j, so an ELSE that closed this branch is still
                // examined.
                i = j - 1;
            }
        return FieldKind::Unknown;
    }
    if (n.T.Type == TokenType::Atom)
        return n.T.Kind;
    if (n.T.Type == TokenType::String)
        return FieldKind::String;
    // Must precede the plain identifier case, which would otherwise return the name token's kind
    // without looking at the arguments.
    if (n.T.Type == TokenType::Ident && b + 1 < e && seq[b + 1].Kind == Node::Group)
        return InferCall(n.T.Text.toUpper(), seq[b + 1], n.T.Kind);
    if (n.T.Type == TokenType::Ident || n.T.Type == TokenType::Quoted)
        return n.T.Kind;
    return FieldKind::Unknown;
}

// Follows the value through parentheses and the functions listed below to one name: MAX(TRUNC(d))
// gives d. Literals, binds and CASE expressions give an empty string.
QString InferSource(const std::vector<Node> &seq, size_t b, size_t e)
{
    while (b < e && (IsOp(seq[b], "+") || IsOp(seq[b], "-")))
        ++b;
    if (b >= e)
        return QString();
    const Node &n = seq[b];
    if (n.Kind == Node::Group)
        return InferSource(n.Kids, 0, n.Kids.size());
    if (n.Kind != Node::Tok)
        return QString();
    if (n.T.Type == TokenType::Atom)
        return n.T.Source;
    if (n.T.Type == TokenType::Quoted)
        return RenderIdent(n.T);
    if (n.T.Type != TokenType::Ident || IsReservedIdent(n.T))
        return QString();
    const bool call = b + 1 < e && seq[b + 1].Kind == Node::Group;
    if (!call)
        return n.T.IsKeyword("NULL") ? QString() : RenderIdent(n.T);
    const QString u = n.T.Text.toUpper();
    const auto args = SplitArgs(seq[b + 1].Kids);
    // Stays in place for functions whose result is not traced to an argument; the size check below
    // turns it, like a missing argument, into an empty result.
    size_t arg = 99;
    // COALESCE takes its first argument here even when that is NULL, so COALESCE(NULL, c) has the
    // kind of c but no source.
    if (u == QLatin1String("TRUNC") || u == QLatin1String("ROUND") ||
        u == QLatin1String("COALESCE") || u == QLatin1String("MIN") || u == QLatin1String("MAX") ||
        u == QLatin1String("GREATEST") || u == QLatin1String("LEAST") ||
        u == QLatin1String("NULLIF"))
        arg = 0;
    else if (u == QLatin1String("NVL2"))
        arg = 1;
    else if (u == QLatin1String("DECODE"))
        arg = 2;
    if (arg >= args.size())
        return QString();
    return InferSource(seq[b + 1].Kids, args[arg].first, args[arg].second);
}

} // namespace orlex::engine::translator
