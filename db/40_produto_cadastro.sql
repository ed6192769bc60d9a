-- The product record of the catalogue: the look-up tables behind the product's codes and their
-- descriptions, the warehouses with their cold rooms, addresses and stock rows, the company's
-- material parameters, the employee row, every stored column of orvex_ven.produto and the view
-- orvex_ven.v_produto that the product list and editor read.
--
-- Look-up tables that other areas also use (families, groups, warehouses, stock rows...) are
-- created here with the columns the catalogue reads; later areas extend them with
-- ALTER TABLE ... ADD COLUMN.

-- ---------------------------------------------------------------- look-ups of the product's codes

-- Identification classes and brands of materials.
CREATE TABLE orvex_mat.identificacao (
  codigo_identificacao numeric     NOT NULL,
  descricao            varchar(60) NOT NULL,
  CONSTRAINT identificacao_pk PRIMARY KEY (codigo_identificacao)
);

CREATE TABLE orvex_mat.marca (
  codigo_marca numeric     NOT NULL,
  descricao    varchar(60) NOT NULL,
  CONSTRAINT marca_pk PRIMARY KEY (codigo_marca)
);

-- Product lines and ICMS groups: the product stores the sequential key, users type the code.
CREATE TABLE orvex_ven.linha (
  sequencial_linha numeric     NOT NULL,
  codigo_linha     numeric     NOT NULL,
  descricao        varchar(60) NOT NULL,
  CONSTRAINT linha_pk PRIMARY KEY (sequencial_linha),
  CONSTRAINT linha_codigo_uk UNIQUE (codigo_linha)
);

CREATE TABLE orvex_ven.grupo_icms (
  sequencial_grupo_icms numeric     NOT NULL,
  codigo_grupo_icms     numeric     NOT NULL,
  descricao             varchar(60) NOT NULL,
  CONSTRAINT grupo_icms_pk PRIMARY KEY (sequencial_grupo_icms),
  CONSTRAINT grupo_icms_codigo_uk UNIQUE (codigo_grupo_icms)
);

-- Fiscal classifications (created by the invoice area when it comes first; see 30_nota_entrada.sql).
-- codigo_tipo_tributacao 1: the product carries a certificate description.
CREATE TABLE IF NOT EXISTS orvex_fis.classificacao_fiscal (
  id_classificacao_fiscal numeric NOT NULL,
  CONSTRAINT classificacao_fiscal_pk PRIMARY KEY (id_classificacao_fiscal)
);
ALTER TABLE orvex_fis.classificacao_fiscal
  ADD COLUMN IF NOT EXISTS codigo_ncm             varchar(10),
  ADD COLUMN IF NOT EXISTS codigo_classificacao   varchar(10),
  ADD COLUMN IF NOT EXISTS descricao              varchar(100),
  ADD COLUMN IF NOT EXISTS codigo_tipo_tributacao numeric;
CREATE UNIQUE INDEX IF NOT EXISTS classificacao_fiscal_codigo
  ON orvex_fis.classificacao_fiscal (codigo_classificacao);

-- Tax situations (CST) and the EFD item type, genre and NF-e classification.
CREATE TABLE orvex_fis.situacao_tributaria (
  codigo_situacao_tributaria varchar(3)   NOT NULL,
  descricao                  varchar(100) NOT NULL,
  CONSTRAINT situacao_tributaria_pk PRIMARY KEY (codigo_situacao_tributaria)
);

CREATE TABLE orvex_fis.tipo_item_efd (
  id_tipo_item_efd numeric      NOT NULL,
  codigo_tipo_efd  varchar(2)   NOT NULL,
  descricao        varchar(100) NOT NULL,
  CONSTRAINT tipo_item_efd_pk PRIMARY KEY (id_tipo_item_efd),
  CONSTRAINT tipo_item_efd_codigo_uk UNIQUE (codigo_tipo_efd)
);

CREATE TABLE orvex_fis.genero_item (
  id_genero_item numeric      NOT NULL,
  codigo         varchar(2)   NOT NULL,
  descricao      varchar(500) NOT NULL,
  CONSTRAINT genero_item_pk PRIMARY KEY (id_genero_item),
  CONSTRAINT genero_item_codigo_uk UNIQUE (codigo)
);

CREATE TABLE orvex_fis.classificacao_item_nfe (
  id_classificacao_item_nfe numeric      NOT NULL,
  codigo                    varchar(10)  NOT NULL,
  descricao                 varchar(500) NOT NULL,
  CONSTRAINT classificacao_item_nfe_pk PRIMARY KEY (id_classificacao_item_nfe),
  CONSTRAINT classificacao_item_nfe_codigo_uk UNIQUE (codigo)
);

