// The database side of the data sets: TDatabase (the one connection, found by its name from
// every query), TQuery with its parameters, master-detail, live results and cached updates,
// TUpdateSQL (the statements that write a cached row) and TStoredProc, all on the engine.
#pragma once

#include "platform/db/DB.h"
#include "platform/db/RowConflicts.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Export.h"

#include <memory>
#include <vector>

class TDatabase;
class TDBDataSet;
class TQuery;
class TUpdateSQL;

using TDatabaseNotifyEvent = std::function<void(TDatabase *Sender)>;

// The connection. Data sets name it by DatabaseName (any letter case). It connects by itself
// from its Params (PATH=<file>; with USER NAME=<user> and PASSWORD=<password> it logs that
// user on, else the session is the engine's default user; then AfterConnect runs), or is
// attached to a session the host opened (SetHandle: no logon, no connect events).
class ORLEX_PLATFORM_API TDatabase : public TComponent {
    ORLEX_CLASS(TDatabase)
public:
    explicit TDatabase(TComponent *owner = nullptr);
    ~TDatabase() override;

    // The database of that name, or nullptr.
    static TDatabase *Find(const QString &databaseName);

    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &name);
    QString AliasName() const { return FAliasName; }
    void SetAliasName(const QString &name) { FAliasName = name; }
    QString DriverName() const { return FDriverName; }
    void SetDriverName(const QString &name) { FDriverName = name; }
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool prompt) { FLoginPrompt = prompt; }
    bool KeepConnection() const { return FKeepConnection; }
    void SetKeepConnection(bool keep) { FKeepConnection = keep; }
    // name=value lines.
    TStringList *Params() { return &FParams; }

    bool Connected() const { return bool(FHandle); }
    void SetConnected(bool connected);
    void Open();
    // Closes the data sets, then drops the connection (a host's session stays open).
    void Close();

    std::shared_ptr<orlex::engine::Connection> Handle() const { return FHandle; }
    void SetHandle(std::shared_ptr<orlex::engine::Connection> handle);

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // The open data sets on this database.
    int DataSetCount() const { return int(FDataSets.size()); }
    TDBDataSet *DataSets(int index) const { return FDataSets.at(size_t(index)); }
    void CloseDataSets();

    TDatabaseNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

private:
    friend class TDBDataSet;
    void CheckConnected() const;

    QString FDatabaseName, FAliasName, FDriverName;
    bool FLoginPrompt = false, FKeepConnection = true;
    TStringList FParams;
    std::shared_ptr<orlex::engine::Connection> FHandle;
    std::vector<TDBDataSet *> FDataSets;
};

// A data set on a TDatabase, with cached updates.
class ORLEX_PLATFORM_API TDBDataSet : public TDataSet {
    ORLEX_CLASS(TDBDataSet)
public:
    explicit TDBDataSet(TComponent *owner = nullptr);
    ~TDBDataSet() override;

    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &name);
    // The database named by DatabaseName (raises when there is none).
    TDatabase *Database() const;

    // With cached updates, posts and deletes stay in the data set until ApplyUpdates writes
    // them (through OnUpdateRecord, else the update object, else a live result's own
    // statements) and CommitUpdates clears them; CancelUpdates gives the rows back as read.
    bool CachedUpdates() const { return FCachedUpdates; }
    void SetCachedUpdates(bool cached);
    // Writes every pending change, all or nothing: inside the open transaction (undone to where
    // it started on failure) or in one of its own. The cache is left as it was either way:
    // CommitUpdates clears it after success.
    void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();
    // Gives the current row back as read.
    void RevertRecord();

    TUpdateSQL *UpdateObject() const { return FUpdateObject; }
    void SetUpdateObject(TUpdateSQL *updateObject);

    TUpdateRecordEvent OnUpdateRecord;
    TUpdateErrorEvent OnUpdateError;

protected:
    void CheckActivate() override;
    void InternalClose() override;
    void Notification(TComponent *component, TOperation operation) override;
    std::shared_ptr<orlex::engine::Connection> Connection() const;
    // Writes one change of the active row through the handler, the update object or the
    // live statements.
    void ApplyChange(TUpdateKind kind);
    virtual bool ApplyLive(TUpdateKind kind) { return false; }
    // How the change of the active row names its row in a message ("o registro de TABLE
    // (KEY)"); empty when it cannot be told.
    virtual QString ChangeName(TUpdateKind kind);

private:
    friend class TDatabase;
    void ApplyEntry(int rowIndex, TUpdateKind kind);
    QString FirstChangeName();
    QString FDatabaseName;
    TDatabase *FDatabase = nullptr; // while open
    TUpdateSQL *FUpdateObject = nullptr;
};

class ORLEX_PLATFORM_API TQuery : public TDBDataSet {
    ORLEX_CLASS(TQuery)
public:
    explicit TQuery(TComponent *owner = nullptr);
    ~TQuery() override;

