-- The product's columns by right, held by the server as the product editor holds them: a column
-- in one of the editor's research-and-development containers changes only for a login with that
-- right, one in a fiscal container only for a login with the fiscal right, and while the
-- product awaits approval (the company uses the approval workflow and the material's last
-- block-history row is a request, 'P') neither kind changes, as the editor closes every
-- container then. A column outside every container changes for either right (db/45's check).
--
-- orvex_ven.coluna_direito_produto is the one list of the groups; the editor's suite
-- (produtos_detalhe_tests, colunasPorDireito) holds it to the containers of the editor's
-- controls. `regra` marks the columns the record's own rules write on the user's behalf while
-- the user edits something else (a family's name and defaults, the look-ups' keys, derived and
-- generated values): the editor accepts those whatever the rights, and so does the server.
-- A superuser or an administrator (orvex_admin) is not held by it. A refusal is SQLSTATE 42501
-- with the editor's message.

CREATE TABLE orvex_ven.coluna_direito_produto (
  coluna  varchar(30) NOT NULL,
  campo   varchar(40) NOT NULL,
  direito varchar(6)  NOT NULL,
  regra   boolean     NOT NULL DEFAULT false,
  CONSTRAINT coluna_direito_produto_pk PRIMARY KEY (coluna),
  CONSTRAINT coluna_direito_produto_direito CHECK (direito IN ('PD', 'FISCAL')),
  CONSTRAINT coluna_direito_produto_minuscula CHECK (coluna = lower(coluna))
);
CALL orvex.tabela_administrativa('orvex_ven.coluna_direito_produto');

-- coluna: the column of orvex_ven.produto; campo: the editor's field whose control edits it (the
-- field itself, or the look-up code whose key it is).
INSERT INTO orvex_ven.coluna_direito_produto (coluna, campo, direito, regra) VALUES
  ('apuracao_quantidade_expedida', 'APURACAO_QUANTIDADE_EXPEDIDA', 'PD', false),
  ('caracteristica_produto', 'CARACTERISTICA_PRODUTO', 'PD', false),
  ('codigo_almoxarifado', 'CODIGO_ALMOXARIFADO', 'PD', false),
  ('codigo_barra', 'CODIGO_BARRA', 'PD', true),
  ('codigo_familia', 'CODIGO_FAMILIA', 'PD', false),
  ('codigo_grupo', 'CODIGO_GRUPO', 'PD', false),
  ('codigo_identificacao', 'CODIGO_IDENTIFICACAO', 'PD', false),
  ('codigo_marca', 'CODIGO_MARCA', 'PD', false),
  ('codigo_produto', 'CODIGO_PRODUTO', 'PD', false),
  ('codigo_unidade_medida', 'CODIGO_UNIDADE_MEDIDA', 'PD', false),
  ('codigo_unidade_peso', 'CODIGO_UNIDADE_PESO', 'PD', false),
  ('converte_caixa', 'CONVERTE_CAIXA', 'PD', false),
  ('descricao', 'DESCRICAO_PRODUTO', 'PD', false),
  ('descricao_exportacao', 'DESCRICAO_EXPORTACAO', 'PD', false),
  ('descritivo_emb_secundaria', 'DESCRITIVO_EMB_SECUNDARIA', 'PD', false),
  ('descritivo_embalagem_primaria', 'DESCRITIVO_EMBALAGEM_PRIMARIA', 'PD', false),
  ('dias_validade', 'DIAS_VALIDADE', 'PD', false),
  ('embalagem', 'EMBALAGEM', 'PD', false),
  ('embalagem_coletiva', 'EMBALAGEM_COLETIVA', 'PD', false),
  ('embalagem_individual', 'EMBALAGEM_INDIVIDUAL', 'PD', false),
  ('enderecar_automaticamente', 'ENDERECAR_AUTOMATICAMENTE', 'PD', false),
  ('epdv_quantidade_secundaria', 'EPDV_QUANTIDADE_SECUNDARIA', 'PD', false),
  ('especie_volume', 'ESPECIE_VOLUME', 'PD', false),
  ('forma_expedicao_padrao', 'FORMA_EXPEDICAO_PADRAO', 'PD', false),
  ('forma_movimentacao', 'FORMA_MOVIMENTACAO', 'PD', false),
  ('id_categoria_sif', 'ID_CATEGORIA_SIF', 'PD', false),
  ('id_embalagem', 'ID_EMBALAGEM', 'PD', false),
  ('id_endereco_almoxarifado', 'CODIGO_ENDERECO', 'PD', false),
  ('id_ficha_tecnica', 'CODIGO_FICHA_TECNICA', 'PD', false),
  ('id_grupo', 'CODIGO_GRUPO_RENDIMENTO', 'PD', false),
  ('id_grupo_picking', 'ID_GRUPO_PICKING', 'PD', false),
  ('id_idioma_etiqueta', 'ID_IDIOMA_ETIQUETA', 'PD', false),
  ('id_inspecao_federal', 'CODIGO_INSPECAO', 'PD', false),
  ('id_layout_etq_interna', 'ID_LAYOUT_ETQ_INTERNA', 'PD', false),
  ('id_layout_etq_interna_sec', 'ID_LAYOUT_ETQ_INTERNA_SEC', 'PD', false),
  ('id_layout_etq_pallet', 'ID_LAYOUT_ETQ_PALLET', 'PD', false),
  ('id_layout_test_padrao', 'ID_LAYOUT_TEST_PADRAO', 'PD', false),
  ('id_layout_test_secundario', 'ID_LAYOUT_TEST_SECUNDARIO', 'PD', false),
  ('id_tipo_conservacao', 'ID_TIPO_CONSERVACAO', 'PD', false),
  ('id_tipo_embalagem_primaria', 'ID_TIPO_EMBALAGEM_PRIMARIA', 'PD', false),
  ('marca', 'CODIGO_MARCA', 'PD', false),
  ('movimentacao_producao', 'MOVIMENTACAO_PRODUCAO', 'PD', false),
  ('multiplas_etq_expedicao', 'MULTIPLAS_ETQ_EXPEDICAO', 'PD', false),
  ('multiplas_etq_expedicao_imp', 'MULTIPLAS_ETQ_EXPEDICAO_IMP', 'PD', false),
  ('natureza', 'NATUREZA', 'PD', false),
  ('obs_adic_emb_secundaria', 'OBS_ADIC_EMB_SECUNDARIA', 'PD', false),
  ('obs_adic_embalagem_primaria', 'OBS_ADIC_EMBALAGEM_PRIMARIA', 'PD', false),
  ('observacao', 'OBSERVACAO', 'PD', false),
  ('permite_pedido_sem_leitor', 'PERMITE_PEDIDO_SEM_LEITOR', 'PD', false),
  ('permite_peso_padrao', 'PERMITE_PESO_PADRAO', 'PD', false),
  ('peso_bruto', 'PESO_BRUTO', 'PD', false),
  ('peso_exped_maximo', 'PESO_EXPED_MAXIMO', 'PD', false),
  ('peso_exped_minimo', 'PESO_EXPED_MINIMO', 'PD', false),
  ('peso_liquido', 'PESO_LIQUIDO', 'PD', false),
  ('peso_peca_maximo', 'PESO_PECA_MAXIMO', 'PD', false),
  ('peso_peca_minimo', 'PESO_PECA_MINIMO', 'PD', false),
  ('registro_rotulo', 'REGISTRO_ROTULO', 'PD', false),
  ('rendimento_composto', 'RENDIMENTO_COMPOSTO', 'PD', false),
  ('romaneio_composicao', 'ROMANEIO_COMPOSICAO', 'PD', false),
  ('sequencial_linha', 'CODIGO_LINHA', 'PD', false),
  ('sexo', 'SEXO', 'PD', false),
  ('tara_balancim', 'TARA_BALANCIM', 'PD', false),
  ('tara_carretilha', 'TARA_CARRETILHA', 'PD', false),
  ('tara_gancheira', 'TARA_GANCHEIRA', 'PD', false),
  ('tara_vara', 'TARA_VARA', 'PD', false),
  ('tipo_classificacao', 'TIPO_CLASSIFICACAO', 'PD', false),
  ('tipo_limite_peso', 'TIPO_LIMITE_PESO', 'PD', false),
  ('tipo_linha', 'TIPO_LINHA', 'PD', false),
  ('tipo_peso_padrao', 'TIPO_PESO_PADRAO', 'PD', false),
  ('utiliza_gancheira', 'UTILIZA_GANCHEIRA', 'PD', false),
  ('utiliza_pre_pesagem', 'UTILIZA_PRE_PESAGEM', 'PD', false),
  ('utiliza_recipiente_industrial', 'UTILIZA_RECIPIENTE_INDUSTRIAL', 'PD', false),
  ('validar_limite_peso', 'VALIDAR_LIMITE_PESO', 'PD', false),
  ('variacao_peso_padrao_maximo', 'VARIACAO_PESO_PADRAO_MAXIMO', 'PD', false),
  ('variacao_peso_padrao_minimo', 'VARIACAO_PESO_PADRAO_MINIMO', 'PD', false),
  ('volume', 'VOLUME', 'PD', false),
  ('aliquota_icms_interno', 'ALIQUOTA_ICMS_INTERNO', 'FISCAL', false),
  ('aliquota_retencao', 'ALIQUOTA_RETENCAO', 'FISCAL', false),
  ('anp_percentual_mixgn', 'ANP_PERCENTUAL_MIXGN', 'FISCAL', false),
  ('codigo_ex_ipi', 'CODIGO_EX_IPI', 'FISCAL', false),
  ('codigo_lst', 'CODIGO_LST', 'FISCAL', false),
  ('codigo_produto_anp', 'CODIGO_PRODUTO_ANP', 'FISCAL', false),
  ('credito_presumido', 'CREDITO_PRESUMIDO', 'FISCAL', false),
  ('desconta_diferenca_icms', 'DESCONTA_DIFERENCA_ICMS', 'FISCAL', false),
  ('descricao_faturamento', 'DESCRICAO_FATURAMENTO', 'FISCAL', false),
  ('descricao_produto_anp', 'DESCRICAO_PRODUTO_ANP', 'FISCAL', false),
  ('destaca_ipi_base_calculo_icms', 'DESTACA_IPI_BASE_CALCULO_ICMS', 'FISCAL', true),
  ('id_classificacao_fiscal', 'CODIGO_CLASSIFICACAO_FISCAL', 'FISCAL', false),
  ('id_classificacao_item_nfe', 'CODIGO_CLASSIFICACAO', 'FISCAL', false),
  ('id_genero_item', 'CODIGO_GENERO', 'FISCAL', false),
  ('id_tipo_item_efd', 'CODIGO_TIPO_EFD', 'FISCAL', false),
  ('nbm', 'NBM', 'FISCAL', false),
  ('numero_recopi', 'NUMERO_RECOPI', 'FISCAL', false),
  ('papel_imune', 'PAPEL_IMUNE', 'FISCAL', false),
  ('sequencial_grupo_icms', 'CODIGO_GRUPO_ICMS', 'FISCAL', false),
  ('substituicao_pis_cofins', 'SUBSTITUICAO_PIS_COFINS', 'FISCAL', false),
  ('substituicao_retencao', 'SUBSTITUICAO_RETENCAO', 'FISCAL', false),
  ('tipo_peca', 'TIPO_PECA', 'FISCAL', false),
  ('utiliza_pagamento_icms', 'UTILIZA_PAGAMENTO_ICMS', 'FISCAL', false),
  ('valor_unitario_retencao', 'VALOR_UNITARIO_RETENCAO', 'FISCAL', false);

