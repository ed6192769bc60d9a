-- Demo data: units, products (their materials come with them), a blocked product with its
-- history, a pending sheet revision, labels in stock, and a technical sheet with a component.
-- Keys come from the sequences, so that rows the module adds later do not collide with these.

INSERT INTO orvex_mat.unidade_medida (codigo_unidade_medida, descricao)
VALUES ('KG', 'Quilograma'), ('UN', 'Unidade'), ('CX', 'Caixa'), ('PC', 'Peça'), ('G', 'Grama');

-- Materials that are not products: the inputs of the technical sheets.
INSERT INTO orvex_mat.material (codigo_material, nome, codigo_unidade_medida)
VALUES (90001, 'SAL REFINADO', 'KG'),
       (90002, 'ALHO DESIDRATADO', 'KG'),
       (90003, 'BANDEJA ISOPOR 1KG', 'UN'),
       (90004, 'FILME PVC', 'UN'),
       (90005, 'CAIXA PAPELÃO 20KG', 'UN'),
       (90006, 'TRIPA NATURAL SUÍNA', 'KG'),
       (90007, 'PERNIL SUÍNO SEM OSSO', 'KG'),
       (90008, 'PALETA SUÍNA SEM OSSO', 'KG');

SELECT setval('orvex_mat.sq_codigo_material', 1000);

INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao,
                               codigo_unidade_medida, codigo_almoxarifado, codigo_familia, codigo_grupo,
                               codigo_barra, numero_revisao, data_revisao)
SELECT nextval('orvex_ven.sq_produto'), v.codigo, v.codigo, v.descricao, v.unidade, 1, v.familia, v.grupo,
       v.barra, v.revisao, CASE WHEN v.revisao IS NOT NULL THEN LOCALTIMESTAMP(0) - interval '30 days' END
  FROM (VALUES (101, 'PICANHA BOVINA RESFRIADA', 'KG', 10, 1, '7891234561019', 2),
               (102, 'CONTRAFILÉ BOVINO RESFRIADO', 'KG', 10, 1, '7891234561026', 1),
               (103, 'COSTELA BOVINA CONGELADA', 'KG', 10, 2, '7891234561033', NULL),
               (201, 'LINGUIÇA TOSCANA 1KG', 'PC', 20, 3, '7891234562016', 3),
               (202, 'LINGUIÇA CALABRESA 2,5KG', 'PC', 20, 3, '7891234562023', NULL),
               (301, 'TEMPERO PARA LINGUIÇA', 'KG', 30, 4, NULL, NULL))
       AS v (codigo, descricao, unidade, familia, grupo, barra, revisao);

-- The frozen ribs are blocked; the calabresa was blocked and its unblock waits for approval.
INSERT INTO orvex_mat.historico_bloqueio_material
VALUES (nextval('orvex_mat.sq_historico_bloqueio_material'), 103, LOCALTIMESTAMP(0) - interval '10 days',
        'Produto fora de linha', 'B', 'orvex', 1, 'A', NULL, NULL, 'A', 1),
       (nextval('orvex_mat.sq_historico_bloqueio_material'), 202, LOCALTIMESTAMP(0) - interval '5 days',
        'Reprovado na análise microbiológica', 'B', 'orvex', 2, 'A', NULL, NULL, 'A', 1),
       (nextval('orvex_mat.sq_historico_bloqueio_material'), 202, LOCALTIMESTAMP(0) - interval '1 day',
        'Novo laudo aprovado', 'D', 'orvex', 3, 'P', NULL, NULL, 'P', 1);

INSERT INTO orvex_pcp.revisao_ficha_tecnica (id_revisao_ficha_tecnica, sequencial_produto, numero_revisao,
                                             descritivo, situacao_aprovacao)
SELECT nextval('orvex_pcp.sq_revisao_ficha_tecnica'), p.sequencial_produto, r.numero, r.descritivo, r.situacao
  FROM orvex_ven.produto p
  JOIN (VALUES (201, 1, 'Inclusão da ficha técnica', 'A'),
               (201, 2, 'Troca da tripa', 'A'),
               (201, 3, 'Redução do sal', 'A'),
               (202, NULL, 'Novo laudo microbiológico', 'P'))
       AS r (codigo, numero, descritivo, situacao) ON r.codigo = p.codigo_produto;

INSERT INTO orvex_pcp.etiqueta (id_etiqueta, sequencial_produto, codigo_almoxarifado, tipo, cancelado,
                                expedido, liberado_entrada, liberado_saida, peso, data_producao)
SELECT nextval('orvex_pcp.sq_etiqueta'), p.sequencial_produto, 1, e.tipo, e.cancelado, e.expedido, 1, 0,
       e.peso, LOCALTIMESTAMP(0) - interval '2 days'
  FROM orvex_ven.produto p
  JOIN (VALUES (101, 'E', 0, 0, 1.245), (101, 'E', 0, 1, 1.310), (102, 'E', 1, 0, 1.102), (201, 'G', 0, 0, 20.000))
       AS e (codigo, tipo, cancelado, expedido, peso) ON e.codigo = p.codigo_produto;

-- Technical sheets: the Tuscan sausage uses the seasoning sheet as a component.
INSERT INTO orvex_pcp.processo (id_processo, descricao)
VALUES (nextval('orvex_pcp.sq_processo'), 'Moagem'),
       (nextval('orvex_pcp.sq_processo'), 'Mistura'),
       (nextval('orvex_pcp.sq_processo'), 'Embutimento'),
       (nextval('orvex_pcp.sq_processo'), 'Embalagem');

