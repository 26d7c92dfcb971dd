/*
 * Rewrites one statement of Oracle's SQL as PostgreSQL's, working on its tokens.
 * TranslateForPostgres picks the kind by the first word and gives queries, DML and DDL to a
 * Rewriter. For a query or a DML statement, Run first changes the token vector (ROWNUM, DML forms,
 * aliases of subqueries, bare NULLs of set operations), then the recursive Emit writes the text.
 * Finished pieces of server text travel as Atom tokens, which Emit copies. While writing, Emit
 * fills the shared PgTranslation with parameters, slots and routine calls, and a form without a
 * counterpart raises an error.
 */
#include "platform/db/engine/pg/PgTranslate.h"

#include "platform/db/engine/translator/Tree.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

namespace orlex::engine::pg {

namespace {

using K = Translation::Kind;
using translator::FindRoutine;

// Keywords arrive as Ident tokens too, so SELECT or WHERE passes this test. Code that looks for an
// alias must rule out the keywords that may stand in its place, as AliasDerivedTables and
// TableFunction do with their word lists.
bool IsName(const Token &t)
{
    return t.Type == TokenType::Ident || t.Type == TokenType::Quoted;
}

// The token type is part of the test, so a string literal that holds a parenthesis or a comma does
// not disturb the depth counts that most passes are built on.
bool IsOp(const Token &t, const char *text)
{
    return t.Type == TokenType::Op && t.Text == QLatin1String(text);
}

// Wraps text that is already in the server's form. Emit copies it without quoting or lower-casing,
// and Bounds treats it as the end of a || operand, so a made LIMIT or typed NULL is not drawn into
// a concatenation.
Token MakeAtom(const QString &text)
{
    Token t;
    t.Type = TokenType::Atom;
    t.Text = text;
    return t;
}

// Callers count on this not returning: RewriteOneRownum, for one, goes on to index the tokens with
// positions that are set just when the form was accepted.
[[noreturn]] void Refuse(const QString &what)
{
    throw EDatabaseError(QStringLiteral("ORA-00900: invalid SQL statement (não suportado pelo "
                                        "servidor PostgreSQL: %1)")
                             .arg(what),
                         900);
}

// A name as the server reads it: an unquoted name or a quoted one in upper case is the
// server's lower-case name; '#' (which the server's unquoted names lack) keeps it quoted.
// The server's reserved words (PostgreSQL 15), which a name Oracle reads as a name only in
// quotes ("DEFAULT") keeps in quotes there too.
bool ServerReserved(const QString &lower)
{
    // Built at the first call and kept. The entries are in lower case, so the caller lowers the
    // word before asking, as ServerName does.
    static const QSet<QString> words = [] {
        QSet<QString> w;
        for (const char *word : {"all",
                                 "analyse",
                                 "analyze",
                                 "and",
                                 "any",
                                 "array",
                                 "as",
                                 "asc",
                                 "asymmetric",
                                 "authorization",
                                 "binary",
                                 "both",
                                 "case",
                                 "cast",
                                 "check",
                                 "collate",
                                 "collation",
                                 "column",
                                 "concurrently",
                                 "constraint",
                                 "create",
                                 "cross",
                                 "current_catalog",
                                 "current_date",
                                 "current_role",
                                 "current_schema",
                                 "current_time",
                                 "current_timestamp",
                                 "current_user",
                                 "default",
                                 "deferrable",
                                 "desc",
                                 "distinct",
                                 "do",
                                 "else",
                                 "end",
                                 "except",
                                 "false",
                                 "fetch",
                                 "for",
                                 "foreign",
                                 "freeze",
                                 "from",
                                 "full",
                                 "grant",
                                 "group",
                                 "having",
                                 "ilike",
                                 "in",
                                 "initially",
                                 "inner",
                                 "intersect",
                                 "into",
                                 "is",
                                 "isnull",
                                 "join",
                                 "lateral",
                                 "leading",
                                 "left",
                                 "like",
                                 "limit",
                                 "localtime",
                                 "localtimestamp",
                                 "natural",
                                 "not",
                                 "notnull",
                                 "null",
                                 "offset",
                                 "on",
                                 "only",
                                 "or",
                                 "order",
                                 "outer",
                                 "overlaps",
                                 "placing",
                                 "primary",
                                 "references",
                                 "returning",
                                 "right",
                                 "select",
                                 "session_user",
                                 "similar",
                                 "some",
                                 "symmetric",
                                 "table",
                                 "tablesample",
                                 "then",
                                 "to",
                                 "trailing",
                                 "true",
                                 "union",
                                 "unique",
                                 "user",
                                 "using",
                                 "variadic",
                                 "verbose",
                                 "when",
                                 "where",
                                 "window",
                                 "with"})
            w.insert(QString::fromLatin1(word));
        return w;
    }();
    return words.contains(lower);
}

// Words the server reads as its own that Oracle reads as names (a column, an alias): "valor
// isnull" is the column VALOR named ISNULL, "true" a column TRUE.
bool ServerOnlyWord(const QString &upper)
{
    // The entries are in upper case, as Emit asks with the upper-cased word. CURRENT_DATE and
    // CURRENT_TIMESTAMP are absent because Emit turns them into the engine's clock earlier. LIMIT
    // can be listed although the ROWNUM pass writes one, since that LIMIT is an Atom and does not
    // come through this test.
    static const QSet<QString> words = {QStringLiteral("TRUE"),
                                        QStringLiteral("FALSE"),
                                        QStringLiteral("ISNULL"),
                                        QStringLiteral("NOTNULL"),
                                        QStringLiteral("CURRENT_TIME"),
                                        QStringLiteral("LOCALTIME"),
                                        QStringLiteral("LOCALTIMESTAMP"),
                                        QStringLiteral("CURRENT_ROLE"),
                                        QStringLiteral("CURRENT_CATALOG"),
                                        QStringLiteral("CURRENT_SCHEMA"),
                                        QStringLiteral("CURRENT_USER"),
                                        QStringLiteral("SESSION_USER"),
                                        QStringLiteral("ANALYSE"),
                                        QStringLiteral("ANALYZE"),
                                        QStringLiteral("ARRAY"),
                                        QStringLiteral("ASYMMETRIC"),
                                        QStringLiteral("SYMMETRIC"),
                                        QStringLiteral("ILIKE"),
                                        QStringLiteral("SIMILAR"),
                                        QStringLiteral("OVERLAPS"),
                                        QStringLiteral("LATERAL"),
                                        QStringLiteral("TABLESAMPLE"),
                                        QStringLiteral("VARIADIC"),
                                        QStringLiteral("VERBOSE"),
                                        QStringLiteral("FREEZE"),
                                        QStringLiteral("CONCURRENTLY"),
                                        QStringLiteral("PLACING"),
                                        QStringLiteral("RETURNING"),
                                        QStringLiteral("LIMIT"),
                                        QStringLiteral("BINARY"),
                                        QStringLiteral("WINDOW"),
                                        QStringLiteral("DEFERRABLE"),
                                        QStringLiteral("INITIALLY")};
    return words.contains(upper);
}

// Gives a name in the spelling under which the server stores it. ITEM and "ITEM" both become item,
// "Item" stays "Item" in quotes, "DEFAULT" becomes "default" in quotes because the bare word is
// reserved, and A#B becomes "a#b" in quotes.
QString ServerName(const Token &t)
{
    // A quoted name that is not wholly in upper case is a different name to Oracle, so its case
    // must survive. This test comes before the lower-casing for that reason.
    if (t.Type == TokenType::Quoted && t.Text != t.Text.toUpper())
        return u'"' + t.Text + u'"';
    const QString lower = t.Text.toLower();
    if (t.Type == TokenType::Quoted && ServerReserved(lower))
        return u'"' + lower + u'"';
    // The first character must be a letter or an underscore; later ones may also be digits or $. A
    // name that starts with a digit or is empty fails here and is written in quotes.
    bool plain = !lower.isEmpty() && (lower[0].isLetter() || lower[0] == u'_');
    for (QChar c : lower)
        plain = plain && (c.isLetterOrNumber() || c == u'_' || c == u'$');
    return plain ? lower : u'"' + lower + u'"';
}

// The form in which names are compared with each other and looked up in the catalog. A quoted name
// keeps its case, so "ITEM" equals ITEM while "item" does not.
QString Upper(const Token &t)
{
    return t.Type == TokenType::Quoted ? t.Text : t.Text.toUpper();
}

// The value of a literal token given to a client routine (a number or a text), or nothing.
bool LiteralValue(const std::vector<Token> &t, int begin, int end, QVariant &value)
{
    // DATE 'yyyy-mm-dd': the day's TDateTime, as a date reaches a routine
    if (end - begin == 2 && t[begin].IsKeyword("DATE") && t[begin + 1].Type == TokenType::String) {
        // The slice takes the quotes off the literal. A day that does not exist, such as
        // '2023-02-30', makes the function return false, and ClientCall then reports the argument
        // as one the client cannot take.
        const QDate day =
            QDate::fromString(t[begin + 1].Text.mid(1, t[begin + 1].Text.size() - 2), Qt::ISODate);
        if (!day.isValid())
            return false;
        value = EncodeDate(day.year(), day.month(), day.day());
        return true;
    }
    // One sign may stand before the value, so -5 is read as the number -5. A minus before a text
    // or NULL is not a literal and returns false further down.
    bool negative = false;
    int i = begin;
    if (i < end && (IsOp(t[i], "-") || IsOp(t[i], "+"))) {
        negative = IsOp(t[i], "-");
        ++i;
    }
    // Exactly one token may be left after the sign. This turns away both an empty range and an
    // expression such as 1 + 2, and it makes the reads of t[i] below stay inside the range.
    if (i + 1 != end)
        return false;
    if (t[i].Type == TokenType::Number) {
        const double v = t[i].Text.toDouble();
        value = negative ? -v : v;
        return true;
    }
    if (negative)
        return false;
    if (t[i].Type == TokenType::String) {
        // Takes off the outer quotes and halves the doubled ones: 'D''AGUA' becomes D'AGUA. A text
        // without characters becomes a null value, since Oracle treats the two as the same.
        QString s = t[i].Text.mid(1, t[i].Text.size() - 2);
        s.replace(QStringLiteral("''"), QStringLiteral("'"));
        value = s.isEmpty() ? QVariant() : QVariant(s);
        return true;
    }
    if (t[i].IsKeyword("NULL")) {
        value = QVariant();
        return true;
    }
    return false;
}

// --- the passes over the tokens before the text is written --------------------------------

// The index just past the parenthesis that closes the one at open.
int ClosingOf(const std::vector<Token> &t, int open, int end)
{
    // The token at open must be the parenthesis itself, as the count starts from it. The result is
    // one past the closing one, so callers reach the ')' at result - 1 and the contents are [open
    // + 1, result - 1). Reaching end without a match is the missing parenthesis error.
    int depth = 0;
    for (int i = open; i < end; ++i) {
        if (IsOp(t[i], "("))
            ++depth;
        else if (IsOp(t[i], ")") && --depth == 0)
            return i + 1;
    }
    throw EDatabaseError(QStringLiteral("ORA-00907: missing right parenthesis"), 907);
}

// The bounds of the query level that holds the token at: the parentheses around it (or the
// whole statement), and the set operators' arm inside them.
void LevelOf(const std::vector<Token> &t, int at, int &begin, int &end)
{
    // Walks back from the token and counts closed groups; the first '(' met at depth 0 is the one
    // that holds the token. Without one the level starts at the statement's first token.
    int depth = 0;
    begin = 0;
    for (int i = at - 1; i >= 0; --i) {
        if (IsOp(t[i], ")"))
            ++depth;
        else if (IsOp(t[i], "(")) {
            if (depth == 0) {
                begin = i + 1;
                break;
            }
            --depth;
        }
    }
    // The same walk forward: the first ')' at depth 0 ends the level, or the end of the statement
    // does.
    end = int(t.size());
    depth = 0;
    for (int i = at; i < int(t.size()); ++i) {
        if (IsOp(t[i], "("))
            ++depth;
        else if (IsOp(t[i], ")")) {
            if (depth == 0) {
                end = i;
                break;
            }
            --depth;
        }
    }
    // the arm of a set operator
    auto isSet = [&](int i) {
        return t[i].IsKeyword("UNION") || t[i].IsKeyword("MINUS") || t[i].IsKeyword("EXCEPT") ||
               t[i].IsKeyword("INTERSECT");
    };
    // Narrows the level to one arm: the last set operator before the token moves the start, the
    // first one after it fixes the end. In SELECT A FROM T UNION ALL SELECT B FROM U WHERE ROWNUM
    // <= 5 the ROWNUM is token 11, UNION is 4 and ALL is 5, so the range is [6, 14), the second
    // SELECT alone.
    int armBegin = begin, armEnd = end;
    depth = 0;
    for (int i = begin; i < end; ++i) {
        if (IsOp(t[i], "("))
            ++depth;
        else if (IsOp(t[i], ")"))
            --depth;
        else if (depth == 0 && isSet(i)) {
            if (i < at) {
                armBegin = i + 1;
                if (armBegin < end && t[armBegin].IsKeyword("ALL"))
                    ++armBegin;
            } else if (armEnd == end) {
                armEnd = i;
            }
        }
    }
    begin = armBegin;
    end = armEnd;
}

// The first token at depth 0 of [begin, end) that is the keyword, or -1.
int FindTop(const std::vector<Token> &t, int begin, int end, const char *keyword)
{
    // Depth is counted from begin, so the keywords of subqueries and of calls like EXTRACT(YEAR
    // FROM D) are passed over. The range must therefore start outside any group that it ends in.
    int depth = 0;
    for (int i = begin; i < end; ++i) {
        if (IsOp(t[i], "("))
            ++depth;
        else if (IsOp(t[i], ")"))
            --depth;
        else if (depth == 0 && t[i].IsKeyword(keyword))
            return i;
    }
    return -1;
}

// ROWNUM as the server can run it (see the header): one occurrence rewritten per call; false
// when none is left.
bool RewriteOneRownum(std::vector<Token> &t)
{
    // Takes the leftmost ROWNUM, skipping one after a dot, which is a column of that name. The
    // caller repeats the call until it returns false; each successful call removes one occurrence,
    // so the loop comes to an end.
    int at = -1;
    for (int i = 0; i < int(t.size()) && at < 0; ++i)
        if (t[i].IsKeyword("ROWNUM") && !(i > 0 && IsOp(t[i - 1], ".")))
            at = i;
    if (at < 0)
        return false;
    int begin, end;
    LevelOf(t, at, begin, end);
    const int select = FindTop(t, begin, end, "SELECT");
    const int from = FindTop(t, begin, end, "FROM");
    const int where = FindTop(t, begin, end, "WHERE");
    // In the select list of its own level ROWNUM is a value of each row, not a limit, and becomes
    // a row number. The comparison with the level's FROM is what tells the two uses apart.
    if (select >= 0 && from > select && at > select && at < from) {
        t[at] = MakeAtom(QStringLiteral("row_number() OVER ()"));
        return true;
    }
    if (where < 0 || at < where)
        Refuse(QStringLiteral("ROWNUM fora de WHERE ROWNUM <= n"));
    // the clause after WHERE
    int clauseEnd = end;
    // The condition ends at the nearest clause that follows WHERE at this level. FOR stands for
    // FOR UPDATE; with none of them present it runs to the level's end.
    for (const char *next : {"GROUP", "ORDER", "HAVING", "FOR"}) {
        const int k = FindTop(t, where, end, next);
        if (k >= 0 && k < clauseEnd)
            clauseEnd = k;
    }
    // the conjunct that holds it: ROWNUM op value or value op ROWNUM
    int cBegin = where + 1, cEnd = clauseEnd;
    {
        // Finds the ANDs around the ROWNUM: the last one before it and the first one after it. In
        // A = 1 AND ROWNUM <= 5 AND B = 2 the conjunct is the middle one. An OR beside it would
        // make the limit depend on the other side, so it is refused. A ROWNUM inside parentheses
        // of the condition has no WHERE at its level and was refused above.
        int depth = 0;
        for (int i = where + 1; i < clauseEnd; ++i) {
            if (IsOp(t[i], "("))
                ++depth;
            else if (IsOp(t[i], ")"))
                --depth;
            else if (depth == 0 && t[i].IsKeyword("OR"))
                Refuse(QStringLiteral("ROWNUM numa condição com OR"));
            else if (depth == 0 && t[i].IsKeyword("AND")) {
                if (i < at)
                    cBegin = i + 1;
                else if (cEnd == clauseEnd)
                    cEnd = i;
            }
        }
    }
    // op and value stay empty and -1 unless the conjunct has one of the two shapes. The mirrored
    // form reads 5 >= ROWNUM as ROWNUM <= 5; the table has no entry for < or <=, so 5 < ROWNUM
    // leaves op empty and is refused below.
    QString op;
    int value = -1;
    if (cEnd - cBegin >= 3 && cBegin == at && t[at + 1].Type == TokenType::Op) {
        op = t[at + 1].Text;
        value = at + 2;
    } else if (cEnd - 1 == at && at - 1 > cBegin && t[at - 1].Type == TokenType::Op) {
        // value op ROWNUM: the comparison turned around
        static const QHash<QString, QString> mirror = {{QStringLiteral(">="), QStringLiteral("<=")},
                                                       {QStringLiteral(">"), QStringLiteral("<")},
                                                       {QStringLiteral("="), QStringLiteral("=")}};
        op = mirror.value(t[at - 1].Text);
        value = cBegin;
    }
    // One past the value's last token: the conjunct's end when ROWNUM comes first, the operator's
    // place when it comes last.
    const int valueEnd = value == at + 2 ? cEnd : at - 1;
    const bool signedNumber = value >= 0 && valueEnd - value == 2 &&
                              (IsOp(t[value], "-") || IsOp(t[value], "+")) &&
                              t[value + 1].Type == TokenType::Number;
    // A single number or bind is accepted, and a number with a sign. An expression such as :N + 1
    // is refused, as the limit below is built from one token.
    const bool single = value >= 0 && valueEnd - value == 1 &&
                        (t[value].Type == TokenType::Number || t[value].Type == TokenType::Bind);
    if ((op != u'=' && op != QLatin1String("<=") && op != u'<') || !(single || signedNumber))
        Refuse(QStringLiteral("ROWNUM nesta forma"));
    // the number of rows, as a text of the server
    std::vector<Token> limit;
    if (t[valueEnd - 1].Type == TokenType::Number) {
        double n = t[valueEnd - 1].Text.toDouble();
        if (signedNumber && IsOp(t[value], "-"))
            n = -n;
        // Rows whose number passes the test. For = that is one row when the value is 1 and none
        // otherwise, as ROWNUM starts at 1. For <= the number is cut down (10.7 gives 10); for <
        // it is the next whole number less one (10 gives 9, 10.5 gives 10). The value -1 marks a
        // number too big for qint64 and becomes LIMIT ALL.
        qint64 rows = 0;
        if (op == u'=')
            rows = n == 1 ? 1 : 0;
        else if (op == QLatin1String("<="))
            rows = n < 1 ? 0 : n >= 9.2e18 ? -1 : qint64(n);
        else
            rows = n <= 1 ? 0 : n >= 9.2e18 ? -1 : qint64(std::ceil(n)) - 1;
        limit.push_back(MakeAtom(rows < 0 ? QStringLiteral("LIMIT ALL")
                                          : QStringLiteral("LIMIT %1").arg(rows)));
    } else {
        // The value of a bind is not known here, so the server does the same arithmetic. With <
        // and a bind of 10.5 the text gives ceil 11, less 1, so 10 rows. A null or negative value
        // ends as 0, and the least with 9e18 keeps the cast to bigint in range.
        const Token bind = t[value];
        // a count beyond the server's counts is every row
        const QString head = op == u'='   ? QStringLiteral("LIMIT (CASE WHEN ")
                             : op == u'<' ? QStringLiteral("LIMIT coalesce(least(greatest(ceil(")
                                          : QStringLiteral("LIMIT coalesce(least(greatest(floor(");
        // The expression goes in as three tokens, with the bind between two Atoms, so that Emit
        // still meets the bind and gives it its parameter number.
        limit.push_back(MakeAtom(head));
        limit.push_back(bind);
        limit.push_back(
            MakeAtom(op == u'='   ? QStringLiteral("::numeric = 1 THEN 1 ELSE 0 END)::bigint")
                     : op == u'<' ? QStringLiteral("::numeric) - 1, 0), 9e18), 0)::bigint")
                                  : QStringLiteral("::numeric), 0), 9e18), 0)::bigint")));
    }
    // the conjunct goes, with its AND (or the WHERE when it is alone)
    int cutBegin = cBegin, cutEnd = cEnd;
    // What is cut must leave a condition that still reads. A lone ROWNUM takes its WHERE along;
    // one followed by an AND takes that AND; the last one takes the AND before it, so WHERE A = 1
    // AND ROWNUM <= 5 leaves WHERE A = 1.
    if (cBegin == where + 1 && cEnd == clauseEnd)
        cutBegin = where;
    else if (cEnd < clauseEnd)
        ++cutEnd; // the AND after it
    else
        --cutBegin; // the AND before it
    // before the rows are sorted, grouped or made distinct: on the one table's rows
    bool before = FindTop(t, begin, end, "GROUP") >= 0 || FindTop(t, begin, end, "ORDER") >= 0 ||
                  (select >= 0 && select + 1 < end && t[select + 1].IsKeyword("DISTINCT"));
    // Oracle numbers rows before it groups, sorts or removes duplicates, while the server applies
    // LIMIT after all that. An aggregate or a window in the select list has the same effect
    // without any GROUP BY, so the list is searched for one, with its parenthesis, to leave alone
    // a column that merely has such a name.
    for (int i = select + 1; i < from && !before; ++i) {
        static const char *const aggregates[] = {"COUNT", "SUM", "AVG", "MIN", "MAX", "OVER"};
        for (const char *a : aggregates)
            before = before || (t[i].IsKeyword(a) && i + 1 < from && IsOp(t[i + 1], "("));
    }
    std::vector<Token> out(t.begin(), t.begin() + cutBegin);
    if (!before) {
        // The tokens are copied to the end of this level first and the rest of the statement after
        // the limit, so in a subquery LIMIT lands inside its parentheses.
        out.insert(out.end(), t.begin() + cutEnd, t.begin() + end);
        int forAt = -1;
        {
            // Looks for this level's FOR UPDATE from the back. The limit is put in front of it
            // when there is one, otherwise at the end of the level.
            int depth = 0;
            for (int i = int(out.size()) - 1; i >= begin; --i) {
                if (IsOp(out[i], ")"))
                    ++depth;
                else if (IsOp(out[i], "("))
                    --depth;
                else if (depth == 0 && out[i].IsKeyword("FOR") && i + 1 < int(out.size()) &&
                         out[i + 1].IsKeyword("UPDATE"))
                    forAt = i;
            }
        }
        out.insert(forAt >= 0 ? out.begin() + forAt : out.end(), limit.begin(), limit.end());
        out.insert(out.end(), t.begin() + end, t.end());
        t = std::move(out);
        return true;
    }
    // FROM s.t [alias] WHERE ..: the table's rows up to the count, then the rest of the query
    const int tableEnd = where;
    // The limit moves into a subquery that reads one table, so a comma or a JOIN at this level is
    // refused. Commas inside parentheses belong to a call or a derived table and do not count.
    int depth = 0;
    for (int i = from + 1; i < tableEnd; ++i) {
        if (IsOp(t[i], "("))
            ++depth;
        else if (IsOp(t[i], ")"))
            --depth;
        else if (depth == 0 && (IsOp(t[i], ",") || t[i].IsKeyword("JOIN")))
            Refuse(QStringLiteral("ROWNUM com ORDER BY, GROUP BY ou DISTINCT sobre uma junção"));
    }
    // The subquery takes over the name by which the rest of the query knows the table: the alias
    // when there is one, else the table's own name without its schema. Both are the last token
    // before WHERE.
    QString alias;
    if (tableEnd - 1 > from + 1 && IsName(t[tableEnd - 1]) && !IsOp(t[tableEnd - 2], "."))
        alias = ServerName(t[tableEnd - 1]);
    else if (IsName(t[tableEnd - 1]))
        alias = ServerName(t[tableEnd - 1]);
    // SELECT A FROM APP.ITEM I WHERE B = 1 AND ROWNUM <= 3 ORDER BY A becomes SELECT A FROM
    // (SELECT * FROM APP.ITEM I WHERE B = 1 LIMIT 3) i ORDER BY A. The whole condition goes inside
    // with the limit, since rows it rejects must not be counted; grouping and sorting stay
    // outside.
    out = std::vector<Token>(t.begin(), t.begin() + from + 1);
    out.push_back(MakeAtom(QStringLiteral("(SELECT * FROM")));
    out.insert(out.end(), t.begin() + from + 1, t.begin() + cutBegin);
    out.insert(out.end(), t.begin() + cutEnd, t.begin() + clauseEnd);
    out.insert(out.end(), limit.begin(), limit.end());
    out.push_back(MakeAtom(QStringLiteral(") ") + alias));
    out.insert(out.end(), t.begin() + clauseEnd, t.end());
    t = std::move(out);
    return true;
}

// A subquery in FROM without an alias gets one (orlex_from1, ..): Oracle names none, the
// server (15) wants one.
void AliasDerivedTables(std::vector<Token> &t)
{
    // Words that can follow a derived table without being its alias. Since keywords are names by
    // token type, a missing word here would be taken for an alias and the subquery would get none.
    static const char *const ends[] = {
        "WHERE", "GROUP",   "ORDER", "HAVING", "UNION",  "MINUS", "INTERSECT", "EXCEPT",
        "JOIN",  "INNER",   "LEFT",  "RIGHT",  "FULL",   "CROSS", "NATURAL",   "ON",
        "USING", "CONNECT", "START", "FOR",    "WINDOW", "LIMIT", "OFFSET",    "FETCH"};
    const auto ending = [&](const Token &k) {
        for (const char *word : ends)
            if (k.IsKeyword(word))
                return true;
        return false;
    };
    // One flag for each open parenthesis, telling whether that level is now inside its FROM. It is
    // what separates a comma between tables from a comma of a select list, both of which may stand
    // before a subquery. The counter numbers the made aliases across the whole statement.
    std::vector<bool> inFrom{false};
    int made = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const Token &k = t[i];
        if (IsOp(k, "(")) {
            // A subquery counts when it follows FROM, JOIN or a comma of the FROM and opens with
            // SELECT or WITH, possibly behind further parentheses, as in FROM ((SELECT ..) UNION
            // (SELECT ..)).
            const bool derived =
                inFrom.back() && i > 0 &&
                (t[i - 1].IsKeyword("FROM") || t[i - 1].IsKeyword("JOIN") || IsOp(t[i - 1], ",")) &&
                [&] {
                    size_t k = i + 1; // through the arms' own parentheses
                    while (k < t.size() && IsOp(t[k], "("))
                        ++k;
                    return k < t.size() && (t[k].IsKeyword("SELECT") || t[k].IsKeyword("WITH"));
                }();
            if (derived) {
                // Walks to the parenthesis that closes this one. Without a match close ends at
                // t.size(), and nothing is inserted.
                size_t close = i + 1;
                for (int depth = 1; close < t.size(); ++close) {
                    depth += IsOp(t[close], "(") ? 1 : IsOp(t[close], ")") ? -1 : 0;
                    if (depth == 0)
                        break;
                }
                // The alias goes right after the closing parenthesis, which lies ahead of i, so
                // the walk can go on into the subquery and name the inner ones too; outer ones get
                // the lower numbers. The insertion may move the vector's storage, so k must not be
                // read after it.
                const bool named =
                    close + 1 < t.size() &&
                    (t[close + 1].Type == TokenType::Quoted || t[close + 1].IsKeyword("AS") ||
                     (t[close + 1].Type == TokenType::Ident && !ending(t[close + 1])));
                if (close < t.size() && !named)
                    t.insert(t.begin() + qsizetype(close) + 1,
                             MakeAtom(QStringLiteral("orlex_from%1").arg(++made)));
            }
            inFrom.push_back(false);
        } else if (IsOp(k, ")")) {
            // The bottom flag stays even if the text has a ')' too many, so back() has something
            // to return.
            if (inFrom.size() > 1)
                inFrom.pop_back();
        } else if (k.IsKeyword("FROM") || k.IsKeyword("JOIN")) {
            inFrom.back() = true;
        } else if (ending(k) && !k.IsKeyword("JOIN") && !k.IsKeyword("INNER") &&
                   !k.IsKeyword("LEFT") && !k.IsKeyword("RIGHT") && !k.IsKeyword("FULL") &&
                   !k.IsKeyword("CROSS") && !k.IsKeyword("NATURAL") && !k.IsKeyword("ON") &&
                   !k.IsKeyword("USING")) {
            // The words that join tables are in the list of endings as well but keep the FROM
            // open; the remaining ones, such as WHERE or UNION, close it. A SELECT closes it too,
            // for the next arm's list.
            inFrom.back() = false;
        } else if (k.IsKeyword("SELECT")) {
            inFrom.back() = false;
        }
    }
}

// DELETE t WHERE .. -> DELETE FROM t; UPDATE t x SET x.col = .. -> SET col = ..;
// FOR UPDATE OF cols [NOWAIT | WAIT n] -> FOR UPDATE [NOWAIT].
void RewriteDml(std::vector<Token> &t)
{
    // DELETE APP.ITEM WHERE .. gets its FROM as an Atom; a statement that has the word already is
    // left alone.
    if (t.size() > 1 && t[0].IsKeyword("DELETE") && !t[1].IsKeyword("FROM"))
        t.insert(t.begin() + 1, MakeAtom(QStringLiteral("FROM")));
    if (!t.empty() && t[0].IsKeyword("UPDATE")) {
        // The name right before SET is the alias, unless a dot before it shows that it is the
        // table of S.T. In UPDATE ITEM SET ITEM.A = 1 the table's own name plays the part of the
        // alias, and is taken off in the same way.
        int set = FindTop(t, 1, int(t.size()), "SET");
        if (set > 1 && IsName(t[set - 1]) && (set - 2 < 1 || !IsOp(t[set - 2], "."))) {
            const QString alias = Upper(t[set - 1]);
            int depth = 0;
            std::vector<Token> out;
            for (int i = 0; i < int(t.size()); ++i) {
                if (IsOp(t[i], "("))
                    ++depth;
                else if (IsOp(t[i], ")"))
                    --depth;
                // Moving set past the end stops the removal from here on. The server refuses the
                // alias before an assigned column but wants it in the condition.
                if (i > set && depth == 0 && t[i].IsKeyword("WHERE"))
                    set = int(t.size());
                // A target stands right after SET or after a comma at the outer level. UPDATE
                // APP.ITEM I SET I.A = I.B, I.C = 2 thus becomes SET A = I.B, C = 2: the alias on
                // the right of the equals sign stays.
                const bool target = i > set && depth == 0 && IsName(t[i]) && Upper(t[i]) == alias &&
                                    i + 2 < int(t.size()) && IsOp(t[i + 1], ".") &&
                                    IsName(t[i + 2]) && (IsOp(t[i - 1], ",") || i - 1 == set);
                if (target) {
                    ++i; // the alias and its dot
                    continue;
                }
                out.push_back(t[i]);
            }
            t = std::move(out);
        }
    }
    for (int i = 0; i + 1 < int(t.size()); ++i) {
        if (!(t[i].IsKeyword("FOR") && t[i + 1].IsKeyword("UPDATE")))
            continue;
        // The server's OF takes tables, not columns, so the list is dropped up to NOWAIT, WAIT,
        // SKIP or the end of the group. After the erasure k points at the word that followed,
        // which lets the test below find WAIT n. That goes as well; the session's lock time-out
        // bounds the wait instead.
        int k = i + 2;
        if (k < int(t.size()) && t[k].IsKeyword("OF")) {
            int e = k + 1;
            while (e < int(t.size()) && !t[e].IsKeyword("NOWAIT") && !t[e].IsKeyword("WAIT") &&
                   !t[e].IsKeyword("SKIP") && !IsOp(t[e], ")"))
                ++e;
            t.erase(t.begin() + k, t.begin() + e);
        }
        if (k + 1 < int(t.size()) && t[k].IsKeyword("WAIT") && t[k + 1].Type == TokenType::Number)
            t.erase(t.begin() + k, t.begin() + k + 2);
    }
}

// Translates one statement and is used once. Its methods take half-open index ranges into T and
// return text, so a range is valid only as long as T keeps its length. Writing has side effects:
// each Emit may add parameters, slots and calls to Out, so a piece that is needed twice is emitted
// once and its text repeated, as Extreme and Decode do with theirs.
class Rewriter {
public:
    Rewriter(std::vector<Token> tokens, const PgCatalog &catalog, PgTranslation &out)
        : T(std::move(tokens)), Cat(catalog), Out(out)
    {
    }

