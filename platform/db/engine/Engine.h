// The embedded SQL engine: one SQLite connection holding every schema of the suite, running
// statements written in the suite's (Oracle) dialect through the translator, with the session
// context that SYSDATE, USER, UID and the suite's packages read.
//
// This is the seam under TDatabase/TQuery: the data sets use only what is declared here.
//
// Behaviour the callers rely on (the translator's and the DDL runner's lists of accepted forms
// are at the top of Translator.h and Catalog.h; the function library in Functions.h):
// - One connection is one session; use it from one thread at a time. Every schema lives in the
//   one file, so a transaction is atomic across schemas. Outside StartTransaction each
//   statement commits by itself; StartTransaction opens a transaction (it fails when one is
//   already open) that takes the file's write lock at its first write, as Oracle locks at a
//   write: until then its statements read the latest committed rows and other sessions write.
//   A write waits up to 30 seconds for another session's write to end, then raises ORA-00054.
//   Commit and Rollback without a transaction do nothing.
// - Column kinds: VARCHAR2/CHAR -> String (ColumnSize the declared length), DATE/TIMESTAMP ->
//   Date, CLOB/LONG -> Memo, BLOB/RAW -> Blob, INTEGER/INT/SMALLINT and NUMBER(p[,0]) with
//   p <= 18 -> Integer, any other NUMBER/FLOAT -> Float. An expression takes the kind the
//   translator infers (SYSDATE, TO_DATE, ADD_MONTHS, TO_CHAR, a routine's ResultKind ...) or,
//   when it follows one column (TRUNC(d), MAX(d), NVL(d, ..), DECODE(.., d, ..), d + 1), that
//   column's declared kind; else the kind of the current row's value (numbers are Float).
//   Inside expressions the translator knows the kinds of the columns of the statement's
//   tables: a DATE in || and in TO_CHAR(d) without a mask reads as 'DD/MM/YYYY'.
// - ColumnName(): a column's name, or an alias, upper-cased; an unaliased expression is named
//   as Oracle names it, as written, upper-cased, without blanks ("NVL(A,0)", "SYSDATE").
//   ColumnNotNull(): a plain column reference to a NOT NULL (or primary-key) column.
// - Value(): NULL and '' give an invalid QVariant; Float and Date columns give a double (a Date
//   is its TDateTime), Integer a qlonglong, String and Memo a QString, Blob a QByteArray.
// - Bind(): a QString (empty is NULL), integral types, double, bool (1/0), QDate/QDateTime/QTime
//   (as TDateTime), QByteArray (empty is NULL); a name may be given with or without ':'.
//   Binding an unknown name raises ORA-01006; stepping with one left unbound, ORA-01008 naming it.
// - Errors are EDatabaseError with the suite's text and ErrorCode() its number (see
//   Catalog.h for the constraint errors); an error raised inside a routine reaches the caller
//   unchanged. Anything the translator cannot run raises ORA-00900 naming the construct.
// - Database links: a name@LINK (a table, a sequence, a routine) is an object of another
//   engine file, the one the setting "database_links/LINK" of the settings file names (a
//   relative name is taken from the settings file's folder). It is attached to this
//   connection the first time a statement names the link, and must be an existing database
//   file other than this session's own; otherwise ORA-02019 (or ORA-01122 for a file that is
//   no database) names the link. A routine called over the link gets a Connection of the
//   linked session (its own package state, its statements on the linked file). Statements
//   over both files are one transaction: begun, rolled back (also a failed block's implicit
//   savepoint) and committed together. Not atomic at a crash: the files are in WAL mode, where
//   SQLite commits each file atomically but not the two as one, so a crash in the middle of
//   the commit may leave one file committed and the other not.
// - Sequences live in the file ("ORLEX$SEQUENCE"): NEXTVAL is one value per row, CURRVAL the
//   last NEXTVAL of this session (ORA-08002 before the first). Unlike Oracle, a rolled-back
//   transaction also gives back the numbers it took (no other session could have seen them).
#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Export.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orlex::engine {

// Field kind of a result column, decided by the declared column type (a DATE column is a
// date-time field whatever the stored value), else by the expression's translated type.
enum class FieldKind { Unknown, Integer, Float, String, Memo, Date, Blob };

// What the suite's session knows about itself; tests set the clock.
struct ORLEX_PLATFORM_API SessionContext {
    QString User = QStringLiteral("ORLEX"); // USER
    int Uid = 0;                            // UID
    double Empresa = 1;                     // current company (PKG_ORLEX.SET_EMPRESA/GET_EMPRESA)
    QString Workstation;                    // the workstation name (remote client first);
                                            // USERENV('TERMINAL')
    qint64 SessionId = 0; // USERENV('SESSIONID'): set at open, unique among the open sessions
    std::optional<TDateTime> Clock;        // fixed SYSDATE; empty: the system clock
    QHash<QString, QVariant> PackageState; // other package variables of this session

