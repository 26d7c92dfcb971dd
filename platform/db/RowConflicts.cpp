/*
 * Guards a row's update or delete against changes made by others since the row was read, and words
 * the errors when it fails. ReadWriteStatement tokenizes the SQL and records its table,
 * assignments and the bounds of its condition; JoinOldValueChecks then adds to that condition a
 * comparison of each checked column with its value as read, so a row changed meanwhile no longer
 * matches. RereadRow fetches such a row to learn whether it is gone or which columns differ, and
 * RaiseConflict throws that result as an EUpdateConflict. The query's terms and the comparison
 * after the reread share the same tolerances, so both judge a value alike. No state is kept
 * between calls: it travels in the structures passed along.
 */
#include "platform/db/RowConflicts.h"

#include "platform/db/Fields.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/db/engine/Translator.h"

#include <cmath>

EUpdateConflict::EUpdateConflict(const QString &message, const QString &table, const QString &key,
                                 bool removed, const QStringList &changedFields,
                                 const QString &changedBy)
    : EDatabaseError(message), FTable(table), FKey(key), FRemoved(removed),
      FChangedFields(changedFields), FChangedBy(changedBy)
{
}

QString EUpdateConflict::ClassName() const
{
    return QStringLiteral("EUpdateConflict");
}

namespace orlex::db {

namespace {

// How far a value read and bound again may move (OldValueTerm).
constexpr double FloatTolerance = 1e-15;          // of the value's size
constexpr double DateTolerance = 0.502 / 86400.0; // half a second and a read's rounding

// An empty text or blob counts as NULL here, whatever its variant says. OldValueTerm, SameAsRead
// and FieldChanged all rest on this, so going from NULL to an empty text is no change.
bool Nullish(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().isEmpty();
    return false;
}

// Accepts a date variant or a plain number of days, since a value coming back from the engine need
// not carry a date type.
double DaysOf(const QVariant &v)
{
    return VariantIsDateTime(v) ? VariantToDateTime(v) : v.toDouble();
}

bool IsBytesType(TFieldType t)
{
    return t == ftBlob || t == ftGraphic || t == ftBytes;
}

// --- the statement's words -----------------------------------------------------------------

using engine::Token;
using engine::TokenType;
using Tokens = std::vector<Token>;

bool IsWord(const Tokens &t, int i, const char *word)
{
    // The bounds check lets callers look ahead (k + 1, k + 2) without testing the size first: past
    // the last token the answer is false.
    return i < int(t.size()) && t[i].IsKeyword(word);
}

bool IsPunct(const Tokens &t, int i, const char *p)
{
    return i < int(t.size()) && t[i].Type == TokenType::Op && t[i].Text == QLatin1String(p);
}

bool IsName(const Tokens &t, int i)
{
    return i < int(t.size()) && (t[i].Type == TokenType::Ident || t[i].Type == TokenType::Quoted);
}

// A dotted name from token i ("ORLEX_FIN.CEP", "\"ORLEX_FIN\".\"CEP\""): the index after it,
// or i when there is none.
int NameEnd(const Tokens &t, int i)
{
    if (!IsName(t, i))
        return i;
    int k = i + 1;
    // A dot is taken only together with a name after it, so the result never ends on a dot. For
    // ORLEX_FIN.CEP from token 0 the names are tokens 0 and 2, and 3 is returned.
    while (IsPunct(t, k, ".") && IsName(t, k + 1))
        k += 2;
    return k;
}

QString Span(const QString &s, const Tokens &t, int from, int to)
{
    // Cuts from the original text, so spacing, case and quotes stay as written. The end is
    // exclusive and must be greater than from, because the token at to - 1 is read.
    return s.mid(t[from].Begin, t[to - 1].End - t[from].Begin);
}

// Binds with this prefix are passed over when looking for the one parameter that feeds an
// assignment.
bool IsOldBind(const QString &name)
{
    return name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
}

// The last name of a column as written, upper-cased, without its quotes.
QString LastName(const QString &column)
{
    QString last = column.section(u'.', -1).trimmed();
    if (last.size() >= 2 && last.startsWith(u'"') && last.endsWith(u'"'))
        return last.mid(1, last.size() - 2).toUpper();
    return last.toUpper();
}

QString ValueText(const QVariant &v)
{
    if (Nullish(v))
        return QStringLiteral("nulo");
    if (VariantIsDateTime(v))
        return DateTimeToStr(VariantToDateTime(v));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // A whole number prints without decimals (12.0 gives "12"). The 1e15 limit keeps the
        // conversion to a 64-bit integer in range; larger values go through FloatToStr.
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
        return FloatToStr(d);
    }
    return v.toString();
}

} // namespace

