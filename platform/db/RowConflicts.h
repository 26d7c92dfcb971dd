// A cached row written back after another session changed or removed it since it was read:
// the conditions on the values the row was read with that join an update's or a delete's
// WHERE, the row read again to say what changed and who changed it, and the refusal in the
// user's words; also a write's wait on another session's lock and its deadlock, said naming
// the row. docs/data-sets.md ("Two sessions on one row") gives the rules.
#pragma once

#include "platform/db/DBTypes.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/Export.h"
#include "platform/rtl/SysUtils.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TField;

// A write of a cached row refused because the row in the database is no longer the one the
// data set read: another session changed it (ChangedFields, and ChangedBy where the table
// keeps who wrote it, when the row read again tells them) or removed it. Nothing of the write
// reached the database.
class ORLEX_PLATFORM_API EUpdateConflict : public EDatabaseError {
public:
    EUpdateConflict(const QString &message, const QString &table, const QString &key, bool removed,
                    const QStringList &changedFields, const QString &changedBy);
    QString ClassName() const override;

    QString Table() const { return FTable; }
    // "CODIGO_CLIENTE = 7", as the row is named in the message; empty when unknown.
    QString Key() const { return FKey; }
    bool Removed() const { return FRemoved; }
    QStringList ChangedFields() const { return FChangedFields; }
    QString ChangedBy() const { return FChangedBy; }

private:
    QString FTable, FKey;
    bool FRemoved;
    QStringList FChangedFields;
    QString FChangedBy;
};

namespace orlex::db {

// A value as the engines bind it: a date-time as its TDateTime days, a Boolean as 1 or 0,
// NULL as an invalid QVariant.
ORLEX_PLATFORM_API QVariant EngineValue(const QVariant &value);

// An update object's statement as the check reads it: "UPDATE table [alias] SET col = expr,
// ... WHERE condition", "DELETE [FROM] table [alias] WHERE condition" or "INSERT INTO table
// ...", comments and the program-number comment anywhere. Anything else (a block, a statement
// on DUAL, an update without WHERE, a comment alone, RETURNING) is Other: it runs as written.
struct ORLEX_PLATFORM_API WriteStatement {
    enum TKind { Other, Insert, Update, Delete };
    TKind Kind = Other;
    QString Table; // as written ("ORLEX_FIN.CEP")
    QString Alias;
    // One SET item (of an insert: one column of its list with the expression of VALUES at its
    // place): the column as written, its expression as written and the one new-value bind the
    // expression reads (not an ":OLD_" one), empty when it reads none or several; Plain when
    // the expression is that bind alone.
    struct Assignment {
        QString Column;
        QString Expression;
        QString Param;
        bool Plain = false;
    };
    QVector<Assignment> Sets;
    // The WHERE's condition: where it starts and ends in the text, and its binds as written
    // (without ':'), each once, in order.
    int ConditionStart = -1;
    int ConditionEnd = -1;
    QStringList ConditionParams;
    QString Text;

    bool Checked() const { return (Kind == Update || Kind == Delete) && ConditionStart >= 0; }
};
ORLEX_PLATFORM_API WriteStatement ReadWriteStatement(const QString &sql);

// One column compared with the value its field held when the row was read. With an
// Expression (a SET item's that is no plain bind, such as "TRUNC(:VENCIMENTO)"), the column
// may also hold what the expression makes of that value (what this statement wrote when it
// last saved the row): the expression with its bind Param taking the value as read.
struct OldValueCheck {
    QString Column;
    const TField *Field = nullptr;
    QString Expression;
    QString Param;
};

// The comparison of a column with the value `field` was read with, null-safe and as the
// engines store values: NULL (and '') as IS NULL, a floating number within 1e-15 of its size
// (what reading it and binding it again in 17 digits may move on a server's numeric), a
// date-time within the same second (the suite's DATE keeps seconds: a server column rounds a
// moment to its second, the embedded engine keeps more, a data set reads it to the
// millisecond), anything else equal. Its binds (named bindPrefix + a number not in `taken`) go into
// `binds`.
ORLEX_PLATFORM_API QString OldValueTerm(const QString &column, const TField &field,
                                        const QString &bindPrefix, QHash<QString, QVariant> &binds,
                                        const QStringList &taken = {});

// The statement with its condition in parentheses and each check joined to it by AND (the
// text as written when there is none), and the checks' binds.
struct CheckedStatement {
    QString Sql;
    QHash<QString, QVariant> Binds;
};
ORLEX_PLATFORM_API CheckedStatement JoinOldValueChecks(const WriteStatement &statement,
                                                       const QVector<OldValueCheck> &checks,
                                                       const QStringList &namesInUse);

// Whether a value read from the database (as the engine gives it) is the value a field of
// that type was read with, by the tolerances of OldValueTerm.
ORLEX_PLATFORM_API bool SameAsRead(const QVariant &stored, const QVariant &read, TFieldType type);
// Whether a field's value differs from the one it was read with.
ORLEX_PLATFORM_API bool FieldChanged(const TField &field);

// "CODIGO_CLIENTE = 7, CODIGO_EMPRESA = 1": names and values as a message shows them.
ORLEX_PLATFORM_API QString KeyText(const QVector<QPair<QString, QVariant>> &parts);

// The row read again after a write found it no longer as read: Found, and which of the
// compared columns differ from what their fields were read with; ChangedBy is the new value of
// the first differing column whose name begins with USUARIO (the user the table keeps).
struct RowReread {
    bool Known = false; // false: the row could not be read again
    bool Found = false;
    QStringList Changed;
    QString ChangedBy;
};
ORLEX_PLATFORM_API RowReread RereadRow(engine::Connection &connection, const QString &from,
                                       const QString &condition,
                                       const QHash<QString, QVariant> &binds,
                                       const QVector<OldValueCheck> &columns);

// Raises the EUpdateConflict of a write of the row of `table` named by `key` that touched no
// row, with what the row read again told.
[[noreturn]] ORLEX_PLATFORM_API void RaiseConflict(const QString &table, const QString &key,
                                                   const RowReread &reread);

// `e` is the failure of a write of a row ("o registro de ORLEX_FIN.CLIENTE (CODIGO_CLIENTE =
// 7)"): a wait on another session's lock past its time-out (ORA-00054) and a deadlock
// (ORA-00060) are raised again in the user's words naming the row, with their numbers as
// ErrorCode(); for any other error it returns (the caller raises it again as it is). On the
// embedded engine the lock is the whole file's.
ORLEX_PLATFORM_API void RaiseLockFailure(const EDatabaseError &e, engine::Connection &connection,
                                         const QString &row);
// "o registro de TABLE (KEY)", "um registro novo de TABLE" for an insert, "o registro de
// TABLE" without a key.
ORLEX_PLATFORM_API QString RowName(const QString &table, const QString &key, bool inserted);

} // namespace orlex::db
