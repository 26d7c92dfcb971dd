-- The engine's own objects on a PostgreSQL server, in the schema orlex_engine, which every
-- session puts first on its search path (orlex_engine, oracle, pg_catalog, public). The session
-- installs them when orlex_engine.version() does not answer the hash of this text; every
-- statement here can run again over an older copy (CREATE OR REPLACE, guarded CREATE
-- OPERATOR), so nothing that depends on them (the suite's views, defaults and functions) is
-- dropped.
--
-- Dates are the server's timestamps (to the microsecond) and, where they meet a number, the
-- day count since 30/12/1899 that the suite computes with: d + 1 and d - 0.5 are dates,
-- d1 - d2 is a number of days with its fraction, and a date compares with a number by its day
-- count, as the embedded engine's dates (real day counts) do.

-- The functions call one another in any order: their bodies are read when they first run.
SET LOCAL check_function_bodies = off;

CREATE SCHEMA IF NOT EXISTS orlex_engine;

-- The session's clock: the one the client fixes (orlex.clock, a timestamp's text) or the
-- server's, to the second, in the server's own zone (orlex.zone, read when the session opened;
-- the session itself works in UTC so that no conversion of a timestamp meets a change of
-- summer time). One instant per statement.
CREATE OR REPLACE FUNCTION orlex_engine.sysdate() RETURNS timestamp
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce(nullif(current_setting('orlex.clock', true), '')::timestamp,
                  date_trunc('second', statement_timestamp()
                                       AT TIME ZONE coalesce(nullif(current_setting('orlex.zone', true), ''),
                                                             'UTC')))
$$;

-- The suite's user of the session (USER), set by the client from its sign-in; without one the
-- server's role, in capitals.
CREATE OR REPLACE FUNCTION orlex_engine.session_user_name() RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce(nullif(current_setting('orlex.user', true), ''), upper(session_user::text))
$$;

-- The session's current company (ORLEX.PKG_ORLEX.GET_EMPRESA), 1 until the client sets one.
CREATE OR REPLACE FUNCTION orlex_engine.company() RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce(nullif(current_setting('orlex.company', true), '')::numeric, 1)
$$;

-- The number of the suite's user of the session (UID), set by the client.
CREATE OR REPLACE FUNCTION orlex_engine.session_uid() RETURNS numeric
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce(nullif(current_setting('orlex.uid', true), '')::numeric, 0)
$$;

-- USERENV(name) and SYS_CONTEXT('USERENV', name) from what the client set for the session;
-- a name Oracle does not know is ORA-02003.
CREATE OR REPLACE FUNCTION orlex_engine.userenv(name text) RETURNS text
  LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
  RETURN CASE upper(name)
           WHEN 'SESSIONID' THEN nullif(current_setting('orlex.session_id', true), '')
           WHEN 'SID' THEN nullif(current_setting('orlex.session_id', true), '')
           WHEN 'TERMINAL' THEN nullif(current_setting('orlex.terminal', true), '')
           WHEN 'HOST' THEN nullif(current_setting('orlex.terminal', true), '')
           WHEN 'LANGUAGE' THEN 'BRAZILIAN PORTUGUESE_BRAZIL.AL32UTF8'
           WHEN 'LANG' THEN 'PTB'
           WHEN 'ISDBA' THEN 'FALSE'
           WHEN 'SESSION_USER' THEN upper(orlex_engine.session_user_name())
           WHEN 'CURRENT_USER' THEN upper(orlex_engine.session_user_name())
           WHEN 'CURRENT_SCHEMA' THEN upper(orlex_engine.session_user_name())
           WHEN 'NLS_DATE_FORMAT' THEN 'DD/MM/YYYY'
           WHEN 'NLS_TERRITORY' THEN 'BRAZIL'
           ELSE orlex_engine.raise_text('ORA-02003: invalid USERENV parameter')
         END;
END
$$;

-- Raises the suite's error text (an "ORA-nnnnn: .." the session reads back as it is); typed as
-- text so that it stands where a value does.
CREATE OR REPLACE FUNCTION orlex_engine.raise_text(message text) RETURNS text
  LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  RAISE EXCEPTION '%', message;
END
$$;

-- ---- dates as day counts ---------------------------------------------------------------

-- A date's day count since 30/12/1899, with the fraction of its day.
CREATE OR REPLACE FUNCTION orlex_engine.day_count(d timestamp) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT extract(epoch FROM d OPERATOR(pg_catalog.-) timestamp '1899-12-30') / 86400
$$;