// Puts a value in the form it is bound in: a null of whatever type becomes an invalid QVariant,
// and a boolean becomes 1 or 0.
QVariant EngineValue(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    if (VariantIsDateTime(v))
        return VariantToDateTime(v);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v;
}

// The columns of "INSERT INTO table (col, ...) VALUES (expr, ...)" and the expression each
// takes, read as the items of an update's SET are (an insert of another form keeps none).
static void ReadInsertValues(const QString &sql, const Tokens &t, int i, WriteStatement &w)
{
    // Each early return below leaves w.Sets untouched, so an insert without a column list, or one
    // fed by a SELECT, stays an Insert with no assignments.
    if (!IsPunct(t, i, "("))
        return;
    QStringList columns;
    int k = i + 1;
    for (;; ++k) {
        const int end = NameEnd(t, k);
        if (end == k)
            return;
        columns << Span(sql, t, k, end);
        k = end;
        if (IsPunct(t, k, ")"))
            break;
        if (!IsPunct(t, k, ","))
            return;
    }
    if (!IsWord(t, k + 1, "VALUES") || !IsPunct(t, k + 2, "("))
        return;
    QVector<WriteStatement::Assignment> items;
    // Depth counts the parentheses inside an expression, so the comma in NVL(:A, 0) does not split
    // it. A closing one at depth 0 ends the VALUES list.
    int depth = 0, itemStart = k + 3;
    for (int j = itemStart; j < int(t.size()); ++j) {
        if (IsPunct(t, j, "(")) {
            ++depth;
            continue;
        }
        const bool close = IsPunct(t, j, ")");
        if (close && depth > 0) {
            --depth;
            continue;
        }
        if (!(depth == 0 && (close || IsPunct(t, j, ","))))
            continue;
        // An empty expression, or more expressions than columns, means the lists do not pair up.
        // The second test also keeps the columns index below in range.
        if (j == itemStart || items.size() >= columns.size())
            return;
        WriteStatement::Assignment item;
        item.Column = columns[items.size()];
        item.Expression = Span(sql, t, itemStart, j);
        // Plain means that the whole expression is a single bind. For VALUES (:A, UPPER(:B)) the
        // first item is plain and the second is not, yet both get a Param, A and B.
        item.Plain = itemStart + 1 == j && t[itemStart].Type == TokenType::Bind;
        QStringList binds;
        for (int b = itemStart; b < j; ++b)
            if (t[b].Type == TokenType::Bind && !IsOldBind(t[b].Text) &&
                !binds.contains(t[b].Text, Qt::CaseInsensitive))
                binds << t[b].Text;
        // Param is set when exactly one distinct bind remains, ignoring case. With two, as in :A +
        // :B, no single field's value stands for the expression.
        if (binds.size() == 1)
            item.Param = binds.first();
        items.append(item);
        itemStart = j + 1;
        if (close)
            break;
    }
    // Assigned at the end and only when the counts match, so the caller gets the whole list or
    // nothing.
    if (items.size() == columns.size())
        w.Sets = items;
}

