/*
 * Turns Oracle DDL into SQLite statements and keeps, in the ORLEX$ tables, what SQLite has no
 * place for: constraint names, sequences and the DDL of session-private tables. RunDdl splits the
 * text into tokens, opens a savepoint and hands a Cursor to the routine for the statement, which
 * builds SQL text and runs it through ExecSqlite, where SQLite's errors become ORA errors. Foreign
 * keys, conversions of written values and computed defaults become triggers whose names derive
 * from the constraint or table, and DropTable relies on those names. EnsureCatalog has to run
 * before the rest, since the other routines read and write its tables.
 */
#include "platform/db/engine/Catalog.h"

#include "platform/db/engine/Translator.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

namespace orlex::engine {

namespace {

// Being noreturn, it can end an else branch or stand in front of code that needs the refused case
// gone, as in SqliteType.
[[noreturn]] void Refuse(const QString &what)
{
    throw EDatabaseError(
        QStringLiteral(
            "ORA-00900: invalid SQL statement (não suportado pelo banco de dados embutido: %1)")
            .arg(what),
        900);
}

// Makes an SQL literal by doubling the quotes, so O'X becomes 'O''X'. ExecSqlite runs its text
// through sqlite3_exec, which takes no binds, so catalog values written there have to pass through
// here.
QString Literal(const QString &text)
{
    QString s = text;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

// Rows of a query with text columns.
QList<QStringList> Rows(sqlite3 *db, const QString &sql, const QStringList &args = {})
{
    // The whole result is read into memory and the statement finalized before returning, so a
    // caller may change the schema while it loops over the rows. A NULL column comes back as a
    // null QString.
    QList<QStringList> out;
    sqlite3_stmt *st = nullptr;
    const QByteArray b = sql.toUtf8();
    // The message is copied before the finalize, as later calls on the connection may replace it.
    // Finalizing a null statement does nothing.
    if (sqlite3_prepare_v2(db, b.constData(), int(b.size()), &st, nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        throw EDatabaseError(QStringLiteral("ORA-00900: %1").arg(msg), 900);
    }
    QList<QByteArray> keep;
    for (int i = 0; i < args.size(); ++i) {
        keep << args[i].toUtf8();
        // SQLite numbers parameters from 1, so args[0] is ?1. One ?1 may stand at several places
        // in the text and takes the same value at each.
        sqlite3_bind_text(st, i + 1, keep.last().constData(), int(keep.last().size()),
                          SQLITE_TRANSIENT);
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
        out << row;
    }
    sqlite3_finalize(st);
    return out;
}

// --- a cursor over the tokens of one DDL statement ------------------------------------------

struct Cursor {
    const std::vector<Token> &T;
    size_t I = 0;
    size_t End;

    Cursor(const std::vector<Token> &t, size_t b, size_t e) : T(t), I(b), End(e) {}
    bool AtEnd() const { return I >= End; }
    // Past the end it returns an empty token instead of failing, so callers may look ahead without
    // a bounds check. A cursor over one list item does not see the tokens of the next item either.
    const Token &Peek(size_t ahead = 0) const
    {
        static const Token none;
        return I + ahead < End ? T[I + ahead] : none;
    }
    bool IsKw(const char *kw, size_t ahead = 0) const { return Peek(ahead).IsKeyword(kw); }
    bool IsOp(const char *op, size_t ahead = 0) const
    {
        const Token &t = Peek(ahead);
        return I + ahead < End && t.Type == TokenType::Op && t.Text == QLatin1String(op);
    }
    // Consumes the keyword when it matches and otherwise leaves the position alone, so a chain of
    // Kw() calls tries alternatives and an ignored result makes a word optional. Op() works the
    // same way for operators.
    bool Kw(const char *kw)
    {
        if (!IsKw(kw))
            return false;
        ++I;
        return true;
    }
    bool Op(const char *op)
    {
        if (!IsOp(op))
            return false;
        ++I;
        return true;
    }
    void ExpectKw(const char *kw)
    {
        if (!Kw(kw))
            throw EDatabaseError(
                QStringLiteral("ORA-00905: missing keyword (%1)").arg(QString::fromLatin1(kw)),
                905);
    }
    void ExpectOp(const char *op)
    {
        if (!Op(op))
            throw EDatabaseError(
                QStringLiteral("ORA-00906: missing \"%1\"").arg(QString::fromLatin1(op)), 906);
    }
    QString Ident()
    {
        const Token &t = Peek();
        if (AtEnd() || (t.Type != TokenType::Ident && t.Type != TokenType::Quoted))
            throw EDatabaseError(QStringLiteral("ORA-00903: invalid table name"), 903);
        ++I;
        return t.Type == TokenType::Ident ? t.Text.toUpper() : t.Text;
    }
    // schema.name or name, upper-case
    QString QName()
    {
        // The schema and the object make one SQLite name with a dot in it: ORLEX_FIN . CEP gives
        // "ORLEX_FIN.CEP", to be quoted as a single identifier. Reading a qualified name also
        // registers its schema with the translator.
        QString n = Ident();
        if (Op(".")) {
            AddKnownSchema(n);
            n += u'.' + Ident();
        }
        return n;
    }
    // index past the group opened at I ('(' expected)
    size_t GroupEnd() const
    {
        // The result is the index of the matching ')' itself, so callers add 1 to move on. For the
        // six tokens ( a ( b ) ) read from index 0, the depth goes 1, 2, 1, 0 and the result is 5.
        int depth = 0;
        for (size_t k = I; k < End; ++k) {
            if (T[k].Type == TokenType::Op && T[k].Text == u'(')
                ++depth;
            else if (T[k].Type == TokenType::Op && T[k].Text == u')' && --depth == 0)
                return k;
        }
        throw EDatabaseError(QStringLiteral("ORA-00907: missing right parenthesis"), 907);
    }
    // a parenthesised list of names
    QStringList NameList()
    {
        ExpectOp("(");
        QStringList names;
        // At least one name is required. The sort words are dropped, so (A DESC, B) gives A and B.
        do {
            names << Ident();
            // ASC/DESC are allowed in key lists
            Kw("ASC");
            Kw("DESC");
        } while (Op(","));
        ExpectOp(")");
        return names;
    }
    // skips storage and state clauses
    void SkipClauses()
    {
        // Each round either consumes a clause or leaves the loop, so it ends. It stops without an
        // error at the first word it does not know, and the caller decides what that word means.
        while (!AtEnd()) {
            // USING INDEX may be followed by a parenthesised definition, which is jumped as a
            // group. Plain options after it, such as TABLESPACE X, are taken by the following
            // rounds.
            if (Kw("USING")) {
                Kw("INDEX");
                if (IsOp("("))
                    I = GroupEnd() + 1;
                continue;
            }
            // These words carry exactly one value, so the token after them is skipped unseen:
            // PCTFREE 10 consumes two tokens.
            if (Kw("TABLESPACE") || Kw("PCTFREE") || Kw("PCTUSED") || Kw("INITRANS") ||
                Kw("MAXTRANS")) {
                ++I;
                continue;
            }
            if (Kw("STORAGE")) {
                if (IsOp("("))
                    I = GroupEnd() + 1;
                continue;
            }
            if (Kw("ENABLE") || Kw("DISABLE") || Kw("VALIDATE") || Kw("NOVALIDATE") ||
                Kw("DEFERRABLE") || Kw("LOGGING") || Kw("NOLOGGING") || Kw("COMPRESS") ||
                Kw("NOCOMPRESS") || Kw("RELY") || Kw("NORELY") || Kw("MONITORING") ||
                Kw("NOMONITORING") || Kw("PARALLEL") || Kw("NOPARALLEL") || Kw("CACHE") ||
                Kw("NOCACHE"))
                continue;
            if (IsKw("NOT") && IsKw("DEFERRABLE", 1)) {
                I += 2;
                continue;
            }
            // The word after INITIALLY (DEFERRED or IMMEDIATE) is skipped with it, so a foreign
            // key declared deferred is still accepted.
            if (Kw("INITIALLY")) {
                ++I;
                continue;
            }
            break;
        }
    }
};

// One constraint as parsed, from a column or from the table's own list. CreateTable and AlterTable
// turn it into SQLite text or triggers, and RecordConstraint writes it to the catalog.
struct Constraint {
    QString Name;  // S.NAME
    // Zero means that nothing was declared that needs a record: ParseColumn leaves it so for NULL
    // and NOT NULL and then drops the entry.
    char Kind = 0; // P U C R
    QStringList Columns;
    QString RefTable;
    // Empty when the REFERENCES clause names no columns; CreateForeignKey then fills it with the
    // parent's primary key.
    QStringList RefColumns;
    QString DeleteRule; // CASCADE, SET NULL or empty
    // The tokens with their outer parentheses, still untranslated, because CreateCheckTriggers has
    // to put NEW. before the column names first.
    std::vector<Token> Check;
};

struct Column {
    QString Name;
    QString Type;
    // Already translated to SQLite's expression syntax; empty when the column declares no default.
    QString Default;
    bool NotNull = false;
};

// The width of a blank-padded column (CHAR(n), NCHAR(n); CHAR alone is CHAR(1)), else 0.
int BlankPaddedWidth(const QString &type)
{
    static const QRegularExpression shape(QStringLiteral("^N?CHAR(?:\\((\\d+)\\))?$"));
    const QRegularExpressionMatch m = shape.match(type.trimmed().toUpper());
    if (!m.hasMatch())
        return 0;
    return m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
}

// A column's SQLite type: a CHAR(n) column compares without its trailing blanks, as Oracle
// compares blank-padded values ('ab   ' = 'ab').
QString ColumnType(const Column &col)
{
    // The collation applies to comparisons and to indexes on the column. The stored text keeps its
    // blanks, which the conversion triggers add.
    return BlankPaddedWidth(col.Type) > 0 ? col.Type + QStringLiteral(" COLLATE RTRIM") : col.Type;
}

QString SchemaOf(const QString &qname)
{
    const int dot = qname.indexOf(u'.');
    return dot < 0 ? QString() : qname.left(dot);
}

// A constraint belongs to the schema of its table: PK_CEP declared on ORLEX_FIN.CEP is recorded as
// ORLEX_FIN.PK_CEP. A name that already has a schema, or one on a table without a schema, is just
// put in upper case.
QString ConstraintName(const QString &table, const QString &declared)
{
    if (declared.contains(u'.') || SchemaOf(table).isEmpty())
        return declared.toUpper();
    return SchemaOf(table) + u'.' + declared.toUpper();
}

// Consumes the type and returns it in the form SQLite stores. This text is read back from the file
// later by CreateConversionTriggers, which tells dates, numbers and CHAR columns apart by how it
// starts, so a new spelling here has to match the tests there.
QString SqliteType(Cursor &c)
{
    QString base = c.Ident();
    if (base == QLatin1String("LONG") && c.Kw("RAW"))
        return QStringLiteral("LONG RAW");
    if (base == QLatin1String("DOUBLE") && c.Kw("PRECISION"))
        return QStringLiteral("DOUBLE");
    // Just the numbers are kept: VARCHAR2(30 CHAR) gives 30, and NUMBER(*,2) gives 38 and 2, since
    // 38 is the greatest precision of an Oracle NUMBER.
    QStringList params;
    if (c.IsOp("(")) {
        c.ExpectOp("(");
        while (!c.AtEnd() && !c.IsOp(")")) {
            const Token &t = c.Peek();
            if (t.Type == TokenType::Number || (t.Type == TokenType::Op && t.Text == u'*'))
                params << (t.Text == u'*' ? QStringLiteral("38") : t.Text);
            ++c.I; // BYTE, CHAR and commas
        }
        c.ExpectOp(")");
    }
    // The fractional precision and the time zone words are read past and dropped, so TIMESTAMP(6)
    // WITH TIME ZONE becomes TIMESTAMP.
    if (base == QLatin1String("TIMESTAMP")) {
        while (c.Kw("WITH") || c.Kw("LOCAL") || c.Kw("TIME") || c.Kw("ZONE")) {
        }
        return base;
    }
    // SQLite makes a sole primary-key column declared exactly INTEGER the rowid itself, even
    // through a table-level PRIMARY KEY. A NULL written to it would then be given a number instead
    // of being refused.
    if (base == QLatin1String("INTEGER"))
        return QStringLiteral("INT"); // not a rowid alias
    if (base == QLatin1String("LONG"))
        return QStringLiteral("CLOB");
    if (base == QLatin1String("VARCHAR2") || base == QLatin1String("VARCHAR") ||
        base == QLatin1String("NVARCHAR2") || base == QLatin1String("CHAR") ||
        base == QLatin1String("NCHAR") || base == QLatin1String("RAW"))
        return params.isEmpty() ? base : base + u'(' + params[0] + u')';
    // SQLite accepts any word as a type, so an unknown one has to be stopped here; it would
    // otherwise create a column that gets no conversion.
    static const QSet<QString> known = {
        QStringLiteral("NUMBER"),      QStringLiteral("NUMERIC"), QStringLiteral("DECIMAL"),
        QStringLiteral("FLOAT"),       QStringLiteral("INT"),     QStringLiteral("SMALLINT"),
        QStringLiteral("DATE"),        QStringLiteral("CLOB"),    QStringLiteral("NCLOB"),
        QStringLiteral("BLOB"),        QStringLiteral("REAL"),    QStringLiteral("BINARY_DOUBLE"),
        QStringLiteral("BINARY_FLOAT")};
    if (!known.contains(base))
        Refuse(QStringLiteral("tipo de coluna %1").arg(base));
    // The conversion triggers know number columns by how the type starts, and a BINARY_ prefix
    // would match none of their tests.
    if (base == QLatin1String("BINARY_DOUBLE") || base == QLatin1String("BINARY_FLOAT"))
        return QStringLiteral("FLOAT");
    return params.isEmpty() ? base : base + u'(' + params.join(u',') + u')';
}

std::vector<Token> Slice(const std::vector<Token> &t, size_t b, size_t e)
{
    return std::vector<Token>(t.begin() + long(b), t.begin() + long(e));
}

// REFERENCES s.t [(cols)] [ON DELETE CASCADE | SET NULL]
void ParseReferences(Cursor &c, Constraint &k)
{
    // The cursor stands just past REFERENCES. The caller fills Columns, as the referencing columns
    // come from a list in one syntax and from the column itself in the other.
    k.Kind = 'R';
    k.RefTable = c.QName();
    if (c.IsOp("("))
        k.RefColumns = c.NameList();
    if (c.Kw("ON")) {
        c.ExpectKw("DELETE");
        if (c.Kw("CASCADE"))
            k.DeleteRule = QStringLiteral("CASCADE");
        else if (c.Kw("SET")) {
            c.ExpectKw("NULL");
            k.DeleteRule = QStringLiteral("SET NULL");
        } else
            Refuse(QStringLiteral("regra ON DELETE"));
    }
}

// An out-of-line constraint: [CONSTRAINT n] PRIMARY KEY (..) | UNIQUE (..) | CHECK (..) |
// FOREIGN KEY (..) REFERENCES ..
Constraint ParseTableConstraint(Cursor &c, const QString &table)
{
    // Name stays empty when none is declared; the callers then take one from Unnamed(). Storage
    // and state clauses after the constraint are consumed as well.
    Constraint k;
    if (c.Kw("CONSTRAINT"))
        k.Name = ConstraintName(table, c.QName());
    if (c.Kw("PRIMARY")) {
        c.ExpectKw("KEY");
        k.Kind = 'P';
        k.Columns = c.NameList();
    } else if (c.Kw("UNIQUE")) {
        k.Kind = 'U';
        k.Columns = c.NameList();
    } else if (c.Kw("CHECK")) {
        k.Kind = 'C';
        const size_t e = c.GroupEnd();
        // The slice runs to e + 1 so that both parentheses are kept. CreateTable writes CHECK
        // followed by this text and adds none of its own.
        k.Check = Slice(c.T, c.I, e + 1);
        c.I = e + 1;
    } else if (c.Kw("FOREIGN")) {
        c.ExpectKw("KEY");
        k.Columns = c.NameList();
        c.ExpectKw("REFERENCES");
        ParseReferences(c, k);
    } else
        Refuse(QStringLiteral("restrição \"%1\"").arg(c.Peek().Text));
    c.SkipClauses();
    return k;
}

// Tells where a DEFAULT expression stops, since that expression has no closing mark of its own.
bool IsColumnConstraintStart(const Cursor &c)
{
    return c.IsKw("CONSTRAINT") || c.IsKw("NOT") || c.IsKw("NULL") || c.IsKw("PRIMARY") ||
           c.IsKw("UNIQUE") || c.IsKw("CHECK") || c.IsKw("REFERENCES") || c.IsKw("ENABLE") ||
           c.IsKw("DISABLE") || c.IsKw("USING");
}

// Reads one column item to its end. NOT NULL goes into col, while keys, checks and references are
// appended to out, so that CreateTable treats them like the constraints of the table's own list.
void ParseColumn(Cursor &c, const QString &table, Column &col, std::vector<Constraint> &out)
{
    col.Name = c.Ident();
    col.Type = SqliteType(c);
    while (!c.AtEnd()) {
        if (c.Kw("DEFAULT")) {
            const size_t b = c.I;
            int depth = 0;
            // The expression runs to the first constraint word outside parentheses, but its first
            // token is taken whatever it is. In DEFAULT NULL NOT NULL the first NULL is the value
            // and NOT ends it; without the test on b the default would be empty.
            while (!c.AtEnd()) {
                if (c.IsOp("("))
                    ++depth;
                else if (c.IsOp(")"))
                    --depth;
                else if (depth == 0 && c.I > b && IsColumnConstraintStart(c))
                    break;
                ++c.I;
            }
            col.Default = TranslateFragment(Slice(c.T, b, c.I));
            continue;
        }
        // A name may stand before any kind of constraint. Before NOT NULL it is read and then
        // lost, because Kind stays 0 and the entry is not kept.
        Constraint k;
        if (c.Kw("CONSTRAINT"))
            k.Name = ConstraintName(table, c.QName());
        if (c.Kw("NOT")) {
            c.ExpectKw("NULL");
            col.NotNull = true;
        } else if (c.Kw("NULL")) {
        } else if (c.Kw("PRIMARY")) {
            c.ExpectKw("KEY");
            k.Kind = 'P';
            k.Columns = {col.Name};
        } else if (c.Kw("UNIQUE")) {
            k.Kind = 'U';
            k.Columns = {col.Name};
        } else if (c.Kw("CHECK")) {
            k.Kind = 'C';
            const size_t e = c.GroupEnd();
            k.Check = Slice(c.T, c.I, e + 1);
            c.I = e + 1;
        } else if (c.Kw("REFERENCES")) {
            k.Columns = {col.Name};
            ParseReferences(c, k);
        } else {
            // If SkipClauses moves nothing, the word is unknown and has to be refused, because the
            // loop would otherwise come back to it without end.
            const size_t before = c.I;
            c.SkipClauses();
            if (c.I == before)
                Refuse(QStringLiteral("cláusula de coluna \"%1\"").arg(c.Peek().Text));
            continue;
        }
        c.SkipClauses();
        if (k.Kind)
            out.push_back(std::move(k));
    }
}

// Ranges of the items of a parenthesised, comma-separated list starting at c.I.
std::vector<std::pair<size_t, size_t>> Items(Cursor &c)
{
    // Only commas at depth 0 separate items. In (A NUMBER(10,2), B DATE) the tokens are numbered 0
    // to 11; the comma at 5 lies at depth 1, the one at 8 splits, and the ranges are 1 to 8 and 9
    // to 11, ends excluded. The cursor is left at 12, past the group.
    std::vector<std::pair<size_t, size_t>> items;
    const size_t e = c.GroupEnd();
    size_t b = c.I + 1;
    int depth = 0;
    for (size_t k = c.I + 1; k < e; ++k) {
        const Token &t = c.T[k];
        if (t.Type == TokenType::Op && t.Text == u'(')
            ++depth;
        else if (t.Type == TokenType::Op && t.Text == u')')
            --depth;
        else if (depth == 0 && t.Type == TokenType::Op && t.Text == u',') {
            items.push_back({b, k});
            b = k + 1;
        }
    }
    items.push_back({b, e});
    c.I = e + 1;
    return items;
}

// Builds a name in Oracle's style from the number of constraints recorded so far: with 12 rows, a
// table of schema S gets S.SYS_C000013. Nothing is reserved, so a second call before a constraint
// is recorded gives the same name.
QString Unnamed(sqlite3 *db, const QString &table)
{
    const auto rows = Rows(db, QStringLiteral("SELECT COUNT(*) FROM \"ORLEX$CONSTRAINT\""));
    const int n = rows.isEmpty() ? 0 : rows[0][0].toInt();
    const QString schema = SchemaOf(table);
    const QString name = QStringLiteral("SYS_C%1").arg(n + 1, 6, 10, QChar(u'0'));
    return schema.isEmpty() ? name : schema + u'.' + name;
}

// The table's own entry is the one whose object name equals its table name. Entries of its indexes
// and triggers carry the same TABLE_NAME but another object name.
bool IsSessionTable(sqlite3 *db, const QString &table)
{
    return !Rows(db,
                 QStringLiteral("SELECT 1 FROM \"ORLEX$SESSION_DDL\" WHERE TABLE_NAME = ?1 AND "
                                "OBJECT_NAME = ?1"),
                 {table})
                .isEmpty();
}

// Reads the catalog and not SQLite's own key information, so a primary key added by ALTER TABLE,
// which SQLite holds as a unique index, is found too. The result is empty when no key is recorded.
QStringList PrimaryKeyOf(sqlite3 *db, const QString &table)
{
    const auto rows = Rows(db,
                           QStringLiteral("SELECT COLUMNS FROM \"ORLEX$CONSTRAINT\" WHERE "
                                          "TABLE_NAME = ?1 AND KIND = 'P'"),
                           {table});
    return rows.isEmpty() ? QStringList() : rows[0][0].split(u',');
}

QStringList TableColumns(sqlite3 *db, const QString &table)
{
    QStringList cols;
    for (const auto &r :
         Rows(db, QStringLiteral("SELECT name FROM pragma_table_info(?1)"), {table}))
        cols << r[0].toUpper();
    return cols;
}

void RecordConstraint(sqlite3 *db, const QString &table, const Constraint &k)
{
    // Tested before the insert to give ORA-02264; the primary key of ORLEX$CONSTRAINT would also
    // refuse the duplicate, but ExecSqlite would report that as ORA-02299.
    if (!Rows(db, QStringLiteral("SELECT 1 FROM \"ORLEX$CONSTRAINT\" WHERE NAME = ?1"), {k.Name})
             .isEmpty())
        throw EDatabaseError(
            QStringLiteral("ORA-02264: name already used by an existing constraint (%1)")
                .arg(k.Name),
            2264);
    // Column lists are stored joined by commas in their declared order, which PrimaryKeyOf and
    // UniqueConstraintName split again. Fields that do not apply are stored as empty text, not as
    // NULL.
    ExecSqlite(db, QStringLiteral("INSERT INTO \"ORLEX$CONSTRAINT\" (NAME, TABLE_NAME, KIND, "
                                  "COLUMNS, R_TABLE, R_COLUMNS, DELETE_RULE) VALUES "
                                  "(%1, %2, %3, %4, %5, %6, %7)")
                       .arg(Literal(k.Name), Literal(table), Literal(QString(QChar(k.Kind))),
                            Literal(k.Columns.join(u',')), Literal(k.RefTable),
                            Literal(k.RefColumns.join(u',')), Literal(k.DeleteRule)));
}

// Foreign keys are triggers that raise Oracle's errors with the declared name.
void CreateForeignKey(sqlite3 *db, const QString &table, Constraint &k)
{
    // Parent columns are settled and checked first, then the constraint is recorded and the
    // triggers are made. The pairs are matched by position, so k.Columns[i] refers to
    // k.RefColumns[i].
    if (k.RefColumns.isEmpty())
        k.RefColumns = PrimaryKeyOf(db, k.RefTable);
    // Reached when no parent columns were written and no primary key is recorded. The column list
    // tells a missing table from one without a key, which are two different errors in Oracle.
    if (k.RefColumns.isEmpty()) {
        if (TableColumns(db, k.RefTable).isEmpty())
            throw EDatabaseError(QStringLiteral("ORA-00942: table or view does not exist"), 942);
        throw EDatabaseError(QStringLiteral("ORA-02268: referenced table does not have a primary "
                                            "key"),
                             2268);
    }
    if (k.RefColumns.size() != k.Columns.size())
        throw EDatabaseError(QStringLiteral("ORA-02256: number of referencing columns must match "
                                            "referenced columns"),
                             2256);
    if (TableColumns(db, k.RefTable).isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-00942: table or view does not exist"), 942);
    RecordConstraint(db, table, k);
    const QString child = QuoteName(table), parent = QuoteName(k.RefTable);
    // Fragments with one entry per column pair. For CLIENTE referring to CODIGO they are:
    // NEW.CLIENTE IS NOT NULL; CODIGO = NEW.CLIENTE; CLIENTE = OLD.CODIGO; OLD.CODIGO IS NOT
    // NEW.CODIGO; CLIENTE = NULL.
    QStringList notNull, matchNew, matchOld, changed, setNull;
    for (int i = 0; i < k.Columns.size(); ++i) {
        const QString c = k.Columns[i], p = k.RefColumns[i];
        notNull << QStringLiteral("NEW.%1 IS NOT NULL").arg(c);
        matchNew << QStringLiteral("%1 = NEW.%2").arg(p, c);
        matchOld << QStringLiteral("%1 = OLD.%2").arg(c, p);
        // IS NOT compares NULLs as values, so an UPDATE that writes the same key again does not
        // count as a change and passes even when child rows exist.
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(p);
        setNull << QStringLiteral("%1 = NULL").arg(c);
    }
    // The text starts with ORA- and a five-digit number because ExecSqlite reads the error code
    // from that position.
    const QString parentMissing =
        QStringLiteral("RAISE(ABORT, 'ORA-02291: integrity constraint (%1) violated - parent key "
                       "not found')")
            .arg(k.Name);
    const QString childFound =
        QStringLiteral("RAISE(ABORT, 'ORA-02292: integrity constraint (%1) violated - child "
                       "record found')")
            .arg(k.Name);
    // The conditions are joined by AND, so one NULL among the referencing columns switches the
    // check off for the whole row, as in Oracle.
    const QString checkParent = QStringLiteral("WHEN %1 AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3)")
                                    .arg(notNull.join(QStringLiteral(" AND ")), parent,
                                         matchNew.join(QStringLiteral(" AND ")));
    const QString trig = [&](const char *suffix) {
        return QuoteName(k.Name + QLatin1String(suffix));
    }("$I");
    ExecSqlite(db, QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW %3 BEGIN "
                                  "SELECT %4; END")
                       .arg(trig, child, checkParent, parentMissing));
    ExecSqlite(db, QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 FOR EACH ROW %4 "
                                  "BEGIN SELECT %5; END")
                       .arg(QuoteName(k.Name + QStringLiteral("$U")), k.Columns.join(u','), child,
                            checkParent, parentMissing));
    const QString children = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)")
                                 .arg(child, matchOld.join(QStringLiteral(" AND ")));
    // Cascading and nulling act after the parent row is gone. Without a rule the trigger runs
    // before the delete and refuses it while a child row matches.
    if (k.DeleteRule == QLatin1String("CASCADE"))
        ExecSqlite(db, QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN "
                                      "DELETE FROM %3 WHERE %4; END")
                           .arg(QuoteName(k.Name + QStringLiteral("$D")), parent, child,
                                matchOld.join(QStringLiteral(" AND "))));
    else if (k.DeleteRule == QLatin1String("SET NULL"))
        ExecSqlite(db, QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN "
                                      "UPDATE %3 SET %4 WHERE %5; END")
                           .arg(QuoteName(k.Name + QStringLiteral("$D")), parent, child,
                                setNull.join(QStringLiteral(", ")),
                                matchOld.join(QStringLiteral(" AND "))));
    else
        ExecSqlite(
            db, QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW WHEN %3 "
                               "BEGIN SELECT %4; END")
                    .arg(QuoteName(k.Name + QStringLiteral("$D")), parent, children, childFound));
    // A change of the parent's key is refused while children refer to the old value, whatever the
    // delete rule is. With several key columns, OR makes a change in one of them enough to test
    // for children.
    ExecSqlite(db, QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN "
                                  "(%4) AND %5 BEGIN SELECT %6; END")
                       .arg(QuoteName(k.Name + QStringLiteral("$P")), k.RefColumns.join(u','),
                            parent, changed.join(QStringLiteral(" OR ")), children, childFound));
}

