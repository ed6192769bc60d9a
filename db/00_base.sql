-- Base of the module's database: extensions, the application role, the schemas, the database's
-- session settings and the key of the session-private rows.
--
-- Conventions of db/ (every later file follows them):
-- * An Oracle schema is a PostgreSQL schema of the same name in small letters (ORVEX_MAT ->
--   orvex_mat). An Oracle package is a schema of the package's name (ORVEX.PKG_ORVEX.SET_EMPRESA
--   -> pkg_orvex.set_empresa); a package function is a function there, a package procedure a
--   procedure (called with CALL).
-- * Types: NUMBER -> numeric, VARCHAR2 -> varchar, DATE -> timestamp(0) (a date with its time of
--   day, as Oracle keeps it), BLOB / LONG RAW -> bytea, CLOB -> text.
-- * Bodies of routines name every object with its schema, so they do not depend on the caller's
--   search_path. Oracle functions of orafce are called as oracle.<name>.
-- * The application role orvex_user may run the module's routines (default privileges below) and
--   holds, table by table, only the rights the module's statements need (90_direitos.sql).
--   Session-private rows live in schema orvex_sessao, which the role cannot reach; it works on
--   them through the views named as the module knows them. Such a table is made with
--   CALL orvex_sessao.cria_tabela_da_sessao(schema, name, columns).
-- * Tables that several areas share are created small (the columns the routines here need) and
--   are extended by later files with ALTER TABLE ... ADD COLUMN.

CREATE EXTENSION IF NOT EXISTS orafce;
CREATE EXTENSION IF NOT EXISTS dblink;
-- Trigram indexes: a search for a text contained in a column ("Contendo") finds its rows through
-- one instead of reading the whole table.
CREATE EXTENSION IF NOT EXISTS pg_trgm;

SET search_path = public, oracle;

-- What a session of the application may not do, whatever it runs (a user's free filter condition
-- can call any routine): open connections of its own through dblink (the module's own routines
-- that need one run as their owner), send to other sessions or reach server files through
-- orafce's pipes, alerts and files (dbms_pipe, dbms_alert, utl_file: none of them undone by a
-- rollback), take session-level advisory locks, which outlive the statement and its transaction
-- (transaction-level ones stay: they end with the transaction), cancel and end other sessions,
-- write to the write-ahead log outside the transaction (pg_logical_emit_message), or leave state
-- in the session that a rollback does not undo: the random seed (setseed, dbms_random's seed),
-- orafce's output buffer (dbms_output), its substitution settings (plvsubst), its cursors
-- (dbms_sql), its business-day calendar (plvdate), its sort language (set_nls_sort) and the
-- trigram similarity threshold (set_limit); nor run
-- a text of its own as a statement (query_to_xml and its kin, ts_stat), beyond what the check of a
-- criterion's plan sees (framework/C_SomenteLeitura.h). The module itself uses none of them.
-- Function rights belong to the database, so every database of the module gets them from this
-- file.
DO $$
DECLARE
  f regprocedure;
BEGIN
  FOR f IN SELECT p.oid::regprocedure
             FROM pg_catalog.pg_proc p
             JOIN pg_catalog.pg_depend d ON d.classid = 'pg_catalog.pg_proc'::regclass AND d.objid = p.oid
                                        AND d.deptype = 'e'
             JOIN pg_catalog.pg_extension e ON e.oid = d.refobjid AND e.extname = 'dblink'
           UNION ALL
           SELECT p.oid::regprocedure
             FROM pg_catalog.pg_proc p
            WHERE p.pronamespace IN ('dbms_pipe'::regnamespace, 'dbms_alert'::regnamespace,
                                     'utl_file'::regnamespace, 'dbms_output'::regnamespace,
                                     'plvsubst'::regnamespace, 'dbms_sql'::regnamespace,
                                     'plvdate'::regnamespace)
           UNION ALL
           SELECT p.oid::regprocedure
             FROM pg_catalog.pg_proc p
            WHERE p.pronamespace = 'oracle'::regnamespace
              AND p.proname = 'set_nls_sort'
           UNION ALL
           SELECT p.oid::regprocedure
             FROM pg_catalog.pg_proc p
             JOIN pg_catalog.pg_depend d ON d.classid = 'pg_catalog.pg_proc'::regclass AND d.objid = p.oid
                                        AND d.deptype = 'e'
             JOIN pg_catalog.pg_extension e ON e.oid = d.refobjid AND e.extname = 'pg_trgm'
            WHERE p.proname = 'set_limit'
           UNION ALL
           SELECT p.oid::regprocedure
             FROM pg_catalog.pg_proc p
            WHERE p.pronamespace = 'dbms_random'::regnamespace
              AND p.proname IN ('seed', 'initialize', 'terminate')
           UNION ALL
           SELECT p.oid::regprocedure
             FROM pg_catalog.pg_proc p
            WHERE p.pronamespace = 'pg_catalog'::regnamespace
              AND p.proname IN ('pg_advisory_lock', 'pg_advisory_lock_shared', 'pg_try_advisory_lock',
                                'pg_try_advisory_lock_shared', 'pg_cancel_backend', 'pg_terminate_backend',
                                'pg_logical_emit_message', 'setseed', 'query_to_xml', 'query_to_xmlschema',
                                'query_to_xml_and_xmlschema', 'ts_stat')
  LOOP
    EXECUTE pg_catalog.format('REVOKE EXECUTE ON ROUTINE %s FROM PUBLIC', f);
  END LOOP;
END
$$;

-- The application role that the module enables after connecting; cluster-wide, created once.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'orvex_user') THEN
    CREATE ROLE orvex_user NOLOGIN;
  END IF;
  IF NOT pg_catalog.pg_has_role(current_user, 'orvex_user', 'MEMBER') THEN
    EXECUTE pg_catalog.format('GRANT orvex_user TO %I', current_user);
  END IF;
