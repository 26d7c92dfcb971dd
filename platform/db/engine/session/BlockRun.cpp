// Anonymous blocks run step by step: their variables, calls, loops and exception handlers.

#include "platform/db/engine/session/BlockRun.h"

#include "platform/db/engine/Functions.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <utility>

namespace orlex::engine::session {

// Executes a translated anonymous block by walking its tree of steps on a session. Run resets the
// state, opens the block on the session, fills the declared variables and hands the top steps to
// RunSteps, which calls itself for nested blocks, branches and loop bodies. Expressions,
// conditions and SQL go through Inner, which prepares the text and binds the current variables and
// parameters. Results come back through Store, so a later step sees what an earlier one wrote.
// Errors travel as C++ exceptions until a block with a handler catches them or Run ends the block
// as failed.
int BlockRun::ParamIndex(const QString &nameIn) const
{
    // The name may come as :NAME or :"Name". The colon goes first, since the quotes are looked for
    // at the ends of what is left; :"Total" becomes Total, which then matches a key TOTAL.
    QStringView name(nameIn);
    if (name.startsWith(u':'))
        name = name.mid(1);
    // The size test keeps a lone quote, which is both the first and the last character, from being
    // cut as a pair.
    if (name.size() > 1 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    for (int i = 0; i < FTr.ParamKeys.size(); ++i)
        if (name.compare(FTr.ParamKeys[i], Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Binding happens at each preparation, so the statement sees the values as they are at this step.
// A change made while it is being stepped does not reach it.
std::shared_ptr<Statement> BlockRun::Inner(const QString &sql)
{
    auto st = FSession.PrepareStep(sql);
    for (const QString &p : st->ParamNames()) {
        // The middle dot marks a variable of the block, as against a bind of the caller's
        // statement. The rest is upper-cased because VariableValue compares names exactly: ·r.col
        // is looked up as R.COL.
        if (p.startsWith(QChar(0x00B7))) {
            st->Bind(p, VariableValue(p.mid(1).toUpper()));
            continue;
        }
        const int i = ParamIndex(p);
        // A parameter the caller has not bound, and no step has written, is left unbound here
        // rather than bound as null.
        if (i >= 0 && FBound[i])
            st->Bind(p, FValues[i]);
    }
    return st;
}

namespace {

// SQLCODE (code) or SQLERRM of the error a handler handles, as Oracle gives them: the error's
// number negated (+100 for ORA-01403) and its text; 0 and "ORA-0000: normal, successful
// completion" outside a handler. An error of the engine that carries no Oracle number is one
// of the kind a routine raises by name: +1, "User-Defined Exception".
QVariant HandledError(const std::exception_ptr &handled, bool code)
{
    if (!handled)
        return code ? QVariant(qlonglong(0))
                    : QVariant(QStringLiteral("ORA-0000: normal, successful completion"));
    try {
        // Rethrowing is the way to reach the type and the number of an error held by an
        // exception_ptr.
        std::rethrow_exception(handled);
    } catch (const EDatabaseError &e) {
        const int n = e.ErrorCode();
        // With 6502 SQLCODE gives -6502, with 1403 it gives +100. A database error numbered 0
        // falls through to the user-defined result at the end.
        if (n > 0) {
            if (code)
                return qlonglong(n == 1403 ? 100 : -n);
            // A text that lacks the prefix gets it with the number padded to five digits: 947
            // gives "ORA-00947: " and the message.
            return e.Message().startsWith(QLatin1String("ORA-"))
                       ? e.Message()
                       : QStringLiteral("ORA-%1: %2").arg(n, 5, 10, QChar(u'0')).arg(e.Message());
        }
    } catch (...) {
        // any other error carries no Oracle number: told below as a named one
    }
    return code ? QVariant(qlonglong(1)) : QVariant(QStringLiteral("User-Defined Exception"));
}

} // namespace

// A variable of the block, a column of a FOR loop's row ("R.COL"), SQL%ROWCOUNT, or SQLCODE
// and SQLERRM (SQL%CODE, SQL%ERRM).
QVariant BlockRun::VariableValue(const QString &name) const
{
    // Null until a step has set the count, which differs from 0, the count of a statement that ran
    // and changed nothing.
    if (name == QLatin1String("SQL%ROWCOUNT"))
        return FLastRows < 0 ? QVariant() : QVariant(qlonglong(FLastRows));
    if (name == QLatin1String("SQL%CODE") || name == QLatin1String("SQL%ERRM"))
        return HandledError(FHandled, name == QLatin1String("SQL%CODE"));
    const qsizetype dot = name.indexOf(u'.');
    // A dotted name whose first part is no open loop's record falls through to the variables,
    // where an unknown name yields null rather than an error.
    if (dot > 0) {
        const auto row = FLoopRows.constFind(name.left(dot));
        if (row != FLoopRows.constEnd()) {
            const auto value = row->constFind(name.mid(dot + 1));
            if (value == row->constEnd())
                throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00302: component '%1' must "
                                                    "be declared")
                                         .arg(name.mid(dot + 1)),
                                     6550);
            return *value;
        }
    }
    return FLocals.value(name);
}

// The expression is computed by the engine as a one-row query. Besides the value it gives the
// column's kind, which Converted needs to tell a date from a plain number, both being doubles.
// Without a row, kind keeps what the caller put in it.
QVariant BlockRun::Evaluate(const QString &expr, FieldKind &kind)
{
    auto st = Inner(QStringLiteral("SELECT ") + expr + QStringLiteral(" FROM DUAL"));
    if (!st->Step())
        return QVariant();
    kind = st->ColumnKind(0);
    return st->Value(0);
}

// The CASE turns a condition that is null into 0, so an IF on an unknown result takes the ELSE
// branch, as in PL/SQL.
bool BlockRun::Holds(const QString &condition)
{
    auto st = Inner(QStringLiteral("SELECT CASE WHEN ") + condition +
                    QStringLiteral(" THEN 1 ELSE 0 END FROM DUAL"));
    return st->Step() && st->ValueInt64(0) == 1;
}

// A value put into a variable, converted to its type as PL/SQL converts it.
QVariant BlockRun::Converted(const QVariant &value, FieldKind kind, const BlockVariable &variable)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool text = value.typeId() == QMetaType::QString;
    switch (variable.Kind) {
    case FieldKind::Date:
        if (text)
            return OraParseDate(value.toString(), QString(), FSession.StatementNow());
        return value.toDouble();
    case FieldKind::Integer:
    case FieldKind::Float: {
        const double d = text ? OraParseNumber(value.toString()) : value.toDouble();
        // An integer variable rounds instead of cutting off: 2.7 is stored as 3.
        if (variable.Kind == FieldKind::Integer)
            return qlonglong(OraRound(d, 0));
        // A number that is not a double, such as a 64-bit integer, is kept as it came, since a
        // double cannot hold each integer above 2^53 exactly.
        if (!text && value.typeId() != QMetaType::Double)
            return value;
        return d;
    }
    case FieldKind::String:
    case FieldKind::Memo: {
        // Text is taken as it is; a date is written by day, month and year, so its time of day is
        // dropped.
        QString s = text ? value.toString()
                    : kind == FieldKind::Date
                        ? OraFormatDate(value.toDouble(), QStringLiteral("DD/MM/YYYY"))
                    : value.typeId() == QMetaType::Double ? OraNumberText(value.toDouble())
                                                          : value.toString();
        // Length is counted in code points, not UTF-16 units, so a character outside the basic
        // plane counts as one. A size of 0 or less means no limit is checked.
        const qsizetype length = s.toUcs4().size();
        if (variable.Size > 0 && length > variable.Size)
            throw EDatabaseError(QStringLiteral("ORA-06502: PL/SQL: numeric or value error: "
                                                "character string buffer too small (%1)")
                                     .arg(variable.Name),
                                 6502);
        // A padded variable of size 5 given "AB" holds "AB" and three spaces.
        if (variable.Padded && length < variable.Size)
            s += QString(variable.Size - length, u' ');
        return s;
    }
    default:
        return value;
    }
}

// Puts a value into a bind (param >= 0) or a variable of the block.
void BlockRun::Store(int param, const QString &local, const QVariant &value, FieldKind kind)
{
    // A bind takes the value unconverted. Marking it bound lets later steps read it through Inner,
    // and FOut hands it back to the caller.
    if (param >= 0) {
        FValues[param] = value;
        FBound[param] = 1;
        FOut[FTr.ParamKeys[param]] = value;
        return;
    }
    // With neither a bind nor a variable as target, such as an OUT argument given as an
    // expression, the value is dropped.
    if (local.isEmpty())
        return;
    for (const BlockVariable &v : FTr.Variables)
        if (v.Name == local) {
            FLocals[local] = Converted(value, kind, v);
            return;
        }
}

void BlockRun::Run()
{
    FRows = 0;
    FLastRows = -1;
    FLocals.clear();
    FOut.clear();
    FLoopRows.clear();
    FHandled = nullptr;
    FSession.BeginBlock();
    {
        // From here on an exception, even one from a variable's default, ends the block as failed
        // and then goes on to the caller.
        TScopeExit failed([this] { FSession.EndBlock(true); });
        // Variables are filled in the order of declaration, so a default can read the variables
        // declared before it.
        for (const BlockVariable &v : FTr.Variables) {
            FieldKind kind = FieldKind::Unknown;
            FLocals[v.Name] =
                v.Default.isEmpty() ? QVariant() : Converted(Evaluate(v.Default, kind), kind, v);
        }
        RunSteps(FTr.Block.constData(), FTr.Block.size(), nullptr);
        // Dismissed before the normal end, so that an error raised by EndBlock(false) does not end
        // the same block a second time.
        failed.Dismiss();
    }
    FSession.EndBlock(false);
}

void BlockRun::RunCall(const BlockStep &step)
{
    const Translation &tr = FTr;
    const Routine *r = RoutineRegistry::Instance().Find(step.Routine);
    if (!r || !r->Call)
        throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must "
                                            "be declared")
                                 .arg(step.Routine),
                             6550);
    QVector<QVariant> args;
    args.reserve(step.Args.size());
    for (int a = 0; a < step.Args.size(); ++a) {
        const BlockStep::Arg &arg = step.Args[a];
        if (arg.Param >= 0) {
            // An unbound bind is accepted where the routine writes the argument, and is an error
            // where the routine would read it.
            if (!FBound[arg.Param] && !r->OutArgs.contains(a))
                throw EDatabaseError(QStringLiteral("ORA-01008: not all variables bound "
                                                    "(:%1)")
                                         .arg(tr.Params[arg.Param]),
                                     1008);
            args.append(FValues[arg.Param]);
        } else if (!arg.Local.isEmpty())
            args.append(VariableValue(arg.Local));
        else if (arg.Expr.isEmpty()) // left to its default
            args.append(QVariant());
        else {
            FieldKind kind = FieldKind::Unknown;
            args.append(Evaluate(arg.Expr, kind));
        }
    }
    // The routine writes its OUT values into args itself. If it raises, no target has been
    // touched.
    const QVariant result = FSession.CallRoutine(*r, args, step.Link);
    for (int out : r->OutArgs)
        if (out < step.Args.size())
            Store(step.Args[out].Param, step.Args[out].Local, args.value(out), FieldKind::Unknown);
    // Stored after the OUT values, so the result wins if both name the same target.
    Store(step.Target, step.TargetLocal, result, r->ResultKind);
}

