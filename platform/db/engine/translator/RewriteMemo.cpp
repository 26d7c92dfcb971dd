// Correlated subqueries of a query, run once per distinct outer value: a scalar subquery or an
// EXISTS that reads columns of the query around it,
//   (SELECT MAX(H.DATA) FROM ORLEX_FIN.HISTORICO H WHERE H.CODIGO_CLIENTE = C.CODIGO_CLIENTE)
// becomes
//   (COALESCE(ORA_MEMO_FIND(n, C.CODIGO_CLIENTE),
//             CASE WHEN ORA_MEMO_MISSED(n) THEN ORA_MEMO_KEEP(n, (SELECT MAX(H.DATA) ..)) END))
// so that the statement runs it for the first row of each customer and answers the others from
// the memo of that run (functions/Subqueries.cpp). Only subqueries whose every outside name is
// known are written so: a column without a qualifier must be a column of one of the subquery's own
// tables, and a subquery that calls a routine, takes a sequence value, reads ROWNUM, names a
// database link or keeps a column's declared type (DISTINCT, GROUP BY, ORDER BY, set operators)
// is left as it is.
#include "platform/db/engine/translator/Rewriter.h"

#include <QLatin1String>
#include <QSet>
#include <atomic>

namespace orlex::engine::translator {

struct LevelRewriter::MemoScope {
    std::vector<std::pair<QString, QString>> Tables; // alias (or name), table; upper-case
    QStringList Derived;                             // aliases of subqueries in FROM
};

namespace {

bool IsName(const Node &n)
{
    return n.Kind == Node::Tok && (n.T.Type == TokenType::Ident || n.T.Type == TokenType::Quoted);
}

// Words of the suite's SQL that are no column where they stand.
bool IsSqlWord(const QString &upper)
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),       QStringLiteral("ALL"),
        QStringLiteral("FROM"),         QStringLiteral("WHERE"),
        QStringLiteral("AND"),          QStringLiteral("OR"),
        QStringLiteral("NOT"),          QStringLiteral("NULL"),
        QStringLiteral("IS"),           QStringLiteral("IN"),
        QStringLiteral("EXISTS"),       QStringLiteral("BETWEEN"),
        QStringLiteral("LIKE"),         QStringLiteral("ESCAPE"),
        QStringLiteral("AS"),           QStringLiteral("ON"),
        QStringLiteral("JOIN"),         QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),        QStringLiteral("FULL"),
        QStringLiteral("INNER"),        QStringLiteral("OUTER"),
        QStringLiteral("CROSS"),        QStringLiteral("WHEN"),
        QStringLiteral("THEN"),         QStringLiteral("ELSE"),
        QStringLiteral("ANY"),          QStringLiteral("SOME"),
        QStringLiteral("SYSDATE"),      QStringLiteral("SYSTIMESTAMP"),
        QStringLiteral("USER"),         QStringLiteral("UID"),
        QStringLiteral("CURRENT_DATE"), QStringLiteral("OVER"),
        QStringLiteral("PARTITION"),    QStringLiteral("BY"),
        QStringLiteral("ASC"),          QStringLiteral("DESC"),
        QStringLiteral("NULLS"),        QStringLiteral("FIRST"),
        QStringLiteral("LAST"),         QStringLiteral("ROWS"),
        QStringLiteral("RANGE"),        QStringLiteral("UNBOUNDED"),
        QStringLiteral("PRECEDING"),    QStringLiteral("FOLLOWING"),
        QStringLiteral("CURRENT"),      QStringLiteral("ROW"),
        QStringLiteral("ORDER"),        QStringLiteral("CURRENT_TIMESTAMP")};
    return words.contains(upper);
}

