-- Demo data of the product catalogue: the look-up tables behind the product's codes, warehouses
-- with cold rooms and addresses, the families and groups, some thirty further products across
-- them (blocked and unblocked, approved, waiting for approval and refused), their stock rows,
-- language descriptions and GTIN codes, the companies' workflow parameter and the employees.
--
-- Company 1 uses the approval workflow; company 2 does not (company 3 has no parameter row,
-- which reads as no workflow). The demo host and the tests connect as orvex; consulta has no
-- product right (00_empresas.sql); fiscal and pd hold one right each.

-- ---------------------------------------------------------------- look-ups

INSERT INTO orvex_mat.identificacao (codigo_identificacao, descricao)
VALUES (1, 'PRODUTO ACABADO'), (2, 'MATÉRIA-PRIMA'), (3, 'EMBALAGEM'), (4, 'INSUMO');

INSERT INTO orvex_mat.marca (codigo_marca, descricao)
VALUES (1, 'VALE DO ORVALHO'), (2, 'SERRA AZUL'), (3, 'CAMPO CLARO');

INSERT INTO orvex_ven.linha (sequencial_linha, codigo_linha, descricao)
VALUES (1, 10, 'BOVINOS IN NATURA'), (2, 20, 'SUÍNOS E EMBUTIDOS'), (3, 30, 'AVES'), (4, 40, 'INSUMOS');

INSERT INTO orvex_ven.grupo_icms (sequencial_grupo_icms, codigo_grupo_icms, descricao)
VALUES (1, 1, 'CARNES - ISENTO'), (2, 2, 'INDUSTRIALIZADOS - 12%'), (3, 3, 'TRIBUTAÇÃO NORMAL - 17%');

INSERT INTO orvex_fis.situacao_tributaria (codigo_situacao_tributaria, descricao)
VALUES ('000', 'Tributada integralmente'), ('040', 'Isenta'), ('060', 'ICMS cobrado anteriormente por ST');

INSERT INTO orvex_fis.tipo_item_efd (id_tipo_item_efd, codigo_tipo_efd, descricao)
VALUES (1, '00', 'Mercadoria para Revenda'), (2, '01', 'Matéria-prima'), (3, '02', 'Embalagem'),
       (4, '04', 'Produto Acabado');

INSERT INTO orvex_fis.genero_item (id_genero_item, codigo, descricao)
VALUES (1, '02', 'Carnes e miudezas, comestíveis'), (2, '16', 'Preparações de carne, de peixes ou de crustáceos');

INSERT INTO orvex_fis.classificacao_item_nfe (id_classificacao_item_nfe, codigo, descricao)
VALUES (1, '01', 'Produção própria'), (2, '02', 'Revenda');

INSERT INTO orvex_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, codigo_classificacao, descricao)
VALUES (1, '0201.30.00', '01', 'Carnes de bovino desossadas, frescas ou refrigeradas'),
       (2, '0207.12.00', '02', 'Carnes de galo ou galinha, não cortadas, congeladas'),
       (5, '0203.29.00', '05', 'Carnes de suíno congeladas, outras'),
       (6, '1601.00.00', '06', 'Enchidos e produtos semelhantes, de carne')
ON CONFLICT (id_classificacao_fiscal) DO NOTHING;
UPDATE orvex_fis.classificacao_fiscal SET codigo_tipo_tributacao = 1 WHERE id_classificacao_fiscal IN (1, 2);

INSERT INTO orvex_ven.tamanho (id_tamanho, codigo_tamanho, descricao, sigla)
VALUES (1, 1, 'PEQUENO', 'P'), (2, 2, 'MÉDIO', 'M'), (3, 3, 'GRANDE', 'G');

INSERT INTO orvex_ven.embalagem (id_embalagem, descricao, peso)
VALUES (1, 'BANDEJA ISOPOR', 0.025), (2, 'CAIXA PAPELÃO 20KG', 0.850), (3, 'SACO VÁCUO', 0.012);

INSERT INTO orvex_mat.tipo_embalagem (id_tipo_embalagem, codigo_tipo_embalagem, descricao)
VALUES (1, 'VP', 'VÁCUO'), (2, 'BD', 'BANDEJA'), (3, 'GR', 'GRANEL'), (4, 'IQF', 'CONGELADO INDIVIDUAL');

