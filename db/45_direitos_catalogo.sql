-- The rights of the windows, held by the server for the catalogue's own tables: a login writes a
-- row of them over plain SQL only where its rights let the windows write it.
--
-- * Screen rights (orvex.permissao_tela, the rule of pkg_orvex: the login's row for the screen,
--   else its '*' row; a flag of 1 forbids): a table belongs to the list windows that write it
--   (F_PRODUTOS, F_FICHATECNICA, F_FAMILIA; the product editor writes a product's technical sheet
--   too), and a write is allowed when one of them allows it. The main table of a window follows
--   each flag (insert, change, delete); the rows inside a record (the product's lists, a sheet's
--   items) are written while their record is made or changed: a new one where the login may
--   insert or change, a change where it may change, a delete where it may change or delete (the
--   record's delete takes its rows along).
-- * Product rights (orvex_ven.permissao_produto): a new product and a product's delete take the
--   research-and-development right, a change, the product's own rows and the block history either
--   right; a login with neither writes none of them. Which of the product's columns a change
--   takes which right for is db/46_direitos_colunas_produto.sql's (the editor's groups).
-- * A superuser or an administrator (orvex_admin) is not held by them.
-- The checks run once per statement, before it, as the caller (they read only the rights tables,
-- which every login of the module reads); a refusal is SQLSTATE 42501 with the windows' message.

CREATE FUNCTION orvex.direitos_da_tela()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_telas    pg_catalog.text[] := pg_catalog.string_to_array(TG_ARGV[0], ',');
  v_tipo     pg_catalog.text := TG_ARGV[1];   -- principal | filha | nenhuma
  v_produto  pg_catalog.text := TG_ARGV[2];   -- inclusao_pd | qualquer | (empty)
  v_usuario  pg_catalog.text := session_user;
  v_tela     pg_catalog.text;
  v_permite  boolean := false;
  p          orvex.permissao_tela;
  v_pd       boolean;
  v_fiscal   boolean;
  v_acao     pg_catalog.text;
BEGIN
  IF pg_catalog.pg_has_role(session_user, 'orvex_admin', 'MEMBER') THEN
    RETURN NULL;
  END IF;

  IF v_tipo <> 'nenhuma' THEN
    FOREACH v_tela IN ARRAY v_telas LOOP
      p := NULL;
      SELECT r.* INTO p
        FROM orvex.permissao_tela r
       WHERE pg_catalog.upper(r.usuario) = pg_catalog.upper(v_usuario)
         AND pg_catalog.upper(r.tela) IN (v_tela, '*')
       ORDER BY (r.tela = '*')
       LIMIT 1;
      v_permite := v_permite OR CASE
        WHEN v_tipo = 'principal' AND TG_OP = 'INSERT' THEN COALESCE(p.no_insert, 0) <> 1
        WHEN v_tipo = 'principal' AND TG_OP = 'UPDATE' THEN COALESCE(p.no_update, 0) <> 1
        WHEN v_tipo = 'principal' THEN COALESCE(p.no_delete, 0) <> 1
        WHEN TG_OP = 'INSERT' THEN COALESCE(p.no_insert, 0) <> 1 OR COALESCE(p.no_update, 0) <> 1
        WHEN TG_OP = 'UPDATE' THEN COALESCE(p.no_update, 0) <> 1
        ELSE COALESCE(p.no_update, 0) <> 1 OR COALESCE(p.no_delete, 0) <> 1
      END;
    END LOOP;
    IF NOT v_permite THEN
      v_acao := CASE TG_OP WHEN 'INSERT' THEN 'incluir' WHEN 'UPDATE' THEN 'alterar' ELSE 'excluir' END;
      RAISE EXCEPTION 'Usuário (%) sem permissão para % registros de %.', v_usuario, v_acao,
                      TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME
        USING ERRCODE = 'insufficient_privilege';
    END IF;
  END IF;

  IF v_produto <> '' THEN
    SELECT pp.pesquisa_desenvolvimento = 1, pp.fiscal = 1 INTO v_pd, v_fiscal
      FROM orvex_ven.permissao_produto pp
     WHERE pg_catalog.upper(pp.usuario) = pg_catalog.upper(v_usuario);
    v_pd := COALESCE(v_pd, false);
    v_fiscal := COALESCE(v_fiscal, false);
    IF v_produto = 'inclusao_pd' AND TG_OP IN ('INSERT', 'DELETE') AND NOT v_pd THEN
      RAISE EXCEPTION 'Usuário (%) não possui permissão para % Produtos. Verifique o cadastro de Permissão Produto.',
                      v_usuario, CASE TG_OP WHEN 'INSERT' THEN 'Incluir Novos' ELSE 'Excluir' END
        USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NOT (v_pd OR v_fiscal) THEN
      RAISE EXCEPTION 'Usuário (%) não possui permissão para % Produtos. Verifique o cadastro de Permissão Produto.',
                      v_usuario, CASE WHEN TG_TABLE_NAME IN ('historico_bloqueio_material', 'hist_bloqueio_material_anexos')
                                      THEN 'Bloquear/Desbloquear' ELSE 'Alterar' END
        USING ERRCODE = 'insufficient_privilege';
    END IF;
  END IF;
  RETURN NULL;
