-- Demo incoming invoices for the continuous, supplier-based, client-based, Calverim and CastrivoCP
-- layouts (invoices 1101 to 1199), with the companies, parameters, partners, carriers, materials,
-- items, titles and tax rows they need. Rows other areas may also bring are added only when
-- missing. Loaded after 30_notas_entrada.sql, whose categories, natures, partners and materials
-- these invoices use.

INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, uf, cidade) VALUES
  (3, 'Solvanto Laticínios S.A.', 'Solvanto', '23.456.789/0001-01', 'GO', 'Morrinhos'),
  (71, 'Belvina Carnes e Derivados Ltda.', 'Belvina', '34.567.890/0001-12', 'GO', 'Anápolis'),
  (72, 'CastrivoCP Frigorífico Ltda.', 'CastrivoCP', '45.678.901/0001-23', 'MT', 'Cuiabá')
ON CONFLICT (codigo_empresa) DO NOTHING;

-- Belvina's form shows the invoice-type mark; CastrivoCP numbers its invoices in species NF,
-- series 1.
INSERT INTO orvex_ven.parametros (codigo_empresa, imprime_tipo_nota, controla_numeracao_nota, especie, serie) VALUES
  (71, 2, 0, 'NF', '1'),
  (72, 1, 1, 'NF', '1')
ON CONFLICT (codigo_empresa) DO NOTHING;

INSERT INTO orvex_ven.transportadora (sequencial_transportadora, razao_social, cgc, inscricao_estadual, endereco,
                                      numero, bairro, cidade, uf, placa_veiculo) VALUES
  (9, 'Transportadora Conceição & Irmãos Ltda.', '55.666.777/0001-88', '13.222.111-0', 'Av. Fernando Corrêa',
   '2100', 'Coxipó', 'Cuiabá', 'MT', 'QBA-7E31')
ON CONFLICT (sequencial_transportadora) DO NOTHING;

-- Products of three materials, through which the client-based and Calverim forms find the fiscal
-- classification.
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, id_classificacao_fiscal) VALUES
  (930101, 930101, 30101, 1), (930201, 930201, 30201, 2), (930401, 930401, 30401, 4)
ON CONFLICT DO NOTHING;

-- Cuts and supplies of the continuous invoice (distinct names: the items are listed by name),
-- and the services of the Calverim invoice.
INSERT INTO orvex_mat.material (codigo_material, nome, tipo_material, id_classificacao_fiscal)
SELECT 32000 + n, nome, 'M', 1
  FROM unnest(ARRAY['Acém', 'Alcatra', 'Contrafilé', 'Cupim', 'Costela', 'Coxão duro', 'Coxão mole', 'Fraldinha',
                    'Filé mignon', 'Lagarto', 'Maminha', 'Músculo', 'Paleta', 'Patinho', 'Picanha', 'Peito',
                    'Aba de filé', 'Capa de filé', 'Cauda', 'Fígado', 'Língua', 'Miolo da paleta', 'Rabo',
                    'Bucho', 'Coração', 'Rins', 'Mocotó', 'Sebo']) WITH ORDINALITY AS c(nome, n)
ON CONFLICT (codigo_material) DO NOTHING;
INSERT INTO orvex_mat.material (codigo_material, nome, tipo_material, id_classificacao_fiscal) VALUES
  (31901, 'Serviço de desossa terceirizada', 'S', NULL),
  (31902, 'Manutenção de câmara fria', 'S', NULL),
  (31903, 'Análise laboratorial de amostras', 'S', NULL)
ON CONFLICT (codigo_material) DO NOTHING;

-- The invoices: number, company, supplier and client, carrier, observations. Their totals are
-- summed from the items below.
INSERT INTO orvex_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa, codigo_fornecedor, codigo_cliente,
  sequencial_categoria_entrada, codigo_natureza_operacao, especie, serie, data_emissao, data_entrada,
  frete, descontos, despesas_acessorias, observacoes, sequencial_transportadora, placa_veiculo, especie_volumes,
  peso_bruto, peso_liquido, uso_interno)
