// The product editor's pages of the material (stock records, unit conversions, supplier codes)
// and of the product's languages and GTIN codes: each tab built whole, in row order (its button
// panel, then its list), and the lists' buttons.
#include "catalogue/produto/editor/filhas/ProdutosDetalheMaterialIdiomas.h"

#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheConversaoUnidade.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheDescricao.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheEnderecamento.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheFornecimento.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheGuiaEan13.h"

namespace produto::filhas {

using namespace produto::montagem;

namespace {
// A list's record window, made the first time one of its buttons opens it (not with the page).
template <class T, class D>
T* Janela(ContextoProduto& contexto, T*& janela, D& dados) {
    // The pointer comes in by reference, so the new window is stored in the page's own member and
    // later clicks reuse it. Taken by value, each click would make another window.
    if (!janela) janela = contexto.CriaJanela<T>(contexto, dados);
    return janela;
}
}  // namespace

// ---------------------------------------------------------------- the material's pages

PaginaEstoque::PaginaEstoque(ContextoProduto& contexto, ui::PageControl* pgEstoque, ui::TabSheet* tabEstoque,
                             ui::TabSheet* tabConversaoUnidades, ui::TabSheet* tabCompra)
    : Contexto(contexto),
      Enderecamento(contexto),
      ConversaoUnidade(contexto),
      Fornecimento(contexto),
      pgEstoque_(pgEstoque),
      tabEstoque_(tabEstoque),
      tabConversaoUnidades_(tabConversaoUnidades),
      tabCompra_(tabCompra) {
    DefineAbas({tabEstoque, tabConversaoUnidades, tabCompra});
    // Set before the list is built, so a scroll may arrive while ListaEnderecamento still has no
    // buttons; the handler's size test covers that time. The lambda holds this, one reason the
    // page must stay uncopied.
    Enderecamento.Q_Enderecamento.AfterScroll = [this](db::DataSet& ds) { Q_EnderecamentoAfterScroll(ds); };
    // "Estoque" shows with the first page; the other two are made when first shown.
    MontaEstoque(tabEstoque);
    // Made later, each list takes its place in the first page's focus order, after the list before it.
    MontaAoMostrar(contexto, tabConversaoUnidades, [this] {
        // Runs after the constructor has returned, so it reads the sheet from the member and
        // captures only this; a reference to the constructor's parameter would be dangling by
        // then.
        MontaConversaoUnidades(tabConversaoUnidades_);
        // Must follow the build, which is what fills ListaConversao.grade; before it the pointer
        // is null.
        Contexto.PoeNoFoco(ListaEnderecamento.grade, ListaConversao.grade);
    });
    MontaAoMostrar(contexto, tabCompra, [this] {
        MontaCompra(tabCompra_);
        // The user may open "Compra" before "Conversão Unidades", and then the conversion grid is
        // still null and the warehouse grid stands in as the predecessor. The conversions, made
        // later, also go after the warehouse grid, so both ways of opening end in the order
        // warehouses, conversions, suppliers.
        Contexto.PoeNoFoco(ListaConversao.grade ? ListaConversao.grade : ListaEnderecamento.grade,
                           ListaFornecimento.grade);
    });
    // Bringing a page of the stock pages forward reads its list again.
    pgEstoque->OnChange = [this](QObject*) { pgEstoqueChange(); };
}

// The three pages of the editor's "Estoque" (pgEstoque, laid out by "Informações Básicas").
PAGINA_DO_EDITOR(40, PaginaEstoque);
template <>
std::unique_ptr<PaginaProduto> CriaPaginaDe<PaginaEstoque>(ContextoProduto& c) {
    // Found by name, so the page control must already be there: the page that lays it out needs an
    // order value below 40. findChild gives null when there is no such child, and the constructor
    // uses the pointer without a test.
    auto* pg = c.Janela()->findChild<ui::PageControl*>(QStringLiteral("pgEstoque"));
    ui::TabSheet* estoque = NovaAba(c, "pgEstoque", "tabEstoque", "Estoque");
    ui::TabSheet* conversao = NovaAba(c, "pgEstoque", "tabConversaoUnidades", "Conversão Unidades");
    ui::TabSheet* compra = NovaAba(c, "pgEstoque", "tabCompra", "Compra");
    return std::make_unique<PaginaEstoque>(c, pg, estoque, conversao, compra);
}

// Applies the current row's rule without waiting for a scroll, since showing the editor need not
// move the cursor. An empty list or a login without the right leaves the buttons as they are.
void PaginaEstoque::Abre() { Q_EnderecamentoAfterScroll(Enderecamento.Q_Enderecamento); }

// "Estoque" > "Almoxarifados".
void PaginaEstoque::MontaEstoque(ui::TabSheet* aba) {
    Vertical(aba);
    pnlBotaoEstoque = PainelBotoes(aba, "pnlBotaoEstoque");
    // The right is registered on the panel and so covers the buttons MontaLista puts there. The
    // rule per row, from PERMISSAO, comes on top of it in Q_EnderecamentoAfterScroll.
    Contexto.Guarda(pnlBotaoEstoque, Direito::PesquisaDesenvolvimento);
    ListaFilha estoque{pnlBotaoEstoque, "cxGrid1", "cxGrid1DBTableView1", &Enderecamento.DS_Enderecamento};
    estoque.titulo = "Almoxarifados";
    // The members are filled by position: the two stock columns write out true, true (visible,
    // read only), which are the defaults, only to reach the format behind them.
    estoque.colunas = {{"CODIGO_ALMOXARIFADO", "Almoxarifado", 80},  {"NOME", "Descrição", 200},
                       {"ATIVADO", "Ativo", 50},                     {"CODIGO_EMPRESA", "Empresa", 60},
                       {"ENDERECAMENTO", "Endereçamento", 180},      {"CODIGO_UNIDADE_MEDIDA", "Und", 45},
                       {"ESTOQUE_MINIMO", "Estoque Mínimo", 100, true, true, "##,###,##0.00"},
                       {"ESTOQUE_MAXIMO", "Estoque Máximo", 100, true, true, "##,###,##0.00"}};
    // The order matters beyond the look: the buttons come back in this order, and
    // Q_EnderecamentoAfterScroll takes 1 as change and 2 as delete. An operation put in between
    // would have the wrong buttons switched off.
    estoque.operacoes = {{"btnAdicionaAlmoxarifado", "Inclui Almoxarifado", GravaProduto::Antes,
                          [this] { btnAdicionaAlmoxarifadoClick(); }},
                         {"btnModificaAlmoxarifado", "Modifica Almoxarifado", GravaProduto::Antes,
                          [this] { btnModificaAlmoxarifadoClick(); }},
                         {"btnExcluiAlmoxarifado", "Excluir Almoxarifado", GravaProduto::Antes,
                          [this] { btnExcluiAlmoxarifadoClick(); }}};
    // The member gets its buttons only when MontaLista returns; scroll events fired during the
    // build still see the empty list and do nothing.
    ListaEnderecamento = MontaLista(Contexto, aba, estoque);
}

// "Conversão Unidades".
void PaginaEstoque::MontaConversaoUnidades(ui::TabSheet* aba) {
    Vertical(aba);
    pnlBotaoConversaoUnidade = PainelBotoes(aba, "pnlBotaoConversaoUnidade");
    Contexto.Guarda(pnlBotaoConversaoUnidade, Direito::PesquisaDesenvolvimento);
    ListaFilha conversao{pnlBotaoConversaoUnidade, "grdUnidadeMedida", "grdUnidadeMedidaDBTableView1",
                         &ConversaoUnidade.DS_Conversao_Unidade};
    // The factor shows four decimals, so 12.5 appears with 5000 after the separator; the stock
    // quantities show two.
    conversao.colunas = {{"UNIDADE_MEDIDA", "Unidade Compra", 160},
                         {"FATOR_CONVERSAO", "Fator Conversão", 110, true, true, "##,##0.0000"},
                         {"DESCRICAO_DEFAULT", "Padrão", 60}};
    conversao.operacoes = {{"btnAdicionaConversaoUnidades", "Adiciona Conversão Unidades", GravaProduto::Antes,
                            [this] { btnAdicionaConversaoUnidadesClick(); }},
                           {"btnModificaConversaoUnidades", "Modifica Conversão Unidades", GravaProduto::Antes,
                            [this] { btnModificaConversaoUnidadesClick(); }},
                           {"btnExcluiConversaoUnidades", "Exclui Conversão Unidades", GravaProduto::Antes,
                            [this] { btnExcluiConversaoUnidadesClick(); }}};
    // Until this assignment the grid pointer is null, and that is how the "Compra" tab knows
    // whether the conversions have been built.
    ListaConversao = MontaLista(Contexto, aba, conversao);
}

// "Compra" > "Fornecedores".
void PaginaEstoque::MontaCompra(ui::TabSheet* aba) {
    Vertical(aba);
    pnlBotaoCompra = PainelBotoes(aba, "pnlBotaoCompra");
    Contexto.Guarda(pnlBotaoCompra, Direito::PesquisaDesenvolvimento);
    // Like the other two stock lists, this one sets neither a menu nor a double click, so its
    // three buttons are the only way to its operations.
    ListaFilha compra{pnlBotaoCompra, "grdMaterialFornecedor", "grdMaterialFornecedorDBTableView1",
                      &Fornecimento.DS_Fornecimento};
    compra.titulo = "Fornecedores";
    compra.colunas = {{"CODIGO_FORNECEDOR", "Fornecedor", 80},
                      {"RAZAO_SOCIAL_FORNECEDOR", "Razão Social", 220},
                      {"CODIGO_MATERIAL_FORNECEDOR", "Cod. Fabricante", 110},
                      {"DESCRICAO", "Descrição Material Fornecedor", 240},
                      {"CODIGO_UNIDADE_MEDIDA", "Und", 45}};
    compra.operacoes = {{"btnAdicionaMaterialFornecedor", "Adiciona Fornecedor", GravaProduto::Antes,
                         [this] { btnAdicionaMaterialFornecedorClick(); }},
                        {"btnAlterarMaterialFornecedor", "Altera Fornecedor", GravaProduto::Antes,
                         [this] { btnAlterarMaterialFornecedorClick(); }},
                        {"btnExcluirMaterialFornecedor", "Hint Exclui Fornecedor", GravaProduto::Antes,
                         [this] { btnExcluirMaterialFornecedorClick(); }}};
    ListaFornecimento = MontaLista(Contexto, aba, compra);
}

void PaginaEstoque::pgEstoqueChange() {
    // With the product query closed there is no current product whose material could key the
    // lists.
    if (!Contexto.Produto().Active()) return;
    QWidget* pagina = pgEstoque_->currentWidget();
    // Picks the query by comparing the sheet in front with the page's three; for another sheet q
    // is null and nothing is read. The queries belong to the data classes made with the page, not
    // to the lists, so this also works for a tab whose controls are not built yet.
    db::Query* q = pagina == tabEstoque_             ? &Enderecamento.Q_Enderecamento
                   : pagina == tabConversaoUnidades_ ? &ConversaoUnidade.Q_Conversao_Unidade
                   : pagina == tabCompra_            ? &Fornecimento.Q_Fornecimento
                                                     : nullptr;
    // Keyed by the material and not by the product, because the rows of all three queries hang
    // from the product's material.
    if (q) Contexto.Reabre(*q, Chave::Material);
}

void PaginaEstoque::Q_EnderecamentoAfterScroll(db::DataSet& ds) {
    // Without the right the handler must not touch the buttons, or setEnabled(true) on a permitted
    // row would switch on what the rights keep off. The size test guards the indexes 1 and 2 below
    // while the list is not built.
    if (!Contexto.Direitos().Permite(produto::Direito::PesquisaDesenvolvimento) || ListaEnderecamento.botoes.size() < 3)
        return;
    // A row being inserted or edited is not judged until the query is back in browse, and an empty
    // list has no row to read PERMISSAO from. In both cases the buttons keep their last state.
    if (ds.State() != db::DataSetState::Browse || ds.IsEmpty()) return;
    // Only the value 1 permits. Moving from a row with 1 to a row with 0 switches change and
    // delete off, and moving back switches them on again. The add button, index 0, does not depend
    // on the current row and is left alone.
    const bool permitido = ds.FieldByName(QStringLiteral("PERMISSAO")).AsFloat() == 1;
    ListaEnderecamento.botoes[1]->setEnabled(permitido);
    ListaEnderecamento.botoes[2]->setEnabled(permitido);
}

void PaginaEstoque::btnAdicionaAlmoxarifadoClick() {
    // No test for an empty list, unlike change and delete: the first record is added from here.
    // The product is already saved at this point, by the operation's GravaProduto::Antes.
    Janela(Contexto, F_ProdutosDetalheEnderecamento, Enderecamento)->NovoRegistro(Enderecamento.Q_Enderecamento);
}
void PaginaEstoque::btnModificaAlmoxarifadoClick() {
    db::Query& q = Enderecamento.Q_Enderecamento;
    // The test comes before Janela, so a click on an empty list does not even make the window.
    if (!q.IsEmpty()) Janela(Contexto, F_ProdutosDetalheEnderecamento, Enderecamento)->AlteraRegistro(q);
}
void PaginaEstoque::btnExcluiAlmoxarifadoClick() {
    db::Query& q = Enderecamento.Q_Enderecamento;
    // The deletion also goes through the record window, so this click may be the one that makes
    // it.
    if (!q.IsEmpty()) Janela(Contexto, F_ProdutosDetalheEnderecamento, Enderecamento)->ExcluiRegistro(q);
}
void PaginaEstoque::btnAdicionaConversaoUnidadesClick() {
    Janela(Contexto, F_ProdutosDetalheConversaoUnidade, ConversaoUnidade)->NovoRegistro(ConversaoUnidade.Q_Conversao_Unidade);
}
void PaginaEstoque::btnModificaConversaoUnidadesClick() {
    db::Query& q = ConversaoUnidade.Q_Conversao_Unidade;
    if (!q.IsEmpty()) Janela(Contexto, F_ProdutosDetalheConversaoUnidade, ConversaoUnidade)->AlteraRegistro(q);
}
void PaginaEstoque::btnExcluiConversaoUnidadesClick() {
    db::Query& q = ConversaoUnidade.Q_Conversao_Unidade;
    // On an empty list nothing is deleted, but the product save asked for by GravaProduto::Antes
    // has already run.
    if (!q.IsEmpty()) Janela(Contexto, F_ProdutosDetalheConversaoUnidade, ConversaoUnidade)->ExcluiRegistro(q);
}
void PaginaEstoque::btnAdicionaMaterialFornecedorClick() {
    Janela(Contexto, F_ProdutosDetalheFornecimento, Fornecimento)->NovoRegistro(Fornecimento.Q_Fornecimento);
}
void PaginaEstoque::btnAlterarMaterialFornecedorClick() {
    db::Query& q = Fornecimento.Q_Fornecimento;
    // The window edits the query's current row, the one selected in the supplier grid, so no key
    // is passed.
    if (!q.IsEmpty()) Janela(Contexto, F_ProdutosDetalheFornecimento, Fornecimento)->AlteraRegistro(q);
}
void PaginaEstoque::btnExcluirMaterialFornecedorClick() {
    db::Query& q = Fornecimento.Q_Fornecimento;
    if (!q.IsEmpty()) Janela(Contexto, F_ProdutosDetalheFornecimento, Fornecimento)->ExcluiRegistro(q);
}

// ---------------------------------------------------------------- the product's languages and GTIN codes

PaginaIdiomas::PaginaIdiomas(ContextoProduto& contexto, ui::TabSheet* TabIdiomas, ui::TabSheet* tabGtin)
    : Contexto(contexto), Descricao(contexto), Ean13(contexto) {
    DefineAbas({TabIdiomas, tabGtin});
    // Both windows are made here and not on the first click as in PaginaEstoque, so the click
    // handlers below use the pointers without a null test.
    F_ProdutosDetalheDescricao = Contexto.CriaJanela<TF_ProdutosDetalheDescricao>(Contexto, Descricao);
    F_ProdutosDetalheGuiaEan13 = Contexto.CriaJanela<TF_ProdutosDetalheGuiaEan13>(Contexto, Ean13);
    // Built at once and not on first show, because AplicaDireitos uses the languages' view without
    // testing it for null.
    MontaIdiomas(TabIdiomas);
    MontaGtin(tabGtin);
}

// "Idiomas" after "Insumos" in "Ficha Técnica", "GTIN" after "Composição" in "Comercial".
PAGINA_DO_EDITOR(50, PaginaIdiomas);
template <>
std::unique_ptr<PaginaProduto> CriaPaginaDe<PaginaIdiomas>(ContextoProduto& c) {
    // The last argument names the tab this one goes after. That tab has to exist already, so the
    // page making it needs an order value below 50; the same holds for "tabComposicao" below.
    ui::TabSheet* idiomas = NovaAba(c, "pgFichaTecnica", "TabIdiomas", "Idiomas", "tabInsumos");
    ui::TabSheet* gtin = NovaAba(c, "pgProdutosComercial", "tabGtin", "GTIN", "tabComposicao");
    return std::make_unique<PaginaIdiomas>(c, idiomas, gtin);
}

void PaginaIdiomas::AplicaDireitos() {
    // The grid lies outside the button panel registered with Guarda, so its right has to be
    // applied separately.
    cxGridDBTableViewIdiomas->SetReadOnly(!Contexto.Direitos().Permite(Direito::PesquisaDesenvolvimento));
}


// "Ficha Técnica" > "Idiomas".
void PaginaIdiomas::MontaIdiomas(ui::TabSheet* aba) {
    Vertical(aba);
    pnlBotaoIdiomas = PainelBotoes(aba, "pnlBotaoIdiomas");
    Contexto.Guarda(pnlBotaoIdiomas, Direito::PesquisaDesenvolvimento);
    ListaFilha idiomas{pnlBotaoIdiomas, "grdIdiomas", "cxGridDBTableViewIdiomas", &Descricao.DS_Descricao};
    idiomas.colunas = {{"ID_IDIOMA", "Código", 60},
                       {"IDIOMA", "Idioma", 140},
                       {"DESCRICAO", "Descrição", 300},
                       {"DESCRICAO_MINISTERIO", "Descrição Ministério", 300}};
    // Add and change save the product with the child-list check off. With it on, a new product
    // with no description could not be saved, and so could never get its first one. Delete uses
    // Nao and leaves pending product edits unsaved.
    idiomas.operacoes = {
        {"B_AdicionaDescricao", "Adiciona Descrição", GravaProduto::AntesSemValidarFilhas,
         [this] { B_AdicionaDescricao_Click(); }},
        {"B_ModificaDescricao", "Modifica Descrição", GravaProduto::AntesSemValidarFilhas,
         [this] { B_ModificaDescricaoClick(); }},
        {"B_ExcluiDescricao", "Exclui Descrição", GravaProduto::Nao, [this] { B_ExcluiDescricaoClick(); }}};
    idiomas.menu = "PopupMenu5";
    // The last number of each item is an index into operacoes above (0 add, 1 change, 2 delete),
    // as is duploClique; reorder them together.
    idiomas.itens = {{"Adiciona1", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                     {"Modifica1", "Modifica", QKeySequence(Qt::Key_Return), 1},
                     {"Exclui1", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), 2}};
    // Double click means change. duploCliqueSempre stays false, so it does nothing while that
    // button is disabled.
    idiomas.duploClique = 1;
    ListaIdiomas = MontaLista(Contexto, aba, idiomas);
    cxGridIdiomas = ListaIdiomas.grade;
    // Needs the grid MontaLista has just made, so it cannot move above that call.
    Contexto.OrdemDoFoco(aba, {cxGridIdiomas});
    cxGridDBTableViewIdiomas = ListaIdiomas.visao;
    PopupMenu5 = ListaIdiomas.menu;
}

// "Comercial" > "GTIN": the product's main bar code, then the codes per company.
void PaginaIdiomas::MontaGtin(ui::TabSheet* aba) {
    Vertical(aba);
    Panel28 = Painel(aba, "Panel28");
    // A registration of its own, because the bar code field sits in this panel and not in the
    // button panel below.
    Contexto.Guarda(Panel28, Direito::PesquisaDesenvolvimento);
    // Bound to the product row and not to the GTIN query: what is typed here is stored with the
    // product's save, while the grid below lists rows of another table.
    DBEdit2 = Linha(Panel28, "Label53", "Código Barras Principal",
                    Edita(Panel28, "DBEdit2", &Contexto.FonteProduto(), "CODIGO_BARRA"), 160);
    pnlBotaoGTIN = PainelBotoes(aba, "pnlBotaoGTIN");
    Contexto.Guarda(pnlBotaoGTIN, Direito::PesquisaDesenvolvimento);
    ListaFilha gtin{pnlBotaoGTIN, "grdGTIN", "grdGTINDBTableView1", &Ean13.DS_EAN13};
    gtin.colunas = {{"CODIGO_EMPRESA", "Código Empresa", 100},
                    {"CODIGO_EAN", "Código Barras", 140},
                    {"EMPRESA", "Empresa", 200},
                    {"DESCRICAO_PADRAO", "Padrão", 100}};
    // Unlike in the languages, delete also saves the product first, again without the check on the
    // child lists.
    gtin.operacoes = {
        {"btnAddGtin", "Adiciona GTIN", GravaProduto::AntesSemValidarFilhas, [this] { btnAddGtinClick(); }},
        {"btnAlteraGtin", "Altera GTIN", GravaProduto::AntesSemValidarFilhas, [this] { btnAlteraGtinClick(); }},
        {"btnExcluiGtin", "Exclui GTIN", GravaProduto::AntesSemValidarFilhas, [this] { btnExcluiGtinClick(); }}};
    gtin.menu = "PopupMenu9";
    // Delete is Ctrl+D in this menu but Ctrl+Delete in the languages' menu. This list sets no
    // double click, so Enter, the menu or the button opens a change.
    gtin.itens = {{"Adiciona1", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                  {"Modifica1", "Modifica", QKeySequence(Qt::Key_Return), 1},
                  {"Exclui1", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_D), 2}};
    ListaGtin = MontaLista(Contexto, aba, gtin);
    PopupMenu9 = ListaGtin.menu;
}

void PaginaIdiomas::B_AdicionaDescricao_Click() { F_ProdutosDetalheDescricao->NovoRegistro(Descricao.Q_Descricao); }
void PaginaIdiomas::B_ModificaDescricaoClick() {
    if (!Descricao.Q_Descricao.IsEmpty()) F_ProdutosDetalheDescricao->AlteraRegistro(Descricao.Q_Descricao);
}
void PaginaIdiomas::B_ExcluiDescricaoClick() {
    // Runs without a product save before it, so an edit still open on the product row stays as it
    // is.
    if (!Descricao.Q_Descricao.IsEmpty()) F_ProdutosDetalheDescricao->ExcluiRegistro(Descricao.Q_Descricao);
}
void PaginaIdiomas::btnAddGtinClick() { F_ProdutosDetalheGuiaEan13->NovoRegistro(Ean13.Q_EAN13); }
void PaginaIdiomas::btnAlteraGtinClick() {
    if (!Ean13.Q_EAN13.IsEmpty()) F_ProdutosDetalheGuiaEan13->AlteraRegistro(Ean13.Q_EAN13);
}
void PaginaIdiomas::btnExcluiGtinClick() {
    if (!Ean13.Q_EAN13.IsEmpty()) F_ProdutosDetalheGuiaEan13->ExcluiRegistro(Ean13.Q_EAN13);
}

}  // namespace produto::filhas
