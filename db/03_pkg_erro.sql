-- Package pkg_erro: turns the raw text of an error into the message the user sees.

-- Messages for named constraints: when a violated constraint is listed here, its message is
-- shown in place of the generic one.
CREATE TABLE orvex.mensagem_restricao (
  nome_restricao varchar(128)  NOT NULL,
  mensagem       varchar(4000) NOT NULL,
  CONSTRAINT mensagem_restricao_pk PRIMARY KEY (nome_restricao)
);
COMMENT ON TABLE orvex.mensagem_restricao IS
  'User message shown when the named constraint is violated';

-- mensagem_erro(texto): the user message for a raw error text.
-- * A server error ("ERROR:  ..." with optional DETAIL/HINT/CONTEXT lines) is reduced to its
--   primary message; the common kinds (unique key, foreign key, not null, check, length, number,
--   date, lock, permission, connection) get a Portuguese message, a listed constraint its own.
-- * "ORA-20nnn: text" (an application error) gives the text, without the call stack lines.
-- * Any other text (the module's own messages) is returned whole, blanks and line breaks at both
--   ends removed. Null or blank gives null.
CREATE FUNCTION pkg_erro.mensagem_erro(p_erro text)
RETURNS text
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog
AS $$
DECLARE
  v_texto    text := btrim(p_erro, E' \t\r\n');
  v_primeira text;
  v_msg      text;
  v_detalhe  text;
  m          text[];
  d          text[];
  v_restricao text;   -- the listed message of a violated constraint
BEGIN
  IF v_texto IS NULL OR v_texto = '' THEN
    RETURN NULL;
  END IF;

  v_primeira := btrim(split_part(v_texto, E'\n', 1), E' \t\r');

  -- Lost connection (libpq's own texts carry no severity).
  IF v_primeira ~* '^(server closed the connection|no connection to the server|could not connect to server|connection to server .* failed|terminating connection)' THEN
    RETURN 'Conexão com o banco de dados perdida. Feche a janela e conecte novamente.';
  END IF;

  -- Application errors raised the Oracle way.
  m := regexp_match(v_texto, '^ORA-20[0-9]{3}: ?(.*)$', 's');
  IF m IS NOT NULL THEN
    v_msg := m[1];
    IF strpos(v_msg, E'\nORA-') > 0 THEN          -- the call stack lines that follow
      v_msg := left(v_msg, strpos(v_msg, E'\nORA-') - 1);
    END IF;
    RETURN NULLIF(btrim(v_msg, E' \t\r\n'), '');
  END IF;

  m := regexp_match(v_primeira, '^(ERROR|ERRO|FATAL|PANIC): +(.*)$');
  IF m IS NULL THEN
    RETURN v_texto;
  END IF;
  v_msg := btrim(m[2]);
  v_msg := regexp_replace(v_msg, '^ORA-[0-9]{5}: ?', '');
  v_detalhe := substring(v_texto FROM E'\n(?:DETAIL|DETALHE): +([^\n]*)');

  -- a violated constraint that has a message of its own
  m := regexp_match(v_msg, 'violates (?:unique|foreign key|check|exclusion) constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    SELECT r.mensagem INTO v_restricao FROM orvex.mensagem_restricao r
     WHERE lower(r.nome_restricao) = lower(m[1]);
    IF v_restricao IS NOT NULL THEN
      RETURN v_restricao;
    END IF;
  END IF;

  -- unique key
  m := regexp_match(v_msg, '^duplicate key value violates unique constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    d := regexp_match(COALESCE(v_detalhe, ''), '^Key \((.*)\)=\((.*)\) already exists');
    IF d IS NOT NULL THEN
      RETURN 'Registro já cadastrado (' || d[1] || ' = ' || d[2] || ').';
    END IF;
    RETURN 'Registro já cadastrado.';
  END IF;

  -- foreign key, seen from the referenced row
  m := regexp_match(v_msg, '^update or delete on table "([^"]+)" violates foreign key constraint "([^"]+)" on table "([^"]+)"');
  IF m IS NOT NULL THEN
    RETURN 'O registro não pode ser excluído nem alterado: existem registros ligados a ele ('
           || m[3] || ').';
  END IF;

  -- foreign key, seen from the referencing row
  m := regexp_match(v_msg, '^insert or update on table "([^"]+)" violates foreign key constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    d := regexp_match(COALESCE(v_detalhe, ''), '^Key \((.*)\)=\((.*)\) is not present in table "([^"]+)"');
    IF d IS NOT NULL THEN
      RETURN 'Registro relacionado não encontrado (' || d[1] || ' = ' || d[2] || ' não existe em '
             || d[3] || ').';
    END IF;
    RETURN 'Registro relacionado não encontrado.';
  END IF;

  -- required column
  m := regexp_match(v_msg, '^null value in column "([^"]+)"');
  IF m IS NOT NULL THEN
    RETURN 'O campo ' || upper(m[1]) || ' deve ser preenchido.';
  END IF;

  -- check constraint
  m := regexp_match(v_msg, '^new row for relation "([^"]+)" violates check constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    RETURN 'Valor inválido: a regra ' || m[2] || ' não foi atendida.';
  END IF;

  m := regexp_match(v_msg, '^value too long for type character(?: varying)?\(([0-9]+)\)');
  IF m IS NOT NULL THEN
    RETURN 'Texto maior que o tamanho permitido (' || m[1] || ' caracteres).';
  END IF;

  IF v_msg ~ '^numeric field overflow' OR v_msg ~ '^(integer|bigint|smallint) out of range' THEN
    RETURN 'Número maior que o permitido para o campo.';
  END IF;

  m := regexp_match(v_msg, '^invalid input syntax for type (numeric|integer|bigint|smallint|double precision|real): "(.*)"$');
  IF m IS NOT NULL THEN
    RETURN 'Número inválido: "' || m[2] || '".';
  END IF;

  m := regexp_match(v_msg, '^(?:invalid input syntax for type (?:date|time|timestamp)[a-z ]*|date/time field value out of range): "(.*)"$');
  IF m IS NOT NULL THEN
    RETURN 'Data inválida: "' || m[1] || '".';
  END IF;

  IF v_msg ~ '^division by zero' THEN
    RETURN 'Divisão por zero.';
  END IF;

  IF v_msg ~ '^deadlock detected' THEN
    RETURN 'A gravação conflitou com a de outro usuário. Tente novamente.';
  END IF;

  IF v_msg ~ '^(canceling statement due to lock timeout|could not obtain lock)' THEN
    RETURN 'Registro em uso por outro usuário. Tente novamente.';
  END IF;

  IF v_msg ~ '^permission denied' THEN
    RETURN 'Usuário sem permissão para esta operação.';
  END IF;

  m := regexp_match(v_msg, '^relation "([^"]+)" does not exist');
  IF m IS NOT NULL THEN
    RETURN 'Tabela ou visão não encontrada no banco de dados: ' || m[1] || '.';
  END IF;

  RETURN NULLIF(v_msg, '');
END
$$;
