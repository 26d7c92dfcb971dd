// Names: the tables of a level, schema-qualified names, pseudo-columns, sequences, routine calls
// and the functions renamed on the way.
#include "platform/db/engine/translator/Rewriter.h"

#include "platform/rtl/SysUtils.h"

#include <QLatin1String>
#include <algorithm>

namespace orlex::engine::translator {

namespace {

// NVL(a, b) runs as COALESCE(NULLIF(a, ''), b): a text stored as '' (by another writer of the
// file) is NULL to the suite, as the values read back say.
void NullIfEmptyFirstArgument(Node &group)
{
    // SplitArgs gives index ranges into the group's own kids, so the wrapping happens in place. A
    // call with no arguments, or with nothing before its first comma, is left as written. The
    // arguments after the first are not touched: NVL(a, b) gets NULLIF around a alone.
    const auto args = SplitArgs(group.Kids);
    if (args.empty() || args[0].first >= args[0].second)
        return;
    NullIfEmpty(group.Kids, args[0].first, args[0].second);
}

// The dictionary views a session reads without their schema (Oracle's public synonyms):
// "SYS.ALL_USERS" for ALL_USERS, else an empty text.
QString DictionaryView(const QString &upper)
{
    // CollectTables and Single both ask here, so the name under which a view's columns are looked
    // up and the name written in the SQL stay the same. A view added to this list changes both at
    // once.
    if (upper == QLatin1String("ALL_USERS") || upper == QLatin1String("ALL_TAB_COLUMNS") ||
        upper == QLatin1String("USER_TAB_COLUMNS") || upper == QLatin1String("ALL_SEQUENCES"))
        return QStringLiteral("SYS.") + upper;
    return QString();
}

// Functions that run as Oracle's: those of the suite's function library (Functions.h) and
// SQLite's own that mean what Oracle's do. Any other name followed by "(" is refused, so that
// no function of SQLite's (DATE, IIF, PRINTF, SUBSTRING ..) answers where Oracle has none.
bool KnownFunction(const QString &upper)
{
    // The set is built once, on the first call, and is compared with names already in upper case.
    // NVL, CHR, TRIM, CAST, CONCAT and EXTRACT are not in it because Single renames them in
    // branches that come before this test. A name added here goes to SQLite unchanged, so it needs
    // an implementation there with Oracle's meaning.
    static const QSet<QString> known = {
        // SQLite's, with Oracle's meaning
        QStringLiteral("COUNT"), QStringLiteral("MIN"), QStringLiteral("MAX"),
        QStringLiteral("COALESCE"), QStringLiteral("NULLIF"), QStringLiteral("ROW_NUMBER"),
        QStringLiteral("RANK"), QStringLiteral("DENSE_RANK"), QStringLiteral("LAG"),
        QStringLiteral("LEAD"), QStringLiteral("FIRST_VALUE"), QStringLiteral("LAST_VALUE"),
        QStringLiteral("NTILE"), QStringLiteral("CUME_DIST"), QStringLiteral("PERCENT_RANK"),
        // the suite's function library
        QStringLiteral("SUM"), QStringLiteral("AVG"), QStringLiteral("DECODE"),
        QStringLiteral("NVL2"), QStringLiteral("TRUNC"), QStringLiteral("ROUND"),
        QStringLiteral("TO_CHAR"), QStringLiteral("TO_DATE"), QStringLiteral("TO_NUMBER"),
        QStringLiteral("ADD_MONTHS"), QStringLiteral("LAST_DAY"), QStringLiteral("MONTHS_BETWEEN"),
        QStringLiteral("LPAD"), QStringLiteral("RPAD"), QStringLiteral("SUBSTR"),
        QStringLiteral("INSTR"), QStringLiteral("UPPER"), QStringLiteral("LOWER"),
        QStringLiteral("INITCAP"), QStringLiteral("LTRIM"), QStringLiteral("RTRIM"),
        QStringLiteral("REPLACE"), QStringLiteral("GREATEST"), QStringLiteral("LEAST"),
        QStringLiteral("MOD"), QStringLiteral("FLOOR"), QStringLiteral("CEIL"),
        QStringLiteral("POWER"), QStringLiteral("SQRT"), QStringLiteral("SIGN"),
        QStringLiteral("ABS"), QStringLiteral("REGEXP_LIKE"), QStringLiteral("REGEXP_REPLACE"),
        QStringLiteral("REGEXP_SUBSTR"), QStringLiteral("REGEXP_INSTR"),
        QStringLiteral("REGEXP_COUNT"), QStringLiteral("ASCII"), QStringLiteral("LENGTH"),
        QStringLiteral("LENGTHB"), QStringLiteral("INSTRB"), QStringLiteral("SUBSTRB"),
        QStringLiteral("USERENV"), QStringLiteral("SYS_CONTEXT")};
    // A name that begins with ORA_ passes without being listed.
    return known.contains(upper) || upper.startsWith(QLatin1String("ORA_"));
}

// Characters that SQLite reads as an operator, a parameter or a quote where the suite's SQL
// has none: %, &, |, ~ (modulo and bit operators), ?, $ (parameters), [ ] and ` (quotes).
bool SqliteOnlyOperator(const QString &op)
{
    // Operators of two characters go through untouched: || and != are not refused although | and !
    // alone are.
    if (op.size() != 1)
        return false;
    switch (op[0].unicode()) {
    case u'%':
    case u'&':
    case u'|':
    case u'~':
    case u'?':
    case u'$':
    case u'[':
    case u']':
    case u'`':
    case u'!':
    case u'{':
    case u'}':
    case u'#':
        return true;
    default:
        return false;
    }
}

// Words that are plain names in the suite's SQL but operators or values to SQLite ("a isnull"
// is an alias ISNULL to the suite, a test to SQLite): they are passed as quoted names.
bool SqliteOnlyWord(const QString &upper)
{
    // CURRENT_DATE and CURRENT_TIMESTAMP are not here because Single turns them into
    // ORA_SYSDATE().
    return upper == QLatin1String("ISNULL") || upper == QLatin1String("NOTNULL") ||
           upper == QLatin1String("GLOB") || upper == QLatin1String("REGEXP") ||
           upper == QLatin1String("MATCH") || upper == QLatin1String("TRUE") ||
           upper == QLatin1String("FALSE") || upper == QLatin1String("CURRENT_TIME");
}

// A value of the group's kids [b, e) as one node.
Node GroupOf(std::vector<Node> &kids, size_t b, size_t e)
{
    Node g;
    g.Kind = Node::Group;
    // The nodes are moved, not copied, so kids [b, e) are hollow afterwards. TrimFrom and Cast
    // take each range once and then overwrite kids with the new argument list.
    g.Kids.assign(std::make_move_iterator(kids.begin() + long(b)),
                  std::make_move_iterator(kids.begin() + long(e)));
    return g;
}

// Text that is already in its final form for SQLite. Run's switch has no case for an atom, so the
// first pass neither resolves nor renames it.
Node AtomNode(const QString &text)
{
    Node n;
    n.T = MakeAtom(text);
    return n;
}

Node CommaNode()
{
    Node n;
    n.T = MakeOp(QStringLiteral(","));
    return n;
}

} // namespace

// TRIM([LEADING | TRAILING | BOTH] [c] FROM x) -> ORA_TRIM('L' | 'T' | 'B', c, x); the plain
// TRIM(x) stays.
void LevelRewriter::TrimFrom(size_t i)
{
    // The argument group must follow at i + 1; Single calls this after CallFollows has said so.
    // TRIM(LEADING '0' FROM x) has the kids LEADING, '0', FROM, x: from is 2, b is 1, and the
    // result is ORA_TRIM('L', '0', x).
    auto &kids = S[i + 1].Kids;
    // A FROM inside a subquery argument sits in a nested group, so this search does not take it
    // for TRIM's own.
    size_t from = 0;
    while (from < kids.size() && !IsKw(kids[from], "FROM"))
        ++from;
    const bool side = !kids.empty() && (IsKw(kids[0], "LEADING") || IsKw(kids[0], "TRAILING") ||
                                        IsKw(kids[0], "BOTH"));
    // Without FROM this is the plain TRIM(x), which keeps its name and argument. A side word with
    // no FROM after it has no meaning and is refused.
    if (from == kids.size()) {
        if (side)
            Refuse(QStringLiteral("TRIM(%1 ..) sem FROM").arg(kids[0].T.Text.toUpper()));
        return;
    }
    const QString which = !side                       ? QStringLiteral("'B'")
                          : IsKw(kids[0], "LEADING")  ? QStringLiteral("'L'")
                          : IsKw(kids[0], "TRAILING") ? QStringLiteral("'T'")
                                                      : QStringLiteral("'B'");
    const size_t b = side ? 1 : 0;
    if (from + 1 >= kids.size())
        Refuse(QStringLiteral("TRIM(.. FROM) sem um valor"));
    std::vector<Node> args;
    args.push_back(AtomNode(which));
    args.push_back(CommaNode());
    // Nothing stands between the side word and FROM, as in TRIM(BOTH FROM x): the character to
    // trim is then a space.
    if (b == from)
        args.push_back(AtomNode(QStringLiteral("' '")));
    else
        args.push_back(GroupOf(kids, b, from));
    args.push_back(CommaNode());
    args.push_back(GroupOf(kids, from + 1, kids.size()));
    // This must happen before Run descends into the group at i + 1. The inner level would
    // otherwise meet the FROM and CollectTables would take x for a table. The names inside the
    // moved values are still raw and get rewritten on that descent.
    kids = std::move(args);
    S[i].T = MakeIdent(QStringLiteral("ORA_TRIM"));
    // The kind set on the name is what a later look at this call's type can use, since the call is
    // no column that could be resolved.
    S[i].T.Kind = FieldKind::String;
}

// CAST(x AS type) -> ORA_CAST(x, 'TYPE', length or precision, scale, kind of x) with Oracle's
// conversions (Functions.h); the kind of x is added when the level's names are known.
void LevelRewriter::Cast(size_t i)
{
    // The type's words are consumed here, before Run enters the group, so that no inner level
    // tries to resolve them as columns.
    auto &kids = S[i + 1].Kids;
    size_t as = kids.size();
    // The search runs backwards, so the AS nearest the type is taken. It stops before index 0,
    // because an AS with no value in front of it is no cast.
    for (size_t k = kids.size(); k-- > 1;)
        if (IsKw(kids[k], "AS")) {
            as = k;
            break;
        }
    // What follows indexes kids[as + 1] without a further test, so it depends on Refuse not
    // returning.
    if (as == kids.size() || as + 1 >= kids.size() || kids[as + 1].Kind != Node::Tok ||
        kids[as + 1].T.Type != TokenType::Ident)
        Refuse(QStringLiteral("CAST sem \"AS tipo\""));
    const QString type = kids[as + 1].T.Text.toUpper();
    QStringList params;
    size_t end = as + 2;
    if (end < kids.size() && kids[end].Kind == Node::Group) {
        // NUMBER(10,2) gives params 10 and 2, and VARCHAR2(10 CHAR) gives 10, since BYTE and CHAR
        // are skipped. Anything else in the limits, such as the * of NUMBER(*,2), is refused.
        for (const Node &p : kids[end].Kids) {
            if (p.Kind == Node::Tok && p.T.Type == TokenType::Number)
                params << p.T.Text;
            else if (!(IsOp(p, ",") || IsKw(p, "BYTE") || IsKw(p, "CHAR")))
                Refuse(QStringLiteral("CAST para %1 com estes limites").arg(type));
        }
        ++end;
    }
    // Types of several words end here: DOUBLE PRECISION leaves PRECISION unread and TIMESTAMP WITH
    // TIME ZONE leaves WITH, so they are refused by their first word.
    if (end != kids.size())
        Refuse(QStringLiteral("CAST para este tipo (%1 ..)").arg(type));
    QString target;
    FieldKind kind = FieldKind::Unknown;
    // A TIMESTAMP is treated as a DATE and its precision is dropped: TIMESTAMP(6) and DATE give
    // the same call.
    if (type == QLatin1String("DATE") || type == QLatin1String("TIMESTAMP")) {
        target = QStringLiteral("DATE");
        kind = FieldKind::Date;
        params.clear();
    } else if (type == QLatin1String("NUMBER") || type == QLatin1String("NUMERIC") ||
               type == QLatin1String("DECIMAL") || type == QLatin1String("FLOAT")) {
        target = QStringLiteral("NUMBER");
        // The kind depends on how many limits were written, not on their values. NUMBER(10) is
        // Integer, while NUMBER, NUMBER(10,2) and also NUMBER(10,0) are Float. FLOAT stays Float
        // and loses its limit, which counts binary digits and would be wrong as a decimal
        // precision.
        kind = params.size() == 1 && type != QLatin1String("FLOAT") ? FieldKind::Integer
                                                                    : FieldKind::Float;
        if (type == QLatin1String("FLOAT"))
            params.clear();
    } else if (type == QLatin1String("INTEGER") || type == QLatin1String("INT") ||
               type == QLatin1String("SMALLINT")) {
        target = QStringLiteral("NUMBER");
        kind = FieldKind::Integer;
        // The integer types are Oracle's NUMBER(38,0), whatever limits were read above.
        params = {QStringLiteral("38"), QStringLiteral("0")};
    } else if (type == QLatin1String("VARCHAR2") || type == QLatin1String("VARCHAR") ||
               type == QLatin1String("NVARCHAR2")) {
        // Oracle itself rejects a text type without its length, so this raises Oracle's own error
        // number instead of refusing the construct as untranslated.
        if (params.size() != 1)
            throw EDatabaseError(QStringLiteral("ORA-00906: missing left parenthesis (CAST to "
                                                "%1 without its length)")
                                     .arg(type),
                                 906);
        target = QStringLiteral("VARCHAR2");
        kind = FieldKind::String;
    } else if (type == QLatin1String("CHAR") || type == QLatin1String("NCHAR")) {
        target = QStringLiteral("CHAR");
        kind = FieldKind::String;
        // CHAR without a length is CHAR(1) in Oracle.
        if (params.isEmpty())
            params << QStringLiteral("1");
    } else
        Refuse(QStringLiteral("CAST para %1").arg(type));
    // The value goes in as one node, so an expression of several tokens stays a single argument.
    // CAST(v AS NUMBER(10,2)) becomes ORA_CAST(v, 'NUMBER', 10, 2), and a limit that was not
    // written is passed as NULL: CAST(v AS DATE) becomes ORA_CAST(v, 'DATE', NULL, NULL).
    // CastKinds recognises the call by exactly these four arguments, so both must change together.
    std::vector<Node> args;
    args.push_back(GroupOf(kids, 0, as));
    args.push_back(CommaNode());
    args.push_back(AtomNode(u'\'' + target + u'\''));
    args.push_back(CommaNode());
    args.push_back(AtomNode(params.value(0, QStringLiteral("NULL"))));
    args.push_back(CommaNode());
    args.push_back(AtomNode(params.value(1, QStringLiteral("NULL"))));
    kids = std::move(args);
    S[i].T = MakeIdent(QStringLiteral("ORA_CAST"));
    S[i].T.Kind = kind;
}

// The last argument of ORA_CAST: 'D' when the value cast is a date, so that CAST(d AS
// VARCHAR2(10)) writes it as one and CAST(d AS NUMBER) is refused as Oracle refuses it.
void LevelRewriter::CastKinds()
{
    // Runs after the first pass, when the levels inside the arguments have set the kinds of their
    // names. The test for four arguments also keeps a call that already has its fifth from getting
    // another.
    for (size_t i = 0; i + 1 < S.size(); ++i) {
        if (!(S[i].Kind == Node::Tok && S[i].T.Type == TokenType::Ident &&
              S[i].T.Text == QLatin1String("ORA_CAST") && S[i + 1].Kind == Node::Group &&
              SplitArgs(S[i + 1].Kids).size() == 4))
            continue;
        auto &kids = S[i + 1].Kids;
        // The range [0, 1) covers the whole value, because Cast wrapped it as one node.
        const bool date = InferKind(kids, 0, 1) == FieldKind::Date;
        kids.push_back(CommaNode());
        kids.push_back(AtomNode(date ? QStringLiteral("'D'") : QStringLiteral("''")));
    }
}

// Works in two stages. The first pass walks the nodes left to right, descends into groups and
// CASEs, and rewrites names while leaving replaced nodes in place as dead. The passes after it
// work on the compacted level and can rely on names being translated and kinds being set.
void LevelRewriter::Run()
{
    // TABLE(..) is unwrapped first, so that CollectTables meets the function's name with its
    // argument group and steps over both. The tables must be known before any name is resolved,
    // because ResolveColumn reads FTables and FDerived.
    TableCalls();
    CollectTables();
    OrderByOutputNames();
    Memoise();
    // While this is set, Replace marks nodes dead instead of erasing them, so the indexes held by
    // the loops below keep their meaning.
    FFirstPass = true;
    // the subqueries of the FROM clause first, so that the select list before them reads
    // their columns' kinds ("select to_char(x) from (select sysdate x from dual)"); the binds
    // keep their numbers in the order written (Translate numbers them before the passes)
    std::vector<char> done;
    if (!FDerived.empty()) {
        size_t group = 0;
        for (Node &n : S) {
            if (n.Kind != Node::Group)
                continue;
            // A subquery is found by its number among the level's groups, as CollectTables counted
            // them. The dead ones count too, in this loop and in the main one, so the numbers
            // agree.
            for (DerivedTable &d : FDerived)
                if (d.Group == group && !n.Dead) {
                    LevelRewriter inner(n.Kids, C, this);
                    inner.Run();
                    // The inner level has to run first: OutputColumns reads the kinds and sources
                    // that its first pass puts on the tokens. For (select sysdate x from dual) d
                    // it records X as a Date, which a later TO_CHAR(x) can then see.
                    inner.OutputColumns(d);
                    done.resize(group + 1, 0);
                    done[group] = 1;
                }
            ++group;
        }
    }
    size_t groups = 0;
    // The size is read again on each turn, since Name erases the two tokens of an @LINK.
    for (size_t i = 0; i < S.size(); ++i) {
        Node &n = S[i];
        const size_t group = n.Kind == Node::Group ? groups++ : 0;
        if (n.Dead)
            continue;
        if (n.Kind == Node::Group) {
            // This subquery was translated above. A second run would take its translated text for
            // source text.
            if (group < done.size() && done[group])
                continue;
            // A group that holds a lone + is the old outer join mark, which has no translation
            // here.
            if (n.Kids.size() == 1 && IsOp(n.Kids[0], "+"))
                Refuse(
                    QStringLiteral("junção externa na forma antiga (+); escreva uma junção ANSI"));
            LevelRewriter inner(n.Kids, C, this);
            inner.Run();
            continue;
        }
        // A CASE has no FROM of its own, so it is given a copy of the tables, and CollectTables
        // leaves that copy alone. The subqueries of the FROM clause are not copied; ResolveColumn
        // reaches them through the parent.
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
            // The number is written out, as in ?3, so a bind keeps its value even when its place
            // among the other parameters changes.
            n.T = MakeAtom(u'?' + QString::number(C.ParamIndex(n.T.Text)));
            break;
        case TokenType::String:
            // The token's text includes its quotes, so a length of 2 is the empty literal '',
            // which is NULL in Oracle.
            if (n.T.Text.size() == 2)
                n.T = MakeAtom(QStringLiteral("NULL"));
            break;
        case TokenType::Ident:
        case TokenType::Quoted:
            Name(i);
            break;
        case TokenType::Op:
            // Name takes the @LINK that follows a name, so an @ that is met here stands after
            // something else, such as a closing parenthesis.
            if (n.T.Text == u'@')
                Refuse(QStringLiteral("database link @%1 depois de algo que não é um nome")
                           .arg(i + 1 < S.size() && S[i + 1].Kind == Node::Tok
                                    ? S[i + 1].T.Text.toUpper()
                                    : QString()));
            if (SqliteOnlyOperator(n.T.Text))
                Refuse(QStringLiteral("operador %1").arg(n.T.Text));
            break;
        default:
            break;
        }
    }
    // From here Replace erases at once. The dead nodes go in a single sweep, which costs one move
    // of the level instead of one per replaced name.
    FFirstPass = false;
    S.erase(std::remove_if(S.begin(), S.end(), [](const Node &n) { return n.Dead; }), S.end());
    // FForUpdate serves only as a flag here: the index it holds was taken before the dead nodes
    // were removed, so the words are searched again. SQLite has no row locks, and the clause is
    // cut with what follows it, such as OF or NOWAIT.
    if (FForUpdate >= 0)
        for (size_t k = 0; k + 1 < S.size(); ++k)
            if (IsKw(S[k], "FOR") && IsKw(S[k + 1], "UPDATE")) {
                S.erase(S.begin() + long(k), S.end());
                break;
            }
    CompoundMembers();
    // Single set this flag when it met ROWNUM and left the word in place for this pass.
    if (FRownum)
        Rownum();
    ScalarSubqueries();
    CastKinds();
    EmptyTextArguments();
    DateArguments();
    Chains();
    DateComparisons();
    LikeOperands();
    PaddedComparisons();
    if (!FWrapLimit.isEmpty())
        WrapRowSource();
    NullsOrder();
}

