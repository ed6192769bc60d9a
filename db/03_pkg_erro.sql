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
CALL orvex.tabela_administrativa('orvex.mensagem_restricao');

-- colunas_do_comando(comando, tipos, typmod): the columns, in capitals and separated by ", ",
-- of the table an INSERT or UPDATE statement writes, whose type is one of `tipos` with that
-- type modifier: those the statement names, else the only one of the table; null when the
-- statement is missing, writes no table, or no column fits.
CREATE FUNCTION pkg_erro.colunas_do_comando(p_comando text, p_tipos text[], p_typmod integer)
RETURNS text
LANGUAGE sql STABLE
SET search_path = pg_catalog
AS $$
  WITH c AS (
    SELECT upper(a.attname) AS nome, a.attnum, p_comando ~* ('\m' || a.attname || '\M') AS citada
      FROM pg_attribute a
      JOIN pg_type t ON t.oid = a.atttypid
     WHERE a.attrelid = to_regclass(lower((regexp_match(p_comando,
             '^\s*(?:/\*.*?\*/\s*)*(?:insert\s+into|update)\s+((?:[a-z_][a-z0-9_$]*\.)?[a-z_][a-z0-9_$]*)', 'i'))[1]))
       AND a.attnum > 0
       AND NOT a.attisdropped
       AND t.typname = ANY (p_tipos)
       AND a.atttypmod = p_typmod)
  SELECT CASE
           WHEN count(*) FILTER (WHERE citada) > 0 THEN string_agg(nome, ', ' ORDER BY attnum) FILTER (WHERE citada)
           WHEN count(*) = 1 THEN max(nome)
         END
    FROM c
$$;