VALUES
  -- continuous head-office form: 28 cuts, two pages
  (1101, 3602, 1, 4711, 4711, 1, 1101, 'NF', '1', '2024-04-02', '2024-04-03 08:15', 0, 0, 0,
   'Carne resfriada, temperatura de recebimento 4,2 °C. Lote 2024/0402.', 7, NULL, 'Caixas', 5210, 4980, NULL),
  -- continuous Pradoval, Lestoria and Ostravel forms
  (1102, 3610, 1, 902, 902, 1, 1101, 'NF', '1', '2024-04-05', '2024-04-05 13:40', 0, 0, 0,
   'Pedido 9120.', 7, NULL, 'Sacos', 2100, 2050, NULL),
  (1103, 3611, 1, 1203, 1203, 1, 1101, 'NF', '1', '2024-04-06', '2024-04-06 09:00', 0, 0, 0,
   NULL, 8, 'ODC-5522', 'Gaiolas', 12000, 11800, NULL),
  (1104, 3612, 1, 4711, 4711, 1, 1102, 'NF', '1', '2024-04-08', '2024-04-08 16:20', 0, 0, 0,
   'Mercadoria para revenda.', 7, NULL, 'Caixas', 850, 800, NULL),
  -- Lindorel: four payable titles flowing along the rows
  (1105, 45120, 1, 4711, 4711, 1, 1101, 'NF', '1', '2024-04-09', '2024-04-10 10:10', 0, 0, 0,
   'Compra programada de abril.', 7, NULL, 'Caixas', 3100, 3000, NULL),
  -- Solvanto (company 3, reached through the Dunelbra and Pirelo forms): amount in words, three titles
  (1106, 77001, 3, 902, 902, 1, 1101, 'NF', '1', '2024-04-11', '2024-04-11 07:30', 350, 0, 0,
   'Leite cru refrigerado, coleta da rota 4.', 8, NULL, 'Tanque', 15400, 15400, NULL),
  -- Dunelbra and Pirelo forms
  (1107, 5233, 1, 1203, 1203, 1, 1101, 'NF', '2', '2024-04-12', '2024-04-12 11:45', 0, 0, 0,
   'Aves vivas para abate imediato. GTA 778899.', 8, NULL, 'Gaiolas', 9800, 9500, NULL),
  (1108, 5234, 1, 815, 815, 2, 1101, 'NFP', '1', '2024-04-12', '2024-04-13 06:50', 0, 0, 0,
   NULL, NULL, 'NUX-4F21', 'A granel', 2600, 2600, NULL),
  -- Belvina (company 71): invoice-type mark, titles in one text
  (1109, 8801, 71, 4711, 4711, 1, 1101, 'NF', '1', '2024-04-15', '2024-04-15 14:05', 0, 0, 0,
   'Entrega parcial do pedido 5501; saldo na próxima semana.', 7, NULL, 'Caixas', 1450, 1400, NULL),
  -- Marvesta and Tornaleza: the client of the window's record, observations of three lines
  (1110, 6120, 1, 902, 902, 1, 1101, 'NF', '1', '2024-04-16', '2024-04-16 09:35', 0, 0, 0,
   'Pedido 7731.' || chr(13) || chr(10) || 'Descarga na doca 3.' || chr(13) || chr(10) || 'Conferir lacres.',
   7, NULL, 'Caixas', 640, 610, NULL),
  (1111, 6121, 1, 1203, 1203, 1, 1101, 'NF', '1', '2024-04-17', '2024-04-17 10:00', 0, 0, 0,
   'Embalagens para o setor de cortes.', 8, NULL, 'Fardos', 420, 400, NULL),
  -- Calverim: goods above, services below with their ISS
  (1112, 9045, 1, 4711, 4711, 1, 1101, 'NF', '1', '2024-04-18', '2024-04-18 15:30', 0, 0, 0,
   'Contrato de serviços 12/2024.' || chr(13) || chr(10) || 'Medição de abril.', 7, NULL, 'Volumes', 300, 280, NULL),
  -- CastrivoCP (company 72): not printed yet, so the next number of species NF, series 1 shows
  (1113, NULL, 72, 4711, 4711, 1, 1101, 'NF', '1', '2024-04-19', '2024-04-19 08:00', 120, 85.5, 40, 
   'Recebimento conferido por amostragem; etiquetas de rastreabilidade anexas ao romaneio de carga.', 9, NULL,
   'Caixas', 760, 720, NULL),
  -- CastrivoCP's earlier invoices: the highest of species NF, series 1 is 120; a return (origin D)
  -- and another series do not count
  (1114, 120, 72, 4711, 4711, 1, 1101, 'NF', '1', '2024-03-28', '2024-03-28 08:00', 0, 0, 0, NULL, 9, NULL,
   'Caixas', 100, 90, 'I'),
  (1115, 118, 72, 4711, 4711, 1, 1101, 'NF', '1', '2024-03-20', '2024-03-20 08:00', 0, 0, 0, NULL, 9, NULL,
   'Caixas', 100, 90, 'I'),
  (1116, 950, 72, 4711, 4711, 1, 1101, 'NF', '2', '2024-03-25', '2024-03-25 08:00', 0, 0, 0, NULL, 9, NULL,
   'Caixas', 100, 90, 'I');