// A CHECK added to an existing table: triggers on insert and update.
void CreateCheckTriggers(sqlite3 *db, const QString &table, const Constraint &k)
{
    // The column names of the table decide which identifiers of the expression are columns, so the
    // table has to exist and already contain the column being checked.
    const QStringList cols = TableColumns(db, table);
    std::vector<Token> expr = k.Check;
    for (size_t i = 0; i < expr.size(); ++i) {
        Token &t = expr[i];
        const bool afterDot =
            i > 0 && expr[i - 1].Type == TokenType::Op && expr[i - 1].Text == u'.';
        const bool call =
            i + 1 < expr.size() && expr[i + 1].Type == TokenType::Op && expr[i + 1].Text == u'(';
        // A name after a dot or before '(' is a qualified part or a function and is left alone.
        // CHECK (VALOR > 0) becomes (NEW.VALOR > 0), as a trigger reaches the written row through
        // NEW.
        if (t.Type == TokenType::Ident && !afterDot && !call && cols.contains(t.Text.toUpper())) {
            t.Type = TokenType::Atom;
            t.Text = QStringLiteral("NEW.") + t.Text.toUpper();
        }
    }
    // The expression keeps its outer parentheses, so the NOT in the trigger covers all of it. When
    // it gives NULL the trigger does not fire and the row passes, as a CHECK does.
    const QString cond = TranslateFragment(expr);
    const QString raise =
        QStringLiteral("RAISE(ABORT, 'ORA-02290: check constraint (%1) violated')").arg(k.Name);
    for (const char *ev : {"INSERT", "UPDATE"})
        ExecSqlite(db, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN NOT %4 "
                                      "BEGIN SELECT %5; END")
                           .arg(QuoteName(k.Name + u'$' + QLatin1String(ev).left(1) + u'C'),
                                QLatin1String(ev), QuoteName(table), cond, raise));
}

