-- Demo incoming invoices for the printed layouts: the Ambrenta firm's head office (company 1)
-- and its Sertano (4) and Norvale (5) branches, with their partners, carriers, materials,
-- items, payable titles and observations. Rows other areas may also bring (companies,
-- materials) are added only when missing.

INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, uf, cidade) VALUES
  (1, 'Ambrenta Alimentos S.A.', 'Ambrenta', '12.345.678/0001-90', 'GO', 'Rio Verde'),
  (4, 'Ambrenta Alimentos S.A. - Filial Sertano', 'Ambrenta Sertano', '12.345.678/0004-33', 'MT', 'Sorriso'),
  (5, 'Ambrenta Alimentos S.A. - Filial Norvale', 'Ambrenta Norvale', '12.345.678/0005-14', 'MS', 'Dourados')
ON CONFLICT (codigo_empresa) DO NOTHING;

INSERT INTO orvex_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, frete) VALUES
  (1, 'Compra de matéria-prima para industrialização', 'N'),
  (2, 'Entrada de produtor rural', 'N'),
  (3, 'Conhecimento de frete', 'S');

INSERT INTO orvex_mat.natureza_operacao (codigo_natureza_operacao, nome, cfop, codigo_natureza_devolucao) VALUES
  (2201, 'Devolução de venda de produção do estabelecimento', '2.201', NULL),
  (1101, 'Compra para industrialização', '1.101', NULL),
  (1102, 'Compra para comercialização', '1.102', NULL),
  (5101, 'Venda de produção do estabelecimento', '5.101', 2201);

INSERT INTO orvex_fin.cidade (id_cidade, descricao, uf) VALUES
  (5218805, 'Rio Verde', 'GO'), (5107925, 'Sorriso', 'MT'), (5003702, 'Dourados', 'MS')
ON CONFLICT (id_cidade) DO NOTHING;
INSERT INTO orvex_fin.cep (cep, codigo_cidade, logradouro) VALUES
  ('75901-970', 5218805, 'Zona rural'), ('78890-000', 5107925, 'Zona rural')
ON CONFLICT (cep) DO NOTHING;

INSERT INTO orvex_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, cpf_cnpj, rg_inscricao,
                                endereco, numero, bairro, cidade, cep, fone, uf, regime_especial) VALUES
  (101, 4711, 'Frigorífico São João Ltda.', 'J', '07.654.321/0001-55', '10.234.567-8',
   'Av. Presidente Vargas', '1500', 'Distrito Industrial', 'Goiânia', '74000-000', '(62) 3212-4400', 'GO', 'N'),
  (102, 815, 'José Antônio Conceição', 'F', '123.456.789-09', '987654',
   'Rua das Acácias', '12', 'Centro', 'Rio Verde', '75900-000', '(64) 3621-1010', 'GO', 'N'),
  (103, 902, 'Cooperativa Agroindustrial Três Rios', 'J', '33.444.555/0001-66', '13.579.246-0',
   'Rodovia BR-163', 'km 741', 'Zona Rural', 'Sorriso', '78890-000', '(66) 3544-2020', 'MT', 'N'),
  (104, 1203, 'Granja Boa Esperança Ltda.', 'J', '44.555.666/0001-77', '28.123.456-7',
   'Estrada do Itaum', NULL, 'Vila Formosa', 'Dourados', '79800-000', '(67) 3421-7070', 'MS', 'N')
ON CONFLICT (id_entidade) DO NOTHING;

INSERT INTO orvex_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, endereco, numero, bairro,
                               inscricao_estadual, cidade, cep, uf, cgc, fone, tipo_pessoa) VALUES
  (4711, 101, 'Frigorífico São João Ltda.', 'São João', 'Av. Presidente Vargas', '1500', 'Distrito Industrial',
   '10.234.567-8', 'Goiânia', '74000-000', 'GO', '07.654.321/0001-55', '(62) 3212-4400', 'J'),
  (815, 102, 'José Antônio Conceição', NULL, 'Rua das Acácias', '12', 'Centro',
   '987654', 'Rio Verde', '75900-000', 'GO', '123.456.789-09', '(64) 3621-1010', 'F'),
  (902, 103, 'Cooperativa Agroindustrial Três Rios', 'Três Rios', 'Rodovia BR-163', 'km 741', 'Zona Rural',
   '13.579.246-0', 'Sorriso', '78890-000', 'MT', '33.444.555/0001-66', '(66) 3544-2020', 'J'),
  (1203, 104, 'Granja Boa Esperança Ltda.', 'Boa Esperança', 'Estrada do Itaum', NULL, 'Vila Formosa',
   '28.123.456-7', 'Dourados', '79800-000', 'MS', '44.555.666/0001-77', '(67) 3421-7070', 'J')
