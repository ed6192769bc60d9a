-- The server's checks of the write rights, made from orvex.direito_escrita (db/04): a statement
-- trigger on each table of it for the screen rights and the right to add or delete a row, and a
-- row trigger on each table with column rules for the columns a new row gives or a change
-- changes. Both read the table when they run, so a changed row takes effect at once. They are
-- attached by db/90 (orvex.aplica_direitos_escrita) in the same step that grants the table's
-- writes: no table is granted a write without them.
--
-- * Screen rights (orvex.permissao_tela, the rule of pkg_orvex: the login's row for the screen,
--   else its '*' row; a flag of 1 forbids): a table belongs to the list windows that write it
--   (`telas`; the product editor writes a product's technical sheet too), and a write is allowed
--   when one of them allows it. The main table of a window follows each flag (insert, change,
--   delete); the rows inside a record (`filha`: the product's lists, a sheet's items) are written
--   while their record is made or changed: a new one where the login may change, or may insert
--   and the record (`registro`) is one the transaction wrote itself (the record's xmin still in
--   progress: the server's own knowledge, not the client's); a change where it may change, a
--   delete where it may change or delete.
-- * Product rights (orvex_ven.permissao_produto): research and development (PD), fiscal (FISCAL)
--   or either (PRODUTO); a login with neither writes none of the product's rows.
-- The checks read only the rights tables, which every login of the module reads, and run as the
-- caller.

-- The login's product rights: research and development, fiscal.
CREATE FUNCTION orvex.direitos_produto(OUT pd boolean, OUT fiscal boolean)
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT COALESCE(pg_catalog.bool_or(pp.pesquisa_desenvolvimento = 1), false),
         COALESCE(pg_catalog.bool_or(pp.fiscal = 1), false)
    FROM orvex_ven.permissao_produto pp
   WHERE pg_catalog.upper(pp.usuario) = pg_catalog.upper(session_user::pg_catalog.text)
$$;

-- Whether a right of the table lets the login write: TELA and SESSAO are held elsewhere (the
-- screen check, the session's own rows), PD, FISCAL and PRODUTO by the product rights; the others
-- let no login choose the value.
CREATE FUNCTION orvex.direito_permite(p_direito text, p_pd boolean, p_fiscal boolean)
RETURNS boolean
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT CASE p_direito
           WHEN 'TELA' THEN true
           WHEN 'SESSAO' THEN true
           WHEN 'PD' THEN p_pd
           WHEN 'FISCAL' THEN p_fiscal
           WHEN 'PRODUTO' THEN p_pd OR p_fiscal
           ELSE false
         END
$$;

-- Whether one of the screens (a list, 'F_A,F_B') lets the login insert, change or delete
-- ('incluir', 'alterar', 'excluir'): its row for the screen, else its '*' row; no row allows.
CREATE FUNCTION orvex.telas_permitem(p_telas text, p_acao text)
RETURNS boolean
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT COALESCE(pg_catalog.bool_or(CASE p_acao
                                       WHEN 'incluir' THEN COALESCE(p.no_insert, 0) <> 1
                                       WHEN 'alterar' THEN COALESCE(p.no_update, 0) <> 1
                                       ELSE COALESCE(p.no_delete, 0) <> 1
                                     END), false)
    FROM pg_catalog.unnest(pg_catalog.string_to_array(p_telas, ',')) t (tela)
    LEFT JOIN LATERAL (SELECT r.no_insert, r.no_update, r.no_delete
                         FROM orvex.permissao_tela r
                        WHERE pg_catalog.upper(r.usuario) = pg_catalog.upper(session_user::pg_catalog.text)
                          AND pg_catalog.upper(r.tela) IN (t.tela, '*')
                        ORDER BY (r.tela = '*')
                        LIMIT 1) p ON true
$$;

-- Whether a row whose xmin is this is one the current transaction (or one of its
-- subtransactions) wrote: a row the reader sees whose writer is still in progress is its own.
-- The row's 32-bit xmin is widened to the nearest full id of the transaction's own (a
-- subtransaction's id is newer than its transaction's); an id that turns out to lie in the future
-- (the raw xmin of a row frozen long ago) is no writer in progress.
CREATE FUNCTION orvex.da_transacao(p_xmin xid)
RETURNS boolean
LANGUAGE plpgsql VOLATILE
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_atual bigint := pg_catalog.pg_current_xact_id()::pg_catalog.text::bigint;
  v_dif   bigint;
  v_xid   bigint;
BEGIN
  v_dif := ((p_xmin::pg_catalog.text::bigint - (v_atual & 4294967295)) % 4294967296 + 4294967296) % 4294967296;
  IF v_dif >= 2147483648 THEN
    v_dif := v_dif - 4294967296;
  END IF;
  v_xid := v_atual + v_dif;
  IF v_xid < 3 THEN
    RETURN false;
  END IF;
  IF v_dif <= 0 THEN
    RETURN pg_catalog.pg_xact_status(v_xid::pg_catalog.text::pg_catalog.xid8) IS NOT DISTINCT FROM 'in progress';
  END IF;
  BEGIN
    RETURN pg_catalog.pg_xact_status(v_xid::pg_catalog.text::pg_catalog.xid8) IS NOT DISTINCT FROM 'in progress';
  EXCEPTION WHEN invalid_parameter_value THEN
    RETURN false;
  END;
END
$$;

CREATE FUNCTION orvex.direitos_da_tela()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_tabela   pg_catalog.text := TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME;
  v_usuario  pg_catalog.text := session_user;
  d          orvex.direito_escrita;
  v_permite  boolean := false;
  v_pd       boolean;
  v_fiscal   boolean;
  v_direito  pg_catalog.text;
  v_acao     pg_catalog.text;
BEGIN
  IF pg_catalog.pg_has_role(session_user, 'orvex_admin', 'MEMBER') THEN
    RETURN NULL;
  END IF;
  SELECT r.* INTO d FROM orvex.direito_escrita r WHERE r.tabela = v_tabela AND r.coluna = '';
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Usuário (%) sem permissão para gravar registros de %.', v_usuario, v_tabela
      USING ERRCODE = 'insufficient_privilege';
  END IF;

  IF COALESCE(d.tipo, '') NOT IN ('', 'nenhuma') THEN
    v_permite := CASE
      WHEN d.tipo = 'principal' AND TG_OP = 'INSERT' THEN orvex.telas_permitem(d.telas, 'incluir')
      WHEN d.tipo = 'principal' AND TG_OP = 'UPDATE' THEN orvex.telas_permitem(d.telas, 'alterar')
      WHEN d.tipo = 'principal' THEN orvex.telas_permitem(d.telas, 'excluir')
      -- (a new row in a stored record takes the right to change: the row trigger holds it)
      WHEN TG_OP = 'INSERT' THEN orvex.telas_permitem(d.telas, 'incluir') OR orvex.telas_permitem(d.telas, 'alterar')
      WHEN TG_OP = 'UPDATE' THEN orvex.telas_permitem(d.telas, 'alterar')
      ELSE orvex.telas_permitem(d.telas, 'alterar') OR orvex.telas_permitem(d.telas, 'excluir')
    END;
    IF NOT v_permite THEN
      v_acao := CASE TG_OP WHEN 'INSERT' THEN 'incluir' WHEN 'UPDATE' THEN 'alterar' ELSE 'excluir' END;
      RAISE EXCEPTION 'Usuário (%) sem permissão para % registros de %.', v_usuario, v_acao, v_tabela
        USING ERRCODE = 'insufficient_privilege';
    END IF;
  END IF;

  -- A new row and a delete take the table's own right; a change is held column by column. A
  -- record's delete takes its rows along (the keys' ON DELETE CASCADE, a trigger's own delete):
  -- the record's right was held.
  v_direito := CASE TG_OP WHEN 'INSERT' THEN d.incluir
                          WHEN 'DELETE' THEN CASE WHEN pg_catalog.pg_trigger_depth() = 1 THEN d.excluir END END;
  IF v_direito IS NOT NULL AND v_direito IN ('PD', 'FISCAL', 'PRODUTO') THEN
    SELECT r.pd, r.fiscal INTO v_pd, v_fiscal FROM orvex.direitos_produto() r;
    IF NOT orvex.direito_permite(v_direito, v_pd, v_fiscal) THEN
      RAISE EXCEPTION 'Usuário (%) não possui permissão para % Produtos. Verifique o cadastro de Permissão Produto.',
                      v_usuario,
                      CASE WHEN TG_TABLE_NAME IN ('historico_bloqueio_material', 'hist_bloqueio_material_anexos')
                             THEN 'Bloquear/Desbloquear'
                           WHEN v_tabela = 'orvex_ven.produto' AND TG_OP = 'INSERT' THEN 'Incluir Novos'
                           WHEN v_tabela = 'orvex_ven.produto' THEN 'Excluir'
                           ELSE 'Alterar' END
        USING ERRCODE = 'insufficient_privilege';
    END IF;
  END IF;
  RETURN NULL;
END
$$;

-- A row's columns: what a new row gives and what a change changes, each held by its column's
-- right; the server's values put in; a key the sequence has not given refused.
CREATE FUNCTION orvex.direitos_das_colunas()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_tabela   pg_catalog.text := TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME;
  v_usuario  pg_catalog.text := session_user;
  v_produto  boolean := TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME = 'orvex_ven.produto';
  v_velho    pg_catalog.jsonb;
  v_novo     pg_catalog.jsonb;
  v_servidor pg_catalog.jsonb := '{}';
  v_faltam   pg_catalog.jsonb := '{}';
  v_padrao   pg_catalog.jsonb;
  v_padrao_lido boolean := false;
  v_pd       boolean;
  v_fiscal   boolean;
  v_valor    pg_catalog.jsonb;
  v_ultimo   bigint;
  v_direito  pg_catalog.text;
  v_copia    boolean;
  v_primeira pg_catalog.text;
  v_linha    orvex.direito_escrita;
  c          orvex.direito_escrita;
BEGIN
  IF pg_catalog.pg_has_role(session_user, 'orvex_admin', 'MEMBER') THEN
    RETURN NEW;
  END IF;
  SELECT r.* INTO v_linha FROM orvex.direito_escrita r WHERE r.tabela = v_tabela AND r.coluna = '';
  -- A new row inside a stored record changes that record.
  IF TG_OP = 'INSERT' AND v_linha.registro IS NOT NULL AND NOT orvex.telas_permitem(v_linha.telas, 'alterar') THEN
    EXECUTE pg_catalog.format('SELECT orvex.da_transacao(p.xmin) FROM %s p WHERE p.%I = ($1).%I',
                              pg_catalog.regexp_replace(v_linha.registro, '\.[^.]*$', ''),
                              pg_catalog.regexp_replace(v_linha.registro, '^.*\.', ''),
                              pg_catalog.regexp_replace(v_linha.registro, '^.*\.', ''))
      INTO v_copia USING NEW;
    IF v_copia IS NOT TRUE THEN
      RAISE EXCEPTION 'Usuário (%) sem permissão para alterar registros de %.',
                      v_usuario, pg_catalog.regexp_replace(v_linha.registro, '\.[^.]*$', '')
        USING ERRCODE = 'insufficient_privilege';
    END IF;
    v_copia := NULL;
  END IF;
  SELECT r.pd, r.fiscal INTO v_pd, v_fiscal FROM orvex.direitos_produto() r;
  v_novo := pg_catalog.to_jsonb(NEW);
  IF TG_OP = 'UPDATE' THEN
    v_velho := pg_catalog.to_jsonb(OLD);
  END IF;
  FOR c IN SELECT d.* FROM orvex.direito_escrita d WHERE d.tabela = v_tabela AND d.coluna <> '' ORDER BY d.coluna LOOP
    v_direito := CASE TG_OP WHEN 'INSERT' THEN c.incluir ELSE c.alterar END;
    CONTINUE WHEN v_direito IS NULL;  -- no grant: the statement cannot name it
    v_valor := v_novo OPERATOR(pg_catalog.->) c.coluna::pg_catalog.text;
    IF v_direito = 'SERVIDOR' THEN
      IF c.novo IS NOT NULL THEN
        v_servidor := v_servidor OPERATOR(pg_catalog.||) pg_catalog.jsonb_build_object(c.coluna, c.novo);
      ELSIF TG_OP = 'UPDATE' THEN
        v_servidor := v_servidor OPERATOR(pg_catalog.||)
                      pg_catalog.jsonb_build_object(c.coluna, v_velho OPERATOR(pg_catalog.->) c.coluna::pg_catalog.text);
      END IF;
      CONTINUE;
    END IF;
    IF TG_OP = 'UPDATE' THEN
      CONTINUE WHEN v_valor IS NOT DISTINCT FROM v_velho OPERATOR(pg_catalog.->) c.coluna::pg_catalog.text;
    END IF;
    IF TG_OP = 'INSERT' AND c.sequencia IS NOT NULL AND v_valor IS NOT NULL
       AND pg_catalog.jsonb_typeof(v_valor) = 'number' THEN
      v_ultimo := pg_catalog.pg_sequence_last_value(c.sequencia::pg_catalog.regclass);
      IF v_ultimo IS NULL OR (v_novo OPERATOR(pg_catalog.->>) c.coluna::pg_catalog.text)::pg_catalog.numeric > v_ultimo THEN
        RAISE EXCEPTION 'Usuário (%) sem permissão para escolher a chave % de %: ela vem da sequência %.',
                        v_usuario, pg_catalog.upper(c.coluna), v_tabela, c.sequencia
          USING ERRCODE = 'insufficient_privilege';
      END IF;
    END IF;
    IF v_direito = 'EMPRESA' THEN
      -- (a session without a company writes none)
      IF COALESCE(v_valor, 'null') IS DISTINCT FROM COALESCE(pg_catalog.to_jsonb(pkg_orvex.empresa_da_sessao()), 'null') THEN
        RAISE EXCEPTION 'Usuário (%) sem permissão para gravar % de % para a empresa %: a empresa da sessão é %.',
                        v_usuario, pg_catalog.upper(c.coluna), v_tabela,
                        COALESCE(v_novo OPERATOR(pg_catalog.->>) c.coluna::pg_catalog.text, '(nenhuma)'),
                        COALESCE(pkg_orvex.empresa_da_sessao()::pg_catalog.text, '(nenhuma)')
          USING ERRCODE = 'insufficient_privilege';
      END IF;
      CONTINUE;
    END IF;
    CONTINUE WHEN orvex.direito_permite(CASE WHEN c.regra THEN 'PRODUTO' ELSE v_direito END, v_pd, v_fiscal);
    -- the value every login may give: the new row's own (the record's default), or what a change
    -- of a column no login changes may set
    CONTINUE WHEN c.novo IS NOT NULL AND v_valor IS NOT DISTINCT FROM c.novo
                  AND (TG_OP = 'INSERT' OR v_direito = 'NINGUEM');
    IF TG_OP = 'UPDATE' THEN
      IF v_produto THEN
        RAISE EXCEPTION 'Usuário (%) não possui permissão para alterar o campo % do Produto. Verifique o cadastro de Permissão Produto.',
                        v_usuario, pg_catalog.upper(c.coluna)
          USING ERRCODE = 'insufficient_privilege';
      END IF;
      RAISE EXCEPTION 'Usuário (%) não possui permissão para alterar o campo % de %. Verifique o cadastro de Permissão Produto.',
                      v_usuario, pg_catalog.upper(c.coluna), v_tabela
        USING ERRCODE = 'insufficient_privilege';
    END IF;
    -- a new row: empty, or the default of the row it takes its defaults from
    CONTINUE WHEN v_valor IS NULL OR v_valor = 'null'::pg_catalog.jsonb;
    IF NOT v_padrao_lido THEN
      IF v_linha.padrao IS NOT NULL THEN
        -- 'schema.table.column': the row of that table whose column is this row's same column
        EXECUTE pg_catalog.format('SELECT pg_catalog.to_jsonb(p) FROM %s p WHERE p.%I = ($1 OPERATOR(pg_catalog.->>) %L)::pg_catalog.numeric',
                                  pg_catalog.regexp_replace(v_linha.padrao, '\.[^.]*$', ''),
                                  pg_catalog.regexp_replace(v_linha.padrao, '^.*\.', ''),
                                  pg_catalog.regexp_replace(v_linha.padrao, '^.*\.', ''))
          INTO v_padrao USING v_novo;
      END IF;
      v_padrao_lido := true;
    END IF;
    CONTINUE WHEN v_padrao IS NOT NULL AND v_padrao ? c.coluna
                  AND v_valor IS NOT DISTINCT FROM v_padrao OPERATOR(pg_catalog.->) c.coluna::pg_catalog.text;
    v_primeira := COALESCE(v_primeira, c.coluna);
    v_faltam := v_faltam OPERATOR(pg_catalog.||) pg_catalog.jsonb_build_object(c.coluna, v_valor);
  END LOOP;
  -- A new row whose columns of a right the login lacks are a stored row's: a copy.
  IF v_primeira IS NOT NULL THEN
    EXECUTE pg_catalog.format('SELECT EXISTS (SELECT 1 FROM %s o WHERE pg_catalog.to_jsonb(o) OPERATOR(pg_catalog.@>) $1)', v_tabela)
      INTO v_copia USING v_faltam;
    IF NOT v_copia THEN
      IF v_produto THEN
        RAISE EXCEPTION 'Usuário (%) não possui permissão para informar o campo % do Produto. Verifique o cadastro de Permissão Produto.',
                        v_usuario, pg_catalog.upper(v_primeira)
          USING ERRCODE = 'insufficient_privilege';
      END IF;
      RAISE EXCEPTION 'Usuário (%) não possui permissão para informar o campo % de %. Verifique o cadastro de Permissão Produto.',
                      v_usuario, pg_catalog.upper(v_primeira), v_tabela
        USING ERRCODE = 'insufficient_privilege';
    END IF;
  END IF;
  IF v_servidor <> '{}'::pg_catalog.jsonb THEN
    NEW := pg_catalog.jsonb_populate_record(NEW, v_servidor);
  END IF;
  RETURN NEW;
END
$$;