// Oracle converts text written into a DATE or NUMBER column ('15/03/2026', '1,5'); SQLite
// would keep the text. After each insert or update that left text in such a column (or a
// number with more places than its scale), the row is converted in place (and a text that is
// no date or number fails as in Oracle); a text shorter than its CHAR(n) column is padded with
// blanks the same way. The date and number columns are tested by one call of ORA_CONV_WHEN and
// converted by ORA_CONV_NUMBER and ORA_CONV_DATE (functions/Numbers.cpp, Dates.cpp), which give
// what ROUND, TO_NUMBER and TO_DATE give, so that the triggers stay short: SQLite parses every
// trigger of the file at a connection's first statement.
void CreateConversionTriggers(sqlite3 *db, const QString &table, bool temporary)
{
    // Filled in one pass over the columns: chars holds finished conditions for CHAR columns, specs
    // and values the arguments for dates and numbers, sets the assignments and names the columns
    // that an update has to touch to fire the trigger.
    QStringList chars, sets, names, specs, values;
    for (const auto &r :
         Rows(db, QStringLiteral("SELECT name, upper(type) FROM pragma_table_info(?1)"), {table})) {
        const QString &t = r[1];
        if (const int width = BlankPaddedWidth(t)) {
            // CHAR(n) holds its text padded with blanks to n characters, as Oracle stores it
            const QString col = QuoteName(r[0]);
            chars << QStringLiteral("(typeof(NEW.%1) = 'text' AND length(NEW.%1) < %2)")
                         .arg(col)
                         .arg(width);
            // With width 5, 'ab' gets the first 5 - 2 = 3 blanks of the constant. The constant is
            // capped at 2000, the longest CHAR Oracle allows. The CASE leaves a full-length text
            // unchanged when the trigger fired for another column.
            sets << QStringLiteral("%1 = CASE WHEN length(%1) < %2 THEN %1 || substr('%3', 1, "
                                   "%2 - length(%1)) ELSE %1 END")
                        .arg(col)
                        .arg(width)
                        .arg(QString(std::min(width, 2000), u' '));
            names << col;
            continue;
        }
        // Types are told apart by how they start, because the stored type still carries its
        // numbers. Columns of other types, such as VARCHAR2 and CLOB, are left out.
        bool date = false;
        if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP")))
            date = true;
        else if (!(t.startsWith(QLatin1String("NUMBER")) || t.startsWith(QLatin1String("INT")) ||
                   t == QLatin1String("SMALLINT") || t.startsWith(QLatin1String("FLOAT")) ||
                   t.startsWith(QLatin1String("DECIMAL")) ||
                   t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("REAL")) ||
                   t.startsWith(QLatin1String("DOUBLE"))))
            continue;
        const QString col = QuoteName(r[0]);
        // NUMBER(p, s), NUMBER(p), INTEGER: Oracle keeps the value rounded to the scale
        QString scale;
        // The scale is kept as text, and empty means no rounding. NUMBER(10,2) gives 2, NUMBER(10)
        // and INT give 0, and plain NUMBER and FLOAT give an empty one.
        if (!date) {
            static const QRegularExpression scaled(
                QStringLiteral("^(?:NUMBER|DECIMAL|NUMERIC)\\((?:\\d+|\\*)(?:,(\\d+))?\\)$"));
            const QRegularExpressionMatch m = scaled.match(t);
            if (m.hasMatch())
                scale = m.captured(1).isEmpty() ? QStringLiteral("0") : m.captured(1);
            else if (t == QLatin1String("INT") || t == QLatin1String("INTEGER") ||
                     t == QLatin1String("SMALLINT"))
                scale = QStringLiteral("0");
            if (m.hasMatch() && m.captured(0).contains(u'*') && m.captured(1).isEmpty())
                scale.clear(); // NUMBER(*): no scale
        }
        // One entry per value and in the same order, even when empty: a NUMBER(10,2), a DATE and
        // an INT column make the first argument '2,,0', followed by their three values. Skipping
        // an empty entry would shift the scales after it.
        specs << scale;
        values << QStringLiteral("NEW.") + col;
        if (date)
            sets << QStringLiteral("%1 = ORA_CONV_DATE(%1)").arg(col);
        else if (scale.isEmpty())
            sets << QStringLiteral("%1 = ORA_CONV_NUMBER(%1)").arg(col);
        else
            sets << QStringLiteral("%1 = ORA_CONV_NUMBER(%1, %2)").arg(col, scale);
        names << col;
    }
    QStringList when;
    if (!values.isEmpty())
        when << QStringLiteral("ORA_CONV_WHEN('%1', %2)")
                    .arg(specs.join(u','), values.join(QStringLiteral(", ")));
    when << chars;
    // The triggers are dropped and made again, so a call after ALTER TABLE takes in the added
    // column. A table with nothing to convert ends up with none.
    for (const char *ev : {"I", "U"}) {
        const QString name = table + QStringLiteral("$CONV_") + QLatin1String(ev);
        ExecSqlite(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QuoteName(name)));
        if (sets.isEmpty())
            continue;
        // The update goes by rowid and so touches just the written row. For updates the trigger is
        // limited to the listed columns, so a write to others costs nothing.
        const QString ddl =
            QStringLiteral("CREATE %1TRIGGER %2 AFTER %3 ON %4 FOR EACH ROW WHEN %5 BEGIN UPDATE "
                           "%4 SET %6 WHERE rowid = NEW.rowid; END")
                .arg(temporary ? QStringLiteral("TEMP ") : QString(), QuoteName(name),
                     *ev == 'I' ? QStringLiteral("INSERT")
                                : QStringLiteral("UPDATE OF ") + names.join(QStringLiteral(", ")),
                     QuoteName(table), when.join(QStringLiteral(" OR ")),
                     sets.join(QStringLiteral(", ")));
        ExecSqlite(db, ddl);
        // A temporary trigger lives in one connection. Its DDL is recorded so that
        // CreateSessionTables can make it elsewhere; the flag is 0 because DeleteRowsTables reads
        // the table's own entry.
        if (temporary)
            ExecSqlite(db, QStringLiteral("INSERT INTO \"ORLEX$SESSION_DDL\" (TABLE_NAME, "
                                          "OBJECT_NAME, DDL, DELETE_ROWS) VALUES (%1, %2, %3, 0)")
                               .arg(Literal(table), Literal(name), Literal(ddl)));
    }
}

