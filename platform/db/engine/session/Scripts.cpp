// Scripts: statements split by ';' and '/' lines, run in turn.

#include "platform/db/engine/session/ConnectionImpl.h"

#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>

namespace orlex::engine::session {

// Splits a script: statements end with ';' outside quotes and comments; blocks (BEGIN,
// DECLARE, CREATE PROCEDURE ..) end with a line holding only '/'. A '/' line also ends a
// plain statement.
QStringList SplitScript(const QString &script)
{
    QStringList out;
    QString cur;
    // block says that the current statement ends only with a '/' line; decided says that its first
    // words have been seen and the answer stands.
    bool block = false, decided = false;
    const QStringList lines = script.split(u'\n');
    // These two outlive the line, so a literal or comment may run over several lines with
    // semicolons in it.
    bool inQuote = false, inComment = false;
    // Ends the current statement and starts afresh. A piece without tokens is dropped, so ";;"
    // adds no empty statement.
    auto flush = [&] {
        if (!cur.trimmed().isEmpty() && !Tokenize(cur).empty())
            out << cur.trimmed();
        cur.clear();
        block = false;
        decided = false;
    };
    for (const QString &rawLine : lines) {
        QString line = rawLine;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only a line of its own counts: "a / b" stays a division, and a '/' line within a literal
        // or comment stays text.
        if (!inQuote && !inComment && line.trimmed() == u'/') {
            flush();
            continue;
        }
        if (!decided && !inComment) {
            const QString t = line.trimmed().toUpper();
            if (!t.isEmpty() && !t.startsWith(QLatin1String("--"))) {
                static const QRegularExpression blockStart(QStringLiteral(
                    "^(BEGIN|DECLARE|CREATE\\s+(OR\\s+REPLACE\\s+)?(PROCEDURE|FUNCTION|PACKAGE|"
                    "TRIGGER|TYPE))\\b"));
                block = blockStart.match(t).hasMatch();
                // A line that opens with a comment leaves the question open, so a BEGIN on a line
                // after it is still seen.
                decided = !t.startsWith(QLatin1String("/*"));
            }
        }
        if (block) {
            // Copied whole: the semicolons inside a block belong to it, and its quotes are not
            // followed.
            cur += line + u'\n';
            continue;
        }
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (inComment) {
                cur += c;
                if (c == u'*' && i + 1 < line.size() && line[i + 1] == u'/') {
                    cur += line[++i];
                    inComment = false;
                }
                continue;
            }
            if (inQuote) {
                cur += c;
                // A doubled quote closes the literal and opens it again at once, so 'it''s; ok'
                // stays in one piece.
                if (c == u'\'')
                    inQuote = false;
                continue;
            }
            if (c == u'-' && i + 1 < line.size() && line[i + 1] == u'-') {
                // The rest of the line is comment; a semicolon or quote in it has no effect.
                cur += line.mid(i);
                break;
            }
            if (c == u'/' && i + 1 < line.size() && line[i + 1] == u'*') {
                inComment = true;
                cur += c;
                continue;
            }
            if (c == u'\'') {
                inQuote = true;
                cur += c;
                continue;
            }
            if (c == u';') {
                // The semicolon itself is not kept. What follows on the line begins the next
                // statement.
                flush();
                continue;
            }
            cur += c;
        }
        cur += u'\n';
    }
    // The last statement needs no terminator.
    flush();
    return out;
}

void ConnectionImpl::ExecuteScript(const QString &script)
{
    RunScript(*this, script);
}

void RunScript(Connection &connection, const QString &script)
{
    const QStringList statements = SplitScript(script);
    for (int i = 0; i < statements.size(); ++i) {
        try {
            // Prepared only when its turn comes, so a statement can use a table that an earlier
            // one created.
            auto st = connection.Prepare(statements[i]);
            while (st->Step()) {
            }
        } catch (const EDatabaseError &e) {
            // Numbered from 1. Passwords are masked before the cut to 120 characters, so the
            // masking sees the whole text. The statements before this one have run and are not
            // undone here.
            throw EDatabaseError(e.Message() + QStringLiteral("\n(script statement %1: %2)")
                                                   .arg(i + 1)
                                                   .arg(MaskPasswords(statements[i]).left(120)),
                                 e.ErrorCode());
        }
    }
}

} // namespace orlex::engine::session

namespace orlex::engine::session {

// A caller's savepoint becomes part of the statement's text: only a plain name is taken.
QString SavepointName(const QString &name)
{
    // One letter or underscore and up to 62 more characters, 63 in all. Quotes, blanks and
    // semicolons cannot get into the SQL this way.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch())
        throw EDatabaseError(QStringLiteral("Invalid savepoint name: %1").arg(name), 0);
    return name;
}

} // namespace orlex::engine::session