INSERT INTO orvex_ven.tipo_conservacao (id_tipo_conservacao, descricao)
VALUES (1, 'RESFRIADO (0 A 7 °C)'), (2, 'CONGELADO (-18 °C)'), (3, 'TEMPERATURA AMBIENTE');

INSERT INTO orvex_pcp.familia (id_familia, codigo_familia, descricao)
VALUES (1, 1, 'DESOSSA BOVINA'), (2, 2, 'DESOSSA SUÍNA');
INSERT INTO orvex_pcp.grupo (id_grupo, codigo_grupo, descricao, ativo, id_familia)
VALUES (1, 'TRA', 'TRASEIRO', 1, 1), (2, 'DIA', 'DIANTEIRO', 1, 1), (3, 'PER', 'PERNIL', 1, 2),
       (4, 'OLD', 'GRUPO DESATIVADO', 0, 2);

INSERT INTO orvex_pec.embalagem_indea (codigo_embalagem_indea, descricao)
VALUES (1, 'CAIXA'), (2, 'FARDO');

INSERT INTO orvex_pec.inspecao_federal (id_inspecao_federal, codigo_inspecao, descricao)
VALUES (1, 1234, 'SIF 1234 - CAMPO VERDE'), (2, 5678, 'SIF 5678 - CHAPECÓ');

INSERT INTO orvex_ven.categoria_sif (id_categoria_sif, descricao, ativo)
VALUES (1, 'CARNE BOVINA IN NATURA', 1), (2, 'PRODUTO CÁRNEO INDUSTRIALIZADO', 1), (3, 'CATEGORIA ANTIGA', 0);

INSERT INTO orvex_ven.layout_exp (id_layout_exp, descricao, ativo)
VALUES (1, 'ETIQUETA INTERNA 100X100', 1), (2, 'TESTEIRA PADRÃO', 1), (3, 'TESTEIRA EXPORTAÇÃO', 1),
       (4, 'ETIQUETA PALLET', 1), (5, 'LAYOUT ANTIGO', 0);

INSERT INTO orvex_pcp.idioma (id_idioma, descricao, unicode)
VALUES (1, 'PORTUGUÊS', 0), (2, 'INGLÊS', 0), (3, 'ESPANHOL', 0), (4, 'RUSSO', 1), (5, 'CHINÊS', 1);

INSERT INTO orvex_ven.grupo_picking (id_grupo_picking, descricao)
VALUES (1, 'RESFRIADOS'), (2, 'CONGELADOS'), (3, 'SECOS');

-- ---------------------------------------------------------------- warehouses

INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo)
VALUES (1, 'EXPEDIÇÃO CAMPO VERDE', 1, 1), (2, 'CÂMARA DE CONGELADOS', 1, 1), (3, 'ALMOXARIFADO SERRA AZUL', 2, 1),
       (4, 'DEPÓSITO DESATIVADO', 1, 0);

INSERT INTO orvex_mat.camara (id_camara, codigo_camara, descricao)
VALUES (1, 1, 'CÂMARA 01 - RESFRIADOS'), (2, 2, 'CÂMARA 02 - CONGELADOS');

INSERT INTO orvex_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, id_camara, busca,
                                             descricao, ativo)
VALUES (1, 1, 1, '01-A-01', 'RUA A, PRATELEIRA 01', 1), (2, 1, 1, '01-A-02', 'RUA A, PRATELEIRA 02', 1),
       (3, 2, 2, '02-B-01', 'RUA B, PALLET 01', 1), (4, 2, 2, '02-B-02', 'RUA B, PALLET 02', 0);

-- ---------------------------------------------------------------- families and groups

INSERT INTO orvex_mat.familia (codigo_familia, nome, codigo_identificacao, codigo_marca, codigo_unidade_medida,
                               codigo_almoxarifado, id_tipo_item_efd, sequencial_linha, sequencial_grupo_icms,
                               especie_volume)
