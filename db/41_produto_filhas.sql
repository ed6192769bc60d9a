-- The product's child tables: its descriptions per language and GTIN codes per company, the
-- composition with its traceability and certificates, the groups of similar products, the
-- products that may share a pallet, the field-change log, the nutrition table, the label
-- registrations, the sheet's patterns and pictures, the sales quotas, the unit conversions, the
-- suppliers, and the products a yield parameter composes (catalogue/produto/TabelasFilhas.cpp
-- holds the copy's statements of those the copy carries).
--
-- Each table's write rights (orvex.direito_escrita, db/04) stand right below its DDL: its own row
-- (coluna '': who adds and deletes, telas 'F_PRODUTOS', tipo 'filha', the record it belongs to)
-- and one row for each column a login writes (a key with its sequence). db/90 makes the table's
-- grants (its SELECT too) and attaches db/45's checks from them; a table without its rows is
-- written by no login.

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
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_ven.produto_pcp', '', 'PD', NULL, 'PD', NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_ven.produto.sequencial_produto'),
  ('orvex_ven.produto_pcp', 'descricao', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_pcp', 'descricao_ministerio', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_pcp', 'id_idioma', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_pcp', 'id_produto_pcp', 'PD', NULL, NULL, 'orvex_ven.sq_produto_pcp', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_pcp', 'sequencial_produto', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);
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
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_ven.produto_ean', '', 'PD', NULL, 'PD', NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_ven.produto.sequencial_produto'),
  ('orvex_ven.produto_ean', 'codigo_ean', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_ean', 'codigo_empresa', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_ean', 'empresa', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_ean', 'id_produto_ean', 'PD', 'NINGUEM', NULL, 'orvex_ven.sq_produto_ean', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_ean', 'padrao', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_ean', 'sequencial_produto', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);
CREATE INDEX produto_ean_produto ON orvex_ven.produto_ean (sequencial_produto);
CREATE INDEX produto_ean_codigo ON orvex_ven.produto_ean (codigo_ean, codigo_empresa);

-- ---------------------------------------------------------------- composition and product links

CREATE SEQUENCE orvex_ven.sq_composicao;
CREATE SEQUENCE orvex_ven.sq_grupo_produto;
CREATE SEQUENCE orvex_ven.sq_composicao_rastreabilidade;
CREATE SEQUENCE orvex_ven.sq_produto_similar_pallet;

-- The material's default warehouse (the composition's warehouses are this one or one with a
-- stock row of the material).
ALTER TABLE orvex_mat.material
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric;

-- The products a product is made of, per warehouse: quantity, stock take-down and bonus (1 or
-- 0), financial and weight shares in percent. A product is never a component of itself.
CREATE TABLE orvex_ven.composicao (
  sequencial_composicao    numeric       NOT NULL,
  sequencial_produto       numeric       NOT NULL,
  sequencial_produto_filho numeric       NOT NULL,
  codigo_almoxarifado      numeric       NOT NULL,
  quantidade               numeric,
  baixa_estoque            numeric(1)    DEFAULT 0,
  bonificado               numeric(1)    DEFAULT 0,
  percentual_financeiro    numeric,
  percentual_peso          numeric       DEFAULT 0,
  CONSTRAINT composicao_pk PRIMARY KEY (sequencial_composicao),
  CONSTRAINT composicao_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE,
  CONSTRAINT composicao_filho_fk FOREIGN KEY (sequencial_produto_filho)
    REFERENCES orvex_ven.produto (sequencial_produto),
  CONSTRAINT composicao_almoxarifado_fk FOREIGN KEY (codigo_almoxarifado)
    REFERENCES orvex_mat.almoxarifado (codigo_almoxarifado),
  CONSTRAINT composicao_nao_propria CHECK (sequencial_produto_filho <> sequencial_produto)
);
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_ven.composicao', '', 'PD', NULL, 'PD', NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_ven.produto.sequencial_produto'),
  ('orvex_ven.composicao', 'baixa_estoque', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao', 'bonificado', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao', 'codigo_almoxarifado', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao', 'percentual_financeiro', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao', 'percentual_peso', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao', 'quantidade', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao', 'sequencial_composicao', 'PD', NULL, NULL, 'orvex_ven.sq_composicao', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao', 'sequencial_produto', 'PD', NULL, NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao', 'sequencial_produto_filho', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);