    TDateTime Now() const;
};

// The user, company, workstation and clock of a session given to another (OpenAnother).
ORLEX_PLATFORM_API void CopySessionIdentity(const SessionContext &from, SessionContext &to);

class Connection;

// One prepared statement in the suite's dialect. Named parameters (":empresa", ":1",
// ":\"Área Total\"") are bound by name, case-insensitively; stepping with a parameter left
// unbound raises EDatabaseError naming it (never a silent NULL). An empty string binds and
// fetches as NULL, as in the suite.
class ORLEX_PLATFORM_API Statement {
public:
    virtual ~Statement() = default;

    // Distinct parameter names in order of first appearance, as written (without ':').
    virtual const QStringList &ParamNames() const = 0;
    virtual void Bind(const QString &name, const QVariant &value) = 0;
    virtual void ClearBindings() = 0;

    // Runs the statement or advances to the next row: true while a row is available.
    // A statement that returns no rows returns false after running once.
    virtual bool Step() = 0;
    // Back to before the first Step(); bindings are kept.
    virtual void Reset() = 0;

    virtual bool IsQuery() const = 0; // returns rows (select / with)
    virtual int ColumnCount() const = 0;
    virtual QString ColumnName(int column) const = 0; // upper-case, as the suite names columns
    virtual FieldKind ColumnKind(int column) const = 0;
    virtual int ColumnSize(int column) const = 0; // declared VARCHAR2 size, else 0
    // True when the column is a plain reference to a table column declared NOT NULL (or part
    // of the primary key); false for expressions, and for every column of a query with an
    // outer join or a set operator (there a NULL can come back all the same).
    virtual bool ColumnNotNull(int column) const
    {
        (void)column;
        return false;
    }

    // Values of the current row. Typed accessors avoid QVariant on hot paths.
    virtual bool IsNull(int column) const = 0;
    virtual QVariant Value(int column) const = 0;
    virtual int64_t ValueInt64(int column) const = 0;
    virtual double ValueDouble(int column) const = 0;
    virtual QString ValueText(int column) const = 0;
    virtual QByteArray ValueBlob(int column) const = 0;
    // The current row's text as UTF-8 bytes, without a copy: valid until the next Step(),
    // Reset() or other read of the column. NULL and '' give size 0. False when the statement
    // cannot give it (then use ValueText).
    virtual bool ValueUtf8(int column, const char *&data, int &size) const
    {
        (void)column;
        data = nullptr;
        size = 0;
        return false;
    }

    virtual int64_t RowsAffected() const = 0;
    // OUT binds of an anonymous block ("BEGIN :r := pkg.f(:a); END;") after it ran.
    virtual QVariant OutValue(const QString &name) const = 0;
    // The engine's text the statement was translated into (for diagnostics and tests).
    virtual QString TranslatedSql() const = 0;
};

// Whether Connection::Open may create a database file that does not exist.
enum class OpenMode { CreateWhenMissing, MustExist };

class ORLEX_PLATFORM_API Connection : public std::enable_shared_from_this<Connection> {
public:
    // Opens an SQLite file, or ":memory:"; a missing file is created, its owner's only, only
    // with CreateWhenMissing (else ORA-01157). WAL, synchronous=FULL, foreign keys, busy time-out;
    // the suite's functions are registered on the connection. Opening an existing suite
    // database only reads it, so it works while another session writes and on a file that
    // cannot be written. A file that is not a database raises ORA-01122, a lock that outlasts
    // the busy time-out (30 seconds) ORA-00054, a file or folder that cannot be written where
    // writing is needed ORA-16000 (also for any later write), a disk with no room ORA-01114
    // saying that the disk is full (also for any later write).
    static std::shared_ptr<Connection> Open(const QString &path,
                                            OpenMode mode = OpenMode::CreateWhenMissing);
    virtual ~Connection() = default;

    virtual QString Path() const = 0;
    virtual SessionContext &Context() = 0;

    // A new session on the same database with this one's user, company, workstation and clock
    // (not its package state), for work that must end on its own whatever becomes of this
    // session's transaction, such as a number drawn for good. Raises EDatabaseError where the
    // database has no second session: an in-memory database, a linked database's session.
    virtual std::shared_ptr<Connection> OpenAnother();

