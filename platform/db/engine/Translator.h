// The Oracle-dialect translator: turns one statement of the suite's SQL into SQLite text,
// token by token, leaving what SQLite runs as it is; also the tokenizer that the DDL runner
// and the script splitter share.
//
// What it rewrites (everything else is passed through as written):
//   names     ORLEX_FIN.TITULO -> "ORLEX_FIN.TITULO", ORLEX_FIN.TITULO.COL ->
//   "ORLEX_FIN.TITULO".COL,
//             "ORLEX_FIN"."TITULO" likewise; the first part must be a known schema (the suite's
//             schemas, SYS, and any schema that DDL has named). Identifiers with $ or # are quoted.
//             SYS.DUAL is DUAL; DUAL is a real one-row table of every database. The
//             dictionary views ALL_USERS, ALL_TAB_COLUMNS, USER_TAB_COLUMNS and ALL_SEQUENCES
//             are read without their schema too (SYS.ALL_USERS).
//             A schema-qualified table without an alias is also known by its bare name
//             (select empresa.x from orlex_fis.empresa; user$.user# for sys.user$), in its
//             query and in the queries nested in it; an explicit alias hides the name.
//   binds     :name, :1, :"Área Total" -> ?N (one number per distinct name, case-insensitive)
//   literals  '' -> NULL; DATE 'yyyy-mm-dd' and TIMESTAMP 'yyyy-mm-dd hh24:mi:ss' -> dates;
//             two text literals compare blank-padded ('a ' = 'a'), as Oracle compares CHAR
//   CHAR      a CHAR(n) column (blank-padded, COLLATE RTRIM) compares blank-padded with a text
//             literal or another CHAR column, and by its bytes with a VARCHAR2 value (a
//             column, a bind, a function's result, a concatenation): "col COLLATE BINARY";
//             IN (SELECT x ..) follows x, CASE col WHEN v .. its values; an IN list, a BETWEEN
//             or a CASE of both literals and other values is refused. A bind is a VARCHAR2
//             value, as clients bind text
//   clock     SYSDATE, SYSTIMESTAMP, CURRENT_DATE, CURRENT_TIMESTAMP -> the session clock (one
//             instant per statement run); USER, UID -> the session context
//   links     s.t@LINK, s.seq.NEXTVAL@LINK / CURRVAL@LINK, s.pkg.f@LINK(..) (in SQL and as a
//             block's call): the table, sequence or routine of the linked database, whose file
//             is attached under the schema "@LINK" ("@MASTER"."ORLEX_VEN.LOTE"); Links lists
//             them. Translated with a link (a routine's statements on the linked database),
//             every schema's table, sequence and routine is the link's; another link is
//             refused there
//   sequences [schema.]seq.NEXTVAL / CURRVAL (also in "select x.nextval from dual"); one
//             value per row: a second NEXTVAL of the same sequence in the statement reads it
//   routines  schema.pkg.f(...), pkg.f(...), schema.f(...) and, when registered, the same
//             without parentheses (NVL(ORLEX.PKG_ORLEX.GET_NO_INSERT, 0)) -> the RoutineRegistry;
//             a dotted call that is not registered fails with ORA-00904 naming it; arguments
//             go by position, by name (pkg.f(p_cliente => :c)) or both, as in blocks; a
//             routine that declares its defaults (Routine::Defaults) gets a parameter left out
//             as its default and an explicit NULL as NULL, in SQL and in blocks
//   table functions  schema.pkg.f(..) or TABLE(schema.pkg.f(..)) as an item of a FROM (a
//             routine with Rows) -> the connection's virtual table of that name, its arguments
//             the values of the call (correlated with the tables before it too)
//   functions NVL -> COALESCE (its first value read through NULLIF(.., '')), CHR -> ORA_CHR,
//             CONCAT -> Oracle concatenation; TRIM([LEADING | TRAILING | BOTH] [c] FROM x) ->
//             ORA_TRIM; CAST(x AS DATE | TIMESTAMP | NUMBER[(p[, s])] | INTEGER | FLOAT |
//             VARCHAR2(n) | CHAR[(n)]) -> ORA_CAST with Oracle's conversions under the
//             session's settings (the result keeps the type); DBMS_LOB.GETLENGTH and
//             DBMS_LOB.SUBSTR -> ORA_LOB_*; EMPTY_CLOB() and EMPTY_BLOB() -> an empty, not NULL,
//             value; DECODE, NVL2, TRUNC, ROUND (of dates too, by unit), TO_CHAR, TO_DATE,
//             TO_NUMBER, ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN, LPAD, RPAD, SUBSTR, INSTR,
//             INSTRB, SUBSTRB, LENGTH, LENGTHB, ASCII, UPPER, LOWER, INITCAP, TRIM, LTRIM, RTRIM,
//             REPLACE, GREATEST, LEAST, MOD, FLOOR, CEIL, POWER, SQRT, SIGN, ABS, REGEXP_LIKE,
//             REGEXP_REPLACE, REGEXP_SUBSTR, REGEXP_INSTR, REGEXP_COUNT, USERENV, SYS_CONTEXT,
//             EXTRACT(YEAR|MONTH|DAY FROM d) run as Oracle's (see Functions.h); SUM and AVG are
//             exact for money-like sums; COUNT, MIN, MAX, COALESCE, NULLIF and the window
//             functions (ROW_NUMBER, RANK, LAG ..) are SQLite's, which mean what Oracle's do,
//             except that a text column stored as '' is NULL to COUNT(c), COUNT(DISTINCT c),
//             MIN(c) and COALESCE (NULLIF(c, '') in their place; not in a call with OVER).
//             Any other name called as a function is refused, so that no function of
//             SQLite's that Oracle lacks (DATE, IIF, PRINTF ..) answers in its place
//   operators a || b (Oracle's NULL rule; a number becomes text with decimal ','), + - * /
//             -> exact-decimal helpers (results rounded to 15 significant digits, so
//             17.4 + 48.8 + 33.8 = 100), division is never integer division and x / 0 raises
//             ORA-01476; the operands follow Oracle's precedence (|| binds like + and -); a
//             chain of more than 1,000 operators is refused (ORA-00900), as SQLite refuses the
//             calls nested that deep
//   sets      MINUS -> EXCEPT; "(SELECT ..) UNION (SELECT ..)" members -> SELECT * FROM (..)
//   ROWNUM    "WHERE [..AND] ROWNUM = n | <= n | < n [AND..]" (n a number with its sign, or
//             a bind read as a number) -> LIMIT of the rows Oracle gives: none when n is
//             below 1 or NULL, the whole part of n, every row for a count past the largest
//             integer (ROWNUM <= 1e30); with GROUP BY, DISTINCT, an aggregate, OVER or ORDER BY
//             (Oracle numbers the rows before sorting them), the LIMIT goes on the rows of the
//             one table: FROM (SELECT * FROM t x WHERE .. LIMIT n OFFSET 0) x; over a join it
//             is refused; ROWNUM in a select list -> ROW_NUMBER() OVER (); any other use is
//             refused
//   DELETE t WHERE .. -> DELETE FROM t WHERE ..; DELETE [FROM] t x / UPDATE t x SET -> "AS x",
//             and SET x.col = .. -> SET col = ..; SELECT .. FOR UPDATE [OF ..] [NOWAIT] drops
//             the lock clause (a writer holds the whole database anyway)
//   subquery  a scalar subquery of one plain item -> (SELECT ORA_SCALAR(e) FROM ..): a second
//             row raises ORA-01427 (not with DISTINCT, aggregates, GROUP BY, ORDER BY, ROWNUM)
//   dates     a text literal or bind compared with a date (=, <>, <, BETWEEN, IN (..)) is read
//             by TO_DATE's default mask, as Oracle's implicit conversion ('15/03/2026'); so is
//             one given with a date to NVL, NVL2, DECODE (results), GREATEST, LEAST; one
//             compared with a number is read by TO_NUMBER ('10,5'); a number or a date before
//             [NOT] LIKE is matched as its text (TO_CHAR's '1,5', the date as 'DD/MM/YYYY')
//   LIKE      case-sensitive, as Oracle's (set on the connection); a literal pattern whose
//             ESCAPE character stands before anything but %, _ or itself raises ORA-01424
//   ORDER BY  items without NULLS FIRST/LAST get Oracle's default (NULLS LAST ascending,
//             NULLS FIRST descending)
//   blocks    [DECLARE v type [NOT NULL] [:= expr]; ..] BEGIN .. END; with IN and OUT binds.
//             Variables: NUMBER[(p[, s])], INTEGER, PLS_INTEGER, VARCHAR2(n), CHAR(n), DATE,
//             CLOB, BLOB, t.col%TYPE, CONSTANT; a value put into one is converted to its type
//             (ORA-06502 for a text longer than it). Steps: routine calls ([target :=]
//             name[(args)], arguments by position or by name, p => x, a parameter left out
//             takes its default; binds and variables take OUT values); target := expression;
//             INSERT/UPDATE/DELETE; SELECT .. INTO targets (ORA-01403 without a row, ORA-01422
//             with two); COMMIT; ROLLBACK; NULL; IF cond THEN .. [ELSIF cond THEN ..] [ELSE ..]
//             END IF (any condition of the suite's SQL, SQL%ROWCOUNT, SQL%FOUND, SQL%NOTFOUND);
//             FOR r IN (SELECT ..) LOOP .. END LOOP (r.col in the body, an assignment's value
//             too; the rows are read as the loop opens); RAISE_APPLICATION_ERROR(-20nnn, text)
//             -> ORA-20nnn: text; nested
//             BEGIN .. END; an EXCEPTION WHEN OTHERS THEN handler (of any block: NULL;
//             ROLLBACK; RAISE; or other steps), where SQLCODE and SQLERRM tell the error
//             handled (-20001 and "ORA-20001: text", +100 for ORA-01403; 0 and "ORA-0000:
//             normal, successful completion" outside a handler; PLS-00231 in a SQL statement).
//             Inside the statements a declared name is the variable, except where it is a column of
//             one of the statement's tables (a column hides a variable, as in Oracle; the VALUES of
//             an INSERT see the variable). Blocks, IFs (an ELSIF counts as an IF inside the one
//             before) and FOR loops nest at most 255 deep with the outer block, as Oracle's
//             blocks; deeper is refused (ORA-06550)
//   roles     SET ROLE r [IDENTIFIED BY p] [, ..] -> the registered role handler, one call per
//             role (Engine.h); the password is masked in Sql and Original. SET ROLE ALL/NONE
//             are refused
//   other     COMMIT, ROLLBACK (the connection's transaction), SET TRANSACTION .. (no effect);
//             ISNULL, NOTNULL, GLOB, REGEXP, MATCH, TRUE, FALSE, CURRENT_TIME are plain names
//             (quoted), as in the suite's SQL, never SQLite's operators or values
// Refused with an EDatabaseError naming the construct: old-style outer joins (+), CONNECT BY,
// START WITH, PRIOR, MERGE, LISTAGG .. WITHIN GROUP, RETURNING .. INTO, INSERT ALL/FIRST,
// a database link after a column or an expression, TABLE() of other than a table function's
// call, a table function outside a FROM or over a link, IS other than IS [NOT] NULL, the characters
// that only SQLite reads as operators, parameters or quotes (% & | ~ ? $ [ ] ` ! { } #),
// SELECT .. INTO outside a block, and in blocks: other loops (LOOP, WHILE, numeric FOR, FOR over a
// cursor, EXIT), cursors, BOOLEAN variables, %ROWTYPE, exceptions declared or handled by name,
// RAISE of a name, SQLERRM(n), a DECLARE nested in a block, EXECUTE IMMEDIATE; CREATE
// PROCEDURE/FUNCTION/PACKAGE/TYPE/SYNONYM, a trigger other than a view's INSTEAD OF rule,
// ROWNUM outside the forms above.
// DDL is run by the DDL runner (Catalog.h), which lists what it accepts.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/Export.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