VALUES (10, 'BOVINOS', 1, 1, 'KG', 1, 4, 1, 1, 'CAIXA'),
       (20, 'SUÍNOS E EMBUTIDOS', 1, 1, 'PC', 1, 4, 2, 2, 'CAIXA'),
       (30, 'TEMPEROS E INSUMOS', 4, NULL, 'KG', 1, 2, 4, 3, 'SACO'),
       (40, 'AVES', 1, 2, 'KG', 2, 4, 3, 1, 'CAIXA'),
       (50, 'MIÚDOS', 1, 1, 'KG', 2, NULL, NULL, NULL, NULL);  -- incomplete defaults

INSERT INTO orvex_mat.grupo (codigo_familia, codigo_grupo, nome, ativo)
VALUES (10, 1, 'CORTES NOBRES', 1), (10, 2, 'CORTES DIANTEIRO', 1), (10, 9, 'CORTES ANTIGOS', 0),
       (20, 3, 'LINGUIÇAS', 1), (20, 5, 'CORTES SUÍNOS', 1),
       (30, 4, 'TEMPEROS', 1),
       (40, 6, 'FRANGO INTEIRO', 1), (40, 7, 'CORTES DE FRANGO', 1),
       (50, 8, 'MIÚDOS BOVINOS', 1);

-- ---------------------------------------------------------------- products

-- The products of 20_produtos.sql get their record's columns.
UPDATE orvex_ven.produto p
   SET sequencial_linha = f.sequencial_linha, sequencial_grupo_icms = f.sequencial_grupo_icms,
       codigo_identificacao = f.codigo_identificacao, codigo_marca = f.codigo_marca,
       id_tipo_item_efd = f.id_tipo_item_efd, especie_volume = f.especie_volume,
       id_classificacao_fiscal = CASE f.codigo_familia WHEN 10 THEN 1 WHEN 20 THEN 6 END,
       id_tipo_conservacao = CASE WHEN p.descricao LIKE '%CONGELAD%' THEN 2 ELSE 1 END,
       dias_validade = CASE WHEN p.descricao LIKE '%CONGELAD%' THEN 365 ELSE 30 END,
       peso_bruto = 1.020, peso_liquido = 1.000, quantidade_caixa = 1, situacao = 0, usuario_aprovacao = 0
  FROM orvex_mat.familia f
 WHERE f.codigo_familia = p.codigo_familia;

-- Further products: code, description, unit, family, group, classification, conservation, weights, bar code.
INSERT INTO orvex_ven.produto (
  sequencial_produto, codigo_produto, codigo_material, descricao, codigo_unidade_medida, codigo_unidade_peso,
  codigo_almoxarifado, codigo_familia, codigo_grupo, codigo_identificacao, codigo_marca, marca,
  sequencial_linha, sequencial_grupo_icms, id_tipo_item_efd, id_genero_item, id_classificacao_item_nfe,
  id_classificacao_fiscal, codigo_situacao_tributaria, especie_volume, id_tipo_conservacao, dias_validade,
  peso_bruto, peso_liquido, codigo_barra, padrao_codigo_barra, aliquota_icms, quantidade_caixa, id_embalagem,
  embalagem_individual, embalagem_coletiva, id_tamanho, id_inspecao_federal, id_categoria_sif,
  id_layout_etq_interna, id_layout_test_padrao, id_layout_etq_pallet, id_idioma_etiqueta, id_grupo_picking,
  id_grupo, codigo_embalagem_indea, codigo_tipo_embalagem, id_tipo_embalagem_primaria, tipo_peca,
  tipo, situacao, usuario_aprovacao, tributa_ipi, aliquota_ipi, volume, converte_caixa, romaneio_composicao,
  metodo_conversao_unidade, tipo_frete, tipo_classificacao, sexo, principal, natureza, quantidade_minima_pecas,
  quantidade_maxima_pecas, permite_pedido_sem_leitor, tipo_unidade_expedicao, tipo_peso_padrao,
  forma_expedicao_padrao, imprimir_etiqueta_producao, epdv_quantidade_secundaria, forma_movimentacao,
  tipo_limite_peso, tipo_embalagem_primaria, tipo_linha, forma_compra, movimentacao_producao,
  calcula_validade_sobre, forma_recebimento, regra_saida, rendimento_padrao, observacao)
