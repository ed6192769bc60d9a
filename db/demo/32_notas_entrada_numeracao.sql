-- Demo incoming invoices for the layouts that number the invoice when they print it (invoices
-- 1201 to 1299): the Felmora firm (company 81) with its two forms and the Quenadril firm
-- (company 82), their invoice number sequences, clients, a rural property of the cooperative,
-- carriers, materials, items and the stock movements the items refer to. The invoices are not
-- numbered yet: the first print gives them their number. Rows other areas may also bring are
-- added only when missing. Loaded after 30_notas_entrada.sql, whose categories and natures
-- these invoices use.

INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, uf, cidade) VALUES
  (81, 'Felmora Frigoríficos Ltda.', 'Felmora', '56.789.012/0001-34', 'GO', 'Jataí'),
  (82, 'Quenadril Indústria de Alimentos S.A.', 'Quenadril', '67.890.123/0001-45', 'MT', 'Rondonópolis')
ON CONFLICT (codigo_empresa) DO NOTHING;

-- The companies' last invoice numbers; Quenadril numbers two series, and the higher one counts.
INSERT INTO orvex_mat.nota_saida_sequencia (codigo_empresa, serie, sequencia_nota) VALUES
  (81, '1', 4711),
  (82, '1', 88000),
  (82, '2', 87950)
ON CONFLICT DO NOTHING;

INSERT INTO orvex_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, endereco, numero, bairro,
                               inscricao_estadual, cidade, cep, uf, cgc, fone, tipo_pessoa) VALUES
  (2101, NULL, 'Sebastião Ferreira Lima', NULL, 'Rua Riachuelo', '310', 'Centro',
   '11.222.333-4', 'Jataí', '75800-010', 'GO', '987.654.321-00', '(64) 3631-2210', 'F'),
  (2102, NULL, 'Agropecuária Serra Dourada Ltda.', 'Serra Dourada', 'Avenida Goiás', '1450', 'Setor Oeste',
   '10.765.432-1', 'Mineiros', '75830-000', 'GO', '21.098.765/0001-43', '(64) 3661-4040', 'J'),
  (2103, NULL, 'Cooperativa dos Produtores do Vale do São Lourenço', 'Coopervale', 'Rua Fernando Corrêa da Costa',
   '88', 'Vila Aurora', '13.456.789-0', 'Rondonópolis', '78740-020', 'MT', '32.109.876/0001-54', '(66) 3423-5151', 'J')
ON CONFLICT (codigo_cliente) DO NOTHING;

-- The producer's farm, chosen in the invoice window for his invoice: no district on record.
INSERT INTO orvex_coop.propriedade_rural (id_propriedade_rural, nome, endereco, bairro, inscricao_estadual,
                                          inscricao_produtor, cnpj, cidade, cep, uf) VALUES
  (41, 'Fazenda Córrego Fundo', 'Fazenda Córrego Fundo, Rodovia GO-184 km 32', NULL, NULL,
   '11.987.654-2', NULL, 'Jataí', '75809-899', 'GO')
ON CONFLICT (id_propriedade_rural) DO NOTHING;

INSERT INTO orvex_ven.transportadora (sequencial_transportadora, razao_social, cgc, inscricao_estadual, endereco,
                                      numero, bairro, cidade, uf, placa_veiculo) VALUES
  (11, 'Boiadeira Sudoeste Transportes Ltda.', '43.210.987/0001-65', '10.432.109-8', 'Rodovia BR-364',
   'km 195', 'Distrito Industrial', 'Jataí', 'GO', 'OGH-3C45'),
  (12, 'Rodoviário Chapada Ltda.', '54.321.098/0001-76', '13.654.321-9', 'Avenida Lions Internacional',
   '2020', 'Vila Operária', 'Rondonópolis', 'MT', 'QCE-8B12')
ON CONFLICT (sequencial_transportadora) DO NOTHING;

INSERT INTO orvex_mat.estado (uf, nome, aliquota_icms) VALUES ('GO', 'Goiás', 17), ('MT', 'Mato Grosso', 17)
ON CONFLICT (uf) DO NOTHING;