namespace orlex::engine {

// --- tokens --------------------------------------------------------------------------------

enum class TokenType { Ident, Quoted, String, Number, Bind, Op, Atom };

struct ORLEX_PLATFORM_API Token {
    TokenType Type = TokenType::Op;
    QString Text;                        // Ident as written; Quoted and Bind without quotes
                                         // or colon; String with its quotes; Atom SQLite text
    FieldKind Kind = FieldKind::Unknown; // what an Atom yields, when known
    QString Source;           // an Atom whose kind is that of a column: the column reference
    bool Padded = false;      // a reference to a blank-padded column (CHAR(n)), when known
    int Begin = -1, End = -1; // its place in the text read; -1 for one a rewrite made
    bool IsKeyword(const char *upper) const;
};

// Splits SQL into tokens, dropping comments and blanks. Throws EDatabaseError on an
// unterminated literal or comment.
ORLEX_PLATFORM_API std::vector<Token> Tokenize(const QString &sql);

// --- the translation of one statement ------------------------------------------------------

// One step of an anonymous block. Expressions, conditions and statements are kept as the
// suite's SQL text, with the block's variables as binds named :"·NAME" (:"·R.COL" for a column
// of a FOR loop's row, :"·SQL%ROWCOUNT" for the rows of the last DML statement), and run
// through Connection::Prepare.
struct ORLEX_PLATFORM_API BlockStep {
    enum class Kind {
        Call, // a routine: Routine, Args; a function's result into Target/TargetLocal
        Sql,  // INSERT, UPDATE, DELETE: Sql
        Commit,
        Rollback,
        Null,
        Block,      // Steps, and with HasHandler the WHEN OTHERS handler
        If,         // Condition; Steps when it holds, else Handler (ELSIF is an If there)
        Raise,      // RAISE in a handler
        Assign,     // Target/TargetLocal := Sql (an expression)
        SelectInto, // Sql (the query without INTO), its columns into Into
        ForLoop,    // FOR Record IN (Sql) LOOP Steps END LOOP
        RaiseError  // RAISE_APPLICATION_ERROR(Args[0], Args[1])
    };
    Kind StepKind = Kind::Call;
    QString Routine;     // Call: the registered routine's name
    QString Link;        // Call: the database link it runs over (upper-case), else empty
    int Target = -1;     // Call, Assign: parameter index receiving the value
    QString TargetLocal; // Call, Assign: the variable receiving it (upper-case)
    struct Arg {
        int Param = -1; // a bare bind: parameter index (may be an OUT argument)
        QString Local;  // a bare variable of the block (may be an OUT argument)
        QString Expr;   // otherwise: the expression's text; empty (with Param -1 and no Local)
                        // for a parameter left to its default
    };
    QVector<Arg> Args;
    QVector<Arg> Into; // SelectInto: the binds and variables that take the columns, in order
    QString Sql;
    QString Record; // ForLoop: the row's name (upper-case)
    std::vector<BlockStep> Steps;
    std::vector<BlockStep> Handler;
    bool HasHandler = false;
    QString Condition; // If: the condition's text
};

// A variable declared by a block: DECLARE name [CONSTANT] type [NOT NULL] [:= expr];
struct ORLEX_PLATFORM_API BlockVariable {
    QString Name;                        // upper-case
    FieldKind Kind = FieldKind::Unknown; // Float for NUMBER, Integer, String, Date, Memo
    int Size = 0;                        // VARCHAR2(n)/CHAR(n): n
    bool Padded = false;                 // CHAR(n)
    QString Default;                     // the initial value's text; empty: NULL
};

struct ORLEX_PLATFORM_API Translation {
    enum class Kind { Query, Dml, Ddl, Block, Commit, Rollback, NoOp, SetRole };
    Kind StatementKind = Kind::Dml;
    QString Sql;                    // Query, Dml: the SQLite text
    QStringList Params;             // distinct parameter names as written, in order
    QStringList ParamKeys;          // the same, upper-cased (?N is ParamKeys[N-1])
    QVector<FieldKind> ColumnHints; // Query: kind of each select-list item when inferable
    // Query: for items whose kind is that of a column (TRUNC(d), MAX(d), NVL(d, ..), d + 1),
    // the column reference, else empty; ProbeTail is the query from FROM on (before ORDER BY
    // and set operators), so that "SELECT <sources> <tail>" tells the columns' declared types.
    QStringList ColumnSources;
    QString ProbeTail;
    // Query: the name Oracle gives each select-list item that has no alias and is not a plain
    // column: the expression as written, upper-cased, without blanks ("NVL(A,0)", "SYSDATE",
    // "ORLEX.PKG_ORLEX.GET_EMPRESA"); empty for the others; "*" for one star
    // item (whose columns keep their names). Empty when no item needs it or with two stars.
    QStringList ColumnNames;
    QVector<BlockStep> Block;         // Block: its steps
    QVector<BlockVariable> Variables; // Block: what its DECLARE declares
    QString Original;                 // the statement as given (SetRole: its password masked)
    struct RoleItem {
        QString Role;     // upper-case unless quoted
        QString Password; // as written, without quotes; empty when not given
    };
    QVector<RoleItem> Roles; // SetRole: the roles in order
    // The database links the statement names (upper-case, without '@'): their files are
    // attached before it is prepared.
    QStringList Links;
    // The table functions the statement reads in its FROM (their routines' names): their
    // virtual tables are made on the connection before it is prepared.
    QStringList TableFunctions;
    // Query, Dml: the routines the statement calls (their registered names), in order.
    QStringList Routines;
};

// The text with the password after every IDENTIFIED BY replaced by asterisks, for messages.
ORLEX_PLATFORM_API QString MaskPasswords(const QString &sql);

// Known schema names (upper-case): the suite's schemas and SYS; DDL adds the ones it names.
ORLEX_PLATFORM_API bool IsKnownSchema(const QString &name);
ORLEX_PLATFORM_API void AddKnownSchema(const QString &name);

// The declared kind of a column of a table ("ORLEX_FIN.TITULO", "VALOR"), Unknown when either
// is not known. With it the translator knows the columns' kinds inside expressions: a DATE
// column in || becomes 'DD/MM/YYYY' text, TO_CHAR(date column) uses that mask.
using ColumnKindResolver = std::function<FieldKind(const QString &table, const QString &column)>;
// Whether a column of a table is blank-padded (CHAR(n), NCHAR(n)); with it a comparison of
// such a column follows Oracle's two rules (see CHAR above).
using PaddedColumnResolver = std::function<bool(const QString &table, const QString &column)>;

// Translates one statement (DDL is only classified: StatementKind Ddl, Original kept).
// Throws EDatabaseError for what it cannot run. With a link, the statement runs on that linked
// database: its tables, sequences and routines are the link's, as if each carried "@link".
ORLEX_PLATFORM_API Translation Translate(const QString &sql,
                                         const ColumnKindResolver &resolver = {},
                                         const QString &link = QString(),
                                         const PaddedColumnResolver &padded = {});

// The name Oracle gives each item of a query's (first) select list from its tokens as written
// (Translation::ColumnNames): empty for an aliased item or a plain column, "*" for a star;
// an empty list when no item needs a name of its own, or with two stars. Both engines name
// their columns by it.
ORLEX_PLATFORM_API QStringList OracleColumnNames(const std::vector<Token> &tokens);

// Translates an expression or a statement fragment given as tokens (used by the DDL runner for
// DEFAULT, CHECK and view texts). Binds are refused.
ORLEX_PLATFORM_API QString TranslateFragment(const std::vector<Token> &tokens);

// Renders an Oracle name (schema.table or table) as the SQLite identifier, quoted; a name of a
// linked database ("ORLEX_FIN.TITULO@MASTER") is qualified by its attached schema
// ("@MASTER"."ORLEX_FIN.TITULO").
ORLEX_PLATFORM_API QString QuoteName(const QString &qualifiedName);
// The SQLite schema a database link's file is attached under ("@MASTER"), quoted.
ORLEX_PLATFORM_API QString LinkSchema(const QString &link);

} // namespace orlex::engine
