#pragma once
// The product record shared by the product list and the product editor: the list query
// (cached updates) with its update statements and data source.
#include "db/DataSet.h"
#include "db/Query.h"

class TProdutoDados {
public:
    TProdutoDados();
    db::Query Q_Produto;  // params ATIVO, UTILIZA_WORKFLOW, SITUACAO_APROVACAO_HISTORICO
    db::UpdateSQL Upd_Produto;
    db::DataSource DSQ_Produto{&Q_Produto};
};

// The display formats of the product record (run on every open).
void AplicaFormatosProduto(db::DataSet& ds);