// The tables of this level's FROM clause, with their aliases, read from the raw tokens.
// Whether the name at i is an item of the level's FROM: right after FROM, JOIN or a comma
// of the FROM clause.
bool LevelRewriter::TableItem(size_t i) const
{
    if (i == 0 || !(IsKw(S[i - 1], "FROM") || IsKw(S[i - 1], "JOIN") || IsOp(S[i - 1], ",")))
        return false;
    // A comma alone proves nothing, so the scan goes back to the clause it belongs to. In "from a,
    // f(1)" it reaches FROM and the answer is true; in "select a, f(1) from t" it reaches SELECT
    // first and the answer is false.
    for (size_t k = i; k-- > 0;) {
        if (IsKw(S[k], "FROM"))
            return true;
        if (IsKw(S[k], "SELECT") || IsKw(S[k], "WHERE") || IsKw(S[k], "GROUP") ||
            IsKw(S[k], "ORDER") || IsKw(S[k], "HAVING") || IsKw(S[k], "SET") ||
            IsKw(S[k], "VALUES") || IsKw(S[k], "INTO"))
            return false;
    }
    // No clause word before it: the name is inside an argument list or another group, which is a
    // level of its own.
    return false;
}

// TABLE(pkg.f(..)) in a FROM is pkg.f(..): the table function's rows.
void LevelRewriter::TableCalls()
{
    for (size_t i = 0; i + 1 < S.size(); ++i) {
        if (!(IsKw(S[i], "TABLE") && S[i + 1].Kind == Node::Group && TableItem(i)))
            continue;
        // A copy, because the erase below destroys the group that holds these nodes.
        std::vector<Node> call = S[i + 1].Kids;
        const bool shape = call.size() >= 2 && call.back().Kind == Node::Group &&
                           call[0].Kind == Node::Tok && call[0].T.Type == TokenType::Ident;
        if (!shape)
            Refuse(QStringLiteral("TABLE() de algo que não é a chamada de uma função de tabela"));
        // TABLE and its group, two nodes, give way to the nodes of the call. Dotted later finds
        // pkg.f in the FROM and treats it as a table function.
        S.erase(S.begin() + long(i), S.begin() + long(i) + 2);
        S.insert(S.begin() + long(i), std::make_move_iterator(call.begin()),
                 std::make_move_iterator(call.end()));
    }
}

