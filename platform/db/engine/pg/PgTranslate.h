// The suite's (Oracle) dialect rewritten for a PostgreSQL 15 server with the orafce extension,
// whose functions (TO_CHAR, TO_DATE, ADD_MONTHS, LAST_DAY, TRUNC of dates ...) and DUAL the
// session finds first on its search path. The rewrite works on the tokens the embedded
// engine's translator reads (Tokenize), and changes only what the server reads otherwise:
//   binds      :name, :1, :"Área Total" -> $n, one number per distinct name, case-insensitively
//   literals   '' -> NULL
//   names      "ORLEX_FIN"."TITULO" (a quoted name in upper case, which Oracle reads as the
//              unquoted one) -> orlex_fin.titulo, as the server folds unquoted names
//   sequences  [schema.]seq.NEXTVAL / CURRVAL -> nextval('schema.seq') / currval(..)
//   clock      SYSDATE, SYSTIMESTAMP, CURRENT_DATE -> the session clock, one instant per run;
//              USER -> the session's user (both are values the statement binds at each run)
//   functions  NVL -> COALESCE; DECODE(a, b1, r1, .., d) -> a CASE that matches NULL with
//              NULL, as DECODE does (orafce's DECODE cannot tell the type of an untyped bind)
//   operators  a || b || c -> NULLIF(concat(a, b, c), ''): Oracle's NULL rule (NULL is an
//              empty text, an empty result is NULL); its operands end at a comma, a
//              comparison, a clause's or a condition's keyword or an alias
//   sets       MINUS -> EXCEPT
//   division   a / b -> a / CAST(b AS numeric): never an integer division, as in Oracle
//   DDL        in CREATE / ALTER TABLE and SEQUENCE: NUMBER[(p[, s])] and FLOAT -> numeric,
//              VARCHAR2(n [CHAR | BYTE]) -> varchar(n), DATE -> timestamp(0), CLOB and LONG ->
//              text, BLOB and RAW(n) -> bytea; NOCACHE and NOORDER are left out, NOCYCLE,
//              NOMAXVALUE, NOMINVALUE -> NO CYCLE ..; a default of SYSDATE or USER reads the
//              server's clock and role when the row is written
// Everything else goes to the server as written.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace orlex::engine::pg {

// What a $n of the server's text stands for: a parameter of the statement, or a value the
// session gives at each run.
enum class SlotKind { Param, Clock, User };

struct PgSlot {
    SlotKind Kind = SlotKind::Param;
    int Param = -1; // SlotKind::Param: the index in PgTranslation::Params
};

struct PgTranslation {
    QString Sql;           // the server's text
    QStringList Params;    // distinct parameter names as written, without ':', in order
    QStringList ParamKeys; // the same, upper-cased
    QVector<PgSlot> Slots; // $1, $2 ..: what each stands for
    bool IsQuery = false;  // SELECT or WITH
};

// Raises EDatabaseError (ORA-00900) on text the tokenizer refuses and on a DECODE with fewer
// than three arguments (ORA-00938).
ORLEX_PLATFORM_API PgTranslation TranslateForPostgres(const QString &sql);

} // namespace orlex::engine::pg
