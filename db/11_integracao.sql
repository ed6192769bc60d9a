-- Integration endpoints of outside APIs, their resources and the exchange log of the pushes.

CREATE SEQUENCE orvex_mat.sq_integracao_api;
CREATE SEQUENCE orvex_mat.sq_integracao_recurso;
CREATE SEQUENCE orvex_mat.sq_integracao_log;

-- One row per outside API: its base URL and its basic-authentication user and password.
-- The password is an outgoing credential that the push has to send as it is; the module never
-- logs or shows it. The table is administrative: the application role reads every column but
-- the password, which only orvex_mat.senha_integracao gives, and only to a login that may push.
CREATE TABLE orvex_mat.integracao_api (
  id_integracao_api numeric      NOT NULL,
  nome              varchar(100) NOT NULL,
  url               varchar(500),           -- null: the API is not in use
  usuario           varchar(100),
  senha             varchar(100),
  CONSTRAINT integracao_api_pk PRIMARY KEY (id_integracao_api)
);
CALL orvex.tabela_administrativa('orvex_mat.integracao_api', 'id_integracao_api, nome, url, usuario');

-- One row per resource of an API; stored_procedure holds the service path appended to the URL.
CREATE TABLE orvex_mat.integracao_recurso (
  id_integracao_recurso numeric      NOT NULL,
  id_integracao_api     numeric      NOT NULL,
  nome_recurso          varchar(100) NOT NULL,
  stored_procedure      varchar(200),
  frequencia            numeric,
  id_job                numeric,
  ponteiro_integracao   varchar(30),          -- date and time of the last exchange, as text
  ultima_mensagem       varchar(4000),
  resolve_automatico    numeric(1)   DEFAULT 0,
  CONSTRAINT integracao_recurso_pk PRIMARY KEY (id_integracao_recurso),
  CONSTRAINT integracao_recurso_api_fk FOREIGN KEY (id_integracao_api)
    REFERENCES orvex_mat.integracao_api (id_integracao_api) ON DELETE CASCADE
);
CREATE INDEX integracao_recurso_api ON orvex_mat.integracao_recurso (id_integracao_api);
-- The push notes the time and the message of its last exchange.
CALL orvex.tabela_administrativa('orvex_mat.integracao_recurso');

-- One row per exchange with an API.
CREATE TABLE orvex_mat.integracao_log (
  id_integracao_log     numeric      NOT NULL,
  id_integracao_recurso numeric      NOT NULL,
  timestamp_log         varchar(30),          -- local date and time of the exchange, as text
  identificador         varchar(30),          -- INCLUSÃO, ALTERAÇÃO, CONSULTA, EXCLUSÃO, PATCH
  chave                 varchar(100),
  situacao              varchar(100),
  json_envio            text,
  json_retorno          text,
  mensagem_retorno      text,
  resolve_integracao    numeric(1),
  id_resolve_integracao numeric,
  CONSTRAINT integracao_log_pk PRIMARY KEY (id_integracao_log),
  CONSTRAINT integracao_log_recurso_fk FOREIGN KEY (id_integracao_recurso)
    REFERENCES orvex_mat.integracao_recurso (id_integracao_recurso) ON DELETE CASCADE
);
CREATE INDEX integracao_log_recurso ON orvex_mat.integracao_log (id_integracao_recurso, identificador, chave);
-- What an endpoint answered (json_retorno) and the message of the exchange (mensagem_retorno, the
-- answer itself when there was no failure of its own) may hold whatever the endpoint echoed: only
-- the administrator role reads them. The application role writes them and reads every other
-- column (the push finds the earlier rows of a resource by them).
REVOKE SELECT ON orvex_mat.integracao_log FROM orvex_user;
GRANT SELECT (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao, json_envio,
              resolve_integracao, id_resolve_integracao)
  ON orvex_mat.integracao_log TO orvex_user;
GRANT USAGE ON SCHEMA orvex_mat TO orvex_admin;
GRANT SELECT ON orvex_mat.integracao_log TO orvex_admin;

-- The password of an API, for the push: given only to a login that may push, that is one with a
-- product right (orvex_ven.permissao_produto: research and development or fiscal); null for any
-- other login (a look-only login never sees it). Runs as the routines' owner, who reads the
-- column (and the product rights, granted in 20_produto.sql).
-- Refused inside a read-only transaction: the push reads it on a connection that writes (its
-- log), while a statement of the user's own (the filter dialogs' free criterion) always runs
-- read-only, so no criterion reaches the password, nor an error text or the server's log
-- through it.
CREATE FUNCTION orvex_mat.senha_integracao(p_id_integracao_api numeric)
RETURNS varchar
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF pg_catalog.current_setting('transaction_read_only') = 'on' THEN
    RAISE EXCEPTION 'A senha da integração não é lida numa transação somente de leitura.'
      USING ERRCODE = '25006';
  END IF;
  IF NOT EXISTS (SELECT 1
                   FROM orvex_ven.permissao_produto p
                  WHERE pg_catalog.upper(p.usuario) = pg_catalog.upper(session_user::pg_catalog.text)
                    AND (p.pesquisa_desenvolvimento = 1 OR p.fiscal = 1)) THEN
    RETURN NULL;
  END IF;
  RETURN (SELECT a.senha FROM orvex_mat.integracao_api a WHERE a.id_integracao_api = p_id_integracao_api);
END
$$;
ALTER FUNCTION orvex_mat.senha_integracao(numeric) OWNER TO orvex_rotinas;
GRANT USAGE ON SCHEMA orvex_mat TO orvex_rotinas;
GRANT SELECT (id_integracao_api, senha) ON orvex_mat.integracao_api TO orvex_rotinas;
REVOKE ALL ON FUNCTION orvex_mat.senha_integracao(numeric) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orvex_mat.senha_integracao(numeric) TO orvex_user;