// raising: inside an exception handler, the error being handled (for RAISE).
void BlockRun::RunSteps(const BlockStep *steps, size_t count, std::exception_ptr raising)
{
    for (size_t s = 0; s < count; ++s) {
        const BlockStep &step = steps[s];
        switch (step.StepKind) {
        case BlockStep::Kind::Null:
            break;
        case BlockStep::Kind::Commit:
            FSession.CommitWork();
            break;
        case BlockStep::Kind::Rollback:
            FSession.RollbackWork();
            break;
        case BlockStep::Kind::Sql: {
            auto st = Inner(step.Sql);
            // The statement is run to its end before its row count is read.
            while (st->Step()) {
            }
            // FRows adds up over the whole run, while FLastRows holds just the latest count for
            // SQL%ROWCOUNT.
            FRows += st->RowsAffected();
            FLastRows = st->RowsAffected();
            break;
        }
        case BlockStep::Kind::Block:
            if (!step.HasHandler) {
                RunSteps(step.Steps.data(), step.Steps.size(), raising);
                break;
            }
            try {
                // The body still gets the outer error, so a RAISE in a block nested in a handler
                // raises the error that handler is handling.
                RunSteps(step.Steps.data(), step.Steps.size(), raising);
            } catch (const Exception &) {
                // WHEN OTHERS: the error is handled unless the handler raises it again; SQLCODE
                // and SQLERRM tell it while the handler runs
                const std::exception_ptr error = std::current_exception();
                // The outer error is put back even when the handler raises, so SQLCODE in an
                // enclosing handler tells its own error again. An error raised here leaves this
                // block, as its own catch does not cover the handler.
                const std::exception_ptr outer = std::exchange(FHandled, error);
                TScopeExit restore([&] { FHandled = outer; });
                RunSteps(step.Handler.data(), step.Handler.size(), error);
            }
            break;
        case BlockStep::Kind::If: {
            const std::vector<BlockStep> &branch =
                Holds(step.Condition) ? step.Steps : step.Handler;
            RunSteps(branch.data(), branch.size(), raising);
            break;
        }
        case BlockStep::Kind::Raise:
            if (raising)
                std::rethrow_exception(raising);
            break;
        case BlockStep::Kind::Assign: {
            FieldKind kind = FieldKind::Unknown;
            const QVariant v = Evaluate(step.Sql, kind);
            Store(step.Target, step.TargetLocal, v, kind);
            break;
        }
        case BlockStep::Kind::SelectInto: {
            auto st = Inner(step.Sql);
            if (!st->Step())
                throw EDatabaseError(QStringLiteral("ORA-01403: no data found"), 1403);
            if (st->ColumnCount() < step.Into.size())
                throw EDatabaseError(QStringLiteral("ORA-00947: not enough values"), 947);
            if (st->ColumnCount() > step.Into.size())
                throw EDatabaseError(QStringLiteral("ORA-00913: too many values"), 913);
            // Values are copied out before the second Step, which leaves the first row. The
            // targets are written after that check, so a query with two rows raises ORA-01422 and
            // changes none of them.
            QVector<QVariant> values;
            QVector<FieldKind> kinds;
            for (int c = 0; c < step.Into.size(); ++c) {
                values.append(st->Value(c));
                kinds.append(st->ColumnKind(c));
            }
            if (st->Step())
                throw EDatabaseError(QStringLiteral("ORA-01422: exact fetch returns more than "
                                                    "requested number of rows"),
                                     1422);
            for (int c = 0; c < step.Into.size(); ++c)
                Store(step.Into[c].Param, step.Into[c].Local, values[c], kinds[c]);
            FLastRows = 1;
            break;
        }
        case BlockStep::Kind::ForLoop: {
            // the rows as the loop opens (Oracle reads them as of that moment; the body may
            // change the tables)
            std::vector<QHash<QString, QVariant>> rows;
            {
                // The inner scope lets go of the statement before the body runs, so this loop
                // holds no open read while the body writes.
                auto st = Inner(step.Sql);
                while (st->Step()) {
                    QHash<QString, QVariant> row;
                    for (int c = 0; c < st->ColumnCount(); ++c)
                        row.insert(st->ColumnName(c), st->Value(c));
                    rows.push_back(std::move(row));
                }
            }
            // A nested loop may use the same record name as an outer one. The outer row is copied
            // here, since the slot is overwritten per row, and put back after the loop.
            const bool shadows = FLoopRows.contains(step.Record);
            const QHash<QString, QVariant> outer = FLoopRows.value(step.Record);
            for (const auto &row : rows) {
                FLoopRows[step.Record] = row;
                RunSteps(step.Steps.data(), step.Steps.size(), raising);
            }
            if (shadows)
                FLoopRows[step.Record] = outer;
            else
                FLoopRows.remove(step.Record);
            break;
        }
        case BlockStep::Kind::RaiseError: {
            FieldKind kind = FieldKind::Unknown;
            const QVariant number = Evaluate(step.Args[0].Expr, kind);
            const QVariant message = Evaluate(step.Args[1].Expr, kind);
            const double n = number.isValid() ? number.toDouble() : 0;
            // Written as a negated range so that NaN is refused too. A null number counts as 0 and
            // is refused as well.
            if (!(n <= -20000 && n >= -20999))
                throw EDatabaseError(QStringLiteral("ORA-21000: error number argument to "
                                                    "raise_application_error of %1 is out of "
                                                    "range")
                                         .arg(OraNumberText(n)),
                                     21000);
            // The code is kept positive, as HandledError expects: -20001 with "X" raises error
            // 20001 with the text "ORA-20001: X", and SQLCODE then gives -20001.
            const int code = -int(n);
            throw EDatabaseError(QStringLiteral("ORA-%1: %2").arg(code).arg(message.toString()),
                                 code);
        }
        case BlockStep::Kind::Call:
            RunCall(step);
            break;
        }
    }
}

} // namespace orlex::engine::session