void LevelRewriter::CollectTables()
{
    if (FInheritTables)
        return;
    size_t from = 0;
    // Without a FROM, and when this is no UPDATE, from ends at the size of the level and the loop
    // below does not start. That covers argument lists and plain expressions.
    while (from < S.size() && !IsKw(S[from], "FROM"))
        ++from;
    if (from == S.size() && !S.empty() && IsKw(S[0], "UPDATE"))
        from = 0; // UPDATE s.t [alias] SET ..
    // The bounds test comes first because the other tests index S[k]. The set operators end the
    // clause as well, so for a compound query the tables gathered are those of its first member.
    auto endOfFrom = [&](size_t k) {
        return k >= S.size() || IsKw(S[k], "WHERE") || IsKw(S[k], "GROUP") || IsKw(S[k], "ORDER") ||
               IsKw(S[k], "HAVING") || IsKw(S[k], "UNION") || IsKw(S[k], "MINUS") ||
               IsKw(S[k], "EXCEPT") || IsKw(S[k], "INTERSECT") || IsKw(S[k], "CONNECT") ||
               IsKw(S[k], "START") || IsKw(S[k], "FOR") || IsKw(S[k], "SET");
    };
    size_t k = from + 1;
    while (!endOfFrom(k)) {
        QString table;
        long derived = -1;
        if (S[k].Kind == Node::Group) {
            // The number of groups that stand before this one. In "select f(a), g(b) from (select
            // ..) d" it is 2, and Run finds the subquery by the same count.
            derived = std::count_if(S.begin(), S.begin() + long(k),
                                    [](const Node &n) { return n.Kind == Node::Group; });
            ++k;
        } else if (S[k].Kind == Node::Tok &&
                   (S[k].T.Type == TokenType::Ident || S[k].T.Type == TokenType::Quoted)) {
            QStringList parts{S[k].T.Text.toUpper()};
            ++k;
            while (k + 1 < S.size() && IsOp(S[k], ".") && S[k + 1].Kind == Node::Tok &&
                   (S[k + 1].T.Type == TokenType::Ident || S[k + 1].T.Type == TokenType::Quoted)) {
                parts << S[k + 1].T.Text.toUpper();
                k += 2;
            }
            QString link; // s.t@LINK
            if (k + 1 < S.size() && IsOp(S[k], "@") && S[k + 1].Kind == Node::Tok &&
                (S[k + 1].T.Type == TokenType::Ident || S[k + 1].T.Type == TokenType::Quoted)) {
                link = S[k + 1].T.Text.toUpper();
                k += 2;
            }
            // The default link applies to names with a known schema in front. A bare table keeps
            // no link, and a link that was written is not replaced.
            if (link.isEmpty() && parts.size() > 1 && IsKnownSchema(parts[0]))
                link = C.DefaultLink;
            // This is the form in which the resolver is asked about the table: SCHEMA.TABLE,
            // followed by @LINK where there is one. SYS.DUAL is cut to DUAL, which takes no link,
            // and a dictionary view gets its SYS prefix.
            table = parts.size() == 2 && parts[0] == QLatin1String("SYS") &&
                            parts[1] == QLatin1String("DUAL")
                        ? QStringLiteral("DUAL")
                    : parts.size() == 1 && !DictionaryView(parts[0]).isEmpty()
                        ? DictionaryView(parts[0])
                        : parts.join(u'.');
            if (!link.isEmpty() && table != QLatin1String("DUAL"))
                table += u'@' + link;
            if (k < S.size() && S[k].Kind == Node::Group)
                ++k; // a table function's arguments
        }
        QString alias = table;
        if (k < S.size() && IsKw(S[k], "AS"))
            ++k;
        // An unreserved word right after the table is its alias. JOIN is excluded by name, so that
        // "a join b" does not make JOIN the alias of a; a quoted word is accepted whatever it
        // says.
        if (k < S.size() && S[k].Kind == Node::Tok &&
            ((S[k].T.Type == TokenType::Ident && !IsReservedIdent(S[k].T) &&
              !S[k].T.IsKeyword("JOIN")) ||
             S[k].T.Type == TokenType::Quoted)) {
            alias = S[k].T.Text.toUpper();
            ++k;
        }
        // Without an alias the table is entered under its own name less the link: S.T@LK is stored
        // with the alias S.T. QualifiedTableOf recognises a table without an alias by exactly this
        // equality. A subquery starts with no columns and Whole false until OutputColumns fills
        // it.
        if (!table.isEmpty())
            FTables.push_back({alias == table ? table.section(u'@', 0, 0) : alias, table});
        else if (derived >= 0)
            FDerived.push_back({size_t(derived), alias, {}, false});
        // on to the next table: after a comma or a JOIN
        while (!endOfFrom(k) && !IsOp(S[k], ",") && !IsKw(S[k], "JOIN"))
            ++k;
        // Steps over the comma or JOIN that ended the skip. The skip passed over any ON condition,
        // and a comma inside a call there does not count, since it lies within a group.
        if (!endOfFrom(k))
            ++k;
    }
}