CREATE INDEX composicao_produto ON orvex_ven.composicao (sequencial_produto);
CREATE INDEX composicao_filho ON orvex_ven.composicao (sequencial_produto_filho);

-- The group of similar products that may replace a product (produto_substituido: the similar
-- product's sequencial_produto).
CREATE TABLE orvex_ven.grupo_produto (
  id_grupo_produto    numeric NOT NULL,
  sequencial_produto  numeric NOT NULL,
  produto_substituido numeric NOT NULL,
  CONSTRAINT grupo_produto_pk PRIMARY KEY (id_grupo_produto),
  CONSTRAINT grupo_produto_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE,
  CONSTRAINT grupo_produto_substituido_fk FOREIGN KEY (produto_substituido)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE,
  CONSTRAINT grupo_produto_nao_proprio CHECK (produto_substituido <> sequencial_produto)
);
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_ven.grupo_produto', '', 'PD', NULL, 'PD', NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_ven.produto.sequencial_produto'),
  ('orvex_ven.grupo_produto', 'id_grupo_produto', 'PD', NULL, NULL, 'orvex_ven.sq_grupo_produto', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.grupo_produto', 'produto_substituido', 'PD', NULL, NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.grupo_produto', 'sequencial_produto', 'PD', NULL, NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);
CREATE INDEX grupo_produto_produto ON orvex_ven.grupo_produto (sequencial_produto);
CREATE INDEX grupo_produto_substituido ON orvex_ven.grupo_produto (produto_substituido);

-- The products that go into a product, for traceability.
CREATE TABLE orvex_ven.composicao_rastreabilidade (
  id_composicao_rastreabilidade numeric NOT NULL,
  sequencial_produto            numeric NOT NULL,
  sequencial_produto_filho      numeric NOT NULL,
  CONSTRAINT composicao_rastreabilidade_pk PRIMARY KEY (id_composicao_rastreabilidade),
  CONSTRAINT composicao_rastreabilidade_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE,
  CONSTRAINT composicao_rastreabilidade_filho_fk FOREIGN KEY (sequencial_produto_filho)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE,
  CONSTRAINT composicao_rastreabilidade_nao_propria CHECK (sequencial_produto_filho <> sequencial_produto)
);
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_ven.composicao_rastreabilidade', '', 'PD', NULL, 'PD', NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_ven.produto.sequencial_produto'),
  ('orvex_ven.composicao_rastreabilidade', 'id_composicao_rastreabilidade', 'PD', NULL, NULL, 'orvex_ven.sq_composicao_rastreabilidade', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao_rastreabilidade', 'sequencial_produto', 'PD', NULL, NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao_rastreabilidade', 'sequencial_produto_filho', 'PD', NULL, NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);
CREATE INDEX composicao_rastreabilidade_produto ON orvex_ven.composicao_rastreabilidade (sequencial_produto);

-- The products that may share a pallet with a product.
CREATE TABLE orvex_ven.produto_similar_pallet (
  id_produto_similar_pallet numeric NOT NULL,
  sequencial_produto        numeric NOT NULL,
  sequencial_produto_filho  numeric NOT NULL,
  CONSTRAINT produto_similar_pallet_pk PRIMARY KEY (id_produto_similar_pallet),
  CONSTRAINT produto_similar_pallet_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE,
  CONSTRAINT produto_similar_pallet_filho_fk FOREIGN KEY (sequencial_produto_filho)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_ven.produto_similar_pallet', '', 'PD', NULL, 'PD', NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_ven.produto.sequencial_produto'),
  ('orvex_ven.produto_similar_pallet', 'id_produto_similar_pallet', 'PD', NULL, NULL, 'orvex_ven.sq_produto_similar_pallet', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_similar_pallet', 'sequencial_produto', 'PD', NULL, NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_similar_pallet', 'sequencial_produto_filho', 'PD', NULL, NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);