// Parses the whole list first, then names the constraints, writes the definition and creates the
// table. Triggers and catalog entries follow, as they need the table to exist. A failure along the
// way is undone by the savepoint of RunDdl.
void CreateTable(sqlite3 *db, Cursor &c, bool temporary)
{
    const QString table = c.QName();
    if (!c.IsOp("("))
        Refuse(QStringLiteral("CREATE TABLE sem uma lista de colunas"));
    std::vector<Column> columns;
    std::vector<Constraint> constraints;
    // Each item gets its own cursor, so a parse cannot run into the next one. Constraints written
    // on a column and those written separately end up in the same list.
    for (auto [b, e] : Items(c)) {
        Cursor item(c.T, b, e);
        if (item.IsKw("CONSTRAINT") || item.IsKw("PRIMARY") || item.IsKw("UNIQUE") ||
            item.IsKw("CHECK") || item.IsKw("FOREIGN"))
            constraints.push_back(ParseTableConstraint(item, table));
        else {
            Column col;
            ParseColumn(item, table, col, constraints);
            columns.push_back(col);
        }
    }
    bool deleteRows = false;
    // The flag is stored with the table's DDL, and DeleteRowsTables later lists the tables that
    // have it set.
    if (temporary) {
        if (c.Kw("ON")) {
            c.ExpectKw("COMMIT");
            if (c.Kw("DELETE"))
                deleteRows = true;
            else
                c.ExpectKw("PRESERVE");
            c.ExpectKw("ROWS");
        } else
            deleteRows = true; // Oracle's default
    }
    // storage clauses after the list are ignored
    for (Constraint &k : constraints) {
        // None of these constraints is recorded yet, so Unnamed() gives all of them the same name;
        // the position in the list makes the difference. With 12 recorded, the third one becomes
        // SYS_C0000132.
        if (k.Name.isEmpty())
            k.Name = Unnamed(db, table) + QString::number(&k - &constraints[0]);
        // SQLite lets NULL into the columns of an ordinary primary key, Oracle does not, so NOT
        // NULL is added to them explicitly.
        if (k.Kind == 'P')
            for (Column &col : columns)
                if (k.Columns.contains(col.Name))
                    col.NotNull = true;
    }
    QStringList defs;
    for (const Column &col : columns) {
        QString d = QuoteName(col.Name) + u' ' + ColumnType(col);
        if (!col.Default.isEmpty())
            d += QStringLiteral(" DEFAULT (") + col.Default + u')';
        if (col.NotNull)
            d += QStringLiteral(" NOT NULL");
        defs << d;
    }
    // Foreign keys get no entry here; CreateForeignKey makes triggers for them once the table is
    // there.
    for (const Constraint &k : constraints) {
        if (k.Kind == 'P')
            defs << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                        .arg(QuoteName(k.Name), k.Columns.join(QStringLiteral(", ")));
        else if (k.Kind == 'U')
            defs << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)")
                        .arg(QuoteName(k.Name), k.Columns.join(QStringLiteral(", ")));
        else if (k.Kind == 'C')
            defs << QStringLiteral("CONSTRAINT %1 CHECK %2")
                        .arg(QuoteName(k.Name), TranslateFragment(k.Check));
    }
    const QString ddl = QStringLiteral("CREATE %1TABLE %2 (%3)")
                            .arg(temporary ? QStringLiteral("TEMP ") : QString(), QuoteName(table),
                                 defs.join(QStringLiteral(", ")));
    // Names are compared without case, as SQLite does. For a session table the recorded DDL is
    // looked at too, because another connection may have declared it without its existing in this
    // one.
    if (!Rows(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE lower(name) = lower(?1)"),
              {table})
             .isEmpty() ||
        (temporary && IsSessionTable(db, table)))
        throw EDatabaseError(QStringLiteral("ORA-00955: name is already used by an existing "
                                            "object"),
                             955);
    ExecSqlite(db, ddl);
    // The table's entry goes in before those of its triggers, since CreateSessionTables replays
    // them in the order of SEQ. %1 fills both names, which marks this entry as the table's own.
    if (temporary)
        ExecSqlite(db, QStringLiteral("INSERT INTO \"ORLEX$SESSION_DDL\" (TABLE_NAME, "
                                      "OBJECT_NAME, DDL, DELETE_ROWS) VALUES (%1, %1, %2, %3)")
                           .arg(Literal(table), Literal(ddl),
                                deleteRows ? QStringLiteral("1") : QStringLiteral("0")));
    CreateConversionTriggers(db, table, temporary);
    // Foreign keys record themselves inside CreateForeignKey; primary, unique and check
    // constraints are already in the table's definition and need just the catalog entry.
    for (Constraint &k : constraints) {
        if (k.Kind == 'R') {
            if (temporary)
                Refuse(QStringLiteral("chave estrangeira em uma tabela privada da sessão"));
            CreateForeignKey(db, table, k);
        } else
            RecordConstraint(db, table, k);
    }
}

