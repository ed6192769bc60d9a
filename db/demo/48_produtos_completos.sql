-- Demo data: every demo product whole, as a real catalogue holds it, so that a clerk who opens
-- one and saves it is refused nothing: a description, unit, family and group; identification,
-- brand, line, ICMS group, EFD type, volume kind, weights, conservation, validity and a bar code
-- of its own (EAN-13 with its check digit); at least one description per language and one GTIN
-- row. Runs after every file that adds products and fills only what they left empty.

-- The products of the invoices' materials (the materials came first): named after them.
UPDATE orvex_ven.produto p
   SET descricao = v.descricao, codigo_unidade_medida = v.unidade, codigo_almoxarifado = 1,
       codigo_familia = v.familia, codigo_grupo = v.grupo, codigo_identificacao = v.identificacao
  FROM (VALUES (930101, 'BOI GORDO EM PÉ', 'KG', 10, 2, 2),
               (930201, 'FRANGO VIVO', 'KG', 40, 6, 2),
               (930401, 'CAIXA DE PAPELÃO ONDULADO 60X40', 'UN', 30, 4, 3))
       AS v (codigo, descricao, unidade, familia, grupo, identificacao)
 WHERE p.codigo_produto = v.codigo AND coalesce(trim(p.descricao), '') = '';

-- The EAN-13 of a twelve-digit text: the text and its check digit.
CREATE FUNCTION pg_temp.ean13(base text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT base || ((10 - (sum(substr(base, i, 1)::int * CASE WHEN i % 2 = 0 THEN 3 ELSE 1 END) % 10)) % 10)::text
    FROM generate_series(1, 12) AS i
$$;

UPDATE orvex_ven.produto p
   SET codigo_identificacao = coalesce(p.codigo_identificacao, f.codigo_identificacao, 1),
       codigo_marca = coalesce(p.codigo_marca, f.codigo_marca, 1),
       sequencial_linha = coalesce(p.sequencial_linha, f.sequencial_linha, 1),
       sequencial_grupo_icms = coalesce(p.sequencial_grupo_icms, f.sequencial_grupo_icms, 1),
       id_tipo_item_efd = coalesce(p.id_tipo_item_efd, f.id_tipo_item_efd, 4),
       especie_volume = coalesce(p.especie_volume, f.especie_volume, 'CAIXA'),
       peso_bruto = coalesce(p.peso_bruto, 1.020),
       peso_liquido = coalesce(p.peso_liquido, 1.000),
       quantidade_caixa = coalesce(p.quantidade_caixa, 1),
       id_tipo_conservacao = coalesce(p.id_tipo_conservacao,
                                      CASE WHEN p.descricao LIKE '%CONGELAD%' THEN 2
                                           WHEN f.codigo_familia = 30 THEN 3 ELSE 1 END),
       dias_validade = CASE WHEN coalesce(p.dias_validade, 0) > 0 THEN p.dias_validade
                            WHEN p.descricao LIKE '%CONGELAD%' THEN 365
                            WHEN f.codigo_familia = 30 THEN 180 ELSE 30 END,
       codigo_barra = coalesce(nullif(trim(p.codigo_barra), ''),
                               pg_temp.ean13('789' || lpad(p.codigo_produto::text, 9, '0'))),
       padrao_codigo_barra = coalesce(p.padrao_codigo_barra, '13')
  FROM orvex_mat.familia f
 WHERE f.codigo_familia = p.codigo_familia;

UPDATE orvex_ven.produto p
   SET marca = m.descricao
  FROM orvex_mat.marca m
 WHERE m.codigo_marca = p.codigo_marca AND p.marca IS NULL;

-- A Portuguese description where a product has none in any language.
INSERT INTO orvex_ven.produto_pcp (id_produto_pcp, id_idioma, sequencial_produto, descricao, descricao_ministerio)
SELECT nextval('orvex_ven.sq_produto_pcp'), 1, p.sequencial_produto, p.descricao, p.descricao
  FROM orvex_ven.produto p
 WHERE NOT EXISTS (SELECT 1 FROM orvex_ven.produto_pcp d WHERE d.sequencial_produto = p.sequencial_produto)
 ORDER BY p.codigo_produto;

-- The product's own bar code as its GTIN at the first company, where it has none.
INSERT INTO orvex_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_empresa, empresa, codigo_ean, padrao)
SELECT nextval('orvex_ven.sq_produto_ean'), p.sequencial_produto, e.codigo_empresa, e.razao_social, p.codigo_barra,
       p.padrao_codigo_barra
  FROM orvex_ven.produto p
  JOIN orvex_fis.empresa e ON e.codigo_empresa = 1
 WHERE NOT EXISTS (SELECT 1 FROM orvex_ven.produto_ean g WHERE g.sequencial_produto = p.sequencial_produto)
 ORDER BY p.codigo_produto;