// Fills the result step by step and returns early at the first form it does not recognise. Kind is
// set late on purpose: until then the statement keeps its default kind and its Text, which
// JoinOldValueChecks can still pass on unchanged.
WriteStatement ReadWriteStatement(const QString &sql)
{
    WriteStatement w;
    w.Text = sql;
    Tokens t;
    try {
        t = engine::Tokenize(sql);
    } catch (const EDatabaseError &) {
        return w; // run as it stands: the engine tells what is wrong with it
    }
    int i = 0;
    const bool update = IsWord(t, 0, "UPDATE"), remove = IsWord(t, 0, "DELETE");
    const bool insert = IsWord(t, 0, "INSERT") && IsWord(t, 1, "INTO");
    if (!update && !remove && !insert)
        return w;
    i = insert ? 2 : 1;
    if (remove && IsWord(t, i, "FROM"))
        ++i;
    const int nameEnd = NameEnd(t, i);
    if (nameEnd == i)
        return w;
    const QString table = Span(sql, t, i, nameEnd);
    i = nameEnd;
    if (LastName(table) == QLatin1String("DUAL"))
        return w;
    // Kind and Table are set before the values are read, so an insert whose lists cannot be paired
    // is still known as an insert into that table.
    if (insert) {
        w.Kind = WriteStatement::Insert;
        w.Table = table;
        ReadInsertValues(sql, t, i, w);
        return w;
    }
    // Any bare identifier after the table other than SET or WHERE is its alias: in UPDATE CEP C
    // SET ... it is C. Without the two exclusions the keyword itself would be consumed as the
    // alias.
    if (i < int(t.size()) && t[i].Type == TokenType::Ident && !IsWord(t, i, "SET") &&
        !IsWord(t, i, "WHERE"))
        w.Alias = t[i++].Text.toUpper();
    if (update) {
        if (!IsWord(t, i, "SET"))
            return w;
        ++i;
        // the items, to the WHERE at depth 0
        int depth = 0, itemStart = i;
        // The end is handled as one more separator: the pass that meets WHERE, or runs out of
        // tokens, also closes the last item. A WHERE inside a parenthesised subquery is at depth 1
        // and does not stop the loop.
        for (;; ++i) {
            const bool end = i >= int(t.size()) || (depth == 0 && IsWord(t, i, "WHERE"));
            if (!end) {
                if (IsPunct(t, i, "("))
                    ++depth;
                else if (IsPunct(t, i, ")"))
                    --depth;
            }
            if (!end && !(depth == 0 && IsPunct(t, i, ",")))
                continue;
            WriteStatement::Assignment item;
            const int columnEnd = NameEnd(t, itemStart);
            // Items that are not "name = expression" are skipped, such as (A, B) = (SELECT ...),
            // which starts with a parenthesis. Sets can therefore hold fewer items than the SET
            // clause.
            if (columnEnd > itemStart && IsPunct(t, columnEnd, "=") && columnEnd + 1 < i) {
                item.Column = Span(sql, t, itemStart, columnEnd);
                item.Expression = Span(sql, t, columnEnd + 1, i);
                item.Plain = columnEnd + 2 == i && t[columnEnd + 1].Type == TokenType::Bind;
                QStringList binds;
                for (int k = columnEnd + 1; k < i; ++k)
                    if (t[k].Type == TokenType::Bind && !IsOldBind(t[k].Text) &&
                        !binds.contains(t[k].Text, Qt::CaseInsensitive))
                        binds << t[k].Text;
                if (binds.size() == 1)
                    item.Param = binds.first();
                w.Sets.append(item);
            }
            itemStart = i + 1;
            if (end)
                break;
        }
    }
    w.Kind = update ? WriteStatement::Update : WriteStatement::Delete;
    w.Table = table;
    if (!IsWord(t, i, "WHERE") || i + 1 >= int(t.size()))
        return w; // no condition: written as it stands
    // A final semicolon is kept out of the condition, since the condition is later put in
    // parentheses and the semicolon has to stay after them.
    int last = int(t.size());
    if (IsPunct(t, last - 1, ";"))
        --last;
    for (int k = i + 1; k < last; ++k) {
        // The condition is taken to run to the end of the statement. With one of these clauses
        // behind it, the closing parenthesis and the added terms would land after the clause and
        // break the SQL.
        if (IsPunct(t, k, ";") || IsWord(t, k, "RETURNING") || IsWord(t, k, "LOG")) {
            w.Kind = WriteStatement::Other; // more than a condition follows
            return w;
        }
        if (t[k].Type == TokenType::Bind &&
            !w.ConditionParams.contains(t[k].Text, Qt::CaseInsensitive))
            w.ConditionParams << t[k].Text;
    }
    if (last <= i + 1)
        return w;
    // Character positions in Text, the end exclusive. In "DELETE FROM CEP WHERE ID = :ID;" they
    // are 22 and 30, which enclose "ID = :ID".
    w.ConditionStart = t[i + 1].Begin;
    w.ConditionEnd = t[last - 1].End;
    return w;
}

