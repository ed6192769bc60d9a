-- Package pkg_orvex: the session's current company and current screen, the user's insert, update
-- and delete permissions; and orvex.set_nls_parameters.
--
-- Package state lives in session settings (orvex.empresa, orvex.tela). Like an Oracle package
-- variable it starts empty: get_empresa() is null until set_empresa has run in the session (the
-- module's own connections set the DEFAULT COMPANY parameter, 1 when missing, right after
-- connecting). Unlike a package variable, a session setting changed inside a transaction that is
-- then rolled back returns to its former value.

-- (A code bound as a float, "7.0", is kept as 7.) The company is one the login works in
-- (orvex.usuario_empresa): another is refused (42501) and the session keeps its company. A
-- superuser or an administrator (orvex_admin) sets any. The rules of the server read the company
-- through pkg_orvex.empresa_da_sessao (10_empresa.sql), which holds a value set around this
-- procedure to the same test.
CREATE PROCEDURE pkg_orvex.set_empresa(p_empresa numeric)
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF p_empresa IS NOT NULL AND NOT pg_catalog.pg_has_role(session_user, 'orvex_admin', 'MEMBER')
     AND NOT EXISTS (SELECT 1 FROM orvex.usuario_empresa u
                      WHERE pg_catalog.upper(u.usuario) = pg_catalog.upper(session_user::pg_catalog.text)
                        AND u.codigo_empresa = p_empresa) THEN
    RAISE EXCEPTION 'Usuário (%) não tem acesso à empresa %.', session_user, pg_catalog.trim_scale(p_empresa)
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  PERFORM pg_catalog.set_config('orvex.empresa', COALESCE(pg_catalog.trim_scale(p_empresa)::pg_catalog.text, ''), false);
END
$$;

CREATE FUNCTION pkg_orvex.get_empresa()
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT NULLIF(pg_catalog.current_setting('orvex.empresa', true), '')::numeric $$;

-- The screen (form) the user is working in; the permission rows may name it. Null when unset.
CREATE PROCEDURE pkg_orvex.set_tela(p_tela varchar)
LANGUAGE sql
AS $$ SELECT pg_catalog.set_config('orvex.tela', COALESCE(pg_catalog.upper(pg_catalog.btrim(p_tela)), ''), false) $$;

CREATE FUNCTION pkg_orvex.get_tela()
RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT NULLIF(pg_catalog.current_setting('orvex.tela', true), '')::varchar $$;

-- Per-user restrictions. A row names a login (compared without regard to case) and a screen,
-- or '*' for every screen; a row for the current screen wins over the '*' row. A flag of 1 forbids
-- the operation; 0, null or no row at all allows it.
CREATE TABLE orvex.permissao_tela (
  usuario   varchar(30) NOT NULL,
  tela      varchar(60) NOT NULL DEFAULT '*',
  no_insert numeric(1),
  no_update numeric(1),
  no_delete numeric(1),
  CONSTRAINT permissao_tela_pk PRIMARY KEY (usuario, tela),
  CONSTRAINT permissao_tela_flags CHECK (no_insert IN (0, 1) AND no_update IN (0, 1) AND no_delete IN (0, 1))
);
COMMENT ON TABLE orvex.permissao_tela IS
  'Insert, update and delete restrictions per login and screen (''*'' = every screen); 1 = forbidden';
CALL orvex.tabela_administrativa('orvex.permissao_tela');

-- The permission row that applies to the session: the login's row for the current screen, else
-- its '*' row.
CREATE FUNCTION pkg_orvex.permissao_atual()
RETURNS orvex.permissao_tela
LANGUAGE sql STABLE
AS $$
  SELECT p.*
    FROM orvex.permissao_tela p
   WHERE pg_catalog.upper(p.usuario) = pg_catalog.upper(session_user::text)
     AND pg_catalog.upper(p.tela) IN (COALESCE(pkg_orvex.get_tela(), '*'), '*')
   ORDER BY (p.tela = '*')
   LIMIT 1
$$;

CREATE FUNCTION pkg_orvex.get_no_insert()
RETURNS numeric
LANGUAGE sql STABLE
AS $$ SELECT (pkg_orvex.permissao_atual()).no_insert $$;

CREATE FUNCTION pkg_orvex.get_no_update()
RETURNS numeric
LANGUAGE sql STABLE
AS $$ SELECT (pkg_orvex.permissao_atual()).no_update $$;

CREATE FUNCTION pkg_orvex.get_no_delete()
RETURNS numeric
LANGUAGE sql STABLE
AS $$ SELECT (pkg_orvex.permissao_atual()).no_delete $$;

-- The session's national-language settings: dates written and read day-month-year (the output
-- of date columns stays ISO, which every client reads the same way), numbers without locale,
-- orafce's SYSDATE on the session's own time zone and its date text day-month-year.
CREATE PROCEDURE orvex.set_nls_parameters()
LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM pg_catalog.set_config('datestyle', 'ISO, DMY', false);
  PERFORM pg_catalog.set_config('lc_numeric', 'C', false);
  PERFORM pg_catalog.set_config('orafce.timezone', pg_catalog.current_setting('TimeZone'), false);
  PERFORM pg_catalog.set_config('orafce.nls_date_format', 'DD/MM/YYYY HH24:MI:SS', false);
END
$$;
