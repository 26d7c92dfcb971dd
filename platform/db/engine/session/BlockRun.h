// The run of an anonymous block, step by step, on either engine's session: its variables,
// routine calls, statements, loops and exception handlers (Translator.h's BlockStep). Each
// statement of the block is prepared on the session in the suite's dialect, with the block's
// variables bound as :"·NAME"; the routines are the registry's, called on the client. Internal
// to the engines.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/db/engine/Translator.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <exception>
#include <memory>
#include <vector>

namespace orlex::engine::session {

// What a block's run needs of the session it runs on.
class BlockSession {
public:
    virtual ~BlockSession() = default;
    // A statement of the block, in the suite's dialect (over the block's database link, where
    // the session has one).
    virtual std::shared_ptr<Statement> PrepareStep(const QString &sql) = 0;
    // A routine the block calls (over the link given by the call, else the block's).
    virtual QVariant CallRoutine(const Routine &routine, QVector<QVariant> &args,
                                 const QString &link) = 0;
    // The block is one call: BeginBlock before its first step, EndBlock after its last (failed:
    // what it changed is undone, and the transaction it ran in stays as it was).
    virtual void BeginBlock() = 0;
    virtual void EndBlock(bool failed) = 0;
    // COMMIT and ROLLBACK steps: the session's transaction.
    virtual void CommitWork() = 0;
    virtual void RollbackWork() = 0;
    // The statement's instant (a text put into a DATE variable reads it for the fields it lacks).
    virtual TDateTime StatementNow() = 0;
};

// One run of a block over the binds of its statement: values (by parameter index), which are
// bound, and the OUT values written (by parameter key).
class BlockRun {
public:
    BlockRun(BlockSession &session, const Translation &tr, std::vector<char> &bound,
             QVector<QVariant> &values, QHash<QString, QVariant> &out)
        : FSession(session), FTr(tr), FBound(bound), FValues(values), FOut(out)
    {
    }
    // Runs the block inside BeginBlock/EndBlock; raises what a step raises (after EndBlock).
    void Run();
    // The rows the block's DML steps changed.
    int64_t Rows() const { return FRows; }

private:
    BlockSession &FSession;
    const Translation &FTr;
    std::vector<char> &FBound;
    QVector<QVariant> &FValues;
    QHash<QString, QVariant> &FOut;
    int64_t FRows = 0;
    int64_t FLastRows = -1;           // rows of the last DML step (SQL%ROWCOUNT), -1 before one
    QHash<QString, QVariant> FLocals; // the declared variables
    QHash<QString, QHash<QString, QVariant>> FLoopRows; // each FOR loop's current row
    // the error the innermost running WHEN OTHERS handler handles (SQLCODE, SQLERRM)
    std::exception_ptr FHandled;

    int ParamIndex(const QString &name) const;
    void RunSteps(const BlockStep *steps, size_t count, std::exception_ptr raising);
    // A statement of the block prepared, with the block's parameters and variables bound.
    std::shared_ptr<Statement> Inner(const QString &sql);
    QVariant VariableValue(const QString &name) const;
    QVariant Evaluate(const QString &expr, FieldKind &kind);
    bool Holds(const QString &condition);
    void Store(int param, const QString &local, const QVariant &value, FieldKind kind);
    QVariant Converted(const QVariant &value, FieldKind kind, const BlockVariable &variable);
    void RunCall(const BlockStep &step);
};

} // namespace orlex::engine::session