SELECT nextval('orvex_ven.sq_produto'), v.codigo, v.codigo, v.descricao, v.unidade, v.unidade,
       CASE WHEN v.conservacao = 2 THEN 2 ELSE 1 END, v.familia, v.grupo, f.codigo_identificacao, f.codigo_marca, m.descricao,
       f.sequencial_linha, f.sequencial_grupo_icms, f.id_tipo_item_efd, CASE WHEN v.familia = 20 THEN 2 ELSE 1 END, 1,
       v.classificacao, CASE WHEN v.familia = 30 THEN '000' ELSE '040' END, f.especie_volume, v.conservacao, v.validade,
       v.peso * 1.02, v.peso, v.barra, CASE WHEN v.barra IS NULL THEN 'UI' ELSE '13' END,
       CASE WHEN v.familia = 30 THEN 17 ELSE 0 END, v.caixa, CASE WHEN v.caixa > 1 THEN 2 ELSE 1 END,
       0.025, 0.850, 2, CASE WHEN v.familia IN (10, 50) THEN 1 ELSE 2 END,
       CASE WHEN v.familia = 20 THEN 2 ELSE 1 END, 1, 2, 4, 1, v.conservacao,
       CASE WHEN v.familia = 10 THEN 1 WHEN v.familia = 20 THEN 3 END,
       CASE WHEN v.familia IN (10, 50) THEN 1 END, CASE WHEN v.caixa > 1 THEN 'BD' ELSE 'VP' END,
       CASE WHEN v.caixa > 1 THEN 2 ELSE 1 END, v.peca,
       'P', 0, 0, 0, 0, 0, 'A', 0, 'E', 'C', 'CSO', 'S', 1, 'P', 1, 99, 1, 'U', 'A', 'L', 1, 1, 'C', 'L', 'VP', 1,
       'PC', 'A', 'E', 'EI', 'CI', CASE WHEN v.familia IN (10, 20) THEN 68.5 ELSE 0 END, v.observacao
  FROM (VALUES
    (104, 'FILÉ MIGNON BOVINO RESFRIADO', 'KG', 10, 1, 1, 1, 30, 1.800, 1, '7891234561040', 1, NULL),
    (105, 'ALCATRA BOVINA RESFRIADA', 'KG', 10, 1, 1, 1, 30, 3.500, 1, '7891234561057', 1, NULL),
    (106, 'MAMINHA BOVINA RESFRIADA', 'KG', 10, 1, 1, 1, 30, 1.200, 1, '7891234561064', 1, NULL),
    (107, 'CUPIM BOVINO CONGELADO', 'KG', 10, 2, 1, 2, 365, 2.800, 1, '7891234561071', 3, NULL),
    (108, 'ACÉM BOVINO CONGELADO', 'KG', 10, 2, 1, 2, 365, 20.000, 1, '7891234561088', 3, 'Caixa de 20 kg'),
    (109, 'PALETA BOVINA CONGELADA', 'KG', 10, 2, 1, 2, 365, 20.000, 1, '7891234561095', 3, NULL),
    (110, 'FRALDINHA BOVINA RESFRIADA', 'KG', 10, 1, 1, 1, 30, 1.100, 1, '7891234561101', 1, NULL),
    (111, 'PICANHA BOVINA MATURADA', 'KG', 10, 1, 1, 1, 60, 1.300, 1, '7891234561118', 1, 'Maturada 21 dias'),
    (112, 'CONTRAFILÉ EM BIFES 500G', 'PC', 10, 1, 1, 1, 20, 0.500, 12, '7891234561125', 1, NULL),
    (203, 'LINGUIÇA FRESCAL SUÍNA 5KG', 'PC', 20, 3, 6, 1, 15, 5.000, 1, '7891234562030', NULL, NULL),
    (204, 'LINGUIÇA DE FRANGO 1KG', 'PC', 20, 3, 6, 1, 15, 1.000, 10, '7891234562047', NULL, NULL),
    (205, 'PERNIL SUÍNO CONGELADO', 'KG', 20, 5, 5, 2, 365, 8.000, 1, '7891234562054', 4, NULL),
    (206, 'LOMBO SUÍNO RESFRIADO', 'KG', 20, 5, 5, 1, 30, 2.500, 1, '7891234562061', NULL, NULL),
    (207, 'COSTELINHA SUÍNA CONGELADA', 'KG', 20, 5, 5, 2, 365, 1.500, 1, '7891234562078', NULL, NULL),
    (208, 'BACON EM CUBOS 250G', 'PC', 20, 5, 6, 1, 90, 0.250, 24, '7891234562085', NULL, NULL),
    (209, 'SALSICHA HOT DOG 3KG', 'PC', 20, 3, 6, 1, 60, 3.000, 4, '7891234562092', NULL, NULL),
    (302, 'TEMPERO PARA CHURRASCO', 'KG', 30, 4, NULL, 3, 180, 1.000, 1, NULL, NULL, NULL),
    (303, 'SAL GROSSO PARA CHURRASCO', 'KG', 30, 4, NULL, 3, 720, 1.000, 1, NULL, NULL, NULL),
    (304, 'CONDIMENTO PARA SALSICHA', 'KG', 30, 4, NULL, 3, 180, 25.000, 1, NULL, NULL, 'Saco de 25 kg'),
    (401, 'FRANGO INTEIRO CONGELADO', 'KG', 40, 6, 2, 2, 365, 2.300, 1, '7891234564010', NULL, NULL),
    (402, 'FRANGO INTEIRO RESFRIADO', 'KG', 40, 6, 2, 1, 10, 2.300, 1, '7891234564027', NULL, NULL),
    (403, 'COXA E SOBRECOXA CONGELADA', 'KG', 40, 7, 2, 2, 365, 1.000, 1, '7891234564034', NULL, NULL),
    (404, 'FILÉ DE PEITO CONGELADO IQF', 'KG', 40, 7, 2, 2, 365, 1.000, 18, '7891234564041', NULL, NULL),
    (405, 'ASA DE FRANGO CONGELADA', 'KG', 40, 7, 2, 2, 365, 1.000, 1, '7891234564058', NULL, NULL),
    (406, 'CORAÇÃO DE FRANGO CONGELADO', 'KG', 40, 7, 2, 2, 365, 1.000, 1, '7891234564065', NULL, NULL),
    (501, 'FÍGADO BOVINO CONGELADO', 'KG', 50, 8, 1, 2, 180, 1.000, 1, '7891234565017', NULL, NULL),
    (502, 'LÍNGUA BOVINA CONGELADA', 'KG', 50, 8, 1, 2, 180, 1.500, 1, '7891234565024', NULL, NULL),
    (503, 'RABO BOVINO CONGELADO', 'KG', 50, 8, 1, 2, 180, 1.200, 1, '7891234565031', NULL, NULL),
    (504, 'BUCHO BOVINO COZIDO', 'KG', 50, 8, 1, 1, 15, 1.000, 1, '7891234565048', NULL, NULL),
    (505, 'MOCOTÓ BOVINO CONGELADO', 'KG', 50, 8, 1, 2, 180, 1.000, 1, NULL, NULL, NULL))
    AS v (codigo, descricao, unidade, familia, grupo, classificacao, conservacao, validade, peso, caixa, barra,
          peca, observacao)
  JOIN orvex_mat.familia f ON f.codigo_familia = v.familia
  LEFT JOIN orvex_mat.marca m ON m.codigo_marca = f.codigo_marca;