// Functions whose value depends on their arguments alone (and on the statement's clock and
// session, fixed while it runs).
bool IsPureFunction(const QString &upper)
{
    static const QSet<QString> pure = {
        QStringLiteral("COUNT"),     QStringLiteral("MIN"),           QStringLiteral("MAX"),
        QStringLiteral("SUM"),       QStringLiteral("AVG"),           QStringLiteral("NVL"),
        QStringLiteral("NVL2"),      QStringLiteral("DECODE"),        QStringLiteral("COALESCE"),
        QStringLiteral("NULLIF"),    QStringLiteral("ABS"),           QStringLiteral("TRUNC"),
        QStringLiteral("ROUND"),     QStringLiteral("TO_CHAR"),       QStringLiteral("TO_DATE"),
        QStringLiteral("TO_NUMBER"), QStringLiteral("SUBSTR"),        QStringLiteral("INSTR"),
        QStringLiteral("UPPER"),     QStringLiteral("LOWER"),         QStringLiteral("LPAD"),
        QStringLiteral("RPAD"),      QStringLiteral("LTRIM"),         QStringLiteral("RTRIM"),
        QStringLiteral("REPLACE"),   QStringLiteral("GREATEST"),      QStringLiteral("LEAST"),
        QStringLiteral("MOD"),       QStringLiteral("FLOOR"),         QStringLiteral("CEIL"),
        QStringLiteral("SIGN"),      QStringLiteral("LENGTH"),        QStringLiteral("ADD_MONTHS"),
        QStringLiteral("LAST_DAY"),  QStringLiteral("MONTHS_BETWEEN")};
    return pure.contains(upper);
}

bool IsSetOperator(const Node &n)
{
    return IsKw(n, "UNION") || IsKw(n, "EXCEPT") || IsKw(n, "INTERSECT") || IsKw(n, "MINUS");
}

bool EndsFrom(const Node &n)
{
    return IsKw(n, "WHERE") || IsKw(n, "GROUP") || IsKw(n, "ORDER") || IsKw(n, "HAVING") ||
           IsSetOperator(n) || IsKw(n, "CONNECT") || IsKw(n, "START") || IsKw(n, "FOR");
}

bool StartsJoin(const Node &n)
{
    return IsKw(n, "JOIN") || IsKw(n, "LEFT") || IsKw(n, "RIGHT") || IsKw(n, "FULL") ||
           IsKw(n, "INNER") || IsKw(n, "CROSS") || IsKw(n, "NATURAL") || IsOp(n, ",");
}

Node Tok(Token t)
{
    Node n;
    n.T = std::move(t);
    return n;
}

Node Group(std::vector<Node> kids)
{
    Node g;
    g.Kind = Node::Group;
    g.Kids = std::move(kids);
    return g;
}

} // namespace

// Whether the qualifier names a table of the subquery (a scope of it hides the query's).
bool LevelRewriter::InnerQualifier(const QString &qualifier,
                                   const std::vector<MemoScope> &scopes) const
{
    for (const MemoScope &s : scopes) {
        if (s.Derived.contains(qualifier))
            return true;
        for (const auto &[alias, table] : s.Tables)
            if (alias == qualifier ||
                (alias == table.section(u'@', 0, 0) && alias.section(u'.', 1) == qualifier))
                return true;
    }
    return false;
}

// Whether a column written without a qualifier is one of the subquery's own tables'.
bool LevelRewriter::InnerColumn(const QString &column, const std::vector<MemoScope> &scopes) const
{
    if (!C.Resolver || !*C.Resolver)
        return false;
    for (const MemoScope &s : scopes)
        for (const auto &[alias, table] : s.Tables)
            if ((*C.Resolver)(table, column) != FieldKind::Unknown)
                return true;
    return false;
}