-- Sizes and packagings of a product (a packaging weighs; its weight is the product's tare).
CREATE TABLE orvex_ven.tamanho (
  id_tamanho     numeric     NOT NULL,
  codigo_tamanho numeric,
  descricao      varchar(60) NOT NULL,
  sigla          varchar(5),
  CONSTRAINT tamanho_pk PRIMARY KEY (id_tamanho)
);

CREATE TABLE orvex_ven.embalagem (
  id_embalagem numeric     NOT NULL,
  descricao    varchar(60) NOT NULL,
  peso         numeric     NOT NULL DEFAULT 0,
  CONSTRAINT embalagem_pk PRIMARY KEY (id_embalagem)
);

-- Packaging kinds: the primary packaging of a product (id_tipo_embalagem_primaria) and its
-- packaging kind code (codigo_tipo_embalagem).
CREATE TABLE orvex_mat.tipo_embalagem (
  id_tipo_embalagem     numeric     NOT NULL,
  codigo_tipo_embalagem varchar(10),
  descricao             varchar(60) NOT NULL,
  CONSTRAINT tipo_embalagem_pk PRIMARY KEY (id_tipo_embalagem),
  CONSTRAINT tipo_embalagem_codigo_uk UNIQUE (codigo_tipo_embalagem)
);

-- Conservation kinds (chilled, frozen...).
CREATE TABLE orvex_ven.tipo_conservacao (
  id_tipo_conservacao numeric     NOT NULL,
  descricao           varchar(60) NOT NULL,
  CONSTRAINT tipo_conservacao_pk PRIMARY KEY (id_tipo_conservacao)
);

-- Yield families and yield groups of production.
CREATE TABLE orvex_pcp.familia (
  id_familia     numeric     NOT NULL,
  codigo_familia numeric     NOT NULL,
  descricao      varchar(60) NOT NULL,
  CONSTRAINT familia_pk PRIMARY KEY (id_familia),
  CONSTRAINT familia_codigo_uk UNIQUE (codigo_familia)
);

CREATE TABLE orvex_pcp.grupo (
  id_grupo     numeric     NOT NULL,
  codigo_grupo varchar(10) NOT NULL,
  descricao    varchar(60) NOT NULL,
  ativo        numeric(1)  NOT NULL DEFAULT 1,
  id_familia   numeric,
  CONSTRAINT grupo_pk PRIMARY KEY (id_grupo),
  CONSTRAINT grupo_codigo_uk UNIQUE (codigo_grupo),
  CONSTRAINT grupo_familia_fk FOREIGN KEY (id_familia) REFERENCES orvex_pcp.familia (id_familia)
);

-- Packagings of the state's animal-health agency (INDEA).
CREATE TABLE orvex_pec.embalagem_indea (
  codigo_embalagem_indea numeric     NOT NULL,
  descricao              varchar(60) NOT NULL,
  CONSTRAINT embalagem_indea_pk PRIMARY KEY (codigo_embalagem_indea)
);

-- Federal inspection (SIF) groups and the SIF categories.
CREATE TABLE orvex_pec.inspecao_federal (
  id_inspecao_federal numeric      NOT NULL,
  codigo_inspecao     numeric      NOT NULL,
  descricao           varchar(100) NOT NULL,
  CONSTRAINT inspecao_federal_pk PRIMARY KEY (id_inspecao_federal),
  CONSTRAINT inspecao_federal_codigo_uk UNIQUE (codigo_inspecao)
);

CREATE TABLE orvex_ven.categoria_sif (
  id_categoria_sif numeric      NOT NULL,
  descricao        varchar(100) NOT NULL,
  ativo            numeric(1)   NOT NULL DEFAULT 1,
  CONSTRAINT categoria_sif_pk PRIMARY KEY (id_categoria_sif)
);
-- The categories in use.
CREATE VIEW orvex_ven.v_categoria_sif AS
SELECT c.id_categoria_sif, c.descricao
  FROM orvex_ven.categoria_sif c
 WHERE c.ativo = 1;

-- Label layouts (internal label, front labels, pallet label).
CREATE TABLE orvex_ven.layout_exp (
  id_layout_exp numeric      NOT NULL,
  descricao     varchar(100) NOT NULL,
  ativo         numeric(1)   NOT NULL DEFAULT 1,
  CONSTRAINT layout_exp_pk PRIMARY KEY (id_layout_exp)
);

-- Languages of labels and descriptions; unicode 1: texts are stored as hexadecimal UTF-16.
CREATE TABLE orvex_pcp.idioma (
  id_idioma numeric     NOT NULL,
  descricao varchar(60) NOT NULL,
  unicode   numeric(1)  NOT NULL DEFAULT 0,
  CONSTRAINT idioma_pk PRIMARY KEY (id_idioma)
);

-- Picking (separation) groups.
CREATE TABLE orvex_ven.grupo_picking (
  id_grupo_picking numeric     NOT NULL,
  descricao        varchar(60) NOT NULL,
  CONSTRAINT grupo_picking_pk PRIMARY KEY (id_grupo_picking)
);

-- ---------------------------------------------------------------- families and groups

-- Families carry the defaults that a new product of the family takes.
CREATE TABLE orvex_mat.familia (
  codigo_familia        numeric     NOT NULL,
  nome                  varchar(60) NOT NULL,
  codigo_identificacao  numeric,
  codigo_marca          numeric,
  codigo_unidade_medida varchar(6),
  codigo_almoxarifado   numeric,
  id_tipo_item_efd      numeric,
  sequencial_linha      numeric,
  sequencial_grupo_icms numeric,
  especie_volume        varchar(20),
  CONSTRAINT familia_pk PRIMARY KEY (codigo_familia)
);

-- Groups of a family (ativo 0: not offered for new products).
CREATE TABLE orvex_mat.grupo (
  codigo_familia numeric     NOT NULL,
  codigo_grupo   numeric     NOT NULL,
  nome           varchar(60) NOT NULL,
  ativo          numeric(1)  NOT NULL DEFAULT 1,
  CONSTRAINT grupo_pk PRIMARY KEY (codigo_familia, codigo_grupo),
  CONSTRAINT grupo_familia_fk FOREIGN KEY (codigo_familia)
    REFERENCES orvex_mat.familia (codigo_familia) ON DELETE CASCADE
);

-- ---------------------------------------------------------------- warehouses and stock

CREATE TABLE orvex_mat.almoxarifado (
  codigo_almoxarifado numeric     NOT NULL,
  nome                varchar(40) NOT NULL,
  codigo_empresa      numeric     NOT NULL,
  ativo               numeric(1)  NOT NULL DEFAULT 1,
  CONSTRAINT almoxarifado_pk PRIMARY KEY (codigo_almoxarifado),
  CONSTRAINT almoxarifado_empresa_fk FOREIGN KEY (codigo_empresa)
    REFERENCES orvex_fis.empresa (codigo_empresa)
);
-- The warehouses in use.
CREATE VIEW orvex_mat.v_almoxarifado AS
SELECT a.codigo_almoxarifado, a.nome, a.codigo_empresa
  FROM orvex_mat.almoxarifado a
 WHERE a.ativo = 1;

-- Cold rooms and the storage addresses of a warehouse inside them (busca: the address's code).
CREATE TABLE orvex_mat.camara (
  id_camara     numeric     NOT NULL,
  codigo_camara numeric     NOT NULL,
  descricao     varchar(60) NOT NULL,
  CONSTRAINT camara_pk PRIMARY KEY (id_camara),
  CONSTRAINT camara_codigo_uk UNIQUE (codigo_camara)
);

CREATE TABLE orvex_mat.endereco_almoxarifado (
  id_endereco_almoxarifado numeric     NOT NULL,
  codigo_almoxarifado      numeric     NOT NULL,
  id_camara                numeric,
  busca                    varchar(30) NOT NULL,
  descricao                varchar(50) NOT NULL,
  ativo                    numeric(1)  NOT NULL DEFAULT 1,
  CONSTRAINT endereco_almoxarifado_pk PRIMARY KEY (id_endereco_almoxarifado),
  CONSTRAINT endereco_almoxarifado_almoxarifado_fk FOREIGN KEY (codigo_almoxarifado)
    REFERENCES orvex_mat.almoxarifado (codigo_almoxarifado),
  CONSTRAINT endereco_almoxarifado_camara_fk FOREIGN KEY (id_camara)
    REFERENCES orvex_mat.camara (id_camara)
);
CREATE INDEX endereco_almoxarifado_camara ON orvex_mat.endereco_almoxarifado (id_camara);
CREATE INDEX endereco_almoxarifado_almoxarifado ON orvex_mat.endereco_almoxarifado (codigo_almoxarifado);

-- Stock rows: one per warehouse and material (xyz: the stock class X, Y or Z).
CREATE TABLE orvex_mat.estoque (
  codigo_almoxarifado      numeric    NOT NULL,
  codigo_material          numeric    NOT NULL,
  id_endereco_almoxarifado numeric,
  ativo                    numeric(1) NOT NULL DEFAULT 1,
  codigo_unidade_medida    varchar(6),
  estoque_minimo           numeric    DEFAULT 0,
  estoque_maximo           numeric    DEFAULT 0,
  codigo_identificacao     numeric,
  xyz                      varchar(1) DEFAULT 'X',
  CONSTRAINT estoque_pk PRIMARY KEY (codigo_almoxarifado, codigo_material),
  CONSTRAINT estoque_almoxarifado_fk FOREIGN KEY (codigo_almoxarifado)
    REFERENCES orvex_mat.almoxarifado (codigo_almoxarifado),
  CONSTRAINT estoque_material_fk FOREIGN KEY (codigo_material)
    REFERENCES orvex_mat.material (codigo_material) ON DELETE CASCADE,
  CONSTRAINT estoque_xyz CHECK (xyz IN ('X', 'Y', 'Z'))
);
CREATE INDEX estoque_material ON orvex_mat.estoque (codigo_material);

-- ---------------------------------------------------------------- company, employee, material

-- The company's material parameters (utiliza_workflow_produtos 1: product unblocks wait for
-- approval).
CREATE TABLE orvex_mat.parametro_materiais (
  codigo_empresa            numeric    NOT NULL,
  utiliza_workflow_produtos numeric(1) DEFAULT 0,
  CONSTRAINT parametro_materiais_pk PRIMARY KEY (codigo_empresa),
  CONSTRAINT parametro_materiais_empresa_fk FOREIGN KEY (codigo_empresa)
    REFERENCES orvex_fis.empresa (codigo_empresa) ON DELETE CASCADE
);
CALL orvex.tabela_administrativa('orvex_mat.parametro_materiais');

-- Employees; username is the employee's database login.
CREATE TABLE orvex_rh.funcionario (
  codigo_funcionario           numeric      NOT NULL,
  nome                         varchar(100) NOT NULL,
  username                     varchar(30),
  permite_alterar_tara_produto numeric(1)   DEFAULT 0,
  CONSTRAINT funcionario_pk PRIMARY KEY (codigo_funcionario),
  CONSTRAINT funcionario_username_uk UNIQUE (username)
);

-- The label layout of a material's labels.
ALTER TABLE orvex_mat.material
  ADD COLUMN IF NOT EXISTS id_layout_exp numeric;

-- ---------------------------------------------------------------- the product

-- Every stored column of the product: those the product record's insert writes (with the keys
-- and codes of 20_produto.sql), then those other parts of the system keep (the record only reads
-- them). Numbers and flags are numeric, codes and letters varchar, dates timestamp(0).
ALTER TABLE orvex_ven.produto
  ADD COLUMN IF NOT EXISTS sequencial_linha              numeric,
  ADD COLUMN IF NOT EXISTS classificacao_fiscal          varchar(10),
  ADD COLUMN IF NOT EXISTS aliquota_icms                 numeric,
  ADD COLUMN IF NOT EXISTS peso_bruto                    numeric,
  ADD COLUMN IF NOT EXISTS peso_liquido                  numeric,
  ADD COLUMN IF NOT EXISTS especie_volume                varchar(20),
  ADD COLUMN IF NOT EXISTS marca                         varchar(60),
  ADD COLUMN IF NOT EXISTS sequencial_grupo_icms         numeric,
  ADD COLUMN IF NOT EXISTS descricao_faturamento         varchar(120),
  ADD COLUMN IF NOT EXISTS codigo_situacao_tributaria    varchar(3),
  ADD COLUMN IF NOT EXISTS descricao_exportacao          varchar(120),
  ADD COLUMN IF NOT EXISTS sif                           varchar(20),
  ADD COLUMN IF NOT EXISTS quantidade_caixa              numeric,
  ADD COLUMN IF NOT EXISTS quantidade_caixa_pallet       numeric,
  ADD COLUMN IF NOT EXISTS situacao                      numeric,
  ADD COLUMN IF NOT EXISTS usuario_aprovacao             numeric,
  ADD COLUMN IF NOT EXISTS dias_validade                 numeric,
  ADD COLUMN IF NOT EXISTS dias_incubacao                numeric,
  ADD COLUMN IF NOT EXISTS codigo_unidade_peso           varchar(6),
  ADD COLUMN IF NOT EXISTS romaneio_composicao           numeric,
  ADD COLUMN IF NOT EXISTS id_tamanho                    numeric,
  ADD COLUMN IF NOT EXISTS embalagem                     varchar(60),
  ADD COLUMN IF NOT EXISTS volume                        numeric,
  ADD COLUMN IF NOT EXISTS padrao_codigo_barra           varchar(2),
  ADD COLUMN IF NOT EXISTS substituicao_pis_cofins       numeric,
  ADD COLUMN IF NOT EXISTS metodo_conversao_unidade      varchar(1),
  ADD COLUMN IF NOT EXISTS id_embalagem                  numeric,
  ADD COLUMN IF NOT EXISTS id_classificacao_fiscal       numeric,
  ADD COLUMN IF NOT EXISTS substituicao_retencao         numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario_retencao       numeric,
  ADD COLUMN IF NOT EXISTS aliquota_retencao             numeric,
  ADD COLUMN IF NOT EXISTS desconta_diferenca_icms       numeric,
  ADD COLUMN IF NOT EXISTS embalagem_individual          numeric,
  ADD COLUMN IF NOT EXISTS embalagem_coletiva            numeric,
  ADD COLUMN IF NOT EXISTS registro_rotulo               varchar(60),
  ADD COLUMN IF NOT EXISTS descricao_ministerio          varchar(200),
  ADD COLUMN IF NOT EXISTS converte_caixa                varchar(1),
  ADD COLUMN IF NOT EXISTS quantidade_embalagem          numeric,
  ADD COLUMN IF NOT EXISTS tempo_incubacao               numeric,
  ADD COLUMN IF NOT EXISTS descricao_certificado         varchar(200),
  ADD COLUMN IF NOT EXISTS nbm                           varchar(10),
  ADD COLUMN IF NOT EXISTS tipo_frete                    varchar(1),
  ADD COLUMN IF NOT EXISTS comestivel                    numeric,
  ADD COLUMN IF NOT EXISTS credito_presumido             numeric,
  ADD COLUMN IF NOT EXISTS observacao                    varchar(4000),
  ADD COLUMN IF NOT EXISTS tipo_classificacao            varchar(3),
  ADD COLUMN IF NOT EXISTS descricao_etiqueta            varchar(120),
  ADD COLUMN IF NOT EXISTS utiliza_pagamento_icms        numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_conservacao           numeric,
  ADD COLUMN IF NOT EXISTS sexo                          varchar(1),
  ADD COLUMN IF NOT EXISTS permite_carregar_producao_dia numeric,
  ADD COLUMN IF NOT EXISTS registro_ministerio           varchar(60),
  ADD COLUMN IF NOT EXISTS codigo_tipo_embalagem         varchar(10),
  ADD COLUMN IF NOT EXISTS id_grupo                      numeric,
  ADD COLUMN IF NOT EXISTS tara_producao                 numeric,
  ADD COLUMN IF NOT EXISTS principal                     numeric,
  ADD COLUMN IF NOT EXISTS quantidade_minima_pecas       numeric,
  ADD COLUMN IF NOT EXISTS quantidade_maxima_pecas       numeric,
  ADD COLUMN IF NOT EXISTS natureza                      varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_inac                   varchar(20),
  ADD COLUMN IF NOT EXISTS rendimento_padrao             numeric,
  ADD COLUMN IF NOT EXISTS permite_peso_padrao           numeric,
  ADD COLUMN IF NOT EXISTS ham                           varchar(20),
  ADD COLUMN IF NOT EXISTS emitir_etiqueta               numeric,
  ADD COLUMN IF NOT EXISTS unidade_medida_indea          varchar(6),
  ADD COLUMN IF NOT EXISTS codigo_embalagem_indea        numeric,
  ADD COLUMN IF NOT EXISTS id_inspecao_federal           numeric,
  ADD COLUMN IF NOT EXISTS destaca_ipi_base_calculo_icms numeric,
  ADD COLUMN IF NOT EXISTS permite_pedido_sem_leitor     numeric,
  ADD COLUMN IF NOT EXISTS movimentacao_producao         varchar(1),
  ADD COLUMN IF NOT EXISTS tipo_unidade_expedicao        varchar(1),
  ADD COLUMN IF NOT EXISTS tara_carretilha               numeric,
  ADD COLUMN IF NOT EXISTS tara_gancheira                numeric,
  ADD COLUMN IF NOT EXISTS apuracao_quantidade_expedida  numeric,
  ADD COLUMN IF NOT EXISTS rendimento_composto           numeric,
  ADD COLUMN IF NOT EXISTS fator_rastreabilidade_desossa numeric,
  ADD COLUMN IF NOT EXISTS utiliza_gancheira             numeric,
  ADD COLUMN IF NOT EXISTS valida_producao_peso_padrao   numeric,
  ADD COLUMN IF NOT EXISTS variacao_peso_padrao_minimo   numeric,
  ADD COLUMN IF NOT EXISTS variacao_peso_padrao_maximo   numeric,
  ADD COLUMN IF NOT EXISTS percentual_limite_peso        numeric,
  ADD COLUMN IF NOT EXISTS tipo_peso_padrao              varchar(1),
  ADD COLUMN IF NOT EXISTS cpe                           varchar(20),
  ADD COLUMN IF NOT EXISTS limite_peso_minimo            numeric,
  ADD COLUMN IF NOT EXISTS limite_peso_maximo            numeric,
  ADD COLUMN IF NOT EXISTS pertence_varias_familias      numeric,
  ADD COLUMN IF NOT EXISTS forma_expedicao_padrao        varchar(1),
  ADD COLUMN IF NOT EXISTS exige_expedir_todas_etiquetas numeric,
  ADD COLUMN IF NOT EXISTS multiplas_etq_expedicao       numeric,
  ADD COLUMN IF NOT EXISTS imprimir_etiqueta_producao    numeric,
  ADD COLUMN IF NOT EXISTS epdv_quantidade_secundaria    numeric,
  ADD COLUMN IF NOT EXISTS id_layout_etq_interna         numeric,
  ADD COLUMN IF NOT EXISTS forma_movimentacao            varchar(1),
  ADD COLUMN IF NOT EXISTS tipo_peca                     numeric,
  ADD COLUMN IF NOT EXISTS inf_peso_bruto_fecha_romaneio numeric,
  ADD COLUMN IF NOT EXISTS enderecar_automaticamente     numeric,
  ADD COLUMN IF NOT EXISTS id_camara                     numeric,
  ADD COLUMN IF NOT EXISTS id_endereco_almoxarifado      numeric,
  ADD COLUMN IF NOT EXISTS tara_vara                     numeric,
  ADD COLUMN IF NOT EXISTS validar_limite_peso           numeric,
  ADD COLUMN IF NOT EXISTS tipo_limite_peso              varchar(1),
  ADD COLUMN IF NOT EXISTS peso_exped_minimo             numeric,
  ADD COLUMN IF NOT EXISTS peso_exped_maximo             numeric,
  ADD COLUMN IF NOT EXISTS utiliza_recipiente_industrial numeric,
  ADD COLUMN IF NOT EXISTS ingredientes                  varchar(4000),
  ADD COLUMN IF NOT EXISTS multiplas_etq_expedicao_imp   numeric,
  ADD COLUMN IF NOT EXISTS exige_etiqueta_interna        numeric,
  ADD COLUMN IF NOT EXISTS codigo_identificacao          numeric,
  ADD COLUMN IF NOT EXISTS codigo_marca                  numeric,
  ADD COLUMN IF NOT EXISTS codigo_produto_anp            varchar(10),
  ADD COLUMN IF NOT EXISTS descricao_produto_anp         varchar(100),
  ADD COLUMN IF NOT EXISTS anp_percentual_mixgn          numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_item_efd              numeric,
  ADD COLUMN IF NOT EXISTS tipo_embalagem_primaria       varchar(2),
  ADD COLUMN IF NOT EXISTS temperatura_conservacao       varchar(60),
  ADD COLUMN IF NOT EXISTS formato_padrao_data           varchar(20),
  ADD COLUMN IF NOT EXISTS inf_adicionais_ficha          varchar(4000),
  ADD COLUMN IF NOT EXISTS caracteristica_produto        varchar(4000),
  ADD COLUMN IF NOT EXISTS descritivo_embalagem_primaria varchar(4000),
  ADD COLUMN IF NOT EXISTS obs_adic_embalagem_primaria   varchar(4000),
  ADD COLUMN IF NOT EXISTS descritivo_emb_secundaria     varchar(4000),
  ADD COLUMN IF NOT EXISTS obs_adic_emb_secundaria       varchar(4000),
  ADD COLUMN IF NOT EXISTS id_genero_item                numeric,
  ADD COLUMN IF NOT EXISTS id_classificacao_item_nfe     numeric,
  ADD COLUMN IF NOT EXISTS codigo_ex_ipi                 varchar(3),
  ADD COLUMN IF NOT EXISTS codigo_lst                    varchar(5),
  ADD COLUMN IF NOT EXISTS aliquota_icms_interno         numeric,
  ADD COLUMN IF NOT EXISTS papel_imune                   numeric,
  ADD COLUMN IF NOT EXISTS id_idioma_etiqueta            numeric,
  ADD COLUMN IF NOT EXISTS id_layout_test_padrao         numeric,
  ADD COLUMN IF NOT EXISTS id_layout_test_secundario     numeric,
  ADD COLUMN IF NOT EXISTS id_layout_etq_interna_sec     numeric,
  ADD COLUMN IF NOT EXISTS id_layout_etq_pallet          numeric,
  ADD COLUMN IF NOT EXISTS numero_recopi                 varchar(20),
  ADD COLUMN IF NOT EXISTS tipo_linha                    numeric,
  ADD COLUMN IF NOT EXISTS id_categoria_sif              numeric,
  ADD COLUMN IF NOT EXISTS forma_compra                  varchar(2),
  ADD COLUMN IF NOT EXISTS id_tipo_embalagem_primaria    numeric,
  ADD COLUMN IF NOT EXISTS peso_peca_minimo              numeric,
  ADD COLUMN IF NOT EXISTS peso_peca_maximo              numeric,
  ADD COLUMN IF NOT EXISTS utiliza_atualizacao_etq_recp  numeric,
  ADD COLUMN IF NOT EXISTS tara_balancim                 numeric,
  ADD COLUMN IF NOT EXISTS utiliza_pre_pesagem           numeric,
  ADD COLUMN IF NOT EXISTS id_grupo_picking              numeric,
  ADD COLUMN IF NOT EXISTS calcula_validade_sobre        varchar(1),
  ADD COLUMN IF NOT EXISTS utiliza_etq_peso_prefixo2     numeric,
  ADD COLUMN IF NOT EXISTS forma_recebimento             varchar(2),
  ADD COLUMN IF NOT EXISTS regra_saida                   varchar(2),
  ADD COLUMN IF NOT EXISTS imprimir_etiqueta_produto     numeric,
  ADD COLUMN IF NOT EXISTS paletizacao_obrigatoria       numeric,
  ADD COLUMN IF NOT EXISTS id_produto_ean                numeric,
  ADD COLUMN IF NOT EXISTS codigo_anvisa                 varchar(20),
  ADD COLUMN IF NOT EXISTS aliquota_ipi                  numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS tributa_ipi                   numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS preco_venda                   numeric,
  ADD COLUMN IF NOT EXISTS alterado                      numeric,
  ADD COLUMN IF NOT EXISTS forma_expedicao               varchar(1),
  ADD COLUMN IF NOT EXISTS custo_preco_venda             numeric,
  ADD COLUMN IF NOT EXISTS alterado2                     numeric,
  ADD COLUMN IF NOT EXISTS rendimento_reprocesso         numeric,
  ADD COLUMN IF NOT EXISTS data_alteracao                timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_alteracao             varchar(30);

