/*
 * Turns the flat token list into a tree of nodes, where each parenthesis or CASE holds its own
 * contents, and renders such a tree back into SQL text. Between the two, nodes can be replaced by
 * ready-made text (atoms), operators or identifiers, which the rendering treats differently. The
 * remaining helpers work on the contents of a call's parenthesis: they split it at its commas,
 * find the routine by name, check the number of arguments and rearrange them into parameter order.
 * Errors in the statement are raised as database errors with ORA codes.
 */
#include "platform/db/engine/translator/Tree.h"

#include "platform/rtl/SysUtils.h"

#include <QLatin1String>
#include <iterator>

namespace orlex::engine::translator {

[[noreturn]] void Refuse(const QString &what)
{
    throw EDatabaseError(
        QStringLiteral(
            "ORA-00900: invalid SQL statement (não suportado pelo banco de dados embutido: %1)")
            .arg(what),
        900);
}

// An atom is finished SQL text: EmitNode writes it unchanged, and its kind tells later passes what
// value it yields.
Token MakeAtom(const QString &text, FieldKind kind)
{
    Token t;
    t.Type = TokenType::Atom;
    t.Text = text;
    t.Kind = kind;
    return t;
}

Token MakeOp(const QString &text)
{
    Token t;
    t.Type = TokenType::Op;
    t.Text = text;
    return t;
}

Token MakeIdent(const QString &text)
{
    Token t;
    t.Type = TokenType::Ident;
    t.Text = text;
    return t;
}

// Doubles inner quotes, so a"b becomes "a""b".
QString QuoteIdent(const QString &name)
{
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// Identifiers that SQLite would not take bare.
QString RenderIdent(const Token &t)
{
    if (t.Type == TokenType::Quoted)
        return QuoteIdent(t.Text);
    // Unquoted names are upper-cased before quoting, as Oracle folds them: v$session becomes
    // "V$SESSION".
    if (t.Text.contains(u'$') || t.Text.contains(u'#'))
        return QuoteIdent(t.Text.toUpper());
    return t.Text;
}

// The index is shared by all the recursive calls: an inner call starts after its opener, consumes
// its closer and leaves the index on the next token of the outer level. Openers and closers are
// not stored as nodes; the kind of the parent node stands for them.
std::vector<Node> BuildTree(const std::vector<Token> &toks, size_t &i, int closing)
{
    // closing: 0 top level, 1 a parenthesis, 2 a CASE
    std::vector<Node> seq;
    while (i < toks.size()) {
        const Token &t = toks[i];
        if (t.Type == TokenType::Op && t.Text == u'(') {
            ++i;
            Node g;
            g.Kind = Node::Group;
            g.Kids = BuildTree(toks, i, 1);
            seq.push_back(std::move(g));
            continue;
        }
        if (t.Type == TokenType::Op && t.Text == u')') {
            // Also reached when a CASE is still open, as in (CASE WHEN a), because the inner level
            // expects END first.
            if (closing != 1)
                throw EDatabaseError(QStringLiteral("ORA-00907: missing left parenthesis"), 907);
            ++i;
            return seq;
        }
        if (t.IsKeyword("CASE")) {
            ++i;
            Node c;
            c.Kind = Node::Case;
            c.Kids = BuildTree(toks, i, 2);
            seq.push_back(std::move(c));
            continue;
        }
        // Outside a CASE, END is kept as an ordinary token.
        if (closing == 2 && t.IsKeyword("END")) {
            ++i;
            return seq;
        }
        Node n;
        n.T = t;
        seq.push_back(std::move(n));
        ++i;
    }
    // The tokens ran out before the closer of this level; only the top level may end this way.
    if (closing == 1)
        throw EDatabaseError(QStringLiteral("ORA-00907: missing right parenthesis"), 907);
    if (closing == 2)
        throw EDatabaseError(QStringLiteral("ORA-00905: missing keyword (END of CASE)"), 905);
    return seq;
}

// Puts back what the tree and the tokenizer took away: parentheses, CASE and END, the quotes of
// names and the colon of binds. Other tokens are written as their text.
QString EmitNode(const Node &n)
{
    if (n.Kind == Node::Group)
        return u'(' + Emit(n.Kids, 0, n.Kids.size()) + u')';
    if (n.Kind == Node::Case)
        return QStringLiteral("CASE ") + Emit(n.Kids, 0, n.Kids.size()) + QStringLiteral(" END");
    switch (n.T.Type) {
    case TokenType::Ident:
    case TokenType::Quoted:
        return RenderIdent(n.T);
    case TokenType::Bind:
        return u':' + n.T.Text;
    default:
        return n.T.Text;
    }
}

// Renders nodes b up to but not including e, separated by single spaces except before a comma and
// between a call's name and its parenthesis: NVL ( a , b ) comes out as NVL(a, b).
QString Emit(const std::vector<Node> &seq, size_t b, size_t e)
{
    QString out;
    for (size_t i = b; i < e; ++i) {
        const Node &n = seq[i];
        if (i > b) {
            const Node &p = seq[i - 1];
            // A reserved word is no call, so IN (1, 2) keeps its space; the same goes for an atom
            // starting with LIMIT.
            const bool call =
                n.Kind == Node::Group && p.Kind == Node::Tok &&
                ((p.T.Type == TokenType::Ident && !IsReservedIdent(p.T)) ||
                 (p.T.Type == TokenType::Atom && !p.T.Text.startsWith(QLatin1String("LIMIT"))));
            if (!IsOp(n, ",") && !call)
                out += u' ';
        }
        out += EmitNode(n);
    }
    return out;
}

// Built once, on first use. Words must be upper-case ASCII of at most 10 characters, the limit
// IsReservedIdent relies on; a longer one added here would never match.
const QSet<QString> &Reserved()
{
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w :
             {"SELECT",     "FROM",      "WHERE",     "AND",       "OR",        "NOT",
              "IN",         "IS",        "LIKE",      "BETWEEN",   "ESCAPE",    "AS",
              "ON",         "JOIN",      "INNER",     "LEFT",      "RIGHT",     "FULL",
              "OUTER",      "CROSS",     "NATURAL",   "USING",     "GROUP",     "BY",
              "HAVING",     "ORDER",     "ASC",       "DESC",      "NULLS",     "FIRST",
              "LAST",       "UNION",     "ALL",       "EXCEPT",    "INTERSECT", "MINUS",
              "DISTINCT",   "WHEN",      "THEN",      "ELSE",      "END",       "SET",
              "VALUES",     "INTO",      "INSERT",    "UPDATE",    "DELETE",    "EXISTS",
              "LIMIT",      "OFFSET",    "OVER",      "PARTITION", "FOR",       "WITH",
              "RECURSIVE",  "CREATE",    "TABLE",     "INDEX",     "VIEW",      "DEFAULT",
              "CONSTRAINT", "PRIMARY",   "KEY",       "UNIQUE",    "CHECK",     "REFERENCES",
              "FOREIGN",    "COLLATE",   "RETURNING", "ANY",       "SOME",      "ROWS",
              "RANGE",      "PRECEDING", "FOLLOWING", "UNBOUNDED", "GLOB",      "REGEXP",
              "MATCH",      "ISNULL",    "NOTNULL",   "PRIOR"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

bool IsReservedIdent(const Token &t)
{
    // The longest words, such as CONSTRAINT and REFERENCES, have 10 letters, so longer names are
    // rejected early and the buffer can't overflow.
    if (t.Type != TokenType::Ident || t.Text.size() > 10)
        return false;
    // upper-case into a small buffer: this runs for every identifier of every level
    char16_t buf[10];
    const qsizetype n = t.Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t.Text[i].unicode();
        if (c > 127)
            return false;
        buf[i] = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    }
    return Reserved().contains(QStringView(buf, n).toString());
}

// Arguments of a call: the kid ranges between top-level commas.
std::vector<std::pair<size_t, size_t>> SplitArgs(const std::vector<Node> &kids)
{
    std::vector<std::pair<size_t, size_t>> out;
    // A call with empty parentheses has no arguments, rather than one empty argument.
    if (kids.empty())
        return out;
    size_t b = 0;
    for (size_t i = 0; i < kids.size(); ++i)
        if (IsOp(kids[i], ",")) {
            // Commas of nested calls lie inside their own group: a, NVL(b, c) has four nodes at
            // this level and gives the ranges [0, 1) and [2, 4).
            out.push_back({b, i});
            b = i + 1;
        }
    out.push_back({b, kids.size()});
    return out;
}

// Replaces the range by exactly two nodes, the name NULLIF and its group, so nodes after the range
// move unless it held two. Ranges from SplitArgs that lie behind it are stale afterwards; working
// from the last argument to the first keeps the earlier ones valid.
void NullIfEmpty(std::vector<Node> &kids, size_t b, size_t e)
{
    Node inner;
    inner.Kind = Node::Group;
    inner.Kids.assign(std::make_move_iterator(kids.begin() + long(b)),
                      std::make_move_iterator(kids.begin() + long(e)));
    Node comma, empty, call;
    comma.T = MakeOp(QStringLiteral(","));
    empty.T = MakeAtom(QStringLiteral("''"));
    inner.Kids.push_back(comma);
    inner.Kids.push_back(empty);
    call.T = MakeIdent(QStringLiteral("NULLIF"));
    // The nodes here were moved into the group above and are only empty shells by now.
    kids.erase(kids.begin() + long(b), kids.begin() + long(e));
    kids.insert(kids.begin() + long(b), {call, inner});
}

// Looks the name up as written, in upper case, then under the ORLEX schema: pkg.f is tried as
// PKG.F and then ORLEX.PKG.F. The second try is skipped when a name of several parts already
// starts with a known schema. Returns null when nothing matches.
const Routine *FindRoutine(const QStringList &parts)
{
    const QString name = parts.join(u'.').toUpper();
    const Routine *r = RoutineRegistry::Instance().Find(name);
    if (!r && !(parts.size() > 1 && IsKnownSchema(parts[0].toUpper())))
        r = RoutineRegistry::Instance().Find(QStringLiteral("ORLEX.") + name);
    return r;
}

// Quotes each part on its own, so pkg and f give "PKG"."F".
QString OracleIdentifierText(const QStringList &parts)
{
    QStringList q;
    for (const QString &p : parts)
        q << u'"' + p.toUpper() + u'"';
    return q.join(u'.');
}

// Both bounds are inclusive.
void CheckArity(const Routine &r, int count)
{
    if (count < r.MinArgs || count > r.MaxArgs)
        throw EDatabaseError(QStringLiteral("ORA-06553: PLS-306: wrong number or types of "
                                            "arguments in call to '%1'")
                                 .arg(r.Name),
                             6553);
}

bool IsNamedArgument(const std::vector<Node> &kids, size_t b, size_t e)
{
    // Written as b + 2 rather than e - 2, since these are unsigned and a subtraction would wrap
    // for a short range.
    return e >= b + 2 && kids[b].Kind == Node::Tok &&
           (kids[b].T.Type == TokenType::Ident || kids[b].T.Type == TokenType::Quoted) &&
           IsOp(kids[b + 1], "=>");
}

// The default of parameter p of a routine that declares its defaults, as nodes of the suite's
// SQL (NULL for an empty one).
std::vector<Node> DefaultArgument(const Routine &r, int p)
{
    const QString text = r.Defaults.value(p).trimmed();
    if (text.isEmpty()) {
        Node null;
        null.T = MakeAtom(QStringLiteral("NULL"));
        return {null};
    }
    size_t at = 0;
    // The group keeps a default such as 1 + 2 a single operand, wherever it is placed.
    Node g;
    g.Kind = Node::Group;
    g.Kids = BuildTree(Tokenize(text), at, 0);
    return {g};
}

// Rebuilds the contents of the parenthesis in parameter order. With p_a before p_b, the call f(p_b
// => 2, p_a => 1) becomes f(1, 2).
void PlaceArguments(const Routine &r, std::vector<Node> &kids)
{
    const auto args = SplitArgs(kids);
    QStringList names;
    bool anyNamed = false;
    for (const auto &[b, e] : args) {
        const bool named = IsNamedArgument(kids, b, e);
        names << (named ? kids[b].T.Text : QString());
        anyNamed = anyNamed || named;
    }
    // A purely positional call with nothing to fill in stays untouched; only its count is checked.
    if (!anyNamed && (r.Defaults.isEmpty() || int(args.size()) >= r.MaxArgs)) {
        CheckArity(r, int(args.size()));
        return;
    }
    // Indexed by parameter: the position of its argument in args, or a negative number for one
    // left out.
    QVector<int> at;
    if (anyNamed)
        at = ArgumentPositions(r, names, true);
    else {
        // Checked before the padding below, which would otherwise hide a missing mandatory
        // argument. With MaxArgs 4 and declared defaults, a valid call of two arguments gives 0, 1
        // and then -1, -1.
        CheckArity(r, int(args.size()));
        for (int a = 0; a < int(args.size()); ++a)
            at << a;
    }
    // a routine that declares its defaults gets each parameter left out as its default, to
    // the last parameter
    if (!r.Defaults.isEmpty())
        while (at.size() < r.MaxArgs)
            at << -1;
    std::vector<Node> placed;
    for (int p = 0; p < at.size(); ++p) {
        if (p > 0) {
            Node comma;
            comma.T = MakeOp(QStringLiteral(","));
            placed.push_back(comma);
        }
        if (at[p] < 0) {
            if (r.Defaults.isEmpty()) { // the routine sees NULL and applies its default
                Node null;
                null.T = MakeAtom(QStringLiteral("NULL"));
                placed.push_back(null);
            } else
                for (Node &n : DefaultArgument(r, p))
                    placed.push_back(std::move(n));
            continue;
        }
        auto [b, e] = args[size_t(at[p])];
        // Skips the name and the arrow, leaving only the value.
        if (!names[at[p]].isEmpty())
            b += 2;
        // Nodes are moved out, so kids is unusable until it is replaced as a whole below.
        for (size_t k = b; k < e; ++k)
            placed.push_back(std::move(kids[k]));
    }
    kids = std::move(placed);
}

} // namespace orlex::engine::translator
