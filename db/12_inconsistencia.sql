-- Accounting inconsistencies.
--
-- When the on-line accounting refuses an operation it notes each inconsistency it found with
-- pkg_inconsistencia_contabil.registra_inconsistencia and then raises an error whose text holds
-- CTB_ONLINE. The failing operation is rolled back, so the noted rows are written by an
-- autonomous connection of the database to itself and survive it (kept per session, in
-- orvex_sessao.inconsistencia_pendente). The module's error window then calls
-- grava_inconsistencia (the session's noted rows become its rows of
-- orvex_fis.inconsistencia_contabilizacao), lists those rows, and at last calls
-- zera_inconsistencia and deletes them. Both are private to the session that wrote them.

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

-- One value of a libpq connection string, quoted.
CREATE FUNCTION orvex_sessao.valor_conexao(p_valor text)
RETURNS text
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$ SELECT '''' || pg_catalog.replace(pg_catalog.replace(p_valor, '\', '\\'), '''', '\''') || '''' $$;

-- Connection string of the database to itself, as the owner of the routines (orvex_rotinas, a
-- login without password that the site lets in over the server's own socket), over the
-- server's first Unix socket (or localhost when it has none).
CREATE FUNCTION pkg_inconsistencia_contabil.conexao_autonoma()
RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_host pg_catalog.text := pg_catalog.btrim(pg_catalog.split_part(pg_catalog.current_setting('unix_socket_directories'), ',', 1));
BEGIN
  IF v_host = '' THEN
    v_host := 'localhost';
  END IF;
  RETURN 'host=' || orvex_sessao.valor_conexao(v_host)
      || ' port=' || orvex_sessao.valor_conexao(pg_catalog.current_setting('port'))
      || ' dbname=' || orvex_sessao.valor_conexao(pg_catalog.current_database()::pg_catalog.text)
      || ' user=' || orvex_sessao.valor_conexao(current_user::pg_catalog.text)
      || ' application_name=orvex_autonoma';
END
$$;
ALTER FUNCTION pkg_inconsistencia_contabil.conexao_autonoma() OWNER TO orvex_rotinas;
REVOKE ALL ON FUNCTION pkg_inconsistencia_contabil.conexao_autonoma() FROM PUBLIC, orvex_user;
GRANT USAGE ON SCHEMA pkg_inconsistencia_contabil TO orvex_rotinas;
-- The owner's connection to the database itself: opened without the password check of dblink's
-- ordinary functions (the owner logs in without one), closed again after its one statement.
GRANT EXECUTE ON FUNCTION public.dblink_connect_u(text, text), public.dblink_exec(text, text),
  public.dblink_disconnect(text) TO orvex_rotinas;

-- Notes one inconsistency for the calling session. The row survives a rollback of the calling
-- transaction; when the autonomous connection cannot be opened it is written in the calling
-- transaction instead.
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
BEGIN
  v_sql := pg_catalog.format(
    'INSERT INTO orvex_sessao.inconsistencia_pendente (sessao_pid, sessao_inicio, codigo_empresa,'
    ' data, chave, especie, documento, descricao_erro) VALUES (%s, %L::pg_catalog.timestamptz,'
    ' %L::pg_catalog.numeric, %L::pg_catalog.timestamp, %L, %L, %L, %L)',
    pg_catalog.pg_backend_pid(),
    pg_catalog.to_char(v_inicio AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US') || '+00',
    p_codigo_empresa,
    pg_catalog.to_char(p_data, 'YYYY-MM-DD"T"HH24:MI:SS'),
    p_chave, p_especie, p_documento, p_descricao_erro);
  BEGIN
    PERFORM public.dblink_connect_u('orvex_autonoma', pkg_inconsistencia_contabil.conexao_autonoma());
    BEGIN
      PERFORM public.dblink_exec('orvex_autonoma', v_sql);
    EXCEPTION WHEN OTHERS THEN
      PERFORM public.dblink_disconnect('orvex_autonoma');
      RAISE;
    END;
    PERFORM public.dblink_disconnect('orvex_autonoma');
  EXCEPTION WHEN OTHERS THEN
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
