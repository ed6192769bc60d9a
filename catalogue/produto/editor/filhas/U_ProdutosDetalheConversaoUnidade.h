#pragma once
// TF_ProdutosDetalheConversaoUnidade ("Detalhes Conversão Unidade Medida"): the record window
// of a purchase unit of the product's material and its conversion factor
// (ORVEX_MAT.CONVERSAO_UNIDADE through DadosConversaoUnidade's Q_Conversao_Unidade). The row of
// the product's own unit (the context's product row) opens with unit and factor locked; at most
// one unit is the default one (checked before each save, also the save of "Novo").
#include "catalogue/produto/editor/filhas/DadosMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"

class TF_ProdutosDetalheConversaoUnidade : public TF_ProdutosDetalheFilha {
public:
    TF_ProdutosDetalheConversaoUnidade(produto::filhas::ContextoProduto& contexto, produto::filhas::DadosConversaoUnidade& dados);

    produto::filhas::ContextoProduto& Contexto;
    produto::filhas::DadosConversaoUnidade& Dados;
    ui::DBEdit* DBEdit11;  // purchase unit
    ui::SpeedButton* b_unidade;
    ui::DBEdit* DBEdit1;   // factor
    ui::DBCheckBox* DBCheckBox1;

    void FormShow() override;
    void B_NovoClick() override;
    void B_GravaClick() override;
    void DBEdit11Exit(QObject* sender);

protected:
    QWidget* PrimeiroCampo() override { return DBEdit11; }

private:
    // Refuses a second default unit of the material (the check box gets the focus).
    void VerificaPadrao();
};
