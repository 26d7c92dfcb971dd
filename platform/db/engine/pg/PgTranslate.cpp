#include "platform/db/engine/pg/PgTranslate.h"

#include "platform/db/engine/Translator.h"
#include "platform/rtl/SysUtils.h"

#include <QHash>
#include <vector>

namespace orlex::engine::pg {

namespace {

bool IsName(const Token &t)
{
    return t.Type == TokenType::Ident || t.Type == TokenType::Quoted;
}

bool IsOp(const Token &t, const char *text)
{
    return t.Type == TokenType::Op && t.Text == QLatin1String(text);
}

// A name as the server reads it: an unquoted name or a quoted one in upper case is the
// server's lower-case name; '#' (which the server's unquoted names lack) keeps it quoted.
QString ServerName(const Token &t)
{
    if (t.Type == TokenType::Quoted && t.Text != t.Text.toUpper())
        return u'"' + t.Text + u'"';
    const QString lower = t.Text.toLower();
    bool plain = !lower.isEmpty() && (lower[0].isLetter() || lower[0] == u'_');
    for (QChar c : lower)
        plain = plain && (c.isLetterOrNumber() || c == u'_' || c == u'$');
    if (t.Type == TokenType::Quoted && !plain)
        return u'"' + lower + u'"';
    return plain ? lower : u'"' + lower + u'"';
}

class Rewriter {
public:
    explicit Rewriter(const std::vector<Token> &tokens) : T(tokens) {}

    PgTranslation Run()
    {
        PgTranslation out;
        Out = &out;
        Ddl = T.size() > 2 && (T[0].IsKeyword("CREATE") || T[0].IsKeyword("ALTER")) &&
              (T[1].IsKeyword("TABLE") || T[1].IsKeyword("SEQUENCE") ||
               (T[1].IsKeyword("GLOBAL") && T.size() > 3 && T[3].IsKeyword("TABLE")));
        out.Sql = Emit(0, int(T.size()));
        out.IsQuery = !T.empty() && (T[0].IsKeyword("SELECT") || T[0].IsKeyword("WITH") ||
                                     (IsOp(T[0], "(") && T.size() > 1 && T[1].IsKeyword("SELECT")));
        return out;
    }

private:
    const std::vector<Token> &T;
    PgTranslation *Out = nullptr;
    bool Ddl = false; // CREATE or ALTER of a table or a sequence: Oracle's types and options

    // A column type or a sequence's option of Oracle's DDL as the server writes it; empty
    // when the token is none; "-" when the server has no such option (it is left out).
    QString DdlWord(int i) const
    {
        const Token &t = T[i];
        if (t.Type != TokenType::Ident || (i > 0 && IsOp(T[i - 1], ".")))
            return {};
        static const QHash<QString, QString> words = {
            {QStringLiteral("NUMBER"), QStringLiteral("numeric")},
            {QStringLiteral("FLOAT"), QStringLiteral("numeric")},
            {QStringLiteral("VARCHAR2"), QStringLiteral("varchar")},
            {QStringLiteral("NVARCHAR2"), QStringLiteral("varchar")},
            {QStringLiteral("CLOB"), QStringLiteral("text")},
            {QStringLiteral("NCLOB"), QStringLiteral("text")},
            {QStringLiteral("LONG"), QStringLiteral("text")},
            {QStringLiteral("BLOB"), QStringLiteral("bytea")},
            {QStringLiteral("RAW"), QStringLiteral("bytea")},
            {QStringLiteral("NOCACHE"), QStringLiteral("-")},
            {QStringLiteral("NOORDER"), QStringLiteral("-")},
            {QStringLiteral("NOCYCLE"), QStringLiteral("NO CYCLE")},
            {QStringLiteral("NOMAXVALUE"), QStringLiteral("NO MAXVALUE")},
            {QStringLiteral("NOMINVALUE"), QStringLiteral("NO MINVALUE")},
        };
        const QString upper = t.Text.toUpper();
        if (upper == QLatin1String("DATE") &&
            !(i + 1 < int(T.size()) && T[i + 1].Type == TokenType::String))
            return QStringLiteral("timestamp(0)");
        // VARCHAR2(30 CHAR), VARCHAR2(30 BYTE): the server counts characters
        if ((upper == QLatin1String("CHAR") || upper == QLatin1String("BYTE")) && i > 0 &&
            T[i - 1].Type == TokenType::Number && i + 1 < int(T.size()) && IsOp(T[i + 1], ")"))
            return QStringLiteral("-");
        // RAW(16): bytea has no size
        if (upper == QLatin1String("RAW") && i + 3 < int(T.size()) && IsOp(T[i + 1], "(") &&
            IsOp(T[i + 3], ")"))
            return QStringLiteral("bytea(");
        return words.value(upper);
    }

