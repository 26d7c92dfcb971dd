#include "platform/db/engine/Translator.h"

#include "platform/rtl/SysUtils.h"

#include <QLatin1String>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace orlex::engine {

namespace {

[[noreturn]] void Refuse(const QString &what)
{
    throw EDatabaseError(QStringLiteral("ORA-00900: invalid SQL statement (not supported by the "
                                        "embedded engine: %1)")
                             .arg(what),
                         900);
}

bool IsIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool IsIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

Token MakeAtom(const QString &text, FieldKind kind = FieldKind::Unknown)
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
    if (t.Text.contains(u'$') || t.Text.contains(u'#'))
        return QuoteIdent(t.Text.toUpper());
    return t.Text;
}

// --- schemas -------------------------------------------------------------------------------

QReadWriteLock &SchemaLock()
{
    static QReadWriteLock lock;
    return lock;
}

QSet<QString> &Schemas()
{
    static QSet<QString> schemas = {
        QStringLiteral("ORLEX"),      QStringLiteral("ORLEX_FIN"),  QStringLiteral("ORLEX_FIS"),
        QStringLiteral("ORLEX_VEN"),  QStringLiteral("ORLEX_MAT"),  QStringLiteral("ORLEX_RH"),
        QStringLiteral("ORLEX_GER"),  QStringLiteral("ORLEX_PCP"),  QStringLiteral("ORLEX_AGR"),
        QStringLiteral("ORLEX_PEC"),  QStringLiteral("ORLEX_COOP"), QStringLiteral("ORLEX_NFE"),
        QStringLiteral("ORLEX_ACAD"), QStringLiteral("ORLEX_PDV"),  QStringLiteral("SYS")};
    return schemas;
}

// --- the statement tree --------------------------------------------------------------------

struct Node {
    enum Kinds { Tok, Group, Case };
    int Kind = Tok;
    bool Dead = false; // merged into the node before it (dropped after the first pass)
    Token T;
    std::vector<Node> Kids;
};

bool IsOp(const Node &n, const char *op)
{
    return n.Kind == Node::Tok && n.T.Type == TokenType::Op && n.T.Text == QLatin1String(op);
}

bool IsKw(const Node &n, const char *kw)
{
    return n.Kind == Node::Tok && n.T.IsKeyword(kw);
}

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
        if (closing == 2 && t.IsKeyword("END")) {
            ++i;
            return seq;
        }
        Node n;
        n.T = t;
        seq.push_back(std::move(n));
        ++i;
    }
    if (closing == 1)
        throw EDatabaseError(QStringLiteral("ORA-00907: missing right parenthesis"), 907);
    if (closing == 2)
        throw EDatabaseError(QStringLiteral("ORA-00905: missing keyword (END of CASE)"), 905);
    return seq;
}

QString Emit(const std::vector<Node> &seq, size_t b, size_t e);
bool IsReservedIdent(const Token &t);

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

QString Emit(const std::vector<Node> &seq, size_t b, size_t e)
{
    QString out;
    for (size_t i = b; i < e; ++i) {
        const Node &n = seq[i];
        if (i > b) {
            const Node &p = seq[i - 1];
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

// --- translation context -------------------------------------------------------------------

struct Ctx {
    QStringList *Params = nullptr;
    QStringList *Keys = nullptr;
    const ColumnKindResolver *Resolver = nullptr;
    // Oracle gives one NEXTVAL per row: a second reference to the same sequence in the
    // statement reads the value the first one took.
    QSet<QString> NextvalSeen;

    int ParamIndex(const QString &name)
    {
        if (!Params)
            throw EDatabaseError(
                QStringLiteral("ORA-01027: bind variables not allowed for data definition "
                               "operations (:%1)")
                    .arg(name),
                1027);
        const QString key = name.toUpper();
        int idx = Keys->indexOf(key);
        if (idx < 0) {
            Params->append(name);
            Keys->append(key);
            idx = Keys->size() - 1;
        }
        return idx + 1;
    }
};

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
    if (kids.empty())
        return out;
    size_t b = 0;
    for (size_t i = 0; i < kids.size(); ++i)
        if (IsOp(kids[i], ",")) {
            out.push_back({b, i});
            b = i + 1;
        }
    out.push_back({b, kids.size()});
    return out;
}

FieldKind InferKind(const std::vector<Node> &seq, size_t b, size_t e);

FieldKind InferCall(const QString &upper, const Node &group, FieldKind callKind)
{
    const auto args = SplitArgs(group.Kids);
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
        QStringLiteral("UPPER"),         QStringLiteral("LOWER"),
        QStringLiteral("LPAD"),          QStringLiteral("RPAD"),
        QStringLiteral("TRIM"),          QStringLiteral("LTRIM"),
        QStringLiteral("RTRIM"),         QStringLiteral("REPLACE"),
        QStringLiteral("INITCAP"),       QStringLiteral("ORA_CONCAT"),
        QStringLiteral("CHAR"),          QStringLiteral("REGEXP_SUBSTR"),
        QStringLiteral("REGEXP_REPLACE")};
    if (upper == QLatin1String("ORA_CALL"))
        return callKind;
    if (dates.contains(upper))
        return FieldKind::Date;
    if (firstArg.contains(upper)) {
        if (upper == QLatin1String("ROUND") || upper == QLatin1String("TRUNC")) {
            // TRUNC(n, 2) is a number; TRUNC(d) and TRUNC(d, 'MM') keep the date.
            const FieldKind k = arg(0);
            return k == FieldKind::Date ? k : FieldKind::Unknown;
        }
        return arg(0);
    }
    if (upper == QLatin1String("DECODE"))
        return arg(2);
    if (upper == QLatin1String("NVL2"))
        return arg(1);
    if (strings.contains(upper))
        return FieldKind::String;
    if (upper == QLatin1String("COUNT") || upper == QLatin1String("TO_NUMBER") ||
        upper == QLatin1String("MONTHS_BETWEEN"))
        return FieldKind::Float;
    return FieldKind::Unknown;
}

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
        for (size_t i = 0; i + 1 < n.Kids.size(); ++i)
            if (IsKw(n.Kids[i], "THEN")) {
                size_t j = i + 1;
                while (j < n.Kids.size() && !IsKw(n.Kids[j], "WHEN") && !IsKw(n.Kids[j], "ELSE"))
                    ++j;
                return InferKind(n.Kids, i + 1, j);
            }
        return FieldKind::Unknown;
    }
    if (n.T.Type == TokenType::Atom)
        return n.T.Kind;
    if (n.T.Type == TokenType::String)
        return FieldKind::String;
    if (n.T.Type == TokenType::Ident && b + 1 < e && seq[b + 1].Kind == Node::Group)
        return InferCall(n.T.Text.toUpper(), seq[b + 1], n.T.Kind);
    if (n.T.Type == TokenType::Ident)
        return n.T.Kind;
    return FieldKind::Unknown;
}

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
    size_t arg = 99;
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

const Routine *FindRoutine(const QStringList &parts)
{
    const QString name = parts.join(u'.').toUpper();
    const Routine *r = RoutineRegistry::Instance().Find(name);
    if (!r && !(parts.size() > 1 && IsKnownSchema(parts[0].toUpper())))
        r = RoutineRegistry::Instance().Find(QStringLiteral("ORLEX.") + name);
    return r;
}

QString OracleIdentifierText(const QStringList &parts)
{
    QStringList q;
    for (const QString &p : parts)
        q << u'"' + p.toUpper() + u'"';
    return q.join(u'.');
}

void CheckArity(const Routine &r, int count)
{
    if (count < r.MinArgs || count > r.MaxArgs)
        throw EDatabaseError(QStringLiteral("ORA-06553: PLS-306: wrong number or types of "
                                            "arguments in call to '%1'")
                                 .arg(r.Name),
                             6553);
}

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

class LevelRewriter {
public:
    LevelRewriter(std::vector<Node> &seq, Ctx &ctx, const LevelRewriter *parent = nullptr)
        : S(seq), C(ctx), FParent(parent)
    {
    }

