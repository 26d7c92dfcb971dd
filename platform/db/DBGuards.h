// What data work restores however it ends: a data set's controls disabled while it moves, a
// transaction rolled back unless it was committed, and the work done inside an open
// transaction since a savepoint undone unless it was kept.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Export.h"

#include <exception>

// DisableControls while the guard lives, EnableControls when its scope ends (the calls nest:
// the controls follow the data set again once the outermost guard ends).
class ORLEX_PLATFORM_API TControlsDisabled {
public:
    explicit TControlsDisabled(TDataSet *dataSet) : FDataSet(dataSet)
    {
        FDataSet->DisableControls();
    }
    ~TControlsDisabled() { FDataSet->EnableControls(); }
    TControlsDisabled(const TControlsDisabled &) = delete;
    TControlsDisabled &operator=(const TControlsDisabled &) = delete;

private:
    TDataSet *FDataSet;
};

// What a transaction guard commits and rolls back.
enum TTransactionScope {
    // Only the transaction the guard started: work that joins an open transaction leaves its
    // end to whoever opened it.
    trStarted,
    // Whatever transaction is open on the database, started by the guard or joined.
    trOpen,
};

// Starts a transaction on the database unless one is open, and rolls back (per its scope) when
// its scope ends without Commit. A failure of the rollback while an error unwinds is dropped:
// the error of the work is the one that propagates.
class ORLEX_PLATFORM_API TTransactionGuard {
public:
    explicit TTransactionGuard(TDatabase *database, TTransactionScope scope = trStarted)
        : FDatabase(database), FScope(scope), FUnwinding(std::uncaught_exceptions())
    {
        FStarted = !FDatabase->InTransaction();
        if (FStarted)
            FDatabase->StartTransaction();
    }
    ~TTransactionGuard() noexcept(false)
    {
        if (FDone || !Ends() || !FDatabase->InTransaction())
            return;
        if (std::uncaught_exceptions() > FUnwinding) {
            try {
                FDatabase->Rollback();
            } catch (...) {
                // Dropped: the work's own error, already unwinding, is the one to report.
            }
        } else {
            FDatabase->Rollback();
        }
    }
    TTransactionGuard(const TTransactionGuard &) = delete;
    TTransactionGuard &operator=(const TTransactionGuard &) = delete;

    // Commits the transaction of the guard's scope (nothing when the guard joined one and its
    // scope is trStarted); the guard then rolls nothing back.
    void Commit()
    {
        if (Ends() && FDatabase->InTransaction())
            FDatabase->Commit();
        FDone = true;
    }
    // True when the guard started the transaction.
    bool Started() const { return FStarted; }

private:
    bool Ends() const { return FStarted || FScope == trOpen; }
    TDatabase *FDatabase;
    TTransactionScope FScope;
    int FUnwinding;
    bool FStarted = false;
    bool FDone = false;
};

// One piece of work that ends as a whole: inside an open transaction it sets a savepoint, and
// when its scope ends without Keep it takes the transaction back to it, undoing what the work
// wrote and nothing written before (the transaction stays open for whoever opened it); with no
// transaction open it starts one, which Keep commits and an end without Keep rolls back.
// Guards nest: each sets its savepoint again under the same name, hiding the outer one until
// it ends. As with TTransactionGuard, a failure of the undoing while an error unwinds is
// dropped.
class ORLEX_PLATFORM_API TSavepointGuard {
public:
    explicit TSavepointGuard(TDatabase *database,
                             const QString &name = QStringLiteral("orlex_trabalho"))
        : FDatabase(database), FName(name), FUnwinding(std::uncaught_exceptions())
    {
        FStarted = !FDatabase->InTransaction();
        if (FStarted)
            FDatabase->StartTransaction();
        else
            FDatabase->Handle()->Savepoint(FName);
    }
    ~TSavepointGuard() noexcept(false)
    {
        if (FDone || !FDatabase->InTransaction())
            return;
        if (std::uncaught_exceptions() > FUnwinding) {
            try {
                Undo();
            } catch (...) {
                // Dropped: the work's own error, already unwinding, is the one to report.
            }
        } else {
            Undo();
        }
    }
    TSavepointGuard(const TSavepointGuard &) = delete;
    TSavepointGuard &operator=(const TSavepointGuard &) = delete;

    // Keeps the work: the savepoint is forgotten inside the open transaction, or the
    // transaction the guard started is committed.
    void Keep()
    {
        if (FDone)
            return;
        FDone = true;
        if (!FDatabase->InTransaction())
            return;
        if (FStarted)
            FDatabase->Commit();
        else
            FDatabase->Handle()->ReleaseSavepoint(FName);
    }
    // True when no transaction was open and the guard started its own.
    bool Started() const { return FStarted; }

private:
    void Undo()
    {
        FDone = true;
        if (FStarted) {
            FDatabase->Rollback();
            return;
        }
        const auto connection = FDatabase->Handle();
        connection->RollbackToSavepoint(FName);
        connection->ReleaseSavepoint(FName);
    }
    TDatabase *FDatabase;
    QString FName;
    int FUnwinding;
    bool FStarted = false;
    bool FDone = false;
};
