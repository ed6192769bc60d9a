-- Technical sheets (bill of materials and processes) and their copy.
--
-- The rows of a sheet (items, substitutes, per-colour materials, units, processes, colours) go
-- with it when it is deleted. pkg_ficha_tecnica.copiar copies every column of these tables, also
-- the ones added later with ALTER TABLE.

CREATE SEQUENCE orvex_pcp.sq_ficha_tecnica;
CREATE SEQUENCE orvex_pcp.sq_ficha_tecnica_item;
CREATE SEQUENCE orvex_pcp.sq_ficha_tecnica_item_sub;
CREATE SEQUENCE orvex_pcp.sq_ficha_tecnica_unidade;
CREATE SEQUENCE orvex_pcp.sq_ficha_tecnica_processo;
CREATE SEQUENCE orvex_pcp.sq_ficha_tecnica_cor;
CREATE SEQUENCE orvex_pcp.sq_processo;
CREATE SEQUENCE orvex_pcp.sq_cor;

CREATE TABLE orvex_pcp.processo (
  id_processo numeric      NOT NULL,
  descricao   varchar(100) NOT NULL,
  CONSTRAINT processo_pk PRIMARY KEY (id_processo)
);

CREATE TABLE orvex_pcp.cor (
  id_cor    numeric      NOT NULL,
  descricao varchar(60)  NOT NULL,
  CONSTRAINT cor_pk PRIMARY KEY (id_cor)
);

CREATE TABLE orvex_pcp.ficha_tecnica (
  id_ficha_tecnica      numeric       NOT NULL,
  codigo_ficha_tecnica  numeric       NOT NULL,
  tipo                  varchar(1)    NOT NULL DEFAULT 'P',  -- P finished product, C component
  descricao             varchar(200)  NOT NULL,
  codigo_unidade_medida varchar(6),
  fator                 numeric,
  caminho_documento     varchar(1000),
  id_cor                numeric,
  CONSTRAINT ficha_tecnica_pk PRIMARY KEY (id_ficha_tecnica),
  CONSTRAINT ficha_tecnica_codigo_uk UNIQUE (codigo_ficha_tecnica),
  CONSTRAINT ficha_tecnica_tipo CHECK (tipo IN ('P', 'C'))
);

ALTER TABLE orvex_ven.produto
  ADD CONSTRAINT produto_ficha_tecnica_fk FOREIGN KEY (id_ficha_tecnica)
      REFERENCES orvex_pcp.ficha_tecnica (id_ficha_tecnica);
CREATE INDEX produto_ficha_tecnica ON orvex_ven.produto (id_ficha_tecnica);

CREATE TABLE orvex_pcp.ficha_tecnica_item (
  id_ficha_tecnica_item       numeric      NOT NULL,
  id_ficha_tecnica            numeric      NOT NULL,
  id_ficha_tecnica_item_pai   numeric,
  tipo                        varchar(1)   NOT NULL,  -- M material, G group, C component
  descricao                   varchar(200),
  codigo_material             numeric,
  id_ficha_tecnica_componente numeric,
  codigo_unidade_medida       varchar(6),
  id_cor                      numeric,
  id_processo                 numeric,
  quantidade                  numeric,
  consumo_real                numeric,
  tipo_consumo_previsto       varchar(1),
  tipo_consumo_real           varchar(1),
  especie                     varchar(1),
  forma_consumo               varchar(1),
  alteracao_producao          numeric(1),
  sequencia                   numeric,
  gera_item_sub_op            numeric(1),
  tipo_embalagem              varchar(1),
  CONSTRAINT ficha_tecnica_item_pk PRIMARY KEY (id_ficha_tecnica_item),
  CONSTRAINT ficha_tecnica_item_ficha_fk FOREIGN KEY (id_ficha_tecnica)
    REFERENCES orvex_pcp.ficha_tecnica (id_ficha_tecnica) ON DELETE CASCADE,
  CONSTRAINT ficha_tecnica_item_pai_fk FOREIGN KEY (id_ficha_tecnica_item_pai)
    REFERENCES orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item) ON DELETE CASCADE,
  CONSTRAINT ficha_tecnica_item_componente_fk FOREIGN KEY (id_ficha_tecnica_componente)
    REFERENCES orvex_pcp.ficha_tecnica (id_ficha_tecnica),
  CONSTRAINT ficha_tecnica_item_tipo CHECK (tipo IN ('M', 'G', 'C'))
);
CREATE INDEX ficha_tecnica_item_ficha ON orvex_pcp.ficha_tecnica_item (id_ficha_tecnica);
CREATE INDEX ficha_tecnica_item_pai ON orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item_pai);
CREATE INDEX ficha_tecnica_item_componente ON orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_componente);
CREATE INDEX ficha_tecnica_item_material ON orvex_pcp.ficha_tecnica_item (codigo_material);

