/*
 * Reads the tokens of an anonymous PL/SQL block by recursive descent and fills a Translation with
 * its variables and a tree of steps for later running; nothing is executed here. TranslateBlock
 * trims the end, reads the declarations and hands the body to Nested, which calls Steps, which in
 * turn calls back into Nested, If and ForLoop for whatever holds other statements. One cursor,
 * pos, goes by reference through all of them, and each leaves it at an agreed token for its
 * caller. The names declared so far and the loop rows in scope are shared state that Text consults
 * when it turns names into binds, so declarations have to be read before the steps that use them.
 * Malformed or unsupported input ends in an exception, by which time the Translation may already
 * be partly filled.
 */
#include "platform/db/engine/translator/Blocks.h"

#include "platform/rtl/SysUtils.h"

#include <QLatin1String>
#include <QSet>
#include <algorithm>

namespace orlex::engine::translator {

namespace {

// The bind that stands for a variable of the block inside its statements.
Token VariableBind(const QString &name)
{
    Token t;
    t.Type = TokenType::Bind;
    // The middle dot keeps a variable apart from a parameter of the same name: variable X becomes
    // the bind ·X, while a bind :X written in the block stays X. Names are upper-cased by the
    // callers, so a variable has one spelling.
    t.Text = QChar(0x00B7) + name;
    return t;
}

// Joins toks[b, e) with one space between tokens, so the result is equivalent SQL and not the
// original layout: T.A comes back as "T . A". An empty range gives an empty string.
QString TokensToOracle(const std::vector<Token> &toks, size_t b, size_t e)
{
    QString out;
    for (size_t i = b; i < e; ++i) {
        const Token &t = toks[i];
        if (i > b)
            out += u' ';
        switch (t.Type) {
        // A quoted identifier's token holds its text without the quotes, so they have to be put
        // back, or a name in mixed case would be read again as an ordinary one.
        case TokenType::Quoted:
            out += QuoteIdent(t.Text);
            break;
        case TokenType::Bind: {
            // A bind is written bare only when its name is ASCII letters, digits and underscores.
            // The test against 128 is needed because isLetterOrNumber also accepts letters outside
            // ASCII. A variable's bind fails on its dot and comes out quoted, as :"·X"; an empty
            // name is quoted too.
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

// Keywords can arrive as Ident tokens as well, so a caller that must not take one for a name has
// to test for that itself.
bool IsName(const Token &t)
{
    return t.Type == TokenType::Ident || t.Type == TokenType::Quoted;
}

// Blocks, IF (each ELSIF is an IF in the ELSE of the one before) and FOR loops nest at most
// this deep, as Oracle's blocks: reading and running them recurse once per level.
constexpr int kMaxBlockNesting = 255;

// The statements of a block up to END, EXCEPTION, ELSE, ELSIF or WHEN (at pos on return):
// routine calls, DML, COMMIT, ROLLBACK, NULL, assignments, SELECT .. INTO,
// RAISE_APPLICATION_ERROR, nested BEGIN .. [EXCEPTION WHEN OTHERS THEN ..] END,
// IF .. [ELSIF ..] [ELSE ..] END IF, FOR r IN (SELECT ..) LOOP .. END LOOP, and RAISE inside a
// handler. The variables the DECLARE section declares, and the row of each FOR loop, become
// binds inside the statements (a column of a table of the statement keeps its name, as in
// Oracle a column hides a variable of the same name).
class BlockParser {
public:
    BlockParser(const std::vector<Token> &toks, size_t end, Ctx &ctx, Translation &tr)
        : T(toks), FEnd(end), C(ctx), Tr(tr)
    {
    }

    // After DECLARE: the variables up to BEGIN (pos at BEGIN on return).
    void Declarations(size_t &pos)
    {
        // Each declaration runs to its own semicolon. DECLARE followed at once by BEGIN is
        // accepted and declares nothing. The order of Tr.Variables is the order of declaration,
        // which a default that uses an earlier variable relies on.
        while (pos < FEnd && !T[pos].IsKeyword("BEGIN")) {
            const size_t i = StatementEnd(pos);
            Tr.Variables.append(Declaration(pos, i));
            pos = i + 1;
        }
        if (pos >= FEnd)
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: DECLARE without BEGIN"),
                                 6550);
    }

    // Stops in front of the closing word without consuming it, because only the caller knows which
    // words are legal there: Nested takes EXCEPTION and END, If takes ELSIF and ELSE. It also
    // returns quietly when the tokens run out, so each caller must check pos against FEnd.
    // inHandler passes down unchanged into nested blocks, IFs and loops, so RAISE is accepted at
    // any depth inside a handler.
    std::vector<BlockStep> Steps(size_t &pos, bool inHandler)
    {
        std::vector<BlockStep> out;
        while (pos < FEnd) {
            const Token &t = T[pos];
            // These words are looked for only where a statement starts. The END of a CASE
            // expression inside a statement is passed over by StatementEnd and does not close the
            // block.
            if (t.IsKeyword("END") || t.IsKeyword("EXCEPTION") || t.IsKeyword("ELSE") ||
                t.IsKeyword("ELSIF") || t.IsKeyword("WHEN"))
                return out;
            // A stray semicolon is an empty statement and yields no step.
            if (IsOp(pos, ";")) {
                ++pos;
                continue;
            }
            if (t.IsKeyword("BEGIN")) {
                ++pos;
                out.push_back(Nested(pos, inHandler));
                Expect(pos, ";", "END");
                continue;
            }
            if (t.IsKeyword("IF")) {
                ++pos;
                out.push_back(If(pos, inHandler));
                ExpectEnd(pos, "IF");
                continue;
            }
            // ForLoop gets pos still at FOR and consumes its own END LOOP, unlike If, which starts
            // after its keyword and leaves END IF to be checked here.
            if (t.IsKeyword("FOR")) {
                out.push_back(ForLoop(pos, inHandler));
                continue;
            }
            // Refused before StatementEnd is called, since constructs such as WHILE hold
            // semicolons of their own and reading to the first one would cut them in the middle.
            for (const char *kw : {"DECLARE", "LOOP", "WHILE", "EXIT", "CASE", "GOTO", "OPEN",
                                   "FETCH", "CLOSE", "EXECUTE", "RETURN", "CONTINUE"})
                if (t.IsKeyword(kw))
                    Refuse(QStringLiteral("PL/SQL %1 em um bloco").arg(QLatin1String(kw)));
            // From here on the statement is the range [pos, i), with i at its semicolon; the
            // helpers below take that range and leave pos alone.
            const size_t i = StatementEnd(pos);
            if (t.IsKeyword("RAISE")) {
                // A bare RAISE is one token, so any other token before the semicolon means an
                // exception was named.
                if (i != pos + 1)
                    Refuse(QStringLiteral("RAISE de uma exceção nomeada"));
                if (!inHandler)
                    Refuse(QStringLiteral("RAISE fora de um tratador de exceção"));
                BlockStep raise;
                raise.StepKind = BlockStep::Kind::Raise;
                out.push_back(raise);
            } else if (t.IsKeyword("RAISE_APPLICATION_ERROR"))
                out.push_back(RaiseError(pos, i));
            else if (t.IsKeyword("SELECT"))
                out.push_back(SelectInto(pos, i));
            else if (pos + 1 < i && IsOp(pos + 1, ":="))
                out.push_back(Assignment(pos, i));
            else
                out.push_back(SimpleStep(pos, i));
            pos = i + 1;
        }
        return out;
    }

    // After BEGIN: the steps, an optional WHEN OTHERS handler, END (pos after END).
    BlockStep Nested(size_t &pos, bool inHandler)
    {
        // The outermost block counts as the first level, since TranslateBlock enters through here
        // too.
        const Level level(*this);
        BlockStep block;
        block.StepKind = BlockStep::Kind::Block;
        // The body keeps the caller's inHandler: a block nested in a handler may re-raise from its
        // ordinary steps as well as from its own handler.
        block.Steps = Steps(pos, inHandler);
        if (pos < FEnd && T[pos].IsKeyword("EXCEPTION")) {
            ++pos;
            if (!(pos + 2 < FEnd && T[pos].IsKeyword("WHEN") && T[pos + 1].IsKeyword("OTHERS") &&
                  T[pos + 2].IsKeyword("THEN")))
                Refuse(QStringLiteral("tratador de exceção que não é WHEN OTHERS"));
            pos += 3;
            block.HasHandler = true;
            // Steps returns at WHEN, so a second WHEN after the OTHERS handler is noticed below
            // and refused rather than read as a statement.
            block.Handler = Steps(pos, true);
            if (pos < FEnd && T[pos].IsKeyword("WHEN"))
                Refuse(QStringLiteral("tratador de exceção que não é WHEN OTHERS"));
        }
        if (pos >= FEnd || !T[pos].IsKeyword("END"))
            Missing(pos);
        ++pos;
        return block;
    }

private:
    // The tokens, context and translation are held by reference and must outlive the parser.
    const std::vector<Token> &T;
    // One past the block's final END; trailing semicolons lie outside it. Lookahead is bounded by
    // this and not by T.size().
    size_t FEnd;
    Ctx &C;
    Translation &Tr;
    // Both sets hold upper-case names, so lookups must upper-case first. Each constant is in
    // FVariables too: it reads like a variable and differs only when it would be assigned.
    QSet<QString> FVariables, FConstants;
    // A list and not a set, so when an inner loop reuses the name of an outer one, leaving it
    // removes one entry and the outer row stays in scope.
    QStringList FRecords; // the rows of the FOR loops around the statement, innermost last
    int FDepth = 0;       // the blocks, IFs and FOR loops being read around pos

    // One level deeper while it lives; refused past kMaxBlockNesting.
    struct Level {
        BlockParser &P;
        explicit Level(BlockParser &p) : P(p)
        {
            // Level 255 is accepted and level 256 throws. An ELSIF holds its level while the rest
            // of the chain is read: with the outer block at 1 and its IF at 2, 253 ELSIFs reach
            // 255 and one more is refused.
            if (++P.FDepth > kMaxBlockNesting) {
                // A constructor that throws gets no destructor call, so the count is taken back by
                // hand.
                --P.FDepth;
                throw EDatabaseError(
                    QStringLiteral("ORA-06550: PLS-00123: program too large "
                                   "(blocos, IF e FOR LOOP aninhados em mais de %1 níveis)")
                        .arg(kMaxBlockNesting),
                    6550);
            }
        }
        ~Level() { --P.FDepth; }
        Level(const Level &) = delete;
        Level &operator=(const Level &) = delete;
    };

    // False at or past FEnd, which lets callers look ahead at k + 1 or beyond without a bounds
    // check of their own.
    bool IsOp(size_t k, const char *op) const
    {
        return k < FEnd && T[k].Type == TokenType::Op && T[k].Text == QLatin1String(op);
    }

    // Called where END was required. An ELSE, ELSIF or WHEN found there is named in the refusal,
    // which tells the user more than the general message about a missing END.
    [[noreturn]] void Missing(size_t pos) const
    {
        if (pos < FEnd &&
            (T[pos].IsKeyword("ELSE") || T[pos].IsKeyword("WHEN") || T[pos].IsKeyword("ELSIF")))
            Refuse(QStringLiteral("PL/SQL %1 neste ponto").arg(T[pos].Text.toUpper()));
        throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: block without END"), 6550);
    }

    // Consumes the operator op or throws, naming what came before it. At FEnd it passes silently:
    // in BEGIN BEGIN NULL; END the inner block takes the last END, and it is the outer Nested that
    // then reports its own as missing.
    void Expect(size_t &pos, const char *op, const char *after) const
    {
        if (pos < FEnd && !IsOp(pos, op))
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: missing '%1' after %2")
                                     .arg(QLatin1String(op), QLatin1String(after)),
                                 6550);
        if (pos < FEnd)
            ++pos;
    }

    // END IF; / END LOOP;
    void ExpectEnd(size_t &pos, const char *what) const
    {
        // Both words are required together, so an IF closed by a plain END is refused here instead
        // of ending the block around it.
        if (!(pos + 1 < FEnd && T[pos].IsKeyword("END") && T[pos + 1].IsKeyword(what)))
            Refuse(QStringLiteral("PL/SQL %1 sem END %1").arg(QLatin1String(what)));
        pos += 2;
        if (!IsOp(pos, ";"))
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: missing ';' after END %1")
                                     .arg(QLatin1String(what)),
                                 6550);
        ++pos;
    }

    // Index of the semicolon that ends the statement at b, counting only those outside
    // parentheses. Running out of tokens throws, so the index returned is always below FEnd and
    // the caller may continue at i + 1.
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

    // The first keyword kw in [b, e) outside parentheses, else e.
    size_t Find(size_t b, size_t e, const char *kw) const
    {
        // Skipping parentheses keeps a subquery's words out of the way: in SELECT (SELECT MAX(a)
        // FROM u) INTO x FROM t, a search for FROM that starts at INTO or before it stops at the
        // one before t.
        int depth = 0;
        for (size_t k = b; k < e; ++k) {
            if (IsOp(k, "("))
                ++depth;
            else if (IsOp(k, ")"))
                --depth;
            else if (depth == 0 && T[k].IsKeyword(kw))
                return k;
        }
        return e;
    }

    // The closing parenthesis of the one at b.
    size_t Closing(size_t b) const
    {
        // b must be at an opening parenthesis. For f(g(1), 2), started at the first one, depth
        // goes 1, 2, 1, 0 and the last parenthesis is returned.
        int depth = 0;
        for (size_t k = b; k < FEnd; ++k) {
            if (IsOp(k, "("))
                ++depth;
            else if (IsOp(k, ")") && --depth == 0)
                return k;
        }
        throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: missing ')'"), 6550);
    }

    // The text of toks[b, e) in the suite's SQL with the block's variables as binds; the
    // statement's own binds are the block's parameters. SQLCODE and SQLERRM, the error being
    // handled, are binds too (:"·SQL%CODE", :"·SQL%ERRM"), in the block's own expressions;
    // a SQL statement (inSql) cannot name them, as in Oracle (PLS-00231).
    QString Text(const std::vector<Token> &toks, size_t b, size_t e, bool inSql) const
    {
        // the statement's tables: a column of one of them hides a variable of its name
        QStringList tables;
        // Collected before any name is rewritten, because a select list comes ahead of its FROM. A
        // pair such as S.T counts wherever it stands if S is a known schema; otherwise the name
        // right after FROM, JOIN, UPDATE or INTO is taken.
        for (size_t k = b; k < e; ++k) {
            if (k + 2 < e && IsName(toks[k]) && toks[k + 1].Type == TokenType::Op &&
                toks[k + 1].Text == u'.' && IsName(toks[k + 2]) &&
                IsKnownSchema(toks[k].Text.toUpper()))
                tables << (toks[k].Text + u'.' + toks[k + 2].Text).toUpper();
            else if ((toks[k].IsKeyword("FROM") || toks[k].IsKeyword("JOIN") ||
                      toks[k].IsKeyword("UPDATE") || toks[k].IsKeyword("INTO")) &&
                     k + 1 < e && IsName(toks[k + 1]))
                tables << toks[k + 1].Text.toUpper();
        }
        auto isColumn = [&](const QString &name) {
            // With no resolver nothing is known to be a column, so a declared variable wins
            // wherever its name appears unqualified.
            if (!C.Resolver || !*C.Resolver)
                return false;
            return std::any_of(tables.begin(), tables.end(), [&](const QString &t) {
                return (*C.Resolver)(t, name) != FieldKind::Unknown;
            });
        };
        auto op = [&](size_t k, const char *o) {
            return k < e && toks[k].Type == TokenType::Op && toks[k].Text == QLatin1String(o);
        };
        auto closing = [&](size_t k) {
            // k must be at an opening parenthesis; the result is its partner, or e when there is
            // none. Unlike Closing it works on toks, which may be a rebuilt list and not T, and it
            // does not throw.
            int depth = 0;
            for (; k < e; ++k)
                if (op(k, "("))
                    ++depth;
                else if (op(k, ")") && --depth == 0)
                    return k;
            return e;
        };
        // INSERT INTO t (columns) VALUES (..): the column list names columns only; the values
        // have no table around them, so a name there is a variable when one is declared
        size_t colsFrom = e, colsTo = e, valuesFrom = e, valuesTo = e;
        // With tokens 0 to 9 of INSERT INTO t (a) VALUES (a), colsFrom is 3, colsTo 5, valuesFrom
        // 7 and valuesTo 9. Token 4 is copied as a column, while token 8 becomes a variable's bind
        // even though t has a column a. For other statements all four stay at e, which no index
        // reaches, so the range tests below are false.
        if (b < e && toks[b].IsKeyword("INSERT")) {
            size_t k = b + 1;
            while (k < e && !toks[k].IsKeyword("INTO"))
                ++k;
            ++k;
            // Steps over the table's name and its dots. It has to stop at a reserved word, so that
            // an INSERT without a column list leaves k on VALUES.
            while (k < e && ((IsName(toks[k]) && !IsReservedIdent(toks[k])) || op(k, ".")))
                ++k;
            if (op(k, "@") && k + 1 < e && IsName(toks[k + 1]))
                k += 2; // INTO s.t@LINK
            if (op(k, "(")) {
                colsFrom = k;
                colsTo = closing(k);
                k = colsTo + 1;
            }
            if (k < e && toks[k].IsKeyword("VALUES") && op(k + 1, "(")) {
                valuesFrom = k + 1;
                valuesTo = closing(k + 1);
            }
        }
        std::vector<Token> out;
        for (size_t k = b; k < e; ++k) {
            const Token &t = toks[k];
            if (t.Type == TokenType::Bind) {
                // The result is not needed here; the call is made so that the bind is entered
                // among the block's parameters even if it appears in this text alone.
                C.ParamIndex(t.Text);
                out.push_back(t);
                continue;
            }
            // Copied untouched: anything that is not a plain identifier, a name after a dot, which
            // belongs to what stands before it, and the names of an INSERT's column list. A quoted
            // name is therefore never matched with a variable.
            if (t.Type != TokenType::Ident || (k > b && op(k - 1, ".")) ||
                (k >= colsFrom && k < colsTo)) {
                out.push_back(t);
                continue;
            }
            const QString u = t.Text.toUpper();
            if (u == QLatin1String("SQL") && op(k + 1, "%") && k + 2 < e &&
                toks[k + 2].Type == TokenType::Ident) {
                // SQL%ROWCOUNT, SQL%FOUND, SQL%NOTFOUND: the rows of the last DML statement
                const QString attr = toks[k + 2].Text.toUpper();
                const Token rows = VariableBind(QStringLiteral("SQL%ROWCOUNT"));
                // ROWCOUNT is the bind itself, and the other two are comparisons made from it:
                // SQL%FOUND becomes ( bind > 0 ) and SQL%NOTFOUND becomes ( bind = 0 ). The
                // parentheses keep the comparison whole inside a larger condition such as NOT
                // SQL%FOUND.
                if (attr == QLatin1String("ROWCOUNT"))
                    out.push_back(rows);
                else if (attr == QLatin1String("FOUND") || attr == QLatin1String("NOTFOUND")) {
                    out.push_back(MakeOp(QStringLiteral("(")));
                    out.push_back(rows);
                    out.push_back(MakeOp(attr == QLatin1String("FOUND") ? QStringLiteral(">")
                                                                        : QStringLiteral("=")));
                    Token zero;
                    zero.Type = TokenType::Number;
                    zero.Text = QStringLiteral("0");
                    out.push_back(zero);
                    out.push_back(MakeOp(QStringLiteral(")")));
                } else
                    Refuse(QStringLiteral("SQL%%1").arg(attr));
                // Two here and one from the loop pass over all three tokens: SQL, the percent sign
                // and the attribute.
                k += 2;
                continue;
            }
            // A loop row is usable only through a column, so r.total becomes the single bind
            // ·R.TOTAL. This comes before the variable test, which would reject the name because
            // of the dot after it.
            if (FRecords.contains(u) && op(k + 1, ".") && k + 2 < e && IsName(toks[k + 2])) {
                out.push_back(VariableBind(u + u'.' + toks[k + 2].Text.toUpper()));
                k += 2;
                continue;
            }
            // Strictly between the parentheses of VALUES, where the table's columns are not in
            // scope and so cannot hide a variable.
            const bool inValues = k > valuesFrom && k < valuesTo;
            // What follows the name can show that it is no variable: "(" makes it a call, "." a
            // qualifier and "=>" the name of a parameter. After that a column of the statement's
            // tables wins, except inside VALUES.
            if (FVariables.contains(u) && !op(k + 1, "(") && !op(k + 1, ".") && !op(k + 1, "=>") &&
                (inValues || !isColumn(u))) {
                out.push_back(VariableBind(u));
                continue;
            }
            // A variable declared under either name has priority, and so does a column of that
            // name in a SQL statement; only what is left means the error being handled.
            if ((u == QLatin1String("SQLCODE") || u == QLatin1String("SQLERRM")) &&
                !FVariables.contains(u) && !op(k + 1, ".") && !op(k + 1, "=>") &&
                !(inSql && isColumn(u))) {
                if (inSql)
                    throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00231: function '%1' may "
                                                        "not be used in SQL")
                                             .arg(u),
                                         6550);
                // SQLERRM with an argument asks for the message of a given number, which the bind,
                // holding the current error's text, cannot answer.
                if (op(k + 1, "("))
                    Refuse(QStringLiteral("%1 com um número de erro").arg(u));
                out.push_back(VariableBind(u == QLatin1String("SQLCODE")
                                               ? QStringLiteral("SQL%CODE")
                                               : QStringLiteral("SQL%ERRM")));
                continue;
            }
            out.push_back(t);
        }
        return TokensToOracle(out, 0, out.size());
    }