// Returns one condition that holds while the column still has the value the field was read with,
// and adds the values it needs to binds. The caller passes the same binds for every term of a
// statement, which keeps their names distinct.
QString OldValueTerm(const QString &column, const TField &field, const QString &bindPrefix,
                     QHash<QString, QVariant> &binds, const QStringList &taken)
{
    auto newBind = [&](const QVariant &value) {
        // Numbering starts at the count of binds so far and goes on past names already in use.
        // With no binds yet the first name ends in 0; if the statement has a parameter of that
        // name, 1 is tried.
        for (int n = int(binds.size());; ++n) {
            const QString name = bindPrefix + QString::number(n);
            if (!binds.contains(name) && !taken.contains(name, Qt::CaseInsensitive)) {
                binds.insert(name, value);
                return u':' + name;
            }
        }
    };
    const QVariant old = field.OldValue();
    // In SQL a comparison with NULL is never true, so an equality would refuse a row whose column
    // was NULL and still is.
    if (Nullish(old))
        return column + QStringLiteral(" IS NULL");
    const TFieldType type = field.DataType();
    // Dates and floats may shift slightly between reading and binding, so an exact match could
    // report a conflict on an untouched row. A float of 100 is looked for within 1e-13 on either
    // side; a float of 0 has no margin.
    if (IsDateType(type) || IsFloatType(type)) {
        const double v = IsDateType(type) ? DaysOf(old) : old.toDouble();
        const double tolerance = IsDateType(type) ? DateTolerance : std::fabs(v) * FloatTolerance;
        const QString low = newBind(v - tolerance);
        const QString high = newBind(v + tolerance);
        return column + QStringLiteral(" BETWEEN ") + low + QStringLiteral(" AND ") + high;
    }
    return column + QStringLiteral(" = ") + newBind(EngineValue(old));
}

CheckedStatement JoinOldValueChecks(const WriteStatement &statement,
                                    const QVector<OldValueCheck> &checks,
                                    const QStringList &namesInUse)
{
    CheckedStatement out;
    // With nothing to check, or a statement that cannot take checks, the text goes out as it came
    // and Binds stays empty.
    if (checks.isEmpty() || !statement.Checked()) {
        out.Sql = statement.Text;
        return out;
    }
    QStringList terms;
    const QString prefix = QStringLiteral("ORLEX_LIDO_");
    for (const OldValueCheck &c : checks) {
        QString term = OldValueTerm(c.Column, *c.Field, prefix, out.Binds, namesInUse);
        // The column may hold what the assignment's expression made of the value rather than the
        // value itself, so either is accepted. For UPPER(:NOME) on a text column NOME this gives
        // (NOME = :ORLEX_LIDO_0 OR NOME = UPPER(:ORLEX_LIDO_1)), both binds carrying the old
        // value.
        if (!c.Expression.isEmpty() && !c.Param.isEmpty()) {
            // the expression with its bind taking the value as read
            Tokens t;
            try {
                t = engine::Tokenize(c.Expression);
            } catch (const EDatabaseError &) {
            }
            QString made;
            int from = 0;
            for (const Token &k : t) {
                // Other binds are copied through with the text around them. Each occurrence of
                // Param gets a bind of its own, because under its original name it would take the
                // new value being written, not the old one.
                if (k.Type != TokenType::Bind || k.Text.compare(c.Param, Qt::CaseInsensitive) != 0)
                    continue;
                QString name;
                for (int n = int(out.Binds.size());; ++n) {
                    name = prefix + QString::number(n);
                    if (!out.Binds.contains(name) &&
                        !namesInUse.contains(name, Qt::CaseInsensitive))
                        break;
                }
                out.Binds.insert(name, EngineValue(c.Field->OldValue()));
                made += c.Expression.mid(from, k.Begin - from) + u':' + name;
                from = k.End;
            }
            made += c.Expression.mid(from);
            term = u'(' + term + QStringLiteral(" OR ") + c.Column + QStringLiteral(" = ") + made +
                   u')';
        }
        terms << term;
    }
    // The parentheses are needed because AND binds tighter than OR: without them, in A = 1 OR B =
    // 2 the checks would apply to the second half alone. Text after the condition, such as a
    // semicolon, is put back behind the terms.
    const QString &s = statement.Text;
    out.Sql = s.left(statement.ConditionStart) + u'(' +
              s.mid(statement.ConditionStart, statement.ConditionEnd - statement.ConditionStart) +
              QStringLiteral(")\n   AND ") + terms.join(QStringLiteral("\n   AND ")) +
              s.mid(statement.ConditionEnd);
    return out;
}

