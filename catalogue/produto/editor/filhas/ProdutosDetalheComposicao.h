#pragma once
// The product editor's "Comercial" lists of product links: the composition (the products a
// product is made of, per warehouse, with financial and weight shares), the similar products
// that may replace it, the traceability composition and the products that may share its
// pallet. Built on the child-list frame (catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h); the editor's
// member functions of these lists are in ProdutosDetalheComposicao.cpp.
//
// - Composition: record window TF_ProdutosDetalheComposicaoProduto on the editor's
//   DS_Composicao; the product is saved before add and change, not before delete. A row's
//   warehouse must be the material's default one or one with a stock row of the material; the
//   weight shares of a warehouse add up to at most 100 (exact decimals, rounded to two places,
//   halves to even); a share of 0 needs the product's ROMANEIO_COMPOSICAO mark. A row is not
//   deleted while the product has shipped order items in the warehouse's company; deleting the
//   last row clears ROMANEIO_COMPOSICAO.
// - Similar products: edited in the grid, each post and delete written at once.
// - Composition and similar products exclude each other (buttons, add, check before post).
// - A product is never its own component, similar product or traced product: the searches do
//   not offer it, and a typed code of the product itself is refused (so is a component that
//   names the product as its own similar product).
// - Traceability composition and similar pallets: a search, then a row written at once.
//
// Reads ORVEX_VEN.PRODUTO, ORVEX_MAT.MATERIAL, ORVEX_MAT.ESTOQUE, ORVEX_MAT.V_ALMOXARIFADO,
// ORVEX_MAT.ALMOXARIFADO, ORVEX_VEN.PEDIDO with ORVEX_VEN.ITEM_PEDIDO. Writes
// ORVEX_VEN.COMPOSICAO, GRUPO_PRODUTO, COMPOSICAO_RASTREABILIDADE, PRODUTO_SIMILAR_PALLET.
#include <QString>

#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"
#include "db/DataSet.h"

class TF_ProdutosDetalhe;

namespace produto::composicao {

// The checks of a composition row before it is posted, in their order. Each gives the message
// that refuses the row, or empty. `sequencialProduto` is the composed product's key.
QString RecusaAlmoxarifado(db::DataSet& c);
QString RecusaSomaPesos(db::DataSet& c);
// The component: raises "Produto não encontrado!" when the code names no product; refuses the
// product itself (or a product that has it as a similar product).
QString RecusaComponente(db::DataSet& c);
// A share of 0 on a new row, or on a row whose share changed, needs `romaneioComposicao`.
bool FaltaPercentualPeso(db::DataSet& c, bool romaneioComposicao);

// Whether `filho` may not be a component / similar / traced product of `produto`.
bool ProdutoProibido(double produto, double filho);

}  // namespace produto::composicao

// "Detalhes Composição Produto": one composition row of the product being edited.
class TF_ProdutosDetalheComposicaoProduto : public TF_ProdutosDetalheFilha {
public:
    explicit TF_ProdutosDetalheComposicaoProduto(TF_ProdutosDetalhe& editor, QWidget* owner = nullptr);

    TF_ProdutosDetalhe& Editor;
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
    virtual void DBEdit2Exit(QObject* sender);
    virtual void b_almoxarifadoClick();
    virtual void DBEdit1Exit(QObject* sender);

protected:
    QWidget* PrimeiroCampo() override { return DBEdit2; }
};
