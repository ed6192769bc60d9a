-- Materials, products and what the product routines read: the block history, the pending fiscal
-- changes and technical-sheet revisions, the product rights of each login and the labels.
--
-- The tables are kept small here: the columns these routines and the trigger use, plus the
-- product's keys and the columns of the webhook's product document. The catalogue adds its
-- columns with ALTER TABLE ... ADD COLUMN and then re-creates orvex_ven.v_produto (DROP VIEW and
-- CREATE VIEW: its column list grows).

CREATE SEQUENCE orvex_mat.sq_codigo_material;
CREATE SEQUENCE orvex_ven.sq_produto;
CREATE SEQUENCE orvex_mat.sq_historico_bloqueio_material;
CREATE SEQUENCE orvex_ven.sq_log_produto_fiscal;
CREATE SEQUENCE orvex_pcp.sq_revisao_ficha_tecnica;
CREATE SEQUENCE orvex_pcp.sq_etiqueta;

CREATE TABLE orvex_mat.unidade_medida (
  codigo_unidade_medida varchar(6)  NOT NULL,
  descricao             varchar(40),
  CONSTRAINT unidade_medida_pk PRIMARY KEY (codigo_unidade_medida)
);

CREATE TABLE orvex_mat.material (
  codigo_material       numeric      NOT NULL,
  nome                  varchar(120),
  codigo_unidade_medida varchar(6),
  CONSTRAINT material_pk PRIMARY KEY (codigo_material)
);

CREATE TABLE orvex_ven.produto (
  sequencial_produto    numeric      NOT NULL,
  codigo_produto        numeric      NOT NULL,
  codigo_material       numeric      NOT NULL,
  tipo                  varchar(1)   DEFAULT 'P',
  descricao             varchar(120),
  codigo_unidade_medida varchar(6),
  codigo_almoxarifado   numeric,
  codigo_familia        numeric,
  codigo_grupo          numeric,
  codigo_barra          varchar(20),
  id_ficha_tecnica      numeric,
  numero_revisao        numeric,      -- technical-sheet revision: pkg_produto.atualiza_numero_revisao_ft
  data_revisao          timestamp(0),
  data_criacao          timestamp(0) DEFAULT LOCALTIMESTAMP(0),
  usuario_criacao       varchar(30)  DEFAULT upper(session_user),  -- as the server's USER spells it
  CONSTRAINT produto_pk PRIMARY KEY (sequencial_produto),
  CONSTRAINT produto_codigo_produto_uk UNIQUE (codigo_produto),
  CONSTRAINT produto_material_fk FOREIGN KEY (codigo_material)
    REFERENCES orvex_mat.material (codigo_material)
);
CREATE INDEX produto_material ON orvex_ven.produto (codigo_material);

-- A new product brings its material: when no material row has the product's material code yet,
-- one is created with the product's description and unit.
CREATE FUNCTION orvex_ven.produto_cria_material()
RETURNS trigger
LANGUAGE plpgsql
AS $$
BEGIN
  IF NEW.codigo_material IS NOT NULL THEN
    INSERT INTO orvex_mat.material (codigo_material, nome, codigo_unidade_medida)
    VALUES (NEW.codigo_material, NEW.descricao, NEW.codigo_unidade_medida)
    ON CONFLICT (codigo_material) DO NOTHING;
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER produto_cria_material
  BEFORE INSERT ON orvex_ven.produto
  FOR EACH ROW EXECUTE FUNCTION orvex_ven.produto_cria_material();

-- Block history of a material: the latest row decides whether its products are blocked.
-- Column order matters: the module inserts rows without a column list.
CREATE TABLE orvex_mat.historico_bloqueio_material (
  id_historico_bloqueio_material numeric      NOT NULL,
  codigo_material                numeric      NOT NULL,
  data                           timestamp(0) NOT NULL,
  motivo                         varchar(200),
  tipo                           varchar(1)   NOT NULL,  -- B block, D unblock
  usuario                        varchar(30),
  id_motivo_bloqueio_material    numeric,
  situacao_aprovacao             varchar(1),             -- A approved, P pending, R refused
  usuario_aprovacao              varchar(30),
  data_aprovacao                 timestamp(0),
  setor_aprovacao                varchar(1),             -- A both sectors, P research and development, F fiscal
  codigo_empresa                 numeric,
  CONSTRAINT historico_bloqueio_material_pk PRIMARY KEY (id_historico_bloqueio_material),
  CONSTRAINT historico_bloqueio_material_tipo CHECK (tipo IN ('B', 'D'))
);
CREATE INDEX historico_bloqueio_material_material
  ON orvex_mat.historico_bloqueio_material (codigo_material, id_historico_bloqueio_material);

