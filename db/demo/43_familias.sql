-- Demo data of the families: the volume kinds, and the family's own settings for the demo
-- families (40_produtos_catalogo.sql brings the families with their defaults; Temperos e Insumos
-- lacks its brand and Miúdos its EFD type, line, ICMS group and volume kind, so the product
-- editor offers to complete them). Rows already there are left alone.

INSERT INTO orvex_ven.especie_volume (especie_volume, descricao)
VALUES ('CAIXA', 'Caixa de papelão'), ('FARDO', 'Fardo'), ('PALLET', 'Pallet'), ('SACO', 'Saco')
ON CONFLICT DO NOTHING;

UPDATE orvex_mat.familia
   SET classificacao_xyz         = COALESCE(classificacao_xyz, CASE WHEN codigo_familia IN (10, 20) THEN 'X' ELSE 'Y' END),
       aplicacao_direta          = COALESCE(aplicacao_direta, 0),
       forma_compra              = COALESCE(forma_compra, CASE WHEN codigo_familia = 30 THEN 'DI' ELSE 'PC' END),
       lead_time                 = COALESCE(lead_time, CASE WHEN codigo_familia = 30 THEN 5 ELSE 0 END),
       metodo_conversao_unidade  = COALESCE(metodo_conversao_unidade, 'E'),
       utiliza_produto           = COALESCE(utiliza_produto, 0),
       obrigatorio_controle_cota = COALESCE(obrigatorio_controle_cota, 0),
       imprime_inventario        = COALESCE(imprime_inventario, 1),
       lote_validade_compra      = COALESCE(lote_validade_compra, CASE WHEN codigo_familia = 30 THEN 1 ELSE 0 END),
       minimo_participantes      = COALESCE(minimo_participantes, 1);

SELECT setval('orvex_mat.sq_familia', GREATEST((SELECT max(codigo_familia) FROM orvex_mat.familia), 1)::bigint);
