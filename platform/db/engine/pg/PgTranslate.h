// The suite's (Oracle) dialect rewritten for a PostgreSQL 15 server with the orafce extension
// and the engine's own objects (schema orlex_engine, PgSupport.sql), which the session finds
// first on its search path (orlex_engine, oracle, pg_catalog, public). The rewrite works on the
// tokens the embedded engine's translator reads (Tokenize), shares its classification of
// statements, its anonymous blocks (run by the engine's interpreter, each step sent to the
// server), its SET ROLE and its Oracle names of unaliased expressions, and changes only what
// the server reads otherwise:
//   binds      :name, :1, :"Área Total" -> $n, one number per distinct name, case-insensitively;
//              a bind that is an operand of + - * / or meets a number literal (a comparison,
//              IN, BETWEEN, DECODE, an argument of NVL, COALESCE, GREATEST, LEAST) is a
//              number ($m::numeric), as Oracle's numbers are, with a number of its own beside
//              the $n of the name's other uses (a date or a text there), both given its value
//   literals   '' -> NULL
//   names      "ORLEX_FIN"."TITULO" (a quoted name in upper case, which Oracle reads as the
//              unquoted one) -> orlex_fin.titulo, as the server folds unquoted names; SYS.DUAL
//              -> dual; a session-private table (CREATE GLOBAL TEMPORARY TABLE, listed in the
//              catalog) -> the session's temporary table pg_temp.orlex$clausula_in
//   sequences  [schema.]seq.NEXTVAL / CURRVAL -> nextval('schema.seq') / currval(..)
//   session    SYSDATE, SYSTIMESTAMP, CURRENT_DATE, CURRENT_TIMESTAMP -> orlex_engine.sysdate()
//              (the clock the client fixed, else the server's; one instant per statement);
//              USER -> the suite's user of the session, UID its number, USERENV(x) and
//              SYS_CONTEXT('USERENV', x) -> what the client set for the session
//   routines   schema.pkg.f(..), schema.f(..) and the same without parentheses: the server's
//              function schema.pkg$f (ServerRoutineName) when the server has it (functions
//              called per row live there); else a registered function of the client whose
//              arguments are literals and binds, run once per run of the statement and given
//              to the server as a value; else ORA-00904 naming it
//   functions  NVL -> COALESCE; NVL2 and DECODE(a, b1, r1, .., d) -> a CASE (DECODE matches
//              NULL with NULL); TO_CHAR, TO_DATE, TO_NUMBER, ADD_MONTHS, LAST_DAY,
//              MONTHS_BETWEEN -> orlex_engine's (Portuguese names of months and days, decimal
//              comma); DBMS_LOB.GETLENGTH and SUBSTR -> length and substr; the rest (TRUNC,
//              ROUND, SUBSTR, INSTR, LPAD ..) are orafce's or the server's
//   operators  a || b || c -> NULLIF(concat(as_text(a), ..), ''): Oracle's NULL rule, numbers
//              and dates written as the suite writes them; || binds like + and - (left to
//              right among them, as in Oracle); dates and numbers meet as day counts
//              (orlex_engine's operators: d + 1, d - d)
//   sets       MINUS -> EXCEPT; a bare NULL in an arm's select list (NULL, NULL alias) takes
//              the type of the other arms' column where one of them tells it (a table's or a
//              derived table's column, a literal, a function's result, CAST, an aggregate,
//              NVL, DECODE, CASE, date arithmetic): CAST(NULL AS numeric(10)), as the server
//              would read two NULL arms as text before meeting the number of a third
//   division   a / b -> a / CAST(b AS numeric): never an integer division, as in Oracle
//   ROWNUM     "WHERE [..AND] ROWNUM <= n | < n | = n [AND..]" (n a number or a bind) ->
//              LIMIT; with GROUP BY, DISTINCT, an aggregate, OVER or ORDER BY the LIMIT goes
//              on the rows of the one table (over a join it is refused); ROWNUM in a select
//              list -> row_number() OVER (); any other use is refused
//   DML        DELETE t WHERE .. -> DELETE FROM t; UPDATE t x SET x.col = -> SET col =;
//              FOR UPDATE OF cols [WAIT n] -> FOR UPDATE [NOWAIT]
//   DDL        CREATE / ALTER TABLE: NUMBER[(p[, s])] and FLOAT -> numeric, INTEGER, INT,
//              SMALLINT -> numeric(18), VARCHAR2(n [CHAR | BYTE]) -> varchar(n), DATE ->
//              timestamp, CLOB and LONG -> text, BLOB, RAW(n) and LONG RAW -> bytea; a default
//              of SYSDATE or USER reads the session's when the row is written; ADD (c t, ..)
//              -> ADD COLUMN c t, ..
//              CREATE GLOBAL TEMPORARY TABLE s.t (..) ON COMMIT .. ROWS -> the catalog's row
//              from which each session makes its temporary table
//              CREATE [UNIQUE] INDEX s.i ON s.t -> the index i of s.t
//              CREATE [OR REPLACE] [FORCE] VIEW -> CREATE OR REPLACE VIEW (WITH READ ONLY left
//              out)
//              CREATE [OR REPLACE] TRIGGER s.t INSTEAD OF .. ON s.v [FOR EACH ROW] BEGIN dml;
//              .. END -> a trigger function s.t$ and its trigger, :NEW.c and :OLD.c its rows
//              CREATE SEQUENCE: NOCACHE and NOORDER left out, NOCYCLE .. -> NO CYCLE ..
//              DROP TABLE .. CASCADE CONSTRAINTS [PURGE] -> DROP TABLE .. CASCADE; GRANT and
//              REVOKE have no effect (the suite's users are not the server's roles)
// Refused with ORA-00900 naming the construct, as the embedded engine refuses them: old-style
// outer joins (+), CONNECT BY, START WITH, MERGE, a database link (ORA-02019), TABLE(..) and
// the table functions, CREATE PROCEDURE/FUNCTION/PACKAGE/TYPE/SYNONYM through a statement (the
// server's functions are installed as server text: docs/postgresql.md).
// Everything else goes to the server as written.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/db/engine/Translator.h"
#include "platform/rtl/Export.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace orlex::engine::pg {