INSERT INTO orvex_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa, codigo_fornecedor, codigo_cliente,
  sequencial_categoria_entrada, codigo_natureza_operacao, especie, serie, origem, data_emissao, data_entrada, uso_interno)
VALUES (1117, 990, 72, 4711, 4711, 1, 5101, 'NF', '1', 'D', '2024-03-30', '2024-03-30 08:00', 'I');

-- Items. The continuous invoice: the 28 cuts.
INSERT INTO orvex_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, codigo_natureza_operacao,
  quantidade_und, unidade_entrada, valor_unitario, valor_unitario_item, valor_total, codigo_situacao_tributaria, icms)
SELECT 110100 + n, 1101, 32000 + n, 1101, 40 + 7 * n, 'KG', 18 + n * 0.75, 18 + n * 0.75,
       pg_catalog.round((40 + 7 * n) * (18 + n * 0.75), 2), '000', CASE WHEN n % 5 = 0 THEN 0 ELSE 12 END
  FROM generate_series(1, 28) n;

INSERT INTO orvex_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, codigo_natureza_operacao,
  quantidade_und, unidade_entrada, valor_unitario, valor_unitario_item, valor_total, detalhes, codigo_situacao_tributaria, icms)
VALUES
  (110201, 1102, 30301, 1101, 2000, 'KG', 0.95, 0.95, 1900.00, NULL, '000', 12),
  (110202, 1102, 30501, 1102, 50, 'KG', 31.00, 31.00, 1550.00, NULL, '040', 0),
  (110301, 1103, 30201, 1101, 11800, 'KG', 2.80, 2.80, 33040.00, NULL, '000', 7),
  (110401, 1104, 30401, 1102, 400, 'UN', 4.10, 4.10, 1640.00, NULL, '000', 17),
  (110402, 1104, 30402, 1102, 60, 'RL', 7.40, 7.40, 444.00, 'Fita adesiva 48mm x 100m', '000', 17),
  (110501, 1105, 30101, 1101, 18, 'CB', 1480.00, 1480.00, 26640.00, NULL, '000', 12),
  (110502, 1105, 30102, 1101, 6, 'CB', 1320.00, 1320.00, 7920.00, NULL, '000', 12),
  (110601, 1106, 30301, 1101, 15400, 'L', 2.35, 2.35, 36190.00, 'Leite cru refrigerado', '000', 0),
  (110701, 1107, 30201, 1101, 9500, 'KG', 2.90, 2.90, 27550.00, NULL, '000', 7),
  (110702, 1107, 30401, 1101, 120, 'UN', 4.00, 4.00, 480.00, NULL, '000', 12),
  (110801, 1108, 30301, 1101, 2600, 'KG', 0.88, 0.88, 2288.00, NULL, '051', 0),
  (110901, 1109, 30101, 1101, 1, 'CB', 1510.00, 1510.00, 1510.00, NULL, '000', 12),
  (110902, 1109, 30501, 1102, 20, 'KG', 31.50, 31.50, 630.00, NULL, '040', 0),
  (111001, 1110, 30401, 1101, 600, 'UN', 4.05, 4.05, 2430.00, NULL, '000', 12),
  (111002, 1110, 30201, 1101, 10, 'KG', 2.95, 2.95, 29.50, NULL, '000', 7),
  (111101, 1111, 30401, 1101, 380, 'UN', 4.05, 4.05, 1539.00, NULL, '000', 12),
  (111102, 1111, 30402, 1101, 40, 'RL', 7.30, 7.30, 292.00, NULL, '000', 12),
  (111201, 1112, 30101, 1101, 2, 'CB', 1495.00, 1495.00, 2990.00, NULL, '000', 12),
  (111202, 1112, 30401, 1101, 250, 'UN', 4.00, 4.00, 1000.00, NULL, '000', 12),
  (111203, 1112, 31901, 1101, 1, 'SV', 4200.00, 4200.00, 4200.00, NULL, '000', 0),
  (111204, 1112, 31902, 1101, 1, 'SV', 1850.00, 1850.00, 1850.00, NULL, '000', 0),
  (111205, 1112, 31903, 1101, 12, 'UN', 95.00, 95.00, 1140.00, NULL, '000', 0),
  (111301, 1113, 30101, 1101, 12, 'CB', 1502.25, 1502.25, 18027.00, NULL, '000', 12),
  (111302, 1113, 30401, 1101, 300, 'UN', 4.00, 4.00, 1200.00, NULL, '000', 12),
  (111303, 1113, 30501, 1102, 25, 'KG', 31.00, 31.00, 775.00, NULL, '040', 0);

