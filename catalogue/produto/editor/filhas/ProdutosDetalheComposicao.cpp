// The product editor's pages of product links (composition, traceability composition, similar
// products, similar pallets) and of the change history: each tab built whole, in row order, and
// the lists' buttons.
#include "catalogue/produto/editor/filhas/ProdutosDetalheComposicao.h"

#include <QGridLayout>
#include <QStyle>

#include "C_PesquisaGlobal2.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/filhas/RegrasComposicao.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheComposicaoProduto.h"
#include "core/Exceptions.h"
#include "ui/Widgets.h"

namespace {

// {SEQUENCIAL_PRODUTO}: the product's key written as a number.
const char* const SQL_PESQUISA_SIMILAR =
    R"(SELECT /*PRG# 1737*/ p.codigo_produto "Código", p.descricao "Descrição", p.sequencial_produto "Sequencial" FROM orvex_ven.produto p WHERE not exists (select 1 from orvex_ven.grupo_produto g  where g.produto_substituido = p.sequencial_produto     and g.sequencial_produto  = {SEQUENCIAL_PRODUTO}) AND p.sequencial_produto <> {SEQUENCIAL_PRODUTO})";

// The product itself is not offered.
const char* const SQL_PESQUISA_RASTREABILIDADE =
    R"( SELECT /*PRG #7877 */ p.codigo_produto "Código"                                        ,p.descricao "Descrição"                        FROM orvex_ven.produto p                                       WHERE sequencial_produto not in (SELECT sequencial_produto_filho                      FROM orvex_ven.composicao_rastreabilidade cr                     WHERE cr.sequencial_produto = {SEQUENCIAL_PRODUTO}) AND p.sequencial_produto <> {SEQUENCIAL_PRODUTO} ORDER BY p.descricao)";

// Leaves out the pallets already linked to this product, and the product itself. The code is the
// second column here, while in the traceability search it is the first, so the column numbers
// given to F_PesquisaGlobal2->Open differ between the two and must follow any change in this
// column order.
const char* const SQL_PESQUISA_PALLET =
    R"(SELECT /*PRG# 1737*/ p.descricao "Produto", p.codigo_produto "Código" FROM ORVEX_ven.produto p  where not exists (select 1 from orvex_ven.produto_similar_pallet s                     where s.sequencial_produto_filho = p.sequencial_produto                       AND s.sequencial_produto = {SEQUENCIAL_PRODUTO})   and p.sequencial_produto <> {SEQUENCIAL_PRODUTO})";

// Both ends of the period count: TRUNC drops the time of DATA_ALTERACAO, so a change made at 17:30
// on the final day still falls inside a BETWEEN whose bounds carry no time. CODIGO_MATERIAL in the
// outer filter is the alias of PRO.CODIGO_PRODUTO, not a column of the log. The two audit fields
// are dropped so that the list shows changes of content, newest first.
const char* const SQL_HISTORICO = R"(SELECT /*PRG# 1733*/
       LOG.*
  FROM(
    SELECT PRO.CODIGO_PRODUTO CODIGO_MATERIAL,
           LOG.DATA_ALTERACAO,
           LOG.USUARIO,
           'PRODUTO' NOME_TABELA,
           LOG.CHAVE_TABELA,
           NOME_CAMPO,
           LOG.VALOR_ANTERIOR,
           LOG.VALOR_ATUAL
      FROM ORVEX.PARAMETRO_LOG LOG,
           ORVEX_VEN.PRODUTO PRO
     WHERE LOG.CHAVE_TABELA = PRO.SEQUENCIAL_PRODUTO
       AND NOME_TABELA = 'ORVEX_VEN.PRODUTO'
       AND TRUNC(LOG.DATA_ALTERACAO) BETWEEN :DATA_ALTERACAO_INICIAL AND :DATA_ALTERACAO_FINAL
      ) LOG

 WHERE LOG.CODIGO_MATERIAL = :CODIGO_MATERIAL
   AND LOG.NOME_CAMPO NOT IN ('USUARIO_ALTERACAO', 'DATA_ALTERACAO')
 ORDER BY LOG.DATA_ALTERACAO DESC)";

// A number written into SQL text (a key the program read, never a typed value).
QString Numero(double v) { return QString::number(v, 'f', 0); }