// What the session knows of its server's objects, for the rewrite.
struct ORLEX_PLATFORM_API PgCatalog {
    // The session-private tables declared by the suite's DDL ("ORLEX.CLAUSULA_IN").
    QSet<QString> SessionTables;
    // The functions of the suite's schemas on the server, by their server names
    // ("orlex_fin.pkg_titulo_receber$valor_aberto").
    QSet<QString> Functions;
    // The server's type of a table's or view's column (object "ORLEX_FIN.TITULO_RECEBER",
    // column "VALOR" -> "numeric(15,2)"), or of a function's result (object its server name
    // "orlex_fin.pkg_titulo_receber$valor_aberto", column empty), as the server writes it;
    // empty when unknown. Asked only to type a bare NULL of a set operation's arm.
    std::function<QString(const QString &object, const QString &column)> TypeOf;
};

// A call of a client routine from SQL, run by the session before the statement runs: its
// arguments are binds (Param) or literal values.
struct PgRoutineCall {
    QString Routine; // the registered name
    struct Arg {
        int Param = -1; // a bind: the index in PgTranslation::Params
        QVariant Value; // a literal (invalid: NULL)
        bool Given = true;
        bool Now = false; // SYSDATE: the session's clock when the statement runs
    };
    QVector<Arg> Args; // by parameter position; Given false: left to its default
    // A table function: its rows go to the server as a JSON array of objects (its columns in
    // lower case), read by json_to_recordset.
    bool Rows = false;
};

// What a $n of the server's text stands for: a parameter of the statement, or the value of a
// client routine's call.
enum class SlotKind { Param, Routine };

struct PgSlot {
    SlotKind Kind = SlotKind::Param;
    int Param = -1; // SlotKind::Param: the index in PgTranslation::Params
    int Call = -1;  // SlotKind::Routine: the index in PgTranslation::Calls
    // A parameter where a number stands ($n::numeric): a bind used there and elsewhere as a
    // date or a text has a slot of each kind, both given its value.
    bool Numeric = false;
};

struct PgTranslation {
    Translation::Kind StatementKind = Translation::Kind::Dml;
    QString Sql;           // the server's text (Ddl: one or more statements, run as written)
    QStringList Params;    // distinct parameter names as written, without ':', in order
    QStringList ParamKeys; // the same, upper-cased
    QVector<PgSlot> Slots; // $1, $2 ..: what each stands for
    QVector<PgRoutineCall> Calls;
    bool IsQuery = false; // SELECT or WITH
    // Query: Oracle's names of the unaliased expressions (Translation::ColumnNames).
    QStringList ColumnNames;
    // The session-private tables the statement names ("ORLEX.CLAUSULA_IN"): the session makes
    // its temporary tables before the server reads the statement.
    QStringList SessionTables;
    // Ddl: the schemas the statement creates objects in (the server has them made first), and
    // whether it changes what the catalog lists (session tables).
    QStringList Schemas;
    bool ChangesCatalog = false;
    // CREATE VIEW: the view's Oracle name ("ORLEX.EMPRESAS_PERMITIDAS"); a view whose tables
    // are not made yet waits for them (PgConnection.h).
    QString View;
};

// Raises EDatabaseError (ORA-00900) on text the tokenizer refuses and on a construct the server
// engine does not run, ORA-00938 on a DECODE with fewer than three arguments, ORA-00904 on a
// routine that neither the server nor the client has. Blocks, SET ROLE, COMMIT and ROLLBACK are
// only classified (the session runs them through the embedded engine's translation).
ORLEX_PLATFORM_API PgTranslation TranslateForPostgres(const QString &sql,
                                                      const PgCatalog &catalog = {});

// The server's name of a suite routine: "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO" ->
// "orlex_fin.pkg_titulo_receber$valor_aberto", "ORLEX.PERMISSAO_EMPRESA" ->
// "orlex.permissao_empresa".
ORLEX_PLATFORM_API QString ServerRoutineName(const QString &oracleName);
// The name of a session-private table's temporary table: "ORLEX.CLAUSULA_IN" ->
// "orlex$clausula_in" (in the session's own schema, pg_temp).
ORLEX_PLATFORM_API QString SessionTableName(const QString &oracleName);

} // namespace orlex::engine::pg
