-- Accounting inconsistencies.
--
-- When the on-line accounting refuses an operation it notes each inconsistency it found with
-- pkg_inconsistencia_contabil.registra_inconsistencia and then raises an error whose text holds
-- CTB_ONLINE. The noting runs inside the host's transaction, which the refusal rolls back, so the
-- noted rows are written by a connection of the database to itself and survive it (kept per
-- session, in orvex_sessao.inconsistencia_pendente). The module's error window then calls
-- grava_inconsistencia (the session's noted rows become its rows of
-- orvex_fis.inconsistencia_contabilizacao), lists those rows, and at last calls
-- zera_inconsistencia and deletes them. Both are private to the session that wrote them.
--
-- The connection to the database itself authenticates as any other: the foreign server
-- orvex_inconsistencia (dblink's own form of a connection's address) and the user mapping of the
-- routines' owner, which holds the login and a password generated at load. The login is
-- orvex_inconsistencia_<the database's oid>, a member of the group orvex_inconsistencia, and may
-- do one thing: insert noted rows. Only the routines' owner (and a superuser) reads the mapping's
-- password; the server has to ask that login for it (pg_hba.conf: scram-sha-256 for
-- +orvex_inconsistencia where the server's address leads, the server's own socket unless a site
-- points it elsewhere with ALTER SERVER orvex_inconsistencia OPTIONS (SET host ...)): dblink
-- keeps a connection of a login that is no superuser only when the server asked it for a password.

CALL orvex_sessao.cria_tabela_da_sessao('orvex_fis', 'inconsistencia_contabilizacao',
  'codigo_empresa numeric, data timestamp(0), chave varchar(100), especie varchar(30), '
  'documento varchar(60), descricao_erro varchar(4000)');
COMMENT ON VIEW orvex_fis.inconsistencia_contabilizacao IS
  'Accounting inconsistencies recorded for the calling session';

-- Noted, not yet recorded inconsistencies; written with the noting session's key.
CREATE TABLE orvex_sessao.inconsistencia_pendente (
  id_inconsistencia bigint GENERATED ALWAYS AS IDENTITY,
  sessao_pid        integer     NOT NULL,
  sessao_inicio     timestamptz NOT NULL,
  codigo_empresa    numeric,
  data              timestamp(0),
  chave             varchar(100),
  especie           varchar(30),
  documento         varchar(60),
  descricao_erro    varchar(4000),
  CONSTRAINT inconsistencia_pendente_pk PRIMARY KEY (id_inconsistencia)
);
CREATE INDEX inconsistencia_pendente_sessao
  ON orvex_sessao.inconsistencia_pendente (sessao_pid, sessao_inicio);
CREATE TRIGGER inconsistencia_pendente_remove_encerrada
  BEFORE INSERT ON orvex_sessao.inconsistencia_pendente
  FOR EACH STATEMENT EXECUTE FUNCTION orvex_sessao.remove_sessao_encerrada();
CALL orvex_sessao.protege_tabela('inconsistencia_pendente');