-- The animals of the producer's invoice, one lot a line, and the goods of the other two.
INSERT INTO orvex_mat.material (codigo_material, nome, tipo_material, id_classificacao_fiscal)
SELECT 33000 + n, 'Bovino nelore, lote ' || pg_catalog.lpad(n::text, 2, '0'), 'M', 1
  FROM generate_series(1, 21) n
ON CONFLICT (codigo_material) DO NOTHING;
INSERT INTO orvex_mat.material (codigo_material, nome, tipo_material, id_classificacao_fiscal) VALUES
  (33101, 'Bandeja de isopor 22x15', 'M', 4),
  (33102, 'Filme estirável 500mm', 'M', 4),
  (33103, 'Etiqueta térmica 100x150', 'M', 4),
  (33104, 'Saco a vácuo 30x40', 'M', 4),
  (33105, 'Caixa de papelão 20kg', 'M', 4)
ON CONFLICT (codigo_material) DO NOTHING;
INSERT INTO orvex_mat.material (codigo_material, nome, tipo_material, id_classificacao_fiscal)
SELECT 33200 + n, nome, 'M', 3
  FROM unnest(ARRAY['Milho em grão', 'Farelo de soja', 'Sorgo moído', 'Caroço de algodão', 'Núcleo mineral',
                    'Ureia pecuária', 'Sal comum', 'Calcário calcítico', 'Polpa cítrica', 'Silagem de milho',
                    'Feno de tifton', 'Farelo de trigo', 'Casca de soja', 'Melaço', 'Fosfato bicálcico'])
       WITH ORDINALITY AS m(nome, n)
ON CONFLICT (codigo_material) DO NOTHING;

-- Felmora: a producer's cattle on his farm, 21 lots over two pages, without number.
INSERT INTO orvex_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa, codigo_fornecedor, codigo_cliente,
  sequencial_categoria_entrada, codigo_natureza_operacao, especie, serie, data_emissao, data_entrada,
  total_produtos, valor_total, frete, observacoes, id_propriedade_rural, sequencial_transportadora, especie_volumes,
  peso_bruto, peso_liquido)
VALUES (1201, NULL, 81, NULL, 2101, 2, 1101, 'NFP', '1', '2024-04-08', '2024-04-09 14:20',
  0, 0, 0, 'Animais com GTA 52-114477. Pesagem na balança do frigorífico, desconto de 3% do peso vivo.',
  41, 11, 'Cabeças', 66640, 64640.8);
INSERT INTO orvex_mat.conta_corrente_estoque (sequencial_material, codigo_material, codigo_empresa, data_movimento,
                                              quantidade, documento)
SELECT 120100 + n, 33000 + n, 81, '2024-04-09 14:20', 5 + n % 4, NULL FROM generate_series(1, 21) n;
INSERT INTO orvex_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, codigo_natureza_operacao,
  sequencial_material, quantidade_und, unidade_entrada, valor_unitario, valor_unitario_item, valor_total,
  codigo_situacao_tributaria, icms)
SELECT 120100 + n, 1201, 33000 + n, 1101, 120100 + n, 5 + n % 4, 'CB', 2850 + 15 * n, 2850 + 15 * n,
       (5 + n % 4) * (2850 + 15 * n), '051', CASE WHEN n % 7 = 0 THEN NULL ELSE 0 END
  FROM generate_series(1, 21) n;

-- Felmora, new form: packaging from a firm, with IPI, at the client's own address.
INSERT INTO orvex_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa, codigo_fornecedor, codigo_cliente,
  sequencial_categoria_entrada, codigo_natureza_operacao, especie, serie, data_emissao, data_entrada,
  total_produtos, valor_total, frete, observacoes, sequencial_transportadora, especie_volumes, peso_bruto, peso_liquido)
VALUES (1202, NULL, 81, NULL, 2102, 1, 1101, 'NF', '1', '2024-04-10 08:15', '2024-04-10 16:40',
  0, 0, 180.00, 'Pedido 7781. Entregar na expedição.', 11, 'Volumes', 1260.5, 1198.25);