CREATE TABLE orvex_pcp.ficha_tecnica_item_sub (
  id_ficha_tecnica_item_sub numeric NOT NULL,
  id_ficha_tecnica_item     numeric NOT NULL,
  codigo_material           numeric NOT NULL,
  CONSTRAINT ficha_tecnica_item_sub_pk PRIMARY KEY (id_ficha_tecnica_item_sub),
  CONSTRAINT ficha_tecnica_item_sub_item_fk FOREIGN KEY (id_ficha_tecnica_item)
    REFERENCES orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item) ON DELETE CASCADE
);
CREATE INDEX ficha_tecnica_item_sub_item ON orvex_pcp.ficha_tecnica_item_sub (id_ficha_tecnica_item);

CREATE TABLE orvex_pcp.ficha_tecnica_item_cor (
  id_ficha_tecnica_item numeric NOT NULL,
  id_cor                numeric NOT NULL,
  codigo_material       numeric,
  CONSTRAINT ficha_tecnica_item_cor_pk PRIMARY KEY (id_ficha_tecnica_item, id_cor),
  CONSTRAINT ficha_tecnica_item_cor_item_fk FOREIGN KEY (id_ficha_tecnica_item)
    REFERENCES orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item) ON DELETE CASCADE
);

CREATE TABLE orvex_pcp.ficha_tecnica_unidade (
  id_ficha_tecnica_unidade numeric    NOT NULL,
  id_ficha_tecnica         numeric    NOT NULL,
  codigo_unidade_medida    varchar(6) NOT NULL,
  fator                    numeric,
  CONSTRAINT ficha_tecnica_unidade_pk PRIMARY KEY (id_ficha_tecnica_unidade),
  CONSTRAINT ficha_tecnica_unidade_ficha_fk FOREIGN KEY (id_ficha_tecnica)
    REFERENCES orvex_pcp.ficha_tecnica (id_ficha_tecnica) ON DELETE CASCADE
);
CREATE INDEX ficha_tecnica_unidade_ficha ON orvex_pcp.ficha_tecnica_unidade (id_ficha_tecnica);

CREATE TABLE orvex_pcp.ficha_tecnica_processo (
  id_ficha_tecnica_processo numeric    NOT NULL,
  id_ficha_tecnica          numeric    NOT NULL,
  id_processo               numeric    NOT NULL,
  ordem                     numeric,
  agrupar_ordem_producao    numeric(1) DEFAULT 0,
  agrupar_componente        numeric(1) DEFAULT 0,
  agrupar_cor               numeric(1) DEFAULT 0,
  exibir_materia_prima      numeric(1) DEFAULT 0,
  CONSTRAINT ficha_tecnica_processo_pk PRIMARY KEY (id_ficha_tecnica_processo),
  CONSTRAINT ficha_tecnica_processo_ficha_fk FOREIGN KEY (id_ficha_tecnica)
    REFERENCES orvex_pcp.ficha_tecnica (id_ficha_tecnica) ON DELETE CASCADE,
  CONSTRAINT ficha_tecnica_processo_processo_fk FOREIGN KEY (id_processo)
    REFERENCES orvex_pcp.processo (id_processo)
);
CREATE INDEX ficha_tecnica_processo_ficha ON orvex_pcp.ficha_tecnica_processo (id_ficha_tecnica);

CREATE TABLE orvex_pcp.ficha_tecnica_cor (
  id_ficha_tecnica_cor numeric NOT NULL,
  id_ficha_tecnica     numeric NOT NULL,
  id_cor               numeric NOT NULL,
  CONSTRAINT ficha_tecnica_cor_pk PRIMARY KEY (id_ficha_tecnica_cor),
  CONSTRAINT ficha_tecnica_cor_ficha_fk FOREIGN KEY (id_ficha_tecnica)
    REFERENCES orvex_pcp.ficha_tecnica (id_ficha_tecnica) ON DELETE CASCADE,
  CONSTRAINT ficha_tecnica_cor_cor_fk FOREIGN KEY (id_cor)
    REFERENCES orvex_pcp.cor (id_cor)
);
CREATE INDEX ficha_tecnica_cor_ficha ON orvex_pcp.ficha_tecnica_cor (id_ficha_tecnica);