    void Run(K kind);

private:
    // The passes replace or lengthen this vector, so an index taken before a pass must not be used
    // after it. CreateTrigger swaps it for one inner statement at a time.
    std::vector<Token> T;
    // What the server has, as the session sees it. It and Out are held by reference and must
    // outlive the Rewriter.
    const PgCatalog &Cat;
    PgTranslation &Out;
    bool Ddl = false;     // CREATE or ALTER of a table or a sequence: Oracle's types and options
    bool Trigger = false; // a trigger's body: :NEW.col and :OLD.col are its rows
    bool InView = false;  // a view's text: routines must be the server's

    void Query();
    void CreateTable(int nameAt, bool temporary);
    void CreateIndex(int nameAt);
    void CreateView(int nameAt);
    void CreateTrigger(int nameAt);
    void Drop();

    // The schema and name of a schema-qualified name at i ("S.T"), or an empty name.
    QString QualifiedName(int i, int *after = nullptr) const
    {
        // after gets the index past what was read: i + 3 for S.T and i + 1 otherwise, even when
        // the token is no name or lies past the end. Callers therefore test the name, or the token
        // at that index, before going on. Reading stops after two parts.
        if (i + 2 < int(T.size()) && IsName(T[i]) && IsOp(T[i + 1], ".") && IsName(T[i + 2])) {
            if (after)
                *after = i + 3;
            return Upper(T[i]) + u'.' + Upper(T[i + 2]);
        }
        if (after)
            *after = i + 1;
        return i < int(T.size()) && IsName(T[i]) ? Upper(T[i]) : QString();
    }
    void NoteSchema(const QString &qualified)
    {
        // A name without a schema adds nothing, and a schema is listed once however often it is
        // named.
        const qsizetype dot = qualified.indexOf(u'.');
        if (dot > 0 && !Out.Schemas.contains(qualified.left(dot)))
            Out.Schemas << qualified.left(dot);
    }

