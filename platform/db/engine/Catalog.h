// The catalog kept inside every database file (declared constraint names, sequences, the
// session-private tables) and the DDL runner that reads the suite's Oracle DDL into SQLite
// tables, indexes, triggers and catalog rows.
//
// DDL accepted (Oracle syntax; storage clauses such as TABLESPACE, PCTFREE, STORAGE (..),
// LOGGING, USING INDEX .., ENABLE, NOVALIDATE are ignored):
//   CREATE TABLE s.t (col type [DEFAULT expr] [[CONSTRAINT n] NOT NULL | NULL | PRIMARY KEY |
//       UNIQUE | CHECK (..) | REFERENCES s.p [(cols)] [ON DELETE CASCADE | SET NULL]] ..,
//       [CONSTRAINT n] PRIMARY KEY (..) | UNIQUE (..) | CHECK (..) |
//       FOREIGN KEY (..) REFERENCES s.p [(..)] [ON DELETE CASCADE | SET NULL])
//   types NUMBER, NUMBER(p), NUMBER(p,s), NUMBER(*,s), INTEGER, INT, SMALLINT, FLOAT, DECIMAL,
//       VARCHAR2(n [BYTE|CHAR]), NVARCHAR2(n), VARCHAR(n), CHAR(n), NCHAR(n), DATE,
//       TIMESTAMP[(n)], CLOB, NCLOB, LONG, BLOB, RAW(n), LONG RAW
//   CREATE GLOBAL TEMPORARY TABLE .. ON COMMIT PRESERVE ROWS | DELETE ROWS: session-private;
//       the definition is kept in the catalog and the table is created as a TEMP table on
//       every connection that opens the file
//   ALTER TABLE s.t ADD [CONSTRAINT n] PRIMARY KEY | UNIQUE | FOREIGN KEY | CHECK (..)
//   ALTER TABLE s.t ADD (col type ..[, ..]) / ADD col type ..
//   CREATE [UNIQUE] INDEX s.i ON s.t (col|expr [ASC|DESC], ..)
//   CREATE SEQUENCE s.x [START WITH n] [INCREMENT BY n] [MINVALUE/MAXVALUE/CACHE/NOCACHE/
//       CYCLE/NOCYCLE/ORDER/NOORDER ..]  (the options after INCREMENT BY are accepted, not kept)
//   CREATE [OR REPLACE] [FORCE] VIEW s.v [(cols)] AS select [WITH READ ONLY | CHECK OPTION]
//   CREATE [OR REPLACE] TRIGGER s.t INSTEAD OF INSERT | UPDATE | DELETE [OR ..] ON s.v
//       [FOR EACH ROW] BEGIN dml; [dml; ..] END: how a write through a view writes its tables,
//       each statement an INSERT, UPDATE or DELETE with :NEW.col and :OLD.col (NULL where the
//       event has no such row); a write through the view counts the view's rows
//   DROP TABLE s.t [CASCADE CONSTRAINTS] [PURGE], DROP VIEW, DROP INDEX, DROP SEQUENCE
//   TRUNCATE TABLE s.t; COMMENT ON ..; GRANT ..; REVOKE .. (the last three have no effect)
// Refused: ALTER TABLE MODIFY/DROP/RENAME, CREATE SYNONYM, PL/SQL units and other triggers,
// partitions.
// ALTER TABLE ADD of a column whose DEFAULT is computed (SYSDATE, USER): existing rows get the
// value at once and new rows by a trigger; such a column is not NOT NULL and an explicit NULL
// also gets the default (SQLite adds columns only with constant defaults).
//
// Constraints: primary keys and UNIQUE become SQLite keys or unique indexes, CHECK stays a
// named CHECK (or triggers when added by ALTER), foreign keys are triggers that raise Oracle's
// errors with the declared name (ON DELETE CASCADE / SET NULL included). A violation comes
// back as ORA-00001, ORA-01400, ORA-02290, ORA-02291 or ORA-02292 with that name.
// Text written into a DATE or NUMBER column is converted as Oracle does ('15/03/2026' by
// TO_DATE's default mask, '1,5' as 1.5); text that is neither raises ORA-01858/ORA-01722.
// A number written into NUMBER(p,s), NUMBER(p) or INTEGER is kept rounded to that scale, as
// Oracle stores it (33.333.. in NUMBER(15,2) is 33.33).
// A CHAR(n) column holds its text padded with blanks to n characters and compares without
// trailing blanks (COLLATE RTRIM), as Oracle's blank-padded comparison: LENGTH of 'ab' in a
// CHAR(5) is 5 and the column equals 'ab'; compared with a VARCHAR2 value the translator
// makes it compare by its bytes (Translator.h, CHAR).
// Not kept from Oracle: VARCHAR2 lengths and NUMBER precisions
// (ORA-12899 and ORA-01438 are not raised), unique keys treating partly NULL keys as equal,
// sequence MAXVALUE/CYCLE limits.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>
#include <QStringList>

struct sqlite3;

namespace orlex::engine {

// Creates the catalog tables and DUAL when the file lacks them.
ORLEX_PLATFORM_API void EnsureCatalog(sqlite3 *db);
// The form of the conversion triggers that the engine writes for a table's DATE, NUMBER and
// CHAR(n) columns; it changes when that form does (a file made before keeps its triggers,
// which convert the same, until RecreateConversionTriggers writes them anew).
inline constexpr int ConversionTriggersForm = 2;
// Writes the conversion triggers of every table of the file that has them anew, in this
// version's form (inside the caller's transaction); throws EDatabaseError.
ORLEX_PLATFORM_API void RecreateConversionTriggers(sqlite3 *db);
// Creates the dictionary views ALL_TAB_COLUMNS, USER_TAB_COLUMNS and ALL_SEQUENCES (as
// session-private views, so that a file only read is not written): OWNER (USER_TAB_COLUMNS
// has none: the session user's tables), TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH,
// DATA_PRECISION, DATA_SCALE, NULLABLE ('Y'/'N'), COLUMN_ID, with Oracle's values for the
// declared types (NUMBER(15,2): NUMBER, 22, 15, 2; VARCHAR2(40): VARCHAR2, 40; DATE: DATE, 7);
// and ALL_SEQUENCES with SEQUENCE_OWNER, SEQUENCE_NAME and INCREMENT_BY only (the limits, the
// cache and the last number written are not kept, so a query of them is refused as an invalid
// identifier rather than answered differently).
ORLEX_PLATFORM_API void CreateDictionaryViews(sqlite3 *db);
// Creates the catalog's session-private tables on this connection (those not yet there).
ORLEX_PLATFORM_API void CreateSessionTables(sqlite3 *db);
// Makes the schemas of the file's tables, views and sequences known to the translator, so that
// a file whose schema another process created reads as one whose DDL ran here.
ORLEX_PLATFORM_API void KnowFileSchemas(sqlite3 *db);
// Session-private tables whose rows go at commit.
ORLEX_PLATFORM_API QStringList DeleteRowsTables(sqlite3 *db);
// Runs one DDL statement; throws EDatabaseError.
ORLEX_PLATFORM_API void RunDdl(sqlite3 *db, const QString &sql);
// The declared name ("S.NAME") of the key or unique constraint on these columns of a table
// (as SQLite names it, "ORLEX_FIN.T"), or an empty text.
ORLEX_PLATFORM_API QString UniqueConstraintName(sqlite3 *db, const QString &table,
                                                const QStringList &columns);

// Executes plain SQLite text; throws EDatabaseError with SQLite's message.
ORLEX_PLATFORM_API void ExecSqlite(sqlite3 *db, const QString &sql);

} // namespace orlex::engine