    QString Slot(SlotKind kind, int param)
    {
        for (int i = 0; i < Out->Slots.size(); ++i)
            if (Out->Slots[i].Kind == kind && Out->Slots[i].Param == param)
                return u'$' + QString::number(i + 1);
        Out->Slots.push_back({kind, param});
        return u'$' + QString::number(Out->Slots.size());
    }

    QString Bind(const QString &name)
    {
        const QString key = name.toUpper();
        int index = int(Out->ParamKeys.indexOf(key));
        if (index < 0) {
            Out->Params << name;
            Out->ParamKeys << key;
            index = int(Out->Params.size()) - 1;
        }
        return Slot(SlotKind::Param, index);
    }

    // The index just past the parenthesis that closes the one at open.
    int Closing(int open, int end) const
    {
        int depth = 0;
        for (int i = open; i < end; ++i) {
            if (IsOp(T[i], "("))
                ++depth;
            else if (IsOp(T[i], ")") && --depth == 0)
                return i + 1;
        }
        throw EDatabaseError(QStringLiteral("ORA-00907: missing right parenthesis"), 907);
    }

    // The index just past the END of the CASE at start.
    int CaseEnd(int start, int end) const
    {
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
        std::vector<std::pair<int, int>> args;
        int depth = 0, start = open + 1;
        for (int i = open + 1; i < close - 1; ++i) {
            if (IsOp(T[i], "("))
                ++depth;
            else if (IsOp(T[i], ")"))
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
        int i = begin;
        while (i < end && (IsOp(T[i], "-") || IsOp(T[i], "+")))
            ++i;
        if (i >= end)
            return end;
        if (IsOp(T[i], "("))
            return Closing(i, end);
        if (!IsName(T[i]))
            return i + 1;
        while (i + 2 < end && IsOp(T[i + 1], ".") && IsName(T[i + 2]))
            i += 2;
        if (i + 1 < end && IsOp(T[i + 1], "("))
            return Closing(i + 1, end);
        return i + 1;
    }

    QString Decode(int open, int close)
    {
        const auto args = Arguments(open, close);
        if (args.size() < 3)
            throw EDatabaseError(QStringLiteral("ORA-00938: not enough arguments for function"),
                                 938);
        const QString subject = u'(' + Emit(args[0].first, args[0].second) + u')';
        QString text = QStringLiteral("CASE");
        size_t i = 1;
        for (; i + 1 < args.size(); i += 2)
            text += QStringLiteral(" WHEN %1 IS NOT DISTINCT FROM (%2) THEN %3")
                        .arg(subject, Emit(args[i].first, args[i].second),
                             Emit(args[i + 1].first, args[i + 1].second));
        if (i < args.size())
            text += QStringLiteral(" ELSE ") + Emit(args[i].first, args[i].second);
        return text + QStringLiteral(" END");
    }

    static void Append(QString &text, const QString &piece, bool glue)
    {
        if (!text.isEmpty() && !glue)
            text += u' ';
        text += piece;
    }

    // Where an operand of || ends at this level: a comma, a comparison, a clause's or a
    // condition's keyword.
    static bool Bounds(const Token &t)
    {
        static const char *const ops[] = {",", "=", "<>", "!=", "^=", "<", ">", "<=", ">=", "=>"};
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
        return false;
    }
    static bool Opens(const Token &t) { return IsOp(t, "(") || t.IsKeyword("CASE"); }
    static bool Closes(const Token &t) { return IsOp(t, ")") || t.IsKeyword("END"); }
    static bool EndsOperand(const Token &t) { return t.Type != TokenType::Op || IsOp(t, ")"); }

    // a || b || c at this level -> NULLIF(concat(a, b, c), ''): Oracle's concatenation, where
    // NULL is an empty text and an empty result is NULL. Returns false when the range has no
    // || at its own level.
    bool Concatenation(int begin, int end, QString &text)
    {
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
        // the operands: on to a bound, or to a name after a whole operand (an alias)
        std::vector<std::pair<int, int>> operands{{start, first}};
        int i = first + 1, from = i;
        depth = 0;
        bool whole = false;
        for (; i < end; ++i) {
            const Token &t = T[i];
            if (depth == 0 && IsOp(t, "||")) {
                operands.emplace_back(from, i);
                from = i + 1;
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
        operands.emplace_back(from, i);
        QStringList parts;
        for (const auto &[a, b] : operands)
            parts << Emit(a, b);
        text = Emit(begin, start);
        Append(text, QStringLiteral("NULLIF(concat(%1), '')").arg(parts.join(QStringLiteral(", "))),
               false);
        const QString rest = Emit(i, end);
        if (!rest.isEmpty())
            Append(text, rest, false);
        return true;
    }

    QString Emit(int begin, int end)
    {
        QString text;
        if (Concatenation(begin, end, text))
            return text;
        bool glue = false; // the last piece was a '.' of a dotted name
        for (int i = begin; i < end; ++i) {
            const Token &t = T[i];
            const bool afterDot = i > begin && IsOp(T[i - 1], ".");
            const bool call = i + 1 < end && IsOp(T[i + 1], "(");
            const bool dotted = i + 1 < end && IsOp(T[i + 1], ".");
            if (IsName(t) && !afterDot) {
                // a dotted chain ending in NEXTVAL or CURRVAL is a sequence's value
                int j = i;
                while (j + 2 < end && IsOp(T[j + 1], ".") && IsName(T[j + 2]))
                    j += 2;
                if (j > i && (T[j].IsKeyword("NEXTVAL") || T[j].IsKeyword("CURRVAL"))) {
                    QStringList parts;
                    for (int k = i; k < j; k += 2)
                        parts << ServerName(T[k]);
                    Append(text,
                           QStringLiteral("%1('%2')")
                               .arg(T[j].IsKeyword("NEXTVAL") ? QStringLiteral("nextval")
                                                              : QStringLiteral("currval"),
                                    parts.join(u'.')),
                           glue);
                    glue = false;
                    i = j;
                    continue;
                }
            }
            if (Ddl) {
                const QString word = DdlWord(i);
                if (word == QLatin1String("bytea(")) {
                    Append(text, QStringLiteral("bytea"), glue);
                    glue = false;
                    i += 3;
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
            if (t.IsKeyword("CASE")) {
                const int close = CaseEnd(i, end);
                Append(text,
                       QStringLiteral("CASE ") + Emit(i + 1, close - 1) + QStringLiteral(" END"),
                       glue);
                i = close - 1;
            } else if (t.Type == TokenType::Ident && !afterDot && !dotted && !call &&
                       (t.IsKeyword("SYSDATE") || t.IsKeyword("SYSTIMESTAMP") ||
                        t.IsKeyword("CURRENT_DATE") || t.IsKeyword("CURRENT_TIMESTAMP"))) {
                // a table's default reads the server's clock when the row is written
                Append(text,
                       Ddl ? QStringLiteral("LOCALTIMESTAMP(0)")
                           : Slot(SlotKind::Clock, -1) + QStringLiteral("::timestamp"),
                       glue);
            } else if (t.Type == TokenType::Ident && !afterDot && !dotted && !call &&
                       t.IsKeyword("USER")) {
                Append(text,
                       Ddl ? QStringLiteral("upper(current_user)")
                           : Slot(SlotKind::User, -1) + QStringLiteral("::text"),
                       glue);
            } else if (t.Type == TokenType::Ident && !afterDot && call && t.IsKeyword("DECODE")) {
                const int close = Closing(i + 1, end);
                Append(text, Decode(i + 1, close), glue);
                i = close - 1;
            } else if (t.Type == TokenType::Ident && !afterDot && call && t.IsKeyword("NVL")) {
                Append(text, QStringLiteral("COALESCE"), glue);
            } else if (t.IsKeyword("MINUS")) {
                Append(text, QStringLiteral("EXCEPT"), glue);
            } else if (IsName(t)) {
                Append(text, ServerName(t), glue);
            } else if (t.Type == TokenType::Bind) {
                Append(text, Bind(t.Text), glue);
            } else if (t.Type == TokenType::String) {
                Append(text, t.Text == QLatin1String("''") ? QStringLiteral("NULL") : t.Text, glue);
            } else if (IsOp(t, "/") && i + 1 < end) {
                // Oracle's division is never an integer division
                const int after = PrimaryEnd(i + 1, end);
                Append(text, QStringLiteral("/ CAST(%1 AS numeric)").arg(Emit(i + 1, after)), glue);
                i = after - 1;
            } else if (IsOp(t, "(")) {
                const int close = Closing(i, end);
                Append(text, u'(' + Emit(i + 1, close - 1) + u')', glue);
                i = close - 1;
            } else if (IsOp(t, "^=")) {
                Append(text, QStringLiteral("<>"), glue);
            } else if (IsOp(t, ".")) {
                text += u'.';
                glue = true;
                continue;
            } else {
                Append(text, t.Text, glue);
            }
            glue = false;
        }
        return text;
    }
};

} // namespace

PgTranslation TranslateForPostgres(const QString &sql)
{
    const std::vector<Token> tokens = Tokenize(sql);
    return Rewriter(tokens).Run();
}

} // namespace orlex::engine::pg