    // A column type or a sequence's option of Oracle's DDL as the server writes it; empty
    // when the token is none; "-" when the server has no such option (it is left out).
    QString DdlWord(int i) const
    {
        // Besides a word, an empty text and "-", the result can carry a mark for Emit. An open
        // parenthesis at the end ("bytea(", "numeric(") says that the size behind the type is to
        // be skipped; a plus ("bytea+") says that the next word belongs to the type. A token after
        // a dot is a column or a table and is no type.
        const Token &t = T[i];
        if (t.Type != TokenType::Ident || (i > 0 && IsOp(T[i - 1], ".")))
            return {};
        static const QHash<QString, QString> words = {
            {QStringLiteral("NUMBER"), QStringLiteral("numeric")},
            {QStringLiteral("FLOAT"), QStringLiteral("numeric")},
            {QStringLiteral("INTEGER"), QStringLiteral("numeric(18)")},
            {QStringLiteral("INT"), QStringLiteral("numeric(18)")},
            {QStringLiteral("SMALLINT"), QStringLiteral("numeric(18)")},
            {QStringLiteral("VARCHAR2"), QStringLiteral("varchar")},
            {QStringLiteral("NVARCHAR2"), QStringLiteral("varchar")},
            {QStringLiteral("NCHAR"), QStringLiteral("char")},
            {QStringLiteral("CLOB"), QStringLiteral("text")},
            {QStringLiteral("NCLOB"), QStringLiteral("text")},
            {QStringLiteral("BLOB"), QStringLiteral("bytea")},
            {QStringLiteral("NOCACHE"), QStringLiteral("-")},
            {QStringLiteral("NOORDER"), QStringLiteral("-")},
            {QStringLiteral("ORDER"), QStringLiteral("-")},
            {QStringLiteral("NOCYCLE"), QStringLiteral("NO CYCLE")},
            {QStringLiteral("NOMAXVALUE"), QStringLiteral("NO MAXVALUE")},
            {QStringLiteral("NOMINVALUE"), QStringLiteral("NO MINVALUE")},
        };
        const QString upper = t.Text.toUpper();
        const bool next = i + 1 < int(T.size());
        // A DATE followed by a text is a literal and is left for the general rules. As a type it
        // becomes timestamp, since Oracle's DATE also holds the time of day.
        if (upper == QLatin1String("DATE") && !(next && T[i + 1].Type == TokenType::String))
            return QStringLiteral("timestamp");
        // VARCHAR2(30 CHAR), VARCHAR2(30 BYTE): the server counts characters
        if ((upper == QLatin1String("CHAR") || upper == QLatin1String("BYTE")) && i > 0 &&
            T[i - 1].Type == TokenType::Number && next && IsOp(T[i + 1], ")"))
            return QStringLiteral("-");
        // LONG RAW, RAW(16), LONG: bytes or text without a size
        if (upper == QLatin1String("LONG"))
            return next && T[i + 1].IsKeyword("RAW") ? QStringLiteral("bytea+")
                                                     : QStringLiteral("text");
        // RAW(16) gives the marked form, so the size goes, while a bare RAW gives the plain type.
        // The test on both parentheses keeps the later jump over three tokens in bounds.
        if (upper == QLatin1String("RAW"))
            return i + 3 < int(T.size()) && IsOp(T[i + 1], "(") && IsOp(T[i + 3], ")")
                       ? QStringLiteral("bytea(")
                       : QStringLiteral("bytea");
        // FLOAT(126): a number of any precision
        if (upper == QLatin1String("FLOAT") && i + 3 < int(T.size()) && IsOp(T[i + 1], "(") &&
            IsOp(T[i + 3], ")"))
            return QStringLiteral("numeric(");
        if (upper == QLatin1String("ORDER") && i > 0 && T[i - 1].IsKeyword("BY"))
            return {};
        return words.value(upper);
    }

    QString Slot(SlotKind kind, int index, bool numeric = false)
    {
        // A slot is one $n of the server's text, and its number is its place in Out.Slots plus
        // one, so slots may be appended but not reordered. An equal slot is reused: :A twice as a
        // text is $1 both times, and the same bind where a number stands gets $2.
        for (int i = 0; i < Out.Slots.size(); ++i)
            if (Out.Slots[i].Kind == kind && Out.Slots[i].Numeric == numeric &&
                (kind == SlotKind::Param ? Out.Slots[i].Param : Out.Slots[i].Call) == index)
                return u'$' + QString::number(i + 1);
        PgSlot slot;
        slot.Kind = kind;
        slot.Numeric = numeric;
        (kind == SlotKind::Param ? slot.Param : slot.Call) = index;
        Out.Slots.push_back(slot);
        return u'$' + QString::number(Out.Slots.size());
    }

    int ParamIndex(const QString &name)
    {
        // Binds are told apart without regard to case, so :Id and :ID are one parameter. Params
        // keeps the first spelling and ParamKeys the upper-cased one; the two lists grow together
        // and share their indexes.
        const QString key = name.toUpper();
        int index = int(Out.ParamKeys.indexOf(key));
        if (index < 0) {
            Out.Params << name;
            Out.ParamKeys << key;
            index = int(Out.Params.size()) - 1;
        }
        return index;
    }

    QString Bind(const QString &name) { return Slot(SlotKind::Param, ParamIndex(name)); }
    // A bind where a number stands: a parameter of its own, typed numeric, beside the one its
    // other uses share, so that a bind that is also a date or a text elsewhere (":DATA -
    // T.VENCIMENTO" and "T.VENCIMENTO < :DATA") is each where it stands; the session sends
    // the one value to both (a date to the number as its day count).
    QString NumericBindSlot(const QString &name)
    {
        return Slot(SlotKind::Param, ParamIndex(name), true) + QStringLiteral("::numeric");
    }