-- The change stamp of a product: who changed it last, and when.
CREATE FUNCTION orvex_ven.produto_carimba_alteracao()
RETURNS trigger
LANGUAGE plpgsql
AS $$
BEGIN
  NEW.data_alteracao := LOCALTIMESTAMP(0);
  NEW.usuario_alteracao := upper(session_user);  -- the login as the server's USER spells it
  RETURN NEW;
END
$$;
CREATE TRIGGER produto_carimba_alteracao
  BEFORE UPDATE ON orvex_ven.produto
  FOR EACH ROW EXECUTE FUNCTION orvex_ven.produto_carimba_alteracao();

-- The product list is read in code order as TO_NUMBER(V.CODIGO_PRODUTO). The view gives the code
-- as text (the list searches it with LIKE), and orafce's to_number(text) is immutable, so the
-- expression below is the one the list's order becomes once the view is expanded; with it the
-- first rows come from this index, without reading and sorting every product. (On the numeric
-- column itself orafce's to_number(numeric) is an SQL function that expands to
-- to_number(codigo_produto::text): the plain key index on codigo_produto would not serve it either.)
CREATE INDEX produto_codigo_produto_numero
  ON orvex_ven.produto ((oracle.to_number(codigo_produto::varchar(20))));

-- A search for one code ("Código Produto" = value) compares the view's text code: this index finds
-- it, and gives the rows of that code in the list's order (its second column), so that the
-- portion is read from it without walking the whole order index.
CREATE INDEX produto_codigo_produto_texto
  ON orvex_ven.produto ((codigo_produto::varchar(20)), (oracle.to_number(codigo_produto::varchar(20))));