-- ", col1, col2, ..." : the columns of a table but the given ones, in table order, each quoted;
-- empty when none is left.
CREATE FUNCTION pkg_ficha_tecnica.demais_colunas(p_tabela regclass, p_excluidas text[])
RETURNS text
LANGUAGE sql STABLE
AS $$
  SELECT COALESCE(pg_catalog.string_agg(', ' || pg_catalog.quote_ident(a.attname::text), '' ORDER BY a.attnum), '')
    FROM pg_catalog.pg_attribute a
   WHERE a.attrelid = p_tabela
     AND a.attnum > 0
     AND NOT a.attisdropped
     AND a.attgenerated = ''
     AND a.attname::text <> ALL (p_excluidas)
$$;

-- copiar(origem, descricao): a complete copy of the origin sheet, with the given description, a new
-- id and the next free code: its items (with their tree), their substitutes and per-colour
-- materials, its units, processes and colours. A missing origin or a blank description is refused.
CREATE PROCEDURE pkg_ficha_tecnica.copiar(p_id_ficha_tecnica_origem numeric, p_descricao_nova_ficha varchar)
LANGUAGE plpgsql
AS $$
DECLARE
  v_nova   numeric;
  v_codigo numeric;
  v_mapa   jsonb;   -- origin item id -> new item id
  v_tabela text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM orvex_pcp.ficha_tecnica f
                  WHERE f.id_ficha_tecnica = p_id_ficha_tecnica_origem) THEN
    RAISE EXCEPTION 'Ficha técnica de origem não encontrada (id %).', p_id_ficha_tecnica_origem
      USING ERRCODE = 'no_data_found';
  END IF;
  IF pg_catalog.btrim(COALESCE(p_descricao_nova_ficha, '')) = '' THEN
    RAISE EXCEPTION 'Informe a descrição da nova ficha técnica.'
      USING ERRCODE = 'invalid_parameter_value';
  END IF;

  -- The next code; concurrent copies wait for each other here.
  PERFORM pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('orvex_pcp.ficha_tecnica.codigo_ficha_tecnica'));
  SELECT COALESCE(pg_catalog.max(f.codigo_ficha_tecnica), 0) + 1 INTO v_codigo FROM orvex_pcp.ficha_tecnica f;
  v_nova := pg_catalog.nextval('orvex_pcp.sq_ficha_tecnica');

  EXECUTE pg_catalog.format(
    'INSERT INTO orvex_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, descricao%1$s) '
    'SELECT $1, $2, $3%1$s FROM orvex_pcp.ficha_tecnica WHERE id_ficha_tecnica = $4',
    pkg_ficha_tecnica.demais_colunas('orvex_pcp.ficha_tecnica',
                                     ARRAY['id_ficha_tecnica', 'codigo_ficha_tecnica', 'descricao']))
  USING v_nova, v_codigo, p_descricao_nova_ficha, p_id_ficha_tecnica_origem;

  SELECT pg_catalog.jsonb_object_agg(i.id_ficha_tecnica_item::text, pg_catalog.nextval('orvex_pcp.sq_ficha_tecnica_item'))
    INTO v_mapa
    FROM orvex_pcp.ficha_tecnica_item i
   WHERE i.id_ficha_tecnica = p_id_ficha_tecnica_origem;

  IF v_mapa IS NOT NULL THEN
    EXECUTE pg_catalog.format(
      'INSERT INTO orvex_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, id_ficha_tecnica_item_pai%1$s) '
      'SELECT ($1 ->> id_ficha_tecnica_item::text)::numeric, $2, ($1 ->> id_ficha_tecnica_item_pai::text)::numeric%1$s '
      '  FROM orvex_pcp.ficha_tecnica_item WHERE id_ficha_tecnica = $3',
      pkg_ficha_tecnica.demais_colunas('orvex_pcp.ficha_tecnica_item',
                                       ARRAY['id_ficha_tecnica_item', 'id_ficha_tecnica', 'id_ficha_tecnica_item_pai']))
    USING v_mapa, v_nova, p_id_ficha_tecnica_origem;

    EXECUTE pg_catalog.format(
      'INSERT INTO orvex_pcp.ficha_tecnica_item_sub (id_ficha_tecnica_item_sub, id_ficha_tecnica_item%1$s) '
      'SELECT nextval(''orvex_pcp.sq_ficha_tecnica_item_sub''), ($1 ->> s.id_ficha_tecnica_item::text)::numeric%1$s '
      '  FROM orvex_pcp.ficha_tecnica_item_sub s '
      ' WHERE s.id_ficha_tecnica_item IN (SELECT i.id_ficha_tecnica_item FROM orvex_pcp.ficha_tecnica_item i '
      '                                    WHERE i.id_ficha_tecnica = $2)',
      pkg_ficha_tecnica.demais_colunas('orvex_pcp.ficha_tecnica_item_sub',
                                       ARRAY['id_ficha_tecnica_item_sub', 'id_ficha_tecnica_item']))
    USING v_mapa, p_id_ficha_tecnica_origem;

    EXECUTE pg_catalog.format(
      'INSERT INTO orvex_pcp.ficha_tecnica_item_cor (id_ficha_tecnica_item%1$s) '
      'SELECT ($1 ->> c.id_ficha_tecnica_item::text)::numeric%1$s '
      '  FROM orvex_pcp.ficha_tecnica_item_cor c '
      ' WHERE c.id_ficha_tecnica_item IN (SELECT i.id_ficha_tecnica_item FROM orvex_pcp.ficha_tecnica_item i '
      '                                    WHERE i.id_ficha_tecnica = $2)',
      pkg_ficha_tecnica.demais_colunas('orvex_pcp.ficha_tecnica_item_cor',
                                       ARRAY['id_ficha_tecnica_item']))
    USING v_mapa, p_id_ficha_tecnica_origem;
  END IF;

  -- The sheet's own rows, each with a new key from its table's sequence.
  FOREACH v_tabela IN ARRAY ARRAY['ficha_tecnica_unidade', 'ficha_tecnica_processo', 'ficha_tecnica_cor'] LOOP
    EXECUTE pg_catalog.format(
      'INSERT INTO orvex_pcp.%1$I (%2$I, id_ficha_tecnica%3$s) '
      'SELECT nextval(%4$L), $1%3$s FROM orvex_pcp.%1$I WHERE id_ficha_tecnica = $2 ORDER BY %2$I',
      v_tabela, 'id_' || v_tabela,
      pkg_ficha_tecnica.demais_colunas(('orvex_pcp.' || v_tabela)::regclass,
                                       ARRAY['id_' || v_tabela, 'id_ficha_tecnica']),
      'orvex_pcp.sq_' || v_tabela)
    USING v_nova, p_id_ficha_tecnica_origem;
  END LOOP;