    void Run()
    {
        CollectTables();
        FFirstPass = true;
        for (size_t i = 0; i < S.size(); ++i) {
            Node &n = S[i];
            if (n.Dead)
                continue;
            if (n.Kind == Node::Group) {
                if (n.Kids.size() == 1 && IsOp(n.Kids[0], "+"))
                    Refuse(QStringLiteral("old-style outer join (+); write an ANSI join"));
                LevelRewriter(n.Kids, C, this).Run();
                continue;
            }
            if (n.Kind == Node::Case) {
                // a CASE sees the tables of its level
                LevelRewriter inner(n.Kids, C, this);
                inner.FTables = FTables;
                inner.FInheritTables = true;
                inner.Run();
                continue;
            }
            switch (n.T.Type) {
            case TokenType::Bind:
                n.T = MakeAtom(u'?' + QString::number(C.ParamIndex(n.T.Text)));
                break;
            case TokenType::String:
                if (n.T.Text.size() == 2)
                    n.T = MakeAtom(QStringLiteral("NULL"));
                break;
            case TokenType::Ident:
            case TokenType::Quoted:
                Name(i);
                break;
            case TokenType::Op:
                if (n.T.Text == u'@')
                    Refuse(QStringLiteral("database link (@)"));
                break;
            default:
                break;
            }
        }
        FFirstPass = false;
        S.erase(std::remove_if(S.begin(), S.end(), [](const Node &n) { return n.Dead; }), S.end());
        if (FForUpdate >= 0)
            for (size_t k = 0; k + 1 < S.size(); ++k)
                if (IsKw(S[k], "FOR") && IsKw(S[k + 1], "UPDATE")) {
                    S.erase(S.begin() + long(k), S.end());
                    break;
                }
        CompoundMembers();
        if (FRownum)
            Rownum();
        ScalarSubqueries();
        DateArguments();
        Chains();
        DateComparisons();
        if (!FWrapLimit.isEmpty())
            WrapRowSource();
        NullsOrder();
    }

private:
    std::vector<Node> &S;
    Ctx &C;
    const LevelRewriter *FParent;
    std::vector<std::pair<QString, QString>> FTables; // alias (or name), table; upper-case
    bool FInheritTables = false;

    // The tables of this level's FROM clause, with their aliases, read from the raw tokens.
    void CollectTables()
    {
        if (FInheritTables)
            return;
        size_t from = 0;
        while (from < S.size() && !IsKw(S[from], "FROM"))
            ++from;
        if (from == S.size() && !S.empty() && IsKw(S[0], "UPDATE"))
            from = 0; // UPDATE s.t [alias] SET ..
        auto endOfFrom = [&](size_t k) {
            return k >= S.size() || IsKw(S[k], "WHERE") || IsKw(S[k], "GROUP") ||
                   IsKw(S[k], "ORDER") || IsKw(S[k], "HAVING") || IsKw(S[k], "UNION") ||
                   IsKw(S[k], "MINUS") || IsKw(S[k], "EXCEPT") || IsKw(S[k], "INTERSECT") ||
                   IsKw(S[k], "CONNECT") || IsKw(S[k], "START") || IsKw(S[k], "FOR") ||
                   IsKw(S[k], "SET");
        };
        size_t k = from + 1;
        while (!endOfFrom(k)) {
            QString table;
            if (S[k].Kind == Node::Group) {
                ++k;
            } else if (S[k].Kind == Node::Tok &&
                       (S[k].T.Type == TokenType::Ident || S[k].T.Type == TokenType::Quoted)) {
                QStringList parts{S[k].T.Text.toUpper()};
                ++k;
                while (
                    k + 1 < S.size() && IsOp(S[k], ".") && S[k + 1].Kind == Node::Tok &&
                    (S[k + 1].T.Type == TokenType::Ident || S[k + 1].T.Type == TokenType::Quoted)) {
                    parts << S[k + 1].T.Text.toUpper();
                    k += 2;
                }
                table = parts.size() == 2 && parts[0] == QLatin1String("SYS") &&
                                parts[1] == QLatin1String("DUAL")
                            ? QStringLiteral("DUAL")
                            : parts.join(u'.');
            }
            QString alias = table;
            if (k < S.size() && IsKw(S[k], "AS"))
                ++k;
            if (k < S.size() && S[k].Kind == Node::Tok &&
                ((S[k].T.Type == TokenType::Ident && !IsReservedIdent(S[k].T) &&
                  !S[k].T.IsKeyword("JOIN")) ||
                 S[k].T.Type == TokenType::Quoted)) {
                alias = S[k].T.Text.toUpper();
                ++k;
            }
            if (!table.isEmpty())
                FTables.push_back({alias, table});
            // on to the next table: after a comma or a JOIN
            while (!endOfFrom(k) && !IsOp(S[k], ",") && !IsKw(S[k], "JOIN"))
                ++k;
            if (!endOfFrom(k))
                ++k;
        }
    }

    // A schema-qualified table without an alias is also known by its bare name, as in Oracle
    // ("select empresa.x from orlex_fis.empresa"): the full name of the table that the bare
    // qualifier stands for, or an empty text when it is an alias or a table of its own.
    QString QualifiedTableOf(const QString &qualifier) const
    {
        for (const auto &[alias, table] : FTables)
            if (alias == qualifier)
                return QString(); // an alias (an explicit one wins) or a bare table
        for (const auto &[alias, table] : FTables)
            if (alias == table && table.section(u'.', 1) == qualifier)
                return table;
        return FParent ? FParent->QualifiedTableOf(qualifier) : QString();
    }

    FieldKind ResolveColumn(const QString &qualifier, const QString &column) const
    {
        if (!C.Resolver || !*C.Resolver)
            return FieldKind::Unknown;
        const QString col = column.toUpper();
        for (const auto &[alias, table] : FTables) {
            if (!qualifier.isEmpty() && qualifier != alias && qualifier != table)
                continue;
            const FieldKind k = (*C.Resolver)(table, col);
            if (k != FieldKind::Unknown || !qualifier.isEmpty())
                return k;
        }
        return FParent ? FParent->ResolveColumn(qualifier, column) : FieldKind::Unknown;
    }
    bool FRownum = false;
    QString FWrapLimit; // ROWNUM's limit on the rows of the source (RowsBeforeResult)
    bool FFirstPass = false;
    long FForUpdate = -1;
    mutable QString FSource;

    bool CallFollows(size_t j) const { return j + 1 < S.size() && S[j + 1].Kind == Node::Group; }

    void Replace(size_t b, size_t e, Token t)
    {
        S[b].Kind = Node::Tok;
        S[b].T = std::move(t);
        S[b].Kids.clear();
        if (FFirstPass) {
            // erasing here would move the rest of the level once per name
            for (size_t k = b + 1; k < e; ++k)
                S[k].Dead = true;
            return;
        }
        S.erase(S.begin() + b + 1, S.begin() + e);
    }

    void Name(size_t i)
    {
        QStringList parts{S[i].T.Text};
        bool anyQuoted = S[i].T.Type == TokenType::Quoted;
        size_t j = i;
        while (j + 2 < S.size() && IsOp(S[j + 1], ".") && S[j + 2].Kind == Node::Tok &&
               (S[j + 2].T.Type == TokenType::Ident || S[j + 2].T.Type == TokenType::Quoted ||
                IsOp(S[j + 2], "*"))) {
            anyQuoted = anyQuoted || S[j + 2].T.Type == TokenType::Quoted;
            parts << S[j + 2].T.Text;
            j += 2;
        }
        if (CallFollows(j) && S[j + 1].Kids.size() == 1 && IsOp(S[j + 1].Kids[0], "+"))
            Refuse(QStringLiteral("old-style outer join (+); write an ANSI join"));
        if (parts.size() == 1)
            Single(i);
        else
            Dotted(i, j, parts, anyQuoted);
    }