void CreateIndex(sqlite3 *db, Cursor &c, bool unique)
{
    const QString index = c.QName();
    c.ExpectKw("ON");
    const QString table = c.QName();
    if (!c.IsOp("("))
        Refuse(QStringLiteral("CREATE INDEX sem uma lista de colunas"));
    // plainColumns gathers the names for a possible catalog entry. An item counts as plain when it
    // is an identifier with at most one word after it: NOME and NOME DESC do, UPPER(NOME) with its
    // four tokens does not and clears allPlain.
    QStringList items, plainColumns;
    bool allPlain = true;
    for (auto [b, e] : Items(c)) {
        items << TranslateFragment(Slice(c.T, b, e));
        const Token &t = c.T[b];
        if (e - b <= 2 && t.Type == TokenType::Ident)
            plainColumns << t.Text.toUpper();
        else
            allPlain = false;
    }
    // An index has to live in the same SQLite database as its table, so one on a session table is
    // created in temp. The prefix stands outside the quoted name, which has a dot of its own.
    const bool session = IsSessionTable(db, table);
    const QString ddl = QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
                            .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                                 session ? QStringLiteral("temp.") : QString(), QuoteName(index),
                                 QuoteName(table), items.join(QStringLiteral(", ")));
    ExecSqlite(db, ddl);
    if (session)
        ExecSqlite(db, QStringLiteral("INSERT INTO \"ORLEX$SESSION_DDL\" (TABLE_NAME, "
                                      "OBJECT_NAME, DDL, DELETE_ROWS) VALUES (%1, %2, %3, 0)")
                           .arg(Literal(table), Literal(index), Literal(ddl)));
    // Recorded as a unique constraint so that UniqueConstraintName can give the index's name for
    // its columns. An index over an expression has no column list to look up and is left out.
    if (unique && allPlain) {
        Constraint k;
        k.Name = index;
        k.Kind = 'U';
        k.Columns = plainColumns;
        RecordConstraint(db, table, k);
    }
}

// The sign is an operator token of its own, so it is read before the digits. INCREMENT BY -5
// consumes two tokens and gives -5.
qint64 SignedNumber(Cursor &c)
{
    bool negative = false;
    if (c.Op("-"))
        negative = true;
    else
        c.Op("+");
    const Token &t = c.Peek();
    if (t.Type != TokenType::Number)
        throw EDatabaseError(QStringLiteral("ORA-01722: invalid number"), 1722);
    ++c.I;
    return negative ? -t.Text.toLongLong() : t.Text.toLongLong();
}

// Options may come in any order, so the start is settled after the loop, when it is known whether
// START WITH or MINVALUE was given.
void CreateSequence(sqlite3 *db, Cursor &c)
{
    const QString name = c.QName();
    qint64 start = 1, increment = 1;
    bool startGiven = false;
    qint64 minValue = 1;
    while (!c.AtEnd()) {
        if (c.Kw("START")) {
            c.ExpectKw("WITH");
            start = SignedNumber(c);
            startGiven = true;
        } else if (c.Kw("INCREMENT")) {
            c.ExpectKw("BY");
            increment = SignedNumber(c);
        } else if (c.Kw("MINVALUE")) {
            minValue = SignedNumber(c);
        } else if (c.Kw("MAXVALUE") || c.Kw("CACHE")) {
            // The value is read just to step over it, so a MAXVALUE beyond 64 bits, for which
            // toLongLong gives 0, makes no difference.
            SignedNumber(c);
        } else if (c.Kw("NOMINVALUE") || c.Kw("NOMAXVALUE") || c.Kw("NOCACHE") || c.Kw("CYCLE") ||
                   c.Kw("NOCYCLE") || c.Kw("ORDER") || c.Kw("NOORDER")) {
        } else
            Refuse(QStringLiteral("opção de sequência %1").arg(c.Peek().Text));
    }
    // An ascending sequence without START WITH begins at its MINVALUE, which is 1 when not
    // declared.
    if (!startGiven && increment > 0)
        start = minValue;
    if (increment == 0)
        throw EDatabaseError(QStringLiteral("ORA-04002: INCREMENT must be a non-zero integer"),
                             4002);
    if (!Rows(db, QStringLiteral("SELECT 1 FROM \"ORLEX$SEQUENCE\" WHERE NAME = ?1"), {name})
             .isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-00955: name is already used by an existing "
                                            "object"),
                             955);
    // The catalog keeps the last value given out, so a new sequence is stored one step before its
    // start: START WITH 100 INCREMENT BY 10 is stored as 90, and adding the increment once gives
    // 100.
    ExecSqlite(db, QStringLiteral("INSERT INTO \"ORLEX$SEQUENCE\" (NAME, LAST_VALUE, "
                                  "INCREMENT_BY) VALUES (%1, %2, %3)")
                       .arg(Literal(name))
                       .arg(start - increment)
                       .arg(increment));
}

