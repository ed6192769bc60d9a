-- Demo rows of the product editor's technical-sheet lists, on the picanha (101) and the
-- fraldinha (102): certificate composition, nutrition table, label registrations per company,
-- microbiological standard and quality characteristics, and a product photo (a 4 x 4 PNG).

INSERT INTO orvex_ven.composicao_certificado (id_composicao_certificado, sequencial_produto, descricao, quantidade, percentual)
SELECT nextval('orvex_ven.sq_composicao_certificado'), p.sequencial_produto, c.descricao, c.quantidade, c.percentual
  FROM orvex_ven.produto p,
       (VALUES (1, 'CARNE BOVINA', 0.97, 97.00), (2, 'AGUA', 0.02, 2.00), (3, 'SAL', 0.01, 1.00)) AS c (ordem, descricao, quantidade, percentual)
 WHERE p.codigo_produto = 101
 ORDER BY c.ordem;

INSERT INTO orvex_ven.tabela_nutricional (id_tabela_nutricional, sequencial_produto, codigo, descricao, quantidade, percentual_diario)
SELECT nextval('orvex_ven.sq_tabela_nutricional'), p.sequencial_produto, n.codigo, n.descricao, n.quantidade, n.diario
  FROM orvex_ven.produto p,
       (VALUES (1, 'Valor energético', '216 kcal', '11'), (2, 'Proteínas', '21 g', '28'),
               (3, 'Gorduras totais', '14 g', '25'), (4, 'Gorduras saturadas', '6,1 g', '28'),
               (5, 'Sódio', '55 mg', '2')) AS n (codigo, descricao, quantidade, diario)
 WHERE p.codigo_produto IN (101, 102)
 ORDER BY p.codigo_produto, n.codigo;

INSERT INTO orvex_ven.produto_registro_rotulo (id_registro_rotulo, sequencial_produto, codigo_empresa, registro_rotulo)
SELECT nextval('orvex_ven.sq_registro_rotulo'), p.sequencial_produto, r.empresa, r.registro
  FROM orvex_ven.produto p,
       (VALUES (1, 'SIF 1234/0101-2019'), (2, 'SIF 5678/0101-2021')) AS r (empresa, registro)
 WHERE p.codigo_produto = 101
 ORDER BY r.empresa;

INSERT INTO orvex_pcp.padrao_produto (id_padrao_produto, sequencial_produto, tipo_padrao, descricao, referencia)
SELECT nextval('orvex_pcp.sq_padrao_produto'), p.sequencial_produto, t.tipo, t.descricao, t.referencia
  FROM orvex_ven.produto p,
       (VALUES (1, 'M', 'Salmonella sp / 25 g', 'Ausência'), (2, 'M', 'Escherichia coli / g', 'até 5 x 10³ UFC'),
               (3, 'M', 'Staphylococcus coagulase positiva / g', 'até 10³ UFC'),
               (4, 'Q', 'Temperatura de recebimento', 'até 7 °C'), (5, 'Q', 'pH', '5,4 a 5,8'),
               (6, 'Q', 'Cor', 'Vermelho cereja brilhante')) AS t (ordem, tipo, descricao, referencia)
 WHERE p.codigo_produto IN (101, 102)
 ORDER BY p.codigo_produto, t.ordem;

INSERT INTO orvex_pcp.imagens_ficha_tecnica (id_imagens_ficha_tecnica, sequencial_produto, tipo_imagem, descricao, nome_arquivo, arquivo)
SELECT nextval('orvex_pcp.sq_imagens_ficha_tecnica'), p.sequencial_produto, f.tipo, f.descricao, f.arquivo,
       decode('89504e470d0a1a0a0000000d4948445200000004000000040802000000269309290000001049444154789c6338616303470cc47100111214016eba81930000000049454e44ae426082', 'hex')
  FROM orvex_ven.produto p,
       (VALUES (1, 'PR', 'Peça inteira, vista superior', 'picanha_peca.png'), (2, 'PR', 'Corte em bifes', 'picanha_bifes.png'),
               (3, 'EP', 'Embalagem a vácuo', 'picanha_vacuo.png'), (4, 'ES', 'Caixa de papelão 20 kg', 'caixa_20kg.png'))
         AS f (ordem, tipo, descricao, arquivo)
 WHERE p.codigo_produto = 101
 ORDER BY f.ordem;

UPDATE orvex_ven.produto
   SET caracteristica_produto = 'Corte nobre da parte traseira do bovino, com capa de gordura uniforme.',
       descritivo_embalagem_primaria = 'Embalagem a vácuo em filme termoencolhível.',
       multiplas_etq_expedicao = 1, multiplas_etq_expedicao_imp = 0
 WHERE codigo_produto = 101;