INSERT INTO orvex_mat.conta_corrente_estoque (sequencial_material, codigo_material, codigo_empresa, data_movimento,
                                              quantidade, documento) VALUES
  (120201, 33101, 81, '2024-04-10 16:40', 12000, NULL),
  (120202, 33102, 81, '2024-04-10 16:40', 40, NULL),
  (120203, 33103, 81, '2024-04-10 16:40', 25000, NULL),
  (120204, 33104, 81, '2024-04-10 16:40', 8000, NULL),
  (120205, 33105, 81, '2024-04-10 16:40', 1500, NULL);
INSERT INTO orvex_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, codigo_natureza_operacao,
  sequencial_material, quantidade_und, unidade_entrada, valor_unitario, valor_unitario_item, valor_total,
  codigo_situacao_tributaria, icms, ipi, valor_ipi)
VALUES
  (120201, 1202, 33101, 1101, 120201, 12000, 'UN', 0.1875, 0.1875, 2250.00, '000', 12, 5, 112.50),
  (120202, 1202, 33102, 1101, 120202, 40, 'RL', 89.90, 89.90, 3596.00, '000', 12, 10, 359.60),
  (120203, 1202, 33103, 1101, 120203, 25000, 'UN', 0.0412, 0.0412, 1030.00, '000', 17, NULL, NULL),
  (120204, 1202, 33104, 1101, 120204, 8000, 'UN', 0.3450, 0.3450, 2760.00, '000', 12, 5, 138.00),
  (120205, 1202, 33105, 1101, 120205, 1500, 'UN', 2.15, 2.15, 3225.00, '000', 12, 5, 161.25);

-- Quenadril: feed from a cooperative, 15 items over two pages, three lines of observations.
INSERT INTO orvex_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa, codigo_fornecedor, codigo_cliente,
  sequencial_categoria_entrada, codigo_natureza_operacao, especie, serie, data_emissao, data_entrada,
  total_produtos, valor_total, frete, observacoes, sequencial_transportadora, especie_volumes, peso_bruto, peso_liquido)
VALUES (1203, NULL, 82, NULL, 2103, 1, 1102, 'NF', '2', '2024-04-15', '2024-04-16 07:05',
  0, 0, 0,
  'Contrato de fornecimento 2024/031.' || chr(13) || chr(10) || 'Descarga no armazém 3.' || chr(13) || chr(10)
  || 'Laudo de umidade anexo.', 12, 'Sacos', 0, 0);
INSERT INTO orvex_mat.conta_corrente_estoque (sequencial_material, codigo_material, codigo_empresa, data_movimento,
                                              quantidade, documento)
SELECT 120300 + n, 33200 + n, 82, '2024-04-16 07:05', 40 * n, NULL FROM generate_series(1, 15) n;
INSERT INTO orvex_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, codigo_natureza_operacao,
  sequencial_material, quantidade_und, unidade_entrada, valor_unitario, valor_unitario_item, valor_total,
  codigo_situacao_tributaria, icms)
SELECT 120300 + n, 1203, 33200 + n, 1102, 120300 + n, 40 * n, 'SC', 35.5 + n, 35.5 + n, 40 * n * (35.5 + n),
       '000', CASE WHEN n = 5 THEN NULL ELSE 12 END
  FROM generate_series(1, 15) n;

-- The invoices' totals and weights from their items.
UPDATE orvex_mat.nota_entrada ne
   SET total_produtos = i.total, valor_total = i.total + ne.frete + i.ipi,
       peso_bruto = CASE WHEN ne.peso_bruto = 0 THEN i.peso * 1.03 ELSE ne.peso_bruto END,
       peso_liquido = CASE WHEN ne.peso_liquido = 0 THEN i.peso ELSE ne.peso_liquido END
  FROM (SELECT sequencial_nota_entrada, SUM(valor_total) total, COALESCE(SUM(valor_ipi), 0) ipi,
               SUM(quantidade_und) * 25 peso
          FROM orvex_mat.item_entrada GROUP BY sequencial_nota_entrada) i
 WHERE i.sequencial_nota_entrada = ne.sequencial_nota_entrada
   AND ne.sequencial_nota_entrada IN (1201, 1202, 1203);