// The counterpart of OldValueTerm on values already fetched. Keep the two in step: with a tighter
// rule here, a column that passed the statement's check would be listed as changed.
bool SameAsRead(const QVariant &stored, const QVariant &read, TFieldType type)
{
    const bool storedNull = Nullish(stored), readNull = Nullish(read);
    if (storedNull || readNull)
        return storedNull == readNull;
    if (IsDateType(type))
        return std::fabs(DaysOf(stored) - DaysOf(read)) <= DateTolerance;
    if (IsFloatType(type)) {
        const double a = stored.toDouble(), b = read.toDouble();
        // The margin follows the larger of the two sizes, so the order of the arguments does not
        // matter, and two zeros are equal because the test is <=.
        return std::fabs(a - b) <= std::max(std::fabs(a), std::fabs(b)) * FloatTolerance;
    }
    if (IsIntType(type) || type == ftBoolean)
        return stored.toDouble() == read.toDouble();
    if (IsBytesType(type))
        return stored.toByteArray() == read.toByteArray();
    return stored.toString() == read.toString();
}

// Tells whether the user's edit changed the field. If either side is null the answer depends on
// nullness alone, so CompareValues is not asked to order a null.
bool FieldChanged(const TField &field)
{
    const QVariant now = field.AsVariant(), old = field.OldValue();
    if (Nullish(now) || Nullish(old))
        return Nullish(now) != Nullish(old);
    if (IsBytesType(field.DataType()))
        return now.toByteArray() != old.toByteArray();
    return CompareValues(now, old, false) != 0;
}

// Makes the key readable for the messages, for example "ID = 5, ANO = 2024"; a null part shows as
// "nulo".
QString KeyText(const QVector<QPair<QString, QVariant>> &parts)
{
    QStringList out;
    for (const auto &[name, value] : parts)
        out << name + QStringLiteral(" = ") + ValueText(value);
    return out.join(QStringLiteral(", "));
}

RowReread RereadRow(engine::Connection &connection, const QString &from, const QString &condition,
                    const QHash<QString, QVariant> &binds, const QVector<OldValueCheck> &columns)
{
    RowReread out;
    QStringList list;
    for (const OldValueCheck &c : columns)
        list << c.Column;
    // With no columns to compare it selects the constant 1, which still tells whether the row
    // exists.
    const QString sql = QStringLiteral("SELECT ") +
                        (list.isEmpty() ? QStringLiteral("1") : list.join(QStringLiteral(", "))) +
                        QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") + condition;
    try {
        auto stmt = connection.Prepare(sql);
        stmt->ClearBindings();
        for (const QString &name : stmt->ParamNames()) {
            bool bound = false;
            for (auto it = binds.cbegin(); it != binds.cend() && !bound; ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                    stmt->Bind(name, it.value());
                    bound = true;
                }
            // A parameter without a value would make the query look for another row or none, so
            // the reread is given up before Known is set.
            if (!bound)
                return out;
        }
        // Resets the statement on every way out, including the return for a missing row and an
        // exception. It is declared after stmt, so it runs while the statement still exists.
        struct ResetOnExit {
            engine::Statement &S;
            ~ResetOnExit() { S.Reset(); }
        } reset{*stmt};
        out.Known = true;
        out.Found = stmt->Step();
        if (!out.Found)
            return out;
        for (int k = 0; k < columns.size(); ++k) {
            const TField &f = *columns[k].Field;
            const QVariant stored = stmt->Value(k);
            if (SameAsRead(stored, f.OldValue(), f.DataType()))
                continue;
            out.Changed << f.DisplayLabel();
            // The first differing column whose name begins with USUARIO supplies the user shown in
            // the message. It must be among the columns passed in, and a user whose stored value
            // has not changed is not named.
            if (out.ChangedBy.isEmpty() &&
                LastName(columns[k].Column).startsWith(QLatin1String("USUARIO")))
                out.ChangedBy = ValueText(stored);
        }
    } catch (const EDatabaseError &) {
        // Throws away what was gathered before the error, so a half-finished comparison is not
        // shown as the full list of changes.
        out = RowReread(); // the reason stays unknown; the refusal stands
    }
    return out;
}