    virtual void StartTransaction() = 0;
    // Takes the write lock of the transaction StartTransaction opened now, as its first write
    // would: for a reader whose next steps must see no other session's writes until its commit
    // (nothing when no transaction is open or the lock is held).
    virtual void LockForWrite() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;

    // Prepares one statement; translations and prepared statements are cached by text.
    virtual std::shared_ptr<Statement> Prepare(const QString &sql) = 0;
    // Prepare, bind by name, run to completion; returns rows affected.
    int64_t Execute(const QString &sql, const QHash<QString, QVariant> &params = {});
    // Runs a script of statements separated by ';' on a line of their own or at line end,
    // and '/' lines after blocks, as the suite's DDL files are written. A failure raises the
    // statement's error with its number in the script and its first words appended.
    virtual void ExecuteScript(const QString &script) = 0;

    // Savepoints inside the open transaction, named by letters, digits and '_' (any other name
    // raises EDatabaseError): Savepoint sets one, RollbackToSavepoint undoes the work done
    // since it and keeps it set, ReleaseSavepoint forgets it and keeps the work. A savepoint
    // of a name already set is set again here, hiding the older until it is released.
    virtual void Savepoint(const QString &name) = 0;
    virtual void RollbackToSavepoint(const QString &name) = 0;
    virtual void ReleaseSavepoint(const QString &name) = 0;

    // How many statements have begun running on this connection, not counting those run
    // inside another's run (by the routines it calls); 0 where it is not counted, and outside
    // a run's steps. Within one run it stays, and the connection's read transaction with it:
    // what a function reads of the database changes then only by the connection's own writes.
    virtual uint64_t StatementRuns() const { return 0; }

    // A query whose reader (a data set reading its rows on demand) keeps it open between its
    // rows: the connection calls readToEnd, which must step the query to its end, before any
    // other statement is prepared or begins here outside a run (a routine's statements inside
    // the query's own steps are of its run) and before a transaction begins, takes its write lock,
    // commits, rolls back or sets, undoes or releases a savepoint. So no other statement's run
    // starts while the query's run lasts, and no write of this session meets a query still
    // being read. readToEnd is forgotten before it is called (a reader that fails stays
    // forgotten); StopReading forgets it without a call (the reader reset the query). Returns
    // false where the engine keeps no query open for a reader (the reader reads every row at
    // once): the embedded engine keeps them, a server's session does not.
    virtual bool KeepReading(const void *reader, std::function<void()> readToEnd)
    {
        (void)reader;
        (void)readToEnd;
        return false;
    }
    virtual void StopReading(const void *reader) { (void)reader; }
};

// The suite's stored packages, functions and procedures, as C++ callables. Registered once
// per process (suite/routines does it); reached from SQL (with or without parentheses) and
// from anonymous blocks. A routine runs inside the caller's transaction; one registered with
// Commits = true commits it afterwards, as the suite's routine does.
//
// Parameters: Params names them in order (upper-case, as the package declares them), so that a
// call may give arguments by name (pkg.proc(p_cliente => :c)) or mix positional and named ones
// as Oracle allows (positional first). The first MinArgs parameters must be given; the others
// have defaults: one left out, by position or by name, reaches Call as an invalid QVariant
// (as does NULL) and the routine applies its default. Without Params only positional calls
// are accepted. MaxArgs defaults to the number of Params.
//
// A call from SQL finds its routine once per run of the statement (not once per row); the
// registry's generation tells it when a registration since then may have moved the routine.
class RoutineArgs;
struct ORLEX_PLATFORM_API Routine {
    QString Name; // fully qualified, upper-case: "ORLEX.PKG_ORLEX.GET_EMPRESA"
    bool IsFunction = true;
    int MinArgs = 0;
    int MaxArgs = 0;
    QStringList Params;   // parameter names in order; empty: positional calls only
    QVector<int> OutArgs; // 0-based positions of OUT (or IN OUT) parameters
    bool Commits = false;
    FieldKind ResultKind = FieldKind::Unknown;
    // Arguments by value; OUT arguments are written back into args.
    std::function<QVariant(Connection &, QVector<QVariant> &args)> Call;
    // Optional, for a function whose result is always a real number or NULL (Call returns a
    // double or an invalid QVariant): the same function reading its arguments where the
    // statement holds them, without a QVariant per value; std::nullopt is NULL. Calls from SQL
    // without a database link use it instead of Call, so it must answer exactly what Call
    // answers for the same arguments, errors included.
    std::function<std::optional<double>(Connection &, const RoutineArgs &args)> NumberCall;
    // The defaults of the parameters, by position, as expressions of the suite's SQL ("SYSDATE",
    // "0", "'S'"). When given, a parameter left out (by position or by name) arrives with its
    // default's value and an explicit NULL arrives as NULL, as in Oracle; an empty entry is a
    // default of NULL. Without them a parameter left out arrives as NULL, as an explicit NULL
    // does, and the routine tells neither from the other.
    QStringList Defaults;
    // A table function (a pipelined function of the suite's packages), read in FROM as
    // TABLE(pkg.f(..)) or pkg.f(..) and nowhere else: its columns' names and kinds, and Rows,
    // which gives its rows for the arguments (a value per column, in the order of Columns).
    // Arguments may be correlated with the tables before it in the FROM. Not over a link.
    QStringList Columns;
    QVector<FieldKind> ColumnKinds;
    std::function<QVector<QVector<QVariant>>(Connection &, QVector<QVariant> &args)> Rows;
};

