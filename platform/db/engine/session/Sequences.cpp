// The sequences: NEXTVAL and CURRVAL, of this database or a linked one.

#include "platform/db/engine/session/ConnectionImpl.h"

#include "platform/db/engine/Catalog.h"

namespace orlex::engine::session {

// Advances the sequence and reads the result in a single UPDATE, so two sessions cannot get the
// same number. With LAST_VALUE 40 and INCREMENT_BY 10 the value is 50. Without a row of that name
// it returns false and leaves value alone.
bool ConnectionImpl::FindSequenceValue(const QString &name, const QString &link, int64_t &value)
{
    // A reference into the map: the statement prepared below is kept for the link, with the empty
    // link standing for this database.
    sqlite3_stmt *&FSeqStmt = FSeqStmts[link];
    if (!FSeqStmt) {
        // The link's schema is named in the text, so it must be attached before the prepare.
        if (!link.isEmpty())
            EnsureLink(link);
        FSeqStmt = PrepareSqlite(
            QStringLiteral("UPDATE %1\"ORLEX$SEQUENCE\" SET LAST_VALUE = LAST_VALUE + "
                           "INCREMENT_BY WHERE NAME = ?1 RETURNING LAST_VALUE")
                .arg(link.isEmpty() ? QString() : LinkSchema(link) + u'.'),
            true);
    }
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(FSeqStmt, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(FSeqStmt);
    bool found = false;
    if (rc == SQLITE_ROW) {
        value = sqlite3_column_int64(FSeqStmt, 0);
        found = true;
        // The row of RETURNING comes first; this step takes the UPDATE to its end.
        sqlite3_step(FSeqStmt);
    }
    // The reset frees the statement for the next call and returns the error of a failed step,
    // which Raise reports.
    const int rc2 = sqlite3_reset(FSeqStmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Raise(rc2, QStringLiteral("sequence ") + name);
    return found;
}

// A sequence "S.SEQ" of this database, or "S.SEQ@LINK" of a linked one (CURRVAL is kept by
// the name with its link).
int64_t ConnectionImpl::NextVal(const QString &sequence)
{
    // Checked before the lock, so a read-only run is refused without taking it.
    RefuseInReadOnlyRun(QStringLiteral("o NEXTVAL de uma sequência"));
    LockForWrite();
    const QString full = sequence.toUpper();
    const qsizetype at = full.indexOf(u'@');
    // "S.SEQ@LINK" gives key S.SEQ, link LINK and suffix @LINK. Without a link, left(-1) is the
    // whole name.
    const QString key = full.left(at), link = at < 0 ? QString() : full.mid(at + 1);
    const QString suffix = at < 0 ? QString() : full.mid(at);
    int64_t v = 0;
    QString resolved = key;
    bool found = FindSequenceValue(key, link, v);
    // A name with a dot is tried only as written. For user SCOTT a plain SEQ is tried as SEQ, then
    // SCOTT.SEQ, then ORLEX.SEQ, and the first hit wins.
    if (!found && !key.contains(u'.')) {
        resolved = FContext.User.toUpper() + u'.' + key;
        found = FindSequenceValue(resolved, link, v);
        if (!found) {
            resolved = QStringLiteral("ORLEX.") + key;
            found = FindSequenceValue(resolved, link, v);
        }
    }
    if (!found)
        throw EDatabaseError(QStringLiteral("ORA-02289: sequence does not exist"), 2289);
    // Kept under the name as written and the name that was found, so CURRVAL answers to both SEQ
    // and SCOTT.SEQ.
    FCurrVal[key + suffix] = v;
    FCurrVal[resolved + suffix] = v;
    return v;
}

int64_t ConnectionImpl::CurrVal(const QString &sequence)
{
    const QString full = sequence.toUpper();
    // Only a value drawn by NextVal on this connection is returned. What follows a miss merely
    // picks the error: no such sequence, or one not drawn from yet.
    auto it = FCurrVal.constFind(full);
    if (it != FCurrVal.constEnd())
        return *it;
    const qsizetype at = full.indexOf(u'@');
    const QString key = full.left(at);
    if (at >= 0)
        EnsureLink(full.mid(at + 1));
    sqlite3_stmt *s = PrepareSqlite(
        QStringLiteral("SELECT 1 FROM %1\"ORLEX$SEQUENCE\" WHERE NAME = ?1 OR NAME = ?2 OR "
                       "NAME = ?3")
            .arg(at < 0 ? QString() : LinkSchema(full.mid(at + 1)) + u'.'),
        false);
    // The same three names that NextVal tries, here in one query because nothing is advanced.
    const QByteArray a = key.toUtf8(), b = (FContext.User.toUpper() + u'.' + key).toUtf8(),
                     c = (QStringLiteral("ORLEX.") + key).toUtf8();
    sqlite3_bind_text(s, 1, a.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, b.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, c.constData(), -1, SQLITE_TRANSIENT);
    const bool exists = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    if (!exists)
        throw EDatabaseError(QStringLiteral("ORA-02289: sequence does not exist"), 2289);
    throw EDatabaseError(
        QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session")
            .arg(full),
        8002);
}

} // namespace orlex::engine::session
