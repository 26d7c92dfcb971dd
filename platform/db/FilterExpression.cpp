/*
 * Parses the text of a filter into a tree and evaluates that tree against the current row of a
 * data set. The parser is recursive descent with one token held at a time: Next scans it, the
 * Parse methods consume it, and they call each other in order of precedence, OR loosest, then AND,
 * then NOT. Comparisons and IS NULL tests are the leaves, and a join owns its children. Field
 * names stay text in the tree and are looked up at each evaluation, so CheckFields exists to find
 * missing ones beforehand. Syntax errors are raised through DatabaseError.
 */
#include "platform/db/FilterExpression.h"

#include "platform/db/DataSet.h"

#include <algorithm>

using orlex::db::CompareValues;
using orlex::db::DatabaseError;
using orlex::db::IsDateType;
using orlex::db::IsFloatType;
using orlex::db::IsIntType;

// FieldByName is called for its error alone. Eval stops early in AND and OR, so without this walk
// a missing field on the right of an AND would show only once some row made the left side true.
void TFilterExpression::CheckFields(const TDataSet *ds) const
{
    for (const Operand *o : {&L, &R})
        if (!o->Field.isEmpty())
            ds->FieldByName(o->Field);
    if (A)
        A->CheckFields(ds);
    if (B)
        B->CheckFields(ds);
}

namespace {

class FilterParser {
public:
    // Loads the first token, since the Parse methods expect the current token to be scanned
    // already.
    explicit FilterParser(const QString &text) : FText(text) { Next(); }

    std::unique_ptr<TFilterExpression> Parse()
    {
        auto e = ParseOr();
        // A complete expression with tokens left over, as in "A = 1 B = 2", is an error; the tail
        // is not dropped.
        if (FKind != End)
            Fail();
        return e;
    }

private:
    enum TokKind { End, Name, Number, Text, Symbol };
    using Expr = std::unique_ptr<TFilterExpression>;

