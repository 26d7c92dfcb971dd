// SQLite's errors reported as the suite's.

#include "platform/db/engine/session/ConnectionImpl.h"

#include "platform/db/engine/Catalog.h"

#include <QRegularExpression>

#include <cerrno>

namespace orlex::engine::session {

namespace {

// Turns a failed SQLite call into an EDatabaseError that carries an Oracle error number and, where
// the user needs them, Portuguese words. Raise is the entry for statement failures: it reads the
// connection's code and message, tries the specific cases first and ends in a general one.
// RaiseWhenNoSpace and FileFailureText work from the result code and also serve RaiseOpen, while
// StatementErrorText and QuotedPath only shape text. The order of the tests in Raise matters,
// because the later ones accept failures that the earlier ones name more exactly.
QString QuotedPath(const QString &dotted)
{
    QStringList parts = dotted.split(u'.');
    for (QString &p : parts)
        p = u'"' + p.trimmed().toUpper() + u'"';
    return parts.join(u'.');
}

// SQLite's refusal of a statement in the user's words, for the forms a typed criterion meets;
// any other text as SQLite gives it.
QString StatementErrorText(const QString &msg)
{
    // Padrao is matched against the whole message and has at most one capture group, whose text
    // replaces %1 in Texto. A row without a group must have no %1.
    struct TForma {
        const char *Padrao;
        const char *Texto;
    };
    static const TForma formas[] = {
        {"^near (\"[^\"]*\"): syntax error$", "erro de sintaxe perto de %1"},
        {"^incomplete input$", "o comando termina antes de completo"},
        {"^unrecognized token: (.*)$", "símbolo não reconhecido: %1"},
        {"^wrong number of arguments to function (.*)$",
         "número errado de argumentos da função %1"},
        {"^misuse of aggregate(?: function)?:? (.*)$", "uso indevido da função de agregação %1"},
        {"^ambiguous column name: (.*)$", "nome de coluna ambíguo: %1"},
        {"^sub-select returns (\\d+) columns - expected 1$",
         "a subconsulta devolve %1 colunas, onde se espera 1"},
        {"^row value misused$", "uso indevido de uma lista de valores"},
    };
    for (const TForma &f : formas) {
        const QRegularExpression padrao(QString::fromUtf8(f.Padrao));
        const QRegularExpressionMatch m = padrao.match(msg);
        if (m.hasMatch()) {
            const QString texto = QString::fromUtf8(f.Texto);
            // Group 0 is the whole match, so an index of 1 or more means that the pattern captured
            // something. For example, near "FROM": syntax error becomes erro de sintaxe perto de
            // "FROM", with the quotes kept because they are inside the group.
            return m.lastCapturedIndex() >= 1 ? texto.arg(m.captured(1)) : texto;
        }
    }
    return msg;
}

} // namespace

// An empty result means that there are no words for the code, and callers then fall back to
// SQLite's own message. Busy and locked are not listed here, as Raise and RaiseOpen test for them
// themselves.
QString FileFailureText(int rc)
{
    // The low byte is the primary code, so extended codes fall in the same case: 778 (a failed
    // write) & 0xff is 10, SQLITE_IOERR.
    switch (rc & 0xff) {
    case SQLITE_PERM:
        return QStringLiteral("o sistema negou o acesso ao arquivo do banco de dados");
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT:
        return QStringLiteral("a operação foi interrompida");
    case SQLITE_NOMEM:
        return QStringLiteral("faltou memória");
    case SQLITE_IOERR:
        return QStringLiteral("o arquivo do banco de dados não pôde ser lido ou gravado no disco");
    case SQLITE_CORRUPT:
        return QStringLiteral("o arquivo do banco de dados está danificado");
    case SQLITE_READONLY:
        return QStringLiteral("o arquivo do banco de dados só pode ser lido");
    case SQLITE_FULL:
        return QStringLiteral("o disco do banco de dados está cheio");
    case SQLITE_CANTOPEN:
        return QStringLiteral("o arquivo do banco de dados não pôde ser aberto");
    case SQLITE_PROTOCOL:
        return QStringLiteral("o bloqueio do arquivo do banco de dados falhou");
    case SQLITE_TOOBIG:
        return QStringLiteral("um texto ou valor passa do tamanho que o banco de dados guarda");
    case SQLITE_NOTADB:
        return QStringLiteral("o arquivo não é um banco de dados");
    case SQLITE_AUTH:
        return QStringLiteral("a operação não foi autorizada");
    default:
        return QString();
    }
}

// Throws ORA-01114 when the failure is a lack of space and otherwise returns, so the caller must
// go on to raise its own error.
void ConnectionImpl::RaiseWhenNoSpace(int rc)
{
    int reason = 0;
    if ((rc & 0xff) == SQLITE_FULL)
        reason = ENOSPC; // SQLite keeps no system error for it
    else if ((rc & 0xff) == SQLITE_IOERR && FDb)
        reason = sqlite3_system_errno(FDb);
    // A used-up quota (EDQUOT) and the file size limit (EFBIG) count as no space too. Any other
    // system error, or none, is left to the caller.
    if (reason != ENOSPC && reason != EDQUOT && reason != EFBIG)
        return;
    throw EDatabaseError(QStringLiteral("ORA-01114: IO error writing block to file \"%1\" (%2)")
                             .arg(FPath, SysErrorMessage(reason)),
                         1114);
}

[[noreturn]] void ConnectionImpl::Raise(int rc, const QString &sqlText)
{
    // An exception kept in FPending takes precedence over SQLite's report. It is cleared before
    // the rethrow, so that a later failure doesn't raise it again.
    if (FPending) {
        std::exception_ptr e = FPending;
        FPending = nullptr;
        std::rethrow_exception(e);
    }
    // Code and message are taken before anything else uses the connection, since another SQLite
    // call on it may replace them.
    const int ext = sqlite3_extended_errcode(FDb);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(FDb));
    // what the authorizer refused in a read-only run (a function refused comes as an error)
    if (!FRefused.isEmpty() &&
        ((rc & 0xff) == SQLITE_AUTH || msg.startsWith(QLatin1String("not authorized")))) {
        // Copied and cleared first because RaiseNotReadOnly leaves by throwing; a name left behind
        // could be blamed for a later refusal.
        const QString refused = FRefused;
        FRefused.clear();
        RaiseNotReadOnly(refused);
    }
    // The message already has an Oracle number, which is read from the five digits after the
    // prefix: "ORA-01400: ..." gives 1400.
    if (msg.startsWith(QLatin1String("ORA-")))
        throw EDatabaseError(msg, msg.mid(4, 5).toInt());
    static const QRegularExpression unique(QStringLiteral("^UNIQUE constraint failed: (.*)$"));
    static const QRegularExpression notNull(QStringLiteral("^NOT NULL constraint failed: (.*)$"));
    static const QRegularExpression check(QStringLiteral("^CHECK constraint failed: (.*)$"));
    static const QRegularExpression noTable(QStringLiteral("^no such table: (.*)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.*)$"));
    static const QRegularExpression noFunction(QStringLiteral("^no such function: (.*)$"));
    QRegularExpressionMatch m;
    // A duplicate primary key has its own extended code but the same "UNIQUE constraint failed"
    // text, so both codes share this branch.
    if ((ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) &&
        (m = unique.match(msg)).hasMatch()) {
        QStringList cols;
        QString table;
        // "pagto.id, pagto.ano" leaves table as pagto and cols as ID and ANO.
        for (const QString &item : m.captured(1).split(QStringLiteral(", "))) {
            const int dot = item.lastIndexOf(u'.');
            table = item.left(dot);
            cols << item.mid(dot + 1).toUpper();
        }
        QString name = UniqueConstraintName(FDb, table, cols);
        // Without a name from the catalog one is built from the table and columns, here
        // PAGTO.SYS_C00ID_ANO.
        if (name.isEmpty())
            name =
                table.section(u'.', 0, 0).toUpper() + QStringLiteral(".SYS_C00") + cols.join(u'_');
        throw EDatabaseError(QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(name),
                             1);
    }
    if (ext == SQLITE_CONSTRAINT_NOTNULL && (m = notNull.match(msg)).hasMatch())
        throw EDatabaseError(QStringLiteral("ORA-01400: cannot insert NULL into (%1)")
                                 .arg(QuotedPath(m.captured(1))),
                             1400);
    if (ext == SQLITE_CONSTRAINT_CHECK && (m = check.match(msg)).hasMatch())
        throw EDatabaseError(QStringLiteral("ORA-02290: check constraint (%1) violated")
                                 .arg(m.captured(1).toUpper()),
                             2290);
    // SQLite's message names no constraint here, so the extended code alone decides.
    if (ext == SQLITE_CONSTRAINT_FOREIGNKEY)
        throw EDatabaseError(QStringLiteral("ORA-02291: integrity constraint violated - parent "
                                            "key not found"),
                             2291);
    // Missing tables, columns and functions come as plain SQLITE_ERROR, so they are told apart by
    // text and must be tested before the general ORA-00900 below.
    if ((m = noTable.match(msg)).hasMatch())
        throw EDatabaseError(QStringLiteral("ORA-00942: table or view does not exist"), 942);
    if ((m = noColumn.match(msg)).hasMatch())
        throw EDatabaseError(
            QStringLiteral("ORA-00904: %1: invalid identifier").arg(QuotedPath(m.captured(1))),
            904);
    if ((m = noFunction.match(msg)).hasMatch())
        throw EDatabaseError(
            QStringLiteral("ORA-00904: %1: invalid identifier").arg(QuotedPath(m.captured(1))),
            904);
    RaiseWhenNoSpace(rc);
    if ((rc & 0xff) == SQLITE_READONLY)
        throw EDatabaseError(QStringLiteral("ORA-16000: database open for read-only access (%1)")
                                 .arg(FileFailureText(rc)),
                             16000);
    // BusyMilliseconds is also the timeout that OpenFile sets, so the seconds shown follow the
    // real wait.
    if (rc == SQLITE_BUSY || (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw EDatabaseError(QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT "
                                            "specified or timeout expired (outra sessão grava "
                                            "no banco de dados há mais de %1 segundos)")
                                 .arg(BusyMilliseconds / 1000),
                             54);
    // Both values go in through one arg call, so a %1 or %2 inside the SQL text is not taken for a
    // marker.
    if ((rc & 0xff) == SQLITE_ERROR)
        throw EDatabaseError(QStringLiteral("ORA-00900: invalid SQL statement (%1)\n%2")
                                 .arg(StatementErrorText(msg), sqlText.left(400)),
                             900);
    // The file or the machine failed: said in the user's words, with SQLite's code for whoever
    // looks into it (its own text only for a code without words).
    const QString failure = FileFailureText(rc);
    throw EDatabaseError(QStringLiteral("ORA-03113: falha do banco de dados: %1 (código %2 do "
                                        "SQLite)")
                             .arg(failure.isEmpty() ? msg : failure)
                             .arg(ext),
                         3113);
}

} // namespace orlex::engine::session
