// Read-only runs: the texts of users that passed the read-only check, and what SQLite's
// authorizer refuses while one of them runs (ConnectionImpl.h).

#include "platform/db/engine/session/ConnectionImpl.h"

#include <cstring>

namespace orlex::engine::session {

namespace {

// PRAGMAs that describe the schema, which the engine reads while it translates and prepares
// (the columns' kinds, the encoding): the only ones a read-only run may prepare.
bool DescribingPragma(const char *name)
{
    static const char *const describing[] = {"table_info", "table_xinfo",  "index_list",
                                             "index_info", "index_xinfo",  "foreign_key_list",
                                             "encoding",   "database_list"};
    for (const char *d : describing)
        if (name && sqlite3_stricmp(name, d) == 0)
            return true;
    return false;
}

} // namespace

void RaiseNotReadOnly(const QString &what)
{
    throw EDatabaseError(
        QStringLiteral("ORA-01031: insufficient privileges: aqui só pode ser executada uma "
                       "consulta que não altera nada, não %1")
            .arg(what),
        1031);
}

void ConnectionImpl::MarkReadOnlyText(const QString &sql)
{
    const QString key = sql.trimmed();
    FReadOnlyTexts.insert(key);
    for (auto it = FCache.begin(); it != FCache.end(); ++it)
        if (it.key().trimmed() == key)
            it.value()->ReadOnlyRun = true;
}

// SQLite asks while it prepares a statement (and while a PRAGMA table function runs). Outside
// read-only runs and the check everything is let through.
int ConnectionImpl::Authorize(void *self, int action, const char *a, const char *b, const char *,
                              const char *)
{
    auto *c = static_cast<ConnectionImpl *>(self);
    if ((c->FReadOnlyRuns == 0 && !c->FReadOnlyCheck) || c->FEngineSetup)
        return SQLITE_OK;
    const char *refused = nullptr;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
    case SQLITE_SAVEPOINT: // a block's own savepoint: its writes are refused one by one
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (b && sqlite3_stricmp(b, "ORA_NEXTVAL") == 0)
            refused = "o NEXTVAL de uma sequência";
        else
            return SQLITE_OK;
        break;
    case SQLITE_PRAGMA:
        if (DescribingPragma(a))
            return SQLITE_OK;
        refused = "PRAGMA";
        break;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        refused = "ATTACH ou DETACH";
        break;
    case SQLITE_TRANSACTION:
        refused = "o início ou o fim de uma transação";
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        refused = "uma instrução que grava";
        break;
    default: // CREATE, DROP, ALTER, ANALYZE, REINDEX and the rest
        refused = "uma definição (DDL)";
    }
    c->FRefused = QString::fromUtf8(refused);
    return SQLITE_DENY;
}

void ConnectionImpl::CheckReadOnlySql(const QString &sqliteText)
{
    const QByteArray text = sqliteText.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    FRefused.clear();
    FReadOnlyCheck = true;
    const int rc = sqlite3_prepare_v2(FDb, text.constData(), int(text.size()), &stmt, &tail);
    FReadOnlyCheck = false;
    const bool readOnly = rc == SQLITE_OK && stmt && sqlite3_stmt_readonly(stmt);
    sqlite3_finalize(stmt);
    if (!FRefused.isEmpty())
        RaiseNotReadOnly(FRefused);
    if (!readOnly || !QByteArray(tail ? tail : "").trimmed().isEmpty())
        RaiseNotReadOnly(QStringLiteral("uma instrução que grava"));
}

} // namespace orlex::engine::session