// Fills in the key wherever the mark stands; the searches above have it twice, once for the links
// already made and once for the product itself. Numero writes plain digits: 1234567 goes in as
// "1234567", where Qt's default format for a double would give "1.23457e+06".
QString ComChave(const char* sql, double sequencialProduto) {
    return QString::fromUtf8(sql).replace(QStringLiteral("{SEQUENCIAL_PRODUTO}"), Numero(sequencialProduto));
}

// Text made of blanks counts as empty, but a zero does not, since it reads as "0". The pickers'
// results go through here before they are used as a key or a code.
bool Vazio(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

// Any answer other than Yes counts as a refusal.
bool Confirma(const QString& pergunta) {
    return app::MessageDlg(pergunta, app::MsgType::Confirmation, app::mbYesNo) == app::mrYes;
}

}  // namespace

namespace produto::filhas {

using namespace produto::montagem;
namespace regras = produto::composicao;

// ---------------------------------------------------------------- product links

PaginaComposicao::PaginaComposicao(ContextoProduto& contexto, ui::TabSheet* tabComposicao, ui::TabSheet* tabSimilares,
                                   ui::PopupMenu* PopupMenu2)
    : Contexto(contexto), Composicao(contexto), GrupoProduto(contexto), SimilarPallet(contexto), Rastreabilidade(contexto) {
    // The order follows the maker's: composition first, similar products second.
    DefineAbas({tabComposicao, tabSimilares});
    // The dialog is made before the tabs because the composition buttons' handlers call it, and it
    // works on the same Composicao object as the grid.
    F_ProdutosDetalheComposicaoProduto = Contexto.CriaJanela<TF_ProdutosDetalheComposicaoProduto>(Contexto, Composicao);
    // Both lists get the same hook because a row in one decides the buttons of the other: the
    // first composition row must block the similar products, and the first similar product must
    // block the composition.
    Composicao.AposGravar = [this] { controlaComposicaoSimilares(); };
    GrupoProduto.AposGravar = [this] { controlaComposicaoSimilares(); };
    MontaComposicao(tabComposicao, PopupMenu2);
    MontaSimilares(tabSimilares);
    // The show's two checks travel with the editor's reads.
    regras::PreparaTemSimilares(temSimilares_);
    // Abre takes the answers of these two reads when both are open, which spares it two more trips
    // to the database.
    regras::PreparaTemComposicao(temComposicao_);
    for (db::Query* q : {&temSimilares_, &temComposicao_})
        Contexto.RegistraLeitura(*q, [this](db::Query& c) {
            // The key is read when the parameter is filled, not when the page is made, so the same
            // registration serves whichever product the editor shows. The handler holds this
            // page's address, so the page must outlive the registered reads.
            c.ParamByName(QStringLiteral("sequencial_produto")).Value = SequencialProduto();
        });
}

// "Comercial" > "Composição" after "Expedição", "Similares" last; the record base's PopupMenu2
// serves the traceability grid.
PAGINA_DO_EDITOR(30, PaginaComposicao);
// PopupMenu2 must already exist in the window under that name: findChild gives null otherwise, and
// MontaComposicao uses the pointer without testing it.
template <>
std::unique_ptr<PaginaProduto> CriaPaginaDe<PaginaComposicao>(ContextoProduto& c) {
    // The tab to follow, tabExpedicao, has to be made by a page with a lower order value than this
    // one.
    ui::TabSheet* composicao = NovaAba(c, "pgProdutosComercial", "tabComposicao", "Composição", "tabExpedicao");
    ui::TabSheet* similares = NovaAba(c, "pgProdutosComercial", "tabSimilares", "Similares");
    return std::make_unique<PaginaComposicao>(c, composicao, similares,
                                              c.Janela()->findChild<ui::PopupMenu*>(QStringLiteral("PopupMenu2")));
}

// Read from the product's row at each call and never kept, so code that runs after
// GravaProdutoPrimeiro sees the key as it stands after that save.
double PaginaComposicao::SequencialProduto() const {
    return Contexto.Produto().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
}

// "Comercial" > "Composição": the product's fields of the page, the composition, then the
// traceability composition.
void PaginaComposicao::MontaComposicao(ui::TabSheet* aba, ui::PopupMenu* PopupMenu2) {
    Vertical(aba);
    Panel2 = Painel(aba, "Panel2");
    // The panels of both tabs are tied to the same right that Abre and controlaComposicaoSimilares
    // test before they touch the buttons.
    Contexto.Guarda(Panel2, Direito::PesquisaDesenvolvimento);
    F_Produto_Detalhe_Cortes = PainelBotoes(aba, "F_Produto_Detalhe_Cortes");
    Contexto.Guarda(F_Produto_Detalhe_Cortes, Direito::PesquisaDesenvolvimento);
    {
        ListaFilha d{F_Produto_Detalhe_Cortes, "grdComposicao", "grdComposicaoDBTableView1", &Composicao.DS_Composicao};
        d.colunas = {{"CODIGO_ALMOXARIFADO", "Almoxarifado", 90},
                     {"CODIGO_PRODUTO", "Produto", 80},
                     {"DESCRICAO", "Descrição", 260},
                     {"QUANTIDADE", "Quantidade", 100, true, true, "##,###,##0.00"},
                     {"PERCENTUAL_FINANCEIRO", "%Financeiro", 90, true, true, "##0.00"},
                     {"PERCENTUAL_PESO", "% Peso", 80, true, true, "##0.00"}};
        // The order of the operations matters: the buttons come back in m.botoes in this order,
        // and the menu entries and the double click name an operation by its position.
        // GravaProduto tells how the product's own save relates to the operation: Antes is used
        // where the handler does not save the product itself, NaOperacao where the handler calls
        // GravaProdutoPrimeiro, and Nao for deletions.
        d.operacoes = {{"b_add_composicao", "Adiciona", GravaProduto::Antes, [this] { b_add_composicao_Click(); }},
                       {"b_modifica_composicao", "Modifica", GravaProduto::Antes, [this] { b_modifica_composicao_Click(); }},
                       {"b_exclui_composicao", "Exclui", GravaProduto::Nao, [this] { b_exclui_composicao_Click(); }}};
        d.menu = "PopupMenu4";
        // The last number is the position in d.operacoes: Insert gives 0 (add), Return gives 1
        // (change) and Ctrl+Delete gives 2 (delete). A new operation put in the middle of that
        // list means renumbering here.
        d.itens = {{"Adiciona4", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                   {"Modifica4", "Modifica", QKeySequence(Qt::Key_Return), 1},
                   {"Exclui4", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), 2}};
        // Position 1 again, so a double click on a row opens the change dialog, as Return does.
        d.duploClique = 1;
        const ListaMontada m = MontaLista(Contexto, aba, d);
        // These pointers must be set before HabilitaComposicaoSimilares runs, because it uses them
        // without a null test.
        b_add_composicao = m.botoes[0];
        b_modifica_composicao = m.botoes[1];
        b_exclui_composicao = m.botoes[2];
        grdComposicao = m.grade;
        PopupMenu4 = m.menu;
    }
    Panel7 = PainelBotoes(aba, "Panel7");
    Contexto.Guarda(Panel7, Direito::PesquisaDesenvolvimento);
    {
        ListaFilha d{Panel7, "grdComposicaoRastreabilidade", "grdComposicaoRastreabilidadeDBTableView1",
                     &Rastreabilidade.DS_ComposicaoRastreabilidade};
        d.titulo = "Composição Rastreabilidade";
        d.colunas = {{"CODIGO_PRODUTO", "Produto", 80}, {"DESCRICAO", "Descrição", 300}};
        // The add handler asks for the product first and saves the editor's product afterwards, so
        // giving up the search saves nothing.
        d.operacoes = {{"btnAddComposicaoRast", "Adiciona", GravaProduto::NaOperacao, [this] { btnAddComposicaoRastClick(); }},
                       {"btnExcluiComposicaoRast", "Exclui", GravaProduto::Nao, [this] { btnExcluiComposicaoRastClick(); }}};
        const ListaMontada m = MontaLista(Contexto, aba, d);
        btnAddComposicaoRast = m.botoes[0];
        btnExcluiComposicaoRast = m.botoes[1];
        grdComposicaoRastreabilidade = m.grade;
        // The record base's PopupMenu2 serves this grid: add, a hidden change, delete.
        PopupMenu2->Find(QStringLiteral("Adiciona1"))->OnClick = [this](QObject*) { btnAddComposicaoRast->Click(); };
        // The links of this list are added or deleted but not changed, so the shared menu's change
        // entry has nothing to run.
        PopupMenu2->Find(QStringLiteral("Modifica1"))->SetVisible(false);
        // The menu entries press the buttons instead of calling the handlers, so both ways in
        // follow the same path.
        PopupMenu2->Find(QStringLiteral("Exclui1"))->OnClick = [this](QObject*) { btnExcluiComposicaoRast->Click(); };
        ui::PopupMenu::Attach(m.visao, PopupMenu2);
    }
}

// "Comercial" > "Similares": the similar products (typed in the row the add button opens),
// then the similar pallets.
void PaginaComposicao::MontaSimilares(ui::TabSheet* aba) {
    Vertical(aba);
    pnlBotaoSimilares = PainelBotoes(aba, "pnlBotaoSimilares");
    Contexto.Guarda(pnlBotaoSimilares, Direito::PesquisaDesenvolvimento);
    {
        ListaFilha d{pnlBotaoSimilares, "grdSimilares", "grdSimilaresDBTableView1", &GrupoProduto.DS_Grupo_Produto};
        d.colunas = {{"CODIGO_PRODUTO", "Produto", 90, true, false}, {"DESCRICAO_PRODUTO", "Descrição", 320}};
        d.operacoes = {{"b_add_grupo", "Adiciona", GravaProduto::Antes, [this] { b_add_grupo_Click(); }},
                       {"b_exclui_grupo", "Exclui", GravaProduto::Nao, [this] { b_exclui_grupo_Click(); }}};
        d.menu = "PopupMenu3";
        d.itens = {{"Adiciona3", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                   {"Exclui3", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), 1}};
        // The one list of this page that takes typing. Its view's read-only state then acts as the
        // switch: b_add_grupo_Click opens it, and the F3 search refuses to run while it is closed.
        d.editavelNaGrade = true;
        const ListaMontada m = MontaLista(Contexto, aba, d);
        b_add_grupo = m.botoes[0];
        b_exclui_grupo = m.botoes[1];
        grdSimilares = m.grade;
        PopupMenu3 = m.menu;
        // The product column's search: F3 in the cell, while the grid may be typed into.
        m.visao->OnKeyDown = [this, v = m.visao](QObject*, int& key, Qt::KeyboardModifiers) {
            // The view is copied into the handler as v because m ends with this block. No column
            // may be selected, hence the null test that follows.
            const ui::GridColumn* c = v->SelectedColumn();
            if (key != Qt::Key_F3 || !c || c->FieldName != QLatin1String("CODIGO_PRODUTO") || v->ReadOnly()) return;
            // The key is marked as taken before the search opens, so that the grid does not act on
            // F3 as well.
            key = 0;
            app::Guard([this] { cxGridDBColumn5PropertiesButtonClick(); });
        };
    }
    pnlBotaoSimilaresPallet = PainelBotoes(aba, "pnlBotaoSimilaresPallet");
    Contexto.Guarda(pnlBotaoSimilaresPallet, Direito::PesquisaDesenvolvimento);
    {
        ListaFilha d{pnlBotaoSimilaresPallet, "grdSimilaresPallet", "grdSimilaresPalletDBTableView1",
                     &SimilarPallet.DS_Similar_Pallet};
        d.titulo = "Similares Pallet";
        d.colunas = {{"CODIGO_PRODUTO_FILHO", "Produto", 90}, {"PRODUTO_FILHO", "Descrição", 320}};
        d.operacoes = {
            {"btnAddSimilaresPallet", "Adiciona", GravaProduto::NaOperacao, [this] { btnAddSimilaresPalletClick(); }},
            {"btnExcluiSimilaresPallet", "Exclui", GravaProduto::Nao, [this] { btnExcluiSimilaresPalletClick(); }}};
        d.menu = "PopupMenu11";
        // The middle entry carries -1, a position that matches neither of the two operations,
        // since a pallet link has no change. Deletion answers to Ctrl+D in this menu, not to
        // Ctrl+Delete as in the page's other lists.
        d.itens = {{"Adiciona11", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                   {"Modifica11", "Modifica", QKeySequence(Qt::Key_Return), -1, true, false},
                   {"Exclui11", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_D), 1}};
        const ListaMontada m = MontaLista(Contexto, aba, d);
        btnAddSimilaresPallet = m.botoes[0];
        btnExcluiSimilaresPallet = m.botoes[1];
        grdSimilaresPallet = m.grade;
        PopupMenu11 = m.menu;
    }
}

// Asks the database afresh, for use after a write, when the answers read by the editor's show no
// longer hold. The key is taken once so that both questions concern the same product.
void PaginaComposicao::controlaComposicaoSimilares() {
    if (!Contexto.Direitos().PesquisaDesenvolvimento()) return;
    const double seq = SequencialProduto();
    const bool temGrupo = regras::TemSimilares(Contexto.Banco(), seq);
    const bool temComposicao = regras::TemComposicao(Contexto.Banco(), seq);
    HabilitaComposicaoSimilares(temGrupo, temComposicao);
}

void PaginaComposicao::Abre() {
    if (!Contexto.Direitos().Permite(Direito::PesquisaDesenvolvimento)) return;
    // Both reads must be open to be trusted as a pair; if either is closed, the two questions are
    // asked directly instead.
    if (!temSimilares_.Active() || !temComposicao_.Active()) {
        controlaComposicaoSimilares();
        return;
    }
    HabilitaComposicaoSimilares(!temSimilares_.IsEmpty(), !temComposicao_.IsEmpty());
    // Closed once used, so that a later Abre cannot decide from the rows of an earlier opening:
    // unless they are read again, it takes the direct path above.
    temSimilares_.Close();
    temComposicao_.Close();
}

// The two lists exclude each other, so the conditions are crossed. A product with similar products
// and no composition keeps the two similar buttons and loses the three composition ones; with
// neither, all five are enabled; with both, all five are disabled.
void PaginaComposicao::HabilitaComposicaoSimilares(bool temGrupo, bool temComposicao) {
    for (ui::SpeedButton* b : {b_add_composicao, b_modifica_composicao, b_exclui_composicao}) b->setEnabled(!temGrupo);
    for (ui::SpeedButton* b : {b_add_grupo, b_exclui_grupo}) b->setEnabled(!temComposicao);
}

// ---- composition

void PaginaComposicao::b_add_composicao_Click() {
    F_ProdutosDetalheComposicaoProduto->NovoRegistro(Composicao.Q_Composicao);
}

void PaginaComposicao::b_modifica_composicao_Click() {
    // The change is also reached by Return and by double click, which can happen on an empty grid.
    if (Composicao.Q_Composicao.IsEmpty()) return;
    F_ProdutosDetalheComposicaoProduto->AlteraRegistro(Composicao.Q_Composicao);
}

void PaginaComposicao::b_exclui_composicao_Click() {
    db::Query& c = Composicao.Q_Composicao;
    if (c.IsEmpty()) return;
    const QVariant empresa = BuscaCampo(QStringLiteral("ORVEX_MAT.almoxarifado"), QStringLiteral("codigo_empresa"),
                                        QStringLiteral("Codigo_Almoxarifado"), QString(),
                                        c.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).Value());
    if (regras::existePedidoExpedido(Contexto.Banco(), SequencialProduto(), empresa.toDouble())) {
        app::MessageBox(
            regras::MensagemPedidoExpedido(Contexto.Produto().FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString()),
            QStringLiteral("Atenção"), app::MB_ICONWARNING);
        // Abort has to leave the handler by exception: the deletion comes straight after this
        // block, with no other branch to stop it.
        orvex::Abort();
    }
    F_ProdutosDetalheComposicaoProduto->ExcluiRegistro(c);
    // Called by hand with the same query once ExcluiRegistro has returned; an exception there
    // skips it.
    Composicao.Q_ComposicaoAfterDelete(c);
}