// A schema-qualified table without an alias is also known by its bare name, as in Oracle
// ("select empresa.x from orlex_fis.empresa"): the full name of the table that the bare
// qualifier stands for, or an empty text when it is an alias or a table of its own.
QString LevelRewriter::QualifiedTableOf(const QString &qualifier) const
{
    for (const auto &[alias, table] : FTables)
        if (alias == qualifier)
            return QString(); // an alias (an explicit one wins) or a bare table
    // With ORLEX_FIS.EMPRESA in the FROM, the qualifier EMPRESA equals what follows the dot of the
    // alias, and the full name is returned. A table without a schema has nothing after a dot and
    // does not match.
    for (const auto &[alias, table] : FTables)
        if (alias == table.section(u'@', 0, 0) && alias.section(u'.', 1) == qualifier)
            return table;
    // The outer level is asked when this one knows no such name, which serves a correlated
    // subquery.
    return FParent ? FParent->QualifiedTableOf(qualifier) : QString();
}

// Looks in the level's tables, then in the subqueries of its FROM, then in the enclosing levels,
// so an inner name hides an outer one. With exact the name was quoted and keeps its case. padded
// is written when a text column is found in a table; in other cases the caller's value stays.
FieldKind LevelRewriter::ResolveColumn(const QString &qualifier, const QString &column, bool exact,
                                       bool *padded) const
{
    const QString col = exact ? column : column.toUpper();
    // The resolver is asked about upper-case names. A quoted name with small letters goes straight
    // on to the subqueries, whose aliases can have been quoted too.
    if (C.Resolver && *C.Resolver && col == col.toUpper())
        for (const auto &[alias, table] : FTables) {
            // A qualifier may be the alias, the full table name, or that name without its link.
            // Dotted passes the last form for a column written as schema.table.column.
            if (!qualifier.isEmpty() && qualifier != alias && qualifier != table &&
                qualifier != table.section(u'@', 0, 0))
                continue;
            const FieldKind k = (*C.Resolver)(table, col);
            // A bare column tries table after table until one knows it. With a qualifier the first
            // table that matches decides, even if its answer is Unknown.
            if (k != FieldKind::Unknown || !qualifier.isEmpty()) {
                if (padded && k == FieldKind::String && C.Padded && *C.Padded)
                    *padded = (*C.Padded)(table, col);
                return k;
            }
        }
    // a column of a subquery of the FROM clause takes the kind of its select-list item
    for (const DerivedTable &d : FDerived) {
        if (!qualifier.isEmpty() && qualifier != d.Alias)
            continue;
        for (const auto &[name, kind] : d.Columns)
            if (name == col)
                return kind;
        // The qualifier named this subquery, so the column is not looked for in an outer level.
        if (!qualifier.isEmpty())
            return FieldKind::Unknown;
    }
    return FParent ? FParent->ResolveColumn(qualifier, column, exact, padded) : FieldKind::Unknown;
}