END
$$;

-- The owner of the routines that run as their owner (SECURITY DEFINER) and of the session-private
-- base tables: no superuser and no login (nobody connects as it; it is only ever the owner a
-- routine runs as), holding only what those routines need (granted where each object is made), so
-- that nothing a routine could be made to run reaches further than that. It reads the start time
-- of other sessions (pg_read_all_stats: the session key and the clean-up of ended sessions) and
-- owns no data of the catalogue. The one connection its routines open (the accounting
-- inconsistencies', 12_inconsistencia.sql) goes through dblink's password-checked functions, as
-- a login of its own that may only note inconsistencies. Every such routine runs with
-- search_path = pg_catalog, pg_temp (the caller's temporary schema last, where nothing it names
-- is looked for first) and names each type, function and table with its schema; operators are
-- taken from pg_catalog, the first schema, since pg_temp is never searched for operators or
-- functions.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'orvex_rotinas') THEN
    CREATE ROLE orvex_rotinas NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS;
  END IF;
END
$$;
-- A cluster whose databases were loaded before keeps the role: it loses its login (and its
-- password, should a site have given it one) and the settings it no longer reads.
ALTER ROLE orvex_rotinas NOLOGIN PASSWORD NULL;
GRANT pg_read_all_stats TO orvex_rotinas;
DO $$
BEGIN
  IF pg_catalog.pg_has_role('orvex_rotinas', 'pg_read_all_settings', 'MEMBER') THEN
    REVOKE pg_read_all_settings FROM orvex_rotinas;
  END IF;
END
$$;

-- The administrator role: the only one that writes the rights, integration and configuration
-- tables (orvex.tabela_administrativa below); the application role reads them. A site makes a
-- login an administrator with GRANT orvex_admin TO <login> (README.md).
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'orvex_admin') THEN
    CREATE ROLE orvex_admin NOLOGIN;
  END IF;
END
$$;