// Walks one level of the subquery (the raw tokens, before any rewriting) and collects the
// columns it reads from outside it, each as the tokens that name it. False when something in
// it rules the memo out.
bool LevelRewriter::OuterValues(const std::vector<Node> &seq, bool query,
                                std::vector<MemoScope> &scopes,
                                std::vector<std::vector<Node>> &keys) const
{
    if (query) {
        MemoScope scope;
        LevelRewriter tables(const_cast<std::vector<Node> &>(seq), C, this);
        tables.CollectTables();
        scope.Tables = tables.FTables;
        scopes.push_back(std::move(scope));
    }
    bool fromClause = false, tableNext = false;
    for (size_t k = 0; k < seq.size(); ++k) {
        const Node &n = seq[k];
        if (query && IsKw(n, "FROM")) {
            fromClause = tableNext = true;
            continue;
        }
        if (fromClause && EndsFrom(n))
            fromClause = false;
        if (fromClause && tableNext) {
            // a table (schema.name [alias]) or a subquery (with its alias)
            tableNext = false;
            if (n.Kind == Node::Group) {
                if (!OuterValues(n.Kids, true, scopes, keys))
                    return false;
            } else {
                while (k + 2 < seq.size() && IsOp(seq[k + 1], ".") && IsName(seq[k + 2]))
                    k += 2;
                if (k + 1 < seq.size() && IsOp(seq[k + 1], "@"))
                    return false;
            }
            if (k + 1 < seq.size() && IsKw(seq[k + 1], "AS"))
                ++k;
            if (k + 1 < seq.size() && IsName(seq[k + 1]) && !StartsJoin(seq[k + 1]) &&
                !IsKw(seq[k + 1], "ON") && !EndsFrom(seq[k + 1])) {
                ++k;
                if (n.Kind == Node::Group)
                    scopes.back().Derived << seq[k].T.Text.toUpper();
            }
            continue;
        }
        if (fromClause && (StartsJoin(n) || IsKw(n, "OUTER"))) {
            tableNext = IsKw(n, "JOIN") || IsOp(n, ",");
            continue;
        }
        if (fromClause && (IsKw(n, "USING") || IsKw(n, "NATURAL")))
            return false;
        switch (n.Kind) {
        case Node::Group:
            if (!n.Kids.empty() && IsKw(n.Kids[0], "WITH"))
                return false;
            if (!OuterValues(n.Kids, !n.Kids.empty() && IsKw(n.Kids[0], "SELECT"), scopes, keys))
                return false;
            continue;
        case Node::Case:
            if (!OuterValues(n.Kids, false, scopes, keys))
                return false;
            continue;
        default:
            break;
        }
        if (n.T.Type == TokenType::Op && n.T.Text == u'@')
            return false;
        if (!IsName(n))
            continue;
        // a name, or a chain of them: a.b, s.t.c
        QStringList parts{n.T.Text.toUpper()};
        const size_t first = k;
        while (k + 2 < seq.size() && IsOp(seq[k + 1], ".") && IsName(seq[k + 2])) {
            parts << seq[k + 2].T.Text.toUpper();
            k += 2;
        }
        if (parts.size() == 1 && n.T.Type == TokenType::Ident && IsSqlWord(parts[0]))
            continue; // AND (..), EXISTS (..), IN (..): the group is read next
        const bool call = k + 1 < seq.size() && seq[k + 1].Kind == Node::Group;
        if (call) {
            if (parts.size() > 1 || n.T.Type == TokenType::Quoted || !IsPureFunction(parts[0]))
                return false;
            continue; // its arguments are the group that follows
        }
        if (k + 1 < seq.size() && IsOp(seq[k + 1], "@"))
            return false;
        if (parts.size() == 1) {
            const QString &u = parts[0];
            if (u == QLatin1String("ROWNUM") || u == QLatin1String("LEVEL") ||
                u == QLatin1String("PRIOR"))
                return false;
            if (n.T.Type == TokenType::Ident &&
                (u == QLatin1String("DATE") || u == QLatin1String("TIMESTAMP")) &&
                k + 1 < seq.size() && seq[k + 1].Kind == Node::Tok &&
                seq[k + 1].T.Type == TokenType::String)
                continue;
            if (!InnerColumn(u, scopes))
                return false;
            continue;
        }
        if (parts.last() == QLatin1String("NEXTVAL") || parts.last() == QLatin1String("CURRVAL") ||
            FindRoutine(parts))
            return false;
        if (IsKnownSchema(parts[0])) {
            // schema.table.column: the subquery's own when one of its tables is that table
            if (parts.size() < 3)
                return false;
            const QString table = parts[0] + u'.' + parts[1];
            bool inner = false;
            for (const MemoScope &s : scopes)
                for (const auto &[alias, t] : s.Tables)
                    inner = inner || (alias == table && t.section(u'@', 0, 0) == table);
            if (inner)
                continue;
        } else if (InnerQualifier(parts[0], scopes))
            continue;
        std::vector<Node> key(seq.begin() + long(first), seq.begin() + long(k) + 1);
        const QString text = Emit(key, 0, key.size()).toUpper();
        bool seen = false;
        for (const auto &other : keys)
            seen = seen || Emit(other, 0, other.size()).toUpper() == text;
        if (!seen)
            keys.push_back(std::move(key));
    }
    if (query)
        scopes.pop_back();
    return true;
}

// A subquery that keeps a column's declared type, or whose rows are not one set, stays as is.
bool LevelRewriter::MemoWorthy(const std::vector<Node> &q) const
{
    if (q.size() < 4 || !IsKw(q[0], "SELECT") || IsKw(q[1], "DISTINCT") || IsKw(q[1], "UNIQUE"))
        return false;
    for (const Node &n : q)
        if (IsKw(n, "GROUP") || IsKw(n, "ORDER") || IsKw(n, "HAVING") || IsSetOperator(n))
            return false;
    return true;
}