    // An expression or condition of the block.
    QString Text(size_t b, size_t e) const { return Text(T, b, e, false); }
    // A SQL statement of the block (DML, a FOR loop's query, SELECT .. INTO).
    QString SqlText(size_t b, size_t e) const { return Text(T, b, e, true); }

    // The range without any substitution, used in messages. Unlike Text it enters no parameter and
    // turns no name into a bind.
    QString Written(size_t b, size_t e) const { return TokensToOracle(T, b, e); }

    // name [CONSTANT] type [NOT NULL] [:= | DEFAULT expr] in [b, i)
    BlockVariable Declaration(size_t b, size_t i)
    {
        BlockVariable v;
        // A quoted name is refused as well, which fits Text, where only plain identifiers are
        // matched with variables.
        if (T[b].Type != TokenType::Ident || IsReservedIdent(T[b]))
            Refuse(QStringLiteral("declaração \"%1\"").arg(Written(b, i)));
        for (const char *kw : {"CURSOR", "TYPE", "SUBTYPE", "PRAGMA", "PROCEDURE", "FUNCTION"})
            if (T[b].IsKeyword(kw))
                Refuse(QStringLiteral("declaração %1 em um bloco").arg(QLatin1String(kw)));
        v.Name = T[b].Text.toUpper();
        // Names were upper-cased first, so total and Total count as the same declaration.
        if (FVariables.contains(v.Name))
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00371: at most one declaration "
                                                "for '%1' is permitted")
                                     .arg(v.Name),
                                 6550);
        size_t k = b + 1;
        const bool constant = k < i && T[k].IsKeyword("CONSTANT");
        if (constant)
            ++k;
        if (k >= i)
            Refuse(QStringLiteral("declaração \"%1\"").arg(Written(b, i)));
        if (T[k].IsKeyword("EXCEPTION"))
            Refuse(QStringLiteral("declaração de exceção em um bloco"));
        // tbl.col%TYPE, schema.tbl.col%TYPE
        size_t pct = k;
        // Runs over a dotted name to see whether a percent sign follows. For NUMBER(5) it stops at
        // the parenthesis and the type is read by the other branch.
        while (pct < i && (IsName(T[pct]) || IsOp(pct, ".")))
            ++pct;
        if (IsOp(pct, "%") && pct + 1 < i) {
            if (!T[pct + 1].IsKeyword("TYPE"))
                Refuse(QStringLiteral("%%1 em uma declaração").arg(T[pct + 1].Text.toUpper()));
            QStringList parts;
            // Steps by two to skip the dots: s.emp.sal%TYPE gives S, EMP, SAL, and the resolver is
            // asked for column SAL of S.EMP. With a single part, or without a resolver, v.Kind
            // keeps its initial value.
            for (size_t n = k; n < pct; n += 2)
                parts << T[n].Text.toUpper();
            if (parts.size() >= 2 && C.Resolver && *C.Resolver)
                v.Kind = (*C.Resolver)(parts.mid(0, parts.size() - 1).join(u'.'), parts.last());
            k = pct + 2;
        } else {
            const QString type = T[k].Text.toUpper();
            ++k;
            QStringList bounds;
            if (IsOp(k, "(")) {
                const size_t close = Closing(k);
                // Only number tokens are kept, so the unit in VARCHAR2(20 CHAR) is passed over and
                // the bounds are just 20.
                for (size_t n = k + 1; n < close; ++n)
                    if (T[n].Type == TokenType::Number)
                        bounds << T[n].Text;
                k = close + 1;
            }
            // The scale decides: NUMBER(10) and NUMBER(10,0) are Integer, while NUMBER(10,2) and a
            // bare NUMBER are Float, as those may hold a fraction.
            if (type == QLatin1String("NUMBER") || type == QLatin1String("NUMERIC") ||
                type == QLatin1String("DECIMAL"))
                v.Kind = bounds.size() == 1 || (bounds.size() == 2 && bounds[1].toInt() == 0)
                             ? FieldKind::Integer
                             : FieldKind::Float;
            else if (type == QLatin1String("FLOAT") || type == QLatin1String("REAL"))
                v.Kind = FieldKind::Float;
            else if (type == QLatin1String("INTEGER") || type == QLatin1String("INT") ||
                     type == QLatin1String("SMALLINT") || type == QLatin1String("PLS_INTEGER") ||
                     type == QLatin1String("BINARY_INTEGER") || type == QLatin1String("NATURAL") ||
                     type == QLatin1String("POSITIVE"))
                v.Kind = FieldKind::Integer;
            else if (type == QLatin1String("VARCHAR2") || type == QLatin1String("VARCHAR") ||
                     type == QLatin1String("NVARCHAR2") || type == QLatin1String("STRING") ||
                     type == QLatin1String("CHAR") || type == QLatin1String("NCHAR") ||
                     type == QLatin1String("LONG")) {
                v.Kind = FieldKind::String;
                v.Padded = type == QLatin1String("CHAR") || type == QLatin1String("NCHAR");
                // CHAR without a length is CHAR(1). The other types get 0, which is then an error
                // for all but LONG, the one type here that is declared without a length.
                v.Size = bounds.isEmpty() ? (v.Padded ? 1 : 0) : bounds[0].toInt();
                if (v.Size == 0 && type != QLatin1String("LONG"))
                    throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00215: string length "
                                                        "constraints must be in range (1 .. "
                                                        "32767) (%1)")
                                             .arg(v.Name),
                                         6550);
            } else if (type == QLatin1String("DATE") || type == QLatin1String("TIMESTAMP"))
                v.Kind = FieldKind::Date;
            else if (type == QLatin1String("CLOB") || type == QLatin1String("NCLOB"))
                v.Kind = FieldKind::Memo;
            else if (type == QLatin1String("BLOB") || type == QLatin1String("RAW"))
                v.Kind = FieldKind::Blob;
            else
                Refuse(QStringLiteral("variável do tipo %1").arg(type));
        }
        bool notNull = false;
        if (k + 1 < i && T[k].IsKeyword("NOT") && T[k + 1].IsKeyword("NULL")) {
            notNull = true;
            k += 2;
        }
        if (k < i) {
            // Whatever is left after the type must be := or DEFAULT with at least one token behind
            // it; anything else, such as a stray word, refuses the whole declaration.
            if (!(IsOp(k, ":=") || T[k].IsKeyword("DEFAULT")) || k + 1 >= i)
                Refuse(QStringLiteral("declaração \"%1\"").arg(Written(b, i)));
            v.Default = Text(k + 1, i);
        }
        if ((notNull || constant) && v.Default.isEmpty())
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00218: a variable declared NOT "
                                                "NULL or CONSTANT must have an initialization "
                                                "assignment (%1)")
                                     .arg(v.Name),
                                 6550);
        // Entered only after the default was translated, so a default can use variables declared
        // earlier but not the one being declared.
        FVariables.insert(v.Name);
        if (constant)
            FConstants.insert(v.Name);
        return v;
    }

    // IF/ELSIF cond THEN steps [ELSIF ..] [ELSE steps]; pos after IF or ELSIF, at END on
    // return.
    BlockStep If(size_t &pos, bool inHandler)
    {
        const Level level(*this);
        size_t then = pos;
        // The scan also stops at a semicolon, so an IF that lacks its THEN is reported instead of
        // borrowing the THEN of a later statement.
        while (then < FEnd && !T[then].IsKeyword("THEN") && !IsOp(then, ";"))
            ++then;
        if (then >= FEnd || !T[then].IsKeyword("THEN") || then == pos)
            Refuse(QStringLiteral("PL/SQL IF sem THEN"));
        BlockStep step;
        step.StepKind = BlockStep::Kind::If;
        step.Condition = Text(pos, then);
        pos = then + 1;
        step.Steps = Steps(pos, inHandler);
        // For an If step, Handler holds the ELSE branch. IF a THEN x; ELSIF b THEN y; ELSE z; END
        // IF becomes a step for a with x in Steps and, in Handler, one step for b whose own
        // Handler is z. The inner calls leave pos at END, so the whole chain shares the single END
        // IF checked in Steps.
        if (pos < FEnd && T[pos].IsKeyword("ELSIF")) {
            ++pos;
            step.Handler.push_back(If(pos, inHandler));
        } else if (pos < FEnd && T[pos].IsKeyword("ELSE")) {
            ++pos;
            step.Handler = Steps(pos, inHandler);
        }
        return step;
    }

    // FOR r IN (SELECT ..) LOOP steps END LOOP;
    BlockStep ForLoop(size_t &pos, bool inHandler)
    {
        const Level level(*this);
        // pos is at FOR; the loop's name must be a plain identifier, and the bound guarantees that
        // a token exists at open.
        if (!(pos + 3 < FEnd && T[pos + 1].Type == TokenType::Ident && T[pos + 2].IsKeyword("IN")))
            Refuse(QStringLiteral("PL/SQL FOR nesta forma"));
        BlockStep step;
        step.StepKind = BlockStep::Kind::ForLoop;
        step.Record = T[pos + 1].Text.toUpper();
        const size_t open = pos + 3;
        if (!IsOp(open, "(")) {
            // These tests only choose the message: a number, a minus sign or REVERSE points to a
            // numeric range, anything else to a named cursor. Both forms are refused.
            if (T[open].Type == TokenType::Number || IsOp(open, "-") ||
                T[open].IsKeyword("REVERSE"))
                Refuse(QStringLiteral("laço FOR numérico (FOR i IN a .. b)"));
            Refuse(QStringLiteral("laço FOR sobre um cursor (só FOR r IN (SELECT ..))"));
        }
        const size_t close = Closing(open);
        if (!(T[open + 1].IsKeyword("SELECT") || T[open + 1].IsKeyword("WITH")))
            Refuse(QStringLiteral("laço FOR sobre \"%1\"").arg(Written(open + 1, close)));
        // Translated before the record is pushed, so the query can use the rows of outer loops but
        // not the row it is about to produce.
        step.Sql = SqlText(open + 1, close);
        if (!(close + 1 < FEnd && T[close + 1].IsKeyword("LOOP")))
            Refuse(QStringLiteral("PL/SQL FOR sem LOOP"));
        pos = close + 2;
        // In scope for the steps of the body only; the push and the removal must stay paired
        // around Steps.
        FRecords << step.Record;
        step.Steps = Steps(pos, inHandler);
        FRecords.removeLast();
        ExpectEnd(pos, "LOOP");
        return step;
    }

    // SELECT items INTO targets FROM ..; in [b, i)
    BlockStep SelectInto(size_t b, size_t i)
    {
        // INTO is searched for outside parentheses, so one cannot be found inside a subquery.
        // Without a FROM the second search returns i, and the targets then run to the end of the
        // statement.
        const size_t into = Find(b, i, "INTO");
        if (into == i)
            Refuse(QStringLiteral("SELECT sem INTO em um bloco"));
        const size_t from = Find(into, i, "FROM");
        BlockStep step;
        step.StepKind = BlockStep::Kind::SelectInto;
        for (size_t k = into + 1; k < from; ++k) {
            if (IsOp(k, ","))
                continue;
            BlockStep::Arg target = Target(k);
            // Each target is exactly one token, so it must be followed by a comma or by the end of
            // the list; r.x or an indexed element is refused here.
            if (!(k + 1 == from || IsOp(k + 1, ",")))
                Refuse(QStringLiteral("SELECT .. INTO \"%1\"").arg(Written(into + 1, from)));
            step.Into.append(target);
        }
        if (step.Into.isEmpty())
            Refuse(QStringLiteral("SELECT .. INTO sem um destino"));
        // The SQL is built from a copy with INTO and its targets cut out: SELECT a INTO x FROM t
        // gives SELECT a FROM t. Left in, the first target would be taken by Text for a table
        // name, and the targets would become binds in the query.
        std::vector<Token> query(T.begin() + long(b), T.begin() + long(into));
        query.insert(query.end(), T.begin() + long(from), T.begin() + long(i));
        step.Sql = Text(query, 0, query.size(), true);
        return step;
    }

    // A bind or a variable that takes a value (at k).
    BlockStep::Arg Target(size_t k) const
    {
        // Exactly one of Param and Local is set on return. ParamIndex counts from 1 and Param from
        // 0, hence the subtraction. Constants and loop rows are told apart from unknown names so
        // that each gets its own error.
        BlockStep::Arg target;
        if (T[k].Type == TokenType::Bind)
            target.Param = C.ParamIndex(T[k].Text) - 1;
        else if (T[k].Type == TokenType::Ident && FVariables.contains(T[k].Text.toUpper())) {
            target.Local = T[k].Text.toUpper();
            if (FConstants.contains(target.Local))
                throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00363: expression '%1' "
                                                    "cannot be used as an assignment target")
                                         .arg(target.Local),
                                     6550);
        } else if (T[k].Type == TokenType::Ident && FRecords.contains(T[k].Text.toUpper()))
            Refuse(QStringLiteral("atribuição à linha de um laço FOR"));
        else
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must be "
                                                "declared")
                                     .arg(T[k].Text.toUpper()),
                                 6550);
        return target;
    }

    // RAISE_APPLICATION_ERROR(number, message [, keep])
    BlockStep RaiseError(size_t b, size_t i)
    {
        BlockStep step;
        step.StepKind = BlockStep::Kind::RaiseError;
        // The parenthesis after the name must close on the last token before the semicolon, so
        // nothing may follow the argument list.
        if (!(IsOp(b + 1, "(") && Closing(b + 1) == i - 1))
            Refuse(QStringLiteral("RAISE_APPLICATION_ERROR sem os seus argumentos"));
        size_t a = b + 2;
        int depth = 0;
        for (size_t k = b + 2; k < i; ++k) {
            // The final parenthesis arrives with depth 0, so it fails the second test and reaches
            // the third, where it ends the last argument just as a comma ends the others. Commas
            // inside nested calls have a depth above 0 and do not split.
            if (IsOp(k, "("))
                ++depth;
            else if (IsOp(k, ")") && depth > 0)
                --depth;
            else if (k == i - 1 || (depth == 0 && IsOp(k, ","))) {
                // An empty argument ends the reading, and the count below then decides whether
                // enough were given.
                if (a == k)
                    break;
                BlockStep::Arg arg;
                arg.Expr = Text(a, k);
                step.Args.append(arg);
                a = k + 1;
            }
        }
        if (step.Args.size() < 2 || step.Args.size() > 3)
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00306: wrong number or types of "
                                                "arguments in call to 'RAISE_APPLICATION_ERROR'"),
                                 6550);
        // The optional third argument is accepted, and its expression translated, but the step
        // carries just the number and the message.
        step.Args.resize(2);
        return step;
    }

    // target := expression; in [b, i): a routine call keeps its OUT arguments, anything else is
    // evaluated as an expression of the suite's SQL.
    BlockStep Assignment(size_t b, size_t i)
    {
        // The target is resolved first, so an undeclared or constant name is reported before its
        // value is looked at.
        const BlockStep::Arg target = Target(b);
        if (b + 2 >= i)
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: an assignment without "
                                                "its value"),
                                 6550);
        // name[.name ..][(args)] up to the end: a call
        QStringList parts;
        size_t k = b + 2;
        // Collects the leading dotted name of the value and leaves k just after it, at the end, at
        // an argument list or at an operator.
        while (k < i && IsName(T[k])) {
            parts << T[k].Text;
            ++k;
            if (IsOp(k, ".") && k + 1 < i)
                ++k;
            else
                break;
        }
        if (k + 1 < i && IsOp(k, "@") && IsName(T[k + 1]))
            k += 2; // f@LINK(..)
        // a variable, or a column of a FOR loop's row (r.col), is a value, not a call
        const bool value = (parts.size() == 1 && FVariables.contains(parts[0].toUpper())) ||
                           (parts.size() == 2 && k == i && FRecords.contains(parts[0].toUpper()));
        // The call has to be the entire value: x := p.f(1) qualifies, but in x := p.f(1) + 1 the
        // parenthesis closes before i - 1, so the whole is evaluated as an expression.
        const bool callShape =
            !parts.isEmpty() && (k == i || (IsOp(k, "(") && Closing(k) == i - 1)) && !value;
        // A dotted name is treated as a call even if no such routine is registered, and Call then
        // reports it as undeclared. A single name must be found first, otherwise it falls through
        // to an expression.
        if (callShape && (parts.size() > 1 || FindRoutine(parts))) {
            BlockStep step = Call(b + 2, i, true);
            step.Target = target.Param;
            step.TargetLocal = target.Local;
            return step;
        }
        BlockStep step;
        step.StepKind = BlockStep::Kind::Assign;
        step.Target = target.Param;
        step.TargetLocal = target.Local;
        step.Sql = Text(b + 2, i);
        return step;
    }

    // A statement that holds no other: NULL, COMMIT, ROLLBACK, DML or a procedure call.
    BlockStep SimpleStep(size_t b, size_t i)
    {
        BlockStep step;
        const Token &first = T[b];
        // These words count only when they stand alone. Anything longer goes on to Call, which
        // raises an error unless it finds a routine of that name.
        if (first.IsKeyword("NULL") && i == b + 1) {
            step.StepKind = BlockStep::Kind::Null;
        } else if (first.IsKeyword("COMMIT") && i == b + 1) {
            step.StepKind = BlockStep::Kind::Commit;
        } else if (first.IsKeyword("ROLLBACK") && i == b + 1) {
            step.StepKind = BlockStep::Kind::Rollback;
        } else if (first.IsKeyword("INSERT") || first.IsKeyword("UPDATE") ||
                   first.IsKeyword("DELETE")) {
            step.StepKind = BlockStep::Kind::Sql;
            step.Sql = SqlText(b, i);
        } else
            step = Call(b, i, false);
        return step;
    }

    // name[(args)] in [b, i): a registered routine, a function when asFunction.
    BlockStep Call(size_t b, size_t i, bool asFunction)
    {
        BlockStep step;
        size_t k = b;
        QStringList parts;
        while (k < i && IsName(T[k])) {
            parts << T[k].Text;
            ++k;
            if (IsOp(k, "."))
                ++k;
            else
                break;
        }
        // Catches statements that do not begin with a usable name, quoting them as written, before
        // the routine lookup can report a misleading undeclared identifier.
        if (parts.isEmpty() || IsReservedIdent(T[b]) || T[b].IsKeyword("IF") ||
            T[b].IsKeyword("BEGIN"))
            Refuse(QStringLiteral("instrução PL/SQL \"%1\" em um bloco").arg(Written(b, i)));
        // pkg.proc@LINK(..): the routine of the linked database
        QString written;
        if (k + 1 < i && IsOp(k, "@") && IsName(T[k + 1])) {
            written = T[k + 1].Text.toUpper();
            k += 2;
        }
        // written stays empty when the call names no link of its own, and LinkOf settles which
        // link applies in either case.
        step.Link = C.LinkOf(written);
        const Routine *r = FindRoutine(parts);
        if (!r)
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00201: identifier '%1' "
                                                "must be declared")
                                     .arg(parts.join(u'.').toUpper()),
                                 6550);
        // A function's result needs a target and a procedure has none to give, so each kind is
        // accepted only in its own place: functions from Assignment, procedures as statements.
        if (asFunction && !r->IsFunction)
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00222: no function with "
                                                "name '%1' exists in this scope")
                                     .arg(r->Name),
                                 6550);
        if (!asFunction && r->IsFunction)
            throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00221: '%1' is not a "
                                                "procedure or is undefined")
                                     .arg(r->Name),
                                 6550);
        step.Routine = r->Name;
        QStringList names; // of each argument, empty for one given by position
        // With k at i the call has no parentheses at all and so no arguments; otherwise the list
        // must reach to the last token.
        if (k < i) {
            if (!IsOp(k, "(") || !IsOp(i - 1, ")"))
                Refuse(QStringLiteral("instrução PL/SQL \"%1\" em um bloco").arg(Written(b, i)));
            size_t a = k + 1;
            int d = 0;
            QString name; // of the argument being read, when given by name
            // a is the start of the current argument and d the nesting inside it. The list's own
            // closing parenthesis comes at d equal to 0, is not counted, and ends the last
            // argument at m == i - 1.
            for (size_t m = k + 1; m < i; ++m) {
                if (IsOp(m, "("))
                    ++d;
                else if (IsOp(m, ")") && d > 0)
                    --d;
                else if (IsOp(m, "=>")) {
                    // The arrow must be the second token of an argument at the outer level. Then a
                    // moves past it, so the name is kept apart and the value is read like any
                    // other.
                    if (d > 0 || m != a + 1 || !IsName(T[a]))
                        Refuse(QStringLiteral("\"=>\" que não segue o nome de um parâmetro"));
                    name = T[a].Text;
                    a = m + 1;
                    continue;
                }
                if ((d == 0 && IsOp(m, ",")) || m == i - 1) {
                    if (a == m && m == i - 1 && step.Args.isEmpty() && names.isEmpty())
                        break; // f()
                    if (a == m)
                        throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: an argument "
                                                            "of %1 is missing")
                                                 .arg(r->Name),
                                             6550);
                    // Kept in step with step.Args, one entry for each argument, so an index into
                    // one is an index into the other.
                    names << name;
                    name.clear();
                    BlockStep::Arg arg;
                    // A lone bind or variable is kept as a reference, so that an OUT argument has
                    // somewhere to put its value. In p(:a, v, v + 1) the three become a Param, a
                    // Local and an Expr.
                    if (m == a + 1 && T[a].Type == TokenType::Bind)
                        arg.Param = C.ParamIndex(T[a].Text) - 1;
                    else if (m == a + 1 && T[a].Type == TokenType::Ident &&
                             FVariables.contains(T[a].Text.toUpper()))
                        arg.Local = T[a].Text.toUpper();
                    else
                        arg.Expr = Text(a, m);
                    step.Args.append(arg);
                    a = m + 1;
                }
            }
        }
        if (std::any_of(names.begin(), names.end(),
                        [](const QString &n) { return !n.isEmpty(); })) {
            // put in parameter order; one left to its default is an empty Arg
            const QVector<int> at = ArgumentPositions(*r, names, false);
            // at gives, for each parameter, the index of its argument, or a negative number if it
            // has none. For parameters a and b called as p(b => 2, a => 1), at is 1, 0 and the
            // placed values are 1, 2.
            QVector<BlockStep::Arg> placed(at.size());
            for (int p = 0; p < at.size(); ++p)
                if (at[p] >= 0)
                    placed[p] = step.Args[at[p]];
            step.Args = placed;
        } else
            CheckArity(*r, step.Args.size());
        // a routine that declares its defaults gets each parameter left out as its default, an
        // explicit NULL staying NULL
        if (!r->Defaults.isEmpty()) {
            // Trailing parameters that were left out need an Arg before they can be given a
            // default. An argument counts as left out when it has no Param, Local or Expr; a blank
            // default becomes NULL. The default's text goes in as declared, without passing
            // through Text.
            step.Args.resize(r->MaxArgs);
            for (int p = 0; p < r->MaxArgs; ++p) {
                BlockStep::Arg &arg = step.Args[p];
                if (arg.Param < 0 && arg.Local.isEmpty() && arg.Expr.isEmpty()) {
                    arg.Expr = r->Defaults.value(p).trimmed();
                    if (arg.Expr.isEmpty())
                        arg.Expr = QStringLiteral("NULL");
                }
            }
        }
        // Checked after placing and defaults, when positions are final. An OUT argument must be a
        // bind or a variable that is not constant. A parameter beyond the arguments present is
        // skipped, but one left as a gap or filled with a default is refused. OutArgs counts from
        // 0 and the message from 1.
        for (int out : r->OutArgs)
            if (out < step.Args.size() && step.Args[out].Param < 0 &&
                (step.Args[out].Local.isEmpty() || FConstants.contains(step.Args[out].Local)))
                throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00363: expression "
                                                    "cannot be used as an assignment "
                                                    "target (argument %1 of %2)")
                                         .arg(out + 1)
                                         .arg(r->Name),
                                     6550);
        return step;
    }
};

} // namespace

