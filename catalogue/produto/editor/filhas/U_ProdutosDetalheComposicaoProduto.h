#pragma once
// TF_ProdutosDetalheComposicaoProduto ("Detalhes Composição Produto"): the record window of a
// composition row of the context's product (ORVEX_VEN.COMPOSICAO through DadosComposicao's
// Q_Composicao): the component's code with its search and description, the quantity, the bonus
// mark, the financial and weight shares, the stock take-down mark and the warehouse with its
// search and name. The product search offers neither the product itself nor a product that has
// it as a similar product; the warehouse search offers the material's default warehouse and
// those with a stock row of the material. The row's checks are the data class's check before
// post (catalogue/produto/editor/filhas/RegrasComposicao.h); its warehouse edit gets the focus
// when the warehouse is refused.
#include "catalogue/produto/editor/filhas/DadosComposicao.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"

class TF_ProdutosDetalheComposicaoProduto : public TF_ProdutosDetalheFilha {
public:
    TF_ProdutosDetalheComposicaoProduto(produto::filhas::ContextoProduto& contexto, produto::filhas::DadosComposicao& dados,
                                        QWidget* owner = nullptr);

    produto::filhas::ContextoProduto& Contexto;
    produto::filhas::DadosComposicao& Dados;
    ui::DBEdit* DBEdit2;  // product code
    ui::SpeedButton* b_material;
    ui::DBText* DBText1;  // the component's description
    ui::DBEdit* DBEdit3;  // quantity
    ui::DBCheckBox* DBCheckBox1;  // bonus
    ui::DBEdit* DBEdit4;  // financial share
    ui::DBEdit* DBEdit5;  // weight share
    ui::DBCheckBox* DBCheckBox2;  // stock take-down
    ui::DBEdit* DBEdit1;  // warehouse code
    ui::SpeedButton* b_almoxarifado;
    ui::DBText* DBText2;  // the warehouse's name

    virtual void b_materialClick();
    // The code's description; an existing product becomes the row's component unless it is
    // the product itself or has it as a similar product (refused, the focus back in the code).
    virtual void DBEdit2Exit(QObject* sender);
    virtual void b_almoxarifadoClick();
    // The warehouse's name.
    virtual void DBEdit1Exit(QObject* sender);

protected:
    QWidget* PrimeiroCampo() override { return DBEdit2; }
};
