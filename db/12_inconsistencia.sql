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
AS $$ SELECT '''' || replace(replace(p_valor, '\', '\\'), '''', '\''') || '''' $$;

-- Connection string of the database to itself, as the owner of the routines, over the server's
-- first Unix socket (or localhost when it has none).
CREATE FUNCTION pkg_inconsistencia_contabil.conexao_autonoma()
RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog
AS $$
DECLARE
  v_host text := btrim(split_part(current_setting('unix_socket_directories'), ',', 1));
BEGIN
  IF v_host = '' THEN
    v_host := 'localhost';
  END IF;
  RETURN 'host=' || orvex_sessao.valor_conexao(v_host)
      || ' port=' || orvex_sessao.valor_conexao(current_setting('port'))
      || ' dbname=' || orvex_sessao.valor_conexao(current_database())
      || ' user=' || orvex_sessao.valor_conexao(current_user::text)
      || ' application_name=orvex_autonoma';
END
$$;
REVOKE ALL ON FUNCTION pkg_inconsistencia_contabil.conexao_autonoma() FROM PUBLIC, orvex_user;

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
SET search_path = pg_catalog
AS $$
DECLARE
  v_inicio timestamptz := orvex_sessao.inicio();
  v_sql    text;
BEGIN
  v_sql := format(
    'INSERT INTO orvex_sessao.inconsistencia_pendente (sessao_pid, sessao_inicio, codigo_empresa,'
    ' data, chave, especie, documento, descricao_erro) VALUES (%s, %L::timestamptz, %L::numeric,'
    ' %L::timestamp, %L, %L, %L, %L)',
    pg_backend_pid(),
    to_char(v_inicio AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US') || '+00',
    p_codigo_empresa,
    to_char(p_data, 'YYYY-MM-DD"T"HH24:MI:SS'),
    p_chave, p_especie, p_documento, p_descricao_erro);
  BEGIN
    PERFORM public.dblink_exec(pkg_inconsistencia_contabil.conexao_autonoma(), v_sql);
  EXCEPTION WHEN OTHERS THEN
    EXECUTE v_sql;
  END;
END
$$;

-- Records the session's noted inconsistencies in orvex_fis.inconsistencia_contabilizacao, in
-- the order they were noted, in place of the rows recorded before.
CREATE PROCEDURE pkg_inconsistencia_contabil.grava_inconsistencia()
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog
AS $$
BEGIN
  DELETE FROM orvex_fis.inconsistencia_contabilizacao;
  INSERT INTO orvex_fis.inconsistencia_contabilizacao
         (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro
    FROM orvex_sessao.inconsistencia_pendente p
   WHERE p.sessao_pid = pg_backend_pid()
     AND p.sessao_inicio = orvex_sessao.inicio()
   ORDER BY p.id_inconsistencia;
END
$$;

-- Forgets the session's noted inconsistencies.
CREATE PROCEDURE pkg_inconsistencia_contabil.zera_inconsistencia()
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog
AS $$
BEGIN
  DELETE FROM orvex_sessao.inconsistencia_pendente p
   WHERE p.sessao_pid = pg_backend_pid()
     AND p.sessao_inicio = orvex_sessao.inicio();
END
$$;
