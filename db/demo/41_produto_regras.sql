-- Demo: how the demo products move through the plant, their weight and expedition settings, a
-- yield composition, and the document of the Tuscan sausage's sheet.

-- 101 (labels in stock): automatic by batch, received on pallet labels, shipped on lot labels;
-- 201: a Tendal product weighed on the scale; 301: manual, without labels.
UPDATE orvex_ven.produto p
   SET tipo_classificacao = v.tipo, movimentacao_producao = v.mov, forma_movimentacao = v.forma,
       forma_recebimento = v.rec, regra_saida = v.saida, paletizacao_obrigatoria = v.palete,
       imprimir_etiqueta_produto = 0, utiliza_atualizacao_etq_recp = 0,
       forma_expedicao_padrao = 'L', permite_pedido_sem_leitor = 0, apuracao_quantidade_expedida = 0,
       permite_peso_padrao = v.peso, tipo_peso_padrao = 'V', variacao_peso_padrao_minimo = 0.050,
       variacao_peso_padrao_maximo = 0.100, validar_limite_peso = v.peso, tipo_limite_peso = 'L',
       peso_exped_minimo = 0.5, peso_exped_maximo = 30, converte_caixa = 'A', romaneio_composicao = 0,
       rendimento_composto = 0, enderecar_automaticamente = 0
  FROM (VALUES (101, 'CSO', 'A', 'L', 'EP', 'EL', 1, 1),
               (201, 'CCO', 'A', 'C', 'BA', 'BA', 0, 0),
               (301, 'SUB', 'M', NULL, 'SE', 'MA', 0, 0))
       AS v (codigo, tipo, mov, forma, rec, saida, palete, peso)
 WHERE p.codigo_produto = v.codigo;

-- 201 has similar products (41_produtos_composicao.sql), so it has no composition: a product
-- has one or the other. Its yield composition:
INSERT INTO orvex_pcp.familia_composicao_produto (id_familia_composicao_produto, sequencial_produto)
SELECT nextval('orvex_pcp.sq_familia_composicao_produto'), p.sequencial_produto
  FROM orvex_ven.produto p
 WHERE p.codigo_produto = 201;
UPDATE orvex_ven.produto SET rendimento_composto = 1 WHERE codigo_produto = 201;

UPDATE orvex_pcp.ficha_tecnica
   SET caminho_documento = '/srv/fichas/Linguiça Toscana - especificação.pdf'
 WHERE codigo_ficha_tecnica = 2;