-- Schemas of the data and of the packages.
CREATE SCHEMA orvex;
CREATE SCHEMA orvex_mat;
CREATE SCHEMA orvex_ven;
CREATE SCHEMA orvex_fis;
CREATE SCHEMA orvex_pcp;
CREATE SCHEMA orvex_fin;
CREATE SCHEMA orvex_pec;
CREATE SCHEMA orvex_rh;
CREATE SCHEMA orvex_coop;
CREATE SCHEMA orvex_ger;
CREATE SCHEMA pkg_orvex;
CREATE SCHEMA pkg_erro;
CREATE SCHEMA pkg_inconsistencia_contabil;
CREATE SCHEMA pkg_produto;
CREATE SCHEMA pkg_wf_historico_bloq_produto;
CREATE SCHEMA pkg_ficha_tecnica;
-- Base tables of the session-private rows (not granted to the application role).
CREATE SCHEMA orvex_sessao;
REVOKE ALL ON SCHEMA orvex_sessao FROM PUBLIC;

DO $$
DECLARE
  s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['orvex', 'orvex_mat', 'orvex_ven', 'orvex_fis', 'orvex_pcp',
                           'orvex_fin', 'orvex_pec', 'orvex_rh', 'orvex_coop', 'orvex_ger',
                           'pkg_orvex', 'pkg_erro', 'pkg_inconsistencia_contabil', 'pkg_produto',
                           'pkg_wf_historico_bloq_produto', 'pkg_ficha_tecnica']
  LOOP
    EXECUTE pg_catalog.format('GRANT USAGE ON SCHEMA %I TO orvex_user', s);
    EXECUTE pg_catalog.format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I '
                              'GRANT EXECUTE ON ROUTINES TO orvex_user', s);
  END LOOP;
END
$$;

-- The memory a statement of the user's own may take: the filter dialogs' free criterion runs
-- read-only (platform/db, Database::ReadOnlyLimitSql), and this sets, for that transaction or
-- savepoint alone, the memory of each sort and hash (work_mem, hash_mem_multiplier) and the
-- temporary files the statement may write when it goes past it (temp_file_limit): a criterion
-- that sorts, hashes or gathers more fails with SQLSTATE 53400 in place of taking the server's
-- memory. temp_file_limit is a superuser's setting, which the session cannot change back; the
-- routine runs as a role that holds the right to set it and nothing else. work_mem and
-- hash_mem_multiplier are any session's to set; a criterion calls no function the filter
-- dialogs do not list (set_config is not among them: framework/CriterioPermitido.h). The bounds
-- are above what the module's lists need (a sorted portion of 200,000 products).
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'orvex_limite_memoria') THEN
    CREATE ROLE orvex_limite_memoria NOLOGIN;
  END IF;
END
$$;
GRANT SET ON PARAMETER temp_file_limit TO orvex_limite_memoria;
GRANT USAGE ON SCHEMA orvex TO orvex_limite_memoria;

CREATE FUNCTION orvex.limita_memoria_somente_leitura()
RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  PERFORM pg_catalog.set_config('work_mem', '16MB', true);
  PERFORM pg_catalog.set_config('hash_mem_multiplier', '2', true);
  PERFORM pg_catalog.set_config('temp_file_limit', '512MB', true);
END
$$;
ALTER FUNCTION orvex.limita_memoria_somente_leitura() OWNER TO orvex_limite_memoria;
REVOKE ALL ON FUNCTION orvex.limita_memoria_somente_leitura() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orvex.limita_memoria_somente_leitura() TO orvex_user;

-- The row count of a write the module checks on the server (a save's last write, sent with its
-- COMMIT in one round trip): a count other than the one expected raises, so the server skips
-- what was sent after the write (the COMMIT) and the transaction commits nothing. OXL00: no row
-- (another session changed or deleted it); OXL01: another count.
CREATE FUNCTION orvex.confere_linhas(p_linhas bigint, p_esperadas integer)
RETURNS boolean
LANGUAGE plpgsql VOLATILE
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF p_linhas IS DISTINCT FROM p_esperadas::bigint THEN
    RAISE EXCEPTION 'a escrita atingiu % linha(s), e não %', p_linhas, p_esperadas
      USING ERRCODE = CASE WHEN p_linhas = 0 THEN 'OXL00' ELSE 'OXL01' END;
  END IF;
  RETURN true;