// (COALESCE(ORA_MEMO_FIND(n, keys..), CASE WHEN ORA_MEMO_MISSED(n) THEN ORA_MEMO_KEEP(n, value)
// END))
Node LevelRewriter::MemoCall(std::vector<Node> value,
                             const std::vector<std::vector<Node>> &keys) const
{
    static std::atomic<qint64> next{1};
    Token number;
    number.Type = TokenType::Number;
    number.Text = QString::number(next.fetch_add(1));
    const Node id = Tok(number);
    auto comma = [] { return Tok(MakeOp(QStringLiteral(","))); };
    std::vector<Node> findArgs{id};
    for (const auto &key : keys) {
        findArgs.push_back(comma());
        findArgs.insert(findArgs.end(), key.begin(), key.end());
    }
    for (Node &v : value)
        v.Memoised = v.Memoised || IsSubquery(v);
    std::vector<Node> keepArgs{id, comma()};
    keepArgs.insert(keepArgs.end(), std::make_move_iterator(value.begin()),
                    std::make_move_iterator(value.end()));
    Node missed;
    missed.Kind = Node::Case;
    missed.Kids.push_back(Tok(MakeIdent(QStringLiteral("WHEN"))));
    missed.Kids.push_back(Tok(MakeIdent(QStringLiteral("ORA_MEMO_MISSED"))));
    missed.Kids.push_back(Group({id}));
    missed.Kids.push_back(Tok(MakeIdent(QStringLiteral("THEN"))));
    missed.Kids.push_back(Tok(MakeIdent(QStringLiteral("ORA_MEMO_KEEP"))));
    missed.Kids.push_back(Group(std::move(keepArgs)));
    std::vector<Node> args{Tok(MakeIdent(QStringLiteral("ORA_MEMO_FIND"))),
                           Group(std::move(findArgs)), comma()};
    args.push_back(std::move(missed));
    return Group({Tok(MakeIdent(QStringLiteral("COALESCE"))), Group(std::move(args))});
}

void LevelRewriter::Memoise()
{
    if (!C.Memoise)
        return;
    size_t from = 0;
    while (from < S.size() && !IsKw(S[from], "FROM"))
        ++from;
    const bool query = !S.empty() && IsKw(S[0], "SELECT");
    auto correlated = [&](const Node &g, std::vector<std::vector<Node>> &keys) {
        if (!IsSubquery(g) || g.Memoised || !MemoWorthy(g.Kids))
            return false;
        std::vector<MemoScope> scopes;
        return OuterValues(g.Kids, true, scopes, keys) && !keys.empty();
    };
    for (size_t k = 1; k < S.size(); ++k) {
        std::vector<std::vector<Node>> keys;
        const Node &p = S[k - 1];
        if (IsSubquery(S[k])) {
            const bool exists = IsKw(p, "EXISTS");
            const bool scalar = IsComparison(p) || IsArith(p) || IsKw(p, "SELECT") ||
                                IsKw(p, "THEN") || IsKw(p, "ELSE") || IsKw(p, "WHEN") ||
                                IsKw(p, "WHERE") || IsKw(p, "AND") || IsKw(p, "OR") ||
                                IsKw(p, "HAVING") || (IsOp(p, ",") && query && k < from);
            if (!(exists || scalar) || (k + 1 < S.size() && IsSetOperator(S[k + 1])) ||
                !correlated(S[k], keys))
                continue;
            if (exists) {
                std::vector<Node> value{S[k - 1], S[k]};
                S[k - 1] = MemoCall(std::move(value), keys);
                S.erase(S.begin() + long(k));
                --k;
            } else {
                std::vector<Node> value{S[k]};
                S[k] = MemoCall(std::move(value), keys);
            }
        } else if (S[k].Kind == Node::Group && IsName(p) && p.T.Type == TokenType::Ident &&
                   !IsReservedIdent(p.T)) {
            // the arguments of a call: NVL((SELECT ..), 0)
            auto &kids = S[k].Kids;
            const auto args = SplitArgs(kids);
            for (auto it = args.rbegin(); it != args.rend(); ++it) {
                std::vector<std::vector<Node>> argKeys;
                if (it->second == it->first + 1 && correlated(kids[it->first], argKeys)) {
                    std::vector<Node> value{kids[it->first]};
                    kids[it->first] = MemoCall(std::move(value), argKeys);
                }
            }
        }
    }
}

} // namespace orlex::engine::translator