    // Changing the text closes the query and, with ParamCheck, rebuilds Params from it
    // (keeping the values of parameters that keep their name).
    TStringList *SQL() { return &FSQL; }
    QString Text() const { return FSQL.Text(); }
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool check) { FParamCheck = check; }
    TParams *Params() { return &FParams; }
    int ParamCount() const { return FParams.Count(); }
    TParam *ParamByName(const QString &name) { return FParams.ParamByName(name); }

    void Prepare();
    void Unprepare();
    bool Prepared() const { return FPrepared; }
    // Runs a statement that returns no rows (or a block); OUT parameters receive their values.
    void ExecSQL();
    int RowsAffected() const { return int(FRowsAffected); }

    // Master-detail: parameters without a value of their own take the master's current row's
    // fields of the same name, and the query reopens as the master moves.
    TDataSource *DataSource() const { return FMasterLink.DataSource(); }
    void SetDataSource(TDataSource *source);

    // A live result of one table writes posted rows at once (and is editable).
    bool RequestLive() const { return FRequestLive; }
    void SetRequestLive(bool live) { FRequestLive = live; }
    bool CanModify() const override;

    bool UniDirectional() const { return false; }

    // Reads the first ReadOnDemandFirstRows rows at open and the others on demand
    // (TDataSet::ReadingRows), where the engine keeps the statement open for it (the embedded
    // engine; Connection::KeepReading) and the query is no detail, not filtered and not
    // sorted; else every row at open. Off by default.
    void SetReadOnDemand(bool onDemand) { FReadOnDemand = onDemand; }
    bool ReadOnDemand() const { return FReadOnDemand; }
    static constexpr int ReadOnDemandFirstRows = 200;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    bool InternalFetch(int count) override;
    void WriteRow(TUpdateKind kind) override;
    bool ApplyLive(TUpdateKind kind) override;
    QString ChangeName(TUpdateKind kind) override;

private:
    class MasterLink : public TDataLink {
    public:
        explicit MasterLink(TQuery *query) : FQuery(query) {}

    protected:
        void ActiveChanged() override;
        void RecordChanged(TField *field) override;
        void CheckBrowseMode() override;

    private:
        TQuery *FQuery;
    };

    struct KeptRows;
    void StopKept();
    void SQLChanged();
    std::shared_ptr<orlex::engine::Statement> Statement();
    void BindParams(orlex::engine::Statement &stmt);
    void RefreshFromMaster();
    // The master's values for the parameters that take them, as the detail last read them.
    QVariantList MasterKey() const;
    QString LiveTable() const;

    TStringList FSQL;
    TParams FParams;
    bool FParamCheck = true, FPrepared = false, FRequestLive = false;
    std::shared_ptr<orlex::engine::Statement> FStmt;
    const orlex::engine::Connection *FStmtConnection = nullptr; // FStmt's, to see a re-attach
    int64_t FRowsAffected = 0;
    MasterLink FMasterLink{this};
    QVariantList FMasterKey;
    bool FReadOnDemand = false;
    std::unique_ptr<KeptRows> FKept; // the statement of the rows still to read
};

// The statements that write one cached row: ModifySQL and DeleteSQL find the row by its old
// values (":OLD_FIELD"), ":FIELD" is the new value. Each statement must touch exactly one row.
// Apply joins the old values of the row to an update's or a delete's condition, so that a row
// another session changed or removed since it was read is refused, never overwritten
// (docs/data-sets.md, "Two sessions on one row"); ExecSQL runs the statement as it stands.
class ORLEX_PLATFORM_API TUpdateSQL : public TComponent {
    ORLEX_CLASS(TUpdateSQL)
public:
    explicit TUpdateSQL(TComponent *owner = nullptr);

    TStringList *ModifySQL() { return SQL(ukModify); }
    TStringList *InsertSQL() { return SQL(ukInsert); }
    TStringList *DeleteSQL() { return SQL(ukDelete); }
    TStringList *SQL(TUpdateKind kind) { return Query(kind)->SQL(); }
    TQuery *Query(TUpdateKind kind) const { return FQueries[kind]; }

    TDBDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDBDataSet *dataSet);

    // Fills the statement's parameters from the data set's active row.
    void SetParams(TUpdateKind kind);
    void ExecSQL(TUpdateKind kind);
    void Apply(TUpdateKind kind);
    // How the change of that kind of the data set's active row names its row in a message
    // ("o registro de ORLEX_FIN.CEP (CEP = 01310-100)"); empty for a statement the check
    // does not read.
    QString RowName(TUpdateKind kind);

protected:
    void Notification(TComponent *component, TOperation operation) override;

private:
    QVector<orlex::db::OldValueCheck> ComparedColumns(TUpdateKind kind,
                                                      const orlex::db::WriteStatement &st);
    QString KeyOf(TUpdateKind kind, const orlex::db::WriteStatement &st);
    TQuery *FQueries[3];
    TDBDataSet *FDataSet = nullptr;
};

// A stored procedure or function of the suite, run as an anonymous block with its parameters
// in the order of Params (a ptResult parameter receives a function's value).
class ORLEX_PLATFORM_API TStoredProc : public TDBDataSet {
    ORLEX_CLASS(TStoredProc)
public:
    explicit TStoredProc(TComponent *owner = nullptr);

    QString StoredProcName() const { return FStoredProcName; }
    void SetStoredProcName(const QString &name) { FStoredProcName = name; }
    TParams *Params() { return &FParams; }
    int ParamCount() const { return FParams.Count(); }
    TParam *ParamByName(const QString &name) { return FParams.ParamByName(name); }
    void Prepare() {}
    void ExecProc();

protected:
    void InternalOpen() override;

private:
    QString FStoredProcName;
    TParams FParams;
};