END
$$;
REVOKE ALL ON FUNCTION orvex.confere_linhas(bigint, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orvex.confere_linhas(bigint, integer) TO orvex_user;

-- The database's session settings: orafce's schema on the search path (without "$user": the
-- superuser orvex would otherwise find schema orvex first, and unqualified names would resolve
-- differently for it and for the application role), dates written and read
-- day-month-year, numbers independent of any locale, SYSDATE on the server's own time zone, and no
-- JIT compilation (the module's statements are short reads over wide joins, such as the product
-- list's first page, whose estimated cost would otherwise start a compilation that costs more
-- than the read itself).
-- A database cloned from a template does not inherit these settings (nor the database's rights), so whoever clones one calls
-- this procedure in it (the test databases do). It also applies them to the calling session.
CREATE PROCEDURE orvex.configura_banco()
LANGUAGE plpgsql
AS $$
DECLARE
  v_banco text := pg_catalog.current_database();
  v_fuso  text := pg_catalog.current_setting('TimeZone');
BEGIN
  EXECUTE pg_catalog.format('ALTER DATABASE %I SET search_path = public, oracle', v_banco);
  EXECUTE pg_catalog.format('ALTER DATABASE %I SET datestyle = %L', v_banco, 'ISO, DMY');
  EXECUTE pg_catalog.format('ALTER DATABASE %I SET lc_numeric = %L', v_banco, 'C');
  EXECUTE pg_catalog.format('ALTER DATABASE %I SET orafce.timezone = %L', v_banco, v_fuso);
  EXECUTE pg_catalog.format('ALTER DATABASE %I SET orafce.nls_date_format = %L', v_banco,
                            'DD/MM/YYYY HH24:MI:SS');
  EXECUTE pg_catalog.format('ALTER DATABASE %I SET jit = off', v_banco);
  -- The accounting inconsistencies' connection to the database itself names the database
  -- (12_inconsistencia.sql): a clone's is its own, not its template's.
  IF EXISTS (SELECT 1 FROM pg_catalog.pg_foreign_server s WHERE s.srvname = 'orvex_inconsistencia') THEN
    EXECUTE pg_catalog.format('ALTER SERVER orvex_inconsistencia OPTIONS (SET dbname %L)', v_banco);
  END IF;
  -- The module makes no temporary object; a login that could would be able to put types and
  -- tables of its own first on the search path of whatever it calls.
  EXECUTE pg_catalog.format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', v_banco);
  PERFORM pg_catalog.set_config('search_path', 'public, oracle', false);
  PERFORM pg_catalog.set_config('datestyle', 'ISO, DMY', false);
  PERFORM pg_catalog.set_config('lc_numeric', 'C', false);
  PERFORM pg_catalog.set_config('orafce.timezone', v_fuso, false);
  PERFORM pg_catalog.set_config('orafce.nls_date_format', 'DD/MM/YYYY HH24:MI:SS', false);
  PERFORM pg_catalog.set_config('jit', 'off', false);
END
$$;

CALL orvex.configura_banco();

-- Key of the session-private rows: the backend's process id together with the backend's start
-- time, so that a later session that gets a recycled process id never sees a dead session's rows.
-- The start time comes from the activity statistics, which show it only to the connected login
-- (not to the role set with SET ROLE), hence SECURITY DEFINER.
CREATE FUNCTION orvex_sessao.inicio()
RETURNS timestamptz
LANGUAGE sql STABLE PARALLEL SAFE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$ SELECT a.backend_start FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a $$;
ALTER FUNCTION orvex_sessao.inicio() OWNER TO orvex_rotinas;
GRANT USAGE ON SCHEMA orvex_sessao TO orvex_user, orvex_rotinas;
REVOKE ALL ON FUNCTION orvex_sessao.inicio() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orvex_sessao.inicio() TO orvex_user;

-- The session-private tables: those of schema orvex_sessao that carry the session key.
CREATE FUNCTION orvex_sessao.tabelas()
RETURNS SETOF name
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT c.relname
    FROM pg_catalog.pg_class c
    JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attname = 'sessao_inicio'
   WHERE c.relnamespace = 'orvex_sessao'::pg_catalog.regnamespace AND c.relkind = 'r'
$$;

-- Before insert statements on the session-private tables, once per session: rows left under this
-- process id by an earlier, dead session are removed (a live session's process id is unique, and
-- a dead session that had it started before this one). The session setting orvex.sessao_limpa
-- marks the session as done; a rolled back first insert simply leaves it to the next one.
-- (Runs as the owner: the application role has no rights on the base tables themselves.)
CREATE FUNCTION orvex_sessao.remove_sessao_encerrada()
RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  t pg_catalog.name;
BEGIN
  IF pg_catalog.current_setting('orvex.sessao_limpa', true) IS DISTINCT FROM 'sim' THEN
    FOR t IN SELECT orvex_sessao.tabelas() LOOP
      EXECUTE pg_catalog.format('DELETE FROM orvex_sessao.%I WHERE sessao_pid = pg_catalog.pg_backend_pid() '
                                'AND sessao_inicio < $1', t)
      USING orvex_sessao.inicio();
    END LOOP;
    PERFORM pg_catalog.set_config('orvex.sessao_limpa', 'sim', false);
  END IF;
  RETURN NULL;
END
$$;
ALTER FUNCTION orvex_sessao.remove_sessao_encerrada() OWNER TO orvex_rotinas;

-- Row-level security of a session-private base table: whoever is given access to the table
-- itself, other than its owner (orvex_rotinas, whose routines keep the tables), sees and writes
-- only the rows of the calling session.
CREATE PROCEDURE orvex_sessao.protege_tabela(p_nome text)
LANGUAGE plpgsql
AS $$
BEGIN
  EXECUTE pg_catalog.format('REVOKE ALL ON orvex_sessao.%I FROM PUBLIC', p_nome);
  EXECUTE pg_catalog.format('ALTER TABLE orvex_sessao.%I OWNER TO orvex_rotinas', p_nome);
  EXECUTE pg_catalog.format('ALTER TABLE orvex_sessao.%I ENABLE ROW LEVEL SECURITY', p_nome);
  EXECUTE pg_catalog.format(
    'CREATE POLICY sessao_propria ON orvex_sessao.%I '
    'USING (sessao_pid = pg_catalog.pg_backend_pid() AND sessao_inicio = orvex_sessao.inicio()) '
    'WITH CHECK (sessao_pid = pg_catalog.pg_backend_pid() AND sessao_inicio = orvex_sessao.inicio())', p_nome);
END
$$;

-- Creates a session-private table: the base table orvex_sessao.<nome> with the session key
-- (sessao_pid, sessao_inicio, filled by their defaults) and the given columns, its index on the
-- key (and the given further columns), its clean-up trigger, and the view <esquema>.<nome> of the
-- given columns, which shows, changes and deletes only the calling session's rows. A plain
--   INSERT INTO <esquema>.<nome> (...) VALUES (...)
-- therefore works through the view, and a DELETE through it deletes the session's rows only. The
-- view belongs to the loader, so the application role reaches the base table only through it. It
-- is a security barrier: conditions of the caller's query (a function of the caller's own among
-- them) only ever see the rows that passed the view's own-session condition. The base table has
-- row-level security besides (orvex_sessao.protege_tabela).
CREATE PROCEDURE orvex_sessao.cria_tabela_da_sessao(p_esquema text, p_nome text, p_colunas text,
                                                    p_indice text DEFAULT NULL)
LANGUAGE plpgsql
AS $$
DECLARE
  v_colunas text;
BEGIN
  EXECUTE pg_catalog.format(
    'CREATE TABLE orvex_sessao.%I (sessao_pid integer NOT NULL DEFAULT pg_catalog.pg_backend_pid(), '
    'sessao_inicio timestamptz NOT NULL DEFAULT orvex_sessao.inicio(), %s)', p_nome, p_colunas);
  EXECUTE pg_catalog.format('CREATE INDEX %I ON orvex_sessao.%I (sessao_pid, sessao_inicio%s)',
                            p_nome || '_sessao', p_nome, COALESCE(', ' || p_indice, ''));
  EXECUTE pg_catalog.format('CREATE TRIGGER %I BEFORE INSERT ON orvex_sessao.%I '
                            'FOR EACH STATEMENT EXECUTE FUNCTION orvex_sessao.remove_sessao_encerrada()',
                            p_nome || '_remove_encerrada', p_nome);
  SELECT pg_catalog.string_agg('s.' || pg_catalog.quote_ident(a.attname::text), ', ' ORDER BY a.attnum)
    INTO v_colunas
    FROM pg_catalog.pg_attribute a
   WHERE a.attrelid = pg_catalog.format('orvex_sessao.%I', p_nome)::regclass
     AND a.attnum > 2 AND NOT a.attisdropped;
  EXECUTE pg_catalog.format(
    'CREATE VIEW %I.%I WITH (security_barrier) AS SELECT %s FROM orvex_sessao.%I s '
    'WHERE s.sessao_pid = pg_catalog.pg_backend_pid() AND s.sessao_inicio = orvex_sessao.inicio() '
    'WITH CASCADED CHECK OPTION', p_esquema, p_nome, v_colunas, p_nome);
  CALL orvex_sessao.protege_tabela(p_nome);
END
$$;

-- Housekeeping: removes the rows of every session that has ended from all session-private tables.
-- Returns the number of rows removed. The module runs it when it takes over the host's session and
-- when it opens a connection of its own; it runs as the owner, since the application role has no
-- rights on the base tables. A backend whose start time the statistics do not show keeps its rows.
CREATE FUNCTION orvex_sessao.limpa_sessoes_encerradas()
RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  t       pg_catalog.name;
  n       pg_catalog.int8;
  v_total pg_catalog.int8 := 0;
BEGIN
  FOR t IN SELECT orvex_sessao.tabelas() LOOP
    EXECUTE pg_catalog.format(
      'DELETE FROM orvex_sessao.%I t WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity a '
      'WHERE a.pid = t.sessao_pid AND (a.backend_start IS NULL OR a.backend_start = t.sessao_inicio))', t);
    GET DIAGNOSTICS n = ROW_COUNT;
    v_total := v_total + n;
  END LOOP;
  RETURN v_total;
END
$$;
ALTER FUNCTION orvex_sessao.limpa_sessoes_encerradas() OWNER TO orvex_rotinas;
REVOKE ALL ON FUNCTION orvex_sessao.limpa_sessoes_encerradas() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orvex_sessao.limpa_sessoes_encerradas() TO orvex_user;

-- Makes a table administrative: the application role may read it but not write it (the logins
-- of the module would otherwise give themselves rights, or point the integration elsewhere); the
-- administrator role reads and writes it. Called by the file that creates the table, right after
-- it. p_colunas_lidas, when given, are the only columns the application role may read (the
-- others are reached through a routine that decides who may); p_colunas_gravadas, when given,
-- are columns the module itself writes as the application role.
CREATE PROCEDURE orvex.tabela_administrativa(p_tabela regclass, p_colunas_lidas text DEFAULT NULL,
                                             p_colunas_gravadas text DEFAULT NULL)
LANGUAGE plpgsql
AS $$
DECLARE
  v_esquema name;
BEGIN
  SELECT c.relnamespace::regnamespace::name INTO v_esquema FROM pg_catalog.pg_class c WHERE c.oid = p_tabela;
  EXECUTE pg_catalog.format('REVOKE ALL ON %s FROM orvex_user', p_tabela);
  IF p_colunas_lidas IS NULL THEN
    EXECUTE pg_catalog.format('GRANT SELECT ON %s TO orvex_user', p_tabela);
  ELSE
    EXECUTE pg_catalog.format('GRANT SELECT (%s) ON %s TO orvex_user', p_colunas_lidas, p_tabela);
  END IF;
  IF p_colunas_gravadas IS NOT NULL THEN
    EXECUTE pg_catalog.format('GRANT UPDATE (%s) ON %s TO orvex_user', p_colunas_gravadas, p_tabela);
  END IF;
  EXECUTE pg_catalog.format('GRANT USAGE ON SCHEMA %I TO orvex_admin', v_esquema);
  EXECUTE pg_catalog.format('GRANT SELECT, INSERT, UPDATE, DELETE ON %s TO orvex_admin', p_tabela);
END
$$;