-- Who blocked or unblocked, and when, is the server's word: a new row of a login of the module
-- takes the login and the server's time and no approver, and an unblock under the approval
-- workflow is a request ('P'), whatever the row says. A superuser or an administrator
-- (orvex_admin) writes rows as given. (parametro_materiais is created by 40_produto_cadastro.sql;
-- the body reads it when it runs.)
CREATE FUNCTION orvex_mat.historico_bloqueio_carimba()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF NOT pg_catalog.pg_has_role(session_user, 'orvex_admin', 'MEMBER') THEN
    NEW.usuario := session_user;
    NEW.data := oracle.sysdate();
    NEW.usuario_aprovacao := NULL;
    NEW.data_aprovacao := NULL;
    -- With the approval workflow an unblock is a request, whatever the row says; a row of no
    -- company, where any company uses it.
    IF NEW.tipo = 'D' AND EXISTS (SELECT 1 FROM orvex_mat.parametro_materiais p
                                   WHERE (p.codigo_empresa = NEW.codigo_empresa OR NEW.codigo_empresa IS NULL)
                                     AND p.utiliza_workflow_produtos = 1) THEN
      NEW.situacao_aprovacao := 'P';
    END IF;
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER historico_bloqueio_carimba
  BEFORE INSERT ON orvex_mat.historico_bloqueio_material
  FOR EACH ROW EXECUTE FUNCTION orvex_mat.historico_bloqueio_carimba();

