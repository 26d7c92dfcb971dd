#include "platform/db/engine/translator/Blocks.h"

#include "platform/db/engine/translator/Rewriter.h"
#include "platform/rtl/SysUtils.h"

#include <QLatin1String>
#include <algorithm>

namespace orlex::engine::translator {

namespace {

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
        QStringList names; // of each argument, empty for one given by position
        if (k < i) {
            if (!(toks[k].Type == TokenType::Op && toks[k].Text == u'(') ||
                !(toks[i - 1].Type == TokenType::Op && toks[i - 1].Text == u')'))
                Refuse(QStringLiteral("PL/SQL statement \"%1\" in a block")
                           .arg(TokensToOracle(toks, b, i)));
            size_t a = k + 1;
            int d = 0;
            QString name; // of the argument being read, when given by name
            for (size_t m = k + 1; m < i; ++m) {
                const Token &t = toks[m];
                if (t.Type == TokenType::Op && t.Text == u'(')
                    ++d;
                else if (t.Type == TokenType::Op && t.Text == u')' && d > 0)
                    --d;
                else if (t.Type == TokenType::Op && t.Text == QLatin1String("=>")) {
                    if (d > 0 || m != a + 1 ||
                        !(toks[a].Type == TokenType::Ident || toks[a].Type == TokenType::Quoted))
                        Refuse(QStringLiteral("\"=>\" other than after a parameter's name"));
                    name = toks[a].Text;
                    a = m + 1;
                    continue;
                }
                if ((d == 0 && t.Type == TokenType::Op && t.Text == u',') || m == i - 1) {
                    if (a == m && m == i - 1 && step.Args.isEmpty() && names.isEmpty())
                        break; // f()
                    if (a == m)
                        throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: an argument "
                                                            "of %1 is missing")
                                                 .arg(r->Name),
                                             6550);
                    names << name;
                    name.clear();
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
        if (std::any_of(names.begin(), names.end(),
                        [](const QString &n) { return !n.isEmpty(); })) {
            // put in parameter order; one left to its default is an empty Arg
            const QVector<int> at = ArgumentPositions(*r, names, false);
            QVector<BlockStep::Arg> placed(at.size());
            for (int p = 0; p < at.size(); ++p)
                if (at[p] >= 0)
                    placed[p] = step.Args[at[p]];
            step.Args = placed;
        } else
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

} // namespace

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

} // namespace orlex::engine::translator