-- A product whose internal material code differs from its code: the material came first.
INSERT INTO orvex_mat.material (codigo_material, nome, codigo_unidade_medida)
VALUES (95010, 'ALCATRA EM PEÇA (MATERIAL ANTIGO)', 'KG');
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, codigo_unidade_medida,
                               codigo_almoxarifado, codigo_familia, codigo_grupo, id_classificacao_fiscal, tipo,
                               codigo_barra, padrao_codigo_barra, dias_validade, peso_bruto, peso_liquido, quantidade_caixa)
VALUES (nextval('orvex_ven.sq_produto'), 113, 95010, 'ALCATRA EM PEÇA RESFRIADA', 'KG', 1, 10, 1, 1, 'P',
        '7891234561132', '13', 30, 4.100, 4.000, 1);

-- Block history: blocked (approved at once), unblocks waiting for approval and refused, and an
-- approved unblock. The refused one carries the workflow's comment.
INSERT INTO orvex_mat.motivo_bloqueio_material (id_motivo_bloqueio_material, descricao, ativo, tipo)
VALUES (1, 'Produto fora de linha', 1, 'B'), (2, 'Reprovado na análise microbiológica', 1, 'B'),
       (3, 'Novo laudo aprovado', 1, 'D'), (4, 'Retorno à linha de produção', 1, 'D'),
       (5, 'Motivo antigo', 0, 'B');