    void Single(size_t i)
    {
        Token &t = S[i].T;
        if (t.Type == TokenType::Quoted)
            return;
        const QString u = t.Text.toUpper();
        const bool call = CallFollows(i);
        if (!call) {
            if (u == QLatin1String("SYSDATE") || u == QLatin1String("SYSTIMESTAMP") ||
                u == QLatin1String("CURRENT_DATE")) {
                t = MakeAtom(QStringLiteral("ORA_SYSDATE()"), FieldKind::Date);
                return;
            }
            if (u == QLatin1String("USER")) {
                t = MakeAtom(QStringLiteral("ORA_USER()"), FieldKind::String);
                return;
            }
            if (u == QLatin1String("UID")) {
                t = MakeAtom(QStringLiteral("ORA_UID()"), FieldKind::Integer);
                return;
            }
            if (u == QLatin1String("ROWNUM")) {
                FRownum = true;
                return;
            }
            if ((u == QLatin1String("DATE") || u == QLatin1String("TIMESTAMP")) &&
                i + 1 < S.size() && S[i + 1].Kind == Node::Tok &&
                S[i + 1].T.Type == TokenType::String) {
                // DATE '2026-03-15', TIMESTAMP '2026-03-15 10:30:00'
                const QString mask = u == QLatin1String("DATE")
                                         ? QStringLiteral("'YYYY-MM-DD'")
                                         : QStringLiteral("'YYYY-MM-DD HH24:MI:SS'");
                Replace(i, i + 2,
                        MakeAtom(QStringLiteral("TO_DATE(%1, %2)").arg(S[i + 1].T.Text, mask),
                                 FieldKind::Date));
                return;
            }
            if (u == QLatin1String("MINUS")) {
                t = MakeIdent(QStringLiteral("EXCEPT"));
                return;
            }
            if (u == QLatin1String("CONNECT") || u == QLatin1String("PRIOR"))
                Refuse(QStringLiteral("hierarchical query (CONNECT BY / PRIOR)"));
            if (u == QLatin1String("WITHIN") && i + 1 < S.size() && IsKw(S[i + 1], "GROUP"))
                Refuse(QStringLiteral("WITHIN GROUP (LISTAGG)"));
            if (u == QLatin1String("RETURNING"))
                Refuse(QStringLiteral("RETURNING .. INTO"));
            if ((u == QLatin1String("ALL") || u == QLatin1String("FIRST")) && i == 1 &&
                IsKw(S[0], "INSERT"))
                Refuse(QStringLiteral("multi-table INSERT %1").arg(u));
            if (u == QLatin1String("START") && i + 1 < S.size() && IsKw(S[i + 1], "WITH"))
                Refuse(QStringLiteral("hierarchical query (START WITH)"));
            if (u == QLatin1String("FOR") && i + 1 < S.size() && IsKw(S[i + 1], "UPDATE") &&
                FForUpdate < 0) {
                FForUpdate = long(i);
                return;
            }
            if (!IsReservedIdent(t) && C.Resolver)
                t.Kind = ResolveColumn(QString(), u);
            return;
        }
        if (u == QLatin1String("NVL"))
            t.Text = QStringLiteral("COALESCE");
        else if (u == QLatin1String("CHR"))
            t.Text = QStringLiteral("CHAR");
        else if (u == QLatin1String("CONCAT"))
            t.Text = QStringLiteral("ORA_CONCAT");
        else if (u == QLatin1String("EXTRACT")) {
            auto &kids = S[i + 1].Kids;
            if (kids.size() < 3 || kids[0].Kind != Node::Tok ||
                kids[0].T.Type != TokenType::Ident || !IsKw(kids[1], "FROM"))
                Refuse(QStringLiteral("EXTRACT without \"field FROM value\""));
            Token field;
            field.Type = TokenType::String;
            field.Text = u'\'' + kids[0].T.Text.toUpper() + u'\'';
            kids[0].T = field;
            kids[1].T = MakeOp(QStringLiteral(","));
            t.Text = QStringLiteral("ORA_EXTRACT");
        } else if (u.contains(u'$') || u.contains(u'#'))
            Refuse(QStringLiteral("function %1").arg(u));
    }

    void Dotted(size_t i, size_t j, QStringList parts, bool anyQuoted)
    {
        const QString last = parts.last().toUpper();
        if (!anyQuoted && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL"))) {
            parts.removeLast();
            const QString seq = parts.join(u'.').toUpper();
            bool next = last == QLatin1String("NEXTVAL");
            if (next && C.NextvalSeen.contains(seq))
                next = false;
            else if (next)
                C.NextvalSeen.insert(seq);
            const QString fn = next ? QStringLiteral("ORA_NEXTVAL") : QStringLiteral("ORA_CURRVAL");
            Replace(i, j + 1,
                    MakeAtom(fn + QStringLiteral("('") + parts.join(u'.').toUpper() +
                                 QStringLiteral("')"),
                             FieldKind::Float));
            return;
        }
        if (CallFollows(j)) {
            const Routine *r = anyQuoted ? nullptr : FindRoutine(parts);
            if (!r && parts.size() == 2 && IsKnownSchema(parts[0].toUpper())) {
                // INSERT INTO s.t (cols), or an unregistered schema function: the name
                // stays a name and SQLite reports what it is not
                Replace(i, j + 1, MakeAtom(QuoteName(parts.join(u'.'))));
                return;
            }
            if (!r)
                throw EDatabaseError(QStringLiteral("ORA-00904: %1: invalid identifier")
                                         .arg(OracleIdentifierText(parts)),
                                     904);
            auto &kids = S[j + 1].Kids;
            CheckArity(*r, int(SplitArgs(kids).size()));
            Token name;
            name.Type = TokenType::String;
            name.Text = u'\'' + r->Name.toUpper() + u'\'';
            Node nameNode;
            nameNode.T = name;
            if (!kids.empty()) {
                Node comma;
                comma.T = MakeOp(QStringLiteral(","));
                kids.insert(kids.begin(), comma);
            }
            kids.insert(kids.begin(), nameNode);
            Token call = MakeIdent(QStringLiteral("ORA_CALL"));
            call.Kind = r->ResultKind;
            Replace(i, j + 1, call);
            return;
        }
        if (!anyQuoted)
            if (const Routine *r = FindRoutine(parts)) {
                CheckArity(*r, 0);
                Replace(i, j + 1,
                        MakeAtom(QStringLiteral("ORA_CALL('") + r->Name.toUpper() +
                                     QStringLiteral("')"),
                                 r->ResultKind));
                return;
            }
        QString text, qualifier;
        int rest = 0;
        const QString schema = parts[0].toUpper();
        if (IsKnownSchema(schema)) {
            if (schema == QLatin1String("SYS") && parts[1].toUpper() == QLatin1String("DUAL"))
                text = QStringLiteral("DUAL");
            else
                text = QuoteName(schema + u'.' + parts[1]);
            rest = 2;
        } else {
            const QString table = QualifiedTableOf(parts[0].toUpper());
            text = table.isEmpty() ? RenderIdent(S[i].T) : QuoteName(table);
            qualifier = table.isEmpty() ? parts[0].toUpper() : table;
            rest = 1;
        }
        for (int p = rest; p < parts.size(); ++p) {
            const Token &pt = S[i + 2 * p].T;
            text += u'.' + (pt.Type == TokenType::Op ? pt.Text : RenderIdent(pt));
        }
        Token ref = MakeAtom(text);
        if (parts.size() > rest && parts.last() != u'*') {
            ref.Source = text;
            if (parts.size() == rest + 1)
                ref.Kind = ResolveColumn(
                    rest == 2 ? (schema + u'.' + parts[1]).toUpper() : qualifier, parts.last());
        }
        Replace(i, j + 1, ref);
    }

