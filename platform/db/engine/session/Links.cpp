// Database links: the linked file attached, and the session a routine called over the link
// runs in.

#include "platform/db/engine/session/ConnectionImpl.h"

#include "platform/db/engine/Catalog.h"
#include "platform/rtl/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace orlex::engine::session {

// The link's file is the one the setting database_links/LINK names (a relative name is taken
// from the settings file's folder). It must be an existing database file other than this
// session's own; it is attached under the schema "@LINK" with the file name bound as a value,
// never written into SQL text.
void ConnectionImpl::EnsureLink(const QString &linkIn)
{
    const QString link = linkIn.toUpper();
    if (FLinks.contains(link))
        return;
    // the engine's own setup, also inside a read-only run
    const bool setup = FEngineSetup;
    FEngineSetup = true;
    struct Restore {
        bool &Flag;
        bool Value;
        ~Restore() { Flag = Value; }
    } restore{FEngineSetup, setup};
    const QString setting = QStringLiteral("database_links/") + link;
    const QString configured = SettingValue(setting);
    auto fail = [&](const QString &why) {
        throw EDatabaseError(QStringLiteral("ORA-02019: connection description for remote "
                                            "database not found (database link %1: %2)")
                                 .arg(link, why),
                             2019);
    };
    if (configured.isEmpty())
        fail(QStringLiteral("no database file is set for it; set %1 in %2")
                 .arg(setting, SettingsFilePath()));
    for (const QChar c : configured)
        if (c.unicode() < 0x20)
            fail(QStringLiteral("the setting %1 holds a control character").arg(setting));
    const QFileInfo info(QFileInfo(SettingsFilePath()).absoluteDir(), configured);
    const QString path = info.canonicalFilePath();
    if (path.isEmpty() || !info.isFile())
        fail(
            QStringLiteral("its database file \"%1\" does not exist").arg(info.absoluteFilePath()));
    const bool inMemory = FPath.isEmpty() || FPath == QLatin1String(":memory:");
    if (!inMemory && QFileInfo(FPath).canonicalFilePath() == path)
        fail(QStringLiteral("its database file \"%1\" is this session's own").arg(path));
    sqlite3_stmt *st = nullptr;
    const QByteArray file = path.toUtf8(), schema = (u'@' + link).toUtf8();
    int rc = sqlite3_prepare_v2(FDb, "ATTACH DATABASE ?1 AS ?2", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, schema.constData(), int(schema.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
        rc = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(FDb);
    }
    sqlite3_finalize(st);
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
        throw EDatabaseError(QStringLiteral("ORA-01122: database file \"%1\" of the database "
                                            "link %2 failed verification check (%3)")
                                 .arg(path, link, QString::fromUtf8(sqlite3_errmsg(FDb))),
                             1122);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("its database file \"%1\" could not be opened (%2)")
                 .arg(path, QString::fromUtf8(sqlite3_errmsg(FDb))));
    // the attached file is read once here, so that a file that is no database says so now
    const QString check =
        QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(LinkSchema(link));
    const QByteArray c = check.toUtf8();
    rc = sqlite3_exec(FDb, c.constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !InTransaction()) {
        // as the local file's (inside a transaction the file keeps SQLite's default, FULL)
        const QByteArray sync =
            QStringLiteral("PRAGMA %1.synchronous=FULL").arg(LinkSchema(link)).toUtf8();
        rc = sqlite3_exec(FDb, sync.constData(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const QString detail = QString::fromUtf8(sqlite3_errmsg(FDb));
        const QByteArray detach = (QStringLiteral("DETACH DATABASE ") + LinkSchema(link)).toUtf8();
        sqlite3_exec(FDb, detach.constData(), nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
            throw EDatabaseError(QStringLiteral("ORA-01122: database file \"%1\" of the database "
                                                "link %2 failed verification check (%3)")
                                     .arg(path, link, detail),
                                 1122);
        fail(QStringLiteral("its database file \"%1\" could not be read (%2)").arg(path, detail));
    }
    FLinks.insert(link, std::make_shared<LinkSession>(*this, link, path, FContext));
    // translations made before the link was attached read its columns' kinds again
    FColumnKinds.clear();
}

LinkSession &ConnectionImpl::SessionOf(const QString &link)
{
    EnsureLink(link);
    return *FLinks.value(link.toUpper());
}

void LinkSession::StartTransaction()
{
    FOwner.StartTransaction();
}

void LinkSession::LockForWrite()
{
    FOwner.LockForWrite();
}

void LinkSession::Commit()
{
    FOwner.Commit();
}

void LinkSession::Rollback()
{
    FOwner.Rollback();
}

bool LinkSession::InTransaction() const
{
    return FOwner.InTransaction();
}

std::shared_ptr<Statement> LinkSession::Prepare(const QString &sql)
{
    return FOwner.PrepareIn(sql, FLink);
}

void LinkSession::ExecuteScript(const QString &script)
{
    const QStringList statements = SplitScript(script);
    for (const QString &statement : statements) {
        auto st = Prepare(statement);
        while (st->Step()) {
        }
    }
}

void LinkSession::Savepoint(const QString &name)
{
    FOwner.Savepoint(name);
}

void LinkSession::RollbackToSavepoint(const QString &name)
{
    FOwner.RollbackToSavepoint(name);
}

void LinkSession::ReleaseSavepoint(const QString &name)
{
    FOwner.ReleaseSavepoint(name);
}

sqlite3 *LinkSession::Handle() const
{
    return FOwner.Handle();
}

} // namespace orlex::engine::session