    [[noreturn]] void Fail() const
    {
        DatabaseError(QStringLiteral("Invalid filter expression: %1").arg(FText));
    }
    // Keywords are scanned as plain names and told apart here, in any case. A bracketed name is
    // never a keyword, so [Or] can be a field.
    bool IsWord(const char *w) const
    {
        return FKind == Name && !FBracketed &&
               FTok.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    // Scans the token at FPos and leaves FPos just past it. At the end of the text FTok keeps its
    // former content, so callers must test FKind before they look at FTok.
    void Next()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
        FBracketed = false;
        if (FPos >= FText.size()) {
            FKind = End;
            return;
        }
        const QChar c = FText[FPos];
        if (c == u'\'') {
            QString out;
            for (++FPos;; ++FPos) {
                if (FPos >= FText.size())
                    Fail();
                if (FText[FPos] == u'\'') {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
                    if (FPos + 1 < FText.size() && FText[FPos + 1] == u'\'') {
                        out += u'\'';
                        ++FPos;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                out += FText[FPos];
            }
            FKind = Text;
            FTok = out;
        } else if (c == u'[') {
            // The name runs to the first closing bracket, so it may hold blanks and operators but
            // no closing bracket itself.
            const qsizetype close = FText.indexOf(u']', FPos);
            if (close < 0)
                Fail();
            FTok = FText.mid(FPos + 1, close - FPos - 1).trimmed();
            FPos = close + 1;
            FKind = Name;
            FBracketed = true;
        } else if (c.isDigit() ||
                   (c == u'.' && FPos + 1 < FText.size() && FText[FPos + 1].isDigit())) {
            const qsizetype start = FPos;
            while (FPos < FText.size() && (FText[FPos].isDigit() || FText[FPos] == u'.'))
                ++FPos;
            FTok = FText.mid(start, FPos - start);
            FKind = Number;
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = FPos;
            while (FPos < FText.size() &&
                   (FText[FPos].isLetterOrNumber() || FText[FPos] == u'_' || FText[FPos] == u'.'))
                ++FPos;
            FTok = FText.mid(start, FPos - start);
            FKind = Name;
        } else {
            // The two-character operators are tried first; otherwise <= would be read as <
            // followed by =.
            static const char *const two[] = {"<>", "<=", ">="};
            FKind = Symbol;
            for (const char *t : two)
                if (FText.mid(FPos, 2) == QLatin1String(t)) {
                    FTok = QLatin1String(t);
                    FPos += 2;
                    return;
                }
            if (!QStringLiteral("()=<>-").contains(c))
                Fail();
            FTok = c;
            ++FPos;
        }
    }
    // An expression is at most kMaxNesting levels deep, counting NOT, parentheses and each
    // AND or OR of a chain: parsing, evaluating and freeing it recurse once per level.
    static constexpr int kMaxNesting = 1000;
    [[noreturn]] void TooDeep() const
    {
        DatabaseError(QStringLiteral("Invalid filter expression: conditions nested or chained "
                                     "more than %1 deep")
                          .arg(kMaxNesting));
    }
    // b is null for NOT. A leaf has level 1 and a join one more than its deeper child, so a chain
    // of three conditions has 3 levels and a plain chain of 1001 is refused.
    Expr Join(TFilterExpression::Kind kind, Expr a, Expr b)
    {
        auto e = std::make_unique<TFilterExpression>();
        e->kind = kind;
        e->Levels = std::max(a ? a->Levels : 0, b ? b->Levels : 0) + 1;
        if (e->Levels > kMaxNesting)
            TooDeep();
        e->A = std::move(a);
        e->B = std::move(b);
        return e;
    }
    Expr ParseOr()
    {
        Expr e = ParseAnd();
        // A loop puts the tree so far on the left of each new join, so a long chain deepens the
        // tree but not the parser's own recursion.
        while (IsWord("OR")) {
            Next();
            e = Join(TFilterExpression::Or, std::move(e), ParseAnd());
        }
        return e;
    }
    Expr ParseAnd()
    {
        Expr e = ParseNot();
        while (IsWord("AND")) {
            Next();
            e = Join(TFilterExpression::And, std::move(e), ParseNot());
        }
        return e;
    }
    // Counts open NOTs and parentheses on the way down. Levels cannot guard the parser's stack, as
    // it is known only on the way back up, and parentheses add no level to it.
    void Nest()
    {
        if (++FDepth > kMaxNesting)
            TooDeep();
    }
    // NOT takes just the next condition: NOT A = 1 AND B = 2 means (NOT A = 1) AND B = 2.
    Expr ParseNot()
    {
        if (IsWord("NOT")) {
            Next();
            Nest();
            Expr e = Join(TFilterExpression::Not, ParseNot(), nullptr);
            --FDepth;
            return e;
        }
        if (FKind == Symbol && FTok == u'(') {
            Next();
            Nest();
            Expr e = ParseOr();
            --FDepth;
            if (!(FKind == Symbol && FTok == u')'))
                Fail();
            Next();
            return e;
        }
        auto e = std::make_unique<TFilterExpression>();
        e->L = ParseOperand();
        if (IsWord("IS")) {
            Next();
            e->kind = TFilterExpression::IsNull;
            if (IsWord("NOT")) {
                e->Op = QStringLiteral("NOT");
                Next();
            }
            if (!IsWord("NULL"))
                Fail();
            Next();
            return e;
        }
        // Only the six comparison operators may follow an operand here; parentheses and the minus
        // are the other symbols Next can produce.
        if (FKind != Symbol || FTok == u'(' || FTok == u')' || FTok == u'-')
            Fail();
        e->Op = FTok;
        Next();
        e->R = ParseOperand();
        return e;
    }
    TFilterExpression::Operand ParseOperand()
    {
        TFilterExpression::Operand o;
        // The minus is a token of its own and is accepted before a number only, so -Qty is an
        // error.
        const bool negative = FKind == Symbol && FTok == u'-';
        if (negative) {
            Next();
            if (FKind != Number)
                Fail();
        }
        switch (FKind) {
        case Number: {
            bool ok = false;
            const double d = FTok.toDouble(&ok);
            if (!ok)
                Fail();
            o.Value = negative ? -d : d;
            break;
        }
        case Text:
            o.Value = FTok;
            break;
        case Name:
            // Leaves Field empty and Value invalid, which Eval sees as Null.
            if (IsWord("NULL"))
                break; // a Null constant
            if (IsWord("AND") || IsWord("OR") || IsWord("NOT") || IsWord("IS"))
                Fail();
            o.Field = FTok;
            break;
        default:
            Fail();
        }
        Next();
        return o;
    }

    QString FText;
    qsizetype FPos = 0;
    TokKind FKind = End;
    QString FTok;
    bool FBracketed = false;
    int FDepth = 0;
};

} // namespace

std::unique_ptr<TFilterExpression> orlex::db::ParseFilterExpression(const QString &text)
{
    return FilterParser(text).Parse();
}

// The logic has two values, unlike SQL: an ordering test with Null is false, so NOT (Qty > 5)
// holds for a row whose Qty is Null.
bool TFilterExpression::Eval(const TDataSet *ds) const
{
    switch (kind) {
    case And:
        return A->Eval(ds) && B->Eval(ds);
    case Or:
        return A->Eval(ds) || B->Eval(ds);
    case Not:
        return !A->Eval(ds);
    case IsNull: {
        const bool null = ds->FieldByName(L.Field)->IsNull();
        return Op.isEmpty() ? null : !null;
    }
    case Compare:
        break;
    }
    // A constant compared with a date field is read as a date; with a number, as a number.
    auto value = [ds](const Operand &o, const Operand &other) {
        if (!o.Field.isEmpty())
            return ds->FieldByName(o.Field)->AsVariant();
        // The other operand supplies the type. Text that does not parse as a number stays text and
        // is compared as it is.
        if (!other.Field.isEmpty() && o.Value.typeId() == QMetaType::QString) {
            const TFieldType t = ds->FieldByName(other.Field)->DataType();
            if (IsDateType(t))
                return orlex::db::DateTimeToVariant(StrToDateTime(o.Value.toString()));
            double d = 0;
            if ((IsIntType(t) || IsFloatType(t)) && TryStrToFloat(o.Value.toString(), d))
                return QVariant(d);
        }
        return o.Value;
    };
    const QVariant l = value(L, R), r = value(R, L);
    if (l.isNull() || r.isNull()) { // Null equals only Null and is in no order
        if (Op == u'=')
            return l.isNull() && r.isNull();
        // True when exactly one side is Null, so Qty <> 5 also accepts rows without a Qty.
        if (Op == QLatin1String("<>"))
            return l.isNull() != r.isNull();
        return false;
    }
    const int c = CompareValues(l, r, false);
    if (Op == u'=')
        return c == 0;
    if (Op == QLatin1String("<>"))
        return c != 0;
    if (Op == u'<')
        return c < 0;
    if (Op == u'>')
        return c > 0;
    if (Op == QLatin1String("<="))
        return c <= 0;
    // The parser lets six operators through and five are handled above, which leaves >=.
    return c >= 0;
}
