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

-- ---------------------------------------------------------------- technical-sheet pages
-- What the product's technical sheet prints besides the product row: the certificate
-- composition and the nutrition table, the quality patterns and the photos.

CREATE SEQUENCE orvex_ven.sq_composicao_certificado;
CREATE SEQUENCE orvex_ven.sq_tabela_nutricional;
CREATE SEQUENCE orvex_pcp.sq_padrao_produto;
CREATE SEQUENCE orvex_pcp.sq_imagens_ficha_tecnica;

-- The composition stated on the sanitary certificate and transit guide (percentages of one
-- product add up to 100 at most).
CREATE TABLE orvex_ven.composicao_certificado (
  id_composicao_certificado numeric       NOT NULL,
  sequencial_produto        numeric       NOT NULL,
  descricao                 varchar(200),
  quantidade                numeric(15,2),
  percentual                numeric(7,2),
  CONSTRAINT composicao_certificado_pk PRIMARY KEY (id_composicao_certificado),
  CONSTRAINT composicao_certificado_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
CREATE INDEX composicao_certificado_produto ON orvex_ven.composicao_certificado (sequencial_produto);

-- The nutrition table: numbered lines (codigo from 1 within the product) with the quantity per
-- portion and the percentage of the daily value, both as printed.
CREATE TABLE orvex_ven.tabela_nutricional (
  id_tabela_nutricional numeric      NOT NULL,
  sequencial_produto    numeric      NOT NULL,
  codigo                numeric,
  descricao             varchar(200),
  quantidade            varchar(60),
  percentual_diario     varchar(60),
  CONSTRAINT tabela_nutricional_pk PRIMARY KEY (id_tabela_nutricional),
  CONSTRAINT tabela_nutricional_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
CREATE INDEX tabela_nutricional_produto ON orvex_ven.tabela_nutricional (sequencial_produto);

-- Quality patterns: tipo_padrao 'M' microbiological standard, 'Q' quality characteristic.
CREATE TABLE orvex_pcp.padrao_produto (
  id_padrao_produto  numeric      NOT NULL,
  sequencial_produto numeric      NOT NULL,
  tipo_padrao        varchar(1)   NOT NULL,
  descricao          varchar(200),
  referencia         varchar(200),
  CONSTRAINT padrao_produto_pk PRIMARY KEY (id_padrao_produto),
  CONSTRAINT padrao_produto_tipo CHECK (tipo_padrao IN ('M', 'Q')),
  CONSTRAINT padrao_produto_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
CREATE INDEX padrao_produto_produto ON orvex_pcp.padrao_produto (sequencial_produto, tipo_padrao);

-- Photos of the product ('PR'), its primary ('EP') and secondary ('ES') packaging: the picture
-- file's bytes as they were read, and its name without folder.
CREATE TABLE orvex_pcp.imagens_ficha_tecnica (
  id_imagens_ficha_tecnica numeric      NOT NULL,
  sequencial_produto       numeric      NOT NULL,
  tipo_imagem              varchar(2)   NOT NULL,
  descricao                varchar(200) NOT NULL,
  nome_arquivo             varchar(255) NOT NULL,
  arquivo                  bytea,
  CONSTRAINT imagens_ficha_tecnica_pk PRIMARY KEY (id_imagens_ficha_tecnica),
  CONSTRAINT imagens_ficha_tecnica_tipo CHECK (tipo_imagem IN ('PR', 'EP', 'ES')),
  CONSTRAINT imagens_ficha_tecnica_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
CREATE INDEX imagens_ficha_tecnica_produto ON orvex_pcp.imagens_ficha_tecnica (sequencial_produto, tipo_imagem);
