-- Demo data of the product links: the materials' default warehouses (the product's), a composed
-- sausage (203, "Por Composição Produto" marked) with its components in warehouse 1 and its
-- traceability composition, similar products and pallet companions of the Toscana sausage (201),
-- and a few changed fields of 201 in the field-change log.

UPDATE orvex_mat.material m
   SET codigo_almoxarifado = p.codigo_almoxarifado
  FROM orvex_ven.produto p
 WHERE p.codigo_material = m.codigo_material
   AND m.codigo_almoxarifado IS NULL;

UPDATE orvex_ven.produto SET romaneio_composicao = 1 WHERE codigo_produto = 203;

INSERT INTO orvex_ven.composicao (sequencial_composicao, sequencial_produto, sequencial_produto_filho,
                                  codigo_almoxarifado, quantidade, baixa_estoque, bonificado,
                                  percentual_financeiro, percentual_peso)
SELECT nextval('orvex_ven.sq_composicao'), pai.sequencial_produto, filho.sequencial_produto, 1, c.quantidade,
       c.baixa, 0, c.financeiro, c.peso
  FROM (VALUES (206, 3.000, 1, 70.00, 60.00), (207, 1.750, 1, 25.00, 35.00), (301, 0.250, 0, 5.00, 5.00))
       AS c (componente, quantidade, baixa, financeiro, peso)
  JOIN orvex_ven.produto pai ON pai.codigo_produto = 203
  JOIN orvex_ven.produto filho ON filho.codigo_produto = c.componente
 ORDER BY c.componente;

INSERT INTO orvex_ven.composicao_rastreabilidade (id_composicao_rastreabilidade, sequencial_produto,
                                                  sequencial_produto_filho)
SELECT nextval('orvex_ven.sq_composicao_rastreabilidade'), pai.sequencial_produto, filho.sequencial_produto
  FROM orvex_ven.produto pai, orvex_ven.produto filho
 WHERE pai.codigo_produto = 203 AND filho.codigo_produto IN (205, 206)
 ORDER BY filho.codigo_produto;

INSERT INTO orvex_ven.grupo_produto (id_grupo_produto, sequencial_produto, produto_substituido)
SELECT nextval('orvex_ven.sq_grupo_produto'), pai.sequencial_produto, filho.sequencial_produto
  FROM orvex_ven.produto pai, orvex_ven.produto filho
 WHERE pai.codigo_produto = 201 AND filho.codigo_produto IN (202, 204)
 ORDER BY filho.codigo_produto;

INSERT INTO orvex_ven.produto_similar_pallet (id_produto_similar_pallet, sequencial_produto, sequencial_produto_filho)
SELECT nextval('orvex_ven.sq_produto_similar_pallet'), pai.sequencial_produto, filho.sequencial_produto
  FROM orvex_ven.produto pai, orvex_ven.produto filho
 WHERE pai.codigo_produto = 201 AND filho.codigo_produto IN (202, 209)
 ORDER BY filho.codigo_produto;

INSERT INTO orvex.parametro_log (data_alteracao, usuario, nome_tabela, chave_tabela, nome_campo, valor_anterior,
                                 valor_atual)
SELECT LOCALTIMESTAMP(0) - l.horas * interval '1 hour', l.usuario, 'ORVEX_VEN.PRODUTO', p.sequencial_produto,
       l.campo, l.antes, l.depois
  FROM (VALUES (3, 'orvex', 'PESO_LIQUIDO', '0,95', '1,00'), (27, 'pd', 'DIAS_VALIDADE', '20', '25'),
               (27, 'pd', 'USUARIO_ALTERACAO', 'orvex', 'pd'), (200, 'fiscal', 'CODIGO_GRUPO_ICMS', '1', '2'),
               (1200, 'orvex', 'DESCRICAO', 'LINGUICA TOSCANA', 'LINGUIÇA TOSCANA 1KG'))
       AS l (horas, usuario, campo, antes, depois)
  JOIN orvex_ven.produto p ON p.codigo_produto = 201;