// The arguments of a call from SQL as the statement holds them (read by a NumberCall), an
// interface each engine implements over its own values. Positions past the last argument
// given read as NULL, as a left-out argument does in Call. The kind and number of the first
// few arguments are read once, when the call is made (Keep), so that a routine reads them
// without a call into the engine each.
class ORLEX_PLATFORM_API RoutineArgs {
public:
    int Count() const { return FCount; }
    // NULL, an empty text or not given: what Call receives as an invalid QVariant.
    bool IsNull(int i) const
    {
        return i < 0 || i >= FCount || (i < Read ? FKinds[i] == Null : IsNullPast(i));
    }
    // An integer or a real value; Number() is then the value as a double.
    bool IsNumber(int i) const
    {
        return i >= 0 && i < FCount && (i < Read ? FKinds[i] == Real : IsNumberPast(i));
    }
    // 0 for a position that holds no number.
    double Number(int i) const
    {
        return i >= 0 && i < Read && FKinds[i] == Real ? FNumbers[i]
               : i >= 0 && i < FCount                  ? NumberPast(i)
                                                       : 0;
    }
    // The value as Call receives it (qlonglong, double, QString, QByteArray or invalid).
    virtual QVariant Value(int i) const = 0;

protected:
    static constexpr int Read = 4;
    enum Kind : uint8_t { Null, Real, Other };
    explicit RoutineArgs(int count) : FCount(count) {}
    virtual ~RoutineArgs() = default;
    RoutineArgs(const RoutineArgs &) = delete;
    RoutineArgs &operator=(const RoutineArgs &) = delete;
    // What the engine read of argument i < Read when the call was made (a number: Real).
    void Keep(int i, Kind kind, double number = 0)
    {
        FKinds[i] = kind;
        FNumbers[i] = number;
    }
    // The same questions of an argument i (0 <= i < Count()) that Keep did not answer.
    virtual bool IsNullPast(int i) const = 0;
    virtual bool IsNumberPast(int i) const = 0;
    virtual double NumberPast(int i) const = 0;

private:
    int FCount;
    Kind FKinds[Read] = {};
    double FNumbers[Read] = {};
};

// "SET ROLE role [IDENTIFIED BY password]": enables the role for the session or raises
// EDatabaseError (ORA-01924, ORA-01979). The suite registers its check (suite/routines); with no
// handler registered SET ROLE fails with ORA-01924. The password never reaches a message, a
// log or TranslatedSql(), and the statement is not kept in the statement cache.
using SetRoleHandlerFn =
    std::function<void(Connection &, const QString &role, const QString &password)>;

// Places the arguments of a call to the routine's parameters: names[i] is the name given to
// argument i (empty for a positional one). Returns, for each parameter up to the last one
// given, the index of its argument or -1 when it is left to its default. Raises Oracle's
// errors (PLS-00306 for an unknown name, a missing parameter or too many arguments, PLS-00312
// for a positional argument after a named one, PLS-00703 for a name given twice) as
// ORA-06550 in a block, ORA-06553 in SQL.
ORLEX_PLATFORM_API QVector<int> ArgumentPositions(const Routine &routine, const QStringList &names,
                                                  bool inSql);

class ORLEX_PLATFORM_API RoutineRegistry {
public:
    static RoutineRegistry &Instance();
    void Register(Routine routine);
    const Routine *Find(const QString &qualifiedName) const; // case-insensitive
    QStringList Names() const;
    // Changes with every registration; a Routine found before stays valid while it is equal.
    uint64_t Generation() const { return FGeneration; }

    const SetRoleHandlerFn &RoleHandler() const { return FRoleHandler; }
    void SetRoleHandler(SetRoleHandlerFn handler) { FRoleHandler = std::move(handler); }

private:
    QHash<QString, Routine> FRoutines;
    SetRoleHandlerFn FRoleHandler;
    uint64_t FGeneration = 0;
};

} // namespace orlex::engine
