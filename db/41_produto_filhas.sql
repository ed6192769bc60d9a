-- Child rows of a product: its descriptions per language and its GTIN codes per company.
-- (The product's other child tables join this file as the catalogue grows.)

CREATE SEQUENCE orvex_ven.sq_produto_pcp;
CREATE SEQUENCE orvex_ven.sq_produto_ean;

-- The product's description and ministry description in a language. For a language with
-- idioma.unicode = 1 both texts are the hexadecimal digits of their UTF-16 code units (four a
-- character), hence the width.
CREATE TABLE orvex_ven.produto_pcp (
  id_produto_pcp       numeric        NOT NULL,
  id_idioma            numeric        NOT NULL,
  sequencial_produto   numeric        NOT NULL,
  descricao            varchar(4000),
  descricao_ministerio varchar(4000),
  CONSTRAINT produto_pcp_pk PRIMARY KEY (id_produto_pcp),
  CONSTRAINT produto_pcp_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE,
  CONSTRAINT produto_pcp_idioma_fk FOREIGN KEY (id_idioma)
    REFERENCES orvex_pcp.idioma (id_idioma)
);
CREATE INDEX produto_pcp_produto ON orvex_ven.produto_pcp (sequencial_produto);

-- The product's bar codes per company: padrao '8', '12', '13', '14' (GTIN-8 ... GTIN-14) or 'UI'
-- (internal use; a null standard reads as 'UI'). The code is stored as typed.
CREATE TABLE orvex_ven.produto_ean (
  id_produto_ean     numeric     NOT NULL,
  sequencial_produto numeric     NOT NULL,
  codigo_empresa     numeric,
  empresa            varchar(100),
  codigo_ean         varchar(30),
  padrao             varchar(2)  DEFAULT 'UI',
  CONSTRAINT produto_ean_pk PRIMARY KEY (id_produto_ean),
  CONSTRAINT produto_ean_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
CREATE INDEX produto_ean_produto ON orvex_ven.produto_ean (sequencial_produto);
CREATE INDEX produto_ean_codigo ON orvex_ven.produto_ean (codigo_ean, codigo_empresa);

-- ---------------------------------------------------------------- composition and yield composition
-- (read by the expedition, stock-counting and yield rules of the product's main record)

-- The product's composition: the component products it is made of, per warehouse.
CREATE SEQUENCE IF NOT EXISTS orvex_ven.sq_composicao;
CREATE TABLE IF NOT EXISTS orvex_ven.composicao (
  sequencial_composicao    numeric      NOT NULL,
  sequencial_produto       numeric      NOT NULL,
  sequencial_produto_filho numeric      NOT NULL,
  codigo_almoxarifado      numeric      NOT NULL,
  quantidade               numeric,
  baixa_estoque            numeric(1)   NOT NULL DEFAULT 0,
  bonificado               numeric(1)   NOT NULL DEFAULT 0,
  percentual_financeiro    numeric,
  percentual_peso          numeric      DEFAULT 0,
  CONSTRAINT composicao_pk PRIMARY KEY (sequencial_composicao),
  CONSTRAINT composicao_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE,
  CONSTRAINT composicao_produto_filho_fk FOREIGN KEY (sequencial_produto_filho)
    REFERENCES orvex_ven.produto (sequencial_produto),
  CONSTRAINT composicao_almoxarifado_fk FOREIGN KEY (codigo_almoxarifado)
    REFERENCES orvex_mat.almoxarifado (codigo_almoxarifado)
);
CREATE INDEX IF NOT EXISTS composicao_produto ON orvex_ven.composicao (sequencial_produto);
CREATE INDEX IF NOT EXISTS composicao_produto_filho ON orvex_ven.composicao (sequencial_produto_filho);

-- The products a yield parameter composes ("Rendimento Composto"); the yield parameters that
-- own these rows are kept by production planning.
CREATE SEQUENCE IF NOT EXISTS orvex_pcp.sq_familia_composicao_produto;
CREATE TABLE IF NOT EXISTS orvex_pcp.familia_composicao_produto (
  id_familia_composicao_produto numeric NOT NULL,
  sequencial_produto            numeric NOT NULL,
  CONSTRAINT familia_composicao_produto_pk PRIMARY KEY (id_familia_composicao_produto),
  CONSTRAINT familia_composicao_produto_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS familia_composicao_produto_produto
  ON orvex_pcp.familia_composicao_produto (sequencial_produto);
