#pragma once
// The product editor's pages of the product's material and of its languages and GTIN codes.
//
// PaginaEstoque builds the three pages of "Estoque" under "Informações Básicas" (the stock
// records per warehouse, the unit conversions, the supplier codes: rows of the product's
// material, each saved after the product with its checks); bringing one of them forward reads
// its list again. "Estoque" shows with the editor and is made with the page; the other two show
// their captions at once and are made when first shown (their lists are read at the editor's
// show all the same, with the show's other reads). PaginaIdiomas builds "Ficha Técnica" > "Idiomas" (the descriptions per
// language) and "Comercial" > "GTIN" (the main bar code of the product row, then the bar codes
// per company): rows of the product, saved after the product without the check that asks for
// at least one of each.
//
// Each page is a PaginaProduto: its maker (CriaPaginaDe<PaginaEstoque>, CriaPaginaDe<PaginaIdiomas>) makes its tabs
// on the editor's page controls, then the page over them; a suite may hand a page empty tab
// sheets of its own. It
// owns the data class of each of its tables (catalogue/produto/editor/filhas/DadosMaterialIdiomas.h),
// builds the whole of each of its tabs (button panel, grid, menus) and makes the record window
// of each list (PaginaEstoque's when a button first opens it). The button panels (and the main bar code's panel) are containers of the
// product's rights, each registered with the context (Guarda) where the page makes it.
#include <vector>

#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "catalogue/produto/editor/filhas/DadosMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/PaginaProduto.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"
#include "ui/DBControls.h"
#include "ui/Grid.h"
#include "ui/Menus.h"
#include "ui/Widgets.h"

class TF_ProdutosDetalheEnderecamento;
class TF_ProdutosDetalheConversaoUnidade;
class TF_ProdutosDetalheFornecimento;
class TF_ProdutosDetalheDescricao;
class TF_ProdutosDetalheGuiaEan13;

namespace produto::filhas {

class PaginaEstoque : public PaginaProduto {
public:
    // `pgEstoque` holds the three sheets; the page takes over its change event.
    PaginaEstoque(ContextoProduto& contexto, ui::PageControl* pgEstoque, ui::TabSheet* tabEstoque,
                  ui::TabSheet* tabConversaoUnidades, ui::TabSheet* tabCompra);
    PaginaEstoque(const PaginaEstoque&) = delete;
    PaginaEstoque& operator=(const PaginaEstoque&) = delete;

    ContextoProduto& Contexto;
    DadosEnderecamento Enderecamento;
    DadosConversaoUnidade ConversaoUnidade;
    DadosFornecimento Fornecimento;
    ui::Panel* pnlBotaoEstoque = nullptr;
    // "Conversão Unidades" and "Compra" are made when first shown: null, and their lists empty,
    // until then.
    ui::Panel* pnlBotaoConversaoUnidade = nullptr;
    ui::Panel* pnlBotaoCompra = nullptr;
    ListaMontada ListaEnderecamento, ListaConversao, ListaFornecimento;
    // The record windows, made when a button first opens them (null until then).
    TF_ProdutosDetalheEnderecamento* F_ProdutosDetalheEnderecamento = nullptr;
    TF_ProdutosDetalheConversaoUnidade* F_ProdutosDetalheConversaoUnidade = nullptr;
    TF_ProdutosDetalheFornecimento* F_ProdutosDetalheFornecimento = nullptr;

    // The page brought forward reads its list again.
    void pgEstoqueChange();
    // Rows of warehouses in companies the login may not work in are read only: change and
    // delete go off on them (the stock list's scroll event; the editor's show runs it too).
    void Q_EnderecamentoAfterScroll(db::DataSet& ds);
    // The editor's show: the stock row's company over the page's rights.
    void Abre() override;

    void btnAdicionaAlmoxarifadoClick();
    void btnModificaAlmoxarifadoClick();
    void btnExcluiAlmoxarifadoClick();
    void btnAdicionaConversaoUnidadesClick();
    void btnModificaConversaoUnidadesClick();
    void btnExcluiConversaoUnidadesClick();
    void btnAdicionaMaterialFornecedorClick();
    void btnAlterarMaterialFornecedorClick();
    void btnExcluirMaterialFornecedorClick();

private:
    void MontaEstoque(ui::TabSheet* aba);
    void MontaConversaoUnidades(ui::TabSheet* aba);
    void MontaCompra(ui::TabSheet* aba);

    ui::PageControl* pgEstoque_;
    ui::TabSheet* tabEstoque_;
    ui::TabSheet* tabConversaoUnidades_;
    ui::TabSheet* tabCompra_;
};

class PaginaIdiomas : public PaginaProduto {
public:
    PaginaIdiomas(ContextoProduto& contexto, ui::TabSheet* TabIdiomas, ui::TabSheet* tabGtin);
    PaginaIdiomas(const PaginaIdiomas&) = delete;
    PaginaIdiomas& operator=(const PaginaIdiomas&) = delete;

    ContextoProduto& Contexto;
    DadosDescricao Descricao;
    DadosEan13 Ean13;
    ui::Panel* pnlBotaoIdiomas;
    ui::Panel* Panel28;    // the main bar code of the product row
    ui::DBEdit* DBEdit2;   // CODIGO_BARRA
    ui::Panel* pnlBotaoGTIN;
    ListaMontada ListaIdiomas, ListaGtin;
    ui::GridView* cxGridIdiomas = nullptr;
    ui::GridBase* cxGridDBTableViewIdiomas = nullptr;
    ui::PopupMenu* PopupMenu5 = nullptr;
    ui::PopupMenu* PopupMenu9 = nullptr;
    TF_ProdutosDetalheDescricao* F_ProdutosDetalheDescricao = nullptr;
    TF_ProdutosDetalheGuiaEan13* F_ProdutosDetalheGuiaEan13 = nullptr;

    void B_AdicionaDescricao_Click();
    void B_ModificaDescricaoClick();
    void B_ExcluiDescricaoClick();
    // The languages' grid: typed into only with the research right.
    void AplicaDireitos() override;

    void btnAddGtinClick();
    void btnAlteraGtinClick();
    void btnExcluiGtinClick();

private:
    void MontaIdiomas(ui::TabSheet* aba);
    void MontaGtin(ui::TabSheet* aba);
};

}  // namespace produto::filhas