void CreateView(sqlite3 *db, Cursor &c, bool replace)
{
    const QString name = c.QName();
    QString cols;
    if (c.IsOp("("))
        cols = QStringLiteral(" (") + c.NameList().join(QStringLiteral(", ")) + u')';
    c.ExpectKw("AS");
    // The body ends where a trailing WITH READ or WITH CHECK begins. The pair of words is tested
    // because a query may itself start with WITH, which must stay in the body.
    size_t end = c.End;
    // trailing WITH READ ONLY / WITH CHECK OPTION [CONSTRAINT x]
    for (size_t k = c.I; k + 1 < c.End; ++k)
        if (c.T[k].IsKeyword("WITH") &&
            (c.T[k + 1].IsKeyword("READ") || c.T[k + 1].IsKeyword("CHECK"))) {
            end = k;
            break;
        }
    const QString body = TranslateFragment(Slice(c.T, c.I, end));
    // SQLite has no OR REPLACE for views, so the old one is dropped first. That also drops the
    // INSTEAD OF triggers on it, which then have to be created again.
    if (replace)
        ExecSqlite(db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(QuoteName(name)));
    ExecSqlite(db, QStringLiteral("CREATE VIEW %1%2 AS %3").arg(QuoteName(name), cols, body));
}

// CREATE [OR REPLACE] TRIGGER s.t INSTEAD OF INSERT | UPDATE | DELETE [OR ..] ON s.v
// [FOR EACH ROW] BEGIN dml; [dml; ..] END: the writes through a view, each statement with
// :NEW.col and :OLD.col (NULL where the event has no such row, as in Oracle: :OLD of an insert,
// :NEW of a delete). One SQLite trigger per event ("S.T", then "S.T$UPDATE" ..); each counts
// its row first (ORA_VIEW_ROW), since SQLite counts no row of a view as changed.
void CreateInsteadOfRule(sqlite3 *db, Cursor &c, bool replace)
{
    const QString name = c.QName();
    if (!c.Kw("INSTEAD"))
        Refuse(QStringLiteral("CREATE TRIGGER que não é INSTEAD OF as gravações de uma visão"));
    c.ExpectKw("OF");
    // The order matters: the first event gives its trigger the declared name, and later ones add
    // their event to it.
    QStringList events;
    do {
        if (c.Kw("INSERT"))
            events << QStringLiteral("INSERT");
        else if (c.Kw("UPDATE"))
            events << QStringLiteral("UPDATE");
        else if (c.Kw("DELETE"))
            events << QStringLiteral("DELETE");
        else
            Refuse(QStringLiteral("evento de gatilho %1").arg(c.Peek().Text.toUpper()));
    } while (c.Kw("OR"));
    c.ExpectKw("ON");
    const QString view = c.QName();
    if (Rows(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = ?1"),
             {view})
            .isEmpty())
        throw EDatabaseError(
            QStringLiteral("ORA-00942: table or view does not exist (%1)").arg(view), 942);
    if (c.Kw("FOR")) {
        c.ExpectKw("EACH");
        c.ExpectKw("ROW");
    }
    c.ExpectKw("BEGIN");
    // The last END is searched from the back, so a name or ';' after it is ignored. The loop
    // leaves end just past that word, and the decrement below puts it on END itself, the exclusive
    // end of the statements.
    size_t end = c.End;
    while (end > c.I && !c.T[end - 1].IsKeyword("END"))
        --end;
    if (end == c.I)
        throw EDatabaseError(QStringLiteral("ORA-06550: PLS-00103: trigger body without END"),
                             6550);
    --end;
    // the statements of the body, each up to its ';'
    std::vector<std::vector<Token>> statements;
    size_t from = c.I;
    int depth = 0;
    // The loop includes end itself, so the last statement is closed even without a ';' before END.
    // An empty stretch, such as the one between a final ';' and END, is skipped because from
    // equals k.
    for (size_t k = c.I; k <= end; ++k) {
        const Token &t = c.T[k];
        if (t.Type == TokenType::Op && t.Text == u'(')
            ++depth;
        else if (t.Type == TokenType::Op && t.Text == u')')
            --depth;
        if (k < end && !(depth == 0 && t.Type == TokenType::Op && t.Text == u';'))
            continue;
        if (from < k) {
            if (!(c.T[from].IsKeyword("INSERT") || c.T[from].IsKeyword("UPDATE") ||
                  c.T[from].IsKeyword("DELETE")))
                Refuse(QStringLiteral(
                           "instrução %1 na regra de uma visão (só INSERT, UPDATE ou DELETE)")
                           .arg(c.T[from].Text.toUpper()));
            statements.push_back(Slice(c.T, from, k));
        }
        from = k + 1;
    }
    // The body is built anew for each event, because the same :OLD.X is a column in an update and
    // NULL in an insert.
    for (int e = 0; e < events.size(); ++e) {
        QStringList body{QStringLiteral("SELECT ORA_VIEW_ROW();")};
        for (const std::vector<Token> &written : statements) {
            std::vector<Token> statement;
            for (size_t j = 0; j < written.size(); ++j) {
                const Token &b = written[j];
                if (b.Type != TokenType::Bind) {
                    statement.push_back(b);
                    continue;
                }
                // The bind token holds the name without its colon. It counts just when a dot and a
                // further token follow; any other bind has no value inside a trigger and is
                // refused.
                const QString row = b.Text.toUpper();
                if (!((row == u"NEW" || row == u"OLD") && j + 2 < written.size() &&
                      written[j + 1].Type == TokenType::Op && written[j + 1].Text == u'.'))
                    Refuse(QStringLiteral("parâmetro :%1 na regra de uma visão").arg(b.Text));
                // SQLite does not accept OLD in an insert trigger or NEW in a delete trigger, so
                // the reference has to be replaced and not merely left to be NULL.
                const bool none = (row == u"NEW" && events[e] == u"DELETE") ||
                                  (row == u"OLD" && events[e] == u"INSERT");
                Token t = b;
                t.Type = TokenType::Atom;
                if (none) {
                    // One NULL stands for three tokens: for :OLD.ID, j moves past the dot and ID,
                    // so neither is copied. In the other branch they are copied by the next two
                    // rounds.
                    t.Text = QStringLiteral("NULL");
                    statement.push_back(t);
                    j += 2;
                } else {
                    t.Text = row;
                    statement.push_back(t);
                }
            }
            body << TranslateFragment(statement) + u';';
        }
        const QString trigger = e == 0 ? name : name + u'$' + events[e];
        if (replace)
            ExecSqlite(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QuoteName(trigger)));
        ExecSqlite(db, QStringLiteral("CREATE TRIGGER %1 INSTEAD OF %2 ON %3 FOR EACH ROW BEGIN "
                                      "%4 END")
                           .arg(QuoteName(trigger), events[e], QuoteName(view), body.join(u' ')));
    }
}

// Handles ADD with one column, one constraint or a parenthesised mix of both. The two local
// functions do the work on a cursor over one item.
void AlterTable(sqlite3 *db, Cursor &c)
{
    const QString table = c.QName();
    // The recorded DDL is what other connections run to get the table, so a change to this
    // connection's copy alone would leave them with different columns.
    if (IsSessionTable(db, table))
        Refuse(QStringLiteral(
            "ALTER TABLE de uma tabela privada da sessão (exclua-a e crie-a de novo)"));
    if (TableColumns(db, table).isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-00942: table or view does not exist"), 942);
    if (!c.Kw("ADD"))
        Refuse(QStringLiteral("ALTER TABLE %1").arg(c.Peek().Text.toUpper()));
    auto addConstraint = [&](Cursor &item) {
        Constraint k = ParseTableConstraint(item, table);
        if (k.Name.isEmpty())
            k.Name = Unnamed(db, table);
        switch (k.Kind) {
        case 'P':
        case 'U':
            // SQLite cannot add a primary key to an existing table, so a unique index with the
            // constraint's name does its work. Existing duplicates make this statement fail, and
            // ExecSqlite reports ORA-02299. The entry keeps its kind, so foreign keys still find a
            // 'P'.
            ExecSqlite(db, QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                               .arg(QuoteName(k.Name), QuoteName(table), k.Columns.join(u',')));
            RecordConstraint(db, table, k);
            break;
        case 'C':
            CreateCheckTriggers(db, table, k);
            RecordConstraint(db, table, k);
            break;
        case 'R':
            CreateForeignKey(db, table, k);
            break;
        }
    };
    auto addColumn = [&](Cursor &item) {
        Column col;
        std::vector<Constraint> ks;
        ParseColumn(item, table, col, ks);
        QString d = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                        .arg(QuoteName(table), QuoteName(col.Name), ColumnType(col));
        // SQLite adds a column only with a constant default: SYSDATE and the like fill the
        // existing rows now and new rows through a trigger (an explicit NULL gets it too)
        const bool computed = col.Default.contains(u'(');
        // A translated default with a '(' in it is taken as computed. DEFAULT 0 stays in the
        // column definition, while one that became a function call is handled below.
        if (!col.Default.isEmpty() && !computed)
            d += QStringLiteral(" DEFAULT (") + col.Default + u')';
        // SQLite refuses to add a NOT NULL column that has no constant default, so for a computed
        // one the condition is left out.
        if (col.NotNull && !computed)
            d += QStringLiteral(" NOT NULL");
        ExecSqlite(db, d);
        if (computed) {
            // Existing rows get the value once, at the time of the change. The trigger made next
            // gives it to rows inserted later, going by rowid to reach just the new one.
            ExecSqlite(db, QStringLiteral("UPDATE %1 SET %2 = (%3)")
                               .arg(QuoteName(table), QuoteName(col.Name), col.Default));
            ExecSqlite(db, QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN "
                                          "NEW.%3 IS NULL BEGIN UPDATE %2 SET %3 = (%4) WHERE "
                                          "rowid = NEW.rowid; END")
                               .arg(QuoteName(table + QStringLiteral("$DEF_") + col.Name),
                                    QuoteName(table), QuoteName(col.Name), col.Default));
        }
        // Keys and references written on the column come after it exists, since their indexes and
        // triggers name it. Each is recorded before the next is named, so Unnamed() counts on
        // without a suffix.
        for (Constraint &k : ks) {
            if (k.Name.isEmpty())
                k.Name = Unnamed(db, table);
            if (k.Kind == 'R')
                CreateForeignKey(db, table, k);
            else if (k.Kind == 'C') {
                CreateCheckTriggers(db, table, k);
                RecordConstraint(db, table, k);
            } else {
                ExecSqlite(db, QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                   .arg(QuoteName(k.Name), QuoteName(table), k.Columns.join(u',')));
                RecordConstraint(db, table, k);
            }
        }
    };
    if (c.IsKw("CONSTRAINT") || c.IsKw("PRIMARY") || c.IsKw("UNIQUE") || c.IsKw("CHECK") ||
        c.IsKw("FOREIGN")) {
        // A constraint changes no column type, so the conversion triggers stay as they are.
        addConstraint(c);
        return;
    }
    if (c.IsOp("(")) {
        for (auto [b, e] : Items(c)) {
            Cursor item(c.T, b, e);
            if (item.IsKw("CONSTRAINT") || item.IsKw("PRIMARY") || item.IsKw("UNIQUE") ||
                item.IsKw("CHECK") || item.IsKw("FOREIGN"))
                addConstraint(item);
            else
                addColumn(item);
        }
        // Made once after the whole list, so that they cover the added columns together.
        CreateConversionTriggers(db, table, false);
        return;
    }
    addColumn(c);
    CreateConversionTriggers(db, table, false);
}