-- The bar-code check of every save and of the copy ("... WHERE codigo_barra = $1 ...") looks the
-- code up here instead of reading every product.
CREATE INDEX produto_codigo_barra ON orvex_ven.produto (codigo_barra);

-- A search of the list by the bar code's end or a part of it ("Código Barra Produto" Finalizado /
-- Contendo: "... LIKE concat('%', ...)") finds its few products here, as the description's below.
CREATE INDEX produto_codigo_barra_trigramas ON orvex_ven.produto USING gin (codigo_barra public.gin_trgm_ops);

-- A search of the list by a text in the description ("Produto" Contendo / Finalizado: "... LIKE
-- concat('%', ...)") finds the few products that hold it here; the planner weighs it, for the
-- value searched, against walking the list's order (the search's portions are planned for their
-- values: Query::PlanByValues). A GiST index with wide signatures, not GIN: the descriptions share
-- their words (the family, the cut, "PRODUTO ..."), and GIN reads the whole list of every trigram
-- of the text searched, so a text few products hold pays for the words most hold (34 ms for
-- "GERADO 9999" over 1,000,000 generated products, where this index takes 2 ms; the worst text
-- tried, a run of digits, 9 ms here and 44 ms in GIN). It is about three times GIN's size.
CREATE INDEX produto_descricao_trigramas ON orvex_ven.produto
  USING gist (descricao public.gist_trgm_ops (siglen = 256));