END
$$;

-- Each table with its windows, its kind and its product right.
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN
    SELECT * FROM (VALUES
      ('orvex_ven.produto',                     'F_PRODUTOS',                'principal', 'inclusao_pd'),
      ('orvex_ven.composicao',                  'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_ven.grupo_produto',               'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_ven.composicao_rastreabilidade',  'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_ven.produto_similar_pallet',      'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_ven.composicao_certificado',      'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_ven.tabela_nutricional',          'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_ven.produto_registro_rotulo',     'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_ven.cota_venda_produto',          'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_ven.produto_ean',                 'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_ven.produto_pcp',                 'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_pcp.padrao_produto',              'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_pcp.imagens_ficha_tecnica',       'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_pcp.revisao_ficha_tecnica',       'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_mat.material',                    'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_mat.estoque',                     'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_mat.conversao_unidade',           'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_mat.material_fornecedor',         'F_PRODUTOS',                'filha',     'qualquer'),
      ('orvex_mat.historico_bloqueio_material', 'F_PRODUTOS',                'nenhuma',   'qualquer'),
      ('orvex_mat.hist_bloqueio_material_anexos', 'F_PRODUTOS',              'nenhuma',   'qualquer'),
      ('orvex_mat.familia',                     'F_FAMILIA',                 'principal', ''),
      ('orvex_pcp.ficha_tecnica',               'F_FICHATECNICA,F_PRODUTOS', 'principal', ''),
      ('orvex_pcp.ficha_tecnica_item',          'F_FICHATECNICA,F_PRODUTOS', 'filha',     ''),
      ('orvex_pcp.ficha_tecnica_item_sub',      'F_FICHATECNICA,F_PRODUTOS', 'filha',     ''),
      ('orvex_pcp.ficha_tecnica_item_cor',      'F_FICHATECNICA,F_PRODUTOS', 'filha',     ''),
      ('orvex_pcp.ficha_tecnica_unidade',       'F_FICHATECNICA,F_PRODUTOS', 'filha',     ''),
      ('orvex_pcp.ficha_tecnica_processo',      'F_FICHATECNICA,F_PRODUTOS', 'filha',     ''),
      ('orvex_pcp.ficha_tecnica_cor',           'F_FICHATECNICA,F_PRODUTOS', 'filha',     '')
    ) AS t (tabela, telas, tipo, produto)
  LOOP
    EXECUTE pg_catalog.format(
      'CREATE TRIGGER direitos_da_tela BEFORE INSERT OR UPDATE OR DELETE ON %s '
      'FOR EACH STATEMENT EXECUTE FUNCTION orvex.direitos_da_tela(%L, %L, %L)',
      r.tabela, r.telas, r.tipo, r.produto);
  END LOOP;
END
$$;
