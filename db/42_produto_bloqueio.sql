-- Blocking and unblocking a product (the block history itself is in 20_produto.sql): the reasons,
-- the technical-sheet attachments of each history row, and the workflow's answers to the requests.

CREATE SEQUENCE orvex_mat.sq_motivo_bloqueio_material;
CREATE SEQUENCE orvex_mat.sq_hist_bloqueio_mat_anexos;
CREATE SEQUENCE orvex_ger.sq_historico_workflow;

-- Reasons of a block (tipo B) or an unblock (tipo D); only active ones are offered.
CREATE TABLE orvex_mat.motivo_bloqueio_material (
  id_motivo_bloqueio_material numeric      NOT NULL,
  descricao                   varchar(200) NOT NULL,
  ativo                       numeric(1)   NOT NULL DEFAULT 1,
  tipo                        varchar(1)   NOT NULL,
  CONSTRAINT motivo_bloqueio_material_pk PRIMARY KEY (id_motivo_bloqueio_material),
  CONSTRAINT motivo_bloqueio_material_tipo CHECK (tipo IN ('B', 'D'))
);

-- The technical-sheet report (PDF) attached to a history row for a sector: P research and
-- development, F fiscal.
CREATE TABLE orvex_mat.hist_bloqueio_material_anexos (
  id_hist_bloqueio_mat_anexos    numeric    NOT NULL,
  id_historico_bloqueio_material numeric    NOT NULL,
  setor_aprovacao                varchar(1) NOT NULL,
  arquivo                        bytea,
  CONSTRAINT hist_bloqueio_material_anexos_pk PRIMARY KEY (id_hist_bloqueio_mat_anexos),
  CONSTRAINT hist_bloqueio_material_anexos_historico_fk FOREIGN KEY (id_historico_bloqueio_material)
    REFERENCES orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material) ON DELETE CASCADE
);
CREATE INDEX hist_bloqueio_material_anexos_historico
  ON orvex_mat.hist_bloqueio_material_anexos (id_historico_bloqueio_material);

-- Answers of the approval workflow. id_tabela_base names what was answered (21 and 22: a product
-- unblock request, chave its block-history id); resposta S approved, N refused.
CREATE TABLE orvex_ger.historico_workflow (
  id_historico_workflow numeric       NOT NULL,
  id_tabela_base        numeric       NOT NULL,
  chave                 numeric       NOT NULL,
  resposta              varchar(1),
  comentarios           varchar(4000),
  usuario               varchar(30)   DEFAULT session_user,
  data                  timestamp(0)  DEFAULT LOCALTIMESTAMP(0),
  CONSTRAINT historico_workflow_pk PRIMARY KEY (id_historico_workflow)
);
CREATE INDEX historico_workflow_chave ON orvex_ger.historico_workflow (chave, id_tabela_base);