-- A search of the list by the login that made or last changed the products ("Usuário Criação" /
-- "Usuário Alteração" compared with a value: "... UPPER(usuario_criacao_produto) = ...") finds
-- a login's few products here; ANALYZE gathers the expressions' statistics with the indexes, so
-- that the planner weighs each login searched (one that made most products walks the list's
-- order).
CREATE INDEX produto_usuario_criacao_maiusculas ON orvex_ven.produto ((upper(usuario_criacao)));
CREATE INDEX produto_usuario_alteracao_maiusculas ON orvex_ven.produto ((upper(usuario_alteracao)));

-- ---------------------------------------------------------------- the block state of each product

-- The block state of each product, as its material's latest block-history row makes it (ATIVO of
-- the view below): D (unblocked) without history or when that row is an approved unblock, else B;
-- and that row's approval (SITUACAO_APROVACAO_HISTORICO of the view): A without history or when
-- the row has none, else the row's. The view reads the state and that row from here instead of
-- looking the latest row up product by product, and the lists of the blocked products alone and
-- of the workflow's pending or refused ones walk the list's order here (codigo_produto_numero is
-- TO_NUMBER(V.CODIGO_PRODUTO), the order the list reads) through an index of those products,
-- fetching only the products they show. The server keeps it, from the history and the products,
-- in the triggers below and nowhere else: no login writes it.
CREATE TABLE orvex_ven.produto_bloqueio_atual (
  sequencial_produto             numeric    NOT NULL,
  codigo_produto_numero          numeric    NOT NULL,
  codigo_material                numeric    NOT NULL,
  id_historico_bloqueio_material numeric,
  ativo                          varchar(1) NOT NULL,
  situacao_aprovacao             varchar(1) NOT NULL DEFAULT 'A',
  CONSTRAINT produto_bloqueio_atual_pk PRIMARY KEY (sequencial_produto),
  CONSTRAINT produto_bloqueio_atual_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE,
  CONSTRAINT produto_bloqueio_atual_ativo CHECK (ativo IN ('B', 'D')),
  CONSTRAINT produto_bloqueio_atual_situacao CHECK (situacao_aprovacao IN ('A', 'P', 'R'))
);
-- The view finds a product's row by its order (a hash index: it gives no order of its own, so that
-- no other list walks the products here instead of through their own indexes), and the blocked
-- products alone, and the pending and the refused ones, come in the list's order from the partial
-- indexes.
CREATE INDEX produto_bloqueio_atual_numero
  ON orvex_ven.produto_bloqueio_atual USING hash (codigo_produto_numero);
CREATE INDEX produto_bloqueio_atual_bloqueados
  ON orvex_ven.produto_bloqueio_atual (codigo_produto_numero) WHERE ativo = 'B';
CREATE INDEX produto_bloqueio_atual_pendentes
  ON orvex_ven.produto_bloqueio_atual (codigo_produto_numero) WHERE situacao_aprovacao = 'P';
CREATE INDEX produto_bloqueio_atual_reprovados
  ON orvex_ven.produto_bloqueio_atual (codigo_produto_numero) WHERE situacao_aprovacao = 'R';
CREATE INDEX produto_bloqueio_atual_material ON orvex_ven.produto_bloqueio_atual (codigo_material);
REVOKE ALL ON orvex_ven.produto_bloqueio_atual FROM PUBLIC;
GRANT SELECT, INSERT, UPDATE ON orvex_ven.produto_bloqueio_atual TO orvex_rotinas;
GRANT SELECT (sequencial_produto, codigo_produto, codigo_material) ON orvex_ven.produto TO orvex_rotinas;
GRANT USAGE ON SCHEMA orvex_mat TO orvex_rotinas;
GRANT SELECT (id_historico_bloqueio_material, codigo_material, tipo, situacao_aprovacao)
  ON orvex_mat.historico_bloqueio_material TO orvex_rotinas;
-- (a row lock takes a column the role may change: the name, which it never writes)
GRANT SELECT (codigo_material), UPDATE (nome) ON orvex_mat.material TO orvex_rotinas;

-- The state of the products of the given materials taken again from each one's latest history
-- row. Their rows are locked first, and the latest row read after the lock: a session that
-- changed the same material's history meanwhile has committed by then, and its row is seen.
CREATE FUNCTION orvex_ven.produto_bloqueio_recalcula(p_materiais numeric[])
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  PERFORM 1 FROM orvex_ven.produto_bloqueio_atual b
   WHERE b.codigo_material OPERATOR(pg_catalog.=) ANY (p_materiais)
   ORDER BY b.sequencial_produto
     FOR UPDATE;
  UPDATE orvex_ven.produto_bloqueio_atual b
     SET id_historico_bloqueio_material = u.id_historico_bloqueio_material,
         ativo = u.ativo,
         situacao_aprovacao = u.situacao_aprovacao
    FROM (SELECT m.codigo_material, h.id_historico_bloqueio_material,
                 CASE
                   WHEN h.tipo IS NULL THEN 'D'
                   WHEN h.tipo OPERATOR(pg_catalog.=) 'D'
                        AND COALESCE(h.situacao_aprovacao, 'A') OPERATOR(pg_catalog.=) 'A' THEN 'D'
                   ELSE 'B'
                 END AS ativo,
                 COALESCE(h.situacao_aprovacao, 'A') AS situacao_aprovacao
            FROM (SELECT DISTINCT x AS codigo_material FROM pg_catalog.unnest(p_materiais) x) m
            LEFT JOIN LATERAL (SELECT hb.id_historico_bloqueio_material, hb.tipo, hb.situacao_aprovacao
                                 FROM orvex_mat.historico_bloqueio_material hb
                                WHERE hb.codigo_material OPERATOR(pg_catalog.=) m.codigo_material
                                ORDER BY hb.id_historico_bloqueio_material DESC
                                LIMIT 1) h ON true) u
   WHERE b.codigo_material OPERATOR(pg_catalog.=) u.codigo_material
     AND (b.id_historico_bloqueio_material IS DISTINCT FROM u.id_historico_bloqueio_material
          OR b.ativo IS DISTINCT FROM u.ativo
          OR b.situacao_aprovacao IS DISTINCT FROM u.situacao_aprovacao);