void DropTable(sqlite3 *db, Cursor &c)
{
    const QString table = c.QName();
    bool cascade = false;
    if (c.Kw("CASCADE")) {
        c.Kw("CONSTRAINTS");
        cascade = true;
    }
    c.Kw("PURGE");
    // Removing the entries by TABLE_NAME takes the table's indexes and triggers too, so no other
    // connection creates them from then on. IF EXISTS is needed because this connection may not
    // have created the table itself.
    if (IsSessionTable(db, table)) {
        ExecSqlite(db, QStringLiteral("DELETE FROM \"ORLEX$SESSION_DDL\" WHERE TABLE_NAME = %1")
                           .arg(Literal(table)));
        ExecSqlite(db, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(QuoteName(table)));
        return;
    }
    if (TableColumns(db, table).isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-00942: table or view does not exist"), 942);
    // References from the table to itself are left out, as they vanish with it and must not block
    // the drop.
    const auto referencing =
        Rows(db,
             QStringLiteral("SELECT NAME, TABLE_NAME FROM \"ORLEX$CONSTRAINT\" "
                            "WHERE KIND = 'R' AND R_TABLE = ?1 AND "
                            "TABLE_NAME <> ?1"),
             {table});
    if (!referencing.isEmpty() && !cascade)
        throw EDatabaseError(QStringLiteral("ORA-02449: unique/primary keys in table referenced "
                                            "by foreign keys"),
                             2449);
    const auto own = Rows(db,
                          QStringLiteral("SELECT NAME FROM \"ORLEX$CONSTRAINT\" WHERE KIND = 'R' "
                                         "AND (TABLE_NAME = ?1 OR R_TABLE = ?1)"),
                          {table});
    for (const auto &r : own)
        for (const char *s : {"$I", "$U", "$D", "$P"})
            ExecSqlite(db, QStringLiteral("DROP TRIGGER IF EXISTS %1")
                               .arg(QuoteName(r[0] + QLatin1String(s))));
    ExecSqlite(db, QStringLiteral("DELETE FROM \"ORLEX$CONSTRAINT\" WHERE TABLE_NAME = %1 OR "
                                  "(KIND = 'R' AND R_TABLE = %1)")
                       .arg(Literal(table)));
    ExecSqlite(db, QStringLiteral("DROP TABLE %1").arg(QuoteName(table)));
}

} // namespace

// Runs one or more statements without results. The tests on the message go from the most specific
// to the general, and text that none of them knows is raised as ORA-00900 together with the SQL.
void ExecSqlite(sqlite3 *db, const QString &sql)
{
    char *err = nullptr;
    const QByteArray b = sql.toUtf8();
    const int rc = sqlite3_exec(db, b.constData(), nullptr, nullptr, &err);
    const QString msg = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    if (rc == SQLITE_OK)
        return;
    // A trigger's RAISE carries its own ORA text: from "ORA-02291: ..." the five characters at 4
    // are 02291, so the code is 2291. This has to come before the constraint test below, because
    // RAISE(ABORT) also returns a constraint code.
    if (msg.startsWith(QLatin1String("ORA-")))
        throw EDatabaseError(msg, msg.mid(4, 5).toInt());
    if (msg.contains(QLatin1String("already exists")))
        throw EDatabaseError(QStringLiteral("ORA-00955: name is already used by an existing "
                                            "object"),
                             955);
    if (msg.startsWith(QLatin1String("no such index")))
        throw EDatabaseError(QStringLiteral("ORA-01418: specified index does not exist"), 1418);
    if (msg.startsWith(QLatin1String("no such table")) ||
        msg.startsWith(QLatin1String("no such view")))
        throw EDatabaseError(QStringLiteral("ORA-00942: table or view does not exist"), 942);
    // The message reads "no such column: x", so the part after the first colon is the name.
    if (msg.startsWith(QLatin1String("no such column")))
        throw EDatabaseError(QStringLiteral("ORA-00904: \"%1\": invalid identifier")
                                 .arg(msg.section(u':', 1).trimmed().toUpper()),
                             904);
    // The low byte is the primary code, also when extended codes are on: 2067 for a unique
    // violation masks to 19, which is SQLITE_CONSTRAINT.
    if ((rc & 0xff) == SQLITE_CONSTRAINT)
        throw EDatabaseError(QStringLiteral("ORA-02299: cannot validate - duplicate keys found "
                                            "(%1)")
                                 .arg(msg),
                             2299);
    throw EDatabaseError(QStringLiteral("ORA-00900: invalid SQL statement (%1)\n%2").arg(msg, sql),
                         900);
}

// Finds the tables by the names of their existing triggers, so a file made with other trigger
// bodies gets the present ones. Temporary tables are not touched, because just main is searched.
void RecreateConversionTriggers(sqlite3 *db)
{
    for (const auto &r :
         Rows(db, QStringLiteral("SELECT DISTINCT tbl_name FROM main.sqlite_master"
                                 " WHERE type = 'trigger' AND (substr(name, -7) = '$CONV_I'"
                                 " OR substr(name, -7) = '$CONV_U')")))
        CreateConversionTriggers(db, r[0], false);
}

void EnsureCatalog(sqlite3 *db)
{
    // The count is a plain read, so opening a file that has its four tables takes no write lock.
    const auto have = Rows(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                                              "('ORLEX$CONSTRAINT', 'ORLEX$SEQUENCE', "
                                              "'ORLEX$SESSION_DDL', 'DUAL')"));
    if (!have.isEmpty() && have[0][0].toInt() == 4)
        return;
    // BEGIN IMMEDIATE takes the write lock at once, and IF NOT EXISTS covers a connection that
    // created the tables after the count. It must not be called within a transaction, since SQLite
    // does not nest BEGIN. SEQ is the rowid and numbers the entries as they are inserted; DUAL
    // gets its one row just when empty.
    ExecSqlite(db, QStringLiteral(
                       "BEGIN IMMEDIATE;"
                       "CREATE TABLE IF NOT EXISTS \"ORLEX$CONSTRAINT\" (NAME TEXT PRIMARY KEY, "
                       "TABLE_NAME TEXT NOT NULL, KIND TEXT NOT NULL, COLUMNS TEXT, R_TABLE TEXT, "
                       "R_COLUMNS TEXT, DELETE_RULE TEXT);"
                       "CREATE TABLE IF NOT EXISTS \"ORLEX$SEQUENCE\" (NAME TEXT PRIMARY KEY, "
                       "LAST_VALUE INTEGER NOT NULL, INCREMENT_BY INTEGER NOT NULL);"
                       "CREATE TABLE IF NOT EXISTS \"ORLEX$SESSION_DDL\" (SEQ INTEGER PRIMARY KEY, "
                       "TABLE_NAME TEXT NOT NULL, OBJECT_NAME TEXT NOT NULL, DDL TEXT NOT NULL, "
                       "DELETE_ROWS INTEGER NOT NULL);"
                       "CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1));"
                       "INSERT INTO DUAL SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL);"
                       "COMMIT;"));
}