CREATE FUNCTION orvex_ven.produto_direitos_colunas()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_usuario  pg_catalog.text := session_user;
  v_velho    pg_catalog.jsonb;
  v_novo     pg_catalog.jsonb;
  v_pd       boolean;
  v_fiscal   boolean;
  v_pendente boolean;
  c          record;
BEGIN
  IF pg_catalog.pg_has_role(session_user, 'orvex_admin', 'MEMBER') THEN
    RETURN NEW;
  END IF;
  SELECT pp.pesquisa_desenvolvimento = 1, pp.fiscal = 1 INTO v_pd, v_fiscal
    FROM orvex_ven.permissao_produto pp
   WHERE pg_catalog.upper(pp.usuario) = pg_catalog.upper(v_usuario);
  v_pd := COALESCE(v_pd, false);
  v_fiscal := COALESCE(v_fiscal, false);
  -- awaiting approval: the editor's test (the session's company uses the workflow and the last
  -- block-history row of the material is a request)
  v_pendente := EXISTS (SELECT 1 FROM orvex_mat.parametro_materiais pm
                         WHERE pm.codigo_empresa::pg_catalog.text = pg_catalog.current_setting('orvex.empresa', true)
                           AND pm.utiliza_workflow_produtos = 1)
            AND EXISTS (SELECT 1 FROM orvex_mat.historico_bloqueio_material h
                         WHERE h.codigo_material = NEW.codigo_material
                           AND h.situacao_aprovacao = 'P'
                           AND h.id_historico_bloqueio_material =
                               (SELECT pg_catalog.max(h2.id_historico_bloqueio_material)
                                  FROM orvex_mat.historico_bloqueio_material h2
                                 WHERE h2.codigo_material = NEW.codigo_material));
  IF v_pd AND v_fiscal AND NOT v_pendente THEN
    RETURN NEW;
  END IF;
  v_velho := pg_catalog.to_jsonb(OLD);
  v_novo := pg_catalog.to_jsonb(NEW);
  FOR c IN SELECT d.coluna, d.direito FROM orvex_ven.coluna_direito_produto d WHERE NOT d.regra ORDER BY d.coluna LOOP
    CONTINUE WHEN NOT (v_velho OPERATOR(pg_catalog.->) c.coluna::pg_catalog.text
                       IS DISTINCT FROM v_novo OPERATOR(pg_catalog.->) c.coluna::pg_catalog.text);
    IF v_pendente THEN
      RAISE EXCEPTION 'Existem Solicitações Pendentes de Aprovação para Este Produto! Aguarde passar pelo Processo de Aprovação para realizar novas alterações!'
        USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF (c.direito = 'PD' AND NOT v_pd) OR (c.direito = 'FISCAL' AND NOT v_fiscal) THEN
      RAISE EXCEPTION 'Usuário (%) não possui permissão para alterar o campo % do Produto. Verifique o cadastro de Permissão Produto.',
                      v_usuario, pg_catalog.upper(c.coluna)
        USING ERRCODE = 'insufficient_privilege';
    END IF;
  END LOOP;
  RETURN NEW;
END
$$;

-- The stamps' columns are in no group: the change stamp (produto_carimba_alteracao) may run first.
CREATE TRIGGER produto_direitos_colunas
  BEFORE UPDATE ON orvex_ven.produto
  FOR EACH ROW EXECUTE FUNCTION orvex_ven.produto_direitos_colunas();