// Always throws. There are three wordings: the row was deleted, it was changed (with the user and
// the columns when there are any), or, if the reread gave no answer, it was changed or deleted.
void RaiseConflict(const QString &table, const QString &key, const RowReread &reread)
{
    const QString row = key.isEmpty() ? QStringLiteral("O registro de %1").arg(table)
                                      : QStringLiteral("O registro de %1 (%2)").arg(table, key);
    QString message;
    if (reread.Known && !reread.Found) {
        message = row + QStringLiteral(" foi excluído por outro usuário desde que foi lido. A "
                                       "gravação foi cancelada: leia os registros novamente.");
    } else {
        message = row + (reread.Known ? QStringLiteral(" foi alterado por outro usuário")
                                      : QStringLiteral(" foi alterado ou excluído por outro "
                                                       "usuário"));
        message += QStringLiteral(" desde que foi lido");
        if (!reread.ChangedBy.isEmpty())
            message += QStringLiteral(" (por %1)").arg(reread.ChangedBy);
        if (!reread.Changed.isEmpty())
            message += QStringLiteral(": ") + reread.Changed.join(QStringLiteral(", "));
        message += QStringLiteral(". A gravação foi cancelada: leia o registro novamente e "
                                  "refaça a alteração.");
    }
    // The removed flag needs a reread that succeeded and found no row; an unknown outcome is
    // passed as not removed.
    throw EUpdateConflict(message, table, key, reread.Known && !reread.Found, reread.Changed,
                          reread.ChangedBy);
}

// Begins in lower case with an article because it is placed inside a sentence, as the row argument
// of RaiseLockFailure.
QString RowName(const QString &table, const QString &key, bool inserted)
{
    if (inserted)
        return QStringLiteral("um registro novo de %1").arg(table);
    return key.isEmpty() ? QStringLiteral("o registro de %1").arg(table)
                         : QStringLiteral("o registro de %1 (%2)").arg(table, key);
}

// Throws a clearer error for codes 54 (lock wait) and 60 (deadlock), keeping the code so that
// handlers can still test it. For other codes it returns normally, and the caller has to deal with
// the original exception itself.
void RaiseLockFailure(const EDatabaseError &e, engine::Connection &connection, const QString &row)
{
    if (e.ErrorCode() == 54) {
        const QString why =
            engine::SqliteOf(connection)
                ? QStringLiteral("outra sessão está gravando no banco de dados e não terminou "
                                 "dentro do tempo de espera (o banco de dados embutido bloqueia o "
                                 "arquivo inteiro enquanto uma sessão grava, não só o registro)")
                : QStringLiteral("outra sessão o mantém bloqueado, pois o alterou e ainda não "
                                 "terminou sua transação, e a espera passou do tempo limite");
        // Both texts go in with a single arg call, so a % sequence within a key value in row is
        // not mistaken for the place of the second text.
        throw EDatabaseError(QStringLiteral("Não foi possível gravar %1: %2. A gravação foi "
                                            "cancelada; tente novamente.")
                                 .arg(row, why),
                             54);
    }
    if (e.ErrorCode() == 60)
        throw EDatabaseError(QStringLiteral("Não foi possível gravar %1: esta sessão e outra "
                                            "esperavam uma pela outra (impasse) e o banco de "
                                            "dados desfez esta gravação. A gravação foi "
                                            "cancelada; tente novamente.")
                                 .arg(row),
                             60);
}

} // namespace orlex::db
