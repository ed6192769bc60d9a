-- Demo data: the suppliers' names, stock records in more warehouses, unit conversions and
-- supplier codes of the materials, descriptions per language (Russian and Chinese stored as
-- hexadecimal UTF-16, low byte first) and GTIN codes of the picanha.

UPDATE orvex_mat.fornecedor f
   SET razao_social = e.nome, cgc = e.cpf_cnpj
  FROM orvex_ven.entidade e
 WHERE e.id_entidade = f.id_entidade
   AND f.razao_social IS NULL;

-- The picanha is also stocked in the freezer room and at the branch of company 2.
INSERT INTO orvex_mat.estoque (codigo_almoxarifado, codigo_material, id_endereco_almoxarifado, ativo,
                               codigo_unidade_medida, estoque_minimo, estoque_maximo, codigo_identificacao, xyz)
SELECT a.almoxarifado, p.codigo_material, a.endereco, 1, p.codigo_unidade_medida, a.minimo, a.maximo,
       p.codigo_identificacao, a.xyz
  FROM (VALUES (2, 3, 50, 800, 'Y'), (3, NULL::numeric, 0, 250, 'Z')) AS a (almoxarifado, endereco, minimo, maximo, xyz)
  JOIN orvex_ven.produto p ON p.codigo_produto = 101
ON CONFLICT DO NOTHING;

-- Every product's own unit converts by 1 and is the default; boxes and pieces of some.
INSERT INTO orvex_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao, unidade_default)
SELECT p.codigo_material, p.codigo_unidade_medida, 1, 1
  FROM orvex_ven.produto p
 WHERE p.codigo_unidade_medida IS NOT NULL
   AND p.codigo_produto < 1000
ON CONFLICT DO NOTHING;
INSERT INTO orvex_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao, unidade_default)
SELECT p.codigo_material, c.unidade, c.fator, 0
  FROM (VALUES (101, 'CX', 18.5), (101, 'PC', 1.25), (102, 'CX', 20), (201, 'CX', 12)) AS c (codigo, unidade, fator)
  JOIN orvex_ven.produto p ON p.codigo_produto = c.codigo
ON CONFLICT DO NOTHING;

INSERT INTO orvex_mat.material_fornecedor (sequencial_material_fornecedor, codigo_fornecedor, codigo_material,
                                           descricao, codigo_unidade_medida, codigo_material_fornecedor,
                                           categoria, subcategoria, grupo, subgrupo)
SELECT nextval('orvex_mat.sq_material_fornecedor'), f.fornecedor, p.codigo_material, f.descricao, f.unidade, f.codigo,
       f.categoria, f.subcategoria, f.grupo, f.subgrupo
  FROM (VALUES (101, 4711, 'PICANHA RESF. VÁCUO', 'KG', 'SJ-PIC-01', 'BOVINOS', 'CORTES TRASEIRO', 'NOBRES', 'RESFRIADOS'),
               (101, 4711, 'PICANHA RESF. CX 18KG', 'CX', 'SJ-PIC-18', 'BOVINOS', 'CORTES TRASEIRO', 'NOBRES', 'RESFRIADOS'),
               (101, 902, 'PICANHA BOVINA', 'KG', '101', 'CARNES', NULL, NULL, NULL),
               (102, 4711, 'CONTRAFILÉ RESF.', 'KG', 'SJ-CTF-01', 'BOVINOS', 'CORTES TRASEIRO', NULL, NULL))
       AS f (produto, fornecedor, descricao, unidade, codigo, categoria, subcategoria, grupo, subgrupo)
  JOIN orvex_ven.produto p ON p.codigo_produto = f.produto;

-- ПИКАНЬЯ ГОВЯЖЬЯ ОХЛАЖДЁННАЯ / ГОВЯДИНА and 牛臀肉盖 冷鲜 / 牛肉, as the description window writes them.
INSERT INTO orvex_ven.produto_pcp (id_produto_pcp, id_idioma, sequencial_produto, descricao, descricao_ministerio)
SELECT nextval('orvex_ven.sq_produto_pcp'), d.idioma, p.sequencial_produto, d.descricao, d.ministerio
  FROM (VALUES (1, 'PICANHA BOVINA RESFRIADA', 'CARNE BOVINA - PICANHA'),
               (2, 'CHILLED BEEF PICANHA', 'BEEF RUMP CAP'),
               (4, '1F0418041A0410041D042C042F04200013041E0412042F0416042C042F0420001E0425041B0410041604140401041D041D0410042F04',
                '13041E0412042F04140418041D041004'),
               (5, '5B72C0818980D6762000B7519C9C', '5B728980'))
       AS d (idioma, descricao, ministerio)
  JOIN orvex_ven.produto p ON p.codigo_produto = 101;

INSERT INTO orvex_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_empresa, empresa, codigo_ean, padrao)
SELECT nextval('orvex_ven.sq_produto_ean'), p.sequencial_produto, e.empresa, e.nome, e.codigo, e.padrao
  FROM (VALUES (1, 'VALE DO ORVALHO', '7891234561019', '13'),
               (2, 'SERRA AZUL', '17891234561016', '14'),
               (1, 'VALE DO ORVALHO', 'PIC-RESF-01', 'UI'))
       AS e (empresa, nome, codigo, padrao)
  JOIN orvex_ven.produto p ON p.codigo_produto = 101;
