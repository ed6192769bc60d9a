-- The application role's rights, table by table: what the module's statements need and nothing
-- more (SELECT on what they read; INSERT and UPDATE of the columns they write; DELETE where they
-- delete; USAGE alone on the sequences they draw from, so that no login sets a sequence back).
-- Nothing else in the module's schemas is granted to orvex_user (00_base.sql grants by default
-- only the routines): a table the module never writes, the host's among them, stays read only or
-- out of reach, and a column the module never writes (the product's stamps, which the server
-- sets) takes no value from a login. The administrative tables get theirs where they are made
-- (orvex.tabela_administrativa).
--
-- The list is derived from the statements: tests/db/direitos_test.cpp reads every statement the
-- suites sent and every one written in the module's sources and fails on a need without its
-- grant here and on a grant here that nothing needs. Run with ORVEX_DIREITOS_GERA=<file> it
-- writes the list as the statements need it.
-- One table reads by column where it is made: orvex_mat.integracao_log (11_integracao.sql), whose
-- endpoint's raw answer (json_retorno) is the administrator's alone; its SELECT is left out here.

GRANT SELECT, DELETE ON orvex.clausula_in TO orvex_user;
GRANT INSERT (chave, numero, data, caracter) ON orvex.clausula_in TO orvex_user;
GRANT SELECT, DELETE ON orvex.orvex_session TO orvex_user;
GRANT INSERT (name, c_value, n_value) ON orvex.orvex_session TO orvex_user;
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
GRANT SELECT, DELETE ON orvex_fis.inconsistencia_contabilizacao TO orvex_user;
GRANT SELECT ON orvex_fis.tipo_item_efd TO orvex_user;
GRANT SELECT ON orvex_ger.historico_workflow TO orvex_user;
GRANT SELECT ON orvex_mat.almoxarifado TO orvex_user;
GRANT SELECT ON orvex_mat.camara TO orvex_user;
GRANT SELECT ON orvex_mat.categoria_nota_entrada TO orvex_user;
GRANT SELECT ON orvex_mat.conta_corrente_estoque TO orvex_user;
GRANT UPDATE (documento) ON orvex_mat.conta_corrente_estoque TO orvex_user;
GRANT SELECT, DELETE ON orvex_mat.conversao_unidade TO orvex_user;
GRANT INSERT (codigo_material, unidade_medida_conversao, fator_conversao, unidade_default) ON orvex_mat.conversao_unidade TO orvex_user;
GRANT UPDATE (codigo_material, unidade_medida_conversao, fator_conversao, unidade_default) ON orvex_mat.conversao_unidade TO orvex_user;
GRANT SELECT ON orvex_mat.ean_homologado TO orvex_user;
GRANT SELECT ON orvex_mat.endereco_almoxarifado TO orvex_user;
GRANT SELECT ON orvex_mat.estado TO orvex_user;
GRANT SELECT, DELETE ON orvex_mat.estoque TO orvex_user;
GRANT INSERT (codigo_almoxarifado, codigo_material, id_endereco_almoxarifado, ativo, codigo_unidade_medida, estoque_minimo, estoque_maximo, codigo_identificacao, xyz) ON orvex_mat.estoque TO orvex_user;
GRANT UPDATE (codigo_almoxarifado, codigo_material, id_endereco_almoxarifado, ativo, codigo_unidade_medida, estoque_minimo, estoque_maximo, codigo_identificacao, xyz) ON orvex_mat.estoque TO orvex_user;
GRANT SELECT, DELETE ON orvex_mat.familia TO orvex_user;
GRANT INSERT (codigo_familia, nome, codigo_identificacao, codigo_marca, codigo_unidade_medida, codigo_almoxarifado, id_tipo_item_efd, sequencial_linha, sequencial_grupo_icms, especie_volume, classificacao_xyz, aplicacao_direta, lead_time, forma_compra, tipo_produto, utiliza_produto, margem_venda, metodo_conversao_unidade, obrigatorio_controle_cota, imprime_inventario, lote_validade_compra) ON orvex_mat.familia TO orvex_user;
GRANT UPDATE (nome, codigo_identificacao, codigo_marca, codigo_unidade_medida, codigo_almoxarifado, id_tipo_item_efd, sequencial_linha, sequencial_grupo_icms, especie_volume, classificacao_xyz, aplicacao_direta, lead_time, forma_compra, tipo_produto, utiliza_produto, margem_venda, metodo_conversao_unidade, obrigatorio_controle_cota, imprime_inventario, lote_validade_compra) ON orvex_mat.familia TO orvex_user;
GRANT SELECT ON orvex_mat.fornecedor TO orvex_user;
GRANT SELECT ON orvex_mat.grupo TO orvex_user;
GRANT INSERT (id_hist_bloqueio_mat_anexos, id_historico_bloqueio_material, setor_aprovacao, arquivo) ON orvex_mat.hist_bloqueio_material_anexos TO orvex_user;
GRANT SELECT ON orvex_mat.historico_bloqueio_material TO orvex_user;
GRANT INSERT (id_historico_bloqueio_material, codigo_material, data, motivo, tipo, usuario, id_motivo_bloqueio_material, situacao_aprovacao, usuario_aprovacao, data_aprovacao, setor_aprovacao, codigo_empresa) ON orvex_mat.historico_bloqueio_material TO orvex_user;
GRANT SELECT ON orvex_mat.identificacao TO orvex_user;
GRANT INSERT (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao, json_envio, json_retorno, mensagem_retorno, resolve_integracao) ON orvex_mat.integracao_log TO orvex_user;
GRANT UPDATE (resolve_integracao, id_resolve_integracao) ON orvex_mat.integracao_log TO orvex_user;
GRANT SELECT ON orvex_mat.item_entrada TO orvex_user;
GRANT UPDATE (sequencial_item_entrada) ON orvex_mat.item_entrada TO orvex_user;  -- locked (FOR UPDATE)
GRANT SELECT ON orvex_mat.marca TO orvex_user;
GRANT SELECT ON orvex_mat.material TO orvex_user;
GRANT INSERT (codigo_material, nome, codigo_unidade_medida) ON orvex_mat.material TO orvex_user;
GRANT UPDATE (codigo_material) ON orvex_mat.material TO orvex_user;  -- locked (FOR UPDATE)
GRANT SELECT, DELETE ON orvex_mat.material_fornecedor TO orvex_user;
GRANT INSERT (sequencial_material_fornecedor, codigo_fornecedor, codigo_material, descricao, codigo_unidade_medida, codigo_material_fornecedor, categoria, subcategoria, grupo, subgrupo) ON orvex_mat.material_fornecedor TO orvex_user;
GRANT UPDATE (codigo_fornecedor, codigo_material, descricao, codigo_unidade_medida, codigo_material_fornecedor, categoria, subcategoria, grupo, subgrupo) ON orvex_mat.material_fornecedor TO orvex_user;
GRANT SELECT ON orvex_mat.motivo_bloqueio_material TO orvex_user;
GRANT SELECT ON orvex_mat.natureza_operacao TO orvex_user;
GRANT SELECT ON orvex_mat.nota_entrada TO orvex_user;
GRANT UPDATE (nota_entrada, uso_interno, id_propriedade_rural) ON orvex_mat.nota_entrada TO orvex_user;
GRANT SELECT ON orvex_mat.nota_saida_sequencia TO orvex_user;
GRANT UPDATE ON orvex_mat.nota_saida_sequencia TO orvex_user;  -- LOCK TABLE (the numbering; its trigger lets a login only raise the number)
GRANT USAGE ON SEQUENCE orvex_mat.sq_codigo_material TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_mat.sq_familia TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_mat.sq_hist_bloqueio_mat_anexos TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_mat.sq_historico_bloqueio_material TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_mat.sq_integracao_log TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_mat.sq_material_fornecedor TO orvex_user;
GRANT SELECT ON orvex_mat.tipo_embalagem TO orvex_user;
GRANT SELECT ON orvex_mat.tributacao_entrada TO orvex_user;
GRANT SELECT ON orvex_mat.unidade_medida TO orvex_user;
GRANT SELECT ON orvex_mat.v_almoxarifado TO orvex_user;
GRANT SELECT ON orvex_mat.v_conversao_unidade TO orvex_user;
GRANT SELECT ON orvex_mat.v_material_fornecedor TO orvex_user;
GRANT SELECT ON orvex_pcp.cor TO orvex_user;
GRANT SELECT ON orvex_pcp.familia_composicao_produto TO orvex_user;
GRANT SELECT, DELETE ON orvex_pcp.ficha_tecnica TO orvex_user;
GRANT INSERT (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao, codigo_unidade_medida, fator, caminho_documento, id_cor) ON orvex_pcp.ficha_tecnica TO orvex_user;
GRANT UPDATE (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao, codigo_unidade_medida, fator, caminho_documento) ON orvex_pcp.ficha_tecnica TO orvex_user;
GRANT SELECT ON orvex_pcp.ficha_tecnica_cor TO orvex_user;
GRANT INSERT (id_ficha_tecnica_cor, id_ficha_tecnica, id_cor) ON orvex_pcp.ficha_tecnica_cor TO orvex_user;
GRANT SELECT, DELETE ON orvex_pcp.ficha_tecnica_item TO orvex_user;
GRANT INSERT (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai, tipo, descricao, codigo_material, id_ficha_tecnica_componente, codigo_unidade_medida, id_cor, id_processo, quantidade, consumo_real, tipo_consumo_previsto, tipo_consumo_real, especie, forma_consumo, alteracao_producao, sequencia, gera_item_sub_op, tipo_embalagem) ON orvex_pcp.ficha_tecnica_item TO orvex_user;
GRANT UPDATE (id_ficha_tecnica, id_ficha_tecnica_item_pai, tipo, descricao, codigo_material, id_ficha_tecnica_componente, codigo_unidade_medida, id_cor, id_processo, quantidade, consumo_real, tipo_consumo_previsto, tipo_consumo_real, especie, forma_consumo, alteracao_producao, sequencia, gera_item_sub_op, tipo_embalagem) ON orvex_pcp.ficha_tecnica_item TO orvex_user;
GRANT SELECT, DELETE ON orvex_pcp.ficha_tecnica_item_cor TO orvex_user;
GRANT INSERT (id_ficha_tecnica_item, id_cor, codigo_material) ON orvex_pcp.ficha_tecnica_item_cor TO orvex_user;
GRANT SELECT, DELETE ON orvex_pcp.ficha_tecnica_item_sub TO orvex_user;
GRANT INSERT (id_ficha_tecnica_item_sub, id_ficha_tecnica_item, codigo_material) ON orvex_pcp.ficha_tecnica_item_sub TO orvex_user;
GRANT SELECT, DELETE ON orvex_pcp.ficha_tecnica_processo TO orvex_user;
GRANT INSERT (id_ficha_tecnica_processo, id_ficha_tecnica, id_processo, ordem, agrupar_ordem_producao, agrupar_componente, agrupar_cor, exibir_materia_prima) ON orvex_pcp.ficha_tecnica_processo TO orvex_user;
GRANT UPDATE (id_processo, ordem, agrupar_ordem_producao, agrupar_componente, agrupar_cor, exibir_materia_prima) ON orvex_pcp.ficha_tecnica_processo TO orvex_user;
GRANT SELECT, DELETE ON orvex_pcp.ficha_tecnica_unidade TO orvex_user;
GRANT INSERT (id_ficha_tecnica_unidade, id_ficha_tecnica, codigo_unidade_medida, fator) ON orvex_pcp.ficha_tecnica_unidade TO orvex_user;
GRANT UPDATE (codigo_unidade_medida, fator) ON orvex_pcp.ficha_tecnica_unidade TO orvex_user;
GRANT SELECT ON orvex_pcp.grupo TO orvex_user;
GRANT SELECT ON orvex_pcp.idioma TO orvex_user;
GRANT SELECT, DELETE ON orvex_pcp.imagens_ficha_tecnica TO orvex_user;
GRANT INSERT (id_imagens_ficha_tecnica, sequencial_produto, tipo_imagem, descricao, nome_arquivo) ON orvex_pcp.imagens_ficha_tecnica TO orvex_user;
GRANT UPDATE (id_imagens_ficha_tecnica, sequencial_produto, tipo_imagem, descricao, nome_arquivo, arquivo) ON orvex_pcp.imagens_ficha_tecnica TO orvex_user;
GRANT SELECT, DELETE ON orvex_pcp.padrao_produto TO orvex_user;
GRANT INSERT (id_padrao_produto, sequencial_produto, tipo_padrao, descricao, referencia) ON orvex_pcp.padrao_produto TO orvex_user;
GRANT UPDATE (id_padrao_produto, sequencial_produto, tipo_padrao, descricao, referencia) ON orvex_pcp.padrao_produto TO orvex_user;
GRANT SELECT ON orvex_pcp.processo TO orvex_user;
GRANT SELECT ON orvex_pcp.revisao_ficha_tecnica TO orvex_user;
GRANT UPDATE (numero_revisao) ON orvex_pcp.revisao_ficha_tecnica TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_pcp.sq_ficha_tecnica TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_pcp.sq_ficha_tecnica_cor TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_pcp.sq_ficha_tecnica_item TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_pcp.sq_ficha_tecnica_item_sub TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_pcp.sq_ficha_tecnica_processo TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_pcp.sq_ficha_tecnica_unidade TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_pcp.sq_imagens_ficha_tecnica TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_pcp.sq_padrao_produto TO orvex_user;
GRANT SELECT ON orvex_pec.inspecao_federal TO orvex_user;
GRANT SELECT ON orvex_pec.propriedade_rural TO orvex_user;
GRANT SELECT ON orvex_rh.funcionario TO orvex_user;
GRANT SELECT, DELETE ON orvex_ven.composicao TO orvex_user;
GRANT INSERT (sequencial_composicao, sequencial_produto, sequencial_produto_filho, codigo_almoxarifado, quantidade, baixa_estoque, bonificado, percentual_financeiro, percentual_peso) ON orvex_ven.composicao TO orvex_user;
GRANT UPDATE (sequencial_produto_filho, codigo_almoxarifado, quantidade, baixa_estoque, bonificado, percentual_financeiro, percentual_peso) ON orvex_ven.composicao TO orvex_user;
GRANT SELECT, DELETE ON orvex_ven.composicao_certificado TO orvex_user;
GRANT INSERT (id_composicao_certificado, sequencial_produto, descricao, quantidade, percentual) ON orvex_ven.composicao_certificado TO orvex_user;
GRANT UPDATE (descricao, quantidade, percentual) ON orvex_ven.composicao_certificado TO orvex_user;
GRANT SELECT, DELETE ON orvex_ven.composicao_rastreabilidade TO orvex_user;
GRANT INSERT (id_composicao_rastreabilidade, sequencial_produto, sequencial_produto_filho) ON orvex_ven.composicao_rastreabilidade TO orvex_user;
GRANT SELECT ON orvex_ven.conta_corrente_produto TO orvex_user;
GRANT SELECT ON orvex_ven.cota_venda_produto TO orvex_user;
GRANT INSERT (id_cota_venda_produto, id_cota_venda, sequencial_produto) ON orvex_ven.cota_venda_produto TO orvex_user;
GRANT SELECT ON orvex_ven.embalagem TO orvex_user;
GRANT SELECT ON orvex_ven.entidade TO orvex_user;
GRANT SELECT ON orvex_ven.especie_volume TO orvex_user;
GRANT SELECT ON orvex_ven.grupo_icms TO orvex_user;
GRANT SELECT ON orvex_ven.grupo_picking TO orvex_user;
GRANT SELECT, DELETE ON orvex_ven.grupo_produto TO orvex_user;
GRANT INSERT (id_grupo_produto, sequencial_produto, produto_substituido) ON orvex_ven.grupo_produto TO orvex_user;
GRANT SELECT ON orvex_ven.item_pedido TO orvex_user;
GRANT SELECT ON orvex_ven.layout_exp TO orvex_user;
GRANT SELECT ON orvex_ven.linha TO orvex_user;
GRANT SELECT ON orvex_ven.log_produto_fiscal TO orvex_user;
GRANT SELECT ON orvex_ven.parametros TO orvex_user;
GRANT SELECT ON orvex_ven.pedido TO orvex_user;
GRANT SELECT, DELETE ON orvex_ven.produto TO orvex_user;
GRANT INSERT (sequencial_produto, codigo_produto, codigo_material, tipo, descricao, codigo_unidade_medida, codigo_almoxarifado, codigo_familia, codigo_grupo, codigo_barra, id_ficha_tecnica, id_classificacao_fiscal, sequencial_linha, classificacao_fiscal, aliquota_icms, peso_bruto, peso_liquido, especie_volume, marca, sequencial_grupo_icms, descricao_faturamento, codigo_situacao_tributaria, descricao_exportacao, sif, quantidade_caixa, quantidade_caixa_pallet, situacao, usuario_aprovacao, dias_validade, dias_incubacao, codigo_unidade_peso, romaneio_composicao, id_tamanho, embalagem, volume, padrao_codigo_barra, substituicao_pis_cofins, metodo_conversao_unidade, id_embalagem, substituicao_retencao, valor_unitario_retencao, aliquota_retencao, desconta_diferenca_icms, embalagem_individual, embalagem_coletiva, registro_rotulo, descricao_ministerio, converte_caixa, quantidade_embalagem, tempo_incubacao, descricao_certificado, nbm, tipo_frete, comestivel, credito_presumido, observacao, tipo_classificacao, descricao_etiqueta, utiliza_pagamento_icms, id_tipo_conservacao, sexo, permite_carregar_producao_dia, registro_ministerio, codigo_tipo_embalagem, id_grupo, tara_producao, principal, quantidade_minima_pecas, quantidade_maxima_pecas, natureza, codigo_inac, rendimento_padrao, permite_peso_padrao, ham, emitir_etiqueta, unidade_medida_indea, codigo_embalagem_indea, id_inspecao_federal, destaca_ipi_base_calculo_icms, permite_pedido_sem_leitor, movimentacao_producao, tipo_unidade_expedicao, tara_carretilha, tara_gancheira, apuracao_quantidade_expedida, rendimento_composto, fator_rastreabilidade_desossa, utiliza_gancheira, valida_producao_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, percentual_limite_peso, tipo_peso_padrao, cpe, limite_peso_minimo, limite_peso_maximo, pertence_varias_familias, forma_expedicao_padrao, exige_expedir_todas_etiquetas, multiplas_etq_expedicao, imprimir_etiqueta_producao, epdv_quantidade_secundaria, id_layout_etq_interna, forma_movimentacao, tipo_peca, inf_peso_bruto_fecha_romaneio, enderecar_automaticamente, id_camara, id_endereco_almoxarifado, tara_vara, validar_limite_peso, tipo_limite_peso, peso_exped_minimo, peso_exped_maximo, utiliza_recipiente_industrial, ingredientes, multiplas_etq_expedicao_imp, exige_etiqueta_interna, codigo_identificacao, codigo_marca, codigo_produto_anp, descricao_produto_anp, anp_percentual_mixgn, id_tipo_item_efd, tipo_embalagem_primaria, temperatura_conservacao, formato_padrao_data, inf_adicionais_ficha, caracteristica_produto, descritivo_embalagem_primaria, obs_adic_embalagem_primaria, descritivo_emb_secundaria, obs_adic_emb_secundaria, id_genero_item, id_classificacao_item_nfe, codigo_ex_ipi, codigo_lst, aliquota_icms_interno, papel_imune, id_idioma_etiqueta, id_layout_test_padrao, id_layout_test_secundario, id_layout_etq_interna_sec, id_layout_etq_pallet, numero_recopi, tipo_linha, id_categoria_sif, forma_compra, id_tipo_embalagem_primaria, peso_peca_minimo, peso_peca_maximo, utiliza_atualizacao_etq_recp, tara_balancim, utiliza_pre_pesagem, id_grupo_picking, calcula_validade_sobre, utiliza_etq_peso_prefixo2, forma_recebimento, regra_saida, imprimir_etiqueta_produto, paletizacao_obrigatoria, id_produto_ean, codigo_anvisa, aliquota_ipi, tributa_ipi, preco_venda, alterado, forma_expedicao, custo_preco_venda, alterado2, permite_quarteio, permite_corte_menor, permite_tendal, quarto_traseiro) ON orvex_ven.produto TO orvex_user;
GRANT UPDATE (sequencial_produto, codigo_produto, tipo, descricao, codigo_unidade_medida, codigo_almoxarifado, codigo_familia, codigo_grupo, codigo_barra, id_ficha_tecnica, numero_revisao, data_revisao, id_classificacao_fiscal, sequencial_linha, classificacao_fiscal, aliquota_icms, peso_bruto, peso_liquido, especie_volume, marca, sequencial_grupo_icms, descricao_faturamento, codigo_situacao_tributaria, descricao_exportacao, sif, quantidade_caixa, quantidade_caixa_pallet, situacao, usuario_aprovacao, dias_validade, dias_incubacao, codigo_unidade_peso, romaneio_composicao, id_tamanho, embalagem, volume, padrao_codigo_barra, substituicao_pis_cofins, metodo_conversao_unidade, id_embalagem, substituicao_retencao, valor_unitario_retencao, aliquota_retencao, desconta_diferenca_icms, embalagem_individual, embalagem_coletiva, registro_rotulo, descricao_ministerio, converte_caixa, quantidade_embalagem, tempo_incubacao, descricao_certificado, nbm, tipo_frete, comestivel, credito_presumido, observacao, tipo_classificacao, descricao_etiqueta, utiliza_pagamento_icms, id_tipo_conservacao, sexo, permite_carregar_producao_dia, registro_ministerio, codigo_tipo_embalagem, id_grupo, tara_producao, principal, quantidade_minima_pecas, quantidade_maxima_pecas, natureza, codigo_inac, rendimento_padrao, permite_peso_padrao, ham, emitir_etiqueta, unidade_medida_indea, codigo_embalagem_indea, id_inspecao_federal, destaca_ipi_base_calculo_icms, permite_pedido_sem_leitor, movimentacao_producao, tipo_unidade_expedicao, tara_carretilha, tara_gancheira, apuracao_quantidade_expedida, rendimento_composto, fator_rastreabilidade_desossa, utiliza_gancheira, valida_producao_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, percentual_limite_peso, tipo_peso_padrao, cpe, limite_peso_minimo, limite_peso_maximo, pertence_varias_familias, forma_expedicao_padrao, exige_expedir_todas_etiquetas, multiplas_etq_expedicao, imprimir_etiqueta_producao, epdv_quantidade_secundaria, id_layout_etq_interna, forma_movimentacao, tipo_peca, inf_peso_bruto_fecha_romaneio, enderecar_automaticamente, id_camara, id_endereco_almoxarifado, tara_vara, validar_limite_peso, tipo_limite_peso, peso_exped_minimo, peso_exped_maximo, utiliza_recipiente_industrial, ingredientes, multiplas_etq_expedicao_imp, exige_etiqueta_interna, codigo_identificacao, codigo_marca, codigo_produto_anp, descricao_produto_anp, anp_percentual_mixgn, id_tipo_item_efd, tipo_embalagem_primaria, temperatura_conservacao, formato_padrao_data, inf_adicionais_ficha, caracteristica_produto, descritivo_embalagem_primaria, obs_adic_embalagem_primaria, descritivo_emb_secundaria, obs_adic_emb_secundaria, id_genero_item, id_classificacao_item_nfe, codigo_ex_ipi, codigo_lst, aliquota_icms_interno, papel_imune, id_idioma_etiqueta, id_layout_test_padrao, id_layout_test_secundario, id_layout_etq_interna_sec, id_layout_etq_pallet, numero_recopi, tipo_linha, id_categoria_sif, forma_compra, id_tipo_embalagem_primaria, peso_peca_minimo, peso_peca_maximo, utiliza_atualizacao_etq_recp, tara_balancim, utiliza_pre_pesagem, id_grupo_picking, calcula_validade_sobre, utiliza_etq_peso_prefixo2, forma_recebimento, regra_saida, imprimir_etiqueta_produto, paletizacao_obrigatoria, id_produto_ean, codigo_anvisa) ON orvex_ven.produto TO orvex_user;
GRANT SELECT, DELETE ON orvex_ven.produto_ean TO orvex_user;
GRANT INSERT (id_produto_ean, sequencial_produto, codigo_empresa, empresa, codigo_ean, padrao) ON orvex_ven.produto_ean TO orvex_user;
GRANT UPDATE (id_produto_ean, sequencial_produto, codigo_empresa, empresa, codigo_ean, padrao) ON orvex_ven.produto_ean TO orvex_user;
GRANT SELECT, DELETE ON orvex_ven.produto_pcp TO orvex_user;
GRANT INSERT (id_produto_pcp, id_idioma, sequencial_produto, descricao, descricao_ministerio) ON orvex_ven.produto_pcp TO orvex_user;
GRANT UPDATE (id_idioma, sequencial_produto, descricao, descricao_ministerio) ON orvex_ven.produto_pcp TO orvex_user;
GRANT SELECT, DELETE ON orvex_ven.produto_registro_rotulo TO orvex_user;
GRANT INSERT (id_registro_rotulo, sequencial_produto, codigo_empresa, registro_rotulo) ON orvex_ven.produto_registro_rotulo TO orvex_user;
GRANT UPDATE (codigo_empresa, registro_rotulo) ON orvex_ven.produto_registro_rotulo TO orvex_user;
GRANT SELECT, DELETE ON orvex_ven.produto_similar_pallet TO orvex_user;
GRANT INSERT (id_produto_similar_pallet, sequencial_produto, sequencial_produto_filho) ON orvex_ven.produto_similar_pallet TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_ven.sq_composicao TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_ven.sq_composicao_certificado TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_ven.sq_composicao_rastreabilidade TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_ven.sq_cota_venda_produto TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_ven.sq_grupo_produto TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_ven.sq_produto TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_ven.sq_produto_ean TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_ven.sq_produto_pcp TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_ven.sq_produto_similar_pallet TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_ven.sq_registro_rotulo TO orvex_user;
GRANT USAGE ON SEQUENCE orvex_ven.sq_tabela_nutricional TO orvex_user;
GRANT SELECT, DELETE ON orvex_ven.tabela_nutricional TO orvex_user;
GRANT INSERT (id_tabela_nutricional, sequencial_produto, codigo, descricao, quantidade, percentual_diario) ON orvex_ven.tabela_nutricional TO orvex_user;
GRANT UPDATE (id_tabela_nutricional, sequencial_produto, codigo, descricao, quantidade, percentual_diario) ON orvex_ven.tabela_nutricional TO orvex_user;
GRANT SELECT ON orvex_ven.tipo_conservacao TO orvex_user;
GRANT SELECT ON orvex_ven.transportadora TO orvex_user;
GRANT SELECT ON orvex_ven.v_categoria_sif TO orvex_user;
GRANT SELECT ON orvex_ven.v_produto TO orvex_user;
