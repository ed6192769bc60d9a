-- Product families: the code and the name, which the webhook's family document reads. The family
-- windows add the family's default attributes with ALTER TABLE ... ADD COLUMN.

CREATE TABLE orvex_mat.familia (
  codigo_familia numeric     NOT NULL,
  nome           varchar(60),
  CONSTRAINT familia_pk PRIMARY KEY (codigo_familia)
);
