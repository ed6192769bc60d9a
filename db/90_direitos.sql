-- The application role's rights. What it reads, table by table: SELECT on what the module's
-- statements read, and nothing else in the module's schemas (00_base.sql grants by default only
-- the routines; the administrative tables get theirs where they are made,
-- orvex.tabela_administrativa). The tables of the windows (the write rights' `principal` and
-- `filha`) are read with their writes; the list below is of the others. What it writes is made
-- at the end from the write rights (orvex.direito_escrita, db/04), with the server's checks of
-- db/45: INSERT and UPDATE of each column a right lets some login write, DELETE where one lets a
-- row be deleted, USAGE alone on the sequences the keys are drawn from (so that no login sets a
-- sequence back). A column without a row, or written by a routine only, takes no value from a
-- login: the host's tables, the product's stamps, the invoice's number.
--
-- The reads are derived from the statements, and so are the writes the table grants:
-- tests/db/direitos_test.cpp reads every statement the suites sent and every one written in the
-- module's sources and fails on a need without its grant and on a grant that nothing needs. Run
-- with ORVEX_DIREITOS_GERA=<file> it writes the list as the statements need it.
-- One table reads by column where it is made: orvex_mat.integracao_log (11_integracao.sql), whose
-- endpoint's raw answer (json_retorno) is the administrator's alone; its SELECT is left out here.

GRANT SELECT ON orvex.clausula_in TO orvex_user;
GRANT SELECT ON orvex.orvex_session TO orvex_user;
GRANT SELECT ON orvex.parametro_log TO orvex_user;
GRANT SELECT ON orvex.v_posicao_etiqueta TO orvex_user;
GRANT SELECT ON orvex_coop.propriedade_rural TO orvex_user;
GRANT SELECT ON orvex_fin.cep TO orvex_user;
GRANT SELECT ON orvex_fin.cidade TO orvex_user;
GRANT SELECT ON orvex_fin.cliente TO orvex_user;
GRANT SELECT ON orvex_fin.especie_titulo TO orvex_user;
GRANT SELECT ON orvex_fin.titulo_pagar TO orvex_user;
GRANT SELECT ON orvex_fis.classificacao_fiscal TO orvex_user;
GRANT SELECT ON orvex_fis.classificacao_item_nfe TO orvex_user;
GRANT SELECT ON orvex_fis.empresa TO orvex_user;
GRANT SELECT ON orvex_fis.genero_item TO orvex_user;
GRANT SELECT ON orvex_fis.inconsistencia_contabilizacao TO orvex_user;
GRANT SELECT ON orvex_fis.tipo_item_efd TO orvex_user;
GRANT SELECT ON orvex_ger.historico_workflow TO orvex_user;
GRANT SELECT ON orvex_mat.almoxarifado TO orvex_user;
GRANT SELECT ON orvex_mat.camara TO orvex_user;
GRANT SELECT ON orvex_mat.categoria_nota_entrada TO orvex_user;
GRANT SELECT ON orvex_mat.ean_homologado TO orvex_user;
GRANT SELECT ON orvex_mat.endereco_almoxarifado TO orvex_user;
GRANT SELECT ON orvex_mat.estado TO orvex_user;
GRANT SELECT ON orvex_mat.fornecedor TO orvex_user;
GRANT SELECT ON orvex_mat.grupo TO orvex_user;
GRANT SELECT ON orvex_mat.historico_bloqueio_material TO orvex_user;
GRANT SELECT ON orvex_mat.identificacao TO orvex_user;
GRANT SELECT ON orvex_mat.item_entrada TO orvex_user;
GRANT SELECT ON orvex_mat.marca TO orvex_user;
GRANT SELECT ON orvex_mat.motivo_bloqueio_material TO orvex_user;
GRANT SELECT ON orvex_mat.natureza_operacao TO orvex_user;
GRANT SELECT ON orvex_mat.nota_entrada TO orvex_user;
GRANT SELECT ON orvex_mat.nota_saida_sequencia TO orvex_user;
GRANT SELECT ON orvex_mat.tipo_embalagem TO orvex_user;
GRANT SELECT ON orvex_mat.tributacao_entrada TO orvex_user;
GRANT SELECT ON orvex_mat.unidade_medida TO orvex_user;
GRANT SELECT ON orvex_mat.v_almoxarifado TO orvex_user;
GRANT SELECT ON orvex_mat.v_conversao_unidade TO orvex_user;
GRANT SELECT ON orvex_mat.v_material_fornecedor TO orvex_user;
GRANT SELECT ON orvex_pcp.cor TO orvex_user;
GRANT SELECT ON orvex_pcp.familia_composicao_produto TO orvex_user;
GRANT SELECT ON orvex_pcp.grupo TO orvex_user;
GRANT SELECT ON orvex_pcp.idioma TO orvex_user;
GRANT SELECT ON orvex_pcp.processo TO orvex_user;
GRANT SELECT ON orvex_pec.inspecao_federal TO orvex_user;
GRANT SELECT ON orvex_pec.propriedade_rural TO orvex_user;
GRANT SELECT ON orvex_rh.funcionario TO orvex_user;
GRANT SELECT ON orvex_ven.conta_corrente_produto TO orvex_user;
GRANT SELECT ON orvex_ven.embalagem TO orvex_user;
GRANT SELECT ON orvex_ven.entidade TO orvex_user;
GRANT SELECT ON orvex_ven.especie_volume TO orvex_user;
GRANT SELECT ON orvex_ven.grupo_icms TO orvex_user;
GRANT SELECT ON orvex_ven.grupo_picking TO orvex_user;
GRANT SELECT ON orvex_ven.item_pedido TO orvex_user;
GRANT SELECT ON orvex_ven.layout_exp TO orvex_user;
GRANT SELECT ON orvex_ven.linha TO orvex_user;
GRANT SELECT ON orvex_ven.log_produto_fiscal TO orvex_user;
GRANT SELECT ON orvex_ven.parametros TO orvex_user;
GRANT SELECT ON orvex_ven.pedido TO orvex_user;
GRANT SELECT ON orvex_ven.tipo_conservacao TO orvex_user;
GRANT SELECT ON orvex_ven.transportadora TO orvex_user;
GRANT SELECT ON orvex_ven.v_categoria_sif TO orvex_user;
GRANT SELECT ON orvex_ven.v_produto TO orvex_user;

