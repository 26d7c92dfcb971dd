// Expressions: arithmetic and concatenation chains as calls with explicit operands.
#include "platform/db/engine/translator/Rewriter.h"

#include "platform/rtl/SysUtils.h"

#include <QLatin1String>

namespace orlex::engine::translator {

namespace {

// Each operator of a chain is a level of the call it becomes (ORA_ADD(ORA_ADD(a, b), c)), and
// SQLite refuses expressions deeper than 1,000: a longer chain is refused as it is read,
// before its text is built.
constexpr size_t kMaxOperators = 1000;

} // namespace

bool LevelRewriter::IsBoundary(const Node &n) const
{
    if (n.Kind != Node::Tok)
        return false;
    if (n.T.Type == TokenType::Op)
        return !(n.T.Text == u'+' || n.T.Text == u'-' || n.T.Text == u'*' || n.T.Text == u'/' ||
                 n.T.Text == QLatin1String("||"));
    return IsReservedIdent(n.T);
}

size_t LevelRewriter::Operand(size_t k) const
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

// Arithmetic and concatenation become calls with explicit operands, so that Oracle's
// precedence (|| as + and -), NULL rule and decimal results hold.
// TO_CHAR(date) without a mask gives the session's date format.
void LevelRewriter::DateToChar()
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

// A minus sign before a text (a literal, a bind, a text column): Oracle reads the text as a
// number ('1,5' is 1.5) and negates it, where SQLite would read its leading digits (-1).
void LevelRewriter::UnaryMinus()
{
    for (size_t k = 0; k + 1 < S.size(); ++k) {
        if (!IsOp(S[k], "-") || S[k + 1].Kind != Node::Tok)
            continue;
        // unary: at the start, after an operator (not a closing one) or a keyword
        const bool unary =
            k == 0 || (S[k - 1].Kind == Node::Tok &&
                       (S[k - 1].T.Type == TokenType::Op || IsReservedIdent(S[k - 1].T)));
        const Token &v = S[k + 1].T;
        const bool text = v.Type == TokenType::String ||
                          (v.Type == TokenType::Atom && v.Text.startsWith(u'?') &&
                           v.Kind == FieldKind::Unknown) ||
                          ((v.Type == TokenType::Atom || v.Type == TokenType::Ident) &&
                           (v.Kind == FieldKind::String || v.Kind == FieldKind::Memo));
        if (!unary || !text || (v.Type == TokenType::Ident && CallFollows(k + 1)))
            continue;
        const QString operand = v.Type == TokenType::Ident ? RenderIdent(v) : v.Text;
        Replace(k, k + 2,
                MakeAtom(QStringLiteral("ORA_SUB(0, ") + operand + u')', FieldKind::Float));
    }
}

void LevelRewriter::Chains()
{
    UnaryMinus();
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
            if (opText.size() == kMaxOperators)
                throw EDatabaseError(
                    QStringLiteral(
                        "ORA-00900: invalid SQL statement (uma expressão de mais de %1 operadores)")
                        .arg(kMaxOperators),
                    900);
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

QString LevelRewriter::Render(const std::vector<std::pair<size_t, size_t>> &opnds,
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
            cur = Term{(ops[i] == u'*' ? QStringLiteral("ORA_MUL(") : QStringLiteral("ORA_DIV(")) +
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
            result = Term{QStringLiteral("ORA_CONCAT(") + concat.join(QStringLiteral(", ")) + u')',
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
            k = (result.Kind == FieldKind::Date || t.Kind == FieldKind::Date) ? FieldKind::Date
                                                                              : FieldKind::Float;
        else
            k = (result.Kind == FieldKind::Date && t.Kind != FieldKind::Date) ? FieldKind::Date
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

} // namespace orlex::engine::translator