UPDATE orvex_mat.nota_entrada n
   SET total_produtos = s.total,
       valor_total = s.total + n.frete - n.descontos + n.despesas_acessorias
  FROM (SELECT sequencial_nota_entrada, SUM(valor_total) total
          FROM orvex_mat.item_entrada
         GROUP BY sequencial_nota_entrada) s
 WHERE s.sequencial_nota_entrada = n.sequencial_nota_entrada
   AND n.sequencial_nota_entrada BETWEEN 1101 AND 1199;

-- The ISS of the Calverim invoice's services (tax type 11).
INSERT INTO orvex_mat.tributacao_entrada (sequencial_tributacao_entrada, sequencial_nota_entrada, codigo_tipo_imposto,
  base_calculo, aliquota, imposto_creditado) VALUES
  (111201, 1112, 11, 7190.00, 5, 359.50),
  (111202, 1112, 1, 3990.00, 12, 478.80);

INSERT INTO orvex_fin.titulo_pagar (sequencial_titulo_pagar, sequencial_nota_entrada, sequencial_especie_titulo,
  numero_titulo, data_vencimento, valor)
SELECT 510500 + n, 1105, 1, '45120-' || n || '/4', DATE '2024-04-10' + 30 * n, 8640.00
  FROM generate_series(1, 4) n;
INSERT INTO orvex_fin.titulo_pagar (sequencial_titulo_pagar, sequencial_nota_entrada, sequencial_especie_titulo,
  numero_titulo, data_vencimento, valor)
SELECT 510600 + n, 1106, 1, '77001-' || n, DATE '2024-04-11' + 10 * n, 12180.00
  FROM generate_series(1, 3) n;
INSERT INTO orvex_fin.titulo_pagar (sequencial_titulo_pagar, sequencial_nota_entrada, sequencial_especie_titulo,
  numero_titulo, data_vencimento, valor) VALUES
  (510901, 1109, 1, '8801-A', '2024-05-15', 1070.00),
  (510902, 1109, 1, '8801-B', '2024-06-14', 1070.00);
