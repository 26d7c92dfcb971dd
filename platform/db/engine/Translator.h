// The Oracle-dialect translator: turns one statement of the suite's SQL into SQLite text,
// token by token, leaving what SQLite runs as it is; also the tokenizer that the DDL runner
// and the script splitter share.
//
// What it rewrites (everything else is passed through as written):
//   names     ORLEX_FIN.TITULO -> "ORLEX_FIN.TITULO", ORLEX_FIN.TITULO.COL ->
//   "ORLEX_FIN.TITULO".COL,
//             "ORLEX_FIN"."TITULO" likewise; the first part must be a known schema (the suite's
//             schemas, SYS, and any schema that DDL has named). Identifiers with $ or # are quoted.
//             SYS.DUAL is DUAL; DUAL is a real one-row table of every database.
//             A schema-qualified table without an alias is also known by its bare name
//             (select empresa.x from orlex_fis.empresa; user$.user# for sys.user$), in its
//             query and in the queries nested in it; an explicit alias hides the name.
//   binds     :name, :1, :"Área Total" -> ?N (one number per distinct name, case-insensitive)
//   literals  '' -> NULL; DATE 'yyyy-mm-dd' and TIMESTAMP 'yyyy-mm-dd hh24:mi:ss' -> dates
//   clock     SYSDATE, SYSTIMESTAMP, CURRENT_DATE -> the session clock (one instant per
//             statement run); USER, UID -> the session context
//   sequences [schema.]seq.NEXTVAL / CURRVAL (also in "select x.nextval from dual"); one
//             value per row: a second NEXTVAL of the same sequence in the statement reads it
//   routines  schema.pkg.f(...), pkg.f(...), schema.f(...) and, when registered, the same
//             without parentheses (NVL(ORLEX.PKG_ORLEX.GET_NO_INSERT, 0)) -> the RoutineRegistry;
//             a dotted call that is not registered fails with ORA-00904 naming it; arguments
//             go by position, by name (pkg.f(p_cliente => :c)) or both, as in blocks
//   functions NVL -> COALESCE (its first value read through NULLIF(.., '')), CHR -> CHAR,
//             CONCAT -> Oracle concatenation; DECODE, NVL2, TRUNC,
//             ROUND, TO_CHAR, TO_DATE, TO_NUMBER, ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN, LPAD,
//             RPAD, SUBSTR, INSTR, UPPER, LOWER, INITCAP, TRIM, LTRIM, RTRIM, REPLACE, GREATEST,
//             LEAST, MOD, FLOOR, CEIL, POWER, SQRT, SIGN, REGEXP_LIKE, REGEXP_REPLACE,
//             REGEXP_SUBSTR, REGEXP_INSTR, REGEXP_COUNT, EXTRACT(YEAR|MONTH|DAY FROM d) run as
//             Oracle's (see Functions.h); SUM and AVG are exact for money-like sums
//   operators a || b (Oracle's NULL rule; a number becomes text with decimal ','), + - * /
//             -> exact-decimal helpers (results rounded to 15 significant digits, so
//             17.4 + 48.8 + 33.8 = 100), division is never integer division and x / 0 raises
//             ORA-01476; the operands follow Oracle's precedence (|| binds like + and -)
//   sets      MINUS -> EXCEPT; "(SELECT ..) UNION (SELECT ..)" members -> SELECT * FROM (..)
//   ROWNUM    "WHERE [..AND] ROWNUM = n | <= n | < n [AND..]" (n a number or a bind) -> LIMIT;
//             (with GROUP BY, DISTINCT, an aggregate or OVER, the LIMIT goes on the rows of the
//             one table: FROM (SELECT * FROM t x WHERE .. LIMIT n) x; over a join it is
//             refused); ROWNUM in a select list -> ROW_NUMBER() OVER (); any other use is
//             refused
//   DELETE t WHERE .. -> DELETE FROM t WHERE ..; DELETE [FROM] t x / UPDATE t x SET -> "AS x",
//             and SET x.col = .. -> SET col = ..; SELECT .. FOR UPDATE [OF ..] [NOWAIT] drops
//             the lock clause (a writer holds the whole database anyway)
//   subquery  a scalar subquery of one plain item -> (SELECT ORA_SCALAR(e) FROM ..): a second
//             row raises ORA-01427 (not with DISTINCT, aggregates, GROUP BY, ORDER BY, ROWNUM)
//   dates     a text literal or bind compared with a date (=, <>, <, BETWEEN, IN (..)) is read
//             by TO_DATE's default mask, as Oracle's implicit conversion ('15/03/2026'); so is
//             one given with a date to NVL, NVL2, DECODE (results), GREATEST, LEAST; one
//             compared with a number is read by TO_NUMBER ('10,5')
//   LIKE      case-sensitive, as Oracle's (set on the connection)
//   ORDER BY  items without NULLS FIRST/LAST get Oracle's default (NULLS LAST ascending,
//             NULLS FIRST descending)
//   blocks    BEGIN [:r :=] name[(args)]; ... END;  with IN and OUT binds, arguments by
//             position or by name (p => x, a parameter left out takes its default), several steps;
//             also INSERT/UPDATE/DELETE, COMMIT, ROLLBACK and NULL as steps; nested
//             BEGIN .. END; an EXCEPTION WHEN OTHERS THEN handler (of any block: NULL;
//             ROLLBACK; RAISE; or other steps); IF SQL%ROWCOUNT <op> n | SQL%NOTFOUND |
//             SQL%FOUND THEN .. [ELSE ..] END IF; on the rows of the last DML step
//   roles     SET ROLE r [IDENTIFIED BY p] [, ..] -> the registered role handler, one call per
//             role (Engine.h); the password is masked in Sql and Original. SET ROLE ALL/NONE
//             are refused
//   other     COMMIT, ROLLBACK (the connection's transaction), SET TRANSACTION .. (no effect)
// Refused with an EDatabaseError naming the construct: old-style outer joins (+), CONNECT BY,
// START WITH, PRIOR, MERGE, LISTAGG .. WITHIN GROUP, RETURNING .. INTO, INSERT ALL/FIRST,
// database links (@), DECLARE blocks and any other PL/SQL inside blocks (other IF
// conditions, ELSIF, loops, named exception handlers, RAISE of a name), SELECT .. INTO,
// CREATE PROCEDURE/FUNCTION/PACKAGE/TRIGGER/TYPE/SYNONYM, ROWNUM outside the forms above.
// DDL is run by the DDL runner (Ddl.h), which lists what it accepts.
#pragma once

