/*
 * Turns a failed libpq result into the EDatabaseError that the program's screens match by ORA
 * number. RaiseServerError reads the SQLSTATE and the primary message, tries the states one after
 * another and throws at the first that fits; the small helpers cut names out of the result or the
 * message for the texts. The order of the tests matters where one state has two meanings: the test
 * that also looks at the message stands before the plain one. A state that no test knows ends as
 * ORA-00900 with the message and the start of the statement.
 */
#include "platform/db/engine/pg/PgErrors.h"

#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>
#include <libpq-fe.h>

namespace orlex::engine::pg {

namespace {

// Gives an empty text both for a null result and for a field the server did not send, so the
// caller can compare states without checking the result first. A null result therefore has an
// empty state, which RaiseServerError reports as a lost connection.
QString Field(const PGresult *result, int code)
{
    const char *value = result ? PQresultErrorField(result, code) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// SCHEMA.NAME, as the suite names a constraint
QString ConstraintName(const PGresult *result)
{
    // A constraint pk_item of schema app comes out as APP.PK_ITEM; without a schema in the result
    // the name stands alone, with no leading dot.
    const QString schema = Field(result, PG_DIAG_SCHEMA_NAME).toUpper();
    const QString name = Field(result, PG_DIAG_CONSTRAINT_NAME).toUpper();
    return schema.isEmpty() ? name : schema + u'.' + name;
}

// the first "quoted" name of the server's message, upper-cased
QString QuotedInMessage(const QString &message)
{
    // The quotes stay around the name: column "valor" does not exist gives "VALOR" with its
    // quotes. A message without a quoted name gives an empty text.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    const QRegularExpressionMatch m = quoted.match(message);
    return m.hasMatch() ? u'"' + m.captured(1).toUpper() + u'"' : QString();
}

} // namespace

void RaiseServerError(const pg_result *result, const pg_conn *conn, const QString &sqlText,
                      int statementSeconds, int lockSeconds)
{
    const QString state = Field(result, PG_DIAG_SQLSTATE);
    QString message = Field(result, PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = QString::fromUtf8(conn ? PQerrorMessage(conn) : "").trimmed();
    // The number is padded to five digits in the text, so code 1 reads ORA-00001, while the
    // exception carries the bare number 1. Every call of raise throws, which is why the tests
    // below need no return.
    auto raise = [](int code, const QString &text) -> void {
        throw EDatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QChar(u'0')).arg(text),
                             code);
    };
    // a routine of the server that raises the suite's own error
    if (message.startsWith(QLatin1String("ORA-")))
        throw EDatabaseError(message, message.mid(4, 5).toInt());
    if (state == QLatin1String("23505"))
        raise(1, QStringLiteral("unique constraint (%1) violated").arg(ConstraintName(result)));
    if (state == QLatin1String("23502"))
        raise(1400, QStringLiteral("cannot insert NULL into (\"%1\".\"%2\".\"%3\")")
                        .arg(Field(result, PG_DIAG_SCHEMA_NAME).toUpper(),
                             Field(result, PG_DIAG_TABLE_NAME).toUpper(),
                             Field(result, PG_DIAG_COLUMN_NAME).toUpper()));
    if (state == QLatin1String("23514"))
        raise(2290, QStringLiteral("check constraint (%1) violated").arg(ConstraintName(result)));
    // A foreign key fails in two directions with the same state. The detail text tells them apart:
    // "still referenced" means a parent row was deleted or changed (2292), anything else a child
    // without its parent (2291). The test reads the server's wording, so it needs messages in
    // English.
    if (state == QLatin1String("23503")) {
        if (Field(result, PG_DIAG_MESSAGE_DETAIL).contains(QLatin1String("still referenced")))
            raise(2292, QStringLiteral("integrity constraint (%1) violated - child record found")
                            .arg(ConstraintName(result)));
        raise(2291, QStringLiteral("integrity constraint (%1) violated - parent key not found")
                        .arg(ConstraintName(result)));
    }
    if (state == QLatin1String("22001"))
        raise(12899, QStringLiteral("value too large for column (%1)").arg(message));
    if (state == QLatin1String("22012"))
        raise(1476, QStringLiteral("divisor is equal to zero"));
    if (state == QLatin1String("22P02"))
        raise(1722, QStringLiteral("invalid number (%1)").arg(message));
    if (state == QLatin1String("22007") || state == QLatin1String("22008"))
        raise(1861, QStringLiteral("literal does not match format string (%1)").arg(message));
    if (state == QLatin1String("57014"))
        raise(1013, QStringLiteral("user requested cancel of current operation (the statement "
                                   "ran for more than %1 seconds)")
                        .arg(statementSeconds));
    if (state == QLatin1String("55P03"))
        raise(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout "
                                 "expired (another session held the row for more than %1 "
                                 "seconds: %2)")
                      .arg(lockSeconds)
                      .arg(message));
    if (state == QLatin1String("40P01"))
        raise(60, QStringLiteral("deadlock detected while waiting for resource"));
    if (state == QLatin1String("40001"))
        raise(8177, QStringLiteral("can't serialize access for this transaction"));
    // This must stand before the plain 42P01 test. An alias that no FROM names has the state of a
    // missing table, but Oracle reports it as an invalid identifier.
    if (state == QLatin1String("42P01") && message.startsWith(QLatin1String("missing FROM")))
        raise(904, QStringLiteral("%1: invalid identifier").arg(QuotedInMessage(message)));
    if (state == QLatin1String("42P01"))
        raise(942, QStringLiteral("table or view does not exist"));
    if (state == QLatin1String("22025"))
        raise(1424, QStringLiteral("missing or illegal character following the escape "
                                   "character"));
    if (state == QLatin1String("42846"))
        raise(932, QStringLiteral("inconsistent datatypes (%1)").arg(message));
    // The message's own argument list is cut off at the parenthesis: function app.calc(integer)
    // does not exist gives "APP.CALC".
    if (state == QLatin1String("42883")) {
        // "function name(types) does not exist": the name as Oracle's text quotes it
        static const QRegularExpression function(QStringLiteral("^function ([^(]+)\\("));
        const QRegularExpressionMatch m = function.match(message);
        raise(904, QStringLiteral("\"%1\": invalid identifier")
                       .arg(m.hasMatch() ? m.captured(1).toUpper() : QuotedInMessage(message)));
    }
    if (state == QLatin1String("42703"))
        raise(904, QStringLiteral("%1: invalid identifier").arg(QuotedInMessage(message)));
    if (state == QLatin1String("21000"))
        raise(1427, QStringLiteral("single-row subquery returns more than one row"));
    // A number too wide for its numeric column says "field overflow" and is 1438; the other 22003
    // cases fall to 1426 below, so this test comes first.
    if (state == QLatin1String("22003") && message.contains(QLatin1String("field overflow")))
        raise(1438, QStringLiteral("value larger than specified precision allowed for this "
                                   "column"));
    if (state == QLatin1String("22003"))
        raise(1426, QStringLiteral("numeric overflow"));
    if (state == QLatin1String("2201F") || state == QLatin1String("2201E"))
        raise(1428, QStringLiteral("argument is out of range (%1)").arg(message));
    if (state == QLatin1String("42803"))
        raise(979, QStringLiteral("not a GROUP BY expression (%1)").arg(message));
    if (state == QLatin1String("28P01") || state == QLatin1String("28000"))
        raise(1017, QStringLiteral("invalid username/password; logon denied"));
    if (state == QLatin1String("25P02") || state == QLatin1String("25001"))
        raise(1453, QStringLiteral("the transaction cannot go on (%1)").arg(message));
    // Class 08 holds the server's connection errors. An empty state means that no result with a
    // state came back at all, as when the connection is gone.
    if (state.startsWith(QLatin1String("08")) || state.isEmpty())
        raise(3113, QStringLiteral("end-of-file on communication channel (%1)").arg(message));
    raise(900, QStringLiteral("invalid SQL statement (%1)\n%2").arg(message, sqlText.left(400)));
    // raise is a lambda declared void, so the compiler cannot see that it throws; this line tells
    // it that the function does not return.
    Q_UNREACHABLE();
}

} // namespace orlex::engine::pg