-- The login of the connection, per database (roles belong to the cluster, a user mapping and its
-- password to the database: a second database loaded in the cluster leaves the first one's login
-- and password as they were), and the logins of databases dropped since: those that hold no right
-- in any database any longer.
DO $$
DECLARE
  v_login pg_catalog.name := 'orvex_inconsistencia_'
    || (SELECT d.oid FROM pg_catalog.pg_database d WHERE d.datname = pg_catalog.current_database());
  v_senha pg_catalog.text := pg_catalog.replace(pg_catalog.gen_random_uuid()::pg_catalog.text
                                                || pg_catalog.gen_random_uuid()::pg_catalog.text, '-', '');
  v_socket pg_catalog.text := pg_catalog.btrim(pg_catalog.split_part(
                                pg_catalog.current_setting('unix_socket_directories'), ',', 1));
  v_velho pg_catalog.name;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'orvex_inconsistencia') THEN
    CREATE ROLE orvex_inconsistencia NOLOGIN;
  END IF;
  FOR v_velho IN SELECT r.rolname
                   FROM pg_catalog.pg_auth_members m
                   JOIN pg_catalog.pg_roles r ON r.oid = m.member
                  WHERE m.roleid = 'orvex_inconsistencia'::pg_catalog.regrole
                    AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_shdepend d
                                     WHERE d.refclassid = 'pg_catalog.pg_authid'::pg_catalog.regclass
                                       AND d.refobjid = r.oid) LOOP
    EXECUTE pg_catalog.format('DROP ROLE %I', v_velho);
  END LOOP;
  EXECUTE pg_catalog.format('CREATE ROLE %I LOGIN NOINHERIT IN ROLE orvex_inconsistencia PASSWORD %L',
                            v_login, v_senha);
  EXECUTE pg_catalog.format('COMMENT ON ROLE %I IS %L', v_login,
                            'Notes the accounting inconsistencies of database ' || pg_catalog.current_database());

  EXECUTE pg_catalog.format(
    'CREATE SERVER orvex_inconsistencia FOREIGN DATA WRAPPER dblink_fdw '
    'OPTIONS (host %L, port %L, dbname %L, application_name %L)',
    CASE WHEN v_socket = '' THEN 'localhost' ELSE v_socket END, pg_catalog.current_setting('port'),
    pg_catalog.current_database(), 'orvex_inconsistencia');
  EXECUTE pg_catalog.format(
    'CREATE USER MAPPING FOR orvex_rotinas SERVER orvex_inconsistencia OPTIONS (user %L, password %L)',
    v_login, v_senha);

  -- What the login may do: insert a noted row, of any session (the row carries the noting
  -- session's key), and nothing else.
  EXECUTE pg_catalog.format('GRANT CONNECT ON DATABASE %I TO %I', pg_catalog.current_database(), v_login);
  EXECUTE pg_catalog.format('GRANT USAGE ON SCHEMA orvex_sessao TO %I', v_login);
  EXECUTE pg_catalog.format(
    'GRANT INSERT (sessao_pid, sessao_inicio, codigo_empresa, data, chave, especie, documento, descricao_erro) '
    'ON orvex_sessao.inconsistencia_pendente TO %I', v_login);
  EXECUTE pg_catalog.format(
    'CREATE POLICY anotada ON orvex_sessao.inconsistencia_pendente FOR INSERT TO %I WITH CHECK (true)', v_login);
END
$$;
GRANT USAGE ON FOREIGN SERVER orvex_inconsistencia TO orvex_rotinas;
GRANT USAGE ON SCHEMA pkg_inconsistencia_contabil TO orvex_rotinas;
-- dblink's password-checked functions (db/00_base.sql takes every dblink function from PUBLIC).
GRANT EXECUTE ON FUNCTION public.dblink_connect(text, text), public.dblink_exec(text, text),
  public.dblink_disconnect(text) TO orvex_rotinas;

-- Notes one inconsistency for the calling session. The row survives a rollback of the calling
-- transaction; when the connection to the database itself cannot be opened (the server did not
-- ask its login for a password, or refused it) it is written in the calling transaction instead,
-- and the server's log says why. The row is inserted only where the connection finds this very
-- database (a server option left at another one writes nothing there).
CREATE PROCEDURE pkg_inconsistencia_contabil.registra_inconsistencia(
  p_codigo_empresa numeric,
  p_data           timestamp,
  p_chave          varchar,
  p_especie        varchar,
  p_documento      varchar,
  p_descricao_erro varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_inicio pg_catalog.timestamptz := orvex_sessao.inicio();
  v_sql    pg_catalog.text;
  v_feito  pg_catalog.text;
BEGIN
  v_sql := pg_catalog.format(
    'INSERT INTO orvex_sessao.inconsistencia_pendente (sessao_pid, sessao_inicio, codigo_empresa,'
    ' data, chave, especie, documento, descricao_erro) SELECT %s, %L::pg_catalog.timestamptz,'
    ' %L::pg_catalog.numeric, %L::pg_catalog.timestamp, %L, %L, %L, %L'
    ' WHERE pg_catalog.current_database() OPERATOR(pg_catalog.=) %L',
    pg_catalog.pg_backend_pid(),
    pg_catalog.to_char(v_inicio AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US') || '+00',
    p_codigo_empresa,
    pg_catalog.to_char(p_data, 'YYYY-MM-DD"T"HH24:MI:SS'),
    p_chave, p_especie, p_documento, p_descricao_erro, pg_catalog.current_database());
  BEGIN
    PERFORM public.dblink_connect('orvex_inconsistencia', 'orvex_inconsistencia');
    BEGIN
      v_feito := public.dblink_exec('orvex_inconsistencia', v_sql);
    EXCEPTION WHEN OTHERS THEN
      PERFORM public.dblink_disconnect('orvex_inconsistencia');
      RAISE;
    END;
    PERFORM public.dblink_disconnect('orvex_inconsistencia');
    IF v_feito IS DISTINCT FROM 'INSERT 0 1' THEN
      RAISE EXCEPTION 'a conexão da inconsistência não chegou a este banco (%)', v_feito;
    END IF;
  EXCEPTION WHEN OTHERS THEN
    RAISE LOG 'inconsistência contábil anotada na própria transação: %', SQLERRM;
    EXECUTE v_sql;
  END;
END
$$;
ALTER PROCEDURE pkg_inconsistencia_contabil.registra_inconsistencia(numeric, timestamp, varchar, varchar, varchar, varchar)
  OWNER TO orvex_rotinas;

-- Records the session's noted inconsistencies in orvex_fis.inconsistencia_contabilizacao, in
-- the order they were noted, in place of the rows recorded before (on its base table, whose
-- key columns take the session's key by their defaults).
CREATE PROCEDURE pkg_inconsistencia_contabil.grava_inconsistencia()
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  DELETE FROM orvex_sessao.inconsistencia_contabilizacao c
   WHERE c.sessao_pid = pg_catalog.pg_backend_pid()
     AND c.sessao_inicio = orvex_sessao.inicio();
  INSERT INTO orvex_sessao.inconsistencia_contabilizacao
         (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro
    FROM orvex_sessao.inconsistencia_pendente p
   WHERE p.sessao_pid = pg_catalog.pg_backend_pid()
     AND p.sessao_inicio = orvex_sessao.inicio()
   ORDER BY p.id_inconsistencia;
END
$$;
ALTER PROCEDURE pkg_inconsistencia_contabil.grava_inconsistencia() OWNER TO orvex_rotinas;

-- Forgets the session's noted inconsistencies.
CREATE PROCEDURE pkg_inconsistencia_contabil.zera_inconsistencia()
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  DELETE FROM orvex_sessao.inconsistencia_pendente p
   WHERE p.sessao_pid = pg_catalog.pg_backend_pid()
     AND p.sessao_inicio = orvex_sessao.inicio();
END
$$;
ALTER PROCEDURE pkg_inconsistencia_contabil.zera_inconsistencia() OWNER TO orvex_rotinas;