END
$$;

-- componente_fecha_ciclo(ficha, componente): whether using the component sheet as an item of the
-- sheet would make the sheet reach itself through its components (the component is the sheet, or
-- one of the component's items, at any depth through further components, uses the sheet). Loops
-- already stored among other sheets end the walk without hanging.
-- Two sessions that each add a use closing a loop between them (A uses B, B uses A) must not both
-- pass: the check first takes a lock of the transaction that every such check takes, so the
-- second waits until the first one's save ends and then walks the uses as committed (a new
-- snapshot after the wait: the function is volatile). The lock holds until the transaction ends,
-- with the item written by the check's caller.
CREATE FUNCTION pkg_ficha_tecnica.componente_fecha_ciclo(p_id_ficha_tecnica numeric, p_id_componente numeric)
RETURNS boolean
LANGUAGE plpgsql VOLATILE
AS $$
BEGIN
  PERFORM pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('orvex_pcp.ficha_tecnica_item.componentes'));
  RETURN (
    WITH RECURSIVE alcance (id_ficha_tecnica) AS (
      SELECT p_id_componente
      UNION
      SELECT i.id_ficha_tecnica_componente
        FROM alcance a
        JOIN orvex_pcp.ficha_tecnica_item i ON i.id_ficha_tecnica = a.id_ficha_tecnica
       WHERE i.tipo = 'C'
         AND i.id_ficha_tecnica_componente IS NOT NULL
    )
    SELECT p_id_componente IS NOT NULL
       AND EXISTS (SELECT 1 FROM alcance a WHERE a.id_ficha_tecnica = p_id_ficha_tecnica));
END;
$$;