    // ROWNUM: "rownum = 1", "rownum <= n", "rownum < n" as a top-level AND term of the WHERE
    // clause become a LIMIT; in the select list it numbers the rows.
    void Rownum()
    {
        size_t sel = 0;
        while (sel < S.size() && !IsKw(S[sel], "SELECT"))
            ++sel;
        if (sel == S.size())
            Refuse(QStringLiteral("ROWNUM outside a query"));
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
                        Refuse(QStringLiteral("ROWNUM under OR"));
                if (k + 2 >= e || S[k + 2].Kind != Node::Tok)
                    Refuse(QStringLiteral("ROWNUM in this form"));
                const Token &v = S[k + 2].T;
                const bool literal = v.Type == TokenType::Number;
                const bool bind = v.Type == TokenType::Atom && v.Text.startsWith(u'?');
                if (!literal && !bind)
                    Refuse(QStringLiteral("ROWNUM compared with an expression"));
                if (IsOp(S[k + 1], "=")) {
                    if (literal)
                        limit = v.Text.toDouble() == 1 ? QStringLiteral("1") : QStringLiteral("0");
                    else
                        limit = QStringLiteral("(CASE WHEN %1 = 1 THEN 1 ELSE 0 END)").arg(v.Text);
                } else if (IsOp(S[k + 1], "<=")) {
                    limit = literal ? QString::number(qint64(v.Text.toDouble()))
                                    : QStringLiteral("(%1)").arg(v.Text);
                } else if (IsOp(S[k + 1], "<")) {
                    limit = literal ? QString::number(qint64(std::ceil(v.Text.toDouble())) - 1)
                                    : QStringLiteral("(%1 - 1)").arg(v.Text);
                } else
                    Refuse(QStringLiteral("ROWNUM with operator %1").arg(EmitNode(S[k + 1])));
                if (IsKw(S[k - 1], "AND"))
                    S.erase(S.begin() + k - 1, S.begin() + k + 3);
                else if (k - 1 == where && k + 3 < e && IsKw(S[k + 3], "AND"))
                    S.erase(S.begin() + k, S.begin() + k + 4);
                else if (k - 1 == where && k + 3 == e)
                    S.erase(S.begin() + where, S.begin() + k + 3);
                else
                    Refuse(QStringLiteral("ROWNUM in this form"));
                break;
            }
        }
        for (const Node &n : S)
            if (IsKw(n, "ROWNUM"))
                Refuse(QStringLiteral("ROWNUM in this form"));
        if (!limit.isEmpty()) {
            for (size_t k = where; k < S.size(); ++k)
                if (IsKw(S[k], "UNION") || IsKw(S[k], "EXCEPT") || IsKw(S[k], "INTERSECT"))
                    Refuse(QStringLiteral("ROWNUM in a compound query"));
            if (RowsBeforeResult(sel, from)) {
                FWrapLimit = limit; // after the chains, so that the condition is translated
                return;
            }
            Node l;
            l.T = MakeAtom(QStringLiteral("LIMIT ") + limit);
            S.push_back(l);
        }
    }

    // Oracle numbers the rows before grouping, DISTINCT, aggregates and analytic functions
    // ("select count(*) from t where .. and rownum = 1" counts at most one row); a LIMIT
    // would cut the result instead.
    bool RowsBeforeResult(size_t sel, size_t from) const
    {
        if (sel + 1 < S.size() && (IsKw(S[sel + 1], "DISTINCT") || IsKw(S[sel + 1], "UNIQUE")))
            return true;
        for (size_t k = from; k < S.size(); ++k)
            if (IsKw(S[k], "GROUP") || IsKw(S[k], "HAVING"))
                return true;
        static const QSet<QString> aggregates = {
            QStringLiteral("COUNT"),    QStringLiteral("SUM"),    QStringLiteral("AVG"),
            QStringLiteral("MIN"),      QStringLiteral("MAX"),    QStringLiteral("STDDEV"),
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
    void WrapRowSource()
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
            Refuse(QStringLiteral("ROWNUM with GROUP BY, DISTINCT or an aggregate over more "
                                  "than one table"));
        const auto &[alias, table] = FTables.front();
        Node name;
        name.T = MakeAtom(alias == table ? QuoteName(table) : QuoteIdent(alias));
        Node inner;
        inner.Kind = Node::Group;
        Node sel, star, fromKw, limit;
        sel.T = MakeIdent(QStringLiteral("SELECT"));
        star.T = MakeOp(QStringLiteral("*"));
        fromKw.T = MakeIdent(QStringLiteral("FROM"));
        limit.T = MakeAtom(QStringLiteral("LIMIT ") + FWrapLimit);
        inner.Kids = {sel, star, fromKw};
        inner.Kids.insert(inner.Kids.end(), S.begin() + long(from) + 1, S.begin() + long(end));
        inner.Kids.push_back(limit);
        S.erase(S.begin() + long(from) + 1, S.begin() + long(end));
        S.insert(S.begin() + long(from) + 1, {inner, name});
    }

    // "(SELECT ..) UNION (SELECT ..)": SQLite takes no parenthesised members, so each becomes
    // "SELECT * FROM (SELECT ..)".
    void CompoundMembers()
    {
        auto isSet = [&](size_t k) {
            return k < S.size() &&
                   (IsKw(S[k], "UNION") || IsKw(S[k], "EXCEPT") || IsKw(S[k], "INTERSECT"));
        };
        for (size_t k = 0; k < S.size(); ++k) {
            if (S[k].Kind != Node::Group || S[k].Kids.empty() ||
                !(IsKw(S[k].Kids[0], "SELECT") || IsKw(S[k].Kids[0], "WITH")))
                continue;
            size_t prev = k;
            while (prev > 0 && IsKw(S[prev - 1], "ALL"))
                --prev;
            const bool member =
                (k == 0 && isSet(k + 1)) || isSet(k + 1) || (prev > 0 && isSet(prev - 1));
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

    // Oracle sorts NULLs last in ascending order and first in descending order; SQLite the
    // other way round. Items that say where their NULLs go are left alone.
    void NullsOrder()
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

    // A text literal or a bind compared with a date (d = '15/03/2026', d BETWEEN :a AND :b,
    // d IN ('..', '..')) is read as a date with the session's format, as Oracle converts it;
    // SQLite would compare a number with a text and never match.
    static bool IsTextOrBind(const Node &n)
    {
        if (n.Kind != Node::Tok)
            return false;
        if (n.T.Type == TokenType::String)
            return true;
        return n.T.Type == TokenType::Atom && n.T.Text.startsWith(u'?') &&
               n.T.Kind == FieldKind::Unknown;
    }

    static void AsDate(Node &n)
    {
        n.T = MakeAtom(QStringLiteral("TO_DATE(") + n.T.Text + u')', FieldKind::Date);
    }

    // The kind of the operand that ends just before k (a call is a name and its group).
    FieldKind KindBefore(size_t k) const
    {
        if (k == 0)
            return FieldKind::Unknown;
        size_t b = k - 1;
        if (S[b].Kind == Node::Group && b > 0 && S[b - 1].Kind == Node::Tok &&
            S[b - 1].T.Type == TokenType::Ident && !IsReservedIdent(S[b - 1].T))
            --b;
        return InferKind(S, b, k);
    }

    static bool IsComparison(const Node &n)
    {
        return IsOp(n, "=") || IsOp(n, "<>") || IsOp(n, "!=") || IsOp(n, "^=") || IsOp(n, "<") ||
               IsOp(n, ">") || IsOp(n, "<=") || IsOp(n, ">=");
    }

    // A scalar subquery of one plain item, "(SELECT e FROM .. WHERE ..)", becomes
    // "(SELECT ORA_SCALAR(e) FROM ..)": a second row raises ORA-01427 as in Oracle, where SQLite
    // would take the first. Subqueries with DISTINCT, aggregates, GROUP BY, ORDER BY, a LIMIT or
    // set operators are left as they are.
    static void SingleRow(Node &g)
    {
        auto &q = g.Kids;
        if (q.size() < 3 || !IsKw(q[0], "SELECT") || IsKw(q[1], "DISTINCT") ||
            IsKw(q[1], "UNIQUE") || IsKw(q[1], "ALL"))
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

    static bool IsSubquery(const Node &n)
    {
        return n.Kind == Node::Group && !n.Kids.empty() && IsKw(n.Kids[0], "SELECT");
    }

    void ScalarSubqueries()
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

    // NVL(d, '01/01/1900'), NVL2(x, d, '..'), DECODE(x, 1, d, '..'), GREATEST(d, '..'): the
    // value takes the kind of the first, as Oracle converts the others to it.
    void DateArguments()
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

    // A text or bind compared with a number is read as a number by TO_NUMBER ('10,5' with the
    // session's decimal comma), as Oracle converts it; SQLite would compare it as text.
    static bool Converts(FieldKind k)
    {
        return k == FieldKind::Date || k == FieldKind::Integer || k == FieldKind::Float;
    }

    static void AsKind(Node &n, FieldKind k)
    {
        if (k == FieldKind::Date)
            AsDate(n);
        else
            n.T = MakeAtom(QStringLiteral("TO_NUMBER(") + n.T.Text + u')', FieldKind::Float);
    }

    void DateComparisons()
    {
        for (size_t k = 1; k + 1 < S.size(); ++k) {
            if (IsComparison(S[k])) {
                FieldKind kind = FieldKind::Unknown;
                if (IsTextOrBind(S[k + 1]) && Converts(kind = KindBefore(k)))
                    AsKind(S[k + 1], kind);
                else if (IsTextOrBind(S[k - 1]) &&
                         Converts(kind = InferKind(S, k + 1, Operand(k + 1))))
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

    bool IsBoundary(const Node &n) const
    {
        if (n.Kind != Node::Tok)
            return false;
        if (n.T.Type == TokenType::Op)
            return !(n.T.Text == u'+' || n.T.Text == u'-' || n.T.Text == u'*' || n.T.Text == u'/' ||
                     n.T.Text == QLatin1String("||"));
        return IsReservedIdent(n.T);
    }

    size_t Operand(size_t k) const
    {
        size_t m = k;
        while (m < S.size() && (IsOp(S[m], "+") || IsOp(S[m], "-")))
            ++m;
        if (m >= S.size())
            return k;
        const Node &n = S[m];
        if (n.Kind != Node::Tok) {
            ++m;
        } else {
            switch (n.T.Type) {
            case TokenType::Atom:
            case TokenType::Number:
            case TokenType::String:
            case TokenType::Quoted:
            case TokenType::Bind:
                ++m;
                break;
            case TokenType::Ident:
                if (IsReservedIdent(n.T))
                    return k;
                ++m;
                if (m < S.size() && S[m].Kind == Node::Group) {
                    ++m;
                    if (m + 1 < S.size() && IsKw(S[m], "OVER") && S[m + 1].Kind == Node::Group)
                        m += 2;
                }
                break;
            default:
                return k;
            }
        }
        return m;
    }

    static bool IsArith(const Node &n)
    {
        return IsOp(n, "+") || IsOp(n, "-") || IsOp(n, "*") || IsOp(n, "/") || IsOp(n, "||");
    }

    // Arithmetic and concatenation become calls with explicit operands, so that Oracle's
    // precedence (|| as + and -), NULL rule and decimal results hold.
    // TO_CHAR(date) without a mask gives the session's date format.
    void DateToChar()
    {
        for (size_t k = 0; k + 1 < S.size(); ++k) {
            if (!IsKw(S[k], "TO_CHAR") || S[k + 1].Kind != Node::Group)
                continue;
            auto &kids = S[k + 1].Kids;
            if (SplitArgs(kids).size() != 1 || InferKind(kids, 0, kids.size()) != FieldKind::Date)
                continue;
            Node comma, mask;
            comma.T = MakeOp(QStringLiteral(","));
            mask.T.Type = TokenType::String;
            mask.T.Text = QStringLiteral("'DD/MM/YYYY'");
            kids.push_back(comma);
            kids.push_back(mask);
        }
    }

    void Chains()
    {
        DateToChar();
        for (size_t k = 0; k < S.size();) {
            if (IsBoundary(S[k])) {
                ++k;
                continue;
            }
            std::vector<std::pair<size_t, size_t>> ops;
            std::vector<QString> opText;
            size_t e = Operand(k);
            if (e == k) {
                ++k;
                continue;
            }
            ops.push_back({k, e});
            while (e < S.size() && IsArith(S[e])) {
                const size_t e2 = Operand(e + 1);
                if (e2 == e + 1)
                    break;
                opText.push_back(S[e].T.Text);
                ops.push_back({e + 1, e2});
                e = e2;
            }
            if (opText.empty()) {
                k = e;
                continue;
            }
            FieldKind kind;
            const QString text = Render(ops, opText, kind);
            Token atom = MakeAtom(text, kind);
            atom.Source = FSource;
            Replace(k, e, atom);
            ++k;
        }
    }

    QString Render(const std::vector<std::pair<size_t, size_t>> &opnds,
                   const std::vector<QString> &ops, FieldKind &kind) const
    {
        struct Term {
            QString Text;
            FieldKind Kind = FieldKind::Unknown;
            QString Source = QString();
        };
        auto operand = [&](size_t i) {
            Term t{Emit(S, opnds[i].first, opnds[i].second),
                   InferKind(S, opnds[i].first, opnds[i].second), QString()};
            if (t.Kind == FieldKind::Unknown)
                t.Source = InferSource(S, opnds[i].first, opnds[i].second);
            return t;
        };
        std::vector<Term> terms;
        std::vector<QString> addOps;
        Term cur = operand(0);
        for (size_t i = 0; i < ops.size(); ++i) {
            const Term next = operand(i + 1);
            if (ops[i] == u'*' || ops[i] == u'/') {
                cur = Term{
                    (ops[i] == u'*' ? QStringLiteral("ORA_MUL(") : QStringLiteral("ORA_DIV(")) +
                        cur.Text + QStringLiteral(", ") + next.Text + u')',
                    FieldKind::Float};
            } else {
                terms.push_back(cur);
                addOps.push_back(ops[i]);
                cur = next;
            }
        }
        terms.push_back(cur);
        auto asText = [](const Term &t) {
            return t.Kind == FieldKind::Date ? QStringLiteral("ORA_DATE_TEXT(") + t.Text + u')'
                                             : t.Text;
        };
        Term result = terms[0];
        QStringList concat;
        for (size_t i = 0; i < addOps.size(); ++i) {
            const Term &t = terms[i + 1];
            if (addOps[i] == QLatin1String("||")) {
                if (concat.isEmpty())
                    concat << asText(result);
                concat << asText(t);
                continue;
            }
            if (!concat.isEmpty()) {
                result =
                    Term{QStringLiteral("ORA_CONCAT(") + concat.join(QStringLiteral(", ")) + u')',
                         FieldKind::String};
                concat.clear();
            }
            // d + 1, d - 0.5: the kind of the column d (a date stays a date)
            const bool follows = result.Kind == FieldKind::Unknown && !result.Source.isEmpty() &&
                                 t.Source.isEmpty() && t.Kind != FieldKind::Date;
            FieldKind k = FieldKind::Float;
            if (follows)
                k = FieldKind::Unknown;
            else if (addOps[i] == u'+')
                k = (result.Kind == FieldKind::Date || t.Kind == FieldKind::Date)
                        ? FieldKind::Date
                        : FieldKind::Float;
            else
                k = (result.Kind == FieldKind::Date && t.Kind != FieldKind::Date)
                        ? FieldKind::Date
                        : FieldKind::Float;
            result =
                Term{(addOps[i] == u'+' ? QStringLiteral("ORA_ADD(") : QStringLiteral("ORA_SUB(")) +
                         result.Text + QStringLiteral(", ") + t.Text + u')',
                     k, follows ? result.Source : QString()};
        }
        if (!concat.isEmpty())
            result = Term{QStringLiteral("ORA_CONCAT(") + concat.join(QStringLiteral(", ")) + u')',
                          FieldKind::String};
        kind = result.Kind;
        FSource = result.Source;
        return result.Text;
    }
};

void SelectHints(const std::vector<Node> &seq, Translation &tr)
{
    size_t sel = 0;
    while (sel < seq.size() && !IsKw(seq[sel], "SELECT"))
        ++sel;
    if (sel == seq.size())
        return;
    size_t b = sel + 1;
    if (b < seq.size() && (IsKw(seq[b], "DISTINCT") || IsKw(seq[b], "ALL")))
        ++b;
    bool star = false, anySource = false;
    size_t from = seq.size();
    for (size_t i = b; i <= seq.size(); ++i) {
        if (i == seq.size() || IsOp(seq[i], ",") || IsKw(seq[i], "FROM")) {
            const FieldKind k = InferKind(seq, b, i);
            tr.ColumnHints.append(k);
            const QString source = InferSource(seq, b, i);
            tr.ColumnSources.append(source);
            anySource = anySource || !source.isEmpty();
            for (size_t m = b; m < i; ++m)
                star = star || IsOp(seq[m], "*") ||
                       (seq[m].Kind == Node::Tok && seq[m].T.Type == TokenType::Atom &&
                        seq[m].T.Text.endsWith(QLatin1String(".*")));
            b = i + 1;
            if (i < seq.size() && IsKw(seq[i], "FROM"))
                from = i;
            if (i == seq.size() || IsKw(seq[i], "FROM"))
                break;
        }
    }
    if (star || !anySource || from == seq.size()) {
        tr.ColumnSources.clear();
        return;
    }
    size_t end = from;
    while (end < seq.size() && !IsKw(seq[end], "ORDER") && !IsKw(seq[end], "UNION") &&
           !IsKw(seq[end], "EXCEPT") && !IsKw(seq[end], "INTERSECT") &&
           !(seq[end].Kind == Node::Tok && seq[end].T.Type == TokenType::Atom &&
             seq[end].T.Text.startsWith(QLatin1String("LIMIT "))))
        ++end;
    tr.ProbeTail = Emit(seq, from, end);
}

// Oracle's names of the unaliased expressions of the (first) select list, from the tokens
// as written.
void OracleColumnNames(const std::vector<Token> &toks, Translation &tr)
{
    auto isOp = [&](size_t k, const char *op) {
        return toks[k].Type == TokenType::Op && toks[k].Text == QLatin1String(op);
    };
    size_t sel = 0;
    int depth = 0;
    for (; sel < toks.size(); ++sel) {
        if (isOp(sel, "("))
            ++depth;
        else if (isOp(sel, ")"))
            --depth;
        else if (depth == 0 && toks[sel].IsKeyword("SELECT"))
            break;
    }
    if (sel == toks.size())
        return;
    size_t b = sel + 1;
    if (b < toks.size() &&
        (toks[b].IsKeyword("DISTINCT") || toks[b].IsKeyword("ALL") || toks[b].IsKeyword("UNIQUE")))
        ++b;
    QStringList names;
    bool any = false;
    depth = 0;
    for (size_t i = b; i <= toks.size(); ++i) {
        const bool end = i == toks.size() || (depth == 0 && toks[i].IsKeyword("FROM"));
        if (!end) {
            if (isOp(i, "("))
                ++depth;
            else if (isOp(i, ")"))
                --depth;
            if (depth != 0 || !isOp(i, ","))
                continue;
        }
        const size_t e = i;
        if (e == b)
            return;
        if ((e - b == 1 && isOp(b, "*")) || (e - b >= 2 && isOp(e - 1, "*") && isOp(e - 2, "."))) {
            if (names.contains(QStringLiteral("*")))
                return;                   // two stars: the names stay SQLite's
            names << QStringLiteral("*"); // the columns a star stands for keep SQLite's names
            b = e + 1;
            if (end)
                break;
            continue;
        }
        const Token &last = toks[e - 1];
        const bool named = e - b >= 2 &&
                           (last.Type == TokenType::Quoted ||
                            (last.Type == TokenType::Ident && !IsReservedIdent(last))) &&
                           !(toks[e - 2].Type == TokenType::Op && toks[e - 2].Text != u')');
        // a plain column reference: a chain of names that is no pseudo-column, sequence or
        // routine
        bool plain = !named;
        QStringList parts;
        for (size_t k = b; k < e && plain; ++k) {
            const bool nameAt = (k - b) % 2 == 0;
            plain = nameAt ? (toks[k].Type == TokenType::Ident || toks[k].Type == TokenType::Quoted)
                           : isOp(k, ".");
            if (nameAt && plain)
                parts << toks[k].Text;
        }
        plain = plain && (e - b) % 2 == 1;
        if (plain && toks[e - 1].Type == TokenType::Ident) {
            const QString u = toks[e - 1].Text.toUpper();
            if (parts.size() == 1)
                plain = !(u == QLatin1String("SYSDATE") || u == QLatin1String("SYSTIMESTAMP") ||
                          u == QLatin1String("CURRENT_DATE") || u == QLatin1String("USER") ||
                          u == QLatin1String("UID") || u == QLatin1String("ROWNUM"));
            else
                plain = u != QLatin1String("NEXTVAL") && u != QLatin1String("CURRVAL") &&
                        !FindRoutine(parts);
        }
        QString name;
        if (!named && !plain) {
            for (size_t k = b; k < e; ++k) {
                const Token &t = toks[k];
                switch (t.Type) {
                case TokenType::Quoted:
                    name += u'"' + t.Text + u'"';
                    break;
                case TokenType::Bind:
                    name += u':' + t.Text.toUpper();
                    break;
                default:
                    name += t.Text.toUpper();
                }
            }
            any = true;
        }
        names << name;
        b = e + 1;
        if (end)
            break;
    }
    if (any)
        tr.ColumnNames = names;
}

// --- anonymous blocks ----------------------------------------------------------------------

QString TokensToOracle(const std::vector<Token> &toks, size_t b, size_t e)
{
    QString out;
    for (size_t i = b; i < e; ++i) {
        const Token &t = toks[i];
        if (i > b)
            out += u' ';
        switch (t.Type) {
        case TokenType::Quoted:
            out += QuoteIdent(t.Text);
            break;
        case TokenType::Bind: {
            bool plain = !t.Text.isEmpty();
            for (QChar c : t.Text)
                plain = plain && (c.isLetterOrNumber() || c == u'_') && c.unicode() < 128;
            out += plain ? u':' + t.Text : u':' + QuoteIdent(t.Text);
            break;
        }
        default:
            out += t.Text;
        }
    }
    return out;
}

// One statement of a block that holds no other: a routine call, DML, COMMIT, ROLLBACK, NULL.
BlockStep SimpleStep(const std::vector<Token> &toks, size_t b, size_t i, Ctx &ctx)
{
    BlockStep step;
    const Token &first = toks[b];
    if (first.IsKeyword("NULL") && i == b + 1) {
        step.StepKind = BlockStep::Kind::Null;
    } else if (first.IsKeyword("COMMIT") && i == b + 1) {
        step.StepKind = BlockStep::Kind::Commit;
    } else if (first.IsKeyword("ROLLBACK") && i == b + 1) {
        step.StepKind = BlockStep::Kind::Rollback;
    } else if (first.IsKeyword("INSERT") || first.IsKeyword("UPDATE") ||
               first.IsKeyword("DELETE")) {
        step.StepKind = BlockStep::Kind::Sql;
        step.Sql = TokensToOracle(toks, b, i);
        for (size_t k = b; k < i; ++k)
            if (toks[k].Type == TokenType::Bind)
                ctx.ParamIndex(toks[k].Text);
    } else {
        size_t k = b;
        if (first.Type == TokenType::Bind && k + 1 < i && toks[k + 1].Text == QLatin1String(":=")) {
            step.Target = ctx.ParamIndex(first.Text) - 1;
            k += 2;
        }
        QStringList parts;
        while (k < i && (toks[k].Type == TokenType::Ident || toks[k].Type == TokenType::Quoted)) {
            parts << toks[k].Text;
            ++k;
            if (k < i && toks[k].Type == TokenType::Op && toks[k].Text == u'.')
                ++k;
            else
                break;
        }
        if (parts.isEmpty() || IsReservedIdent(toks[b]) || toks[b].IsKeyword("IF") ||
            toks[b].IsKeyword("LOOP") || toks[b].IsKeyword("WHILE") || toks[b].IsKeyword("BEGIN") ||
            toks[b].IsKeyword("DECLARE") || toks[b].IsKeyword("EXECUTE"))
            Refuse(QStringLiteral("PL/SQL statement \"%1\" in a block")
                       .arg(TokensToOracle(toks, b, i)));
        const Routine *r = FindRoutine(parts);
        if (!r)
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00201: identifier '%1' "
                                                "must be declared")
                                     .arg(parts.join(u'.').toUpper()),
                                 6550);
        if (step.Target >= 0 && !r->IsFunction)
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00222: no function with "
                                                "name '%1' exists in this scope")
                                     .arg(r->Name),
                                 6550);
        if (step.Target < 0 && r->IsFunction)
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00221: '%1' is not a "
                                                "procedure or is undefined")
                                     .arg(r->Name),
                                 6550);
        step.Routine = r->Name;
        if (k < i) {
            if (!(toks[k].Type == TokenType::Op && toks[k].Text == u'(') ||
                !(toks[i - 1].Type == TokenType::Op && toks[i - 1].Text == u')'))
                Refuse(QStringLiteral("PL/SQL statement \"%1\" in a block")
                           .arg(TokensToOracle(toks, b, i)));
            size_t a = k + 1;
            int d = 0;
            for (size_t m = k + 1; m < i; ++m) {
                const Token &t = toks[m];
                if (t.Type == TokenType::Op && t.Text == u'(')
                    ++d;
                else if (t.Type == TokenType::Op && t.Text == u')' && d > 0)
                    --d;
                else if (t.Type == TokenType::Op && t.Text == QLatin1String("=>"))
                    Refuse(QStringLiteral("named arguments (=>)"));
                if ((d == 0 && t.Type == TokenType::Op && t.Text == u',') || m == i - 1) {
                    if (a == m && m == i - 1 && step.Args.isEmpty())
                        break; // f()
                    BlockStep::Arg arg;
                    if (m == a + 1 && toks[a].Type == TokenType::Bind) {
                        arg.Param = ctx.ParamIndex(toks[a].Text) - 1;
                    } else {
                        std::vector<Token> sub(toks.begin() + long(a), toks.begin() + long(m));
                        size_t p = 0;
                        auto tree = BuildTree(sub, p, 0);
                        LevelRewriter(tree, ctx).Run();
                        arg.Expr = Emit(tree, 0, tree.size());
                    }
                    step.Args.append(arg);
                    a = m + 1;
                }
            }
        }
        CheckArity(*r, step.Args.size());
        for (int out : r->OutArgs)
            if (out < step.Args.size() && step.Args[out].Param < 0)
                throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00363: expression "
                                                    "cannot be used as an assignment "
                                                    "target (argument %1 of %2)")
                                         .arg(out + 1)
                                         .arg(r->Name),
                                     6550);
    }
    return step;
}