ON CONFLICT (codigo_cliente) DO NOTHING;

INSERT INTO orvex_mat.fornecedor (codigo_fornecedor, id_entidade) VALUES
  (4711, 101), (815, 102), (902, 103), (1203, 104)
ON CONFLICT (codigo_fornecedor) DO NOTHING;

INSERT INTO orvex_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, inscricao_produtor, bairro, cep) VALUES
  (31, 102, 'Fazenda Santa Luzia, Rodovia GO-174 km 12', '10.987.654-3', 'Zona Rural', '75901-970')
ON CONFLICT (id_propriedade_rural) DO NOTHING;

INSERT INTO orvex_ven.transportadora (sequencial_transportadora, razao_social, cgc, inscricao_estadual, endereco,
                                      numero, bairro, cidade, uf, placa_veiculo) VALUES
  (7, 'Transportes Cerrado Ltda.', '22333444000110', '10.555.666-1', 'Rua 7 de Setembro', '400', 'Centro',
   'Goiânia', 'GO', 'KDA-1234'),
  (8, 'PROPRIO', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)
ON CONFLICT (sequencial_transportadora) DO NOTHING;

INSERT INTO orvex_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, codigo_classificacao, descricao) VALUES
  (1, '0201.30.00', '01', 'Carnes de bovino desossadas, frescas ou refrigeradas'),
  (2, '0207.12.00', '02', 'Carnes de galo ou galinha, não cortadas, congeladas'),
  (3, '1005.90.10', '03', 'Milho em grão'),
  (4, '4819.10.00', '04', 'Caixas de papel ou cartão ondulado')
ON CONFLICT (id_classificacao_fiscal) DO NOTHING;

INSERT INTO orvex_mat.material (codigo_material, nome, tipo_material, id_classificacao_fiscal) VALUES
  (30101, 'Boi gordo em pé', 'M', 1),
  (30102, 'Vaca gorda em pé', 'M', 1),
  (30201, 'Frango vivo', 'M', 2),
  (30301, 'Milho em grão a granel', 'M', 3),
  (30401, 'Caixa de papelão ondulado 60x40', 'M', 4),
  (30402, 'Fita adesiva transparente 48mm', 'M', NULL),
  (30501, 'Sal mineral para bovinos', 'M', NULL),
  (30901, 'Frete de animais', 'S', NULL)
ON CONFLICT (codigo_material) DO NOTHING;

INSERT INTO orvex_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (1, 'TIT', 'Título a pagar'), (2, 'ADT', 'Adiantamento')
ON CONFLICT (sequencial_especie_titulo) DO NOTHING;

-- Head office: a purchase from a firm, with a carrier, two payable titles and observations.
INSERT INTO orvex_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa, codigo_fornecedor, codigo_cliente,
  sequencial_categoria_entrada, codigo_natureza_operacao, especie, serie, data_emissao, data_entrada,
  total_produtos, valor_total, frete, observacoes, sequencial_transportadora, especie_volumes, peso_bruto, peso_liquido)
VALUES (1001, 3571, 1, 4711, 4711, 1, 1101, 'NF', '1', '2024-03-11', '2024-03-12 09:30',
  73313.33, 73313.33, 0,
  'Pedido de compra 8841.' || chr(13) || chr(10) || 'Entrega na portaria 2, das 7h às 17h.',
  7, 'Caixas', 18420.5, 18110.25);
INSERT INTO orvex_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, codigo_natureza_operacao,
  quantidade_und, unidade_entrada, valor_unitario, valor_unitario_item, valor_total, detalhes, codigo_situacao_tributaria, icms, ipi, valor_ipi)
VALUES
  (100101, 1001, 30101, 1101, 42, 'CB', 1450.5, 1450.5, 60921.00, NULL, '000', 12, 0, 0),
  (100102, 1001, 30401, 1101, 1200, 'UN', 3.85, 3.85, 4620.00, NULL, '000', 17, 5, 231.00),
  (100103, 1001, 30402, 1101, 96, 'RL', 7.25, 7.25, 696.00, 'Fita adesiva 48mm x 100m (lote 2231)', '000', 17, 0, 0),
  (100104, 1001, 30501, 1102, 235.5, 'KG', 30.00, 30.00, 7065.00, NULL, '040', 0, 0, 0),
  (100105, 1001, 30102, 1101, 0.333, 'CB', 33.33, 33.33, 11.33, NULL, '000', 12, 0, 0);
INSERT INTO orvex_fin.titulo_pagar (sequencial_titulo_pagar, sequencial_nota_entrada, sequencial_especie_titulo,
  numero_titulo, data_vencimento, valor) VALUES
  (500101, 1001, 1, '3571-1/2', '2024-04-10', 36656.67),
  (500102, 1001, 1, '3571-2/2', '2024-05-10', 36656.66),
  (500103, 1001, 2, '3571-AD', '2024-03-12', 1000.00);

