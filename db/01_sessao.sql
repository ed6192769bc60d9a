-- Session-private rows: the host's hand-over rows (orvex.orvex_session) and the IN-clause helper
-- rows (orvex.clausula_in).
--
-- Each lives in a base table of schema orvex_sessao keyed by the writing session
-- (sessao_pid, sessao_inicio: filled by the column defaults) behind a view of the module's name
-- that shows, changes and deletes only the calling session's rows. A plain
--   INSERT INTO orvex.orvex_session (name, c_value, n_value) VALUES (...)
-- therefore works through the view, and
--   DELETE FROM orvex.orvex_session WHERE name LIKE '*BDE*%'
-- deletes the calling session's rows only. The views are owned by the loader, so the application
-- role reaches the base tables only through them.

CREATE TABLE orvex_sessao.orvex_session (
  sessao_pid    integer     NOT NULL DEFAULT pg_catalog.pg_backend_pid(),
  sessao_inicio timestamptz NOT NULL DEFAULT orvex_sessao.inicio(),
  name          varchar(100),
  c_value       varchar(4000),
  n_value       numeric
);
CREATE INDEX orvex_session_sessao ON orvex_sessao.orvex_session (sessao_pid, sessao_inicio);
CREATE TRIGGER orvex_session_remove_encerrada
  BEFORE INSERT ON orvex_sessao.orvex_session
  FOR EACH STATEMENT EXECUTE FUNCTION orvex_sessao.remove_sessao_encerrada();

CREATE VIEW orvex.orvex_session AS
SELECT s.name, s.c_value, s.n_value
  FROM orvex_sessao.orvex_session s
 WHERE s.sessao_pid = pg_catalog.pg_backend_pid()
   AND s.sessao_inicio = orvex_sessao.inicio()
  WITH CASCADED CHECK OPTION;
COMMENT ON VIEW orvex.orvex_session IS
  'Rows the host hands over to the module (name, value, order), private to the writing session';


-- IN-clause helper rows: one list per CHAVE, one of NUMERO, DATA, CARACTER filled per row.
CREATE TABLE orvex_sessao.clausula_in (
  sessao_pid    integer     NOT NULL DEFAULT pg_catalog.pg_backend_pid(),
  sessao_inicio timestamptz NOT NULL DEFAULT orvex_sessao.inicio(),
  chave         numeric     NOT NULL,
  numero        numeric,
  data          timestamp(0),
  caracter      varchar(4000)
);
CREATE INDEX clausula_in_sessao ON orvex_sessao.clausula_in (sessao_pid, sessao_inicio, chave);
CREATE TRIGGER clausula_in_remove_encerrada
  BEFORE INSERT ON orvex_sessao.clausula_in
  FOR EACH STATEMENT EXECUTE FUNCTION orvex_sessao.remove_sessao_encerrada();

CREATE VIEW orvex.clausula_in AS
SELECT c.chave, c.numero, c.data, c.caracter
  FROM orvex_sessao.clausula_in c
 WHERE c.sessao_pid = pg_catalog.pg_backend_pid()
   AND c.sessao_inicio = orvex_sessao.inicio()
  WITH CASCADED CHECK OPTION;
COMMENT ON VIEW orvex.clausula_in IS
  'Value lists for long IN clauses, grouped by CHAVE, private to the writing session';
