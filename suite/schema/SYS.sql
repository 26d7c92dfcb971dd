-- Schema SYS: the two dictionary views through which a session asks whether the current
-- user holds a role (user names and numbers, and the grants of roles to users).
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