-- Head office: a rural producer (a person) on his farm, without carrier and without number.
INSERT INTO orvex_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa, codigo_fornecedor, codigo_cliente,
  sequencial_categoria_entrada, codigo_natureza_operacao, especie, serie, data_emissao, data_entrada,
  total_produtos, valor_total, frete, observacoes, id_propriedade_rural, placa_veiculo, especie_volumes, peso_bruto, peso_liquido)
VALUES (1004, NULL, 1, 815, 815, 2, 1101, 'NFP', '1', '2024-03-14', '2024-03-14 15:10',
  1203.00, 1203.00, 0, 'Nota de produtor 000452 - Fazenda Santa Luzia.', 31, 'NUX-4F21', 'A granel', 1400, 1400);
INSERT INTO orvex_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, codigo_natureza_operacao,
  quantidade_und, unidade_entrada, valor_unitario, valor_unitario_item, valor_total, codigo_situacao_tributaria, icms)
VALUES (100401, 1004, 30301, 1101, 1400, 'KG', 0.8593, 0.8593, 1203.00, '051', 0);

-- Sertano branch: six payable titles (five are printed).
INSERT INTO orvex_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa, codigo_fornecedor, codigo_cliente,
  sequencial_categoria_entrada, codigo_natureza_operacao, especie, serie, data_emissao, data_entrada,
  total_produtos, valor_total, frete, observacoes, sequencial_transportadora, especie_volumes, peso_bruto, peso_liquido)
VALUES (1002, 88123, 4, 902, 902, 1, 1101, 'NF', '2', '2024-03-18', '2024-03-19 07:45',
  25800.00, 26310.00, 510.00,
  'Carga de frango vivo, lote 77/2024, apanha às 4h. Temperatura de transporte conforme procedimento interno POP-12; '
  || 'reclamações em até 24 horas.', 8, 'Gaiolas', 9120, 8600);
INSERT INTO orvex_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, codigo_natureza_operacao,
  quantidade_und, unidade_entrada, valor_unitario, valor_unitario_item, valor_total, codigo_situacao_tributaria, icms)
VALUES
  (100201, 1002, 30201, 1101, 8600, 'KG', 2.75, 2.75, 23650.00, '000', 7),
  (100202, 1002, 30501, 1102, 50, 'KG', 31.00, 31.00, 1550.00, '040', 0),
  (100203, 1002, 30401, 1101, 150, 'UN', 4.00, 4.00, 600.00, '000', 12);
INSERT INTO orvex_fin.titulo_pagar (sequencial_titulo_pagar, sequencial_nota_entrada, sequencial_especie_titulo,
  numero_titulo, data_vencimento, valor)
SELECT 500200 + n, 1002, 1, '88123-' || n || '/6', DATE '2024-03-19' + 15 * n, 4385.00
  FROM generate_series(1, 6) n;

-- Norvale branch: four payable titles, freight by the firm's own vehicles.
INSERT INTO orvex_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa, codigo_fornecedor, codigo_cliente,
  sequencial_categoria_entrada, codigo_natureza_operacao, especie, serie, data_emissao, data_entrada,
  total_produtos, valor_total, frete, observacoes, sequencial_transportadora, especie_volumes, peso_bruto, peso_liquido)
VALUES (1003, 120456, 5, 1203, 1203, 1, 1101, 'NF', '1', '2024-03-20', '2024-03-21 10:05',
  48222.00, 48222.00, 0, 'Aves para abate. GTA 556677.', 8, 'Gaiolas', 17000, 16500);
INSERT INTO orvex_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, codigo_natureza_operacao,
  quantidade_und, unidade_entrada, valor_unitario, valor_unitario_item, valor_total, codigo_situacao_tributaria, icms)
VALUES
  (100301, 1003, 30201, 1101, 16500, 'KG', 2.86, 2.86, 47190.00, '000', 7),
  (100302, 1003, 30401, 1101, 258, 'UN', 4.00, 4.00, 1032.00, '000', 12);
INSERT INTO orvex_fin.titulo_pagar (sequencial_titulo_pagar, sequencial_nota_entrada, sequencial_especie_titulo,
  numero_titulo, data_vencimento, valor)
SELECT 500300 + n, 1003, 1, '120456-' || n, DATE '2024-03-21' + 7 * n, 12055.50
  FROM generate_series(1, 4) n;

SELECT pg_catalog.setval('orvex_mat.sq_nota_entrada', 2000, false);
SELECT pg_catalog.setval('orvex_mat.sq_item_entrada', 200000, false);
SELECT pg_catalog.setval('orvex_fin.sq_titulo_pagar', 600000, false);