END
$$;
ALTER FUNCTION orvex_ven.produto_bloqueio_recalcula(numeric[]) OWNER TO orvex_rotinas;
REVOKE ALL ON FUNCTION orvex_ven.produto_bloqueio_recalcula(numeric[]) FROM PUBLIC;

-- A block-history row written, changed or deleted (by a login, the approval, a routine or an
-- administrator): the state of its material's products again, and of the material it had.
CREATE FUNCTION orvex_mat.historico_bloqueio_estado()
RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_materiais numeric[];
BEGIN
  IF TG_OP = 'INSERT' THEN
    SELECT pg_catalog.array_agg(DISTINCT n.codigo_material) INTO v_materiais FROM novas n;
  ELSIF TG_OP = 'UPDATE' THEN
    SELECT pg_catalog.array_agg(DISTINCT m.codigo_material) INTO v_materiais
      FROM (SELECT n.codigo_material FROM novas n UNION ALL SELECT v.codigo_material FROM velhas v) m;
  ELSE
    SELECT pg_catalog.array_agg(DISTINCT v.codigo_material) INTO v_materiais FROM velhas v;
  END IF;
  IF v_materiais IS NOT NULL THEN
    -- The materials locked first: a product of one of them being written meanwhile (its key
    -- check holds the material) has committed by then and is seen, and one written after waits
    -- for this history to commit before it reads the state.
    PERFORM 1 FROM orvex_mat.material m
     WHERE m.codigo_material OPERATOR(pg_catalog.=) ANY (v_materiais)
     ORDER BY m.codigo_material
       FOR UPDATE;
    PERFORM orvex_ven.produto_bloqueio_recalcula(v_materiais);
  END IF;
  RETURN NULL;
END
$$;
ALTER FUNCTION orvex_mat.historico_bloqueio_estado() OWNER TO orvex_rotinas;
REVOKE ALL ON FUNCTION orvex_mat.historico_bloqueio_estado() FROM PUBLIC;
CREATE TRIGGER historico_bloqueio_estado_inclusao
  AFTER INSERT ON orvex_mat.historico_bloqueio_material
  REFERENCING NEW TABLE AS novas
  FOR EACH STATEMENT EXECUTE FUNCTION orvex_mat.historico_bloqueio_estado();
CREATE TRIGGER historico_bloqueio_estado_alteracao
  AFTER UPDATE ON orvex_mat.historico_bloqueio_material
  REFERENCING OLD TABLE AS velhas NEW TABLE AS novas
  FOR EACH STATEMENT EXECUTE FUNCTION orvex_mat.historico_bloqueio_estado();
CREATE TRIGGER historico_bloqueio_estado_exclusao
  AFTER DELETE ON orvex_mat.historico_bloqueio_material
  REFERENCING OLD TABLE AS velhas
  FOR EACH STATEMENT EXECUTE FUNCTION orvex_mat.historico_bloqueio_estado();

-- A new product (one by one, a copy, a bulk load) takes its row here; a product whose code or
-- material changes, its order and its material's state. (A deleted product's row goes with it.)
CREATE FUNCTION orvex_ven.produto_bloqueio_estado()
RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_materiais numeric[];
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO orvex_ven.produto_bloqueio_atual
      (sequencial_produto, codigo_produto_numero, codigo_material, id_historico_bloqueio_material, ativo)
    SELECT n.sequencial_produto, oracle.to_number(n.codigo_produto::varchar(20)), n.codigo_material, NULL, 'D'
      FROM novos n;
    SELECT pg_catalog.array_agg(DISTINCT n.codigo_material) INTO v_materiais
      FROM novos n
     WHERE EXISTS (SELECT 1 FROM orvex_mat.historico_bloqueio_material hb
                    WHERE hb.codigo_material OPERATOR(pg_catalog.=) n.codigo_material);
  ELSE
    UPDATE orvex_ven.produto_bloqueio_atual b
       SET codigo_produto_numero = oracle.to_number(n.codigo_produto::varchar(20)),
           codigo_material = n.codigo_material
      FROM novos n
     WHERE b.sequencial_produto OPERATOR(pg_catalog.=) n.sequencial_produto
       AND (b.codigo_produto_numero IS DISTINCT FROM oracle.to_number(n.codigo_produto::varchar(20))
            OR b.codigo_material IS DISTINCT FROM n.codigo_material);
    SELECT pg_catalog.array_agg(DISTINCT n.codigo_material) INTO v_materiais
      FROM novos n JOIN velhos v ON v.sequencial_produto OPERATOR(pg_catalog.=) n.sequencial_produto
     WHERE v.codigo_material IS DISTINCT FROM n.codigo_material;
  END IF;
  IF v_materiais IS NOT NULL THEN
    PERFORM orvex_ven.produto_bloqueio_recalcula(v_materiais);
  END IF;
  RETURN NULL;
END
$$;
ALTER FUNCTION orvex_ven.produto_bloqueio_estado() OWNER TO orvex_rotinas;
REVOKE ALL ON FUNCTION orvex_ven.produto_bloqueio_estado() FROM PUBLIC;
CREATE TRIGGER produto_bloqueio_estado_inclusao
  AFTER INSERT ON orvex_ven.produto
  REFERENCING NEW TABLE AS novos
  FOR EACH STATEMENT EXECUTE FUNCTION orvex_ven.produto_bloqueio_estado();
CREATE TRIGGER produto_bloqueio_estado_alteracao
  AFTER UPDATE ON orvex_ven.produto
  REFERENCING OLD TABLE AS velhos NEW TABLE AS novos
  FOR EACH STATEMENT EXECUTE FUNCTION orvex_ven.produto_bloqueio_estado();

-- The products already stored.
INSERT INTO orvex_ven.produto_bloqueio_atual
  (sequencial_produto, codigo_produto_numero, codigo_material, id_historico_bloqueio_material, ativo,
   situacao_aprovacao)
SELECT p.sequencial_produto, oracle.to_number(p.codigo_produto::varchar(20)), p.codigo_material,
       h.id_historico_bloqueio_material,
       CASE
         WHEN h.tipo IS NULL THEN 'D'
         WHEN h.tipo = 'D' AND COALESCE(h.situacao_aprovacao, 'A') = 'A' THEN 'D'
         ELSE 'B'
       END,
       COALESCE(h.situacao_aprovacao, 'A')
  FROM orvex_ven.produto p
  LEFT JOIN LATERAL (SELECT hb.id_historico_bloqueio_material, hb.tipo, hb.situacao_aprovacao
                       FROM orvex_mat.historico_bloqueio_material hb
                      WHERE hb.codigo_material = p.codigo_material
                      ORDER BY hb.id_historico_bloqueio_material DESC
                      LIMIT 1) h ON true;

-- ---------------------------------------------------------------- the view