-- mensagem_erro(texto): the user message for a raw error text.
-- * A server error ("ERROR:  ..." with optional DETAIL/HINT/CONTEXT lines, and a last
--   "STATEMENT:  ..." line with the statement that failed) is reduced to its primary message; the
--   common kinds (unique key, foreign key, not null, check, length, number, date, lock,
--   permission, connection) get a Portuguese message, a listed constraint its own. A text or a
--   number too long for its column names the column, found from the statement's table, and
--   keeps the server's text on a line of its own after the message; so does any other message
--   of the server itself (its messages begin with a small letter), after a Portuguese line.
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
  v_restricao text;   -- the listed message of a violated constraint
  v_alvo     text;
  v_padrao   text;
  v_modelo   text;
  v_sql      text;   -- the statement that failed, when the text carries it
  v_campos   text;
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
  v_sql := substring(v_texto FROM E'\n(?:STATEMENT|COMANDO): +(.*)$');

  -- A text or a number too long for its column: the column named from the statement's table.
  m := regexp_match(v_msg, '^value too long for type character(?: varying)?\(([0-9]+)\)');
  IF m IS NOT NULL THEN
    v_campos := pkg_erro.colunas_do_comando(v_sql, ARRAY['varchar', 'bpchar'], m[1]::integer + 4);
    RETURN CASE
             WHEN v_campos IS NULL THEN 'Texto maior que o tamanho permitido (' || m[1] || ' caracteres).'
             WHEN strpos(v_campos, ',') > 0 THEN
               'Um dos campos ' || v_campos || ' tem texto maior que o permitido (' || m[1] || ' caracteres).'
             ELSE 'O campo ' || v_campos || ' aceita no máximo ' || m[1] || ' caracteres.'
           END || E'\n' || v_msg;
  END IF;
  IF v_msg ~ '^numeric field overflow' THEN
    m := regexp_match(COALESCE(v_detalhe, ''), 'precision ([0-9]+), scale (-?[0-9]+)');
    IF m IS NOT NULL THEN
      v_campos := pkg_erro.colunas_do_comando(v_sql, ARRAY['numeric'],
                                              ((m[1]::integer << 16) | (m[2]::integer & 65535)) + 4);
    END IF;
    RETURN CASE
             WHEN v_campos IS NULL THEN 'Número maior que o permitido para o campo.'
             WHEN strpos(v_campos, ',') > 0 THEN 'Número maior que o permitido para um dos campos ' || v_campos || '.'
             ELSE 'Número maior que o permitido para o campo ' || v_campos || '.'
           END || E'\n' || v_msg || COALESCE(E'\n' || v_detalhe, '');
  END IF;

  -- a violated constraint that has a message of its own
  m := regexp_match(v_msg, 'violates (?:unique|foreign key|check|exclusion) constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    SELECT r.mensagem INTO v_restricao FROM orvex.mensagem_restricao r
     WHERE lower(r.nome_restricao) = lower(m[1]);
    IF v_restricao IS NOT NULL THEN
      RETURN v_restricao;
    END IF;
  END IF;

  IF v_msg ~ '^null value in column "' THEN
    RETURN 'O campo ' || upper(substring(v_msg FROM '^null value in column "([^"]+)"')) || ' deve ser preenchido.';
  END IF;

  -- The other kinds, first match wins; the message may take the pattern's groups (\1, \2, ...).
  -- The pattern sees the primary message, a line break and the detail line.
  v_alvo := v_msg || E'\n' || COALESCE(v_detalhe, '');
  FOR v_padrao, v_modelo IN
    VALUES
      ('^duplicate key value violates unique constraint "[^"]+"\nKey \((.*)\)=\((.*)\) already exists\.$',
       'Registro já cadastrado (\1 = \2).'),
      ('^duplicate key value violates unique constraint .*$',
       'Registro já cadastrado.'),
      ('^update or delete on table "[^"]+" violates foreign key constraint "[^"]+" on table "([^"]+)".*$',
       'O registro não pode ser excluído nem alterado: existem registros ligados a ele (\1).'),
      ('^insert or update on table "[^"]+" violates foreign key constraint "[^"]+"\nKey \((.*)\)=\((.*)\) is not present in table "([^"]+)"\.$',
       'Registro relacionado não encontrado (\1 = \2 não existe em \3).'),
      ('^insert or update on table .*$',
       'Registro relacionado não encontrado.'),
      ('^new row for relation "[^"]+" violates check constraint "([^"]+)".*$',
       'Valor inválido: a regra \1 não foi atendida.'),
      ('^value too long for type character(?: varying)?\(([0-9]+)\).*$',
       'Texto maior que o tamanho permitido (\1 caracteres).'),
      ('^(?:numeric field overflow|(?:integer|bigint|smallint) out of range).*$',
       'Número maior que o permitido para o campo.'),
      ('^invalid input syntax for type (?:numeric|integer|bigint|smallint|double precision|real): "(.*)"\n.*$',
       'Número inválido: "\1".'),
      ('^(?:invalid input syntax for type (?:date|time|timestamp)[a-z ]*|date/time field value out of range): "(.*)"\n.*$',
       'Data inválida: "\1".'),
      ('^division by zero.*$',
       'Divisão por zero.'),
      ('^deadlock detected.*$',
       'A gravação conflitou com a de outro usuário. Tente novamente.'),
      ('^(?:canceling statement due to lock timeout|could not obtain lock).*$',
       'Registro em uso por outro usuário. Tente novamente.'),
      ('^permission denied.*$',
       'Usuário sem permissão para esta operação.'),
      ('^relation "([^"]+)" does not exist.*$',
       'Tabela ou visão não encontrada no banco de dados: \1.'),
      ('^(LIKE pattern must not end with escape character)\n.*$',
       E'O texto de pesquisa não pode terminar com a barra invertida (\\\\).\n\\1')
  LOOP
    IF v_alvo ~ v_padrao THEN
      RETURN regexp_replace(v_alvo, v_padrao, v_modelo);
    END IF;
  END LOOP;

  -- The server's own messages begin with a small letter; the module's, with a capital.
  IF v_msg ~ '^[a-z]' THEN
    RETURN 'O banco de dados recusou a operação.' || E'\n' || v_msg;
  END IF;
  RETURN NULLIF(v_msg, '');
END
$$;
