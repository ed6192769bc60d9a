#pragma once
// TF_ProdutosDetalheFornecimento ("Detalhes Fornecimento"): the record window of a supplier's
// code for the product's material (ORVEX_MAT.MATERIAL_FORNECEDOR through DadosFornecimento's
// Q_Fornecimento): the supplier, its description, unit, code and classification of the
// material. The unit is chosen from the list of units (Q_Unidade, read when shown).
#include "catalogue/produto/editor/filhas/DadosMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"

class TF_ProdutosDetalheFornecimento : public TF_ProdutosDetalheFilha {
public:
    TF_ProdutosDetalheFornecimento(produto::filhas::ContextoProduto& contexto, produto::filhas::DadosFornecimento& dados);

    produto::filhas::ContextoProduto& Contexto;
    produto::filhas::DadosFornecimento& Dados;
    db::Query Q_Unidade;
    db::DataSource DS_Unidade{&Q_Unidade};
    ui::DBEdit* DBEdit1;  // supplier
    ui::SpeedButton* b_fornecedor;
    ui::DBEdit* DBEdit2;  // description
    ui::DBLookupComboBox* DBLookupComboBox1;
    ui::DBEdit* DBEdit3;  // the supplier's code
    ui::DBEdit* DBEdit4;
    ui::DBEdit* DBEdit5;
    ui::DBEdit* DBEdit6;
    ui::DBEdit* DBEdit7;

    void FormShow() override;
    void DBEdit1Exit(QObject* sender);

protected:
    QWidget* PrimeiroCampo() override { return DBEdit1; }
};