// The names and kinds of this level's columns, from the select list of its (first) query: an
// item's alias, else the name of the column it reads; a star, the columns it stands for.
void LevelRewriter::OutputColumns(DerivedTable &d) const
{
    // Expects a level on which Run has finished. Whole says whether Columns is the complete list:
    // it turns false when there is no SELECT, when an item is empty, or when a star cannot be
    // expanded.
    const std::vector<Node> &kids = S;
    size_t sel = 0;
    while (sel < kids.size() && !IsKw(kids[sel], "SELECT"))
        ++sel;
    size_t b = sel + 1;
    if (b < kids.size() &&
        (IsKw(kids[b], "DISTINCT") || IsKw(kids[b], "ALL") || IsKw(kids[b], "UNIQUE")))
        ++b;
    d.Columns.clear();
    d.Whole = sel < kids.size();
    for (size_t i = b; d.Whole && i < kids.size(); ++i) {
        const bool from = IsKw(kids[i], "FROM");
        if (!from && !IsOp(kids[i], ","))
            continue;
        if (i == b) {
            d.Whole = false;
            break;
        }
        QString name;
        size_t e = i;
        const Node &last = kids[e - 1];
        // An item of two or more nodes that ends in a plain or quoted name has that name as its
        // alias, with or without AS. A lone name is the column itself.
        const bool aliased = e - b >= 2 && last.Kind == Node::Tok &&
                             (last.T.Type == TokenType::Quoted ||
                              (last.T.Type == TokenType::Ident && !IsReservedIdent(last.T)));
        const bool star = e - b == 1 && last.Kind == Node::Tok &&
                          (IsOp(last, "*") || (last.T.Type == TokenType::Atom &&
                                               last.T.Text.endsWith(QLatin1String(".*"))));
        if (star) {
            // Dotted has made t.* one atom, so cutting the last two characters leaves the
            // qualifier. It is then unquoted or put in upper case to compare with the alias of a
            // subquery.
            QString qualifier = IsOp(last, "*") ? QString() : last.T.Text.chopped(2);
            qualifier = qualifier.startsWith(u'"') && qualifier.endsWith(u'"')
                            ? qualifier.mid(1, qualifier.size() - 2)
                            : qualifier.toUpper();
            d.Whole = StarColumns(qualifier, d.Columns);
            b = i + 1;
            if (from)
                break;
            continue;
        }
        if (aliased) {
            name = last.T.Type == TokenType::Quoted ? last.T.Text : last.T.Text.toUpper();
            // The alias and its AS are cut from the range, so that InferKind sees the expression
            // alone.
            --e;
            if (e - b >= 2 && IsKw(kids[e - 1], "AS"))
                --e;
        } else if (e - b == 1 && last.Kind == Node::Tok) {
            // a column: bare, quoted, or an atom "t".col / alias."COL"
            QString text = last.T.Type == TokenType::Atom && !last.T.Source.isEmpty()
                               ? last.T.Source
                           : last.T.Type == TokenType::Ident  ? last.T.Text.toUpper()
                           : last.T.Type == TokenType::Quoted ? u'"' + last.T.Text + u'"'
                                                              : QString();
            // Finds the last dot outside quotes. A schema-qualified table can be one quoted name
            // with a dot in it: in "S.T".COL the dot between S and T is skipped and the name is
            // COL.
            bool quoted = false;
            qsizetype dot = -1;
            for (qsizetype c = 0; c < text.size(); ++c) {
                if (text[c] == u'"')
                    quoted = !quoted;
                else if (text[c] == u'.' && !quoted)
                    dot = c;
            }
            text = text.mid(dot + 1);
            name = text.size() > 1 && text.startsWith(u'"') && text.endsWith(u'"')
                       ? text.mid(1, text.size() - 2)
                       : text.toUpper();
        }
        // an expression without an alias keeps its place with no name (Oracle names it by
        // its text)
        d.Columns.push_back({name, InferKind(kids, b, e)});
        b = i + 1;
        if (from)
            break;
    }
}

