-- Product families and the tables their defaults point into: warehouses (and the view of the
-- active ones), identifications, brands, product lines, ICMS groups and EFD item types.
--
-- Every object is created only when it is missing, and every column of the family is added
-- only when it is missing, so that this script also runs after a script that created some of
-- these tables already.

CREATE SEQUENCE IF NOT EXISTS orvex_mat.sq_familia;

CREATE TABLE IF NOT EXISTS orvex_mat.almoxarifado (
  codigo_almoxarifado numeric      NOT NULL,
  nome                varchar(60),
  codigo_empresa      numeric,
  ativo               numeric(1)   NOT NULL DEFAULT 1,
  CONSTRAINT almoxarifado_pk PRIMARY KEY (codigo_almoxarifado)
);

CREATE TABLE IF NOT EXISTS orvex_mat.identificacao (
  codigo_identificacao numeric     NOT NULL,
  descricao            varchar(60),
  CONSTRAINT identificacao_pk PRIMARY KEY (codigo_identificacao)
);

CREATE TABLE IF NOT EXISTS orvex_mat.marca (
  codigo_marca numeric     NOT NULL,
  descricao    varchar(60),
  CONSTRAINT marca_pk PRIMARY KEY (codigo_marca)
);

CREATE TABLE IF NOT EXISTS orvex_ven.linha (
  sequencial_linha numeric     NOT NULL,
  codigo_linha     numeric     NOT NULL,
  descricao        varchar(60),
  CONSTRAINT linha_pk PRIMARY KEY (sequencial_linha),
  CONSTRAINT linha_codigo_uk UNIQUE (codigo_linha)
);

CREATE TABLE IF NOT EXISTS orvex_ven.grupo_icms (
  sequencial_grupo_icms numeric     NOT NULL,
  codigo_grupo_icms     numeric     NOT NULL,
  descricao             varchar(60),
  CONSTRAINT grupo_icms_pk PRIMARY KEY (sequencial_grupo_icms),
  CONSTRAINT grupo_icms_codigo_uk UNIQUE (codigo_grupo_icms)
);

CREATE TABLE IF NOT EXISTS orvex_fis.tipo_item_efd (
  id_tipo_item_efd numeric      NOT NULL,
  codigo_tipo_efd  varchar(2)   NOT NULL,
  descricao        varchar(100),
  CONSTRAINT tipo_item_efd_pk PRIMARY KEY (id_tipo_item_efd),
  CONSTRAINT tipo_item_efd_codigo_uk UNIQUE (codigo_tipo_efd)
);

-- The kinds of volume an invoice names (caixa, fardo, ...): the family's default species.
CREATE TABLE IF NOT EXISTS orvex_ven.especie_volume (
  especie_volume varchar(20)  NOT NULL,
  descricao      varchar(60),
  CONSTRAINT especie_volume_pk PRIMARY KEY (especie_volume)
);

-- The warehouses in use: the active ones.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_views WHERE schemaname = 'orvex_mat' AND viewname = 'v_almoxarifado') THEN
    CREATE VIEW orvex_mat.v_almoxarifado AS
      SELECT a.codigo_almoxarifado, a.nome, a.codigo_empresa
        FROM orvex_mat.almoxarifado a
       WHERE a.ativo = 1;
  END IF;
END
$$;

CREATE TABLE IF NOT EXISTS orvex_mat.familia (
  codigo_familia numeric NOT NULL,
  CONSTRAINT familia_pk PRIMARY KEY (codigo_familia)
);
ALTER TABLE orvex_mat.familia
  ADD COLUMN IF NOT EXISTS nome                      varchar(60),
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado       numeric,
  ADD COLUMN IF NOT EXISTS classificacao_xyz         varchar(1),    -- X, Y, Z
  ADD COLUMN IF NOT EXISTS codigo_identificacao      numeric,
  ADD COLUMN IF NOT EXISTS aplicacao_direta          numeric(1),
  ADD COLUMN IF NOT EXISTS lead_time                 numeric,
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida     varchar(6),
  ADD COLUMN IF NOT EXISTS forma_compra              varchar(2),    -- PC purchase process, DI direct, A both
  ADD COLUMN IF NOT EXISTS codigo_marca              numeric,
  ADD COLUMN IF NOT EXISTS tipo_produto              varchar(1),
  ADD COLUMN IF NOT EXISTS utiliza_produto           numeric(1),
  ADD COLUMN IF NOT EXISTS sequencial_linha          numeric,
  ADD COLUMN IF NOT EXISTS margem_venda              numeric,
  ADD COLUMN IF NOT EXISTS metodo_conversao_unidade  varchar(1),
  ADD COLUMN IF NOT EXISTS obrigatorio_controle_cota numeric(1),
  ADD COLUMN IF NOT EXISTS imprime_inventario        numeric(1),
  ADD COLUMN IF NOT EXISTS lote_validade_compra      numeric(1),
  ADD COLUMN IF NOT EXISTS sequencial_grupo_icms     numeric,
  ADD COLUMN IF NOT EXISTS especie_volume            varchar(20),
  ADD COLUMN IF NOT EXISTS id_tipo_item_efd          numeric,
  ADD COLUMN IF NOT EXISTS minimo_participantes      numeric DEFAULT 1;
