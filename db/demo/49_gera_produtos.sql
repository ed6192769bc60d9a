-- Bulk products for benchmarks and plan checks: orvex_demo.gera_produtos(n) adds n products
-- (with their materials) after the highest code in use, spread over the demo families and groups,
-- every 11th blocked and, of those, some waiting for approval or refused. Returns the first new
-- code. Set-based: 200,000 products load in seconds.
CREATE SCHEMA IF NOT EXISTS orvex_demo;

CREATE FUNCTION orvex_demo.gera_produtos(p_quantidade integer)
RETURNS numeric
LANGUAGE plpgsql
AS $$
DECLARE
  v_inicio numeric;
BEGIN
  SELECT GREATEST(COALESCE((SELECT max(codigo_produto) FROM orvex_ven.produto), 0),
                  COALESCE((SELECT max(codigo_material) FROM orvex_mat.material), 0)) + 1
    INTO v_inicio;

  -- Rows loaded with explicit keys may lie ahead of the sequence: start past the highest key.
  PERFORM pg_catalog.setval('orvex_ven.sq_produto',
                            GREATEST((SELECT max(sequencial_produto) FROM orvex_ven.produto)::bigint,
                                     (SELECT last_value FROM orvex_ven.sq_produto)), true);

  CREATE TEMPORARY TABLE gera_produtos_grupos ON COMMIT DROP AS
  SELECT row_number() OVER (ORDER BY g.codigo_familia, g.codigo_grupo) - 1 AS n, g.codigo_familia, g.codigo_grupo,
         f.codigo_unidade_medida, f.codigo_almoxarifado, f.codigo_identificacao, f.codigo_marca,
         f.sequencial_linha, f.sequencial_grupo_icms, f.id_tipo_item_efd, f.especie_volume
    FROM orvex_mat.grupo g
    JOIN orvex_mat.familia f ON f.codigo_familia = g.codigo_familia
   WHERE g.ativo = 1;

  INSERT INTO orvex_mat.material (codigo_material, nome, codigo_unidade_medida)
  SELECT v_inicio + i, 'PRODUTO GERADO ' || (v_inicio + i), 'KG'
    FROM generate_series(0, p_quantidade - 1) i;

  INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, codigo_unidade_medida,
                                 codigo_almoxarifado, codigo_familia, codigo_grupo, codigo_identificacao, codigo_marca,
                                 sequencial_linha, sequencial_grupo_icms, id_tipo_item_efd, especie_volume,
                                 id_classificacao_fiscal, codigo_barra, padrao_codigo_barra, dias_validade,
                                 peso_bruto, peso_liquido, quantidade_caixa, tipo, situacao, usuario_aprovacao)
  SELECT nextval('orvex_ven.sq_produto'), v_inicio + i, v_inicio + i,
         'PRODUTO GERADO ' || (v_inicio + i), COALESCE(g.codigo_unidade_medida, 'KG'), g.codigo_almoxarifado,
         g.codigo_familia, g.codigo_grupo, g.codigo_identificacao, g.codigo_marca, g.sequencial_linha,
         g.sequencial_grupo_icms, g.id_tipo_item_efd, g.especie_volume, 1 + i % 2,
         '2' || lpad((v_inicio + i)::text, 12, '0'), 'UI', 30 + i % 300, 1.02 + i % 20, 1 + i % 20, 1, 'P', 0, 0
    FROM generate_series(0, p_quantidade - 1) i
    JOIN gera_produtos_grupos g ON g.n = i % (SELECT count(*) FROM gera_produtos_grupos);

  INSERT INTO orvex_mat.historico_bloqueio_material
  SELECT nextval('orvex_mat.sq_historico_bloqueio_material'), v_inicio + i, LOCALTIMESTAMP(0), 'Produto fora de linha',
         'B', session_user, 1, 'A', NULL, NULL, 'A', 1
    FROM generate_series(0, p_quantidade - 1, 11) i;
  INSERT INTO orvex_mat.historico_bloqueio_material
  SELECT nextval('orvex_mat.sq_historico_bloqueio_material'), v_inicio + i, LOCALTIMESTAMP(0), 'Novo laudo aprovado',
         'D', session_user, 3, CASE WHEN i % 3 = 0 THEN 'P' ELSE 'R' END, NULL, NULL, 'A', 1
    FROM generate_series(0, p_quantidade - 1, 22) i;

  PERFORM pg_catalog.setval('orvex_mat.sq_codigo_material', (v_inicio + p_quantidade)::bigint);
  RETURN v_inicio;
END
$$;
