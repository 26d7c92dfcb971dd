// A statement of the embedded engine's session (Engine.h's Statement): a query or DML run by
// SQLite, with an outer select's windows evaluated here (OuterWindows.h), DDL, COMMIT,
// ROLLBACK, SET ROLE, and anonymous blocks run step by step. Internal to the engine; defined in
// session/StatementImpl.cpp (binds, steps, columns and values); its blocks run through
// session/BlockRun.h.
#pragma once

#include "platform/db/engine/SqliteAccess.h"
#include "platform/db/engine/session/ConnectionImpl.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <exception>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace orlex::engine::session {

class StatementImpl final : public Statement, public SqliteRows {
public:
    StatementImpl(std::shared_ptr<ConnectionImpl> conn, std::shared_ptr<CacheEntry> entry,
                  sqlite3_stmt *stmt, QString link);
    ~StatementImpl() override;

    const QStringList &ParamNames() const override { return FEntry->Tr.Params; }
    void Bind(const QString &name, const QVariant &value) override;
    void ClearBindings() override;
    bool Step() override;
    void Reset() override;
    bool IsQuery() const override { return FEntry->Tr.StatementKind == Translation::Kind::Query; }
    int ColumnCount() const override { return FStmt ? sqlite3_column_count(FStmt) : 0; }
    QString ColumnName(int column) const override
    {
        // an unaliased expression is named as written, as Oracle does
        const QStringList &names = FEntry->Tr.ColumnNames;
        if (!names.isEmpty()) {
            const int count = ColumnCount();
            const int star = int(names.indexOf(QStringLiteral("*")));
            const int width = star < 0 ? 1 : count - int(names.size()) + 1; // columns of the *
            int item = column;
            if (star >= 0 && column >= star)
                item = column < star + width ? -1 : column - width + 1;
            if (width >= 0 && int(names.size()) - 1 + width == count && item >= 0 &&
                item < names.size() && !names[item].isEmpty() && item != star)
                return names[item];
        }
        return QString::fromUtf8(sqlite3_column_name(FStmt, column)).toUpper();
    }
    FieldKind ColumnKind(int column) const override;
    bool ColumnNotNull(int column) const override
    {
        EnsureMeta();
        return column >= 0 && column < int(FEntry->NotNull.size()) && FEntry->NotNull[column];
    }
    int ColumnSize(int column) const override
    {
        EnsureMeta();
        return column < int(FEntry->Sizes.size()) ? FEntry->Sizes[column] : 0;
    }
    bool IsNull(int column) const override
    {
        if (FBuffered)
            return FWindowRows->IsNullOrEmpty(column);
        const int t = sqlite3_column_type(FStmt, column);
        return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_column_bytes(FStmt, column) == 0);
    }
    QVariant Value(int column) const override;
    int64_t ValueInt64(int column) const override
    {
        return FBuffered ? FWindowRows->Int64(column) : sqlite3_column_int64(FStmt, column);
    }
    double ValueDouble(int column) const override
    {
        return FBuffered ? FWindowRows->Double(column) : sqlite3_column_double(FStmt, column);
    }
    QString ValueText(int column) const override
    {
        const char *p = nullptr;
        int size = 0;
        ValueUtf8(column, p, size);
        return p ? QString::fromUtf8(p, size) : QString();
    }
    bool ValueUtf8(int column, const char *&data, int &size) const override
    {
        if (FBuffered) {
            data = FWindowRows->Bytes(column, size);
            return true;
        }
        data = reinterpret_cast<const char *>(sqlite3_column_text(FStmt, column));
        size = data ? sqlite3_column_bytes(FStmt, column) : 0;
        return true;
    }
    QByteArray ValueBlob(int column) const override
    {
        if (FBuffered) {
            int size = 0;
            const char *p = FWindowRows->Bytes(column, size);
            return p ? QByteArray(p, size) : QByteArray();
        }
        const void *p = sqlite3_column_blob(FStmt, column);
        return p ? QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(FStmt, column))
                 : QByteArray();
    }
    // rows that the engine's window road serves come from no single SQLite statement
    sqlite3_stmt *RowStatement() const override
    {
        return IsQuery() && !FBuffered ? FStmt : nullptr;
    }
    OuterWindowRows *WindowRows() const override { return FBuffered ? FWindowRows.get() : nullptr; }
    int64_t RowsAffected() const override { return FRows; }
    QVariant OutValue(const QString &name) const override;
    QString TranslatedSql() const override { return FEntry->Tr.Sql; }

private:
    enum State { Ready, Rows, Done };
    // Ends the run's own write transaction: committed (raising when it cannot be) or rolled
    // back.
    void EndOwnWrite(bool commit);
    struct ReadOnlySteps;
    std::shared_ptr<ConnectionImpl> FConn;
    std::shared_ptr<CacheEntry> FEntry;
    sqlite3_stmt *FStmt;
    // an outer select's windows evaluated here: the rows without them, and the rows served
    sqlite3_stmt *FInner = nullptr;
    std::unique_ptr<OuterWindowRows> FWindowRows;
    bool FBuffered = false; // the current run's rows come from FWindowRows
    QString FLink;          // the database link the statement runs over, else empty
    State FState = Ready;
    bool FOwnWrite = false; // the run holds the write transaction it opened (BeginOwnWrite)
    int64_t FRows = 0;
    int64_t FViewRowsBefore = 0; // the connection's ViewRows when the run began
    std::vector<char> FBound;
    QVector<QVariant> FValues; // blocks: the values by parameter
    QHash<QString, QVariant> FOut;

    int ParamIndex(const QString &name) const;
    static void BindSqlite(sqlite3_stmt *stmt, int idx, const QVariant &value);
    void CheckBound() const;
    void EnsureMeta() const;
    bool StepSql();
    void RunBlock();
};

} // namespace orlex::engine::session