void TranslateBlock(const std::vector<Token> &toks, Translation &tr,
                    const ColumnKindResolver *resolver, const QString &link)
{
    // [DECLARE declarations] BEGIN step; ... [EXCEPTION WHEN OTHERS THEN step; ...] END [;]
    size_t end = toks.size();
    // Drops every trailing semicolon, so that the block's last token is its END and end can serve
    // as the parser's limit.
    while (end > 0 && toks[end - 1].Type == TokenType::Op && toks[end - 1].Text == u';')
        --end;
    // At least an opening word and END are needed; testing the size first also keeps toks[end - 1]
    // in range for empty input.
    if (end < 2 || !toks[end - 1].IsKeyword("END"))
        throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: block without END"), 6550);
    // The context writes straight into the translation's parameters and links, so they collect
    // across every statement of the block and a bind used twice can refer to one parameter.
    Ctx ctx{&tr.Params, &tr.ParamKeys, resolver, {}, link.toUpper(), &tr.Links};
    BlockParser parser(toks, end, ctx, tr);
    // Starts behind the first token, which is taken as BEGIN unless it is DECLARE; the caller has
    // to send only such text here.
    size_t pos = 1;
    if (toks[0].IsKeyword("DECLARE")) {
        parser.Declarations(pos);
        ++pos; // BEGIN
    }
    BlockStep outer = parser.Nested(pos, false);
    // Nested stops after the END that matches the first BEGIN. If that is not the last token, as
    // in BEGIN NULL; END; BEGIN NULL; END, what remains is refused.
    if (pos != end)
        throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: text after the block's END"),
                             6550);
    // The outer block is kept as one Block step only when it has a handler, which needs that step
    // to hold it. Otherwise its steps go directly into tr.Block, so whoever reads tr.Block must
    // expect both shapes.
    if (outer.HasHandler)
        tr.Block.append(outer);
    else
        for (BlockStep &step : outer.Steps)
            tr.Block.append(std::move(step));
}

} // namespace orlex::engine::translator
