-- Schema SYS: the dictionary views of the suite's users: through the first two a session asks
-- whether the current user holds a role (user names and numbers, and the grants of roles to
-- users); ALL_USERS lists the users. (ALL_TAB_COLUMNS and USER_TAB_COLUMNS are the engine's.)
-- Oracle syntax; loaded by CreateSuiteSchema after ORLEX.sql.

CREATE VIEW SYS.USER$ AS
  SELECT U.ID_USUARIO USER#,
         U.USERNAME NAME,
         DECODE(U.TIPO, 'R', 0, 1) TYPE#
    FROM ORLEX.USUARIO_BANCO U;

CREATE VIEW SYS.SYSAUTH$ AS
  SELECT G.ID_USUARIO GRANTEE#,
         G.ID_ROLE PRIVILEGE#
    FROM ORLEX.USUARIO_BANCO_ROLE G;

-- Every database user (not the roles), as the dictionary lists them to any session; the
-- cheque history shows the creator's name through it.
CREATE VIEW SYS.ALL_USERS AS
  SELECT U.USERNAME USERNAME,
         U.ID_USUARIO USER_ID,
         U.DATA_CRIACAO CREATED
    FROM ORLEX.USUARIO_BANCO U
   WHERE U.TIPO = 'U';