-- The date n days (with their fraction) after d, to the microsecond.
CREATE OR REPLACE FUNCTION orlex_engine.add_days(d timestamp, n numeric) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT d OPERATOR(pg_catalog.+)
         make_interval(days => trunc(n)::integer,
                       secs => ((n OPERATOR(pg_catalog.-) trunc(n)) * 86400)::double precision)
$$;

CREATE OR REPLACE FUNCTION orlex_engine.date_of_days(n numeric) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT orlex_engine.add_days(timestamp '1899-12-30', n)
$$;

CREATE OR REPLACE FUNCTION orlex_engine.date_plus(d timestamp, n numeric) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.add_days(d, n) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_plus(n numeric, d timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.add_days(d, n) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_minus(d timestamp, n numeric) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.add_days(d, -n) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_minus(a timestamp, b timestamp) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT extract(epoch FROM a OPERATOR(pg_catalog.-) b) / 86400
$$;
-- a number minus a date: the number read as a day count, as the suite's dates are numbers
CREATE OR REPLACE FUNCTION orlex_engine.date_minus(n numeric, d timestamp) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT n OPERATOR(pg_catalog.-) orlex_engine.day_count(d)
$$;

-- Comparisons of a date with a day count.
CREATE OR REPLACE FUNCTION orlex_engine.date_cmp(d timestamp, n numeric) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT sign(orlex_engine.day_count(d) OPERATOR(pg_catalog.-) n)::integer
$$;
CREATE OR REPLACE FUNCTION orlex_engine.date_eq(d timestamp, n numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_cmp(d, n) = 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_ne(d timestamp, n numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_cmp(d, n) <> 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_lt(d timestamp, n numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_cmp(d, n) < 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_le(d timestamp, n numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_cmp(d, n) <= 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_gt(d timestamp, n numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_cmp(d, n) > 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_ge(d timestamp, n numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_cmp(d, n) >= 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_eq(n numeric, d timestamp) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_cmp(d, n) = 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_ne(n numeric, d timestamp) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_cmp(d, n) <> 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_lt(n numeric, d timestamp) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_cmp(d, n) > 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_le(n numeric, d timestamp) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_cmp(d, n) >= 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_gt(n numeric, d timestamp) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_cmp(d, n) < 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_ge(n numeric, d timestamp) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_cmp(d, n) <= 0 $$;

-- The same with a whole number (an integer literal: "d + 1"), so that the server need not
-- choose between these and orafce's operators of its own date type.
CREATE OR REPLACE FUNCTION orlex_engine.date_plus(d timestamp, n integer) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.add_days(d, n::numeric) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_plus(n integer, d timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.add_days(d, n::numeric) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_minus(d timestamp, n integer) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.add_days(d, -n::numeric) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_minus(n integer, d timestamp) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT n::numeric OPERATOR(pg_catalog.-) orlex_engine.day_count(d)
$$;
CREATE OR REPLACE FUNCTION orlex_engine.date_eq(d timestamp, n integer) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_eq(d, n::numeric) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_eq(n integer, d timestamp) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_eq(n::numeric, d) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_ne(d timestamp, n integer) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_ne(d, n::numeric) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_ne(n integer, d timestamp) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_ne(n::numeric, d) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_lt(d timestamp, n integer) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_lt(d, n::numeric) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_lt(n integer, d timestamp) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_lt(n::numeric, d) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_le(d timestamp, n integer) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_le(d, n::numeric) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_le(n integer, d timestamp) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_le(n::numeric, d) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_gt(d timestamp, n integer) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_gt(d, n::numeric) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_gt(n integer, d timestamp) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_gt(n::numeric, d) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_ge(d timestamp, n integer) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_ge(d, n::numeric) $$;
CREATE OR REPLACE FUNCTION orlex_engine.date_ge(n integer, d timestamp) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.date_ge(n::numeric, d) $$;

-- The operators, made once (CREATE OPERATOR has no OR REPLACE; the functions above are
-- replaced in place). The schema comes first on the sessions' search path, so that its
-- timestamp - timestamp (a number of days) hides the server's (an interval).
DO $$
DECLARE
  op record;
BEGIN
  FOR op IN
    SELECT * FROM (VALUES
      ('+', 'timestamp', 'numeric', 'orlex_engine.date_plus'),
      ('+', 'numeric', 'timestamp', 'orlex_engine.date_plus'),
      ('-', 'timestamp', 'numeric', 'orlex_engine.date_minus'),
      ('-', 'timestamp', 'timestamp', 'orlex_engine.date_minus'),
      ('-', 'numeric', 'timestamp', 'orlex_engine.date_minus'),
      ('=', 'timestamp', 'numeric', 'orlex_engine.date_eq'),
      ('<>', 'timestamp', 'numeric', 'orlex_engine.date_ne'),
      ('<', 'timestamp', 'numeric', 'orlex_engine.date_lt'),
      ('<=', 'timestamp', 'numeric', 'orlex_engine.date_le'),
      ('>', 'timestamp', 'numeric', 'orlex_engine.date_gt'),
      ('>=', 'timestamp', 'numeric', 'orlex_engine.date_ge'),
      ('=', 'numeric', 'timestamp', 'orlex_engine.date_eq'),
      ('<>', 'numeric', 'timestamp', 'orlex_engine.date_ne'),
      ('<', 'numeric', 'timestamp', 'orlex_engine.date_lt'),
      ('<=', 'numeric', 'timestamp', 'orlex_engine.date_le'),
      ('>', 'numeric', 'timestamp', 'orlex_engine.date_gt'),
      ('>=', 'numeric', 'timestamp', 'orlex_engine.date_ge'),
      ('+', 'timestamp', 'integer', 'orlex_engine.date_plus'),
      ('+', 'integer', 'timestamp', 'orlex_engine.date_plus'),
      ('-', 'timestamp', 'integer', 'orlex_engine.date_minus'),
      ('-', 'integer', 'timestamp', 'orlex_engine.date_minus'),
      ('=', 'timestamp', 'integer', 'orlex_engine.date_eq'),
      ('<>', 'timestamp', 'integer', 'orlex_engine.date_ne'),
      ('<', 'timestamp', 'integer', 'orlex_engine.date_lt'),
      ('<=', 'timestamp', 'integer', 'orlex_engine.date_le'),
      ('>', 'timestamp', 'integer', 'orlex_engine.date_gt'),
      ('>=', 'timestamp', 'integer', 'orlex_engine.date_ge'),
      ('=', 'integer', 'timestamp', 'orlex_engine.date_eq'),
      ('<>', 'integer', 'timestamp', 'orlex_engine.date_ne'),
      ('<', 'integer', 'timestamp', 'orlex_engine.date_lt'),
      ('<=', 'integer', 'timestamp', 'orlex_engine.date_le'),
      ('>', 'integer', 'timestamp', 'orlex_engine.date_gt'),
      ('>=', 'integer', 'timestamp', 'orlex_engine.date_ge')) AS o(name, lefttype, righttype, fn)
  LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_operator p
                    WHERE p.oprname = op.name
                      AND p.oprnamespace = 'orlex_engine'::regnamespace
                      AND p.oprleft = op.lefttype::regtype
                      AND p.oprright = op.righttype::regtype) THEN
      EXECUTE format('CREATE OPERATOR orlex_engine.%s (LEFTARG = %s, RIGHTARG = %s, FUNCTION = %s)',
                     op.name, op.lefttype, op.righttype, op.fn);
    END IF;
  END LOOP;
END
$$;

-- ---- text of numbers and dates ---------------------------------------------------------

-- Whether a mask writes a date (its elements are a date's, and no digit of a number's).
CREATE OR REPLACE FUNCTION orlex_engine.is_date_mask(mask text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT upper(mask) ~ '(DD|MM|YY|RR|HH|MI|SS|MON|DAY|DY)' AND mask !~ '[09]'
$$;

-- A number as the suite writes it without a mask (TO_CHAR(n), n in ||): 15 significant
-- digits, no trailing zeros, decimal comma, no zero before it (",5"), no exponent.
CREATE OR REPLACE FUNCTION orlex_engine.number_text(v numeric) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT regexp_replace(
           replace(trim_scale(CASE WHEN v = 0 THEN 0
                                   ELSE round(v, 14 - floor(log(abs(v)))::integer)
                              END)::text, '.', ','),
           '^(-?)0,', '\1,')
$$;

-- The operands of ||: text as it is, numbers and dates as the suite writes them.
CREATE OR REPLACE FUNCTION orlex_engine.as_text(v text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION orlex_engine.as_text(v numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT orlex_engine.number_text(v) $$;
CREATE OR REPLACE FUNCTION orlex_engine.as_text(v double precision) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT orlex_engine.number_text(v::numeric) $$;
CREATE OR REPLACE FUNCTION orlex_engine.as_text(v bigint) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::text $$;
CREATE OR REPLACE FUNCTION orlex_engine.as_text(v integer) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::text $$;
CREATE OR REPLACE FUNCTION orlex_engine.as_text(v timestamp) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.to_char(v, 'DD/MM/YYYY') $$;

-- TO_CHAR without a mask.
CREATE OR REPLACE FUNCTION orlex_engine.to_char(v text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION orlex_engine.to_char(v numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT orlex_engine.number_text(v) $$;
CREATE OR REPLACE FUNCTION orlex_engine.to_char(v double precision) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT orlex_engine.number_text(v::numeric) $$;
CREATE OR REPLACE FUNCTION orlex_engine.to_char(v bigint) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::text $$;
CREATE OR REPLACE FUNCTION orlex_engine.to_char(v integer) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::text $$;
CREATE OR REPLACE FUNCTION orlex_engine.to_char(v timestamp) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.to_char(v, 'DD/MM/YYYY') $$;

-- TO_CHAR(n, mask): the server's number masks, with the Brazilian marks for D (decimal comma)
-- and G (group point); a '.' or ',' written in the mask is printed as written.
-- A date mask given a number writes the date of that day count, as the suite's dates are.
-- V multiplies by ten for each digit after it; a number wider than the mask is all '#', one
-- for each place of the mask and its sign.
CREATE OR REPLACE FUNCTION orlex_engine.to_char(v numeric, mask text) RETURNS text
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  shifted text;
  result text;
BEGIN
  IF orlex_engine.is_date_mask(mask) THEN
    RETURN orlex_engine.to_char(orlex_engine.add_days(timestamp '1899-12-30', v), mask);
  END IF;
  IF upper(mask) ~ 'V' THEN
    shifted := regexp_replace(mask, '[vV]', '');
    v := v * power(10::numeric, length(substring(upper(mask) FROM 'V([09]*)')));
    mask := shifted;
  END IF;
  IF upper(mask) ~ '[DG]' AND mask !~ '[.,]' THEN
    result := translate(pg_catalog.to_char(v, mask), '.,', ',.');
  ELSE
    result := pg_catalog.to_char(v, mask);
  END IF;
  IF result ~ '#' THEN
    RETURN repeat('#', length(regexp_replace(mask, '^[fF][mM]', '')) + 1);
  END IF;
  RETURN result;
END
$$;
-- TO_CHAR of a text: a date's text by a date mask, a number's otherwise.
CREATE OR REPLACE FUNCTION orlex_engine.to_char(v text, mask text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN orlex_engine.is_date_mask(mask)
              THEN orlex_engine.to_char(orlex_engine.to_date(v), mask)
              ELSE orlex_engine.to_char(orlex_engine.to_number(v), mask) END
$$;
CREATE OR REPLACE FUNCTION orlex_engine.to_char(v double precision, mask text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT orlex_engine.to_char(v::numeric, mask) $$;
CREATE OR REPLACE FUNCTION orlex_engine.to_char(v bigint, mask text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT orlex_engine.to_char(v::numeric, mask) $$;
CREATE OR REPLACE FUNCTION orlex_engine.to_char(v integer, mask text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT orlex_engine.to_char(v::numeric, mask) $$;

-- TO_CHAR(d, mask): the elements of Oracle's date masks that the suite writes (YYYY RRRR YYY
-- YY RR Y MM MONTH MON DDD DD DAY DY D HH24 HH12 HH MI SS AM PM Q, FM turning the padding off
-- and on again, "text" as written), month and day names in Portuguese in the mask's case.
CREATE OR REPLACE FUNCTION orlex_engine.to_char(v timestamp, mask text) RETURNS text
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  months constant text[] := ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO',
                                  'JULHO', 'AGOSTO', 'SETEMBRO', 'OUTUBRO', 'NOVEMBRO',
                                  'DEZEMBRO'];
  mons constant text[] := ARRAY['JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN', 'JUL', 'AGO', 'SET',
                                'OUT', 'NOV', 'DEZ'];
  days constant text[] := ARRAY['DOMINGO', 'SEGUNDA-FEIRA', 'TERÇA-FEIRA', 'QUARTA-FEIRA',
                                'QUINTA-FEIRA', 'SEXTA-FEIRA', 'SÁBADO'];
  dys constant text[] := ARRAY['DOM', 'SEG', 'TER', 'QUA', 'QUI', 'SEX', 'SÁB'];
  tokens constant text[] := ARRAY['YYYY', 'RRRR', 'HH24', 'HH12', 'MONTH', 'MON', 'YYY', 'YY',
                                  'RR', 'MM', 'DDD', 'DD', 'DAY', 'DY', 'D', 'HH', 'MI', 'SS',
                                  'AM', 'PM', 'Q', 'Y', 'FM', 'FX'];
  out text := '';
  fm boolean := false;
  i integer := 1;
  n integer := length(mask);
  t text;
  tok text;
  written text;
  e integer;
  y integer := extract(year FROM v);
  mo integer := extract(month FROM v);
  dd integer := extract(day FROM v);
  h integer := extract(hour FROM v);
  mi integer := extract(minute FROM v);
  s integer := floor(extract(second FROM v));
  dow integer := extract(dow FROM v) + 1;
BEGIN
  IF v IS NULL OR mask IS NULL THEN
    RETURN NULL;
  END IF;
  WHILE i <= n LOOP
    IF substr(mask, i, 1) = '"' THEN
      e := strpos(substr(mask, i + 1), '"');
      IF e = 0 THEN
        out := out || substr(mask, i + 1);
        EXIT;
      END IF;
      out := out || substr(mask, i + 1, e - 1);
      i := i + e + 1;
      CONTINUE;
    END IF;
    tok := NULL;
    FOREACH t IN ARRAY tokens LOOP
      IF upper(substr(mask, i, length(t))) = t THEN
        tok := t;
        EXIT;
      END IF;
    END LOOP;
    IF tok IS NULL THEN
      IF substr(mask, i, 1) ~ '[[:alpha:]]' THEN
        RAISE EXCEPTION 'ORA-01821: date format not recognized';
      END IF;
      out := out || substr(mask, i, 1);
      i := i + 1;
      CONTINUE;
    END IF;
    written := substr(mask, i, length(tok));
    i := i + length(tok);
    CASE tok
      WHEN 'FM' THEN fm := NOT fm;
      WHEN 'FX' THEN NULL;
      WHEN 'YYYY', 'RRRR' THEN out := out || orlex_engine.date_number(y, 4, fm);
      WHEN 'YYY' THEN out := out || orlex_engine.date_number(y % 1000, 3, fm);
      WHEN 'YY', 'RR' THEN out := out || orlex_engine.date_number(y % 100, 2, fm);
      WHEN 'Y' THEN out := out || (y % 10)::text;
      WHEN 'MM' THEN out := out || orlex_engine.date_number(mo, 2, fm);
      WHEN 'MONTH' THEN
        t := orlex_engine.name_case(months[mo], written);
        out := out || CASE WHEN fm THEN t ELSE rpad(t, 9) END;
      WHEN 'MON' THEN out := out || orlex_engine.name_case(mons[mo], written);
      WHEN 'DDD' THEN out := out || orlex_engine.date_number(extract(doy FROM v)::integer, 3, fm);
      WHEN 'DD' THEN out := out || orlex_engine.date_number(dd, 2, fm);
      WHEN 'DAY' THEN
        t := orlex_engine.name_case(days[dow], written);
        out := out || CASE WHEN fm THEN t ELSE rpad(t, 13) END;
      WHEN 'DY' THEN out := out || orlex_engine.name_case(dys[dow], written);
      WHEN 'D' THEN out := out || dow::text;
      WHEN 'HH24' THEN out := out || orlex_engine.date_number(h, 2, fm);
      WHEN 'HH', 'HH12' THEN
        out := out || orlex_engine.date_number(CASE WHEN h % 12 = 0 THEN 12 ELSE h % 12 END, 2, fm);
      WHEN 'MI' THEN out := out || orlex_engine.date_number(mi, 2, fm);
      WHEN 'SS' THEN out := out || orlex_engine.date_number(s, 2, fm);
      WHEN 'AM', 'PM' THEN out := out || CASE WHEN h < 12 THEN 'AM' ELSE 'PM' END;
      WHEN 'Q' THEN out := out || ((mo - 1) / 3 + 1)::text;
    END CASE;
  END LOOP;
  RETURN out;
END
$$;

CREATE OR REPLACE FUNCTION orlex_engine.date_number(v integer, width integer, fm boolean)
  RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN fm THEN v::text ELSE lpad(v::text, width, '0') END
$$;

-- A month's or a day's name in the case its mask element is written in: MONTH, Month, month.
CREATE OR REPLACE FUNCTION orlex_engine.name_case(name text, written text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN substr(written, 1, 2) = upper(substr(written, 1, 2)) THEN name
              WHEN substr(written, 1, 1) = upper(substr(written, 1, 1))
                THEN substr(name, 1, 1) || lower(substr(name, 2))
              ELSE lower(name) END
$$;

-- TO_DATE(text [, mask]): without a mask 'DD/MM/YYYY HH24:MI:SS', the time may be left out.
CREATE OR REPLACE FUNCTION orlex_engine.to_date(t text) RETURNS timestamp
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN t IS NULL OR btrim(t) = '' THEN NULL
              WHEN btrim(t) ~ '^\d{1,2}/\d{1,2}/\d{1,4}$'
                THEN pg_catalog.to_timestamp(btrim(t), 'DD/MM/YYYY')::timestamp
              ELSE pg_catalog.to_timestamp(btrim(t), 'DD/MM/YYYY HH24:MI:SS')::timestamp END
$$;
CREATE OR REPLACE FUNCTION orlex_engine.to_date(t text, mask text) RETURNS timestamp
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN t IS NULL OR btrim(t) = '' THEN NULL
              ELSE pg_catalog.to_timestamp(t, mask)::timestamp END
$$;

-- TO_NUMBER(text): ',' or '.' as the decimal mark ("1.234,5" too).
-- TO_DATE of a date: of its text (DD/MM/YYYY), as Oracle converts it.
CREATE OR REPLACE FUNCTION orlex_engine.to_date(v timestamp, mask text) RETURNS timestamp
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT orlex_engine.to_date(orlex_engine.as_text(v), mask)
$$;

-- A date written as a number (20260315 with 'YYYYMMDD').
CREATE OR REPLACE FUNCTION orlex_engine.to_date(v numeric, mask text) RETURNS timestamp
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT orlex_engine.to_date(trim_scale(v)::text, mask)
$$;

CREATE OR REPLACE FUNCTION orlex_engine.to_number(t text) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN t IS NULL OR btrim(t) = '' THEN NULL
              WHEN t ~ ',' THEN replace(replace(btrim(t), '.', ''), ',', '.')::numeric
              ELSE btrim(t)::numeric END
$$;
CREATE OR REPLACE FUNCTION orlex_engine.to_number(n numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT n $$;

-- ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN on dates with their time of day, as Oracle's: the last
-- day of a month goes to the last day of the other.
CREATE OR REPLACE FUNCTION orlex_engine.add_months(d timestamp, n numeric) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN d::date = (date_trunc('month', d) + interval '1 month - 1 day')::date
              THEN date_trunc('month', d OPERATOR(pg_catalog.+) make_interval(months => trunc(n)::integer))
                   OPERATOR(pg_catalog.+) interval '1 month - 1 day'
                   OPERATOR(pg_catalog.+) (d OPERATOR(pg_catalog.-) date_trunc('day', d))
              ELSE d OPERATOR(pg_catalog.+) make_interval(months => trunc(n)::integer) END
$$;
CREATE OR REPLACE FUNCTION orlex_engine.last_day(d timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT date_trunc('month', d) OPERATOR(pg_catalog.+) interval '1 month - 1 day'
         OPERATOR(pg_catalog.+) (d OPERATOR(pg_catalog.-) date_trunc('day', d))
$$;
CREATE OR REPLACE FUNCTION orlex_engine.months_between(a timestamp, b timestamp) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN extract(day FROM a) = extract(day FROM b)
                   OR (a::date = orlex_engine.last_day(a)::date AND b::date = orlex_engine.last_day(b)::date)
              THEN ((extract(year FROM a) - extract(year FROM b)) * 12
                    + extract(month FROM a) - extract(month FROM b))::numeric
              ELSE ((extract(year FROM a) - extract(year FROM b)) * 12
                    + extract(month FROM a) - extract(month FROM b))::numeric
                   + (orlex_engine.day_count(a) - orlex_engine.day_count(date_trunc('month', a))
                      - orlex_engine.day_count(b) + orlex_engine.day_count(date_trunc('month', b))) / 31
         END
$$;

-- ---- Oracle's forms of the server's functions ------------------------------------------

-- REPLACE with two arguments removes; a NULL to put back puts nothing; an empty result is
-- NULL.
CREATE OR REPLACE FUNCTION orlex_engine.replace(s text, f text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN f IS NULL THEN s ELSE nullif(pg_catalog.replace(s, f, ''), '') END
$$;
CREATE OR REPLACE FUNCTION orlex_engine.replace(s text, f text, r text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN f IS NULL THEN s
              ELSE nullif(pg_catalog.replace(s, f, coalesce(r, '')), '') END
$$;
-- ROUND and TRUNC at places given as any number (its whole part).
CREATE OR REPLACE FUNCTION orlex_engine.round(v numeric, places numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT pg_catalog.round(v, pg_catalog.trunc(places)::integer)
$$;
CREATE OR REPLACE FUNCTION orlex_engine.trunc(v numeric, places numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT pg_catalog.trunc(v, pg_catalog.trunc(places)::integer)
$$;
-- TRUNC and ROUND of a date written as text: of the date the text is.
CREATE OR REPLACE FUNCTION orlex_engine.trunc(v text) RETURNS timestamp
  LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
  SELECT date_trunc('day', orlex_engine.to_date(v))
$$;
-- LENGTH of a number: of the text Oracle writes of it.
CREATE OR REPLACE FUNCTION orlex_engine.length(v numeric) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT pg_catalog.length(orlex_engine.number_text(v))
$$;
-- EMPTY_CLOB() and EMPTY_BLOB(): a large object of no length.
CREATE OR REPLACE FUNCTION orlex_engine.empty_clob() RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT ''::text $$;
CREATE OR REPLACE FUNCTION orlex_engine.empty_blob() RETURNS bytea
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT ''::bytea $$;

-- A number or a date matched by LIKE is the text Oracle writes of it (the decimal comma,
-- DD/MM/YYYY).
CREATE OR REPLACE FUNCTION orlex_engine.like_number(v numeric, pattern text) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT orlex_engine.number_text(v) LIKE pattern $$;
CREATE OR REPLACE FUNCTION orlex_engine.unlike_number(v numeric, pattern text) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT orlex_engine.number_text(v) NOT LIKE pattern
$$;
CREATE OR REPLACE FUNCTION orlex_engine.like_date(v timestamp, pattern text) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT pg_catalog.to_char(v, 'DD/MM/YYYY') LIKE pattern
$$;
CREATE OR REPLACE FUNCTION orlex_engine.unlike_date(v timestamp, pattern text) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT pg_catalog.to_char(v, 'DD/MM/YYYY') NOT LIKE pattern
$$;

-- A number compared with a text (a literal with the decimal comma, '48,8') compares with the
-- number the text is, as Oracle converts it.
CREATE OR REPLACE FUNCTION orlex_engine.number_cmp(n numeric, t text) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN n < orlex_engine.to_number(t) THEN -1
              WHEN n > orlex_engine.to_number(t) THEN 1 ELSE 0 END
$$;
CREATE OR REPLACE FUNCTION orlex_engine.number_eq(n numeric, t text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.number_cmp(n, t) = 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.number_ne(n numeric, t text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.number_cmp(n, t) <> 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.number_lt(n numeric, t text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.number_cmp(n, t) < 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.number_le(n numeric, t text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.number_cmp(n, t) <= 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.number_gt(n numeric, t text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.number_cmp(n, t) > 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.number_ge(n numeric, t text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.number_cmp(n, t) >= 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.number_eq(t text, n numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.number_cmp(n, t) = 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.number_ne(t text, n numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.number_cmp(n, t) <> 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.number_lt(t text, n numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.number_cmp(n, t) > 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.number_le(t text, n numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.number_cmp(n, t) >= 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.number_gt(t text, n numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.number_cmp(n, t) < 0 $$;
CREATE OR REPLACE FUNCTION orlex_engine.number_ge(t text, n numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT orlex_engine.number_cmp(n, t) <= 0 $$;

DO $$
DECLARE
  op record;
BEGIN
  FOR op IN
    SELECT * FROM (VALUES
      ('~~', 'numeric', 'text', 'orlex_engine.like_number'),
      ('!~~', 'numeric', 'text', 'orlex_engine.unlike_number'),
      ('~~', 'timestamp', 'text', 'orlex_engine.like_date'),
      ('!~~', 'timestamp', 'text', 'orlex_engine.unlike_date'),
      ('=', 'numeric', 'text', 'orlex_engine.number_eq'),
      ('<>', 'numeric', 'text', 'orlex_engine.number_ne'),
      ('<', 'numeric', 'text', 'orlex_engine.number_lt'),
      ('<=', 'numeric', 'text', 'orlex_engine.number_le'),
      ('>', 'numeric', 'text', 'orlex_engine.number_gt'),
      ('>=', 'numeric', 'text', 'orlex_engine.number_ge'),
      ('=', 'text', 'numeric', 'orlex_engine.number_eq'),
      ('<>', 'text', 'numeric', 'orlex_engine.number_ne'),
      ('<', 'text', 'numeric', 'orlex_engine.number_lt'),
      ('<=', 'text', 'numeric', 'orlex_engine.number_le'),
      ('>', 'text', 'numeric', 'orlex_engine.number_gt'),
      ('>=', 'text', 'numeric', 'orlex_engine.number_ge')) AS o(name, lefttype, righttype, fn)
  LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_operator p
                    WHERE p.oprname = op.name
                      AND p.oprnamespace = 'orlex_engine'::regnamespace
                      AND p.oprleft = op.lefttype::regtype
                      AND p.oprright = op.righttype::regtype) THEN
      EXECUTE format('CREATE OPERATOR orlex_engine.%s (LEFTARG = %s, RIGHTARG = %s, FUNCTION = %s)',
                     op.name, op.lefttype, op.righttype, op.fn);
    END IF;
  END LOOP;
END
$$;

-- The dictionary's views of the columns and the sequences of the suite's schemas, with
-- Oracle's names of the types the suite's DDL writes.
CREATE OR REPLACE VIEW orlex_engine.all_tab_columns AS
  SELECT upper(c.table_schema::text) AS owner,
         upper(c.table_name::text) AS table_name,
         upper(c.column_name::text) AS column_name,
         CASE WHEN c.data_type IN ('numeric', 'integer', 'bigint', 'smallint') THEN 'NUMBER'
              WHEN c.data_type = 'double precision' THEN 'FLOAT'
              WHEN c.data_type LIKE 'timestamp%' THEN 'DATE'
              WHEN c.data_type = 'character varying' THEN 'VARCHAR2'
              WHEN c.data_type = 'character' THEN 'CHAR'
              WHEN c.data_type = 'text' THEN 'CLOB'
              WHEN c.data_type = 'bytea' THEN 'BLOB'
              ELSE upper(c.data_type::text) END AS data_type,
         CASE WHEN c.data_type IN ('numeric', 'integer', 'bigint', 'smallint',
                                   'double precision') THEN 22
              WHEN c.data_type LIKE 'timestamp%' THEN 7
              WHEN c.data_type IN ('text', 'bytea') THEN 4000
              ELSE c.character_maximum_length END::numeric AS data_length,
         CASE WHEN c.data_type = 'numeric' AND c.numeric_scale > 0 OR c.numeric_precision < 18
              THEN c.numeric_precision END::numeric AS data_precision,
         CASE WHEN c.data_type = 'numeric' THEN c.numeric_scale END::numeric AS data_scale,
         CASE WHEN c.is_nullable = 'YES' THEN 'Y' ELSE 'N' END AS nullable,
         c.ordinal_position::numeric AS column_id
    FROM information_schema.columns c
   WHERE c.table_schema LIKE 'orlex%' AND c.table_schema <> 'orlex_engine';
CREATE OR REPLACE VIEW orlex_engine.user_tab_columns AS
  SELECT table_name, column_name, data_type, data_length, data_precision, data_scale, nullable,
         column_id
    FROM orlex_engine.all_tab_columns
   WHERE owner = upper(orlex_engine.session_user_name());
CREATE OR REPLACE VIEW orlex_engine.all_sequences AS
  SELECT upper(s.schemaname::text) AS sequence_owner,
         upper(s.sequencename::text) AS sequence_name,
         s.increment_by::numeric AS increment_by
    FROM pg_catalog.pg_sequences s
   WHERE s.schemaname LIKE 'orlex%';

-- The session-private tables (the suite's work tables): their definitions, from which each
-- session makes its own temporary table the first time a statement names it.
CREATE TABLE IF NOT EXISTS orlex_engine.session_table (
  name       text PRIMARY KEY,
  definition text NOT NULL
);

-- The views whose tables were not made yet when they were created (a schema file that names a
-- table of a schema loaded after it, as SQLite allows): each is made, in the order they came,
-- at the end of every script that runs after it, once its tables are there.
CREATE TABLE IF NOT EXISTS orlex_engine.pending_view (
  name       text PRIMARY KEY,
  definition text NOT NULL,
  seq        bigserial
);

-- The hash of this text, written at its end by the session that installs it.