// The statements of a block up to END, EXCEPTION, ELSE, ELSIF or WHEN (at pos on return):
// simple steps, nested BEGIN .. [EXCEPTION WHEN OTHERS THEN ..] END, IF on SQL%ROWCOUNT,
// SQL%NOTFOUND or SQL%FOUND, and RAISE inside a handler.
class BlockParser {
public:
    BlockParser(const std::vector<Token> &toks, size_t end, Ctx &ctx) : T(toks), FEnd(end), C(ctx)
    {
    }

    std::vector<BlockStep> Steps(size_t &pos, bool inHandler)
    {
        std::vector<BlockStep> out;
        while (pos < FEnd) {
            const Token &t = T[pos];
            if (t.IsKeyword("END") || t.IsKeyword("EXCEPTION") || t.IsKeyword("ELSE") ||
                t.IsKeyword("WHEN"))
                return out;
            if (t.IsKeyword("ELSIF"))
                Refuse(QStringLiteral("ELSIF in a block"));
            if (IsOp(pos, ";")) {
                ++pos;
                continue;
            }
            if (t.IsKeyword("BEGIN")) {
                ++pos;
                out.push_back(Nested(pos, inHandler));
                Expect(pos, ";");
                continue;
            }
            if (t.IsKeyword("IF")) {
                out.push_back(If(pos, inHandler));
                continue;
            }
            const size_t i = StatementEnd(pos);
            if (t.IsKeyword("RAISE")) {
                if (i != pos + 1)
                    Refuse(QStringLiteral("RAISE of a named exception"));
                if (!inHandler)
                    Refuse(QStringLiteral("RAISE outside an exception handler"));
                BlockStep raise;
                raise.StepKind = BlockStep::Kind::Raise;
                out.push_back(raise);
            } else
                out.push_back(SimpleStep(T, pos, i, C));
            pos = i + 1;
        }
        return out;
    }