SELECT setval('orvex_mat.sq_motivo_bloqueio_material', 5);

INSERT INTO orvex_mat.historico_bloqueio_material
SELECT nextval('orvex_mat.sq_historico_bloqueio_material'), h.material,
       LOCALTIMESTAMP(0) - h.dias * interval '1 day', m.descricao, m.tipo, 'orvex', m.id_motivo_bloqueio_material,
       h.situacao, CASE WHEN h.situacao IN ('A', 'R') AND m.tipo = 'D' THEN 'consulta' END,
       CASE WHEN h.situacao IN ('A', 'R') AND m.tipo = 'D' THEN LOCALTIMESTAMP(0) - (h.dias - 1) * interval '1 day' END,
       'A', 1
  FROM (VALUES (107, 1, 'A', 20), (109, 1, 'A', 15),
               (205, 2, 'A', 12), (205, 3, 'P', 2),
               (403, 2, 'A', 11), (403, 4, 'P', 1),
               (206, 2, 'A', 30), (206, 3, 'R', 20),
               (502, 1, 'A', 25), (502, 4, 'R', 5),
               (110, 2, 'A', 40), (110, 3, 'A', 35),
               (304, 1, 'A', 8))
       AS h (material, motivo, situacao, dias)
  JOIN orvex_mat.motivo_bloqueio_material m ON m.id_motivo_bloqueio_material = h.motivo
 ORDER BY h.material, h.dias DESC;

INSERT INTO orvex_ger.historico_workflow (id_historico_workflow, id_tabela_base, chave, resposta, comentarios, usuario)
SELECT nextval('orvex_ger.sq_historico_workflow'), 21, h.id_historico_bloqueio_material, 'N',
       'Laudo microbiológico ainda não apresentado.', 'consulta'
  FROM orvex_mat.historico_bloqueio_material h
 WHERE h.situacao_aprovacao = 'R';

-- Stock rows of the products in their default warehouse, with an address for some.
INSERT INTO orvex_mat.estoque (codigo_almoxarifado, codigo_material, id_endereco_almoxarifado, ativo,
                               codigo_unidade_medida, estoque_minimo, estoque_maximo, codigo_identificacao, xyz)
SELECT p.codigo_almoxarifado, p.codigo_material,
       CASE WHEN p.codigo_almoxarifado = 1 THEN 1 WHEN p.codigo_almoxarifado = 2 THEN 3 END, 1,
       p.codigo_unidade_medida, 0, 1000, p.codigo_identificacao, 'X'
  FROM orvex_ven.produto p
 WHERE p.codigo_almoxarifado IS NOT NULL
   AND p.codigo_produto < 1000
ON CONFLICT DO NOTHING;

UPDATE orvex_ven.produto p
   SET enderecar_automaticamente = 1, id_camara = 1, id_endereco_almoxarifado = 1
 WHERE p.codigo_produto IN (104, 105, 111);

-- Descriptions per language and GTIN codes of some products (Russian stored as hexadecimal UTF-16).
INSERT INTO orvex_ven.produto_pcp (id_produto_pcp, id_idioma, sequencial_produto, descricao, descricao_ministerio)
SELECT nextval('orvex_ven.sq_produto_pcp'), d.idioma, p.sequencial_produto, d.descricao, d.ministerio
  FROM (VALUES (104, 1, 'FILÉ MIGNON BOVINO RESFRIADO', 'CARNE BOVINA - FILÉ MIGNON'),
               (104, 2, 'CHILLED BEEF TENDERLOIN', 'BEEF TENDERLOIN'),
               (104, 4, '1304430435044104', '1304430435044104'),
               (111, 1, 'PICANHA BOVINA MATURADA', 'CARNE BOVINA - PICANHA'),
               (111, 3, 'PICAÑA DE RES MADURADA', 'CARNE DE RES - PICAÑA'),
               (401, 1, 'FRANGO INTEIRO CONGELADO', 'FRANGO CONGELADO'),
               (401, 2, 'FROZEN WHOLE CHICKEN', 'FROZEN CHICKEN'))
       AS d (codigo, idioma, descricao, ministerio)
  JOIN orvex_ven.produto p ON p.codigo_produto = d.codigo;