void CreateDictionaryViews(sqlite3 *db)
{
    // the tables and views of every schema (names "S.T"), the session-private ones included;
    // the dictionary's own views and the catalog's tables are left out
    const QString objects = QStringLiteral(
        "(SELECT name FROM main.sqlite_master WHERE type IN ('table', 'view') UNION ALL "
        "SELECT name FROM temp.sqlite_master WHERE type IN ('table', 'view')) m, "
        "pragma_table_info(m.name) p WHERE instr(m.name, '.') > 0 AND m.name NOT LIKE 'SYS.%'");
    // Length, precision and scale are worked out from the declared type when the view is queried,
    // so the ORA_DICT_TYPE function has to be registered on the connection. cid counts from 0,
    // COLUMN_ID from 1.
    const QString columns = QStringLiteral(
        "substr(m.name, instr(m.name, '.') + 1) AS TABLE_NAME, upper(p.name) AS COLUMN_NAME, "
        "ORA_DICT_TYPE(p.type, 'TYPE') AS DATA_TYPE, ORA_DICT_TYPE(p.type, 'LENGTH') AS "
        "DATA_LENGTH, ORA_DICT_TYPE(p.type, 'PRECISION') AS DATA_PRECISION, "
        "ORA_DICT_TYPE(p.type, 'SCALE') AS DATA_SCALE, CASE WHEN p.\"notnull\" OR p.pk THEN 'N' "
        "ELSE 'Y' END AS NULLABLE, p.cid + 1 AS COLUMN_ID");
    const QString owner = QStringLiteral("substr(m.name, 1, instr(m.name, '.') - 1)");
    // The views are temporary because a view stored in main cannot refer to temp, where the
    // session tables are listed. They have to be created on each connection.
    ExecSqlite(db, QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS \"SYS.ALL_TAB_COLUMNS\" AS "
                                  "SELECT %1 AS OWNER, %2 FROM %3")
                       .arg(owner, columns, objects));
    // The text in objects ends inside its WHERE, so this view can add its condition on the owner
    // with AND.
    ExecSqlite(db, QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS \"SYS.USER_TAB_COLUMNS\" AS "
                                  "SELECT %1 FROM %2 AND %3 = ORA_USER()")
                       .arg(columns, objects, owner));
    // the sequences of every schema, by the columns the catalog keeps as declared
    ExecSqlite(db, QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS \"SYS.ALL_SEQUENCES\" AS "
                                  "SELECT substr(NAME, 1, instr(NAME, '.') - 1) AS SEQUENCE_OWNER, "
                                  "substr(NAME, instr(NAME, '.') + 1) AS SEQUENCE_NAME, "
                                  "INCREMENT_BY FROM main.\"ORLEX$SEQUENCE\" WHERE "
                                  "instr(NAME, '.') > 0"));
}

// Replays the recorded DDL on this connection in the order it was declared, so a table comes
// before its indexes and triggers. Objects already present are skipped, which allows repeated
// calls to pick up what was declared since.
void CreateSessionTables(sqlite3 *db)
{
    const auto rows = Rows(db, QStringLiteral("SELECT OBJECT_NAME, DDL FROM \"ORLEX$SESSION_DDL\" "
                                              "ORDER BY SEQ"));
    for (const auto &r : rows) {
        if (!Rows(db,
                  QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE lower(name) = "
                                 "lower(?1)"),
                  {r[0]})
                 .isEmpty())
            continue;
        ExecSqlite(db, r[1]);
    }
}

// QName registers the schemas it meets in DDL; this does it for the names already in the file. The
// dot must be beyond the first character, so a name without a schema adds none.
void KnowFileSchemas(sqlite3 *db)
{
    const auto rows = Rows(
        db, QStringLiteral("SELECT DISTINCT upper(substr(name, 1, instr(name, '.') - 1))"
                           "  FROM main.sqlite_master"
                           " WHERE type IN ('table', 'view') AND instr(name, '.') > 1"
                           " UNION SELECT DISTINCT upper(substr(NAME, 1, instr(NAME, '.') - 1))"
                           "  FROM \"ORLEX$SEQUENCE\" WHERE instr(NAME, '.') > 1"));
    for (const auto &r : rows)
        AddKnownSchema(r[0]);
}

// The condition on OBJECT_NAME limits the result to the tables' own entries, so each table is
// listed once.
QStringList DeleteRowsTables(sqlite3 *db)
{
    QStringList out;
    for (const auto &r : Rows(db, QStringLiteral("SELECT TABLE_NAME FROM \"ORLEX$SESSION_DDL\" "
                                                 "WHERE DELETE_ROWS = 1 AND OBJECT_NAME = "
                                                 "TABLE_NAME")))
        out << r[0];
    return out;
}

// Compares the columns as sets, so (A, B) finds a key declared as (B, A), but (A) alone does not.
// The names have to be in the recorded case, upper for unquoted ones. Returns a null string when
// no key or unique constraint fits.
QString UniqueConstraintName(sqlite3 *db, const QString &table, const QStringList &columns)
{
    const QSet<QString> want(columns.begin(), columns.end());
    const auto rows = Rows(db,
                           QStringLiteral("SELECT NAME, COLUMNS FROM \"ORLEX$CONSTRAINT\" WHERE "
                                          "upper(TABLE_NAME) = upper(?1) AND KIND IN ('P', 'U')"),
                           {table});
    for (const auto &r : rows) {
        const QStringList cols = r[1].split(u',');
        if (QSet<QString>(cols.begin(), cols.end()) == want)
            return r[0];
    }
    return QString();
}

// Runs one DDL statement. Comments and grants are accepted without any effect, before the
// savepoint is opened; other statements either complete or are undone as a whole.
void RunDdl(sqlite3 *db, const QString &sql)
{
    std::vector<Token> toks = Tokenize(sql);
    while (!toks.empty() && toks.back().Type == TokenType::Op && toks.back().Text == u';')
        toks.pop_back();
    Cursor c(toks, 0, toks.size());
    if (c.Kw("COMMENT") || c.Kw("GRANT") || c.Kw("REVOKE"))
        return;
    // A savepoint works both inside an open transaction, which it leaves open, and outside one,
    // where its release commits. BEGIN would fail in the first case.
    ExecSqlite(db, QStringLiteral("SAVEPOINT orlex_ddl"));
    // A statement that fails leaves the file as it was.
    TScopeExit undo([db] {
        // ROLLBACK TO undoes the changes but keeps the savepoint, so a RELEASE has to follow.
        // Errors are swallowed because this runs while an exception is on its way to the caller.
        char *err = nullptr;
        sqlite3_exec(db, "ROLLBACK TO orlex_ddl; RELEASE orlex_ddl", nullptr, nullptr, &err);
        sqlite3_free(err);
    });
    if (c.Kw("CREATE")) {
        // After OR the word REPLACE is compulsory: ExpectKw throws without it, and the comma gives
        // true with it. Without OR nothing is consumed.
        const bool replace = c.Kw("OR") && (c.ExpectKw("REPLACE"), true);
        c.Kw("FORCE");
        c.Kw("NOFORCE");
        if (c.Kw("GLOBAL")) {
            c.ExpectKw("TEMPORARY");
            c.ExpectKw("TABLE");
            CreateTable(db, c, true);
        } else if (c.Kw("TABLE"))
            CreateTable(db, c, false);
        else if (c.Kw("UNIQUE")) {
            c.ExpectKw("INDEX");
            CreateIndex(db, c, true);
        } else if (c.Kw("INDEX"))
            CreateIndex(db, c, false);
        else if (c.Kw("SEQUENCE"))
            CreateSequence(db, c);
        else if (c.Kw("VIEW"))
            CreateView(db, c, replace);
        else if (c.Kw("TRIGGER"))
            CreateInsteadOfRule(db, c, replace);
        else
            Refuse(QStringLiteral("CREATE %1").arg(c.Peek().Text.toUpper()));
    } else if (c.Kw("ALTER")) {
        c.ExpectKw("TABLE");
        AlterTable(db, c);
    } else if (c.Kw("DROP")) {
        if (c.Kw("TABLE"))
            DropTable(db, c);
        else if (c.Kw("VIEW"))
            ExecSqlite(db, QStringLiteral("DROP VIEW %1").arg(QuoteName(c.QName())));
        else if (c.Kw("INDEX")) {
            // The catalog entries go with the index: the unique constraint that CreateIndex may
            // have recorded, and the DDL of an index on a session table, which would otherwise be
            // created again on the next replay.
            const QString name = c.QName();
            ExecSqlite(db, QStringLiteral("DROP INDEX %1").arg(QuoteName(name)));
            ExecSqlite(db, QStringLiteral("DELETE FROM \"ORLEX$CONSTRAINT\" WHERE NAME = %1")
                               .arg(Literal(name)));
            ExecSqlite(db, QStringLiteral("DELETE FROM \"ORLEX$SESSION_DDL\" WHERE "
                                          "OBJECT_NAME = %1")
                               .arg(Literal(name)));
        } else if (c.Kw("SEQUENCE")) {
            const QString name = c.QName();
            // Deleting a row that is not there is no error in SQLite, so the existence is tested
            // first.
            if (Rows(db, QStringLiteral("SELECT 1 FROM \"ORLEX$SEQUENCE\" WHERE NAME = ?1"), {name})
                    .isEmpty())
                throw EDatabaseError(QStringLiteral("ORA-02289: sequence does not exist"), 2289);
            ExecSqlite(db, QStringLiteral("DELETE FROM \"ORLEX$SEQUENCE\" WHERE NAME = %1")
                               .arg(Literal(name)));
        } else
            Refuse(QStringLiteral("DROP %1").arg(c.Peek().Text.toUpper()));
    } else if (c.Kw("TRUNCATE")) {
        c.ExpectKw("TABLE");
        // Emptying is done as an ordinary delete, so the delete triggers run for each row: a
        // foreign key without a rule refuses it while child rows exist, and one with CASCADE
        // removes them.
        ExecSqlite(db, QStringLiteral("DELETE FROM %1").arg(QuoteName(c.QName())));
    } else
        Refuse(QStringLiteral("instrução %1").arg(c.Peek().Text.toUpper()));
    // The undo is dismissed after the release, so that a release which fails still rolls the
    // statement back.
    ExecSqlite(db, QStringLiteral("RELEASE orlex_ddl"));
    undo.Dismiss();
}

} // namespace orlex::engine