    // After BEGIN: the steps, an optional WHEN OTHERS handler, END (pos after END).
    BlockStep Nested(size_t &pos, bool inHandler)
    {
        BlockStep block;
        block.StepKind = BlockStep::Kind::Block;
        block.Steps = Steps(pos, inHandler);
        if (pos < FEnd && T[pos].IsKeyword("EXCEPTION")) {
            ++pos;
            if (!(pos + 2 < FEnd && T[pos].IsKeyword("WHEN") && T[pos + 1].IsKeyword("OTHERS") &&
                  T[pos + 2].IsKeyword("THEN")))
                Refuse(QStringLiteral("exception handler other than WHEN OTHERS"));
            pos += 3;
            block.HasHandler = true;
            block.Handler = Steps(pos, true);
            if (pos < FEnd && T[pos].IsKeyword("WHEN"))
                Refuse(QStringLiteral("exception handler other than WHEN OTHERS"));
        }
        if (pos >= FEnd || !T[pos].IsKeyword("END"))
            Missing(pos);
        ++pos;
        return block;
    }

    size_t End() const { return FEnd; }

private:
    const std::vector<Token> &T;
    size_t FEnd;
    Ctx &C;

    bool IsOp(size_t k, const char *op) const
    {
        return k < FEnd && T[k].Type == TokenType::Op && T[k].Text == QLatin1String(op);
    }