    // Whether the bind at i is a number by what surrounds it: an operand of + - * / or of a
    // comparison, IN or BETWEEN with a number literal.
    bool NumericBind(int i, int begin, int end) const
    {
        // Decides by the neighbouring tokens alone, with no knowledge of column types. The tests
        // go from operators to comparisons, then to calls and lists, and the first that holds
        // settles it; a bind with no such neighbour stays untyped.
        static const char *const arithmetic[] = {"+", "-", "*", "/"};
        static const char *const comparisons[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
        auto number = [&](int k) {
            if (k >= begin && k < end && T[k].Type == TokenType::Number)
                return true;
            return k >= begin && k + 1 < end && (IsOp(T[k], "-") || IsOp(T[k], "+")) &&
                   T[k + 1].Type == TokenType::Number;
        };
        // An arithmetic operator on either side is enough, whatever the other operand is.
        for (const char *op : arithmetic) {
            if (i > begin && IsOp(T[i - 1], op))
                return true;
            if (i + 1 < end && IsOp(T[i + 1], op))
                return true;
        }
        // A comparison counts just with a number literal on the other side: :A <= -5 or 5 < :A.
        // One with a column says nothing about the bind, as the column may be a date or a text.
        for (const char *op : comparisons) {
            if (i > begin + 1 && IsOp(T[i - 1], op) && T[i - 2].Type == TokenType::Number)
                return true;
            if (i + 2 < end && IsOp(T[i + 1], op) && number(i + 2))
                return true;
        }
        // NVL(:a, 0), COALESCE(0, :a), GREATEST(:a, 1): an argument beside a number (the
        // call's parentheses may lie outside the range written)
        const int n = int(T.size());
        if (i > 0 && i + 1 < n && (IsOp(T[i - 1], "(") || IsOp(T[i - 1], ",")) &&
            (IsOp(T[i + 1], ")") || IsOp(T[i + 1], ","))) {
            // Walks back to the parenthesis that opens the call, stepping over closed groups. The
            // decrement happens with the test: at level 0 the parenthesis is the one wanted, at a
            // higher level it closes off a group.
            int open = i - 1, level = 0;
            for (; open >= 0; --open) {
                if (IsOp(T[open], ")"))
                    ++level;
                else if (IsOp(T[open], "(") && level-- == 0)
                    break;
            }
            static const char *const choices[] = {"NVL", "COALESCE", "GREATEST", "LEAST"};
            bool choice = false;
            for (const char *f : choices)
                choice = choice || (open > 0 && T[open - 1].IsKeyword(f) &&
                                    !(open > 1 && IsOp(T[open - 2], ".")));
            if (choice) {
                const auto literal = [&](int k) {
                    return T[k].Type == TokenType::Number ||
                           (k + 1 < n && (IsOp(T[k], "-") || IsOp(T[k], "+")) &&
                            T[k + 1].Type == TokenType::Number);
                };
                // For NVL(:A, 0) the arguments are :A and 0; the second is a literal of one token,
                // so the bind is a number. Arguments of two tokens are read too, for a signed
                // number such as -1.
                for (const auto &[a, b] : Arguments(open, Closing(open, n)))
                    if ((b - a == 1 || b - a == 2) && literal(a))
                        return true;
            }
        }
        // :a IN (1, 2), :a BETWEEN 1 AND 2
        if (i + 3 < end && T[i + 1].IsKeyword("IN") && IsOp(T[i + 2], "(") && number(i + 3))
            return true;
        if (i + 2 < end && T[i + 1].IsKeyword("BETWEEN") && number(i + 2))
            return true;
        return false;
    }

    // The index just past the parenthesis that closes the one at open.
    int Closing(int open, int end) const { return ClosingOf(T, open, end); }

    // The index just past the END of the CASE at start.
    int CaseEnd(int start, int end) const
    {
        // CASE and END are counted like parentheses, so a CASE inside a branch does not end the
        // outer one. The token at start must be the CASE.
        int depth = 0;
        for (int i = start; i < end; ++i) {
            if (T[i].IsKeyword("CASE"))
                ++depth;
            else if (T[i].IsKeyword("END") && --depth == 0)
                return i + 1;
        }
        throw EDatabaseError(QStringLiteral("ORA-00905: missing keyword (END)"), 905);
    }

    // The arguments of the call whose '(' is at open and whose ')' is at close - 1.
    std::vector<std::pair<int, int>> Arguments(int open, int close) const
    {
        // Splits at the commas of the call's own level. CASE .. END counts as a group beside the
        // parentheses. F(A, G(B, C)) gives two ranges, A and G(B, C); a call with nothing between
        // its parentheses gives none.
        std::vector<std::pair<int, int>> args;
        int depth = 0, start = open + 1;
        for (int i = open + 1; i < close - 1; ++i) {
            if (IsOp(T[i], "(") || T[i].IsKeyword("CASE"))
                ++depth;
            else if (IsOp(T[i], ")") || T[i].IsKeyword("END"))
                --depth;
            else if (depth == 0 && IsOp(T[i], ",")) {
                args.emplace_back(start, i);
                start = i + 1;
            }
        }
        if (start < close - 1)
            args.emplace_back(start, close - 1);
        return args;
    }

    // The index just past the operand that starts at begin: a signed number, a bind, a
    // parenthesised expression, a dotted name or a call.
    int PrimaryEnd(int begin, int end) const
    {
        // Emit uses this to find the divisor and ExpressionType to see whether a name or a call is
        // the whole expression. In A / B.C + 1 the operand after the slash is B.C: signs are
        // passed, then name and dot pairs two tokens at a time, then a call's arguments if there
        // are any.
        int i = begin;
        while (i < end && (IsOp(T[i], "-") || IsOp(T[i], "+")))
            ++i;
        if (i >= end)
            return end;
        if (IsOp(T[i], "("))
            return Closing(i, end);
        if (T[i].IsKeyword("CASE"))
            return CaseEnd(i, end);
        if (!IsName(T[i]))
            return i + 1;
        while (i + 2 < end && IsOp(T[i + 1], ".") && IsName(T[i + 2]))
            i += 2;
        if (i + 1 < end && IsOp(T[i + 1], "("))
            return Closing(i + 1, end);
        return i + 1;
    }

    QString Args(int open, int close)
    {
        // Each argument is written by an Emit of its own, so a concatenation in one of them is
        // found at that argument's level and cannot reach over the comma.
        QStringList parts;
        for (const auto &[a, b] : Arguments(open, close))
            parts << Emit(a, b);
        return parts.join(QStringLiteral(", "));
    }

    // DECODE(S, A, X, Y) becomes CASE WHEN (s) IS NOT DISTINCT FROM (a) THEN x ELSE y END. The
    // comparison is not a plain equals because DECODE takes two NULLs as equal.
    QString Decode(int open, int close)
    {
        const auto args = Arguments(open, close);
        if (args.size() < 3)
            throw EDatabaseError(QStringLiteral("ORA-00938: not enough arguments for function"),
                                 938);
        // a bind compared with numbers is a number
        QString subject;
        // The search values stand at 1, 3, 5 and so on. One bare number among them types a bind
        // subject as numeric; a subject that is more than one bind is written as it is.
        bool numbers = false;
        for (size_t i = 1; i + 1 < args.size(); i += 2)
            numbers = numbers || (args[i].second - args[i].first == 1 &&
                                  T[args[i].first].Type == TokenType::Number);
        if (numbers && args[0].second - args[0].first == 1 &&
            T[args[0].first].Type == TokenType::Bind)
            subject = NumericBindSlot(T[args[0].first].Text);
        else
            subject = u'(' + Emit(args[0].first, args[0].second) + u')';
        QString text = QStringLiteral("CASE");
        // Pairs are taken while both halves exist. With four arguments the loop uses 1 and 2 and
        // leaves i at 3, which is the default; with three it leaves i past the end and there is no
        // ELSE.
        size_t i = 1;
        for (; i + 1 < args.size(); i += 2)
            text += QStringLiteral(" WHEN %1 IS NOT DISTINCT FROM (%2) THEN %3")
                        .arg(subject, Emit(args[i].first, args[i].second),
                             Emit(args[i + 1].first, args[i + 1].second));
        if (i < args.size())
            text += QStringLiteral(" ELSE ") + Emit(args[i].first, args[i].second);
        return text + QStringLiteral(" END");
    }

    // GREATEST and LEAST are NULL when any argument is, as in Oracle (the server's skip NULLs).
    QString Extreme(const QString &name, int open, int close)
    {
        // Each argument's text is used twice, once in the NULL test and once as a value, but
        // emitted once. A client routine inside is thus recorded as one call.
        const auto args = Arguments(open, close);
        QStringList values, nulls;
        for (const auto &[a, b] : args) {
            const QString v = Emit(a, b);
            values << v;
            nulls << u'(' + v + QStringLiteral(") IS NULL");
        }
        return QStringLiteral("(CASE WHEN %1 THEN NULL ELSE %2(%3) END)")
            .arg(nulls.join(QStringLiteral(" OR ")), name, values.join(QStringLiteral(", ")));
    }

    // A client routine's call whose arguments at [open, close) (none when open < 0) are binds
    // and literals, or ORA-00904.
    PgRoutineCall ClientCall(const Routine &r, const QString &oracle, int open, int close)
    {
        // Nothing of the call goes into the SQL text here. It is described for the session, which
        // runs it before the statement, so an argument may be a bind, the current time or a
        // literal, but not a column, whose value changes from row to row.
        PgRoutineCall call;
        call.Routine = r.Name;
        QStringList names;
        QVector<PgRoutineCall::Arg> given;
        if (open >= 0)
            for (const auto &[a0, b] : Arguments(open, close)) {
                // A named argument, NAME => value, is split into its name and the value behind it;
                // for the others the name stays empty. ArgumentPositions gets all the names and
                // puts the arguments in the routine's order.
                int a = a0;
                QString name;
                if (b - a >= 3 && IsName(T[a]) && IsOp(T[a + 1], "=>")) {
                    name = Upper(T[a]);
                    a += 2;
                }
                // A bind is recorded by its index in Out.Params. That makes it a parameter of the
                // statement even if the SQL text has no $n for it.
                PgRoutineCall::Arg arg;
                if (b - a == 1 && T[a].Type == TokenType::Bind)
                    arg.Param = ParamIndex(T[a].Text);
                else if (b - a == 1 &&
                         (T[a].IsKeyword("SYSDATE") || T[a].IsKeyword("SYSTIMESTAMP")))
                    arg.Now = true;
                else if (!LiteralValue(T, a, b, arg.Value))
                    throw EDatabaseError(
                        QStringLiteral("ORA-00904: \"%1\": invalid identifier (a função não está "
                                       "instalada no servidor; no cliente ela só recebe "
                                       "literais e parâmetros, não valores de cada linha)")
                            .arg(oracle),
                        904);
                names << name;
                given << arg;
            }
        // For each of the routine's parameters this holds the place of the argument given for it;
        // a negative place marks one that was left out, which is passed on as not given.
        const QVector<int> positions = ArgumentPositions(r, names, true);
        for (int p = 0; p < positions.size(); ++p) {
            PgRoutineCall::Arg arg;
            if (positions[p] >= 0)
                arg = given[positions[p]];
            else
                arg.Given = false;
            call.Args << arg;
        }
        return call;
    }

    // A table function in FROM (TABLE(pkg.f(..)) or pkg.f(..), its arguments' parentheses at
    // [open, close)), with the alias at after or one made: the client runs it once per
    // execution and its rows reach the server as one JSON parameter, read back as the
    // routine's columns. *last is the last token taken (the alias, or the one before after).
    QString TableFunction(const Routine &r, int open, int close, int after, int end, int *last)
    {
        // Rows tells the session that the call returns a table. The call's index is its place in
        // Out.Calls, which is what the slot built below refers to, so it must be added first.
        PgRoutineCall call = ClientCall(r, r.Name, open, close);
        call.Rows = true;
        Out.Calls << call;
        QString alias;
        *last = after - 1;
        // An alias may follow with or without AS. The listed keywords are names by type and would
        // otherwise be swallowed as the alias, along with the clause they start.
        int k = after;
        if (k < end && T[k].IsKeyword("AS"))
            ++k;
        if (k < end && IsName(T[k]) && !T[k].IsKeyword("WHERE") && !T[k].IsKeyword("JOIN") &&
            !T[k].IsKeyword("ON") && !T[k].IsKeyword("ORDER") && !T[k].IsKeyword("GROUP") &&
            !T[k].IsKeyword("CROSS") && !T[k].IsKeyword("LEFT") && !T[k].IsKeyword("INNER") &&
            !T[k].IsKeyword("UNION") && !T[k].IsKeyword("MINUS")) {
            alias = ServerName(T[k]);
            *last = k;
        } else {
            // The server wants a name for the subquery; the number of calls so far makes it differ
            // from the names of the statement's other table functions.
            alias = QStringLiteral("orlex_rows%1").arg(Out.Calls.size());
        }
        // the columns typed in a select list, where a type keeps its precision (an Integer
        // column is numeric(18), which the session reads as Integer)
        QStringList columns, typed;
        // Each column is written twice: once in the list that json_to_recordset needs and once
        // with its cast. Columns ID (Integer) and NOME (text) give SELECT id::numeric(18) AS id,
        // nome::text AS nome over orlex_json(id numeric, nome text). A column with no kind of its
        // own is taken as a text.
        for (int c = 0; c < r.Columns.size(); ++c) {
            const FieldKind kind = c < r.ColumnKinds.size() ? r.ColumnKinds[c] : FieldKind::String;
            const QString name = r.Columns[c].toLower();
            const QString type = kind == FieldKind::Date      ? QStringLiteral("timestamp")
                                 : kind == FieldKind::Integer ? QStringLiteral("numeric(18)")
                                 : kind == FieldKind::Float   ? QStringLiteral("numeric")
                                                              : QStringLiteral("text");
            columns << name + u' ' +
                           (kind == FieldKind::Integer ? QStringLiteral("numeric") : type);
            typed << QStringLiteral("%1::%2 AS %1").arg(name, type);
        }
        return QStringLiteral("(SELECT %1 FROM json_to_recordset(%2::json) AS orlex_json(%3)) %4")
            .arg(typed.join(QStringLiteral(", ")),
                 Slot(SlotKind::Routine, int(Out.Calls.size()) - 1),
                 columns.join(QStringLiteral(", ")), alias);
    }

    // A call of a routine from SQL (a dotted name, with its arguments at [open, close) or
    // none): the server's function, or a client routine run before the statement.
    QString RoutineCall(const QStringList &parts, int open, int close)
    {
        // Looks for the function on the server before it falls back to the client, so an installed
        // function is called for each row, with any argument. The routine's registered name is
        // used when there is one; otherwise the name as written must be among the server's
        // functions.
        const QString oracle = parts.join(u'.').toUpper();
        const QString server = ServerRoutineName(oracle);
        const Routine *r = FindRoutine(parts);
        const QString qualified =
            r ? ServerRoutineName(r->Name) : (Cat.Functions.contains(server) ? server : QString());
        // Oracle lets a function without arguments stand without parentheses; the server needs
        // them, so they are written even when open is -1.
        if (!qualified.isEmpty() && Cat.Functions.contains(qualified))
            return qualified + u'(' + (open >= 0 ? Args(open, close) : QString()) + u')';
        if (!r || !r->Call || !r->IsFunction || r->Rows)
            throw EDatabaseError(
                QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(oracle), 904);
        // A view's text is stored on the server and runs without this program, so a parameter
        // filled in by the client has no place in it.
        if (InView)
            throw EDatabaseError(QStringLiteral("ORA-00904: \"%1\": invalid identifier (a "
                                                "função não está instalada no servidor, e uma "
                                                "visão só chama as funções do servidor)")
                                     .arg(oracle),
                                 904);
        // the client's routine, once per run: its arguments must be binds or literals
        Out.Calls << ClientCall(*r, oracle, open, close);
        // a result of no declared kind takes the type of where it stands (NVL(f, 0): a
        // number), a text where nothing tells
        const QString slot = Slot(SlotKind::Routine, int(Out.Calls.size()) - 1);
        // Left without a cast, the parameter takes its type from what surrounds it. With a known
        // kind the cast below fixes it, since a bare $n may be read as a text.
        if (r->ResultKind == FieldKind::Unknown)
            return slot;
        const QString cast = r->ResultKind == FieldKind::Date      ? QStringLiteral("timestamp")
                             : r->ResultKind == FieldKind::Float   ? QStringLiteral("numeric")
                             : r->ResultKind == FieldKind::Integer ? QStringLiteral("numeric")
                                                                   : QStringLiteral("text");
        return slot + QStringLiteral("::") + cast;
    }

    // glue is set after a dot, where a space must not come between the parts of a name. An empty
    // piece adds no space either.
    static void Append(QString &text, const QString &piece, bool glue)
    {
        if (!text.isEmpty() && !glue && !piece.isEmpty())
            text += u' ';
        text += piece;
    }

    // Where an operand of || ends at this level: a comma, a comparison, a clause's or a
    // condition's keyword.
    static bool Bounds(const Token &t)
    {
        // The arithmetic operators are missing from this list on purpose of the split in
        // Concatenation, which takes + and - at the same level as ||. Keywords are needed because
        // they are names by type and would be taken for a part of the operand.
        static const char *const ops[] = {",", "=", "<>", "!=", "<", ">", "<=", ">=", "=>"};
        for (const char *op : ops)
            if (IsOp(t, op))
                return true;
        static const char *const words[] = {
            "SELECT", "FROM",  "WHERE",   "AND",       "OR",     "NOT",      "THEN",
            "ELSE",   "WHEN",  "AS",      "ON",        "SET",    "VALUES",   "IS",
            "IN",     "LIKE",  "BETWEEN", "ESCAPE",    "ORDER",  "BY",       "GROUP",
            "HAVING", "UNION", "MINUS",   "INTERSECT", "EXCEPT", "DISTINCT", "ALL",
            "INTO",   "JOIN",  "USING",   "ASC",       "DESC",   "CASE",     "END"};
        for (const char *word : words)
            if (t.IsKeyword(word))
                return true;
        return t.Type == TokenType::Atom;
    }
    // A CASE counts as an opening and its END as a closing, so a || inside a branch belongs to the
    // branch and not to the level around it.
    static bool Opens(const Token &t) { return IsOp(t, "(") || t.IsKeyword("CASE"); }
    static bool Closes(const Token &t) { return IsOp(t, ")") || t.IsKeyword("END"); }
    static bool EndsOperand(const Token &t)
    {
        // Tells a binary + or - from a sign: after a name, a literal, a bind or a closing
        // parenthesis the operator has a left operand, after another operator it has none.
        return (t.Type != TokenType::Op && t.Type != TokenType::Atom) || IsOp(t, ")");
    }

    // An operand of ||: text as it is, a number or a date as the suite writes it.
    QString TextOperand(int a, int b)
    {
        // A text literal needs no conversion. A bind is cast to text, as the server cannot tell
        // the type of a lone parameter passed to as_text. Anything else goes through as_text,
        // which writes numbers and dates as the suite does.
        if (b - a == 1 && T[a].Type == TokenType::String)
            return Emit(a, b);
        if (b - a == 1 && T[a].Type == TokenType::Bind)
            return QStringLiteral("orlex_engine.as_text(%1::text)").arg(Bind(T[a].Text));
        return QStringLiteral("orlex_engine.as_text(%1)").arg(Emit(a, b));
    }

    // a || b || c at this level -> NULLIF(concat(a, b, c), ''): Oracle's concatenation, where
    // NULL is an empty text and an empty result is NULL; + and - beside || apply left to
    // right, as Oracle gives them the same precedence. Returns false when the range has no ||
    // at its own level.
    bool Concatenation(int begin, int end, QString &text)
    {
        // Handles the first chain of || at this level and hands what stands before and after it to
        // Emit. A later chain, such as in the next item of a select list, is found when that rest
        // comes back here.
        int first = -1, depth = 0;
        for (int i = begin; i < end && first < 0; ++i) {
            if (Opens(T[i]))
                ++depth;
            else if (Closes(T[i]))
                --depth;
            else if (depth == 0 && IsOp(T[i], "||"))
                first = i;
        }
        if (first < 0)
            return false;
        // the first operand: back to the bound before it
        int start = first;
        // Moves back over the first operand, whole groups included. It stops at a comma, a
        // comparison or a clause word, or at the parenthesis that opened this level. In SELECT A
        // || B it stops after SELECT.
        depth = 0;
        while (start > begin) {
            const Token &t = T[start - 1];
            if (Closes(t))
                ++depth;
            else if (Opens(t) && depth > 0)
                --depth;
            else if (depth == 0 && (Bounds(t) || Opens(t)))
                break;
            --start;
        }
        // on to a bound, or to a name after a whole operand (an alias)
        int i = first + 1;
        // whole is true once a complete operand has been read. A name that comes then is an alias
        // without AS and ends the chain: in A || B X the X stays outside. A dot or a || clears the
        // flag, because the name behind it still belongs to the operand.
        depth = 0;
        bool whole = false;
        for (; i < end; ++i) {
            const Token &t = T[i];
            if (depth == 0 && IsOp(t, "||")) {
                whole = false;
                continue;
            }
            if (depth == 0 && (Bounds(t) || Closes(t)) && !t.IsKeyword("CASE"))
                break;
            if (depth == 0 && whole && IsName(t) && !IsOp(T[i - 1], "."))
                break;
            if (Opens(t))
                ++depth;
            else if (Closes(t))
                --depth;
            else if (depth == 0 && IsOp(t, ".")) {
                whole = false;
                continue;
            }
            whole = depth == 0 && EndsOperand(t);
        }
        // the operands and the operators between them at this level: ||, and binary + -
        std::vector<std::pair<int, int>> operands;
        // Cuts the chain into operands and the operators between them, so there is one operand
        // more than there are operators. A sign stays with its operand; multiplication and
        // division stay inside too, since they bind more tightly.
        std::vector<QString> ops;
        int from = start;
        depth = 0;
        for (int k = start; k < i; ++k) {
            const Token &t = T[k];
            if (Opens(t))
                ++depth;
            else if (Closes(t))
                --depth;
            else if (depth == 0 && k > from &&
                     (IsOp(t, "||") || ((IsOp(t, "+") || IsOp(t, "-")) && EndsOperand(T[k - 1])))) {
                operands.emplace_back(from, k);
                ops.push_back(t.Text);
                from = k + 1;
            }
        }
        operands.emplace_back(from, i);
        // acc is the value computed so far and parts are the operands of a || run not yet joined.
        // In A || B + 1, A and B are gathered, then + makes flush join them and acc becomes the
        // sum with 1. In A + B || C the sum comes first and enters the next run as a text.
        QString acc;
        QStringList parts;
        auto flush = [&] {
            // A run of one part is taken as it is. With more, concat skips NULLs, and NULLIF turns
            // an empty result back into Oracle's NULL.
            if (!parts.isEmpty())
                acc = parts.size() == 1
                          ? parts[0]
                          : QStringLiteral("NULLIF(concat(%1), '')").arg(parts.join(", "));
            parts.clear();
        };
        for (size_t k = 0; k < operands.size(); ++k) {
            const auto [a, b] = operands[k];
            const QString op = k == 0 ? QString() : ops[k - 1];
            const bool concatNext = k < ops.size() && ops[k] == QLatin1String("||");
            if (op == QLatin1String("||") || (k == 0 && concatNext)) {
                if (parts.isEmpty() && !acc.isEmpty())
                    parts << QStringLiteral("orlex_engine.as_text(%1)").arg(acc);
                parts << TextOperand(a, b);
            } else if (k == 0) {
                acc = Emit(a, b);
            } else {
                flush();
                acc = QStringLiteral("(%1 %2 %3)").arg(acc, op, Emit(a, b));
            }
        }
        flush();
        // The text before the chain has no || of its own, since first was the leftmost. The rest
        // may have one and is emitted as a range of its own.
        text = Emit(begin, start);
        Append(text, acc, false);
        const QString rest = Emit(i, end);
        if (!rest.isEmpty())
            Append(text, rest, false);
        return true;
    }

    // --- a bare NULL of a set operation's arm, typed by the other arms ---------------------

    // The arms of the query [begin, end) split at its set operators (one arm: none).
    std::vector<std::pair<int, int>> SetArms(int begin, int end) const
    {
        // Without a set operator the result is one range, the whole query, so callers test the
        // size. ALL and DISTINCT after an operator are stepped over, and each arm starts at its
        // SELECT or its parenthesis.
        std::vector<std::pair<int, int>> arms;
        int depth = 0, from = begin;
        for (int i = begin; i < end; ++i) {
            if (IsOp(T[i], "("))
                ++depth;
            else if (IsOp(T[i], ")"))
                --depth;
            else if (depth == 0 && (T[i].IsKeyword("UNION") || T[i].IsKeyword("MINUS") ||
                                    T[i].IsKeyword("EXCEPT") || T[i].IsKeyword("INTERSECT"))) {
                arms.emplace_back(from, i);
                from = i + 1;
                if (from < end && (T[from].IsKeyword("ALL") || T[from].IsKeyword("DISTINCT")))
                    ++from;
            }
        }
        arms.emplace_back(from, end);
        return arms;
    }

    // What an arm reads: its select list's items and the tables and derived tables of its FROM.
    struct ArmSource {
        QString Alias;  // upper case; the table's own name without one
        QString Table;  // "S.T" (a table or a view)
        int Begin = -1; // a derived table: its query's tokens
        int End = -1;
    };
    // All positions point into T. They stay good while tokens are exchanged one for one, as
    // TypeSetOperationNulls does, and not across an insertion.
    struct ArmShape {
        std::vector<std::pair<int, int>> Items;
        std::vector<ArmSource> Sources;
    };

    // The arm [begin, end) read (false: not a plain SELECT, e.g. a set operation of its own in
    // parentheses).
    bool ReadArm(int begin, int end, ArmShape &arm) const
    {
        // (SELECT ..), also the last arm's (SELECT ..) ORDER BY ..
        while (begin < end && IsOp(T[begin], "(")) {
            // Peels the parentheses around an arm. (SELECT A FROM T) ORDER BY 1 is narrowed to
            // SELECT A FROM T, as the sort tells nothing about the types. Anything else behind the
            // closing parenthesis ends the peeling.
            const int close = Closing(begin, end);
            if (close < end && !T[close].IsKeyword("ORDER"))
                break;
            end = close - 1;
            ++begin;
        }
        if (SetArms(begin, end).size() > 1)
            return false;
        const int select = FindTop(T, begin, end, "SELECT");
        if (select < 0)
            return false;
        // Without a FROM the select list runs to the end of the arm, and the arm has no sources.
        int from = FindTop(T, select + 1, end, "FROM");
        int listBegin = select + 1;
        if (listBegin < end && (T[listBegin].IsKeyword("DISTINCT") ||
                                T[listBegin].IsKeyword("ALL") || T[listBegin].IsKeyword("UNIQUE")))
            ++listBegin;
        const int listEnd = from < 0 ? end : from;
        // Splits the select list at its own commas, with CASE .. END as a group. A star is an item
        // like any other, so the positions behind it may not match the real columns.
        int depth = 0, start = listBegin;
        for (int i = listBegin; i < listEnd; ++i) {
            if (IsOp(T[i], "(") || T[i].IsKeyword("CASE"))
                ++depth;
            else if (IsOp(T[i], ")") || T[i].IsKeyword("END"))
                --depth;
            else if (depth == 0 && IsOp(T[i], ",")) {
                arm.Items.emplace_back(start, i);
                start = i + 1;
            }
        }
        if (start < listEnd)
            arm.Items.emplace_back(start, listEnd);
        if (from < 0)
            return true;
        // FROM's end: the next clause at this level
        int fromEnd = end;
        // The FROM ends at the nearest of the clauses that may follow it; the order of the words
        // in this list does not matter.
        for (const char *next : {"WHERE", "GROUP", "ORDER", "HAVING", "CONNECT", "START", "FOR",
                                 "FETCH", "OFFSET", "LIMIT", "WINDOW"}) {
            const int k = FindTop(T, from + 1, end, next);
            if (k >= 0 && k < fromEnd)
                fromEnd = k;
        }
        static const char *const notAlias[] = {"ON",    "JOIN",  "LEFT",  "RIGHT",   "INNER",
                                               "FULL",  "CROSS", "OUTER", "NATURAL", "USING",
                                               "WHERE", "GROUP", "ORDER", "AS"};
        const auto aliasAt = [&](int k) {
            if (k < fromEnd && T[k].IsKeyword("AS"))
                ++k;
            if (k >= fromEnd || !IsName(T[k]))
                return QString();
            for (const char *w : notAlias)
                if (T[k].IsKeyword(w))
                    return QString();
            return Upper(T[k]);
        };
        // True at the start and after each comma or JOIN. One reference is read then, and what
        // follows it, such as an ON condition, is passed over until the next comma or JOIN.
        bool expecting = true; // a table reference comes next
        for (int i = from + 1; i < fromEnd; ++i) {
            if (expecting) {
                expecting = false;
                ArmSource source;
                // A derived table is kept as the range of its query; QueryColumnType reads it when
                // a column of it is asked for.
                if (IsOp(T[i], "(")) {
                    const int close = Closing(i, fromEnd);
                    source.Begin = i + 1;
                    source.End = close - 1;
                    source.Alias = aliasAt(close);
                    arm.Sources.push_back(source);
                    i = close - 1;
                    continue;
                }
                if (IsName(T[i])) {
                    // Reads a dotted name part by part. A table without an alias is known by its
                    // last part, so APP.ITEM can be named as ITEM.COL.
                    QStringList parts{Upper(T[i])};
                    int j = i;
                    while (j + 2 < fromEnd && IsOp(T[j + 1], ".") && IsName(T[j + 2])) {
                        j += 2;
                        parts << Upper(T[j]);
                    }
                    source.Table = parts.join(u'.');
                    source.Alias = aliasAt(j + 1);
                    if (source.Alias.isEmpty())
                        source.Alias = parts.last();
                    arm.Sources.push_back(source);
                    i = j;
                }
                continue;
            }
            // Jumps over a group, so the commas of a call in a join condition do not look like the
            // start of another table.
            if (IsOp(T[i], "("))
                i = Closing(i, fromEnd) - 1;
            else if (IsOp(T[i], ",") || T[i].IsKeyword("JOIN"))
                expecting = true;
        }
        return true;
    }

    // The item [a, b) without its alias; its name (the alias, or a column's own name).
    std::pair<int, int> WithoutAlias(int a, int b, QString *name = nullptr) const
    {
        // The last token is an alias when AS stands before it, or when what stands before it ends
        // an operand. A.B X loses X, NULL AS X loses two tokens, A.B loses nothing because of the
        // dot, and in A + B the operator shows that B is part of the value. END closes a CASE and
        // is not an alias.
        int e = b;
        if (b - a >= 2 && IsName(T[b - 1]) && !IsOp(T[b - 2], ".") && !T[b - 1].IsKeyword("END")) {
            const Token &before = T[b - 2];
            if (before.IsKeyword("AS"))
                e = b - 2;
            else if (before.Type != TokenType::Op || IsOp(before, ")"))
                e = b - 1;
        }
        if (name) {
            if (e < b)
                *name = Upper(T[b - 1]);
            else if (IsName(T[b - 1]))
                *name = Upper(T[b - 1]);
        }
        return {a, e};
    }

    static bool TextType(const QString &type)
    {
        return type.startsWith(QLatin1String("character")) || type == QLatin1String("text") ||
               type.startsWith(QLatin1String("varchar")) || type == QLatin1String("bpchar") ||
               type == QLatin1String("name") || type == QLatin1String("\"char\"");
    }
    static bool DateType(const QString &type)
    {
        return type.startsWith(QLatin1String("timestamp")) || type == QLatin1String("date");
    }

    // The type of the column named (or at the position) of the query [begin, end): the first
    // arm that tells it.
    QString QueryColumnType(int begin, int end, int position, const QString &name, int depth)
    {
        // This function, ColumnType and ExpressionType call one another through nested queries.
        // The depth bounds that, and past it the type counts as unknown.
        if (depth > 8)
            return {};
        // A name is looked up once, in the first arm that can be read, and from then on the
        // position is used: the columns of a set operation match by place and not by name.
        int at = position;
        for (const auto &[a, b] : SetArms(begin, end)) {
            ArmShape arm;
            if (!ReadArm(a, b, arm))
                continue;
            if (at < 0) {
                // by name, in the first arm (the query's names are its first arm's)
                for (int k = 0; k < int(arm.Items.size()) && at < 0; ++k) {
                    QString itemName;
                    WithoutAlias(arm.Items[size_t(k)].first, arm.Items[size_t(k)].second,
                                 &itemName);
                    if (itemName == name)
                        at = k;
                }
                if (at < 0)
                    return {};
            }
            // A shorter arm, or one that cannot tell, does not end the search; the next one may
            // know the type, for instance where this one has a NULL.
            if (at >= int(arm.Items.size()))
                continue;
            const auto [x, y] =
                WithoutAlias(arm.Items[size_t(at)].first, arm.Items[size_t(at)].second);
            const QString type = ExpressionType(arm, x, y, depth + 1);
            if (!type.isEmpty())
                return type;
        }
        return {};
    }

    // The type of a column read by an arm (COL, ALIAS.COL, S.T.COL).
    QString ColumnType(const ArmShape &arm, const QStringList &parts, int depth)
    {
        // A derived table is asked through its query, a real one through the catalog. The catalog
        // needs the schema, so a table named without one has no known type, nor has anything when
        // TypeOf is not set.
        const auto fromSource = [&](const ArmSource &s, const QString &column) -> QString {
            if (s.Begin >= 0)
                return QueryColumnType(s.Begin, s.End, -1, column, depth + 1);
            if (!Cat.TypeOf || !s.Table.contains(u'.'))
                return {};
            return Cat.TypeOf(s.Table, column);
        };
        if (parts.size() == 3 && Cat.TypeOf)
            return Cat.TypeOf(parts[0] + u'.' + parts[1], parts[2]);
        // With two parts the first is an alias or a table's name in this FROM. When it is found
        // its answer stands, even an empty one.
        if (parts.size() == 2) {
            for (const ArmSource &s : arm.Sources)
                if (s.Alias == parts[0])
                    return fromSource(s, parts[1]);
            return {};
        }
        // An unqualified column may belong to any source, so they are asked in order until one
        // knows it.
        if (parts.size() == 1)
            for (const ArmSource &s : arm.Sources) {
                const QString type = fromSource(s, parts[0]);
                if (!type.isEmpty())
                    return type;
            }
        return {};
    }

    // The server's type of the expression [a, b) of an arm, where it can be told; empty
    // otherwise.
    QString ExpressionType(const ArmShape &arm, int a, int b, int depth)
    {
        // The result is a type name of the server that can stand in a CAST. Empty means that it
        // cannot be told, not that it is a text, and callers then look at the next argument or
        // arm.
        if (a >= b || depth > 8)
            return {};
        const Token &t = T[a];
        // a signed number
        if (b - a == 2 && (IsOp(t, "-") || IsOp(t, "+")) && T[a + 1].Type == TokenType::Number)
            return ExpressionType(arm, a + 1, b, depth);
        if (b - a == 1) {
            if (t.Type == TokenType::Number) {
                // A whole number of at most nine digits fits the server's integer, whose limit has
                // ten; longer ones and those with a point or an exponent are numeric.
                const bool whole =
                    !t.Text.contains(u'.') && !t.Text.contains(u'e', Qt::CaseInsensitive);
                return whole && t.Text.size() <= 9 ? QStringLiteral("integer")
                                                   : QStringLiteral("numeric");
            }
            if (t.Type == TokenType::String)
                return QStringLiteral("text");
            if (t.Type == TokenType::Bind || t.IsKeyword("NULL"))
                return {};
        }
        // the whole in parentheses: a scalar subquery or an expression
        if (IsOp(t, "(") && Closing(a, b) == b) {
            // A scalar subquery has the type of its one column, position 0, and needs no name for
            // it.
            if (T[a + 1].IsKeyword("SELECT") || T[a + 1].IsKeyword("WITH"))
                return QueryColumnType(a + 1, b - 1, 0, QString(), depth + 1);
            return ExpressionType(arm, a + 1, b - 1, depth + 1);
        }
        // CASE .. END: its first result that tells
        if (t.IsKeyword("CASE") && CaseEnd(a, b) == b) {
            // result is the start of the branch being read, or -1 while in a condition. The next
            // WHEN or ELSE ends the branch, which is then asked for its type. In CASE WHEN A = 1
            // THEN NULL ELSE 5 END the first branch tells nothing, and the ELSE branch, read after
            // the loop, gives integer.
            int level = 0, result = -1;
            for (int i = a + 1; i < b - 1; ++i) {
                if (IsOp(T[i], "(") || T[i].IsKeyword("CASE"))
                    ++level;
                else if (IsOp(T[i], ")") || (T[i].IsKeyword("END") && level > 0))
                    --level;
                else if (level == 0 && (T[i].IsKeyword("WHEN") || T[i].IsKeyword("ELSE"))) {
                    if (result >= 0) {
                        const QString type = ExpressionType(arm, result, i, depth + 1);
                        if (!type.isEmpty())
                            return type;
                    }
                    result = T[i].IsKeyword("ELSE") ? i + 1 : -1;
                } else if (level == 0 && T[i].IsKeyword("THEN")) {
                    result = i + 1;
                }
            }
            return result >= 0 ? ExpressionType(arm, result, b - 1, depth + 1) : QString();
        }
        // a name or a call
        if (IsName(t) && PrimaryEnd(a, b) == b) {
            // Collects the dotted name; j ends on its last part, so j + 1 is where a call's
            // parenthesis would be.
            QStringList parts{Upper(t)};
            int j = a;
            while (j + 2 < b && IsOp(T[j + 1], ".") && IsName(T[j + 2])) {
                j += 2;
                parts << Upper(T[j]);
            }
            const bool call = j + 1 < b && IsOp(T[j + 1], "(");
            // A function of the server is asked first, as RoutineCall does when it writes the
            // call. An empty column name makes TypeOf look at the function itself.
            const QString server = ServerRoutineName(parts.join(u'.'));
            if (parts.size() > 1 && Cat.Functions.contains(server))
                return Cat.TypeOf ? Cat.TypeOf(server, QString()) : QString();
            if (parts.size() > 1) {
                if (const Routine *r = FindRoutine(parts); r && r->IsFunction && !r->Rows)
                    return r->ResultKind == FieldKind::Date ? QStringLiteral("timestamp")
                           : r->ResultKind == FieldKind::Float ||
                                   r->ResultKind == FieldKind::Integer
                               ? QStringLiteral("numeric")
                               : QString();
                if (call)
                    return {};
            }
            if (!call) {
                // Words that look like columns but are values in Oracle must be tested before the
                // column lookup, which would not find them.
                const QString &w = parts[0];
                if (parts.size() == 1 &&
                    (w == QLatin1String("SYSDATE") || w == QLatin1String("SYSTIMESTAMP") ||
                     w == QLatin1String("CURRENT_DATE") || w == QLatin1String("CURRENT_TIMESTAMP")))
                    return QStringLiteral("timestamp");
                if (parts.size() == 1 && (w == QLatin1String("USER")))
                    return QStringLiteral("text");
                if (parts.size() == 1 &&
                    (w == QLatin1String("ROWNUM") || w == QLatin1String("UID")))
                    return QStringLiteral("bigint");
                return ColumnType(arm, parts, depth);
            }
            const auto args = Arguments(j + 1, b);
            const auto argType = [&](size_t k) {
                return k < args.size()
                           ? ExpressionType(arm, args[k].first, args[k].second, depth + 1)
                           : QString();
            };
            const QString &f = parts[0];
            if (f == QLatin1String("COUNT"))
                return QStringLiteral("bigint");
            if (f == QLatin1String("SUM") || f == QLatin1String("AVG") ||
                f == QLatin1String("TO_NUMBER") || f == QLatin1String("LENGTH") ||
                f == QLatin1String("INSTR") || f == QLatin1String("MONTHS_BETWEEN") ||
                f == QLatin1String("ABS") || f == QLatin1String("MOD") ||
                f == QLatin1String("POWER") || f == QLatin1String("SIGN") ||
                f == QLatin1String("FLOOR") || f == QLatin1String("CEIL"))
                return QStringLiteral("numeric");
            // Both work on dates as well as on numbers, and the first argument decides. An
            // argument of unknown type counts as a number.
            if (f == QLatin1String("ROUND") || f == QLatin1String("TRUNC"))
                return DateType(argType(0)) ? QStringLiteral("timestamp")
                                            : QStringLiteral("numeric");
            if (f == QLatin1String("TO_DATE") || f == QLatin1String("ADD_MONTHS") ||
                f == QLatin1String("LAST_DAY") || f == QLatin1String("NEXT_DAY"))
                return QStringLiteral("timestamp");
            if (f == QLatin1String("MAX") || f == QLatin1String("MIN") ||
                f == QLatin1String("NVL") || f == QLatin1String("COALESCE") ||
                f == QLatin1String("GREATEST") || f == QLatin1String("LEAST")) {
                // The first argument that tells settles it, so NVL(NULL, 0) is an integer: the
                // NULL gives nothing and the 0 does.
                for (size_t k = 0; k < args.size(); ++k)
                    if (const QString type = argType(k); !type.isEmpty())
                        return type;
                return {};
            }
            if (f == QLatin1String("NVL2")) {
                for (size_t k : {size_t(1), size_t(2)})
                    if (const QString type = argType(k); !type.isEmpty())
                        return type;
                return {};
            }
            if (f == QLatin1String("DECODE")) {
                // The results stand at 2, 4 and so on; the default is last when the number of
                // arguments is even. DECODE(S, 1, NULL, 5) has four: position 2 tells nothing, and
                // position 3 gives integer.
                for (size_t k = 2; k < args.size(); k += 2)
                    if (const QString type = argType(k); !type.isEmpty())
                        return type;
                if (args.size() % 2 == 0)
                    return argType(args.size() - 1);
                return {};
            }
            if (f == QLatin1String("CAST")) {
                // CAST(x AS type): Oracle's number and date types
                const int close = b;
                // Finds the AS that belongs to this CAST; one within a nested CAST lies deeper and
                // is skipped. The type NUMBER(10,2) becomes numeric(10,2), and a form not known
                // here leaves the type untold.
                int as = -1, level = 0;
                for (int k = j + 2; k < close - 1 && as < 0; ++k) {
                    if (IsOp(T[k], "("))
                        ++level;
                    else if (IsOp(T[k], ")"))
                        --level;
                    else if (level == 0 && T[k].IsKeyword("AS"))
                        as = k;
                }
                if (as < 0 || as + 1 >= close - 1)
                    return {};
                const QString type = Upper(T[as + 1]);
                if (type == QLatin1String("DATE") || type == QLatin1String("TIMESTAMP"))
                    return QStringLiteral("timestamp");
                if (type == QLatin1String("INTEGER") || type == QLatin1String("INT") ||
                    type == QLatin1String("SMALLINT"))
                    return QStringLiteral("numeric(18)");
                if (type == QLatin1String("NUMBER") || type == QLatin1String("NUMERIC") ||
                    type == QLatin1String("FLOAT") || type == QLatin1String("DECIMAL")) {
                    // NUMBER(p[, s]) keeps its precision
                    if (as + 2 < close - 1 && IsOp(T[as + 2], "(") &&
                        T[as + 3].Type == TokenType::Number && type != QLatin1String("FLOAT")) {
                        if (IsOp(T[as + 4], ")"))
                            return QStringLiteral("numeric(%1)").arg(T[as + 3].Text);
                        if (IsOp(T[as + 4], ",") && T[as + 5].Type == TokenType::Number &&
                            IsOp(T[as + 6], ")"))
                            return QStringLiteral("numeric(%1,%2)")
                                .arg(T[as + 3].Text, T[as + 5].Text);
                    }
                    return QStringLiteral("numeric");
                }
                return {};
            }
            if (f == QLatin1String("TO_CHAR") || f == QLatin1String("SUBSTR") ||
                f == QLatin1String("UPPER") || f == QLatin1String("LOWER") ||
                f == QLatin1String("TRIM") || f == QLatin1String("LTRIM") ||
                f == QLatin1String("RTRIM") || f == QLatin1String("LPAD") ||
                f == QLatin1String("RPAD") || f == QLatin1String("REPLACE") ||
                f == QLatin1String("CONCAT"))
                return QStringLiteral("text");
            return {};
        }
        // an operation: || is a text; * and / numbers; + and - of dates and numbers
        std::vector<std::pair<int, int>> operands;
        // Splits at binary operators of this level; EndsOperand keeps a sign with its number. If
        // there was nothing to split, the expression is of a kind that cannot be told.
        std::vector<QString> ops;
        int level = 0, from = a;
        for (int i = a; i < b; ++i) {
            if (IsOp(T[i], "(") || T[i].IsKeyword("CASE"))
                ++level;
            else if (IsOp(T[i], ")") || T[i].IsKeyword("END"))
                --level;
            else if (level == 0 && i > from && T[i].Type == TokenType::Op &&
                     (IsOp(T[i], "||") || IsOp(T[i], "*") || IsOp(T[i], "/") || IsOp(T[i], "+") ||
                      IsOp(T[i], "-")) &&
                     EndsOperand(T[i - 1])) {
                operands.emplace_back(from, i);
                ops.push_back(T[i].Text);
                from = i + 1;
            }
        }
        if (ops.empty())
            return {};
        operands.emplace_back(from, b);
        // The order of these tests follows what decides the result: one || makes a text whatever
        // else is there, then * or / makes a number, and just sums and differences need a look at
        // dates.
        for (const QString &op : ops)
            if (op == QLatin1String("||"))
                return QStringLiteral("text");
        for (const QString &op : ops)
            if (op == QLatin1String("*") || op == QLatin1String("/"))
                return QStringLiteral("numeric");
        // Folds from left to right: a date less a date is a number, a date with a number stays a
        // date. SYSDATE - 1 is a timestamp, while T.A - T.B + 1 with two dates is numeric.
        bool date = DateType(ExpressionType(arm, operands[0].first, operands[0].second, depth + 1));
        for (size_t k = 1; k < operands.size(); ++k) {
            const bool other =
                DateType(ExpressionType(arm, operands[k].first, operands[k].second, depth + 1));
            date = (date && other && ops[k - 1] == QLatin1String("-")) ? false : (date || other);
        }
        return date ? QStringLiteral("timestamp") : QStringLiteral("numeric");
    }

    // Every bare NULL of a set operation's arm (NULL, NULL alias, NULL AS alias) whose column
    // another arm types (as a number, a date, bytes: a text is what the server makes of a
    // NULL by itself) becomes that type's NULL.
    void TypeSetOperationNulls()
    {
        // The server settles the type of a set operation two arms at a time, so two NULL arms
        // become a text before a third arm with a number is seen, and the statement fails. Giving
        // the NULL its type beforehand avoids that.
        const int n = int(T.size());
        // The statement itself and the inside of each pair of parentheses; those without set
        // operators drop out below. The ranges are taken once, before any token is exchanged.
        std::vector<std::pair<int, int>> levels{{0, n}};
        for (int i = 0; i < n; ++i)
            if (IsOp(T[i], "("))
                levels.emplace_back(i + 1, Closing(i, n) - 1);
        for (const auto &[begin, end] : levels) {
            const auto arms = SetArms(begin, end);
            if (arms.size() < 2)
                continue;
            std::vector<ArmShape> shapes(arms.size());
            std::vector<bool> read(arms.size());
            // The widest arm sets how many columns are looked at. An arm that is narrower or could
            // not be read is passed over for that column.
            size_t columns = 0;
            for (size_t k = 0; k < arms.size(); ++k) {
                read[k] = ReadArm(arms[k].first, arms[k].second, shapes[k]);
                columns = std::max(columns, shapes[k].Items.size());
            }
            for (size_t c = 0; c < columns; ++c) {
                std::vector<int> nulls;
                for (size_t k = 0; k < arms.size(); ++k) {
                    if (!read[k] || c >= shapes[k].Items.size())
                        continue;
                    const auto [x, y] =
                        WithoutAlias(shapes[k].Items[c].first, shapes[k].Items[c].second);
                    // The type test leaves out "NULL" in quotes, which is a column of that name.
                    if (y - x == 1 && T[x].IsKeyword("NULL") && T[x].Type == TokenType::Ident)
                        nulls.push_back(x);
                }
                if (nulls.empty())
                    continue;
                QString type;
                // The first arm that knows the column's type gives it to all the NULLs found. In
                // SELECT 1, NULL .. UNION ALL SELECT 2, SYSDATE .. the second column becomes
                // CAST(NULL AS timestamp).
                for (size_t k = 0; k < arms.size() && type.isEmpty(); ++k) {
                    if (!read[k] || c >= shapes[k].Items.size())
                        continue;
                    const auto [x, y] =
                        WithoutAlias(shapes[k].Items[c].first, shapes[k].Items[c].second);
                    type = ExpressionType(shapes[k], x, y, 0);
                }
                if (type.isEmpty() || TextType(type))
                    continue;
                // One token takes the place of one, so the ranges in levels and shapes still hold.
                for (int at : nulls)
                    T[size_t(at)] = MakeAtom(QStringLiteral("CAST(NULL AS %1)").arg(type));
            }
        }
    }

    QString Emit(int begin, int end);
};

// Queries and DML go through the passes and one final Emit. DDL has no passes here: the words
// after CREATE or ALTER pick a method, which sets the mode flags before it emits. GRANT and REVOKE
// become a statement that does nothing, with no text.
void Rewriter::Run(K kind)
{
    Out.StatementKind = kind;
    const int n = int(T.size());
    if (kind == K::Query || kind == K::Dml) {
        // ROWNUM goes first, as it needs the clauses in their places and builds subqueries that
        // already carry an alias. The column names are read before Emit, while the tokens still
        // have Oracle's spelling. n was taken before the passes, so this branch asks T for its
        // size again.
        while (RewriteOneRownum(T)) {
        }
        RewriteDml(T);
        AliasDerivedTables(T);
        Out.IsQuery = kind == K::Query;
        if (Out.IsQuery)
            Out.ColumnNames = OracleColumnNames(T);
        TypeSetOperationNulls();
        Out.Sql = Emit(0, int(T.size()));
        return;
    }
    // DDL
    int i = 1;
    // Steps over OR REPLACE and FORCE or NOFORCE, so i is on the word that names the object. The
    // text of a view or a trigger is built anew without them.
    if (T[0].IsKeyword("CREATE")) {
        if (i + 1 < n && T[i].IsKeyword("OR") && T[i + 1].IsKeyword("REPLACE"))
            i += 2;
        if (i < n && (T[i].IsKeyword("FORCE") || T[i].IsKeyword("NOFORCE")))
            ++i;
        if (i + 2 < n && T[i].IsKeyword("GLOBAL") && T[i + 1].IsKeyword("TEMPORARY") &&
            T[i + 2].IsKeyword("TABLE"))
            return CreateTable(i + 3, true);
        if (i < n && T[i].IsKeyword("TABLE"))
            return CreateTable(i + 1, false);
        if (i < n && T[i].IsKeyword("UNIQUE") && i + 1 < n && T[i + 1].IsKeyword("INDEX"))
            return CreateIndex(i + 2);
        if (i < n && T[i].IsKeyword("INDEX"))
            return CreateIndex(i + 1);
        if (i < n && T[i].IsKeyword("VIEW"))
            return CreateView(i + 1);
        if (i < n && T[i].IsKeyword("TRIGGER"))
            return CreateTrigger(i + 1);
        if (i < n && T[i].IsKeyword("SEQUENCE")) {
            NoteSchema(QualifiedName(i + 1));
            // Turns on the words of Oracle's DDL, so that NOCACHE is dropped and NOCYCLE becomes
            // NO CYCLE.
            Ddl = true;
            Out.Sql = Emit(0, n);
            return;
        }
        if (i < n && T[i].IsKeyword("SCHEMA")) {
            Out.Sql = Emit(0, n);
            return;
        }
        Refuse(QStringLiteral("CREATE %1").arg(i < n ? T[i].Text.toUpper() : QString()));
    }
    if (T[0].IsKeyword("ALTER")) {
        if (!(n > 1 && (T[1].IsKeyword("TABLE") || T[1].IsKeyword("SEQUENCE"))))
            Refuse(QStringLiteral("ALTER %1").arg(n > 1 ? T[1].Text.toUpper() : QString()));
        // These changes are written differently on the server, and dropping part of a table is
        // refused as well. The whole statement is searched, so one of these words anywhere after
        // ALTER TABLE is enough.
        for (int k = 2; k < n; ++k)
            if (T[k].IsKeyword("MODIFY") || T[k].IsKeyword("RENAME") ||
                (T[k].IsKeyword("DROP") && T[1].IsKeyword("TABLE")))
                Refuse(QStringLiteral("ALTER TABLE .. %1").arg(T[k].Text.toUpper()));
        Ddl = true;
        // ADD (c t, d u) -> ADD COLUMN c t, ADD COLUMN d u
        int add = -1;
        // Just the form with a parenthesis needs work, since the server wants ADD COLUMN before
        // each column. The statement is then written in three parts: what precedes ADD, the
        // columns, and whatever follows the list.
        for (int k = 2; k + 1 < n && add < 0; ++k)
            if (T[k].IsKeyword("ADD") && IsOp(T[k + 1], "("))
                add = k;
        if (add < 0) {
            Out.Sql = Emit(0, n);
            return;
        }
        const int close = Closing(add + 1, n);
        QStringList columns;
        for (const auto &[a, b] : Arguments(add + 1, close))
            columns << QStringLiteral("ADD COLUMN ") + Emit(a, b);
        Out.Sql = Emit(0, add) + u' ' + columns.join(QStringLiteral(", "));
        if (close < n)
            Out.Sql += u' ' + Emit(close, n);
        return;
    }
    if (T[0].IsKeyword("DROP"))
        return Drop();
    if (T[0].IsKeyword("GRANT") || T[0].IsKeyword("REVOKE")) {
        // The kind is changed from DDL to NoOp and Sql stays empty, so the caller must look at the
        // kind before it runs the text.
        Out.StatementKind = K::NoOp;
        return;
    }
    // COMMENT ON .., TRUNCATE TABLE ..: as written
    Out.Sql = Emit(0, n);
}

void Rewriter::CreateTable(int nameAt, bool temporary)
{
    // A plain table needs nothing but the DDL mode. A global temporary table does not exist on the
    // server as Oracle knows it, so its definition is stored as text in
    // orlex_engine.session_table.
    int after = nameAt;
    const QString name = QualifiedName(nameAt, &after);
    Ddl = true;
    if (!temporary) {
        NoteSchema(name);
        Out.Sql = Emit(0, int(T.size()));
        return;
    }
    // the definition each session makes its own table from
    int open = after;
    if (open >= int(T.size()) || !IsOp(T[open], "("))
        Refuse(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE sem colunas"));
    const int close = Closing(open, int(T.size()));
    QString onCommit = QStringLiteral("ON COMMIT PRESERVE ROWS");
    for (int k = close; k + 2 < int(T.size()); ++k)
        if (T[k].IsKeyword("ON") && T[k + 1].IsKeyword("COMMIT") && T[k + 2].IsKeyword("DELETE"))
            onCommit = QStringLiteral("ON COMMIT DELETE ROWS");
    // The definition can be run again in a session that has the table, thanks to IF NOT EXISTS.
    // The schema goes into the name, as APP.WORK becomes app$work, because a temporary table has
    // no schema of one's own choosing.
    const QString definition = QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 %2 %3")
                                   .arg(SessionTableName(name), Emit(open, close), onCommit);
    // The definition goes into a text literal, so its quotes are doubled: DEFAULT 'N' is stored
    // through ''N''. The key is treated the same way and keeps the upper-case form by which Drop
    // finds it again.
    QString quoted = definition;
    quoted.replace(u'\'', QStringLiteral("''"));
    QString key = name;
    key.replace(u'\'', QStringLiteral("''"));
    Out.Sql = QStringLiteral("INSERT INTO orlex_engine.session_table (name, definition) VALUES "
                             "('%1', '%2') ON CONFLICT (name) DO UPDATE SET definition = "
                             "excluded.definition")
                  .arg(key, quoted);
    // Tells the caller that what it knows of the catalog is out of date, as the next statement may
    // name the new table.
    Out.ChangesCatalog = true;
}

void Rewriter::CreateIndex(int nameAt)
{
    // after ends past the index's name, so T[after - 1] is its last part. CREATE INDEX APP.IX_A ON
    // APP.T (A) is written as create index ix_a on app.t (a).
    int after = nameAt;
    QualifiedName(nameAt, &after);
    int on = after;
    if (on >= int(T.size()) || !T[on].IsKeyword("ON"))
        Refuse(QStringLiteral("CREATE INDEX nesta forma"));
    const QString table = QualifiedName(on + 1);
    // A session table is made by each session from its stored definition, so there is no shared
    // table that an index could be built on.
    if (Cat.SessionTables.contains(table))
        Refuse(QStringLiteral("índice de uma tabela privada da sessão"));
    NoteSchema(table);
    Ddl = true; // its table and columns are names, never calls
    // the index lives in its table's schema: its own name goes without one
    Out.Sql = Emit(0, nameAt) + u' ' + ServerName(T[after - 1]) + u' ' + Emit(on, int(T.size()));
}

void Rewriter::CreateView(int nameAt)
{
    int after = nameAt;
    const QString name = QualifiedName(nameAt, &after);
    NoteSchema(name);
    Out.View = name;
    // A list of column names may stand between the view's name and AS; it is stepped over here and
    // written as part of the head.
    int as = after;
    if (as < int(T.size()) && IsOp(T[as], "("))
        as = Closing(as, int(T.size()));
    if (as >= int(T.size()) || !T[as].IsKeyword("AS"))
        Refuse(QStringLiteral("CREATE VIEW nesta forma"));
    int end = int(T.size());
    // WITH READ ONLY: the server's views of joins are read-only by themselves
    if (end - 3 > as && T[end - 3].IsKeyword("WITH") && T[end - 2].IsKeyword("READ") &&
        T[end - 1].IsKeyword("ONLY"))
        end -= 3;
    // The query is taken out so that the ROWNUM pass, which treats its vector as one statement,
    // does not see the words of CREATE VIEW.
    std::vector<Token> body(T.begin() + as + 1, T.begin() + end);
    while (RewriteOneRownum(body)) {
    }
    const QString head = Emit(nameAt, as);
    // The tokens up to AS are put back in front unchanged, so the body starts at as + 1 again
    // although its length may have changed. head was written from the same tokens before the
    // exchange.
    std::vector<Token> all(T.begin(), T.begin() + as + 1);
    all.insert(all.end(), body.begin(), body.end());
    T = std::move(all);
    TypeSetOperationNulls();
    // Set just for the body: from here on RoutineCall accepts the server's functions and raises an
    // error for one that the client would run.
    InView = true;
    Out.Sql = QStringLiteral("CREATE OR REPLACE VIEW ") + head + QStringLiteral(" AS ") +
              Emit(as + 1, int(T.size()));
}

// CREATE [OR REPLACE] TRIGGER s.t INSTEAD OF ev [OR ev ..] ON s.v [FOR EACH ROW] BEGIN dml; ..
// END: the server runs a trigger function; its statements see the rows as NEW and OLD.
void Rewriter::CreateTrigger(int nameAt)
{
    // Reads the heading step by step, with k on the next token, and refuses whatever is not an
    // INSTEAD OF trigger with a BEGIN .. END body. Each statement of the body is then translated
    // alone, and the results are put into a plpgsql function.
    int after = nameAt;
    const QString name = QualifiedName(nameAt, &after);
    const int n = int(T.size());
    int k = after;
    if (!(k + 1 < n && T[k].IsKeyword("INSTEAD") && T[k + 1].IsKeyword("OF")))
        Refuse(QStringLiteral("um gatilho que não seja INSTEAD OF de uma visão"));
    k += 2;
    QStringList events;
    // Collects INSERT, UPDATE and DELETE as they stand between OF and ON and leaves the ORs out,
    // which are put back when the events are joined.
    while (k < n && !T[k].IsKeyword("ON")) {
        if (!T[k].IsKeyword("OR"))
            events << T[k].Text.toUpper();
        ++k;
    }
    const QString view = QualifiedName(k + 1, &k);
    if (k + 2 < n && T[k].IsKeyword("FOR") && T[k + 1].IsKeyword("EACH") &&
        T[k + 2].IsKeyword("ROW"))
        k += 3;
    if (k >= n || !T[k].IsKeyword("BEGIN"))
        Refuse(QStringLiteral("um gatilho sem BEGIN .. END"));
    // The semicolons after END go first, so that the last token can be tested. From here T[end -
    // 1] is the END and the body is [k + 1, end - 1).
    int end = n;
    while (end > k && IsOp(T[end - 1], ";"))
        --end;
    if (!T[end - 1].IsKeyword("END"))
        Refuse(QStringLiteral("um gatilho sem BEGIN .. END"));
    // its statements, each a DML statement of the dialect
    QStringList statements;
    // From here a bind :NEW followed by a dot is the row NEW of the trigger function and not a
    // parameter of the statement.
    Trigger = true;
    int from = k + 1;
    for (int s = k + 1; s < end - 1; ++s)
        if (IsOp(T[s], ";")) {
            if (s > from) {
                // Emit reads T, so the statement takes T's place while it is written and the whole
                // trigger comes back afterwards; without that the loop's indexes would point into
                // the wrong vector. Two semicolons in a row give an empty range, which the test
                // skips.
                std::vector<Token> one(T.begin() + from, T.begin() + s);
                RewriteDml(one);
                std::vector<Token> saved = std::exchange(T, one);
                statements << Emit(0, int(T.size()));
                T = std::move(saved);
            }
            from = s + 1;
        }
    // Tokens left after the last semicolon were not translated, so the trigger is refused rather
    // than made without them.
    if (from < end - 1)
        Refuse(QStringLiteral("um gatilho cuja última instrução não termina em ';'"));
    NoteSchema(name);
    // The function sits in the trigger's schema under its name with a $ behind it: APP.TRG_ITEM
    // uses app.trg_item$. The trigger's own name goes without a schema, since on the server it
    // belongs to its view.
    const QString function = ServerName(T[nameAt]) + u'.' + ServerName(T[after - 1]) + u'$';
    const QString trigger = ServerName(T[after - 1]);
    // An INSTEAD OF trigger has to return a row, or the server takes it that nothing was done. For
    // a DELETE there is no NEW, so OLD is returned. The text holds two statements, the function
    // first, as the trigger refers to it.
    Out.Sql = QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                             "AS $orlex$ BEGIN %2; IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; "
                             "RETURN NEW; END $orlex$; CREATE OR REPLACE TRIGGER %3 INSTEAD OF "
                             "%4 ON %5 FOR EACH ROW EXECUTE FUNCTION %1()")
                  .arg(function, statements.join(QStringLiteral("; ")), trigger,
                       events.join(QStringLiteral(" OR ")), ServerRoutineName(view));
}

void Rewriter::Drop()
{
    // A session table is dropped by deleting its stored definition and this session's own copy, if
    // it was made. Other tables and other kinds of object keep the statement as it is.
    const int n = int(T.size());
    if (n > 2 && T[1].IsKeyword("TABLE")) {
        const QString table = QualifiedName(2);
        if (Cat.SessionTables.contains(table)) {
            QString key = table;
            key.replace(u'\'', QStringLiteral("''"));
            Out.Sql = QStringLiteral("DELETE FROM orlex_engine.session_table WHERE name = '%1'; "
                                     "DROP TABLE IF EXISTS pg_temp.%2")
                          .arg(key, SessionTableName(table));
            Out.ChangesCatalog = true;
            return;
        }
        int end = n;
        bool cascade = false;
        // Takes Oracle's endings off from the back in whatever order they stand. DROP TABLE APP.T
        // CASCADE CONSTRAINTS PURGE keeps the plain CASCADE, which the server understands; PURGE
        // alone leaves nothing.
        while (end > 2 && (T[end - 1].IsKeyword("PURGE") || T[end - 1].IsKeyword("CONSTRAINTS") ||
                           T[end - 1].IsKeyword("CASCADE"))) {
            cascade = cascade || T[end - 1].IsKeyword("CASCADE");
            --end;
        }
        Out.Sql = Emit(0, end) + (cascade ? QStringLiteral(" CASCADE") : QString());
        return;
    }
    Out.Sql = Emit(0, n);
}

// Writes the tokens [begin, end) as the server's text. Each branch takes one or more tokens and
// leaves i on the last it used, since the loop adds one; groups and arguments come back here as
// ranges of their own. The order of the branches counts: dotted names, then the words of DDL, then
// the values and functions with a special form, and the plain name last.
QString Rewriter::Emit(int begin, int end)
{
    QString text;
    // Must be tried before the loop, as the first operand of a || starts before the operator is
    // seen. The text returned covers the whole range.
    if (!Ddl && Concatenation(begin, end, text))
        return text;
    bool glue = false; // the last piece was a '.' of a dotted name
    for (int i = begin; i < end; ++i) {
        const Token &t = T[i];
        // A name behind a dot is a part of a longer name, so the branches for SYSDATE, USER and
        // the like leave it alone: T.USER is a column. The tests look no further back than begin.
        const bool afterDot = i > begin && IsOp(T[i - 1], ".");
        const bool call = i + 1 < end && IsOp(T[i + 1], "(");
        const bool dotted = i + 1 < end && IsOp(T[i + 1], ".");
        if (IsOp(t, "@"))
            throw EDatabaseError(QStringLiteral("ORA-02019: connection description for remote "
                                                "database not found (o servidor PostgreSQL não "
                                                "lê vínculos de banco de dados)"),
                                 2019);
        if (IsOp(t, "(") && i + 2 < end && IsOp(T[i + 1], "+") && IsOp(T[i + 2], ")"))
            Refuse(QStringLiteral("junção externa na forma antiga (+); escreva uma junção ANSI"));
        if (Trigger && t.Type == TokenType::Bind &&
            (t.Text.compare(QLatin1String("NEW"), Qt::CaseInsensitive) == 0 ||
             t.Text.compare(QLatin1String("OLD"), Qt::CaseInsensitive) == 0) &&
            dotted) {
            // NEW or OLD is written bare. The dot that follows sets glue, and the column is then
            // written as a plain name: :NEW.ID becomes NEW.id.
            Append(text, t.Text.toUpper(), glue);
            glue = false;
            continue;
        }
        if (IsName(t) && !afterDot && (!Ddl || dotted)) {
            // a dotted chain: a sequence's value, a routine, a session table or a name (in
            // DDL only a sequence's value, a column's default)
            int j = i;
            // parts[k] is the token T[i + 2 * k], a rule that the later branches rely on; j is the
            // last name of the chain.
            QStringList parts{Upper(t)};
            while (j + 2 < end && IsOp(T[j + 1], ".") && IsName(T[j + 2])) {
                j += 2;
                parts << Upper(T[j]);
            }
            // In DDL a dotted name is a table or a column and is copied part by part, so that it
            // is not taken for a routine. Just a sequence's value goes on, for a column's default.
            if (Ddl && !(j > i && (T[j].IsKeyword("NEXTVAL") || T[j].IsKeyword("CURRVAL")))) {
                for (int k = i; k <= j; ++k) {
                    const bool dot = IsOp(T[k], ".");
                    Append(text, dot ? QStringLiteral(".") : ServerName(T[k]), glue || dot);
                    glue = dot;
                }
                i = j;
                continue;
            }
            if (j + 1 < end && T[j + 1].Type == TokenType::Op && T[j + 1].Text == u'@')
                throw EDatabaseError(
                    QStringLiteral("ORA-02019: connection description for remote database not "
                                   "found (o servidor PostgreSQL não lê vínculos de banco de "
                                   "dados: %1)")
                        .arg(parts.join(u'.')),
                    2019);
            // APP.SEQ_ITEM.NEXTVAL becomes nextval('app.seq_item'). The last part is the function
            // and the ones before it the sequence's name, inside a literal.
            if (j > i && (T[j].IsKeyword("NEXTVAL") || T[j].IsKeyword("CURRVAL"))) {
                QStringList names;
                for (int k = i; k < j; k += 2)
                    names << ServerName(T[k]);
                Append(text,
                       QStringLiteral("%1('%2')")
                           .arg(T[j].IsKeyword("NEXTVAL") ? QStringLiteral("nextval")
                                                          : QStringLiteral("currval"),
                                names.join(u'.')),
                       glue);
                glue = false;
                i = j;
                continue;
            }
            // INSERT INTO s.t (cols): a table and its columns, not a call
            const bool chainCall =
                j + 1 < end && IsOp(T[j + 1], "(") && !(i > 0 && T[i - 1].IsKeyword("INTO"));
            // Both lines are needed: with the first part gone, i has to move by two tokens to keep
            // parts in step with T.
            if (j > i + 2 && parts[0] == QLatin1String("SYS") &&
                parts[1] == QLatin1String("DBMS_LOB")) {
                parts.removeFirst(); // SYS.DBMS_LOB is DBMS_LOB
                i += 2;
            }
            if (j > i && parts[0] == QLatin1String("DBMS_LOB") && chainCall) {
                // The server's substr has the start second and the length third, the other way
                // round from DBMS_LOB: SUBSTR(C, 100, 5) becomes substr(c, 5, 100). Without them
                // the start is 1 and the length 32767.
                const int close = Closing(j + 1, end);
                const auto args = Arguments(j + 1, close);
                if (parts[1] == QLatin1String("GETLENGTH") && args.size() == 1)
                    Append(text,
                           QStringLiteral("length(%1)").arg(Emit(args[0].first, args[0].second)),
                           glue);
                else if (parts[1] == QLatin1String("SUBSTR") && !args.empty())
                    Append(text,
                           QStringLiteral("substr(%1, %2, %3)")
                               .arg(Emit(args[0].first, args[0].second),
                                    args.size() > 2 ? Emit(args[2].first, args[2].second)
                                                    : QStringLiteral("1"),
                                    args.size() > 1 ? Emit(args[1].first, args[1].second)
                                                    : QStringLiteral("32767")),
                           glue);
                else
                    Refuse(QStringLiteral("DBMS_LOB.%1").arg(parts[1]));
                glue = false;
                i = close - 1;
                continue;
            }
            // A dotted name without parentheses may also be a column, so it counts as a routine
            // just when it is a registered function or one of the server's. With parentheses a
            // known schema is enough, and RoutineCall then raises the error if nothing has the
            // name.
            if (j > i && (chainCall || FindRoutine(parts) ||
                          Cat.Functions.contains(ServerRoutineName(parts.join(u'.'))))) {
                const Routine *r = FindRoutine(parts);
                const bool routine =
                    chainCall ? (r || IsKnownSchema(parts[0]) ||
                                 Cat.Functions.contains(ServerRoutineName(parts.join(u'.'))))
                              : ((r && r->IsFunction) ||
                                 Cat.Functions.contains(ServerRoutineName(parts.join(u'.'))));
                // A function that returns rows stands in a FROM; its alias is taken with it, so i
                // continues from last and not from the closing parenthesis.
                if (routine && r && r->Rows && chainCall) {
                    int last = j;
                    const int close = Closing(j + 1, end);
                    Append(text, TableFunction(*r, j + 1, close, close, end, &last), glue);
                    glue = false;
                    i = last;
                    continue;
                }
                if (routine) {
                    const int close = chainCall ? Closing(j + 1, end) : -1;
                    Append(text, RoutineCall(parts, chainCall ? j + 1 : -1, close), glue);
                    glue = false;
                    i = chainCall ? close - 1 : j;
                    continue;
                }
            }
            // As a table, APP.WORK becomes pg_temp.app$work. Before a column, APP.WORK.ID, it is
            // app$work.id, since the table's name there has no schema. The name is noted so that
            // the session can make the table before it runs the statement.
            if (j > i && !chainCall) {
                const QString table = parts[0] + u'.' + parts[1];
                if (Cat.SessionTables.contains(table)) {
                    Out.SessionTables << table;
                    QString name = (j == i + 2 ? QStringLiteral("pg_temp.") : QString()) +
                                   SessionTableName(table);
                    for (int k = 2; k < parts.size(); ++k)
                        name += u'.' + ServerName(T[i + 2 * k]);
                    Append(text, name, glue);
                    glue = false;
                    i = j;
                    continue;
                }
                if (j == i + 2 && parts[0] == QLatin1String("SYS") &&
                    parts[1] == QLatin1String("DUAL")) {
                    Append(text, QStringLiteral("dual"), glue);
                    glue = false;
                    i = j;
                    continue;
                }
                if (j == i + 2 && parts[0] == QLatin1String("SYS") &&
                    (parts[1] == QLatin1String("ALL_TAB_COLUMNS") ||
                     parts[1] == QLatin1String("USER_TAB_COLUMNS") ||
                     parts[1] == QLatin1String("ALL_SEQUENCES"))) {
                    Append(text, QStringLiteral("orlex_engine.") + parts[1].toLower(), glue);
                    glue = false;
                    i = j;
                    continue;
                }
            }
        }
        // Reads the marks of DdlWord. For RAW(16) the jump of three goes over the parentheses and
        // the size, for LONG RAW one token more is taken, and "-" writes nothing and leaves glue
        // as it was.
        if (Ddl) {
            const QString word = DdlWord(i);
            if (word == QLatin1String("bytea(") || word == QLatin1String("numeric(")) {
                Append(text, word.chopped(1), glue);
                glue = false;
                i += 3;
                continue;
            }
            if (word == QLatin1String("bytea+")) {
                Append(text, QStringLiteral("bytea"), glue);
                glue = false;
                ++i;
                continue;
            }
            if (word == u'-')
                continue;
            if (!word.isEmpty()) {
                Append(text, word, glue);
                glue = false;
                continue;
            }
        }
        // Stays empty for a quoted name, so "SYSDATE" in quotes falls through to the plain names
        // as the column it is.
        const QString upper = t.Type == TokenType::Ident ? t.Text.toUpper() : QString();
        // The inside is a range of its own, which lets a || in a branch be found at that range's
        // top level. END is written here, not by the inner call.
        if (t.IsKeyword("CASE")) {
            const int close = CaseEnd(i, end);
            Append(text, QStringLiteral("CASE ") + Emit(i + 1, close - 1) + QStringLiteral(" END"),
                   glue);
            i = close - 1;
        } else if (t.Type == TokenType::Atom) {
            Append(text, t.Text, glue);
        } else if (t.Type == TokenType::Ident && !afterDot && !dotted && !call &&
                   (upper == QLatin1String("SYSDATE") || upper == QLatin1String("SYSTIMESTAMP") ||
                    upper == QLatin1String("CURRENT_DATE") ||
                    upper == QLatin1String("CURRENT_TIMESTAMP"))) {
            Append(text, QStringLiteral("orlex_engine.sysdate()"), glue);
        } else if (t.Type == TokenType::Ident && !afterDot && !dotted && !call &&
                   upper == QLatin1String("USER")) {
            Append(text, QStringLiteral("orlex_engine.session_user_name()"), glue);
        } else if (t.Type == TokenType::Ident && !afterDot && !dotted && !call &&
                   upper == QLatin1String("UID")) {
            Append(text, QStringLiteral("orlex_engine.session_uid()"), glue);
        } else if (t.Type == TokenType::Ident && !afterDot && !dotted && !call &&
                   upper == QLatin1String("ROWNUM")) {
            // The statements of a trigger's body do not go through the ROWNUM pass, so one of
            // theirs arrives here.
            Refuse(QStringLiteral("ROWNUM nesta forma"));
        } else if (t.Type == TokenType::Ident && !afterDot && call && upper == "DECODE") {
            const int close = Closing(i + 1, end);
            Append(text, Decode(i + 1, close), glue);
            i = close - 1;
        } else if (t.Type == TokenType::Ident && !afterDot && call &&
                   (upper == QLatin1String("GREATEST") || upper == QLatin1String("LEAST"))) {
            const int close = Closing(i + 1, end);
            Append(text, Extreme(upper, i + 1, close), glue);
            i = close - 1;
        } else if (t.Type == TokenType::Ident && !afterDot && call && upper == "NVL2") {
            const int close = Closing(i + 1, end);
            const auto args = Arguments(i + 1, close);
            if (args.size() != 3)
                throw EDatabaseError(
                    QStringLiteral("ORA-00909: invalid number of arguments (NVL2)"), 909);
            Append(text,
                   QStringLiteral("CASE WHEN (%1) IS NOT NULL THEN %2 ELSE %3 END")
                       .arg(Emit(args[0].first, args[0].second),
                            Emit(args[1].first, args[1].second),
                            Emit(args[2].first, args[2].second)),
                   glue);
            i = close - 1;
        } else if (t.Type == TokenType::Ident && !afterDot && call &&
                   upper == QLatin1String("CONCAT")) {
            const int close = Closing(i + 1, end);
            QStringList parts;
            for (const auto &[a, b] : Arguments(i + 1, close))
                parts << TextOperand(a, b);
            // Oracle's CONCAT is the || operator under another name: a NULL counts as an empty
            // text and an empty result is NULL.
            Append(text, QStringLiteral("NULLIF(concat(%1), '')").arg(parts.join(", ")), glue);
            i = close - 1;
        } else if (t.Type == TokenType::Ident && !afterDot && call &&
                   upper == QLatin1String("REGEXP_REPLACE")) {
            const int close = Closing(i + 1, end);
            const auto args = Arguments(i + 1, close);
            if (args.size() < 2 || args.size() > 3)
                Refuse(QStringLiteral("REGEXP_REPLACE com %1 argumentos").arg(args.size()));
            // Oracle replaces each match, while the server replaces the first unless told 'g'. A
            // missing or NULL replacement removes the match in Oracle, but would make the server's
            // whole result NULL, hence the coalesce.
            Append(text,
                   QStringLiteral("regexp_replace(%1, %2, coalesce(%3, ''), 'g')")
                       .arg(Emit(args[0].first, args[0].second),
                            Emit(args[1].first, args[1].second),
                            args.size() > 2 ? Emit(args[2].first, args[2].second)
                                            : QStringLiteral("NULL")),
                   glue);
            i = close - 1;
        } else if (t.Type == TokenType::Ident && !afterDot && call &&
                   upper == QLatin1String("REGEXP_LIKE")) {
            const int close = Closing(i + 1, end);
            const auto args = Arguments(i + 1, close);
            if (args.size() < 2 || args.size() > 3)
                Refuse(QStringLiteral("REGEXP_LIKE com %1 argumentos").arg(args.size()));
            // The options are read from the token itself, at translation time, so an i in the
            // literal selects the operator that ignores case.
            const bool caseless = args.size() == 3 && T[args[2].first].Text.contains(u'i');
            Append(text,
                   QStringLiteral("((%1) %2 (%3))")
                       .arg(Emit(args[0].first, args[0].second),
                            caseless ? QStringLiteral("~*") : QStringLiteral("~"),
                            Emit(args[1].first, args[1].second)),
                   glue);
            i = close - 1;
        } else if (t.Type == TokenType::Ident && !afterDot && call &&
                   (upper == QLatin1String("USERENV") || upper == QLatin1String("SYS_CONTEXT"))) {
            const int close = Closing(i + 1, end);
            const auto args = Arguments(i + 1, close);
            if (upper == QLatin1String("USERENV") && args.size() == 1)
                Append(text,
                       QStringLiteral("orlex_engine.userenv(%1)")
                           .arg(Emit(args[0].first, args[0].second)),
                       glue);
            else if (upper == QLatin1String("SYS_CONTEXT") && args.size() == 2)
                Append(text,
                       QStringLiteral("CASE WHEN upper(%1) = 'USERENV' THEN "
                                      "orlex_engine.userenv(%2) END")
                           .arg(Emit(args[0].first, args[0].second),
                                Emit(args[1].first, args[1].second)),
                       glue);
            else
                throw EDatabaseError(
                    QStringLiteral("ORA-00909: invalid number of arguments (%1)").arg(upper), 909);
            i = close - 1;
        } else if (t.Type == TokenType::Ident && !afterDot && call &&
                   (upper == QLatin1String("TO_CHAR") || upper == QLatin1String("TO_DATE") ||
                    upper == QLatin1String("TO_NUMBER") || upper == QLatin1String("ADD_MONTHS") ||
                    upper == QLatin1String("LAST_DAY") ||
                    upper == QLatin1String("MONTHS_BETWEEN"))) {
            // the engine's own, which give Oracle's results
            Append(text, QStringLiteral("orlex_engine.") + upper.toLower(), glue);
        } else if (t.Type == TokenType::Ident && !afterDot && call && upper == "NVL") {
            // Just the name changes here. The parenthesis that follows is the next token and is
            // written by its own branch, arguments included. The same holds for the engine's
            // functions above.
            Append(text, QStringLiteral("COALESCE"), glue);
        } else if (t.Type == TokenType::Ident && !afterDot && call && upper == "TABLE") {
            // TABLE(pkg.f(..)): the function's rows
            const int close = Closing(i + 1, end);
            // Walks the dotted name and leaves j on its last part. The call's closing parenthesis
            // must then be directly before that of TABLE, so TABLE(PKG.F(1)) passes and anything
            // with more inside is refused.
            int j = i + 2;
            QStringList parts;
            while (j < close && IsName(T[j])) {
                parts << Upper(T[j]);
                if (j + 1 < close && IsOp(T[j + 1], "."))
                    j += 2;
                else
                    break;
            }
            const Routine *r = parts.size() > 1 ? FindRoutine(parts) : nullptr;
            if (!r || !r->Rows || j + 1 >= close || !IsOp(T[j + 1], "(") ||
                Closing(j + 1, close) != close - 1)
                Refuse(QStringLiteral("TABLE(..) de outra coisa que uma função de tabela"));
            int last = close - 1;
            Append(text, TableFunction(*r, j + 1, close - 1, close, end, &last), glue);
            i = last;
        } else if (t.IsKeyword("CONNECT") ||
                   (t.IsKeyword("START") && i + 1 < end && T[i + 1].IsKeyword("WITH") && !Ddl)) {
            Refuse(QStringLiteral("CONNECT BY / START WITH"));
        } else if (t.IsKeyword("MINUS")) {
            Append(text, QStringLiteral("EXCEPT"), glue);
        } else if (t.Type == TokenType::Ident && !afterDot && !dotted && !call &&
                   upper == QLatin1String("ALL_USERS")) {
            Append(text, QStringLiteral("sys.all_users"), glue);
        } else if (t.Type == TokenType::Ident && !Ddl && ServerOnlyWord(upper)) {
            // a word only the server reserves is a name to Oracle (a column, an alias)
            Append(text, u'"' + upper.toLower() + u'"', glue);
        } else if (IsName(t)) {
            // Keywords that no branch above handles are written here as well, so SELECT and FROM
            // come out in lower case like the names.
            Append(text, ServerName(t), glue);
        } else if (IsOp(t, "%")) {
            Refuse(QStringLiteral("o operador %"));
        } else if (t.Type == TokenType::Bind) {
            Append(text, NumericBind(i, begin, end) ? NumericBindSlot(t.Text) : Bind(t.Text), glue);
        } else if (t.Type == TokenType::String) {
            // a number written with the decimal comma is a text to the server, which compares
            // it with a number as the number it is (orlex_engine's operators)
            static const QRegularExpression comma(QStringLiteral("^'\\s*-?\\d*,\\d+\\s*'$"));
            // Oracle reads an empty text as NULL, so that is what is written. In DDL a number with
            // a comma keeps its plain form, as the comparison operators are not at work there.
            Append(text,
                   t.Text == QLatin1String("''")            ? QStringLiteral("NULL")
                   : !Ddl && comma.match(t.Text).hasMatch() ? t.Text + QStringLiteral("::text")
                                                            : t.Text,
                   glue);
        } else if (IsOp(t, "/") && i + 1 < end) {
            // Oracle's division is never an integer division
            const int after = PrimaryEnd(i + 1, end);
            // The divisor is cast and the dividend left alone, which is enough to make the server
            // divide as numeric: 1 / 2 gives 0.5 and not 0. PrimaryEnd limits the cast to the next
            // operand, so in A / B * C just B is inside it.
            Append(text, QStringLiteral("/ CAST(%1 AS numeric)").arg(Emit(i + 1, after)), glue);
            i = after - 1;
        } else if (IsOp(t, "(")) {
            // The contents are emitted as their own range, one level down. The token before tells
            // whether this is a CAST, whose type part follows other rules than its value.
            const int close = Closing(i, end);
            const bool cast = i > begin && T[i - 1].IsKeyword("CAST");
            const bool saved = Ddl;
            if (cast) {
                // CAST(x AS type): Oracle's types as the server's
                int as = -1;
                int depth = 0;
                for (int k = i + 1; k < close - 1 && as < 0; ++k) {
                    if (IsOp(T[k], "("))
                        ++depth;
                    else if (IsOp(T[k], ")"))
                        --depth;
                    else if (depth == 0 && T[k].IsKeyword("AS"))
                        as = k;
                }
                if (as > 0) {
                    // The value is written in the present mode and the type in DDL mode, where
                    // NUMBER becomes numeric. The flag must go back to what it was, since the rest
                    // of the statement may be a query.
                    const QString value = Emit(i + 1, as);
                    Ddl = true;
                    const QString type = Emit(as + 1, close - 1);
                    Ddl = saved;
                    // a number or a date as a text: as Oracle writes it
                    if (type.startsWith(QLatin1String("varchar")) ||
                        type.startsWith(QLatin1String("text"))) {
                        Append(text,
                               QStringLiteral("(orlex_engine.as_text(%1) AS %2)").arg(value, type),
                               glue);
                        i = close - 1;
                        glue = false;
                        continue;
                    }
                    // a text literal read as a number by the session's rules (the comma)
                    if (as == i + 2 && T[i + 1].Type == TokenType::String &&
                        type.startsWith(QLatin1String("numeric"))) {
                        Append(
                            text,
                            QStringLiteral("(orlex_engine.to_number(%1) AS %2)").arg(value, type),
                            glue);
                        i = close - 1;
                        glue = false;
                        continue;
                    }
                    Append(text, QStringLiteral("(%1 AS %2)").arg(value, type), glue);
                    i = close - 1;
                    glue = false;
                    continue;
                }
            }
            // An ordinary group, or a CAST in which no AS was found.
            Append(text, u'(' + Emit(i + 1, close - 1) + u')', glue);
            i = close - 1;
        } else if (IsOp(t, ".")) {
            // Appended directly, with no space before it; glue then keeps the space away from the
            // next part.
            text += u'.';
            glue = true;
            continue;
        } else if (IsOp(t, ";")) {
            // a statement's end
        } else {
            Append(text, t.Text, glue);
        }
        glue = false;
    }
    return text;
}

} // namespace

QString ServerRoutineName(const QString &oracleName)
{
    // The server has no packages, so the package becomes a part of the function's name: APP.PKG.F
    // is app.pkg$f. A name of one or two parts is just lower-cased.
    const QStringList parts = oracleName.toLower().split(u'.');
    if (parts.size() >= 3)
        return parts[0] + u'.' + parts.mid(1).join(u'$');
    return parts.join(u'.');
}

QString SessionTableName(const QString &oracleName)
{
    // APP.WORK becomes app$work: the schema stays in the name, so tables of the same name in two
    // schemas do not meet among the session's temporary tables.
    return oracleName.toLower().replace(u'.', u'$');
}

// Sorts the statement by its first word and returns either a text with its parameters or a bare
// kind for the session to act on. What it does not know raises an error.
PgTranslation TranslateForPostgres(const QString &sql, const PgCatalog &catalog)
{
    std::vector<Token> tokens = Tokenize(sql);
    // A closing semicolon is no part of a query or a DML statement. It stays on a block and on
    // CREATE, where it may belong to the END of a body.
    while (!tokens.empty() && IsOp(tokens.back(), ";") && !tokens.front().IsKeyword("BEGIN") &&
           !tokens.front().IsKeyword("DECLARE") && !tokens.front().IsKeyword("CREATE"))
        tokens.pop_back();
    PgTranslation out;
    if (tokens.empty())
        Refuse(QStringLiteral("instrução vazia"));
    // first refers into tokens, which is moved away below, so the verb is copied out beforehand
    // and first is not used afterwards.
    const Token &first = tokens[0];
    const QString verb = first.Type == TokenType::Ident ? first.Text.toUpper() : first.Text;
    if (verb == QLatin1String("SELECT") || verb == QLatin1String("WITH") || verb == u'(') {
        Rewriter(std::move(tokens), catalog, out).Run(K::Query);
    } else if (verb == QLatin1String("INSERT") || verb == QLatin1String("UPDATE") ||
               verb == QLatin1String("DELETE")) {
        Rewriter(std::move(tokens), catalog, out).Run(K::Dml);
    } else if (verb == QLatin1String("BEGIN") || verb == QLatin1String("DECLARE")) {
        // No text is produced for a block; the caller sees the kind and has to handle the block
        // itself.
        out.StatementKind = K::Block;
    } else if (verb == QLatin1String("CREATE") || verb == QLatin1String("ALTER") ||
               verb == QLatin1String("DROP") || verb == QLatin1String("COMMENT") ||
               verb == QLatin1String("TRUNCATE") || verb == QLatin1String("GRANT") ||
               verb == QLatin1String("REVOKE")) {
        // For CREATE the semicolon goes now, unless END stands before it, as in a trigger.
        while (!tokens.empty() && IsOp(tokens.back(), ";") &&
               !(tokens.size() > 1 && tokens[tokens.size() - 2].IsKeyword("END")))
            tokens.pop_back();
        Rewriter(std::move(tokens), catalog, out).Run(K::Ddl);
    } else if (verb == QLatin1String("COMMIT") && tokens.size() <= 2) {
        out.StatementKind = K::Commit;
    } else if (verb == QLatin1String("ROLLBACK") && tokens.size() <= 2) {
        out.StatementKind = K::Rollback;
    } else if (verb == QLatin1String("SET") && tokens.size() > 1 && tokens[1].IsKeyword("ROLE")) {
        out.StatementKind = K::SetRole;
    } else if (verb == QLatin1String("SET") && tokens.size() > 1 &&
               tokens[1].IsKeyword("TRANSACTION")) {
        // SET TRANSACTION is accepted and has no effect, so programs that send it go on.
        out.StatementKind = K::NoOp;
    } else if (verb == QLatin1String("MERGE")) {
        Refuse(QStringLiteral("MERGE"));
    } else {
        Refuse(QStringLiteral("instrução %1").arg(verb));
    }
    // Emit notes a session table at each place it is named; the caller gets each name once.
    out.SessionTables.removeDuplicates();
    return out;
}

} // namespace orlex::engine::pg
