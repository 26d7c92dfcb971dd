/*
 * Walks an SQL text once from left to right and collects its bind names into one list, with no
 * state kept between calls. Quoted stretches and comments are jumped over whole, so a colon inside
 * them is not seen. A colon elsewhere yields a name, which the local add() merges into the result.
 */
#include "platform/db/SqlParams.h"

namespace {
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}
} // namespace

namespace orlex::db {

std::vector<ParsedParam> ParseSqlParams(const QString &sql)
{
    std::vector<ParsedParam> out;
    // Merges by name without regard to case, and Output stays set once seen: ":x := :X + 1" gives
    // the single entry "x" with Output true.
    auto add = [&](const QString &name, bool output) {
        for (ParsedParam &p : out)
            if (p.Name.compare(name, Qt::CaseInsensitive) == 0) {
                p.Output = p.Output || output;
                return;
            }
        out.push_back(ParsedParam{name, output});
    };
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // A doubled quote stays inside the text, so 'it''s' is one literal. Without a closing quote i
    // ends past n, which stops the main loop.
    auto skipQuoted = [&](QChar quote) { // i at the opening quote
        for (++i; i < n; ++i)
            if (sql[i] == quote) {
                if (i + 1 < n && sql[i + 1] == quote)
                    ++i;
                else
                    break;
            }
        ++i;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'') {
            skipQuoted(u'\'');
        } else if (c == u'"') {
            skipQuoted(u'"');
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u':') {
            if (i + 1 < n && sql[i + 1] == u':') {
                i += 2;
                continue;
            }
            QString name;
            qsizetype j = i + 1;
            if (j < n && sql[j] == u'"') {
                const qsizetype start = j + 1;
                qsizetype k = start;
                while (k < n && sql[k] != u'"')
                    ++k;
                name = sql.mid(start, k - start);
                j = k + 1;
            } else {
                while (j < n && IsNameChar(sql[j]))
                    ++j;
                name = sql.mid(i + 1, j - i - 1);
            }
            // No name follows the colon, as in ":=", so the scan moves on by one character.
            if (name.isEmpty()) {
                ++i;
                continue;
            }
            // Blanks may stand between the name and ":=", so they are passed before the test.
            qsizetype k = j;
            while (k < n && sql[k].isSpace())
                ++k;
            add(name, k + 1 < n && sql[k] == u':' && sql[k + 1] == u'=');
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace orlex::db
