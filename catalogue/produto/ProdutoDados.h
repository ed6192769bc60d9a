#pragma once
// The product record: what the product list owns and the product editor binds to.
//
// Q_Produto lists the products (ORVEX_VEN.V_PRODUTO with the descriptions of its label layouts,
// SIF group and category, cold room, address, language, picking group and GTIN standard) in code
// order and is, at its current row, the product record. It uses cached updates; Upd_Produto
// stores a row in ORVEX_VEN.PRODUTO (insert, update by the old sequence, delete).
//
// Parameters, bound by the list before every open:
//   ATIVO                         text: 'T' every product, 'B' the blocked ones, 'D' the unblocked
//   UTILIZA_WORKFLOW              number: 0 without the approval workflow (every approval state),
//                                 1 with it (only the state below)
//   SITUACAO_APROVACAO_HISTORICO  text: 'A', 'P' or 'R'
// A search appends " AND <column> <predicate>" after the last line of the WHERE clause, before
// the line " ORDER BY TO_NUMBER(V.CODIGO_PRODUTO)", and binds VALOR_PESQUISA. The search columns
// (codigo_produto, descricao_produto, codigo_familia, familia, codigo_grupo, grupo, codigo_ncm,
// codigo_barra_produto, classificacao_fiscal_produto, data_criacao_produto,
// usuario_criacao_produto, data_alteracao_produto, usuario_alteracao_produto) are text columns
// of the view, written unqualified; the dates as dd/mm/yyyy.
//
// No dataset events are installed here: the list window installs its rules (after insert,
// before post, after open, after scroll) and its after-open calls AplicaFormatosProduto.
#include "db/Query.h"

class TProdutoDados {
public:
    TProdutoDados();
    db::Query Q_Produto;            // the list and product record: cached updates, UpdateObj = &Upd_Produto
    db::UpdateSQL Upd_Produto;      // the three statements on ORVEX_VEN.PRODUTO
    db::DataSource DSQ_Produto{&Q_Produto};
};

// The display formats of the product record's numeric fields (run on every open of Q_Produto).
void AplicaFormatosProduto(db::DataSet& ds);
