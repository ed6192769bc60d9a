-- Demo data: warehouses, identifications, brands, lines, ICMS groups, EFD item types, volume
-- kinds and the families of the demo products. Bovinos and Embutidos carry every default;
-- Condimentos lacks its line and its volume kind, so the product editor offers to complete it.
-- Rows already there are left alone.

INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo)
VALUES (1, 'ALMOXARIFADO CENTRAL', 1, 1),
       (2, 'CAMARA FRIA 01', 1, 1),
       (9, 'ALMOXARIFADO DESATIVADO', 1, 0)
ON CONFLICT DO NOTHING;

INSERT INTO orvex_mat.identificacao (codigo_identificacao, descricao)
VALUES (1, 'MATÉRIA-PRIMA'), (2, 'PRODUTO ACABADO'), (3, 'INSUMO')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_mat.marca (codigo_marca, descricao)
VALUES (1, 'ORVEX'), (2, 'SABOR DO CAMPO')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_ven.linha (sequencial_linha, codigo_linha, descricao)
VALUES (1, 100, 'BOVINOS'), (2, 200, 'EMBUTIDOS'), (3, 300, 'CONDIMENTOS')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_ven.grupo_icms (sequencial_grupo_icms, codigo_grupo_icms, descricao)
VALUES (1, 10, 'CARNES IN NATURA'), (2, 20, 'INDUSTRIALIZADOS')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_fis.tipo_item_efd (id_tipo_item_efd, codigo_tipo_efd, descricao)
VALUES (1, '00', 'Mercadoria para Revenda'), (2, '01', 'Matéria-prima'),
       (5, '04', 'Produto Acabado'), (8, '07', 'Material de Uso e Consumo')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_ven.especie_volume (especie_volume, descricao)
VALUES ('CAIXA', 'Caixa de papelão'), ('FARDO', 'Fardo'), ('PALLET', 'Pallet')
ON CONFLICT DO NOTHING;

INSERT INTO orvex_mat.familia (codigo_familia, nome, codigo_almoxarifado, classificacao_xyz, codigo_identificacao,
                               aplicacao_direta, lead_time, codigo_unidade_medida, forma_compra, codigo_marca,
                               utiliza_produto, sequencial_linha, metodo_conversao_unidade, obrigatorio_controle_cota,
                               imprime_inventario, lote_validade_compra, sequencial_grupo_icms, especie_volume,
                               id_tipo_item_efd, minimo_participantes)
VALUES (10, 'BOVINOS', 2, 'X', 2, 0, 0, 'KG', 'PC', 1, 0, 1, 'E', 0, 1, 1, 1, 'CAIXA', 5, 1),
       (20, 'EMBUTIDOS', 2, 'Y', 2, 0, 2, 'PC', 'A', 2, 0, 2, 'E', 0, 1, 1, 2, 'FARDO', 5, 1),
       (30, 'CONDIMENTOS', 1, 'Z', 3, 1, 5, 'KG', 'DI', 1, 0, NULL, 'E', 0, 1, 0, 2, NULL, 2, 1)
ON CONFLICT DO NOTHING;

SELECT setval('orvex_mat.sq_familia', GREATEST((SELECT max(codigo_familia) FROM orvex_mat.familia), 1)::bigint);