#include "platform/db/engine/Engine.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

namespace orlex::engine {

// --- tokens --------------------------------------------------------------------------------

enum class TokenType { Ident, Quoted, String, Number, Bind, Op, Atom };

struct Token {
    TokenType Type = TokenType::Op;
    QString Text;                        // Ident as written; Quoted and Bind without quotes
                                         // or colon; String with its quotes; Atom SQLite text
    FieldKind Kind = FieldKind::Unknown; // what an Atom yields, when known
    QString Source; // an Atom whose kind is that of a column: the column reference
    bool IsKeyword(const char *upper) const;
};

// Splits SQL into tokens, dropping comments and blanks. Throws EDatabaseError on an
// unterminated literal or comment.
std::vector<Token> Tokenize(const QString &sql);

// --- the translation of one statement ------------------------------------------------------

// One step of an anonymous block.
struct BlockStep {
    enum class Kind { Call, Sql, Commit, Rollback, Null, Block, If, Raise };
    Kind StepKind = Kind::Call;
    QString Routine; // Call: the registered routine's name
    int Target = -1; // Call: parameter index receiving a function's result
    struct Arg {
        int Param = -1; // a bare bind: parameter index (may be an OUT argument)
        QString Expr;   // otherwise: SQLite expression text (binds as ?N); empty (with
                        // Param -1) for a parameter left to its default
    };
    QVector<Arg> Args;
    QString Sql; // Sql: the statement as written, run through Connection::Prepare
    // Block: its steps and, with HasHandler, those of its WHEN OTHERS handler (an error of a
    // step runs them instead of the rest; RAISE among them raises the error again).
    // If: Steps when the condition on the last DML step's rows holds, else Handler.
    std::vector<BlockStep> Steps;
    std::vector<BlockStep> Handler;
    bool HasHandler = false;
    QString Condition; // If: "FOUND", "NOTFOUND", or the operator comparing SQL%ROWCOUNT
    qint64 Count = 0;  // If: with an operator, the number SQL%ROWCOUNT is compared with
};

struct Translation {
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
    QVector<BlockStep> Block; // Block: its steps
    QString Original;         // the statement as given (SetRole: its password masked)
    struct RoleItem {
        QString Role;     // upper-case unless quoted
        QString Password; // as written, without quotes; empty when not given
    };
    QVector<RoleItem> Roles; // SetRole: the roles in order
};

// The text with the password after every IDENTIFIED BY replaced by asterisks, for messages.
QString MaskPasswords(const QString &sql);

// Known schema names (upper-case): the suite's schemas and SYS; DDL adds the ones it names.
bool IsKnownSchema(const QString &name);
void AddKnownSchema(const QString &name);

// The declared kind of a column of a table ("ORLEX_FIN.TITULO", "VALOR"), Unknown when either
// is not known. With it the translator knows the columns' kinds inside expressions: a DATE
// column in || becomes 'DD/MM/YYYY' text, TO_CHAR(date column) uses that mask.
using ColumnKindResolver = std::function<FieldKind(const QString &table, const QString &column)>;

// Translates one statement (DDL is only classified: StatementKind Ddl, Original kept).
// Throws EDatabaseError for what it cannot run.
Translation Translate(const QString &sql, const ColumnKindResolver &resolver = {});

// Translates an expression or a statement fragment given as tokens (used by the DDL runner for
// DEFAULT, CHECK and view texts). Binds are refused.
QString TranslateFragment(const std::vector<Token> &tokens);

// Renders an Oracle name (schema.table or table) as the SQLite identifier, quoted.
QString QuoteName(const QString &qualifiedName);

} // namespace orlex::engine