INSERT INTO orvex_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_empresa, empresa, codigo_ean, padrao)
SELECT nextval('orvex_ven.sq_produto_ean'), p.sequencial_produto, e.empresa, e.nome, e.codigo_ean, e.padrao
  FROM (VALUES (104, 1, 'VALE DO ORVALHO', '7891234561040', '13'),
               (104, 2, 'SERRA AZUL', '17891234561047', '14'),
               (111, 1, 'VALE DO ORVALHO', '7891234561118', '13'),
               (401, 1, 'VALE DO ORVALHO', '7891234564010', '13'),
               (401, 1, 'VALE DO ORVALHO', 'FR-INT-01', 'UI'),
               (208, 1, 'VALE DO ORVALHO', '12345670', '8'))
       AS e (codigo, empresa, nome, codigo_ean, padrao)
  JOIN orvex_ven.produto p ON p.codigo_produto = e.codigo;
UPDATE orvex_ven.produto p
   SET id_produto_ean = (SELECT min(e.id_produto_ean) FROM orvex_ven.produto_ean e
                          WHERE e.sequencial_produto = p.sequencial_produto)
 WHERE p.codigo_produto IN (104, 111, 401, 208);

-- A shipped order of the picanha, and stock movements of two products.
INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido)
VALUES (nextval('orvex_ven.sq_pedido'), 1, 5001);
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, expedido)
SELECT nextval('orvex_ven.sq_item_pedido'), currval('orvex_ven.sq_pedido'), p.sequencial_produto, 120, 1
  FROM orvex_ven.produto p WHERE p.codigo_produto = 101;
INSERT INTO orvex_ven.conta_corrente_produto (id_conta_corrente_produto, sequencial_produto, codigo_empresa, tipo, quantidade)
SELECT nextval('orvex_ven.sq_conta_corrente_produto'), p.sequencial_produto, 1, 'E', 500
  FROM orvex_ven.produto p WHERE p.codigo_produto IN (101, 105);

-- ---------------------------------------------------------------- company, rights, employees

INSERT INTO orvex_mat.parametro_materiais (codigo_empresa, utiliza_workflow_produtos)
VALUES (1, 1), (2, 0);

INSERT INTO orvex_ven.permissao_produto (usuario, pesquisa_desenvolvimento, fiscal)
VALUES ('fiscal', 0, 1), ('pd', 1, 0)
ON CONFLICT (usuario) DO NOTHING;

INSERT INTO orvex_rh.funcionario (codigo_funcionario, nome, username, permite_alterar_tara_produto)
VALUES (1, 'ADMINISTRADOR DO SISTEMA', 'orvex', 1), (2, 'USUÁRIO DE CONSULTA', 'consulta', 0),
       (3, 'OPERADOR DE EXPEDIÇÃO', NULL, 0);

UPDATE orvex.config_orvex SET ativa_cad_produto_suprimento = 1;

SELECT setval('orvex_mat.sq_codigo_material', GREATEST((SELECT max(codigo_material) FROM orvex_mat.material
                                                         WHERE codigo_material < 90000), 1000)::bigint);

-- ---------------------------------------------------------------- EAN contracts

-- Codes 100-499 take the prefix 789123456 (with the last three digits of the code they make
-- the twelve digits of an EAN-13 body); 500-999 the prefix 789765432.
INSERT INTO orvex_mat.ean_homologado (id_ean_homologado, contrato, faixa_produto_inicial, faixa_produto_final)
VALUES (nextval('orvex_mat.sq_ean_homologado'), '789123456', 100, 499),
       (nextval('orvex_mat.sq_ean_homologado'), '789765432', 500, 999);

-- The look-up fields of product 105 filled on every page (its screens show them): the SIF
-- group and category, the five label layouts, the yield group and the picking group.
UPDATE orvex_ven.produto
   SET id_inspecao_federal = 1, id_categoria_sif = 1, id_layout_etq_interna = 1, id_layout_test_padrao = 2,
       id_layout_test_secundario = 3, id_layout_etq_interna_sec = 1, id_layout_etq_pallet = 4, id_grupo = 1,
       id_grupo_picking = 1, id_embalagem = 2
 WHERE codigo_produto = 105;