-- Fiscal changes of a product (those with situacao_aprovacao 'P' wait for approval).
CREATE TABLE orvex_ven.log_produto_fiscal (
  id_log_produto_fiscal numeric      NOT NULL,
  sequencial_produto    numeric      NOT NULL,
  data                  timestamp(0) DEFAULT LOCALTIMESTAMP(0),
  usuario               varchar(30)  DEFAULT session_user,
  descricao             varchar(4000),
  situacao_aprovacao    varchar(1),
  CONSTRAINT log_produto_fiscal_pk PRIMARY KEY (id_log_produto_fiscal),
  CONSTRAINT log_produto_fiscal_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
CREATE INDEX log_produto_fiscal_produto ON orvex_ven.log_produto_fiscal (sequencial_produto);

-- Changes of a product's technical sheet. Rows without numero_revisao belong to the next
-- revision; pkg_produto.atualiza_numero_revisao_ft numbers them.
CREATE TABLE orvex_pcp.revisao_ficha_tecnica (
  id_revisao_ficha_tecnica numeric      NOT NULL,
  sequencial_produto       numeric      NOT NULL,
  numero_revisao           numeric,
  descritivo               varchar(4000),
  data                     timestamp(0) DEFAULT LOCALTIMESTAMP(0),
  usuario                  varchar(30)  DEFAULT session_user,
  situacao_aprovacao       varchar(1),
  CONSTRAINT revisao_ficha_tecnica_pk PRIMARY KEY (id_revisao_ficha_tecnica),
  CONSTRAINT revisao_ficha_tecnica_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
CREATE INDEX revisao_ficha_tecnica_produto ON orvex_pcp.revisao_ficha_tecnica (sequencial_produto);

-- Product rights of each login: research and development, fiscal (1 = granted).
CREATE TABLE orvex_ven.permissao_produto (
  usuario                  varchar(30) NOT NULL,
  pesquisa_desenvolvimento numeric(1)  NOT NULL DEFAULT 0,
  fiscal                   numeric(1)  NOT NULL DEFAULT 0,
  CONSTRAINT permissao_produto_pk PRIMARY KEY (usuario)
);
CALL orvex.tabela_administrativa('orvex_ven.permissao_produto');
-- orvex_mat.senha_integracao (11_integracao.sql) reads them as the routines' owner.
GRANT USAGE ON SCHEMA orvex_ven TO orvex_rotinas;
GRANT SELECT (usuario, pesquisa_desenvolvimento, fiscal) ON orvex_ven.permissao_produto TO orvex_rotinas;

-- Product labels and where they stand (type E: a label in stock; G: a label of a pallet group,
-- in stock once released at the entrance and not yet released at the exit).
CREATE TABLE orvex_pcp.etiqueta (
  id_etiqueta         numeric      NOT NULL,
  sequencial_produto  numeric      NOT NULL,
  codigo_almoxarifado numeric,
  tipo                varchar(1)   NOT NULL DEFAULT 'E',
  cancelado           numeric(1)   NOT NULL DEFAULT 0,
  expedido            numeric(1)   NOT NULL DEFAULT 0,
  liberado_entrada    numeric(1)   NOT NULL DEFAULT 0,
  liberado_saida      numeric(1)   NOT NULL DEFAULT 0,
  peso                numeric,
  data_producao       timestamp(0),
  CONSTRAINT etiqueta_pk PRIMARY KEY (id_etiqueta)
);
CREATE INDEX etiqueta_produto ON orvex_pcp.etiqueta (sequencial_produto);

CREATE VIEW orvex.v_posicao_etiqueta AS
SELECT e.id_etiqueta, e.sequencial_produto, e.codigo_almoxarifado, e.tipo, e.cancelado,
       e.expedido, e.liberado_entrada, e.liberado_saida, e.peso, e.data_producao
  FROM orvex_pcp.etiqueta e;

-- The products with their description under the module's name and the block state and approval
-- of their material's latest block-history row: ATIVO is D (unblocked) without history, or when
-- the latest row is an approved unblock; otherwise B (blocked: a block, or an unblock that waits
-- for approval or was refused).
CREATE VIEW orvex_ven.v_produto AS
SELECT p.*,
       p.descricao AS descricao_produto,
       CASE
         WHEN h.tipo IS NULL THEN 'D'
         WHEN h.tipo = 'D' AND COALESCE(h.situacao_aprovacao, 'A') = 'A' THEN 'D'
         ELSE 'B'
       END::varchar(1) AS ativo,
       h.id_historico_bloqueio_material,
       COALESCE(h.situacao_aprovacao, 'A')::varchar(1) AS situacao_aprovacao_historico,
       h.usuario_aprovacao AS usuario_aprovacao_historico,
       h.data_aprovacao AS data_aprovacao_historico,
       CASE WHEN h.situacao_aprovacao = 'P' THEN 1 ELSE 0 END::numeric AS possui_solicitacao_workflow
  FROM orvex_ven.produto p
  LEFT JOIN LATERAL (SELECT hb.*
                       FROM orvex_mat.historico_bloqueio_material hb
                      WHERE hb.codigo_material = p.codigo_material
                      ORDER BY hb.id_historico_bloqueio_material DESC
                      LIMIT 1) h ON true;

-- Raises the technical-sheet revision of the product by one, dated now, and gives that number to
-- the sheet changes that wait for one. An unknown product is refused.
CREATE PROCEDURE pkg_produto.atualiza_numero_revisao_ft(p_sequencial_produto numeric)
LANGUAGE plpgsql
AS $$
DECLARE
  v_numero numeric;
BEGIN
  UPDATE orvex_ven.produto p
     SET numero_revisao = COALESCE(p.numero_revisao, 0) + 1,
         data_revisao = oracle.sysdate()
   WHERE p.sequencial_produto = p_sequencial_produto
  RETURNING p.numero_revisao INTO v_numero;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Produto não encontrado (sequencial %).', p_sequencial_produto
      USING ERRCODE = 'no_data_found';
  END IF;
  UPDATE orvex_pcp.revisao_ficha_tecnica r
     SET numero_revisao = v_numero
   WHERE r.sequencial_produto = p_sequencial_produto
     AND r.numero_revisao IS NULL;
END
$$;

-- Sector that has to approve the changes of a material waiting for approval: F when only fiscal
-- changes wait, P when only technical-sheet revisions wait, A when both wait, null when none does.
CREATE FUNCTION pkg_wf_historico_bloq_produto.retorna_setor_alteracao(p_codigo_material numeric)
RETURNS varchar
LANGUAGE sql STABLE
AS $$
  SELECT CASE
           WHEN f.pendente AND r.pendente THEN 'A'
           WHEN r.pendente THEN 'P'
           WHEN f.pendente THEN 'F'
         END::varchar
    FROM (SELECT EXISTS (SELECT 1
                           FROM orvex_ven.log_produto_fiscal lp
                           JOIN orvex_ven.produto p ON p.sequencial_produto = lp.sequencial_produto
                          WHERE p.codigo_material = p_codigo_material
                            AND COALESCE(lp.situacao_aprovacao, 'A') = 'P') AS pendente) f,
         (SELECT EXISTS (SELECT 1
                           FROM orvex_pcp.revisao_ficha_tecnica lp
                           JOIN orvex_ven.produto p ON p.sequencial_produto = lp.sequencial_produto
                          WHERE p.codigo_material = p_codigo_material
                            AND COALESCE(lp.situacao_aprovacao, 'A') = 'P') AS pendente) r
$$;