bool LevelRewriter::StarColumns(const QString &qualifier, Columns &columns) const
{
    // The columns of a real table are not listed here, so a bare star with one in the FROM cannot
    // be expanded. A star over subqueries is: select * from (select 1 a, sysdate b from dual)
    // gives A and B.
    if (qualifier.isEmpty() && !FTables.empty())
        return false;
    bool any = false;
    for (const DerivedTable &d : FDerived) {
        if (!qualifier.isEmpty() && qualifier != d.Alias)
            continue;
        if (!d.Whole)
            return false;
        columns.insert(columns.end(), d.Columns.begin(), d.Columns.end());
        any = true;
        if (!qualifier.isEmpty())
            break;
    }
    // False when no subquery matched, as for t.* where t is a real table.
    return any;
}

// Puts one token in the place of nodes [b, e). During the first pass the rest are marked dead and
// keep their indexes; afterwards they are erased, so a caller must not reuse an index beyond b.
void LevelRewriter::Replace(size_t b, size_t e, Token t)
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

void LevelRewriter::Name(size_t i)
{
    // Gathers the whole dotted name: for a.b.c the parts are a, b and c, and j ends at i + 4. Part
    // p lies at i + 2 * p, which Dotted relies on to get back to its token.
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
    // name@LINK: an object of the linked database
    QString written;
    if (j + 2 < S.size() && IsOp(S[j + 1], "@") && S[j + 2].Kind == Node::Tok &&
        (S[j + 2].T.Type == TokenType::Ident || S[j + 2].T.Type == TokenType::Quoted)) {
        written = S[j + 2].T.Text.toUpper();
        // Erased at once, not marked dead, because the tests on S[j + 1] below must find the
        // argument list right after the name, as in pkg.f@LK(x).
        S.erase(S.begin() + long(j) + 1, S.begin() + long(j) + 3);
    }
    if (CallFollows(j) && S[j + 1].Kids.size() == 1 && IsOp(S[j + 1].Kids[0], "+"))
        Refuse(QStringLiteral("junção externa na forma antiga (+); escreva uma junção ANSI"));
    // A single name with a link can be a table and nothing else, so a call, a quoted name or a
    // reserved word is refused here. The table gets the link's schema in front; DUAL stays as it
    // is.
    if (parts.size() == 1 && !written.isEmpty()) {
        // a table of the link's own schema, or DUAL
        if (CallFollows(i) || S[i].T.Type != TokenType::Ident || IsReservedIdent(S[i].T))
            Refuse(QStringLiteral("%1@%2").arg(S[i].T.Text.toUpper(), written));
        const QString link = C.LinkOf(written);
        const QString u = S[i].T.Text.toUpper();
        S[i].T = MakeAtom(
            u == QLatin1String("DUAL") ? u : LinkSchema(link) + u'.' + RenderIdent(S[i].T));
    } else if (parts.size() == 1)
        Single(i);
    else
        Dotted(i, j, parts, anyQuoted, written);
}

