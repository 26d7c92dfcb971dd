// A session that offers only the engine-neutral interface (Engine.h): it runs everything on an
// embedded session but answers no capability of the embedded engine (SqliteAccess.h), as a
// server engine's session would not. Tests run the data sets on it to prove that the fast
// roads are optional: the neutral road gives the same answers.
#pragma once

#include "platform/db/engine/Engine.h"

#include <memory>

namespace orlex::test {

class NeutralStatement final : public orlex::engine::Statement {
public:
    explicit NeutralStatement(std::shared_ptr<orlex::engine::Statement> inner)
        : FInner(std::move(inner))
    {
    }
    const QStringList &ParamNames() const override { return FInner->ParamNames(); }
    void Bind(const QString &name, const QVariant &value) override { FInner->Bind(name, value); }
    void ClearBindings() override { FInner->ClearBindings(); }
    bool Step() override { return FInner->Step(); }
    void Reset() override { FInner->Reset(); }
    bool IsQuery() const override { return FInner->IsQuery(); }
    int ColumnCount() const override { return FInner->ColumnCount(); }
    QString ColumnName(int c) const override { return FInner->ColumnName(c); }
    orlex::engine::FieldKind ColumnKind(int c) const override { return FInner->ColumnKind(c); }
    int ColumnSize(int c) const override { return FInner->ColumnSize(c); }
    bool ColumnNotNull(int c) const override { return FInner->ColumnNotNull(c); }
    bool IsNull(int c) const override { return FInner->IsNull(c); }
    QVariant Value(int c) const override { return FInner->Value(c); }
    int64_t ValueInt64(int c) const override { return FInner->ValueInt64(c); }
    double ValueDouble(int c) const override { return FInner->ValueDouble(c); }
    QString ValueText(int c) const override { return FInner->ValueText(c); }
    QByteArray ValueBlob(int c) const override { return FInner->ValueBlob(c); }
    // ValueUtf8 is left to the interface's default (no bytes): the text comes by ValueText
    int64_t RowsAffected() const override { return FInner->RowsAffected(); }
    QVariant OutValue(const QString &name) const override { return FInner->OutValue(name); }
    QString TranslatedSql() const override { return FInner->TranslatedSql(); }

private:
    std::shared_ptr<orlex::engine::Statement> FInner;
};

class NeutralSession final : public orlex::engine::Connection {
public:
    explicit NeutralSession(std::shared_ptr<orlex::engine::Connection> inner)
        : FInner(std::move(inner))
    {
    }
    QString Path() const override { return FInner->Path(); }
    orlex::engine::SessionContext &Context() override { return FInner->Context(); }
    void StartTransaction() override { FInner->StartTransaction(); }
    void LockForWrite() override { FInner->LockForWrite(); }
    void Commit() override { FInner->Commit(); }
    void Rollback() override { FInner->Rollback(); }
    bool InTransaction() const override { return FInner->InTransaction(); }
    std::shared_ptr<orlex::engine::Statement> Prepare(const QString &sql) override
    {
        return std::make_shared<NeutralStatement>(FInner->Prepare(sql));
    }
    void ExecuteScript(const QString &script) override { FInner->ExecuteScript(script); }
    void Savepoint(const QString &name) override { FInner->Savepoint(name); }
    void RollbackToSavepoint(const QString &name) override { FInner->RollbackToSavepoint(name); }
    void ReleaseSavepoint(const QString &name) override { FInner->ReleaseSavepoint(name); }
    uint64_t StatementRuns() const override { return FInner->StatementRuns(); }

private:
    std::shared_ptr<orlex::engine::Connection> FInner;
};

} // namespace orlex::test
