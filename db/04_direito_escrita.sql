-- The write rights of the application role, stated once: every table orvex_user may write, and
-- for each of its columns who may give it a value in a new row (`incluir`) and who may change it
-- (`alterar`); the table's own row (coluna '') says who may add a row and who may delete one
-- (`excluir`), which windows' screen rights hold the table (`telas`, `tipo`), where a new row's
-- defaults come from (`padrao`) and which record a row inside one belongs to (`registro`). db/45
-- holds the server's checks, and db/90, at the end of the load, attaches them to every table
-- here together with its grants (orvex.aplica_direitos_escrita): a table or column without a
-- row here is written by no login (tests/db/escrita_test.cpp holds the server's catalogue to
-- this table both ways). The table is made first, so that a table's rows stand beside its DDL:
-- a new table takes its DDL and, right below it, its rows (as the product's child tables do in
-- db/41), nothing else; the other tables' rows stand together in db/44.
--
-- The rights:
-- * TELA     the table's windows' screen rights only (orvex.permissao_tela, the rule of pkg_orvex).
-- * PD, FISCAL, PRODUTO
--            the screen rights and the login's product right (orvex_ven.permissao_produto):
--            research and development, fiscal, or either. A product's column is in the group
--            of the editor's container that edits it (`campo`: the editor's field); `regra`
--            marks the columns the record's own rules write whatever the user's rights (a
--            family's name and defaults, the look-ups' keys, derived and generated values),
--            which either right may change.
-- * SESSAO   any login: the table shows each session only its own rows.
-- * EMPRESA  the value is the session's company (pkg_orvex.empresa_da_sessao), else refused (none
--            only in a session without one).
-- * SERVIDOR the server's: a new row and a change take `novo` when given; else the table's own
--            trigger sets the value (a new row) or the stored value stays (a change).
-- * NINGUEM  named by the windows' statements (or needed for a row lock) but given by no login:
--            a new row takes `novo` (or nothing), a change is refused but to `novo`.
-- `novo` of a column of another right is the value the windows give a new row whatever the
-- login's rights (the record's own defaults).
-- * ROTINA   no grant: written by the module's routine `rotina` only, for a login that may.
-- A column drawn from a sequence (`sequencia`) takes no value the sequence has not given yet; a
-- sequence drawn for no one column (a new product's code) has a row of its own, the right that
-- draws it in `incluir`.
-- A row inside a record (`tipo` 'filha') whose record is named in `registro` ('schema.table.column':
-- the row of that table whose column is this row's same column) follows its record: a new one
-- in a record this transaction made takes the right to insert or change, in a stored record the
-- right to change it (adding an item to a stored sheet changes the sheet).
-- A new row is held column by column like a change: a column whose right the login lacks takes
-- `novo`, the value of the `padrao` row (a product's family's defaults), or, for all such
-- columns at once, the values of a row the table already holds (a copy).
-- A superuser or an administrator (orvex_admin) is not held by them. A refusal is SQLSTATE 42501
-- with the windows' Portuguese message.

CREATE TABLE orvex.direito_escrita (
  tabela    varchar(61)  NOT NULL,
  coluna    varchar(30)  NOT NULL DEFAULT '',
  incluir   varchar(8),
  alterar   varchar(8),
  excluir   varchar(8),
  sequencia varchar(61),
  novo      jsonb,
  campo     varchar(40),
  regra     boolean      NOT NULL DEFAULT false,
  telas     varchar(100),
  tipo      varchar(10),
  padrao    varchar(100),
  rotina    varchar(100),
  registro  varchar(100),
  CONSTRAINT direito_escrita_pk PRIMARY KEY (tabela, coluna),
  CONSTRAINT direito_escrita_direitos CHECK (
    incluir IN ('TELA', 'PD', 'FISCAL', 'PRODUTO', 'SESSAO', 'EMPRESA', 'SERVIDOR', 'NINGUEM', 'ROTINA') AND
    alterar IN ('TELA', 'PD', 'FISCAL', 'PRODUTO', 'SESSAO', 'EMPRESA', 'SERVIDOR', 'NINGUEM', 'ROTINA') AND
    excluir IN ('TELA', 'PD', 'FISCAL', 'PRODUTO', 'SESSAO')),
  CONSTRAINT direito_escrita_linha CHECK (coluna <> '' OR alterar IS NULL),
  CONSTRAINT direito_escrita_coluna CHECK (coluna = '' OR (excluir IS NULL AND telas IS NULL AND tipo IS NULL AND padrao IS NULL AND registro IS NULL)),
  CONSTRAINT direito_escrita_registro CHECK (registro IS NULL OR tipo = 'filha'),
  CONSTRAINT direito_escrita_tipo CHECK (tipo IN ('', 'principal', 'filha', 'nenhuma')),
  CONSTRAINT direito_escrita_rotina CHECK ((rotina IS NOT NULL) = ('ROTINA' IN (incluir, alterar))),
  CONSTRAINT direito_escrita_minuscula CHECK (tabela = lower(tabela) AND coluna = lower(coluna))
);
CALL orvex.tabela_administrativa('orvex.direito_escrita');
