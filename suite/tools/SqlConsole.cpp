/*
 * Cuts SQL text into statements and runs them one by one on a connection, writing results as text
 * to one stream and errors to another. The splitter takes a line at a time and keeps its buffer
 * and its quote, comment and block state between calls, so a statement may span lines; Finish must
 * follow the last line to release what is still buffered. The first word of a statement then
 * decides whether a transaction is started or committed before it is prepared. Changes still
 * pending at the end are left to the caller to commit.
 */
#include "suite/tools/SqlConsole.h"

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace orlex::suite {

using orlex::engine::FieldKind;

namespace {

// Skips blanks, "--" comments and "/* */" comments from `pos`.
int SkipNoise(const QString &text, int pos)
{
    while (pos < text.size()) {
        if (text[pos].isSpace()) {
            ++pos;
        } else if (text.mid(pos, 2) == QLatin1String("--")) {
            const int end = text.indexOf(QLatin1Char('\n'), pos);
            pos = end < 0 ? int(text.size()) : end + 1;
        } else if (text.mid(pos, 2) == QLatin1String("/*")) {
            const int end = text.indexOf(QLatin1String("*/"), pos + 2);
            pos = end < 0 ? int(text.size()) : end + 2;
        } else {
            break;
        }
    }
    return pos;
}

// Statements that change rows open a transaction, as in Oracle: ROLLBACK undoes them up to
// the last COMMIT.
bool ChangesRows(const QString &word)
{
    return word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") ||
           word == QLatin1String("DELETE") || word == QLatin1String("MERGE") ||
           word == QLatin1String("BEGIN") || word == QLatin1String("DECLARE");
}

// Definitions commit what is pending first, as in Oracle.
bool IsDefinition(const QString &word)
{
    return word == QLatin1String("CREATE") || word == QLatin1String("ALTER") ||
           word == QLatin1String("DROP") || word == QLatin1String("TRUNCATE") ||
           word == QLatin1String("RENAME") || word == QLatin1String("COMMENT") ||
           word == QLatin1String("GRANT") || word == QLatin1String("REVOKE");
}

// Leading comments do not hide the keyword, since FirstWord skips them.
bool IsBlockStart(const QString &statement)
{
    const QString word = FirstWord(statement);
    return word == QLatin1String("BEGIN") || word == QLatin1String("DECLARE");
}

// Escapes what would break a tab-separated line.
QString EscapeText(QString text)
{
    // Backslashes go first: done later, this would double the one just added for a tab, and "\t"
    // would read as a backslash and a t.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

QString FormatNumber(double value)
{
    // Whole values print without exponent or decimals, 1200.0 as 1200. The finite test and the
    // bound keep the cast within qint64; the rest gets 15 significant digits, so 0.1 + 0.2 shows
    // as 0.3.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

// "dd/mm/yyyy hh:nn:ss", the date only when the time is midnight.
QString FormatDate(TDateTime value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    QString text = QString::asprintf("%02d/%02d/%04d", day, month, year);
    // Milliseconds are not printed, nor do they count as a time.
    if (hour != 0 || minute != 0 || second != 0)
        text += QString::asprintf(" %02d:%02d:%02d", hour, minute, second);
    return text;
}

// NULL and an empty string both come out as an empty field.
QString FormatValue(orlex::engine::Statement &query, int column)
{
    if (query.IsNull(column))
        return {};
    const QVariant value = query.Value(column);
    const bool numeric = value.typeId() == QMetaType::Double ||
                         value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
    // A date column whose value is not a number falls through and prints as its own type.
    if (query.ColumnKind(column) == FieldKind::Date && numeric)
        return FormatDate(value.toDouble());
    switch (value.typeId()) {
    case QMetaType::Double:
        return FormatNumber(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::QByteArray:
        return QStringLiteral("<BLOB %1 bytes>").arg(value.toByteArray().size());
    default:
        return EscapeText(value.toString());
    }
}

} // namespace

QString FirstWord(const QString &statement)
{
    int pos = SkipNoise(statement, 0);
    const int start = pos;
    while (pos < statement.size() &&
           (statement[pos].isLetterOrNumber() || statement[pos] == QLatin1Char('_')))
        ++pos;
    return statement.mid(start, pos - start).toUpper();
}

void ScriptSplitter::AddLine(const QString &line, QStringList &statements)
{
    // Inside a block, quotes, comments and semicolons are not examined; a line holding only "/" is
    // what ends it.
    if (FInBlock) {
        if (line.trimmed() == QLatin1String("/"))
            Emit(statements);
        else
            FBuffer += line + QLatin1Char('\n');
        return;
    }
    if (line.trimmed() == QLatin1String("/") && IsEmpty())
        return; // a '/' after a statement already run: nothing to repeat
    // Open comments and quotes are tested before anything else, so a ';' within them does not end
    // the statement.
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
        if (FInComment) {
            FBuffer += c;
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                FBuffer += next;
                ++i;
                FInComment = false;
            }
        } else if (FInSingleQuote) {
            FBuffer += c;
            // A doubled quote needs no case of its own: in 'it''s' the first closes the literal
            // and the second opens it again.
            FInSingleQuote = c != QLatin1Char('\'');
        } else if (FInDoubleQuote) {
            FBuffer += c;
            FInDoubleQuote = c != QLatin1Char('"');
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            FBuffer += line.mid(i);
            break;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            FBuffer += QLatin1String("/*");
            ++i;
            FInComment = true;
        } else if (c == QLatin1Char(';')) {
            if (IsBlockStart(FBuffer)) {
                // A PL/SQL block: everything up to the '/' line belongs to it.
                FBuffer += line.mid(i) + QLatin1Char('\n');
                FInBlock = true;
                return;
            }
            Emit(statements);
        } else {
            FBuffer += c;
            FInSingleQuote = c == QLatin1Char('\'');
            FInDoubleQuote = c == QLatin1Char('"');
        }
    }
    // Keeps words on adjoining lines apart and ends a "--" comment there.
    FBuffer += QLatin1Char('\n');
}

// Releases a last statement that lacks its ';', or a block that lacks its '/'.
void ScriptSplitter::Finish(QStringList &statements)
{
    Emit(statements);
}

// Text made only of blanks and comments counts as empty, so Emit drops it.
bool ScriptSplitter::IsEmpty() const
{
    return SkipNoise(FBuffer, 0) >= FBuffer.size();
}

void ScriptSplitter::Emit(QStringList &statements)
{
    if (!IsEmpty())
        statements.append(FBuffer.trimmed());
    FBuffer.clear();
    FInBlock = FInSingleQuote = FInDoubleQuote = FInComment = false;
}

SqlConsole::SqlConsole(orlex::engine::Connection &connection, QTextStream &out, QTextStream &err)
    : FConnection(connection), FOut(out), FErr(err)
{
}

// The whole script is split before its first statement runs. The first failure stops it, leaving
// earlier changes in place.
bool SqlConsole::RunScript(const QString &script)
{
    ScriptSplitter splitter;
    QStringList statements;
    for (const QString &line : script.split(QLatin1Char('\n')))
        splitter.AddLine(line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line, statements);
    splitter.Finish(statements);
    for (const QString &statement : statements)
        if (!RunStatement(statement))
            return false;
    return true;
}

bool SqlConsole::RunInteractive(QTextStream &in)
{
    FInteractive = true;
    bool allRan = true;
    ScriptSplitter splitter;
    for (;;) {
        FOut << (splitter.IsEmpty() ? "SQL> " : "  > ") << Qt::flush;
        QString line;
        if (!in.readLineInto(&line))
            break;
        QStringList statements;
        splitter.AddLine(line, statements);
        // RunStatement stands on the left of && so that it still runs after an earlier failure;
        // one error makes the final result false without ending the session.
        for (const QString &statement : statements)
            allRan = RunStatement(statement) && allRan;
    }
    FOut << Qt::endl;
    QStringList statements;
    splitter.Finish(statements);
    for (const QString &statement : statements)
        allRan = RunStatement(statement) && allRan;
    return allRan;
}

bool SqlConsole::RunStatement(const QString &statement)
{
    try {
        const QString word = FirstWord(statement);
        // A transaction already open is reused, so successive changes are undone together by one
        // ROLLBACK.
        if (ChangesRows(word) && !FConnection.InTransaction())
            FConnection.StartTransaction();
        else if (IsDefinition(word))
            FConnection.Commit();
        std::shared_ptr<orlex::engine::Statement> query = FConnection.Prepare(statement);
        query->Reset();
        if (!query->IsQuery()) {
            query->Step();
            if (FInteractive &&
                (word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") ||
                 word == QLatin1String("DELETE") || word == QLatin1String("MERGE")))
                FOut << query->RowsAffected() << " row(s)" << Qt::endl;
            query->Reset();
            return true;
        }
        QStringList header;
        for (int column = 0; column < query->ColumnCount(); ++column)
            header.append(query->ColumnName(column));
        // The header is written before the first fetch, so a query without rows still shows its
        // columns.
        FOut << header.join(QLatin1Char('\t')) << '\n';
        while (query->Step()) {
            QStringList row;
            for (int column = 0; column < query->ColumnCount(); ++column)
                row.append(FormatValue(*query, column));
            FOut << row.join(QLatin1Char('\t')) << '\n';
        }
        FOut.flush();
        query->Reset();
        return true;
    } catch (const Exception &e) {
        // Rows fetched before the failure are pushed out first, so they appear ahead of the
        // message. The transaction is neither committed nor rolled back here.
        FOut.flush();
        FErr << e.Message() << Qt::endl;
        return false;
    }
}

} // namespace orlex::suite
