// The SQL console of orlex-sql: splits input into statements (';' ends a statement, a '/'
// line ends a PL/SQL block), runs them on a suite connection and prints query results as
// tab-separated lines under a header of column names.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Cuts a script into statements, line by line. Quotes and comments are respected; a
// statement that begins with BEGIN or DECLARE is a block that runs up to a line holding
// only '/' (or the end of the input). Statements come without their final ';', blocks
// with theirs.
class ScriptSplitter {
public:
    // Adds one line; the statements it completes are appended to `statements`.
    void AddLine(const QString &line, QStringList &statements);
    // Ends the input: appends what is left as a last statement.
    void Finish(QStringList &statements);
    bool IsEmpty() const;

private:
    void Emit(QStringList &statements);

    QString FBuffer;
    bool FInBlock = false;
    bool FInSingleQuote = false;
    bool FInDoubleQuote = false;
    bool FInComment = false;
};

class SqlConsole {
public:
    SqlConsole(orlex::engine::Connection &connection, QTextStream &out, QTextStream &err);

    // Runs every statement of a script; stops at the first error (printed on `err`) and
    // returns false.
    bool RunScript(const QString &script);
    // Reads statements from `in` with a prompt, printing errors and going on; returns false
    // when any statement failed.
    bool RunInteractive(QTextStream &in);

    // Runs one statement; returns false after printing its error. A statement that changes
    // rows (or a block) opens a transaction when none is open, which COMMIT and ROLLBACK end;
    // a definition (CREATE, DROP...) commits what is pending first. The caller commits what is
    // left at the end.
    bool RunStatement(const QString &statement);

private:
    orlex::engine::Connection &FConnection;
    QTextStream &FOut;
    QTextStream &FErr;
    bool FInteractive = false;
};

// The first word of a statement after blanks and comments, in capitals.
QString FirstWord(const QString &statement);

} // namespace orlex::suite
