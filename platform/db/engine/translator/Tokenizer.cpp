/*
 * Splits SQL text into a flat list of typed tokens, dropping white space and comments on the way.
 * One scan moves an index forward: each branch recognises a token by its first character or two,
 * takes its text and leaves the index just past it. Text that no other branch claims becomes an
 * operator of one or two characters. The finished list goes through a nesting check before it is
 * returned, so callers can recurse over parentheses and CASE without a limit of their own.
 */
#include "platform/db/engine/Translator.h"

#include "platform/rtl/SysUtils.h"

namespace orlex::engine {

namespace {

bool IsIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool IsIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Parentheses and CASE expressions nest at most this deep (SQLite caps its own expression trees
// at 1,000): the passes over a statement recurse once per level.
constexpr size_t kMaxNesting = 1000;

// Walks the flat list with its own stack, so the depth is known before any recursive pass starts.
// A closer that doesn't match the innermost opener is ignored here; BuildTree raises the error for
// an unbalanced statement.
void CheckNesting(const std::vector<Token> &tokens)
{
    std::vector<bool> open; // true: a CASE
    for (const Token &t : tokens) {
        if (t.Type == TokenType::Op && t.Text == u'(')
            open.push_back(false);
        else if (t.Type == TokenType::Op && t.Text == u')') {
            if (!open.empty() && !open.back())
                open.pop_back();
        } else if (t.IsKeyword("CASE"))
            open.push_back(true);
        else if (t.IsKeyword("END") && !open.empty() && open.back())
            open.pop_back();
        // Exactly 1,000 open levels pass; the 1,001st raises the error.
        if (open.size() > kMaxNesting)
            throw EDatabaseError(QStringLiteral("ORA-00900: invalid SQL statement (parênteses e "
                                                "CASE aninhados em mais de %1 níveis)")
                                     .arg(kMaxNesting),
                                 900);
    }
}

} // namespace

// A quoted name has another type, so "CASE" in double quotes is never taken for the keyword.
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
        // Stops at the newline, which the white space branch then skips; a comment that ends the
        // text simply ends the loop.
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
        t.Begin = i;
        if (c == u'\'') {
            int j = i + 1;
            while (true) {
                if (j >= n)
                    throw EDatabaseError(QStringLiteral("ORA-01756: quoted string not properly "
                                                        "terminated"),
                                         1756);
                if (s[j] == u'\'') {
                    // A doubled quote is part of the literal: 'it''s' is one token, not two.
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            t.Type = TokenType::String;
            // The outer quotes and the doubled ones stay in the text, so the literal can be
            // emitted as it stands.
            t.Text = sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'"') {
            const int e = sql.indexOf(u'"', i + 1);
            if (e < 0)
                throw EDatabaseError(QStringLiteral("ORA-01740: missing double quote in "
                                                    "identifier"),
                                     1740);
            t.Type = TokenType::Quoted;
            // The text loses its quotes here but keeps its case; RenderIdent quotes it again.
            t.Text = sql.mid(i + 1, e - i - 1);
            i = e + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            // A dot followed by a second dot is not a decimal point, so the number ends before it.
            if (j < n && s[j] == u'.' && !(j + 1 < n && s[j + 1] == u'.')) {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                // The exponent counts only when a digit follows: 1e-5 is one number, while 1em is
                // the number 1 and then the identifier em.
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
            // Digits may start a bind name, so :1 is a bind; := fails this test and falls through
            // to the operators.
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
            // Both spellings of "not equal" leave here as one operator.
            if (t.Text == QLatin1String("^="))
                t.Text = QStringLiteral("<>");
            i += len;
        }
        // Begin and End delimit the token in the source as a half-open range, quotes and colon
        // included.
        t.End = i;
        out.push_back(std::move(t));
    }
    CheckNesting(out);
    return out;
}

} // namespace orlex::engine