// ---- similar products

void PaginaComposicao::b_add_grupo_Click() {
    ui::GridBase* v = grdSimilares->View();
    // Asked again at the click, because the button's state reflects the last check and a
    // composition may have been written since.
    if (regras::TemComposicao(Contexto.Banco(), SequencialProduto())) {
        app::MessageDlg(QStringLiteral("Atenção! Não é possivel cadastrar Produtos Similares para este produto pois o "
                                       "mesmo é um produto composto."),
                        app::MsgType::Error, app::mbOK);
        v->SetReadOnly(true);
        return;
    }
    // The row is opened before the grid is unlocked, so typing starts on the new row. The focus
    // then goes to the grid, where F3 opens the product search.
    GrupoProduto.Q_Grupo_Produto.Append();
    v->SetReadOnly(false);
    v->setFocus(Qt::OtherFocusReason);
}

void PaginaComposicao::cxGridDBColumn5PropertiesButtonClick() {
    // The picker belongs to the add button: only on the row it opened.
    if (!b_add_grupo->isEnabled() || grdSimilares->View()->ReadOnly()) return;
    Contexto.GravaProdutoPrimeiro();
    if (!F_PesquisaGlobal2) return;
    // The value chosen is the product's key, not its code: the first number, 3, matches the place
    // of "Sequencial" in the search's columns. That is why it can go straight into
    // PRODUTO_SUBSTITUIDO below.
    const QVariant escolhido =
        F_PesquisaGlobal2->Open(ComChave(SQL_PESQUISA_SIMILAR, SequencialProduto()), 3, 2, 1, pgWordSearch);
    if (Vazio(escolhido)) return;
    db::Query& g = GrupoProduto.Q_Grupo_Produto;
    // A query being inserted or edited takes the choice in its current row. In Browse with no
    // rows, a row is opened for it; in Browse with rows, the choice is dropped.
    if (g.State() == db::DataSetState::Browse) {
        if (g.IsEmpty()) g.Append();
        else return;  // a stored row keeps its product
    }
    g.FieldByName(QStringLiteral("PRODUTO_SUBSTITUIDO")).SetValue(escolhido.toDouble());
    g.FieldByName(QStringLiteral("DESCRICAO_PRODUTO"))
        .SetValue(BuscaCampo(QStringLiteral("ORVEX_VEN.PRODUTO"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("SEQUENCIAL_PRODUTO"), QString(), escolhido));
    // Any code typed in the cell is cleared before the Post, so the row is stored with the product
    // picked and not with leftover text.
    g.FieldByName(QStringLiteral("CODIGO_PRODUTO")).Clear();
    g.Post();
}

void PaginaComposicao::b_exclui_grupo_Click() {
    db::Query& g = GrupoProduto.Q_Grupo_Produto;
    // The composition is checked here too, which keeps the rule when the delete entry of the menu
    // or its shortcut is used.
    if (g.IsEmpty() || regras::TemComposicao(Contexto.Banco(), SequencialProduto())) return;
    if (!Confirma(QStringLiteral("Deseja excluir registro?"))) return;
    // A row still being inserted has not been stored, so cancelling it is enough and the database
    // is not touched.
    if (g.State() == db::DataSetState::Insert) {
        g.Cancel();
        return;
    }
    ExcluiNaHora(g);
}

// ---- traceability composition

void PaginaComposicao::btnAddComposicaoRastClick() {
    if (!F_PesquisaGlobal2) return;
    // This search returns the product's code, its first column, and the key is looked up from it
    // below.
    const QVariant codigo =
        F_PesquisaGlobal2->Open(ComChave(SQL_PESQUISA_RASTREABILIDADE, SequencialProduto()), 1, 2, 2, pgWordSearch);
    if (Vazio(codigo)) return;
    // The product is saved only after a choice is made, and before the link is written, because
    // the link needs a stored parent.
    Contexto.GravaProdutoPrimeiro();
    const QVariant filho = BuscaCampo(QStringLiteral("orvex_ven.produto"), QStringLiteral("sequencial_produto"),
                                      QStringLiteral("codigo_produto"), QString(), codigo);
    // The search already leaves the product out, but its text was built before the save; this
    // compares against the key as it is now.
    if (Vazio(filho) || filho.toDouble() == SequencialProduto()) return;
    db::Query& r = Rastreabilidade.Q_ComposicaoRastreabilidade;
    r.Insert();
    r.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO_FILHO")).SetValue(filho.toDouble());
    r.Post();
    // If the write fails, the posted row is still pending in the query and would go out with a
    // later write, so it is cancelled. An error in that cancelling is swallowed on purpose: the
    // rethrow then reports the first error, the one that explains the failure.
    try {
        EscreveNaHora(r);
    } catch (...) {
        try {
            r.CancelUpdates();
        } catch (...) {
        }
        throw;
    }
    // The row was given just the child's key; reading the list again brings the code and
    // description that the grid shows.
    Contexto.Reabre(r);
}

void PaginaComposicao::btnExcluiComposicaoRastClick() {
    db::Query& r = Rastreabilidade.Q_ComposicaoRastreabilidade;
    // With no current row there is nothing to confirm, so the question is not asked.
    if (r.IsEmpty()) return;
    if (!Confirma(QStringLiteral("Deseja excluir registro?"))) return;
    // The product's commit hook runs in the deletion's transaction, told that it deletes.
    ExcluiNaHora(r, [this] { Contexto.NoCommit(true); });
}

// ---- similar pallets

void PaginaComposicao::btnAddSimilaresPalletClick() {
    if (!F_PesquisaGlobal2) return;
    // The first number, 2, is the place of "Código" in this search, whose first column is the
    // description.
    const QVariant codigo = F_PesquisaGlobal2->Open(ComChave(SQL_PESQUISA_PALLET, SequencialProduto()), 2, 1, 1, pgWordSearch);
    if (Vazio(codigo)) return;
    Contexto.GravaProdutoPrimeiro();
    const QVariant filho = BuscaCampo(QStringLiteral("ORVEX_VEN.PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                                      QStringLiteral("CODIGO_PRODUTO"), QString(), codigo);
    // A code that no longer finds a product ends the operation without a link, though the editor's
    // product has been saved by then.
    if (Vazio(filho)) return;
    SimilarPallet.Insere(filho.toDouble());
}

void PaginaComposicao::btnExcluiSimilaresPalletClick() {
    if (SimilarPallet.Q_Similar_Pallet.IsEmpty()) return;
    if (!Confirma(QStringLiteral("Deseja excluir o Registro? "))) return;
    SimilarPallet.ExcluiAtual();
}

// ---------------------------------------------------------------- change history

QString RecusaPeriodo(bool inicialVazio, bool finalVazio, const QDate& inicial, const QDate& final) {
    // The two flags are needed beside the dates because an empty date edit still returns a valid
    // date, its minimum. An empty result means the period is accepted, and equal dates pass: a
    // period of one day is allowed.
    if (inicialVazio || finalVazio || !inicial.isValid() || !final.isValid())
        return QStringLiteral("Informe uma data inicial e final.");
    if (final < inicial) return QStringLiteral("A data inicial não pode ser maior que a data final.");
    return {};
}

// "Histórico Alteração": the period (the two dates, the search button beside the final one),
// then the grid.
PaginaHistorico::PaginaHistorico(ContextoProduto& contexto, ui::TabSheet* aba) : Contexto(contexto) {
    DefineAbas({aba});
    Q_Historico.Name = QStringLiteral("Q_Historico");
    Q_Historico.SQL.SetText(QString::fromUtf8(SQL_HISTORICO));
    Contexto.DeclaraConsulta(Q_Historico);  // opened by b_executa
    // Its tab is not the one the editor opens on: made when first shown.
    MontaAoMostrar(contexto, aba, [this, aba] {
        // This is the page's own Monta, which hides the base class's private method of the same
        // name.
        Monta(aba);
        // The day is known when the editor's show ran before the tab was first opened. If the tab
        // is made first, the dates are left alone here and Exibe sets them.
        if (hoje_.isValid()) IniciaPeriodo(hoje_);
    });
}

void PaginaHistorico::Monta(ui::TabSheet* aba) {
    auto data = [aba](const char* nome) {
        auto* d = new QDateEdit(aba);
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // A date edit at its minimum holds no date and shows the empty mask.
        d->setMinimumDate(QDate(1899, 12, 30));
        d->setSpecialValueText(MascaraVazia());
        return d;
    };
    dedtDataInicial = Linha(aba, "Label70", "Data Inicial", data("dedtDataInicial"), 110);
    dedtDataFinal = Linha(aba, "Label71", "Data Final", data("dedtDataFinal"), 110);
    // Linha must have left a grid layout on the tab: the result of the cast is used below without
    // a null test.
    auto* g = qobject_cast<QGridLayout*>(aba->layout());
    b_executa = new ui::SpeedButton(aba, QStringLiteral("b_executa"), QStringLiteral("Pesquisar"));
    b_executa->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b_executa->setIcon(ui::StandardIcon(QStyle::SP_FileDialogContentsView));
    b_executa->OnClick = [this](QObject*) { b_executaClick(); };
    int linha = 0, coluna = 0, ls = 0, cs = 0;
    // The row of the final date is asked of the layout instead of assumed, so the button stays
    // beside that date if rows are added above. If the date is on row 1, the button goes to row 1,
    // column 2, and the grid to row 2 across columns 0 to 3.
    g->getItemPosition(g->indexOf(dedtDataFinal), &linha, &coluna, &ls, &cs);
    g->addWidget(b_executa, linha, 2, Qt::AlignLeft);
    grdHistorico = new ui::GridView(aba, QStringLiteral("grdHistorico"), QStringLiteral("grdHistoricoDBTableView1"));
    g->addWidget(grdHistorico, linha + 1, 0, 1, 4);
    // The period, then the changes found.
    Contexto.OrdemDoFoco(aba, {dedtDataInicial, dedtDataFinal, grdHistorico});
    // Row 99 gives up any stretch it had, so that the spare height goes to the grid's row.
    g->setRowStretch(99, 0);
    g->setRowStretch(linha + 1, 1);
    // The spare width goes to the last column, which keeps the dates and the button together on
    // the left.
    g->setColumnStretch(3, 1);
    ui::GridBase& v = *grdHistorico->View();
    {
        ui::GridBase::ColumnBatch colunas(v);  // the columns resolved once
        struct C {
            const char* campo;
            const char* legenda;
            int largura;
            bool visivel;
        };
        for (const C& c : {C{"DATA_ALTERACAO", "Data", 150, true}, C{"USUARIO", "Usuário", 100, true},
                           C{"NOME_TABELA", "Tabela", 90, true}, C{"CHAVE_TABELA", "Código", 70, false},
                           C{"NOME_CAMPO", "Campo", 180, true}, C{"VALOR_ANTERIOR", "Valor Anterior", 180, true},
                           C{"VALOR_ATUAL", "Valor Novo", 180, true}}) {
            ui::GridColumn& col = v.AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.legenda), c.largura);
            col.Visible = c.visivel;
            col.ReadOnly = true;
        }
        // Visible and ReadOnly are set on the columns after AddColumn returned them, so the view
        // is told once at the end, still inside the batch.
        v.ColumnsChanged();
    }
    v.SetReadOnly(true);
    v.SetDataSource(&DS_Historico);
}

// "Histórico Alteração" after "Fiscal".
PAGINA_DO_EDITOR(20, PaginaHistorico);
// The value 20 puts this page before the composition page's 30, and tabFiscal must come from a
// page made earlier still.
template <>
std::unique_ptr<PaginaProduto> CriaPaginaDe<PaginaHistorico>(ContextoProduto& c) {
    return std::make_unique<PaginaHistorico>(
        c, NovaAba(c, "PageControl2", "tabHistoricoAlteracao", "Histórico Alteração", "tabFiscal"));
}

// The day comes from the server, so a wrong clock on the workstation does not shift the period. A
// new show of the editor puts the default period back over dates typed before.
void PaginaHistorico::Exibe() { IniciaPeriodo(DataHoraServidor().date()); }

void PaginaHistorico::IniciaPeriodo(const QDate& hoje) {
    hoje_ = hoje;  // for the tab when it is made later
    // The edits exist only once the tab has been made; until then the day kept in hoje_ is enough.
    if (!dedtDataInicial) return;
    // On the 31st of a month the period starts on the 1st of that month, and since both ends count
    // it covers 31 days.
    dedtDataInicial->setDate(hoje.addDays(-30));
    dedtDataFinal->setDate(hoje);
}

void PaginaHistorico::b_executaClick() {
    // Either sign is enough: the text still shows the empty mask, or the date stands at the
    // minimum.
    auto vazia = [](const QDateEdit* d) { return d->text() == MascaraVazia() || d->date() == d->minimumDate(); };
    const QString recusa =
        RecusaPeriodo(vazia(dedtDataInicial), vazia(dedtDataFinal), dedtDataInicial->date(), dedtDataFinal->date());
    if (!recusa.isEmpty()) {
        app::MessageDlg(recusa, app::MsgType::Information, app::mbOK);
        // Leaves the handler before Close, so the changes found by the previous search stay on the
        // grid when the period is refused.
        orvex::Abort();
    }
    // Closed first so that the new parameters take effect: the search runs again at Open, with the
    // product and period of this click.
    Q_Historico.Close();
    Q_Historico.ParamByName(QStringLiteral("CODIGO_MATERIAL"))
        .SetAsString(Contexto.Produto().FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsString());
    // Dates without a time, to match the TRUNC in the query.
    Q_Historico.ParamByName(QStringLiteral("DATA_ALTERACAO_INICIAL")).Value = dedtDataInicial->date();
    Q_Historico.ParamByName(QStringLiteral("DATA_ALTERACAO_FINAL")).Value = dedtDataFinal->date();
    Q_Historico.Open();
}

}  // namespace produto::filhas