    [[noreturn]] void Missing(size_t pos) const
    {
        if (pos < FEnd && (T[pos].IsKeyword("ELSE") || T[pos].IsKeyword("WHEN")))
            Refuse(QStringLiteral("PL/SQL %1 here").arg(T[pos].Text.toUpper()));
        throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: block without END"), 6550);
    }

    void Expect(size_t &pos, const char *op) const
    {
        if (pos < FEnd && !IsOp(pos, op))
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: missing '%1' after END")
                                     .arg(QLatin1String(op)),
                                 6550);
        if (pos < FEnd)
            ++pos;
    }

    size_t StatementEnd(size_t b) const
    {
        int depth = 0;
        for (size_t i = b; i < FEnd; ++i) {
            if (IsOp(i, "("))
                ++depth;
            else if (IsOp(i, ")"))
                --depth;
            else if (depth == 0 && IsOp(i, ";"))
                return i;
        }
        throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: missing ';' before END"), 6550);
    }

    // IF <SQL% condition> THEN steps [ELSE steps] END IF;
    BlockStep If(size_t &pos, bool inHandler)
    {
        const size_t start = pos;
        size_t then = pos + 1;
        while (then < FEnd && !T[then].IsKeyword("THEN") && !IsOp(then, ";"))
            ++then;
        if (then >= FEnd || !T[then].IsKeyword("THEN"))
            Refuse(QStringLiteral("PL/SQL IF without THEN"));
        BlockStep step;
        step.StepKind = BlockStep::Kind::If;
        // SQL%ROWCOUNT <op> n, SQL%NOTFOUND, SQL%FOUND
        const size_t c = start + 1;
        const bool cursor = then >= c + 3 && T[c].IsKeyword("SQL") && IsOp(c + 1, "%") &&
                            T[c + 2].Type == TokenType::Ident;
        const QString attr = cursor ? T[c + 2].Text.toUpper() : QString();
        if (cursor && (attr == QLatin1String("NOTFOUND") || attr == QLatin1String("FOUND")) &&
            then == c + 3) {
            step.Condition = attr;
        } else if (cursor && attr == QLatin1String("ROWCOUNT") && then == c + 5 &&
                   T[c + 3].Type == TokenType::Op && T[c + 4].Type == TokenType::Number &&
                   QStringList({QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="),
                                QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                QStringLiteral(">=")})
                       .contains(T[c + 3].Text)) {
            step.Condition =
                T[c + 3].Text == QLatin1String("!=") ? QStringLiteral("<>") : T[c + 3].Text;
            step.Count = T[c + 4].Text.toLongLong();
        } else
            Refuse(QStringLiteral("PL/SQL IF on \"%1\" (only SQL%ROWCOUNT, SQL%FOUND and "
                                  "SQL%NOTFOUND)")
                       .arg(TokensToOracle(T, c, then)));
        pos = then + 1;
        step.Steps = Steps(pos, inHandler);
        if (pos < FEnd && T[pos].IsKeyword("ELSE")) {
            ++pos;
            step.Handler = Steps(pos, inHandler);
        }
        if (!(pos + 1 < FEnd && T[pos].IsKeyword("END") && T[pos + 1].IsKeyword("IF")))
            Refuse(QStringLiteral("PL/SQL IF without END IF"));
        pos += 2;
        if (!IsOp(pos, ";"))
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: missing ';' after END IF"),
                                 6550);
        ++pos;
        return step;
    }
};

void TranslateBlock(const std::vector<Token> &toks, Translation &tr)
{
    // BEGIN step; step; ... [EXCEPTION WHEN OTHERS THEN step; ...] END [;]
    size_t end = toks.size();
    while (end > 0 && toks[end - 1].Type == TokenType::Op && toks[end - 1].Text == u';')
        --end;
    if (end < 2 || !toks[end - 1].IsKeyword("END"))
        throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: block without END"), 6550);
    Ctx ctx{&tr.Params, &tr.ParamKeys, nullptr, {}};
    BlockParser parser(toks, end, ctx);
    size_t pos = 1;
    BlockStep outer = parser.Nested(pos, false);
    if (pos != end)
        throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: text after the block's END"),
                             6550);
    if (outer.HasHandler)
        tr.Block.append(outer);
    else
        for (BlockStep &step : outer.Steps)
            tr.Block.append(std::move(step));
}

