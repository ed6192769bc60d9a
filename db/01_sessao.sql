-- Session-private rows (see orvex_sessao.cria_tabela_da_sessao in 00_base.sql): each of these
-- tables shows, changes and deletes only the rows the calling session wrote.

-- The host's hand-over rows: one connection parameter per row whose name begins with *BDE*.
CALL orvex_sessao.cria_tabela_da_sessao('orvex', 'orvex_session',
  'name varchar(100), c_value varchar(4000), n_value numeric');
COMMENT ON VIEW orvex.orvex_session IS
  'Rows the host hands over to the module (name, value, order), private to the writing session';

-- IN-clause helper rows: one list per CHAVE, one of NUMERO, DATA, CARACTER filled per row.
CALL orvex_sessao.cria_tabela_da_sessao('orvex', 'clausula_in',
  'chave numeric NOT NULL, numero numeric, data timestamp(0), caracter varchar(4000)', 'chave');
COMMENT ON VIEW orvex.clausula_in IS
  'Value lists for long IN clauses, grouped by CHAVE, private to the writing session';
