-- Sales orders and their items, as far as the catalogue reads them (whether a product has been
-- shipped), and the product's stock account (its stock movements).

CREATE SEQUENCE orvex_ven.sq_pedido;
CREATE SEQUENCE orvex_ven.sq_item_pedido;
CREATE SEQUENCE orvex_ven.sq_conta_corrente_produto;

CREATE TABLE orvex_ven.pedido (
  sequencial_pedido numeric      NOT NULL,
  codigo_empresa    numeric      NOT NULL,
  numero_pedido     numeric,
  data_pedido       timestamp(0) DEFAULT LOCALTIMESTAMP(0),
  CONSTRAINT pedido_pk PRIMARY KEY (sequencial_pedido)
);

-- expedido 1: the item has been shipped.
CREATE TABLE orvex_ven.item_pedido (
  sequencial_item_pedido numeric    NOT NULL,
  sequencial_pedido      numeric    NOT NULL,
  sequencial_produto     numeric    NOT NULL,
  quantidade             numeric,
  expedido               numeric(1) NOT NULL DEFAULT 0,
  CONSTRAINT item_pedido_pk PRIMARY KEY (sequencial_item_pedido),
  CONSTRAINT item_pedido_pedido_fk FOREIGN KEY (sequencial_pedido)
    REFERENCES orvex_ven.pedido (sequencial_pedido) ON DELETE CASCADE
);
CREATE INDEX item_pedido_pedido ON orvex_ven.item_pedido (sequencial_pedido);
CREATE INDEX item_pedido_produto ON orvex_ven.item_pedido (sequencial_produto);

-- Stock movements of a product (tipo E entry, S exit).
CREATE TABLE orvex_ven.conta_corrente_produto (
  id_conta_corrente_produto numeric      NOT NULL,
  sequencial_produto        numeric      NOT NULL,
  codigo_empresa            numeric,
  data_movimento            timestamp(0) DEFAULT LOCALTIMESTAMP(0),
  tipo                      varchar(1),
  quantidade                numeric,
  CONSTRAINT conta_corrente_produto_pk PRIMARY KEY (id_conta_corrente_produto)
);
CREATE INDEX conta_corrente_produto_produto ON orvex_ven.conta_corrente_produto (sequencial_produto);