void LevelRewriter::Single(size_t i)
{
    Token &t = S[i].T;
    // The name already has the form SQLite wants, so just its kind is looked up, in the case
    // written. After a dot or before a parenthesis it is no column.
    if (t.Type == TokenType::Quoted) {
        // "VALOR": the column's kind, as a bare name's
        if (!CallFollows(i) && !(i > 0 && IsOp(S[i - 1], ".")))
            t.Kind = ResolveColumn(QString(), t.Text, true);
        return;
    }
    const QString u = t.Text.toUpper();
    // A parenthesis after a word does not make it a function: IN (..), INTO t (cols) and WITH q
    // (cols) look the same. The last branch of the chain below lets reserved words and names after
    // INTO or WITH pass for that reason.
    const bool call = CallFollows(i);
    // SQLite accepts IS between any two values, so "a IS b" would run there although Oracle has no
    // such test.
    if (u == QLatin1String("IS") &&
        !(i + 1 < S.size() &&
          (IsKw(S[i + 1], "NULL") ||
           (IsKw(S[i + 1], "NOT") && i + 2 < S.size() && IsKw(S[i + 2], "NULL")))))
        Refuse(QStringLiteral("IS que não é IS [NOT] NULL"));
    if (SqliteOnlyWord(u)) {
        // Quoted in upper case, which is how Oracle folds an unquoted name. The kind has to be
        // looked up here because the return skips the general lookup further down.
        t = MakeAtom(QuoteIdent(u));
        if (!call && C.Resolver)
            t.Kind = ResolveColumn(QString(), u);
        return;
    }
    if (!call) {
        if (u == QLatin1String("SYSDATE") || u == QLatin1String("SYSTIMESTAMP") ||
            u == QLatin1String("CURRENT_DATE") || u == QLatin1String("CURRENT_TIMESTAMP")) {
            // Oracle writes these without parentheses, while SQLite needs a function call. The
            // kind Date is set by hand, as no table has such a column.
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
        if (const QString view = DictionaryView(u);
            !view.isEmpty() && !(i > 0 && IsOp(S[i - 1], "."))) {
            t = MakeAtom(QuoteName(view));
            return;
        }
        // The text that follows tells a literal from a column or type called DATE. DATE
        // '2026-03-15' becomes TO_DATE('2026-03-15', 'YYYY-MM-DD').
        if ((u == QLatin1String("DATE") || u == QLatin1String("TIMESTAMP")) && i + 1 < S.size() &&
            S[i + 1].Kind == Node::Tok && S[i + 1].T.Type == TokenType::String) {
            // DATE '2026-03-15', TIMESTAMP '2026-03-15 10:30:00'
            const QString mask = u == QLatin1String("DATE")
                                     ? QStringLiteral("'YYYY-MM-DD'")
                                     : QStringLiteral("'YYYY-MM-DD HH24:MI:SS'");
            Replace(i, i + 2,
                    MakeAtom(QStringLiteral("TO_DATE(%1, %2)").arg(S[i + 1].T.Text, mask),
                             FieldKind::Date));
            return;
        }
        // The same change stands among the calls below, since "MINUS (select ..)" has the look of
        // a call.
        if (u == QLatin1String("MINUS")) {
            t = MakeIdent(QStringLiteral("EXCEPT"));
            return;
        }
        if (u == QLatin1String("CONNECT") || u == QLatin1String("PRIOR"))
            Refuse(QStringLiteral("consulta hierárquica (CONNECT BY / PRIOR)"));
        if (u == QLatin1String("WITHIN") && i + 1 < S.size() && IsKw(S[i + 1], "GROUP"))
            Refuse(QStringLiteral("WITHIN GROUP (LISTAGG)"));
        if (u == QLatin1String("RETURNING"))
            Refuse(QStringLiteral("RETURNING .. INTO"));
        // The position matters: right after INSERT these words begin an insert into several
        // tables, while the ALL of UNION ALL is ordinary.
        if ((u == QLatin1String("ALL") || u == QLatin1String("FIRST")) && i == 1 &&
            IsKw(S[0], "INSERT"))
            Refuse(QStringLiteral("INSERT %1 em várias tabelas").arg(u));
        if (u == QLatin1String("START") && i + 1 < S.size() && IsKw(S[i + 1], "WITH"))
            Refuse(QStringLiteral("consulta hierárquica (START WITH)"));
        // The first place is noted and the words stay; Run cuts the clause off after its first
        // pass.
        if (u == QLatin1String("FOR") && i + 1 < S.size() && IsKw(S[i + 1], "UPDATE") &&
            FForUpdate < 0) {
            FForUpdate = long(i);
            return;
        }
        // What is left is an ordinary name, most often a column. Its text stays, and it gets the
        // kind and the padding flag that the later passes read.
        if (!IsReservedIdent(t))
            t.Kind = ResolveColumn(QString(), u, false, &t.Padded);
        return;
    }
    if (u == QLatin1String("NVL")) {
        // The token's text alone changes, so the name remains an identifier in front of its group.
        // The arguments are rewritten afterwards, when Run reaches that group.
        t.Text = QStringLiteral("COALESCE");
        NullIfEmptyFirstArgument(S[i + 1]);
    } else if (u == QLatin1String("CHR"))
        t.Text = QStringLiteral("ORA_CHR");
    else if (u == QLatin1String("TRIM"))
        TrimFrom(i);
    else if (u == QLatin1String("CAST"))
        Cast(i);
    else if (u == QLatin1String("EMPTY_CLOB") || u == QLatin1String("EMPTY_BLOB")) {
        if (!S[i + 1].Kids.empty())
            Refuse(QStringLiteral("%1 com argumentos").arg(u));
        // a LOB that is empty but not NULL
        Replace(i, i + 2,
                MakeAtom(u == QLatin1String("EMPTY_CLOB") ? QStringLiteral("''")
                                                          : QStringLiteral("X''"),
                         u == QLatin1String("EMPTY_CLOB") ? FieldKind::Memo : FieldKind::Blob));
    } else if (u == QLatin1String("MINUS"))
        t = MakeIdent(QStringLiteral("EXCEPT"));
    else if (u == QLatin1String("CONCAT"))
        t.Text = QStringLiteral("ORA_CONCAT");
    else if (u == QLatin1String("EXTRACT")) {
        auto &kids = S[i + 1].Kids;
        // EXTRACT(YEAR FROM d) becomes ORA_EXTRACT('YEAR', d), by quoting the field and turning
        // FROM into a comma. If the FROM stayed, the level inside the parentheses would collect d
        // as a table.
        if (kids.size() < 3 || kids[0].Kind != Node::Tok || kids[0].T.Type != TokenType::Ident ||
            !IsKw(kids[1], "FROM"))
            Refuse(QStringLiteral("EXTRACT sem \"campo FROM valor\""));
        Token field;
        field.Type = TokenType::String;
        field.Text = u'\'' + kids[0].T.Text.toUpper() + u'\'';
        kids[0].T = field;
        kids[1].T = MakeOp(QStringLiteral(","));
        t.Text = QStringLiteral("ORA_EXTRACT");
    } else if (u.contains(u'$') || u.contains(u'#'))
        Refuse(QStringLiteral("função %1").arg(u));
    else if (!IsReservedIdent(t) && !KnownFunction(u) && !(i > 0 && IsKw(S[i - 1], "INTO")) &&
             !(i > 0 && IsKw(S[i - 1], "WITH")))
        // a function SQLite has and Oracle has not, or has with another meaning
        Refuse(u == QLatin1String("LISTAGG") ? QStringLiteral("WITHIN GROUP (LISTAGG)")
                                             : QStringLiteral("função %1").arg(u));
}

// The order of the tests decides what a dotted name is: a sequence, DBMS_LOB, a call with
// parentheses, a routine without them, and last a table or column. j is the index of the name's
// last part.
void LevelRewriter::Dotted(size_t i, size_t j, QStringList parts, bool anyQuoted,
                           const QString &written)
{
    const QString last = parts.last().toUpper();
    // the link of a sequence, a routine or a schema's table (not of a column or an alias)
    auto link = [&] {
        const QString l = C.LinkOf(written);
        return l.isEmpty() ? QString() : u'@' + l;
    };
    // A quoted "NEXTVAL" is a column of that name, not the pseudo-column.
    if (!anyQuoted && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL"))) {
        parts.removeLast();
        const QString seq = parts.join(u'.').toUpper() + link();
        bool next = last == QLatin1String("NEXTVAL");
        // Oracle advances a sequence once per row, however often the statement names NEXTVAL. So
        // values (s.nextval, s.nextval) becomes ORA_NEXTVAL('S'), ORA_CURRVAL('S'). The set lives
        // in C, which the levels share, and its key includes the link.
        if (next && C.NextvalSeen.contains(seq))
            next = false;
        else if (next)
            C.NextvalSeen.insert(seq);
        const QString fn = next ? QStringLiteral("ORA_NEXTVAL") : QStringLiteral("ORA_CURRVAL");
        Replace(i, j + 1,
                MakeAtom(fn + QStringLiteral("('") + seq + QStringLiteral("')"), FieldKind::Float));
        return;
    }
    if (CallFollows(j) && !anyQuoted) {
        // DBMS_LOB.GETLENGTH(lob), DBMS_LOB.SUBSTR(lob, amount, offset), also under SYS
        QStringList upper;
        for (const QString &p : parts)
            upper << p.toUpper();
        // With SYS cut off, both spellings of the package meet the same test.
        if (upper.size() == 3 && upper[0] == QLatin1String("SYS"))
            upper.removeFirst();
        if (upper.size() == 2 && upper[0] == QLatin1String("DBMS_LOB")) {
            if (!written.isEmpty())
                Refuse(QStringLiteral("DBMS_LOB.%1@%2").arg(upper[1], written));
            if (upper[1] != QLatin1String("GETLENGTH") && upper[1] != QLatin1String("SUBSTR"))
                Refuse(QStringLiteral("DBMS_LOB.%1").arg(upper[1]));
            const bool length = upper[1] == QLatin1String("GETLENGTH");
            Token fn = MakeIdent(length ? QStringLiteral("ORA_LOB_LENGTH")
                                        : QStringLiteral("ORA_LOB_SUBSTR"));
            fn.Kind = length ? FieldKind::Float : FieldKind::String;
            // Only the name is replaced; the argument group after it stays and is translated on
            // its own turn.
            Replace(i, j + 1, fn);
            return;
        }
    }
    if (CallFollows(j)) {
        // Quoted parts rule out a routine, so such a name is either a schema's table with a column
        // list or an error.
        const Routine *r = anyQuoted ? nullptr : FindRoutine(parts);
        if (!r && parts.size() == 2 && IsKnownSchema(parts[0].toUpper())) {
            // INSERT INTO s.t (cols), or an unregistered schema function: the name
            // stays a name and SQLite reports what it is not
            Replace(i, j + 1, MakeAtom(QuoteName(parts.join(u'.') + link())));
            return;
        }
        if (!r)
            throw EDatabaseError(QStringLiteral("ORA-00904: %1: invalid identifier")
                                     .arg(OracleIdentifierText(parts)),
                                 904);
        auto &kids = S[j + 1].Kids;
        if (r->Rows) {
            // a table function: the rows of the connection's virtual table of its name
            if (!TableItem(i))
                Refuse(QStringLiteral("função de tabela %1 fora de FROM").arg(r->Name));
            // The rows come from a virtual table of this connection, so neither a link that was
            // written nor the default one can be served.
            if (!written.isEmpty() || !C.DefaultLink.isEmpty())
                Refuse(QStringLiteral("função de tabela %1 por um database link").arg(r->Name));
            PlaceArguments(*r, kids);
            // Each function is noted once, however many times the statement uses it.
            if (C.TableFunctions && !C.TableFunctions->contains(r->Name))
                C.TableFunctions->append(r->Name);
            Replace(i, j + 1, MakeAtom(QuoteIdent(r->Name)));
            return;
        }
        PlaceArguments(*r, kids);
        Token name;
        name.Type = TokenType::String;
        name.Text = u'\'' + r->Name.toUpper() + link() + u'\'';
        Node nameNode;
        nameNode.T = name;
        // The routine's name becomes the first argument, so the comma goes in first and the name
        // before it. A call f(1) turns into ORA_CALL('F', 1), and f() into ORA_CALL('F') with no
        // comma.
        if (!kids.empty()) {
            Node comma;
            comma.T = MakeOp(QStringLiteral(","));
            kids.insert(kids.begin(), comma);
        }
        kids.insert(kids.begin(), nameNode);
        // Recorded before the name is replaced, since the SQL afterwards shows just ORA_CALL.
        C.CallsRoutine(r->Name);
        Token call = MakeIdent(QStringLiteral("ORA_CALL"));
        call.Kind = r->ResultKind;
        Replace(i, j + 1, call);
        return;
    }
    // Oracle lets a function without arguments be called without parentheses, so pkg.f may be a
    // call. The arity check with 0 covers a routine that needs arguments.
    if (!anyQuoted)
        if (const Routine *r = FindRoutine(parts)) {
            CheckArity(*r, 0);
            C.CallsRoutine(r->Name);
            Replace(i, j + 1,
                    MakeAtom(QStringLiteral("ORA_CALL('") + r->Name.toUpper() + link() +
                                 QStringLiteral("')"),
                             r->ResultKind));
            return;
        }
    QString text, qualifier;
    int rest = 0;
    const QString schema = parts[0].toUpper();
    // A known schema takes the first two parts as one table name, so rest is 2:
    // ORLEX_FIS.EMPRESA.X is the quoted "ORLEX_FIS.EMPRESA" followed by .X. Otherwise the first
    // part is an alias or a table, and rest is 1.
    if (IsKnownSchema(schema)) {
        if (schema == QLatin1String("SYS") && parts[1].toUpper() == QLatin1String("DUAL"))
            text = QStringLiteral("DUAL");
        else
            text = QuoteName(schema + u'.' + parts[1] + link());
        rest = 2;
    } else {
        if (!written.isEmpty())
            Refuse(QStringLiteral("%1@%2 (um database link depois de uma coluna)")
                       .arg(parts.join(u'.').toUpper(), written));
        // A table written with its schema runs under its full name, so its bare name as a
        // qualifier must be widened to that. An alias comes back empty and is kept as written.
        const QString table = QualifiedTableOf(parts[0].toUpper());
        text = table.isEmpty() ? RenderIdent(S[i].T) : QuoteName(table);
        qualifier = table.isEmpty() ? parts[0].toUpper() : table;
        rest = 1;
    }
    for (int p = rest; p < parts.size(); ++p) {
        // The original token is needed to know whether the part was quoted. A star is an operator
        // and goes in as it is.
        const Token &pt = S[i + 2 * p].T;
        text += u'.' + (pt.Type == TokenType::Op ? pt.Text : RenderIdent(pt));
    }
    Token ref = MakeAtom(text);
    // A table alone, such as s.t in a FROM, and a star are no columns and get neither source nor
    // kind. For a column, Source keeps the translated reference from which OutputColumns reads its
    // name.
    if (parts.size() > rest && parts.last() != u'*') {
        ref.Source = text;
        // The kind is looked up when exactly one part follows the table; with a longer tail it
        // stays unset.
        if (parts.size() == rest + 1)
            ref.Kind = ResolveColumn(rest == 2 ? (schema + u'.' + parts[1]).toUpper() : qualifier,
                                     parts.last(), false, &ref.Padded);
    }
    Replace(i, j + 1, ref);
}

} // namespace orlex::engine::translator