-- The product with the descriptions of its codes, in the columns and order the product record
-- reads them (the record's column table, catalogue/produto/ColunasProduto.cpp, which
-- catalogo_produto_tests holds this view to), and the block state and approval of its material's latest block-history row:
-- ATIVO is D (unblocked) without history, or when the latest row is an approved unblock;
-- otherwise B (blocked: a block, or an unblock that waits for approval or was refused).
-- The codes the product list searches with LIKE are text here (codigo_produto, codigo_familia,
-- codigo_grupo), and the search columns follow the record's columns: the bar code, the fiscal
-- classification code, the creation and change stamps (dates as dd/mm/yyyy).
DROP VIEW orvex_ven.v_produto;
CREATE VIEW orvex_ven.v_produto AS
SELECT p.sequencial_produto,
       p.codigo_produto::varchar(20) AS codigo_produto,
       p.sequencial_linha,
       p.classificacao_fiscal,
       p.codigo_unidade_medida,
       p.aliquota_icms,
       p.aliquota_ipi,
       p.peso_bruto,
       p.peso_liquido,
       p.especie_volume,
       p.data_criacao,
       p.usuario_criacao,
       p.data_alteracao,
       p.usuario_alteracao,
       p.marca,
       p.descricao,
       p.descricao AS descricao_produto,
       p.sequencial_grupo_icms,
       p.tributa_ipi,
       p.descricao_faturamento,
       p.codigo_situacao_tributaria,
       p.tipo,
       p.descricao_exportacao,
       p.sif,
       p.quantidade_caixa,
       p.situacao,
       p.usuario_aprovacao,
       p.dias_validade,
       p.dias_incubacao,
       p.codigo_almoxarifado,
       p.codigo_material,
       p.preco_venda,
       p.codigo_barra,
       p.padrao_codigo_barra,
       p.alterado,
       p.codigo_unidade_peso,
       p.forma_expedicao,
       p.custo_preco_venda,
       p.id_tamanho,
       p.embalagem,
       p.volume,
       p.romaneio_composicao,
       p.substituicao_pis_cofins,
       p.metodo_conversao_unidade,
       p.id_embalagem,
       p.id_classificacao_fiscal,
       p.substituicao_retencao,
       p.valor_unitario_retencao,
       p.aliquota_retencao,
       p.desconta_diferenca_icms,
       p.embalagem_individual,
       p.embalagem_coletiva,
       p.registro_rotulo,
       p.descricao_ministerio,
       p.alterado2,
       p.quantidade_embalagem,
       p.converte_caixa,
       p.descricao_certificado,
       p.nbm,
       p.tipo_frete,
       p.credito_presumido,
       p.comestivel,
       p.observacao,
       p.tipo_classificacao,
       p.quantidade_caixa_pallet,
       p.descricao_etiqueta,
       p.sexo,
       p.utiliza_pagamento_icms,
       p.id_tipo_conservacao,
       p.permite_carregar_producao_dia,
       p.registro_ministerio,
       p.id_tipo_embalagem_primaria,
       p.codigo_tipo_embalagem,
       p.rendimento_padrao,
       p.rendimento_reprocesso,
       p.id_grupo,
       p.tara_producao,
       p.principal,
       p.quantidade_minima_pecas,
       p.quantidade_maxima_pecas,
       p.natureza,
       p.destaca_ipi_base_calculo_icms,
       p.codigo_inac,
       p.tempo_incubacao,
       p.permite_peso_padrao,
       p.ham,
       p.emitir_etiqueta,
       p.unidade_medida_indea,
       p.codigo_embalagem_indea,
       p.id_ficha_tecnica,
       p.id_inspecao_federal,
       p.permite_pedido_sem_leitor,
       p.tipo_unidade_expedicao,
       p.tara_carretilha,
       p.tara_gancheira,
       p.rendimento_composto,
       p.fator_rastreabilidade_desossa,
       p.movimentacao_producao,
       p.apuracao_quantidade_expedida,
       p.utiliza_gancheira,
       p.valida_producao_peso_padrao,
       p.variacao_peso_padrao_minimo,
       p.variacao_peso_padrao_maximo,
       alm.nome AS descricao_almoxarifado,
       mat.nome AS descricao_material,
       lin.codigo_linha AS codigo_linha,
       lin.descricao AS descricao_linha,
       gic.codigo_grupo_icms AS codigo_grupo_icms,
       gic.descricao AS descricao_grupo_icms,
       sit.descricao AS descricao_situacao_tributaria,
       tam.descricao AS descricao_tamanho,
       tam.codigo_tamanho AS codigo_tamanho,
       tam.sigla AS sigla_tamanho,
       emb.descricao AS descricao_embalagem,
       emb.peso AS peso_embalagem,
       CASE WHEN emb.id_embalagem IS NOT NULL
              THEN to_char(emb.peso, '0.000') || ' (' || emb.descricao || ')' END::varchar(100) AS descricao_peso_embalagem,
       upper(substr(cfi.descricao, 1, 255))::varchar(255) AS descricao_classificacao,
       cfi.codigo_classificacao AS codigo_classificacao_fiscal,
       cfi.codigo_ncm AS codigo_ncm,
       tem.descricao AS descricao_tipo_embalagem,
       gre.codigo_grupo AS codigo_grupo_rendimento,
       gre.descricao AS descricao_grupo_rendimento,
       fre.codigo_familia AS codigo_familia_rendimento,
       fre.descricao AS descricao_familia_rendimento,
       ind.descricao AS descricao_indea,
       fic.descricao AS descricao_ficha_tecnica,
       fic.codigo_ficha_tecnica AS codigo_ficha_tecnica,
       fic.caminho_documento AS caminho_documento,
       p.percentual_limite_peso,
       p.tipo_peso_padrao,
       p.cpe,
       p.limite_peso_minimo,
       p.limite_peso_maximo,
       p.pertence_varias_familias,
       p.forma_expedicao_padrao,
       p.exige_expedir_todas_etiquetas,
       p.multiplas_etq_expedicao,
       p.multiplas_etq_expedicao_imp,
       p.imprimir_etiqueta_producao,
       p.epdv_quantidade_secundaria,
       p.id_layout_etq_interna,
       p.forma_movimentacao,
       p.tipo_peca,
       (CASE p.tipo_peca WHEN 1 THEN 'Traseiro' WHEN 2 THEN 'PA' WHEN 3 THEN 'Dianteiro' WHEN 4 THEN 'TR+PA'
                        WHEN 5 THEN 'Corte Menor' WHEN 6 THEN 'DI+TR+PA' END)::varchar(30) AS descricao_tipo_peca,
       p.inf_peso_bruto_fecha_romaneio,
       p.enderecar_automaticamente,
       p.id_camara,
       p.id_endereco_almoxarifado,
       p.tara_vara,
       p.validar_limite_peso,
       p.tipo_limite_peso,
       p.peso_exped_minimo,
       p.peso_exped_maximo,
       p.utiliza_recipiente_industrial,
       p.ingredientes,
       p.exige_etiqueta_interna,
       p.codigo_familia::varchar(20) AS codigo_familia,
       p.codigo_identificacao,
       p.codigo_marca,
       p.codigo_produto_anp,
       p.descricao_produto_anp,
       p.anp_percentual_mixgn,
       p.id_tipo_item_efd,
       p.id_genero_item,
       p.id_classificacao_item_nfe,
       p.tipo_embalagem_primaria,
       p.temperatura_conservacao,
       p.formato_padrao_data,
       p.inf_adicionais_ficha,
       p.caracteristica_produto,
       p.descritivo_embalagem_primaria,
       p.obs_adic_embalagem_primaria,
       p.descritivo_emb_secundaria,
       p.obs_adic_emb_secundaria,
       p.codigo_grupo::varchar(20) AS codigo_grupo,
       p.numero_recopi,
       p.papel_imune,
       efd.codigo_tipo_efd AS codigo_tipo_efd,
       gen.codigo AS codigo_genero,
       cin.codigo AS codigo_classificacao,
       p.codigo_ex_ipi,
       p.codigo_lst,
       p.aliquota_icms_interno,
       ide.descricao AS descricao_identificacao,
       fam.nome AS familia,
       gru.nome AS grupo,
       mar.descricao AS descricao_marca,
       b.ativo AS ativo,
       efd.descricao AS desc_tipo_efd,
       gen.descricao AS desc_genero,
       cin.descricao AS desc_classificacao,
       p.numero_revisao,
       p.data_revisao,
       p.id_idioma_etiqueta,
       p.id_layout_test_padrao,
       p.id_layout_test_secundario,
       p.id_layout_etq_interna_sec,
       p.id_layout_etq_pallet,
       p.tipo_linha,
       h.id_historico_bloqueio_material AS id_historico_bloqueio_material,
       p.id_categoria_sif,
       p.peso_peca_minimo,
       p.peso_peca_maximo,
       p.forma_compra,
       p.utiliza_atualizacao_etq_recp,
       b.situacao_aprovacao AS situacao_aprovacao_historico,
       h.usuario_aprovacao AS usuario_aprovacao_historico,
       h.data_aprovacao AS data_aprovacao_historico,
       CASE WHEN h.situacao_aprovacao = 'P' THEN 1 ELSE 0 END AS possui_solicitacao_workflow,
       p.tara_balancim,
       p.utiliza_pre_pesagem,
       p.id_grupo_picking,
       p.calcula_validade_sobre,
       p.utiliza_etq_peso_prefixo2,
       p.forma_recebimento,
       p.regra_saida,
       p.imprimir_etiqueta_produto,
       p.paletizacao_obrigatoria,
       p.id_produto_ean,
       p.codigo_anvisa,
       -- search columns of the product list
       p.codigo_barra AS codigo_barra_produto,
       cfi.codigo_classificacao AS classificacao_fiscal_produto,
       to_char(p.data_criacao, 'DD/MM/YYYY')::varchar(10) AS data_criacao_produto,
       p.usuario_criacao AS usuario_criacao_produto,
       to_char(p.data_alteracao, 'DD/MM/YYYY')::varchar(10) AS data_alteracao_produto,
       p.usuario_alteracao AS usuario_alteracao_produto
  FROM orvex_ven.produto p
  -- The block state and the latest block-history row come first: the lists that filter on the
  -- block state (ATIVO, the approval) drop a product here, before its look-ups are read. The state
  -- joins on the list's order (one product per code), so that a list of the blocked products
  -- alone (ATIVO = 'B') or of the pending or refused ones (SITUACAO_APROVACAO_HISTORICO = 'P',
  -- 'R') may walk that order in the state's index of those and look each product up, rather than
  -- walk every product (either column compared with a value leaves no product without its state
  -- row, so the planner may take either side first).
  LEFT JOIN orvex_ven.produto_bloqueio_atual b
         ON b.codigo_produto_numero = oracle.to_number(p.codigo_produto::varchar(20))
  LEFT JOIN orvex_mat.historico_bloqueio_material h
         ON h.id_historico_bloqueio_material = b.id_historico_bloqueio_material
  LEFT JOIN orvex_mat.material mat ON mat.codigo_material = p.codigo_material
  LEFT JOIN orvex_mat.almoxarifado alm ON alm.codigo_almoxarifado = p.codigo_almoxarifado
  LEFT JOIN orvex_ven.linha lin ON lin.sequencial_linha = p.sequencial_linha
  LEFT JOIN orvex_ven.grupo_icms gic ON gic.sequencial_grupo_icms = p.sequencial_grupo_icms
  LEFT JOIN orvex_fis.situacao_tributaria sit ON sit.codigo_situacao_tributaria = p.codigo_situacao_tributaria
  LEFT JOIN orvex_ven.tamanho tam ON tam.id_tamanho = p.id_tamanho
  LEFT JOIN orvex_ven.embalagem emb ON emb.id_embalagem = p.id_embalagem
  LEFT JOIN orvex_fis.classificacao_fiscal cfi ON cfi.id_classificacao_fiscal = p.id_classificacao_fiscal
  LEFT JOIN orvex_mat.tipo_embalagem tem ON tem.codigo_tipo_embalagem = p.codigo_tipo_embalagem
  LEFT JOIN orvex_pcp.grupo gre ON gre.id_grupo = p.id_grupo
  LEFT JOIN orvex_pcp.familia fre ON fre.id_familia = gre.id_familia
  LEFT JOIN orvex_pec.embalagem_indea ind ON ind.codigo_embalagem_indea = p.codigo_embalagem_indea
  LEFT JOIN orvex_pcp.ficha_tecnica fic ON fic.id_ficha_tecnica = p.id_ficha_tecnica
  LEFT JOIN orvex_fis.tipo_item_efd efd ON efd.id_tipo_item_efd = p.id_tipo_item_efd
  LEFT JOIN orvex_fis.genero_item gen ON gen.id_genero_item = p.id_genero_item
  LEFT JOIN orvex_fis.classificacao_item_nfe cin ON cin.id_classificacao_item_nfe = p.id_classificacao_item_nfe
  LEFT JOIN orvex_mat.identificacao ide ON ide.codigo_identificacao = p.codigo_identificacao
  LEFT JOIN orvex_mat.familia fam ON fam.codigo_familia = p.codigo_familia
  LEFT JOIN orvex_mat.grupo gru ON gru.codigo_familia = p.codigo_familia AND gru.codigo_grupo = p.codigo_grupo
  LEFT JOIN orvex_mat.marca mar ON mar.codigo_marca = p.codigo_marca;