-- The whole displayed tree of a sheet, in one statement: the sheet's own items and, below each
-- component item, the items of the component's sheet, at any depth, each row once per place it
-- shows in the tree. CAMINHO is the chain of item ids from the top of the tree down to the row
-- (the component items through which it is reached included); NIVEL its depth in the tree;
-- EXPANDIDO tells the rows reached through a component from the sheet's own; REPETIDO marks a
-- component item whose sheet is already on its path (sheets that use each other): it shows,
-- but is not expanded again, so a loop stored in the tables ends the walk.
CREATE FUNCTION pkg_ficha_tecnica.itens_componentes(p_id_ficha_tecnica numeric)
RETURNS TABLE (caminho numeric[], nivel integer, expandido boolean, repetido boolean, id_ficha_tecnica_item numeric,
               id_ficha_tecnica numeric, id_ficha_tecnica_item_pai numeric, tipo varchar,
               id_ficha_tecnica_componente numeric, sequencia numeric)
LANGUAGE sql STABLE
AS $$
  WITH RECURSIVE arvore AS (
    SELECT ARRAY[i.id_ficha_tecnica_item] AS caminho, 1 AS nivel,
           ARRAY[i.id_ficha_tecnica] AS fichas, false AS expandido,
           i.id_ficha_tecnica_item, i.id_ficha_tecnica, i.id_ficha_tecnica_item_pai, i.tipo,
           i.id_ficha_tecnica_componente, i.sequencia
      FROM orvex_pcp.ficha_tecnica_item i
     WHERE i.id_ficha_tecnica = p_id_ficha_tecnica
       AND i.id_ficha_tecnica_item_pai IS NULL
    UNION ALL
    SELECT a.caminho || f.id_ficha_tecnica_item, a.nivel + 1,
           CASE WHEN a.tipo = 'C' THEN a.fichas || f.id_ficha_tecnica ELSE a.fichas END,
           a.expandido OR a.tipo = 'C',
           f.id_ficha_tecnica_item, f.id_ficha_tecnica, f.id_ficha_tecnica_item_pai, f.tipo,
           f.id_ficha_tecnica_componente, f.sequencia
      FROM arvore a
      JOIN orvex_pcp.ficha_tecnica_item f
        ON (a.tipo = 'C' AND f.id_ficha_tecnica = a.id_ficha_tecnica_componente
                         AND f.id_ficha_tecnica_item_pai IS NULL)
        OR (a.tipo <> 'C' AND f.id_ficha_tecnica_item_pai = a.id_ficha_tecnica_item)
     WHERE NOT (a.tipo = 'C' AND a.id_ficha_tecnica_componente = ANY (a.fichas))
       AND a.nivel < 1000
  )
  SELECT a.caminho, a.nivel, a.expandido,
         a.tipo = 'C' AND a.id_ficha_tecnica_componente = ANY (a.fichas),
         a.id_ficha_tecnica_item, a.id_ficha_tecnica, a.id_ficha_tecnica_item_pai, a.tipo,
         a.id_ficha_tecnica_componente, a.sequencia
    FROM arvore a
$$;

-- substitui_item(atualizar_componente, destino, origem, ficha): the bulk replacement in one sheet.
-- With atualizar_componente = 1 the items of the sheet that use the component sheet `origem` use
-- `destino` instead; otherwise the items of the sheet with the material `origem` get the material
-- `destino`. A component replacement that would make the sheet reach itself through its
-- components (componente_fecha_ciclo) changes nothing and returns false; otherwise true.
CREATE FUNCTION pkg_ficha_tecnica.substitui_item(p_atualizar_componente numeric, p_codigo_destino numeric,
                                                 p_codigo_origem numeric, p_id_ficha_tecnica numeric)
RETURNS boolean
LANGUAGE plpgsql
AS $$
BEGIN
  if (p_atualizar_componente = 1) then
     IF EXISTS (SELECT 1 FROM orvex_pcp.ficha_tecnica_item i
                 WHERE i.id_ficha_tecnica = p_id_ficha_tecnica
                   AND i.id_ficha_tecnica_componente = p_codigo_origem)
        AND pkg_ficha_tecnica.componente_fecha_ciclo(p_id_ficha_tecnica, p_codigo_destino) THEN
       RETURN false;
     END IF;
     update orvex_pcp.ficha_tecnica_item i
        set id_ficha_tecnica_componente = p_codigo_destino
      where i.id_ficha_tecnica = p_id_ficha_tecnica
        and i.id_ficha_tecnica_componente = p_codigo_origem;
  else
    update orvex_pcp.ficha_tecnica_item i
        set codigo_material = p_codigo_destino
      where i.id_ficha_tecnica = p_id_ficha_tecnica
        and i.codigo_material = p_codigo_origem;
  end if;
  RETURN true;
END
$$;
