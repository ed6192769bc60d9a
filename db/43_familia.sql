-- Product families: the family's own settings beyond the defaults that products take (the
-- family table and the tables its defaults point into are the product record's, in
-- 40_produto_cadastro.sql), the key sequence, and the kinds of volume.

CREATE SEQUENCE orvex_mat.sq_familia;

-- The kinds of volume an invoice names (caixa, fardo, ...): the family's default species.
CREATE TABLE orvex_ven.especie_volume (
  especie_volume varchar(20)  NOT NULL,
  descricao      varchar(60),
  CONSTRAINT especie_volume_pk PRIMARY KEY (especie_volume)
);

ALTER TABLE orvex_mat.familia
  ADD COLUMN classificacao_xyz         varchar(1),    -- X, Y, Z
  ADD COLUMN aplicacao_direta          numeric(1),
  ADD COLUMN lead_time                 numeric,
  ADD COLUMN forma_compra              varchar(2),    -- PC purchase process, DI direct, A both
  ADD COLUMN tipo_produto              varchar(1),
  ADD COLUMN utiliza_produto           numeric(1),
  ADD COLUMN margem_venda              numeric,
  ADD COLUMN metodo_conversao_unidade  varchar(1),
  ADD COLUMN obrigatorio_controle_cota numeric(1),
  ADD COLUMN imprime_inventario        numeric(1),
  ADD COLUMN lote_validade_compra      numeric(1),
  ADD COLUMN minimo_participantes      numeric DEFAULT 1;