CREATE INDEX produto_similar_pallet_produto ON orvex_ven.produto_similar_pallet (sequencial_produto);

-- ---------------------------------------------------------------- field-change log

-- One changed field of a row: the table (owner.table), the row's key, the field, the value
-- before and after, when and by whom. The product editor's history page reads the product's.
CREATE TABLE orvex.parametro_log (
  data_alteracao timestamp(0)  NOT NULL DEFAULT LOCALTIMESTAMP(0),
  usuario        varchar(30)   DEFAULT session_user,
  nome_tabela    varchar(61)   NOT NULL,
  chave_tabela   numeric       NOT NULL,
  nome_campo     varchar(30)   NOT NULL,
  valor_anterior varchar(4000),
  valor_atual    varchar(4000)
);
CREATE INDEX parametro_log_chave ON orvex.parametro_log (nome_tabela, chave_tabela, data_alteracao);

-- ---------------------------------------------------------------- rounding

-- A value rounded to `casas` decimals with halves to the even neighbour (40.005 -> 40.00,
-- 40.015 -> 40.02), in exact decimals: the composition's weight shares are checked with it.
CREATE FUNCTION orvex.arredonda_valor(valor numeric, casas integer) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
           WHEN abs(valor * power(10::numeric, casas) - trunc(valor * power(10::numeric, casas))) = 0.5
           THEN round((trunc(valor * power(10::numeric, casas))
                       + CASE WHEN mod(trunc(valor * power(10::numeric, casas)), 2) = 0 THEN 0 ELSE sign(valor) END)
                      / power(10::numeric, casas), casas)
           ELSE round(valor, casas)
         END
$$;

-- ---------------------------------------------------------------- certificate composition and nutrition table

CREATE SEQUENCE orvex_ven.sq_composicao_certificado;
CREATE SEQUENCE orvex_ven.sq_tabela_nutricional;

-- The components printed on the product's sanitary certificate and transit guide: description
-- (capitals), quantity and share in percent (the shares of a product add up to 100 at most,
-- checked by the editor when a row is saved).
CREATE TABLE orvex_ven.composicao_certificado (
  id_composicao_certificado numeric       NOT NULL,
  sequencial_produto        numeric       NOT NULL,
  descricao                 varchar(200),
  quantidade                numeric,
  percentual                numeric,
  CONSTRAINT composicao_certificado_pk PRIMARY KEY (id_composicao_certificado),
  CONSTRAINT composicao_certificado_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_ven.composicao_certificado', '', 'PRODUTO', NULL, 'FISCAL', NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_ven.produto.sequencial_produto'),
  ('orvex_ven.composicao_certificado', 'descricao', 'FISCAL', 'FISCAL', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao_certificado', 'id_composicao_certificado', 'PRODUTO', NULL, NULL, 'orvex_ven.sq_composicao_certificado', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao_certificado', 'percentual', 'FISCAL', 'FISCAL', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao_certificado', 'quantidade', 'FISCAL', 'FISCAL', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.composicao_certificado', 'sequencial_produto', 'PRODUTO', NULL, NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);
CREATE INDEX composicao_certificado_produto ON orvex_ven.composicao_certificado (sequencial_produto);