-- ---------------------------------------------------------------- DECODE with more arguments

-- orafce's DECODE takes up to three search/result pairs; these take four (with and without a
-- default), so that statements such as the GTIN standard's description keep their text. A null
-- search value matches a null expression, as in Oracle.
CREATE FUNCTION public.decode(anyelement, anyelement, text, anyelement, text, anyelement, text,
                              anyelement, text)
RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
  SELECT CASE
           WHEN $1 IS NOT DISTINCT FROM $2 THEN $3
           WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
           WHEN $1 IS NOT DISTINCT FROM $6 THEN $7
           WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
         END
$$;

CREATE FUNCTION public.decode(anyelement, anyelement, text, anyelement, text, anyelement, text,
                              anyelement, text, text)
RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
  SELECT CASE
           WHEN $1 IS NOT DISTINCT FROM $2 THEN $3
           WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
           WHEN $1 IS NOT DISTINCT FROM $6 THEN $7
           WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
           ELSE $10
         END
$$;

-- ---------------------------------------------------------------- columns the product copy carries
-- Flags of the product that the copy carries over from the origin (production and expedition
-- settings kept by other parts of the system; 1 or 0).
ALTER TABLE orvex_ven.produto
  ADD COLUMN IF NOT EXISTS permite_quarteio    numeric,
  ADD COLUMN IF NOT EXISTS permite_corte_menor numeric,
  ADD COLUMN IF NOT EXISTS permite_tendal      numeric,
  ADD COLUMN IF NOT EXISTS quarto_traseiro     numeric;

-- ---------------------------------------------------------------- EAN contracts

-- EAN contracts: the barcode prefix (contrato) that a product whose code lies between
-- faixa_produto_inicial and faixa_produto_final (both inclusive) takes for its main barcode.
CREATE SEQUENCE orvex_mat.sq_ean_homologado;
CREATE TABLE orvex_mat.ean_homologado (
  id_ean_homologado     numeric     NOT NULL,
  contrato              varchar(13) NOT NULL,
  faixa_produto_inicial numeric     NOT NULL,
  faixa_produto_final   numeric     NOT NULL,
  CONSTRAINT ean_homologado_pk PRIMARY KEY (id_ean_homologado),
  CONSTRAINT ean_homologado_faixa CHECK (faixa_produto_inicial <= faixa_produto_final)
);