-- The writes, from the write rights, table by table: its server's checks (the triggers of db/45)
-- and its grants in one step, so that no table is granted a write without its checks and a
-- table without a row is granted none. A window's table (`tipo` principal or filha) is read by
-- its windows: it is granted SELECT here too, unless it grants its reads by column where it is
-- made. A row that names no table, a view written otherwise than by the session's own rows, or
-- a column without its table's row stops the load, naming it. Run again after a change of the
-- rights: it replaces what it made.
CREATE PROCEDURE orvex.aplica_direitos_escrita()
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  r        record;
  v_tipo   "char";
  v_escreve boolean;
BEGIN
  FOR r IN
    SELECT d.tabela,
           l.coluna IS NOT NULL AS tem_linha,
           l.tipo, l.incluir AS incluir_linha, l.excluir,
           pg_catalog.string_agg(pg_catalog.quote_ident(d.coluna), ', ' ORDER BY d.coluna)
             FILTER (WHERE d.coluna <> '' AND d.incluir IS NOT NULL AND d.incluir <> 'ROTINA') AS incluir,
           pg_catalog.string_agg(pg_catalog.quote_ident(d.coluna), ', ' ORDER BY d.coluna)
             FILTER (WHERE d.coluna <> '' AND d.alterar IS NOT NULL AND d.alterar <> 'ROTINA') AS alterar,
           COALESCE(pg_catalog.bool_or(d.coluna <> '' AND (d.incluir IS NOT NULL AND d.incluir NOT IN ('ROTINA', 'SESSAO', 'TELA') OR
                                                           d.alterar IS NOT NULL AND d.alterar NOT IN ('ROTINA', 'SESSAO', 'TELA') OR
                                                           d.sequencia IS NOT NULL)), false)
             OR COALESCE(pg_catalog.bool_or(d.coluna = '' AND d.registro IS NOT NULL), false) AS colunas
      FROM orvex.direito_escrita d
      LEFT JOIN orvex.direito_escrita l ON l.tabela = d.tabela AND l.coluna = ''
     GROUP BY d.tabela, l.coluna, l.tipo, l.incluir, l.excluir
     ORDER BY d.tabela
  LOOP
    IF NOT r.tem_linha THEN
      RAISE EXCEPTION 'orvex.direito_escrita: % has rows of its columns but no row of its own (coluna '''')', r.tabela;
    END IF;
    v_tipo := (SELECT c.relkind FROM pg_catalog.pg_class c WHERE c.oid = pg_catalog.to_regclass(r.tabela));
    IF v_tipo IS NULL THEN
      RAISE EXCEPTION 'orvex.direito_escrita: % names no table', r.tabela;
    END IF;
    CONTINUE WHEN v_tipo = 'S';  -- a sequence: below
    v_escreve := r.excluir IS NOT NULL OR r.incluir IS NOT NULL OR r.alterar IS NOT NULL;
    IF v_tipo = 'v' THEN
      -- a view of the session's own rows (each session sees only its own)
      IF v_escreve AND (COALESCE(r.incluir_linha, r.excluir, '') <> 'SESSAO' OR r.colunas) THEN
        RAISE EXCEPTION 'orvex.direito_escrita: % is a view: only the session''s own rows (SESSAO) are written through one', r.tabela;
      END IF;
    ELSIF v_tipo IN ('r', 'p') THEN
      IF v_escreve THEN
        EXECUTE pg_catalog.format(
          'CREATE OR REPLACE TRIGGER direitos_da_tela BEFORE INSERT OR UPDATE OR DELETE ON %s '
          'FOR EACH STATEMENT EXECUTE FUNCTION orvex.direitos_da_tela()', r.tabela);
      END IF;
      IF v_escreve AND r.colunas THEN
        EXECUTE pg_catalog.format(
          'CREATE OR REPLACE TRIGGER direitos_das_colunas BEFORE INSERT OR UPDATE ON %s '
          'FOR EACH ROW EXECUTE FUNCTION orvex.direitos_das_colunas()', r.tabela);
      END IF;
    ELSE
      RAISE EXCEPTION 'orvex.direito_escrita: % is neither a table, a view nor a sequence', r.tabela;
    END IF;
    IF r.tipo IN ('principal', 'filha')
       AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_attribute a, pg_catalog.aclexplode(a.attacl) x
                        WHERE a.attrelid = pg_catalog.to_regclass(r.tabela) AND a.attacl IS NOT NULL
                          AND x.grantee = 'orvex_user'::pg_catalog.regrole AND x.privilege_type = 'SELECT') THEN
      EXECUTE pg_catalog.format('GRANT SELECT ON %s TO orvex_user', r.tabela);
    END IF;
    IF r.excluir IS NOT NULL THEN
      EXECUTE pg_catalog.format('GRANT DELETE ON %s TO orvex_user', r.tabela);
    END IF;
    IF r.incluir IS NOT NULL THEN
      EXECUTE pg_catalog.format('GRANT INSERT (%s) ON %s TO orvex_user', r.incluir, r.tabela);
    END IF;
    IF r.alterar IS NOT NULL THEN
      EXECUTE pg_catalog.format('GRANT UPDATE (%s) ON %s TO orvex_user', r.alterar, r.tabela);
    END IF;
  END LOOP;
  FOR r IN SELECT d.sequencia FROM orvex.direito_escrita d WHERE d.sequencia IS NOT NULL
           UNION
           SELECT d.tabela FROM orvex.direito_escrita d
            WHERE d.coluna = '' AND pg_catalog.to_regclass(d.tabela) IN
                  (SELECT c.oid FROM pg_catalog.pg_class c WHERE c.relkind = 'S') LOOP
    EXECUTE pg_catalog.format('GRANT USAGE ON SEQUENCE %s TO orvex_user', r.sequencia);
  END LOOP;
END
$$;
REVOKE EXECUTE ON PROCEDURE orvex.aplica_direitos_escrita() FROM PUBLIC, orvex_user;
CALL orvex.aplica_direitos_escrita();