-- The product's nutrition table: numbered lines (codigo from 1 within the product; a copy from
-- another product keeps that product's numbers, so they may repeat), the nutrient, its
-- quantity per portion and its share of the daily value.
CREATE TABLE orvex_ven.tabela_nutricional (
  id_tabela_nutricional numeric       NOT NULL,
  sequencial_produto    numeric       NOT NULL,
  codigo                numeric,
  descricao             varchar(200),
  quantidade            varchar(60),
  percentual_diario     varchar(60),
  CONSTRAINT tabela_nutricional_pk PRIMARY KEY (id_tabela_nutricional),
  CONSTRAINT tabela_nutricional_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_ven.tabela_nutricional', '', 'PD', NULL, 'PD', NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_ven.produto.sequencial_produto'),
  ('orvex_ven.tabela_nutricional', 'codigo', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.tabela_nutricional', 'descricao', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.tabela_nutricional', 'id_tabela_nutricional', 'PD', 'NINGUEM', NULL, 'orvex_ven.sq_tabela_nutricional', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.tabela_nutricional', 'percentual_diario', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.tabela_nutricional', 'quantidade', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.tabela_nutricional', 'sequencial_produto', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);
CREATE INDEX tabela_nutricional_produto ON orvex_ven.tabela_nutricional (sequencial_produto, codigo);

-- ---------------------------------------------------------------- label registrations

CREATE SEQUENCE orvex_ven.sq_registro_rotulo;

-- The registration of the product's label with the inspection service, per packing company:
-- one row per company and product, the registration text required.
CREATE TABLE orvex_ven.produto_registro_rotulo (
  id_registro_rotulo numeric      NOT NULL,
  sequencial_produto numeric      NOT NULL,
  codigo_empresa     numeric      NOT NULL,
  registro_rotulo    varchar(60)  NOT NULL,
  CONSTRAINT produto_registro_rotulo_pk PRIMARY KEY (id_registro_rotulo),
  CONSTRAINT produto_registro_rotulo_empresa_uk UNIQUE (sequencial_produto, codigo_empresa),
  CONSTRAINT produto_registro_rotulo_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE,
  CONSTRAINT produto_registro_rotulo_empresa_fk FOREIGN KEY (codigo_empresa)
    REFERENCES orvex_fis.empresa (codigo_empresa)
);
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_ven.produto_registro_rotulo', '', 'PD', NULL, 'PD', NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_ven.produto.sequencial_produto'),
  ('orvex_ven.produto_registro_rotulo', 'codigo_empresa', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_registro_rotulo', 'id_registro_rotulo', 'PD', NULL, NULL, 'orvex_ven.sq_registro_rotulo', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_registro_rotulo', 'registro_rotulo', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.produto_registro_rotulo', 'sequencial_produto', 'PD', NULL, NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);

-- ---------------------------------------------------------------- quality patterns and photos

CREATE SEQUENCE orvex_pcp.sq_padrao_produto;
CREATE SEQUENCE orvex_pcp.sq_imagens_ficha_tecnica;

-- The product's microbiological standard (tipo_padrao 'M') and quality characteristics ('Q'):
-- a parameter and its reference value or limit.
CREATE TABLE orvex_pcp.padrao_produto (
  id_padrao_produto  numeric        NOT NULL,
  sequencial_produto numeric        NOT NULL,
  tipo_padrao        varchar(1)     NOT NULL,
  descricao          varchar(400),
  referencia         varchar(400),
  CONSTRAINT padrao_produto_pk PRIMARY KEY (id_padrao_produto),
  CONSTRAINT padrao_produto_tipo_ck CHECK (tipo_padrao IN ('M', 'Q')),
  CONSTRAINT padrao_produto_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_pcp.padrao_produto', '', 'PD', NULL, 'PD', NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_ven.produto.sequencial_produto'),
  ('orvex_pcp.padrao_produto', 'descricao', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_pcp.padrao_produto', 'id_padrao_produto', 'PD', 'NINGUEM', NULL, 'orvex_pcp.sq_padrao_produto', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_pcp.padrao_produto', 'referencia', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_pcp.padrao_produto', 'sequencial_produto', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_pcp.padrao_produto', 'tipo_padrao', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);
CREATE INDEX padrao_produto_produto ON orvex_pcp.padrao_produto (sequencial_produto, tipo_padrao);

-- The technical sheet's photos of the product ('PR'), of its primary ('EP') and secondary ('ES')
-- packaging: description, the picture's file name (without folder) and its bytes as read.
CREATE TABLE orvex_pcp.imagens_ficha_tecnica (
  id_imagens_ficha_tecnica numeric       NOT NULL,
  sequencial_produto       numeric       NOT NULL,
  tipo_imagem              varchar(2)    NOT NULL,
  descricao                varchar(200)  NOT NULL,
  nome_arquivo             varchar(255)  NOT NULL,
  arquivo                  bytea,
  CONSTRAINT imagens_ficha_tecnica_pk PRIMARY KEY (id_imagens_ficha_tecnica),
  CONSTRAINT imagens_ficha_tecnica_tipo_ck CHECK (tipo_imagem IN ('PR', 'EP', 'ES')),
  CONSTRAINT imagens_ficha_tecnica_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_pcp.imagens_ficha_tecnica', '', 'PD', NULL, 'PD', NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_ven.produto.sequencial_produto'),
  ('orvex_pcp.imagens_ficha_tecnica', 'arquivo', NULL, 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_pcp.imagens_ficha_tecnica', 'descricao', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_pcp.imagens_ficha_tecnica', 'id_imagens_ficha_tecnica', 'PD', 'NINGUEM', NULL, 'orvex_pcp.sq_imagens_ficha_tecnica', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_pcp.imagens_ficha_tecnica', 'nome_arquivo', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_pcp.imagens_ficha_tecnica', 'sequencial_produto', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_pcp.imagens_ficha_tecnica', 'tipo_imagem', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);
CREATE INDEX imagens_ficha_tecnica_produto ON orvex_pcp.imagens_ficha_tecnica (sequencial_produto, tipo_imagem);

-- ---------------------------------------------------------------- sales quotas
-- The sales quotas a product takes part in.

CREATE SEQUENCE orvex_ven.sq_cota_venda_produto;

CREATE TABLE orvex_ven.cota_venda_produto (
  id_cota_venda_produto numeric NOT NULL,
  id_cota_venda         numeric NOT NULL,
  sequencial_produto    numeric NOT NULL,
  CONSTRAINT cota_venda_produto_pk PRIMARY KEY (id_cota_venda_produto),
  CONSTRAINT cota_venda_produto_produto_fk FOREIGN KEY (sequencial_produto)
    REFERENCES orvex_ven.produto (sequencial_produto) ON DELETE CASCADE
);
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_ven.cota_venda_produto', '', 'PD', NULL, NULL, NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_ven.produto.sequencial_produto'),
  ('orvex_ven.cota_venda_produto', 'id_cota_venda', 'PD', NULL, NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.cota_venda_produto', 'id_cota_venda_produto', 'PD', NULL, NULL, 'orvex_ven.sq_cota_venda_produto', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_ven.cota_venda_produto', 'sequencial_produto', 'PD', NULL, NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);
CREATE INDEX cota_venda_produto_produto ON orvex_ven.cota_venda_produto (sequencial_produto);

-- ---------------------------------------------------------------- material: unit conversions and supplier codes

-- The purchase units of a material and their factors to the stock unit; at most one default
-- unit per material (unidade_default 1). Null factor and default are stored as 0.
CREATE TABLE orvex_mat.conversao_unidade (
  codigo_material          numeric    NOT NULL,
  unidade_medida_conversao varchar(6) NOT NULL,
  fator_conversao          numeric    NOT NULL DEFAULT 0,
  unidade_default          numeric(1) NOT NULL DEFAULT 0,
  CONSTRAINT conversao_unidade_pk PRIMARY KEY (codigo_material, unidade_medida_conversao),
  CONSTRAINT conversao_unidade_material_fk FOREIGN KEY (codigo_material)
    REFERENCES orvex_mat.material (codigo_material) ON DELETE CASCADE,
  CONSTRAINT conversao_unidade_unidade_fk FOREIGN KEY (unidade_medida_conversao)
    REFERENCES orvex_mat.unidade_medida (codigo_unidade_medida)
);
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_mat.conversao_unidade', '', 'PD', NULL, 'PD', NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_mat.material.codigo_material'),
  ('orvex_mat.conversao_unidade', 'codigo_material', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_mat.conversao_unidade', 'fator_conversao', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_mat.conversao_unidade', 'unidade_default', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_mat.conversao_unidade', 'unidade_medida_conversao', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);

-- The conversions with the unit's description (unidade_medida).
CREATE VIEW orvex_mat.v_conversao_unidade AS
SELECT c.codigo_material,
       c.unidade_medida_conversao,
       c.fator_conversao,
       c.unidade_default,
       u.descricao unidade_medida
  FROM orvex_mat.conversao_unidade c
  LEFT JOIN orvex_mat.unidade_medida u ON u.codigo_unidade_medida = c.unidade_medida_conversao;

-- The supplier's names as the supplier search shows them.
ALTER TABLE orvex_mat.fornecedor
  ADD COLUMN IF NOT EXISTS razao_social  varchar(100),
  ADD COLUMN IF NOT EXISTS cgc           varchar(20),
  ADD COLUMN IF NOT EXISTS nome_fantasia varchar(60);

CREATE SEQUENCE orvex_mat.sq_material_fornecedor;

-- A supplier's own code, description, unit and classification of a material. A supplier may
-- hold the material under several codes, but not twice under one code.
CREATE TABLE orvex_mat.material_fornecedor (
  sequencial_material_fornecedor numeric      NOT NULL,
  codigo_fornecedor              numeric      NOT NULL,
  codigo_material                numeric      NOT NULL,
  descricao                      varchar(120),
  codigo_unidade_medida          varchar(6),
  codigo_material_fornecedor     varchar(60),
  categoria                      varchar(60),
  subcategoria                   varchar(60),
  grupo                          varchar(60),
  subgrupo                       varchar(60),
  CONSTRAINT material_fornecedor_pk PRIMARY KEY (sequencial_material_fornecedor),
  CONSTRAINT material_fornecedor_fornecedor_fk FOREIGN KEY (codigo_fornecedor)
    REFERENCES orvex_mat.fornecedor (codigo_fornecedor),
  CONSTRAINT material_fornecedor_material_fk FOREIGN KEY (codigo_material)
    REFERENCES orvex_mat.material (codigo_material) ON DELETE CASCADE
);
INSERT INTO orvex.direito_escrita (tabela, coluna, incluir, alterar, excluir, sequencia, novo, campo, regra, telas, tipo, padrao, rotina, registro) VALUES
  ('orvex_mat.material_fornecedor', '', 'PD', NULL, 'PD', NULL, NULL, NULL, false, 'F_PRODUTOS', 'filha', NULL, NULL, 'orvex_mat.material.codigo_material'),
  ('orvex_mat.material_fornecedor', 'categoria', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_mat.material_fornecedor', 'codigo_fornecedor', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_mat.material_fornecedor', 'codigo_material', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_mat.material_fornecedor', 'codigo_material_fornecedor', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_mat.material_fornecedor', 'codigo_unidade_medida', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_mat.material_fornecedor', 'descricao', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_mat.material_fornecedor', 'grupo', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_mat.material_fornecedor', 'sequencial_material_fornecedor', 'PD', NULL, NULL, 'orvex_mat.sq_material_fornecedor', NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_mat.material_fornecedor', 'subcategoria', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL),
  ('orvex_mat.material_fornecedor', 'subgrupo', 'PD', 'PD', NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL);
CREATE INDEX material_fornecedor_material ON orvex_mat.material_fornecedor (codigo_material);

-- The supplier codes with the supplier's name.
CREATE VIEW orvex_mat.v_material_fornecedor AS
SELECT m.sequencial_material_fornecedor,
       m.codigo_fornecedor,
       m.codigo_material,
       m.descricao,
       m.codigo_unidade_medida,
       m.codigo_material_fornecedor,
       m.categoria,
       m.subcategoria,
       m.grupo,
       m.subgrupo,
       f.razao_social razao_social_fornecedor
  FROM orvex_mat.material_fornecedor m
  LEFT JOIN orvex_mat.fornecedor f ON f.codigo_fornecedor = m.codigo_fornecedor;

-- ---------------------------------------------------------------- yield composition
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