INSERT INTO orvex_pcp.cor (id_cor, descricao)
VALUES (nextval('orvex_pcp.sq_cor'), 'Natural'), (nextval('orvex_pcp.sq_cor'), 'Defumada');

INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, tipo, descricao,
                                     codigo_unidade_medida, fator, id_cor)
VALUES (nextval('orvex_pcp.sq_ficha_tecnica'), 1, 'C', 'TEMPERO PARA LINGUIÇA', 'KG', 1, NULL),
       (nextval('orvex_pcp.sq_ficha_tecnica'), 2, 'P', 'LINGUIÇA TOSCANA 1KG', 'PC', 1, 1);

UPDATE orvex_ven.produto p
   SET id_ficha_tecnica = f.id_ficha_tecnica
  FROM orvex_pcp.ficha_tecnica f
 WHERE (p.codigo_produto, f.codigo_ficha_tecnica) IN ((301, 1), (201, 2));

DO $$
DECLARE
  v_tempero numeric := (SELECT id_ficha_tecnica FROM orvex_pcp.ficha_tecnica WHERE codigo_ficha_tecnica = 1);
  v_toscana numeric := (SELECT id_ficha_tecnica FROM orvex_pcp.ficha_tecnica WHERE codigo_ficha_tecnica = 2);
  v_carnes  numeric := nextval('orvex_pcp.sq_ficha_tecnica_item');
  v_embal   numeric := nextval('orvex_pcp.sq_ficha_tecnica_item');
  v_pernil  numeric := nextval('orvex_pcp.sq_ficha_tecnica_item');
BEGIN
  INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai,
         tipo, descricao, codigo_material, id_ficha_tecnica_componente, codigo_unidade_medida, quantidade,
         consumo_real, tipo_consumo_previsto, tipo_consumo_real, especie, forma_consumo, alteracao_producao,
         sequencia, gera_item_sub_op, tipo_embalagem)
  VALUES
    (nextval('orvex_pcp.sq_ficha_tecnica_item'), v_tempero, NULL, 'M', 'SAL REFINADO', 90001, NULL, 'KG',
     0.600, 0.600, 'F', 'F', 'I', 'R', 0, 1, 0, NULL),
    (nextval('orvex_pcp.sq_ficha_tecnica_item'), v_tempero, NULL, 'M', 'ALHO DESIDRATADO', 90002, NULL, 'KG',
     0.400, 0.400, 'F', 'F', 'I', 'R', 0, 2, 0, NULL),
    (v_carnes, v_toscana, NULL, 'G', 'CARNES', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 1, 0, NULL),
    (v_pernil, v_toscana, v_carnes, 'M', 'PERNIL SUÍNO SEM OSSO', 90007, NULL, 'KG',
     0.950, 0.960, 'F', 'P', 'M', 'P', 1, 1, 0, NULL),
    (nextval('orvex_pcp.sq_ficha_tecnica_item'), v_toscana, NULL, 'C', 'TEMPERO PARA LINGUIÇA', NULL, v_tempero,
     'KG', 0.025, 0.025, 'F', 'F', 'I', 'R', 0, 2, 0, NULL),
    (nextval('orvex_pcp.sq_ficha_tecnica_item'), v_toscana, NULL, 'M', 'TRIPA NATURAL SUÍNA', 90006, NULL, 'KG',
     0.020, 0.022, 'F', 'F', 'I', 'R', 0, 3, 0, NULL),
    (v_embal, v_toscana, NULL, 'G', 'EMBALAGEM', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 4, 0, NULL),
    (nextval('orvex_pcp.sq_ficha_tecnica_item'), v_toscana, v_embal, 'M', 'BANDEJA ISOPOR 1KG', 90003, NULL, 'UN',
     1, 1, 'F', 'U', 'E', 'R', 0, 1, 0, 'P'),
    (nextval('orvex_pcp.sq_ficha_tecnica_item'), v_toscana, v_embal, 'M', 'FILME PVC', 90004, NULL, 'UN',
     1, 1, 'F', 'U', 'E', 'R', 0, 2, 0, 'P'),
    (nextval('orvex_pcp.sq_ficha_tecnica_item'), v_toscana, v_embal, 'M', 'CAIXA PAPELÃO 20KG', 90005, NULL, 'UN',
     0.05, 0.05, 'F', 'U', 'E', 'R', 0, 3, 0, 'S');

  INSERT INTO orvex_pcp.ficha_tecnica_item_sub (id_ficha_tecnica_item_sub, id_ficha_tecnica_item, codigo_material)
  VALUES (nextval('orvex_pcp.sq_ficha_tecnica_item_sub'), v_pernil, 90008);

  INSERT INTO orvex_pcp.ficha_tecnica_unidade (id_ficha_tecnica_unidade, id_ficha_tecnica, codigo_unidade_medida, fator)
  VALUES (nextval('orvex_pcp.sq_ficha_tecnica_unidade'), v_toscana, 'CX', 20);

  INSERT INTO orvex_pcp.ficha_tecnica_processo (id_ficha_tecnica_processo, id_ficha_tecnica, id_processo, ordem,
         agrupar_ordem_producao, agrupar_componente, agrupar_cor, exibir_materia_prima)
  SELECT nextval('orvex_pcp.sq_ficha_tecnica_processo'), v_toscana, p.id_processo, p.id_processo, 0, 0, 0, 1
    FROM orvex_pcp.processo p;

  INSERT INTO orvex_pcp.ficha_tecnica_cor (id_ficha_tecnica_cor, id_ficha_tecnica, id_cor)
  SELECT nextval('orvex_pcp.sq_ficha_tecnica_cor'), v_toscana, c.id_cor FROM orvex_pcp.cor c;
END
$$;