// SET ROLE r [IDENTIFIED BY p] [, r2 ..], read from the text so that a password is taken
// as written (a password may begin with a digit).
void TranslateSetRole(const QString &sql, Translation &tr)
{
    tr.StatementKind = Translation::Kind::SetRole;
    tr.Original = MaskPasswords(sql);
    tr.Sql = tr.Original.trimmed();
    static const QRegularExpression head(QStringLiteral("^\\s*SET\\s+ROLE\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression item(
        QStringLiteral("\\G\\s*(\"[^\"]+\"|[^\\s,;\"]+)(?:\\s+IDENTIFIED\\s+BY\\s+(\"[^\"]*\"|"
                       "[^\\s,;\"]+))?\\s*(,|;?\\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch h = head.match(sql);
    qsizetype pos = h.hasMatch() ? h.capturedEnd() : sql.size();
    auto unquote = [](const QString &t) {
        return t.size() > 1 && t.startsWith(u'"') ? t.mid(1, t.size() - 2) : t;
    };
    while (pos < sql.size()) {
        const QRegularExpressionMatch m = item.match(sql, pos, QRegularExpression::NormalMatch,
                                                     QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            Refuse(QStringLiteral("SET ROLE in this form"));
        const QString role = m.captured(1);
        const QString upper = role.toUpper();
        if (upper == QLatin1String("ALL") || upper == QLatin1String("NONE") ||
            upper == QLatin1String("IDENTIFIED"))
            Refuse(QStringLiteral("SET ROLE %1").arg(upper));
        tr.Roles.append({role.startsWith(u'"') ? unquote(role) : upper, unquote(m.captured(2))});
        pos = m.capturedEnd();
        if (m.captured(3) != u',')
            break;
    }
    if (tr.Roles.isEmpty() || pos < sql.size())
        Refuse(QStringLiteral("SET ROLE in this form"));
}

} // namespace

QString MaskPasswords(const QString &sql)
{
    static const QRegularExpression secret(
        QStringLiteral("(IDENTIFIED\\s+BY\\s+)(\"[^\"]*\"?|[^\\s,;\"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    out.replace(secret, QStringLiteral("\\1********"));
    return out;
}

bool Token::IsKeyword(const char *upper) const
{
    return Type == TokenType::Ident && Text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

std::vector<Token> Tokenize(const QString &sql)
{
    std::vector<Token> out;
    const int n = int(sql.size());
    const QChar *s = sql.constData();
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
            const int e = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (e < 0)
                throw EDatabaseError(QStringLiteral("ORA-01742: comment not properly terminated"),
                                     1742);
            i = e + 2;
            continue;
        }
        Token t;
        if (c == u'\'') {
            int j = i + 1;
            while (true) {
                if (j >= n)
                    throw EDatabaseError(QStringLiteral("ORA-01756: quoted string not properly "
                                                        "terminated"),
                                         1756);
                if (s[j] == u'\'') {
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            t.Type = TokenType::String;
            t.Text = sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'"') {
            const int e = sql.indexOf(u'"', i + 1);
            if (e < 0)
                throw EDatabaseError(QStringLiteral("ORA-01740: missing double quote in "
                                                    "identifier"),
                                     1740);
            t.Type = TokenType::Quoted;
            t.Text = sql.mid(i + 1, e - i - 1);
            i = e + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            if (j < n && s[j] == u'.' && !(j + 1 < n && s[j + 1] == u'.')) {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    j = k;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
            }
            t.Type = TokenType::Number;
            t.Text = sql.mid(i, j - i);
            i = j;
        } else if (IsIdentStart(c)) {
            int j = i + 1;
            while (j < n && IsIdentChar(s[j]))
                ++j;
            t.Type = TokenType::Ident;
            t.Text = sql.mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && s[i + 1] == u'"') {
            const int e = sql.indexOf(u'"', i + 2);
            if (e < 0)
                throw EDatabaseError(QStringLiteral("ORA-01740: missing double quote in "
                                                    "identifier"),
                                     1740);
            t.Type = TokenType::Bind;
            t.Text = sql.mid(i + 2, e - i - 2);
            i = e + 1;
        } else if (c == u':' && i + 1 < n && IsIdentChar(s[i + 1])) {
            int j = i + 1;
            while (j < n && IsIdentChar(s[j]))
                ++j;
            t.Type = TokenType::Bind;
            t.Text = sql.mid(i + 1, j - i - 1);
            i = j;
        } else {
            static const char *two[] = {"||", "<=", ">=", "<>", "!=", "^=", ":=", "=>"};
            t.Type = TokenType::Op;
            t.Text = QString(c);
            int len = 1;
            if (i + 1 < n)
                for (const char *op : two)
                    if (c == QLatin1Char(op[0]) && s[i + 1] == QLatin1Char(op[1])) {
                        t.Text = QString::fromLatin1(op, 2);
                        len = 2;
                        break;
                    }
            if (t.Text == QLatin1String("^="))
                t.Text = QStringLiteral("<>");
            i += len;
        }
        out.push_back(std::move(t));
    }
    return out;
}

bool IsKnownSchema(const QString &name)
{
    QReadLocker lock(&SchemaLock());
    return Schemas().contains(name);
}

void AddKnownSchema(const QString &name)
{
    QWriteLocker lock(&SchemaLock());
    Schemas().insert(name.toUpper());
}

QString QuoteName(const QString &qualifiedName)
{
    return QuoteIdent(qualifiedName.toUpper());
}

Translation Translate(const QString &sql, const ColumnKindResolver &resolver)
{
    Translation tr;
    tr.Original = sql;
    std::vector<Token> toks = Tokenize(sql);
    while (!toks.empty() && toks.back().Type == TokenType::Op && toks.back().Text == u';')
        toks.pop_back();
    if (toks.empty())
        Refuse(QStringLiteral("empty statement"));
    const Token &first = toks[0];
    const QString verb = first.Type == TokenType::Ident ? first.Text.toUpper() : first.Text;
    using K = Translation::Kind;
    if (verb == QLatin1String("SELECT") || verb == QLatin1String("WITH") || verb == u'(')
        tr.StatementKind = K::Query;
    else if (verb == QLatin1String("INSERT") || verb == QLatin1String("UPDATE") ||
             verb == QLatin1String("DELETE"))
        tr.StatementKind = K::Dml;
    else if (verb == QLatin1String("BEGIN")) {
        tr.StatementKind = K::Block;
        TranslateBlock(toks, tr);
        return tr;
    } else if (verb == QLatin1String("CREATE") || verb == QLatin1String("ALTER") ||
               verb == QLatin1String("DROP") || verb == QLatin1String("COMMENT") ||
               verb == QLatin1String("TRUNCATE") || verb == QLatin1String("GRANT") ||
               verb == QLatin1String("REVOKE")) {
        tr.StatementKind = K::Ddl;
        return tr;
    } else if (verb == QLatin1String("COMMIT") && toks.size() <= 2) {
        tr.StatementKind = K::Commit;
        return tr;
    } else if (verb == QLatin1String("ROLLBACK") && toks.size() <= 2) {
        tr.StatementKind = K::Rollback;
        return tr;
    } else if (verb == QLatin1String("SET") && toks.size() > 1 && toks[1].IsKeyword("ROLE")) {
        TranslateSetRole(sql, tr);
        return tr;
    } else if ((verb == QLatin1String("SET") && toks.size() > 1 &&
                toks[1].IsKeyword("TRANSACTION"))) {
        tr.StatementKind = K::NoOp;
        return tr;
    } else if (verb == QLatin1String("DECLARE"))
        Refuse(QStringLiteral("DECLARE block"));
    else if (verb == QLatin1String("MERGE"))
        Refuse(QStringLiteral("MERGE"));
    else
        Refuse(QStringLiteral("statement %1").arg(verb));

    size_t p = 0;
    std::vector<Node> tree = BuildTree(toks, p, 0);
    Ctx ctx{&tr.Params, &tr.ParamKeys, resolver ? &resolver : nullptr, {}};
    LevelRewriter(tree, ctx).Run();
    if (verb == QLatin1String("DELETE") && tree.size() > 1 && !IsKw(tree[1], "FROM")) {
        Node from;
        from.T = MakeIdent(QStringLiteral("FROM"));
        tree.insert(tree.begin() + 1, from);
    }
    // DELETE FROM s.t x WHERE .., UPDATE s.t x SET ..: SQLite takes the alias only after AS
    const size_t target = verb == QLatin1String("DELETE") ? 2 : 1;
    if ((verb == QLatin1String("DELETE") || verb == QLatin1String("UPDATE")) &&
        target + 1 < tree.size() && tree[target + 1].Kind == Node::Tok &&
        !IsKw(tree[target + 1], "AS") &&
        ((tree[target + 1].T.Type == TokenType::Ident && !IsReservedIdent(tree[target + 1].T)) ||
         tree[target + 1].T.Type == TokenType::Quoted)) {
        Node as;
        as.T = MakeIdent(QStringLiteral("AS"));
        tree.insert(tree.begin() + long(target) + 1, as);
    }
    if (verb == QLatin1String("UPDATE")) {
        // UPDATE t x SET x.col = ..: SQLite takes the bare column name
        size_t k = 1;
        while (k < tree.size() && !IsKw(tree[k], "SET"))
            ++k;
        for (size_t item = k + 1; item + 1 < tree.size() && !IsKw(tree[item], "WHERE");) {
            Node &target = tree[item];
            if (target.Kind == Node::Tok && target.T.Type == TokenType::Atom &&
                !target.T.Source.isEmpty() && IsOp(tree[item + 1], "=")) {
                qsizetype dot = -1;
                bool quoted = false;
                for (qsizetype c = 0; c < target.T.Text.size(); ++c) {
                    if (target.T.Text[c] == u'"')
                        quoted = !quoted;
                    else if (target.T.Text[c] == u'.' && !quoted)
                        dot = c;
                }
                if (dot >= 0)
                    target.T = MakeAtom(target.T.Text.mid(dot + 1));
            }
            while (item < tree.size() && !IsOp(tree[item], ",") && !IsKw(tree[item], "WHERE"))
                ++item;
            if (item < tree.size() && IsOp(tree[item], ","))
                ++item;
        }
    }
    if (tr.StatementKind == K::Query) {
        OracleColumnNames(toks, tr);
        for (const Node &n : tree)
            if (IsKw(n, "INTO"))
                Refuse(QStringLiteral("SELECT ... INTO outside PL/SQL"));
        SelectHints(tree, tr);
    }
    tr.Sql = Emit(tree, 0, tree.size());
    return tr;
}

QString TranslateFragment(const std::vector<Token> &tokens)
{
    size_t p = 0;
    std::vector<Node> tree = BuildTree(tokens, p, 0);
    Ctx ctx;
    LevelRewriter(tree, ctx).Run();
    return Emit(tree, 0, tree.size());
}

} // namespace orlex::engine
