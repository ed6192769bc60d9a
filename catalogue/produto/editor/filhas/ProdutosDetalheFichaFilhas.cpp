// The product editor's technical-sheet page (see ProdutosDetalheFichaFilhas.h): each tab built
// whole, in row order, and the lists' buttons.
#include "catalogue/produto/editor/filhas/ProdutosDetalheFichaFilhas.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPersistentModelIndex>

#include "C_PesquisaGlobal2.h"
#include "C_Print_Form5.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/produto/editor/filhas/RegrasFichaFilhas.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheComposicaoCertificado.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheTabelaNutricional.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalhe_Rotulo.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "ui/Widgets.h"

namespace {

// The page's searches (another product to copy from, a language) and the read of a stored photo.
const char* const SQL_PRODUTOS_OUTROS =
    R"(SELECT /*PRG# 1737*/ p.codigo_produto "Código", p.descricao "Descrição", p.sequencial_produto "Sequencial"   FROM orvex_ven.produto p  WHERE p.sequencial_produto <> {SEQUENCIAL_PRODUTO})";
// The search takes these columns by position. MontaIdiomaEtiqueta passes 1 as the first number for
// this list, where the code stands first, while PesquisaProduto passes 3 for lists whose key
// stands third. Reordering a SELECT means changing its call too.
const char* const SQL_IDIOMAS =
    R"( SELECT I.ID_IDIOMA "Código" ,         I.DESCRICAO "Descrição"    FROM ORVEX_PCP.IDIOMA I       )";
// btnCopiaMicrobiologicoClick turns this into the quality search by replacing the literal text
// PP.TIPO_PADRAO  = 'M', with its two spaces before the equals sign. If the spacing or case
// changes here, the replacement finds nothing and the quality page is offered products with
// microbiological patterns.
const char* const SQL_PRODUTOS_COM_PADRAO =
    R"(SELECT P.CODIGO_PRODUTO "Código", P.DESCRICAO "Descrição", P.SEQUENCIAL_PRODUTO "Sequencial"   FROM ORVEX_VEN.PRODUTO P  WHERE P.SEQUENCIAL_PRODUTO <> {SEQUENCIAL_PRODUTO}   AND EXISTS (SELECT 1                  FROM ORVEX_PCP.PADRAO_PRODUTO PP                 WHERE PP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO                   AND PP.TIPO_PADRAO  = 'M'))";
// The parameter is named 1 and is bound by that name. Code and description come back joined in a
// single column without an alias, which is why the caller reads it by position with FieldAt(0).
const char* const SQL_NOME_PRODUTO =
    R"(SELECT CODIGO_PRODUTO || ' - ' || DESCRICAO FROM ORVEX_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :1)";
// The stored bytes are read for one photo at a time, by key, when the user opens it.
const char* const SQL_IMAGEM_LE =
    R"(SELECT NOME_ARQUIVO, ARQUIVO FROM ORVEX_PCP.IMAGENS_FICHA_TECNICA WHERE ID_IMAGENS_FICHA_TECNICA = :ID_IMAGENS_FICHA_TECNICA)";

// Remembers the grid's current cell when a mouse button goes down, so that the click that
// follows can tell a click on the current cell from one that selects another.
class CelulaAntesDoClique : public QObject {
public:
    // The filter sits on the viewport because an item view receives its mouse events there, not on
    // the view itself. The view is also the parent, so it deletes this object and v_ cannot
    // outlive its target.
    explicit CelulaAntesDoClique(QAbstractItemView* v) : QObject(v), v_(v) { v->viewport()->installEventFilter(this); }
    // The validity test is needed because two invalid indexes compare equal: without it, a first
    // click in a grid that had no current cell could pass. Example: with row 2 current, a press on
    // row 2 gives true; a press on row 3 stores row 2, the view then moves to row 3, and the
    // answer is false.
    bool JaEraAtual() const { return antes_.isValid() && antes_ == QPersistentModelIndex(v_->currentIndex()); }

protected:
    // An event filter runs before the view handles the press, so currentIndex() is still the cell
    // that was current before the click. Returning false lets the press go on to the view, which
    // then selects as usual.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) antes_ = v_->currentIndex();
        return false;
    }

private:
    QAbstractItemView* v_;
    // A persistent index follows its row when rows are inserted or moved, and becomes invalid when
    // the row is removed, so a stale position is never compared.
    QPersistentModelIndex antes_;
};

// True while the data set holds a row not yet posted, new or changed. The handlers below test it
// before Post and before writing to a field.
bool EmEdicao(const db::DataSet& q) {
    return q.State() == db::DataSetState::Insert || q.State() == db::DataSetState::Edit;
}

// The key goes through qint64 because QString::number on a double keeps six significant digits:
// 1234567 would be written as 1.23457e+06 and match no product. The value is placed in the SQL as
// plain digits, so it needs no quotes. A text without the placeholder comes back unchanged.
QString Sql(const char* texto, double produto) {
    return QString::fromUtf8(texto).replace(QStringLiteral("{SEQUENCIAL_PRODUTO}"), QString::number(qint64(produto)));
}

// A chosen product of the shared search (its key), or null when cancelled.
QVariant PesquisaProduto(const QString& sql) { return F_PesquisaGlobal2->Open(sql, 3, 2, 1, pgWordSearch); }

// Shared by the pattern and photo deletions, which ask for themselves before deleting.
const QString& MensagemExclusao() {
    static const QString m = QStringLiteral("Deseja excluir registro?");
    return m;
}

}  // namespace

namespace produto::filhas {

using namespace produto::montagem;

// Returns a reference to one function shared by the whole process, so a caller can assign its own
// file chooser. While it is empty, cxGridDBColumn23PropertiesButtonClick uses the standard file
// dialog; assigning an empty function brings that dialog back.
std::function<QString(QWidget*, const QString&)>& PaginaFichaTecnica::EscolheArquivoImagem() {
    static std::function<QString(QWidget*, const QString&)> escolhe;
    return escolhe;
}

// ---------------------------------------------------------------- building the tabs

PaginaFichaTecnica::PaginaFichaTecnica(ContextoProduto& contexto, const AbasFichaTecnica& abas)
    : Contexto(contexto), Certificado(contexto), Nutricional(contexto), Rotulo(contexto), Padrao(contexto),
      Imagem(contexto), abas_(abas) {
    // Only the tabs that this page fills by itself are declared. tabEtiquetas and tabExpedicao are
    // left out because the page merely adds a few controls to them.
    DefineAbas({abas.tabCertificado, abas.TabSheet19, abas.tbsRotulo, abas.tabPadraoMicrobiologico,
                abas.tabCaracteristicasQualidade, abas.tabCaracteristicasProduto, abas.tabFichaEmbalagemPrimaria,
                abas.tabFichaEmbalagemSecundaria});
    // Two pattern pages share one data set, and three photo pages share another. These callbacks
    // let the data classes ask which page is active and so which type applies. They capture this,
    // so the page must stay at the same address while the data classes are in use.
    Padrao.TipoPadrao = [this] { return TipoPadrao(); };
    Imagem.TipoImagem = [this] { return TipoImagemDaPagina(); };
    MontaCertificado(abas.tabCertificado);
    MontaTabelaNutricional(abas.TabSheet19);
    MontaRegistroRotulo(abas.tbsRotulo);
    MontaIdiomaEtiqueta(abas.tabEtiquetas);
    MontaMultiplasEtiquetas(abas.tabExpedicao);
    MontaPadroes();
    MontaFotos();
    // Choosing a pattern or photo page opens its list.
    const ui::NotifyEvent antes = abas.pgFichaTecnica->OnChange;
    // The handler already on the page control is kept and runs first; other code may depend on it,
    // and plain assignment would drop it. It is hooked after all the tabs are built, so a page
    // change cannot reach grids that do not exist yet.
    abas.pgFichaTecnica->OnChange = [this, antes](QObject* s) {
        if (antes) antes(s);
        AbreListaDaPagina();
    };
}

// The sheet's pages last in "Ficha Técnica", "Registro Rótulo" after "Rendimento" in "Geral",
// "Certificado e Guia de Trânsito" after "EFD" in "Fiscal"; "Etiquetas" and "Expedição" are the
// editor's.
PAGINA_DO_EDITOR(60, PaginaFichaTecnica);
template <>
std::unique_ptr<PaginaProduto> CriaPaginaDe<PaginaFichaTecnica>(ContextoProduto& c) {
    // The braces set every pointer to null, so a tab that is not assigned below is null instead of
    // indeterminate.
    AbasFichaTecnica a{};
    // findChild returns null when the window has no child with this name and type. The constructor
    // dereferences pgFichaTecnica directly, so the editor must have created it before this maker
    // runs.
    a.pgFichaTecnica = c.Janela()->findChild<ui::PageControl*>(QStringLiteral("pgFichaTecnica"));
    a.tabPadraoMicrobiologico = NovaAba(c, "pgFichaTecnica", "tabPadraoMicrobiologico", "Padrão Microbiológico");
    a.tabCaracteristicasQualidade =
        NovaAba(c, "pgFichaTecnica", "tabCaracteristicasQualidade", "Características Qualidade");
    a.TabSheet19 = NovaAba(c, "pgFichaTecnica", "TabSheet19", "Tabela Nutricional");
    a.tabCaracteristicasProduto = NovaAba(c, "pgFichaTecnica", "tabCaracteristicasProduto", "Características Produto");
    a.tabFichaEmbalagemPrimaria = NovaAba(c, "pgFichaTecnica", "tabFichaEmbalagemPrimaria", "Embalagem Primária");
    a.tabFichaEmbalagemSecundaria =
        NovaAba(c, "pgFichaTecnica", "tabFichaEmbalagemSecundaria", "Embalagem Secundária");
    // The last argument names the tab after which the new one is placed. The calls without it add
    // their tab at the end, so for those the order of the calls is the order on the strip.
    a.tbsRotulo = NovaAba(c, "pgMovimentacao", "tbsRotulo", "Registro Rótulo", "tabRend");
    a.tabCertificado = NovaAba(c, "PageControl1", "tabCertificado", "Certificado e Guia de Trânsito", "tabEFD");
    // These two tabs are looked up, not made, so whatever creates them must have run already: the
    // constructor uses them as parents for the language and multiple-label controls.
    a.tabEtiquetas = c.Janela()->findChild<ui::TabSheet*>(QStringLiteral("tabEtiquetas"));
    a.tabExpedicao = c.Janela()->findChild<ui::TabSheet*>(QStringLiteral("tabExpedicao"));
    return std::make_unique<PaginaFichaTecnica>(c, a);
}

// Applies the research right to the controls that the user could otherwise edit directly. The
// nutrition grid becomes read-only, so its lines can still be browsed, while the registration grid
// is disabled as a whole and takes no clicks or keys.
void PaginaFichaTecnica::AplicaDireitos() {
    const bool pd = Contexto.Direitos().Permite(produto::Direito::PesquisaDesenvolvimento);
    cxGridDBTableViewTabelaNutricional->SetReadOnly(!pd);
    cxgRegistroRotulo->setEnabled(pd);
    DBEdit4->setEnabled(pd);
    // Opening a photo changes no photo data, so these buttons are enabled whatever the right says.
    // btnAbrirFotoProduto matters most, because the click handlers of all three open buttons test
    // it.
    for (ui::SpeedButton* b : {btnAbrirFotoProduto, btnAbrirFotoEmbalagemPrimaria, btnAbrirFotoEmbalagemSecundaria})
        b->setEnabled(true);
}

// The second label option depends on the first one's state, which can differ from one product to
// the next. Recomputing it at each show keeps the visibility from the previous product from
// staying on screen.
void PaginaFichaTecnica::Exibe() { controlaMultiplasEtiquetas(); }

// "Fiscal" › "Certificado e Guia de Trânsito": the product's own certificate description (the
// panel shows only for a fiscal classification with certificate), then its composition.
void PaginaFichaTecnica::MontaCertificado(ui::TabSheet* aba) {
    Vertical(aba);
    Panel4 = Painel(aba, "Panel4");
    mmoDescricaoCertificado = new ui::DBMemo(Panel4, QStringLiteral("mmoDescricaoCertificado"));
    // Bound to the product row, not to the certificate composition, so this text is saved with the
    // product.
    mmoDescricaoCertificado->Bind(&Contexto.FonteProduto(), QStringLiteral("DESCRICAO_CERTIFICADO"));
    mmoDescricaoCertificado->setFixedHeight(60);
    Linha(Panel4, "Label81", "Descrição Certificado", mmoDescricaoCertificado, 600);
    pnlBotaoCertificadoGuiaTransito = PainelBotoes(aba, "pnlBotaoCertificadoGuiaTransito");
    Contexto.Guarda(pnlBotaoCertificadoGuiaTransito, Direito::Fiscal);
    ListaFilha d{pnlBotaoCertificadoGuiaTransito, "cxGridCertificado", "cxGridCertificadoDBTableView1",
                 &Certificado.DS_Composicao_Certificado};
    d.colunas = {{"DESCRICAO", "Descrição", 320}, {"QUANTIDADE", "Quantidade", 120}, {"PERCENTUAL", "Percentual", 90}};
    // The order of the operations is a contract: the button references below take botoes[0], [1]
    // and [2] in this order, and the menu items point at the same positions. Insert a new
    // operation in the middle and both must be renumbered.
    d.operacoes = {{"btnAddCertificado", "", GravaProduto::Antes, [this] { btnAddCertificadoClick(); }},
                   {"btnAlteraCertificado", "", GravaProduto::Antes, [this] { btnAlteraCertificadoClick(); }},
                   {"btnExcluiCertificado", "", GravaProduto::Antes, [this] { btnExcluiCertificadoClick(); }}};
    d.menu = "PopupMenu7";
    d.itens = {{"Adiciona1", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
               {"Modifica1", "Modifica", QKeySequence(Qt::Key_Return), 1},
               {"Exclui1", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), 2}};
    lstCertificado = MontaLista(Contexto, aba, d);
    cxGridCertificado = lstCertificado.grade;
    btnAddCertificado = lstCertificado.botoes[0];
    btnAlteraCertificado = lstCertificado.botoes[1];
    btnExcluiCertificado = lstCertificado.botoes[2];
    // Made once with the page and reused for add, change and delete, unlike the label registration
    // window, which is made anew for each operation.
    F_ProdutosDetalheComposicaoCertificado =
        Contexto.CriaJanela<TF_ProdutosDetalheComposicaoCertificado>(Contexto, Certificado);
}

// "Ficha Técnica" › "Tabela Nutricional": the nutrition lines, then the product's ingredients.
void PaginaFichaTecnica::MontaTabelaNutricional(ui::TabSheet* aba) {
    Vertical(aba);
    pnlBotaoTabelaNutricional = PainelBotoes(aba, "pnlBotaoTabelaNutricional");
    Contexto.Guarda(pnlBotaoTabelaNutricional, Direito::PesquisaDesenvolvimento);
    ListaFilha d{pnlBotaoTabelaNutricional, "cxGridTabelaNutricional", "cxGridDBTableViewTabelaNutricional",
                 &Nutricional.DS_Tabela_Nutricional};
    d.colunas = {{"CODIGO", "Código", 60},
                 {"DESCRICAO", "Descrição", 300},
                 {"QUANTIDADE", "Quantidade", 110},
                 {"PERCENTUAL_DIARIO", "Percentual Diário ", 120}};
    // Add, change and delete have the product saved before they run. The copy is marked NaOperacao
    // because b_copiar_Click saves the product itself, after the search has closed.
    d.operacoes = {{"b_adiciona_tabela", "", GravaProduto::Antes, [this] { b_adiciona_tabela_Click(); }},
                   {"b_Modifica_tabela", "", GravaProduto::Antes, [this] { b_Modifica_tabela_Click(); }},
                   {"b_Exclui_tabela", "", GravaProduto::Antes, [this] { b_Exclui_tabela_Click(); }},
                   {"b_copiar", "Copiar Tabela", GravaProduto::NaOperacao, [this] { b_copiar_Click(); }}};
    d.menu = "PopupMenu8";
    // The number in each item is the index of its operation, so Ctrl+C runs operation 3, the copy.
    // N1 carries -1 because it stands for no operation.
    d.itens = {{"Adiciona1", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
               {"Modifica1", "Modifica", QKeySequence(Qt::Key_Return), 1},
               {"Excluir1", "Excluir", QKeySequence(Qt::CTRL | Qt::Key_Delete), 2},
               {"N1", "", QKeySequence(), -1, true, true, true},
               {"Copiar1", "Copiar", QKeySequence(Qt::CTRL | Qt::Key_C), 3}};
    // The index of the operation that a double click runs: 1 is b_Modifica_tabela.
    d.duploClique = 1;
    lstTabelaNutricional = MontaLista(Contexto, aba, d);
    cxGridTabelaNutricional = lstTabelaNutricional.grade;
    cxGridDBTableViewTabelaNutricional = lstTabelaNutricional.visao;
    b_adiciona_tabela = lstTabelaNutricional.botoes[0];
    b_Modifica_tabela = lstTabelaNutricional.botoes[1];
    b_Exclui_tabela = lstTabelaNutricional.botoes[2];
    b_copiar = lstTabelaNutricional.botoes[3];
    auto* ingredientes = Grupo(aba, "GroupBoxIngredientes", "Ingredientes");
    mmoIngredientes = new ui::DBMemo(ingredientes, QStringLiteral("mmoIngredientes"));
    // The ingredients are a field of the product row. They are saved with the product and are not
    // touched by copying or deleting nutrition lines.
    mmoIngredientes->Bind(&Contexto.FonteProduto(), QStringLiteral("INGREDIENTES"));
    mmoIngredientes->setFixedHeight(70);
    ingredientes->layout()->addWidget(mmoIngredientes);
    // The nutrition lines, then the ingredients below them.
    Contexto.OrdemDoFoco(aba, {cxGridTabelaNutricional, mmoIngredientes});
    F_ProdutosDetalheTabelaNutricional = Contexto.CriaJanela<TF_ProdutosDetalheTabelaNutricional>(Contexto, Nutricional);
}

// "Ficha Técnica" › "Geral" › "Registro Rótulo": the product's own registration, then the
// registrations per company (the query's parameter is set before it opens).
void PaginaFichaTecnica::MontaRegistroRotulo(ui::TabSheet* aba) {
    Vertical(aba);
    Panel1 = Painel(aba, "Panel1");
    Contexto.Guarda(Panel1, Direito::PesquisaDesenvolvimento);
    // This edit writes REGISTRO_ROTULO on the product row. The grid below has a column of the same
    // name, but it comes from the registrations query; the two values are independent.
    DBEdit4 = Linha(Panel1, "Label44", "Registro Rótulo", Edita(Panel1, "DBEdit4", &Contexto.FonteProduto(), "REGISTRO_ROTULO"),
                    200);
    Panel19 = PainelBotoes(aba, "Panel19");
    Contexto.Guarda(Panel19, Direito::PesquisaDesenvolvimento);
    ListaFilha d{Panel19, "cxgRegistroRotulo", "cxgRegistroRotuloDBTableView1", &Rotulo.DS_RegistroRotulo};
    d.colunas = {{"CODIGO_EMPRESA", "Empresa", 70}, {"RAZAO_SOCIAL", "Razão Social", 280},
                 {"REGISTRO_ROTULO", "Registro Rótulo", 200}};
    // These operations do not save the product first, neither through the list nor in their
    // handlers. A change pending in the product row therefore stays pending while a registration
    // is edited.
    d.operacoes = {
        {"pbtNovoRotulo", "Cadastrar Novo Registro Rótulo", GravaProduto::Nao, [this] { pbtNovoRotuloClick(); }},
        {"sbtnAlteraRotulo", "Alterar Registro Rótulo", GravaProduto::Nao, [this] { sbtnAlteraRotuloClick(); }},
        {"sbtnExcluiRotulo", "Excluir Registro Rótulo", GravaProduto::Nao, [this] { sbtnExcluiRotuloClick(); }}};
    d.duploClique = 1;
    d.duploCliqueSempre = true;
    lstRegistroRotulo = MontaLista(Contexto, aba, d);
    cxgRegistroRotulo = lstRegistroRotulo.grade;
    pbtNovoRotulo = lstRegistroRotulo.botoes[0];
    sbtnAlteraRotulo = lstRegistroRotulo.botoes[1];
    sbtnExcluiRotulo = lstRegistroRotulo.botoes[2];
}

// The label language of "Etiquetas", its search and its name, and the two multiple-label options
// of "Expedição": their rows are laid out with the rest of those pages by the editor's field pages
// (PaginaGeral::Monta, PaginaComercial::Monta).
void PaginaFichaTecnica::MontaIdiomaEtiqueta(ui::TabSheet* aba) {
    db::DataSource* fonte = &Contexto.FonteProduto();
    // The user types the language code here, and txtIdioma shows DESCRICAO_IDIOMA from the same
    // product row. edtIdiomaExit keeps the two in step by looking the name up when the edit is
    // left.
    edtIdioma = Edita(aba, "edtIdioma", fonte, "ID_IDIOMA_ETIQUETA");
    btnIdioma = new ui::SpeedButton(aba, QStringLiteral("btnIdioma"), QStringLiteral("..."));
    btnIdioma->setFixedWidth(24);
    txtIdioma = new ui::DBText(aba, QStringLiteral("txtIdioma"));
    txtIdioma->Bind(fonte, QStringLiteral("DESCRICAO_IDIOMA"));
    txtIdioma->setMinimumWidth(200);
    // Joins the edit, the button and the product field to one search. The exit handler is passed
    // in as well, so the same lookup checks the code and fills the name.
    LigaPesquisa(
        edtIdioma, btnIdioma, fonte, QStringLiteral("ID_IDIOMA_ETIQUETA"),
        [] { return F_PesquisaGlobal2->Open(QString::fromUtf8(SQL_IDIOMAS), 1, 2, 1, pgWordSearch); },
        [this](QObject* s) { edtIdiomaExit(s); });
}

void PaginaFichaTecnica::MontaMultiplasEtiquetas(ui::TabSheet* aba) {
    db::DataSource* fonte = &Contexto.FonteProduto();
    chkMultiplasEtiquetas =
        Marca(aba, "chkMultiplasEtiquetas", "Utiliza Leitura de Múltiplas Etiquetas", fonte, "MULTIPLAS_ETQ_EXPEDICAO");
    chkMultiplasEtiquetasImrprime = Marca(aba, "chkMultiplasEtiquetasImrprime",
                                          "Imprimir uma Etiqueta para cada Peça Expedida", fonte,
                                          "MULTIPLAS_ETQ_EXPEDICAO_IMP");
    // Shows or hides the second option as soon as the first one is clicked, without waiting for
    // the product to be saved.
    chkMultiplasEtiquetas->OnClick = [this](QObject*) { chkMultiplasEtiquetasClick(); };
}

// A quality-pattern page: its button panel, then its grid (typed in).
ListaMontada PaginaFichaTecnica::MontaPadrao(ui::TabSheet* aba, ui::Panel*& painel, const char* nomePainel,
                                             const char* grade, const char* visao, const char* add, const char* altera,
                                             const char* exclui, const char* copia, const char* dicaCopia) {
    // Builds either pattern page from the names it is given; the panel is a reference, so the
    // caller's member receives it. Both pages get the same data set and the same handlers, which
    // tell the pages apart through TipoPadrao(). Only one type is therefore loaded at a time, that
    // of the page last chosen.
    Vertical(aba);
    painel = PainelBotoes(aba, nomePainel);
    Contexto.Guarda(painel, Direito::PesquisaDesenvolvimento);
    ListaFilha d{painel, grade, visao, &Padrao.DS_PadraoProduto};
    d.colunas = {{"DESCRICAO", "Descrição", 320, true, false}, {"REFERENCIA", "Referência", 260, true, false}};
    d.operacoes = {{add, "", GravaProduto::Antes, [this] { btnAddMicrobiologicoClick(); }},
                   {altera, "", GravaProduto::Antes, [this] { btnAlteraMicrobiologicoClick(); }},
                   {exclui, "", GravaProduto::Antes, [this] { btnExcluiMicrobiologicoClick(); }},
                   {copia, dicaCopia, GravaProduto::NaOperacao, [this] { btnCopiaMicrobiologicoClick(); }}};
    d.menu = "PopupMenu10";
    d.itens = {{"Adiciona1", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
               {"Modifica1", "Modifica", QKeySequence(Qt::Key_Return), 1},
               {"Exclui1", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), 2},
               {"Copiar1", "Copiar", QKeySequence(Qt::CTRL | Qt::Key_C), 3}};
    d.editavelNaGrade = true;
    return MontaLista(Contexto, aba, d);
}

// "Padrão Microbiológico" and "Características Qualidade" (opened when their page is chosen).
void PaginaFichaTecnica::MontaPadroes() {
    lstPadraoMicrobiologico =
        MontaPadrao(abas_.tabPadraoMicrobiologico, pnlBotaoMicrobiologio, "pnlBotaoMicrobiologio", "grdPadraoMicrobiologico",
                    "grdPadraoMicrobiologicoDBTableView1", "btnAddMicrobiologico", "btnAlteraMicrobiologico",
                    "btnExcluiMicrobiologico", "btnCopiaMicrobiologico", "Copiar Tabela Padrão Microbiológico");
    lstCaracteristicasQualidade =
        MontaPadrao(abas_.tabCaracteristicasQualidade, pnlBotaoQualidade, "pnlBotaoQualidade",
                    "grdCaracteristicasQualidade", "grdCaracteristicasQualidadeDBTableView1",
                    "btnAddCaracteristicasQualidade", "btnAlteraCaracteristicasQualidade",
                    "btnExcluiCaracteristicasQualidade", "btnCopiaCaracteristicasQualidade", "Copiar Tabela");
    grdPadraoMicrobiologico = lstPadraoMicrobiologico.grade;
    grdCaracteristicasQualidade = lstCaracteristicasQualidade.grade;
    // Each page: its list.
    Contexto.OrdemDoFoco(abas_.tabPadraoMicrobiologico, {grdPadraoMicrobiologico});
    Contexto.OrdemDoFoco(abas_.tabCaracteristicasQualidade, {grdCaracteristicasQualidade});
    // Positions follow the operations in MontaPadrao: 0 is add and 3 is copy.
    btnAddMicrobiologico = lstPadraoMicrobiologico.botoes[0];
    btnCopiaMicrobiologico = lstPadraoMicrobiologico.botoes[3];
    btnCopiaCaracteristicasQualidade = lstCaracteristicasQualidade.botoes[3];
    // The microbiological copy button decides for both pages.
    for (ui::SpeedButton* b : {btnCopiaMicrobiologico, btnCopiaCaracteristicasQualidade})
        b->OnClick = [this, b](QObject*) {
            // This replaces the click handler that the list installed. The state is read at click
            // time, so later changes of rights count. On the quality page both buttons must be
            // enabled: if the microbiological one is disabled, a click on the quality copy button
            // does nothing.
            if (b->isEnabled() && btnCopiaMicrobiologico->isEnabled()) btnCopiaMicrobiologicoClick();
        };
}

// "Características Produto", "Embalagem Primária", "Embalagem Secundária" (opened when their
// page is chosen): the product row's texts of the page, then the button panel with the open
// button, then the grid of the page's photos.
void PaginaFichaTecnica::MontaFotos() {
    // One row of the table that drives the loop below. The reference members bind to the page's
    // own fields, so assigning through a row fills the page even though the loop works on a copy
    // of the row. The fields are initialised by position, so their order must match the three
    // rows.
    struct PaginaFoto {
        ui::TabSheet* pagina;
        QGroupBox*& descritivo;
        const char* nomeDescritivo;
        const char* campoDescritivo;
        // A pointer and not a reference because it may be absent: the product page has no
        // additional-information group and passes null, while both packaging pages pass the
        // address of their group.
        QGroupBox** adicional;
        const char* nomeAdicional;
        const char* campoAdicional;
        ui::Panel*& painel;
        const char* nomePainel;
        ui::SpeedButton*& abrir;
        const char* nomeAbrir;
        ui::GridView*& grade;
        ui::GridBase*& visao;
        const char* nomeGrade;
        const char* nomeVisao;
        const char *add, *altera, *exclui;
        ListaMontada& lista;
    };
    // A text of the product row, saved with the product.
    auto texto = [this](QGroupBox* grupo, const char* campo) {
        auto* memo = new ui::DBMemo(grupo, QStringLiteral("mem") + QLatin1String(campo));
        memo->Bind(&Contexto.FonteProduto(), QLatin1String(campo));
        memo->setMaximumHeight(80);
        // Relies on Grupo giving the box a grid layout. With another kind of layout the cast would
        // yield null and this call would fail.
        qobject_cast<QGridLayout*>(grupo->layout())->addWidget(memo, 0, 0);
        return memo;
    };
    for (PaginaFoto p :
         {PaginaFoto{abas_.tabCaracteristicasProduto, GroupBox1, "GroupBox1", "CARACTERISTICA_PRODUTO", nullptr, nullptr,
                     nullptr, pnlBotaoProduto, "pnlBotaoProduto", btnAbrirFotoProduto, "btnAbrirFotoProduto",
                     cxGridFotos, cxGridDBTableViewFotos, "grdFotos", "grdFotosDBTableView1", "btnAdicionarFotoProduto",
                     "btnAlterarFotoProduto", "btnExcluirFotoProduto", lstFotos},
          PaginaFoto{abas_.tabFichaEmbalagemPrimaria, GroupBox5, "GroupBox5", "DESCRITIVO_EMBALAGEM_PRIMARIA", &GroupBox6,
                     "GroupBox6", "OBS_ADIC_EMBALAGEM_PRIMARIA", pnlBotaoEmbalagemPrimaria, "pnlBotaoEmbalagemPrimaria",
                     btnAbrirFotoEmbalagemPrimaria, "btnAbrirFotoEmbalagemPrimaria", cxGridEmbalagensFoto,
                     cxGridDBTableViewEmbalagensFoto, "grdEmbalensFoto", "grdEmbalensFotoDBTableView1",
                     "btnAddEmbalagensFoto", "btnAlteraEmbalagensFoto", "btnExcluiEmbalagensFoto", lstEmbalagensFoto},
          PaginaFoto{abas_.tabFichaEmbalagemSecundaria, GroupBox12, "GroupBox12", "DESCRITIVO_EMB_SECUNDARIA", &GroupBox13,
                     "GroupBox13", "OBS_ADIC_EMB_SECUNDARIA", pnlBotaoEmbalagemSecundaria, "pnlBotaoEmbalagemSecundaria",
                     btnAbrirFotoEmbalagemSecundaria, "btnAbrirFotoEmbalagemSecundaria", cxGridEmbalagemSecundaria,
                     cxGridEmbalagemSecundariaDBTV, "cxGridEmbalagemSecundaria", "cxGridEmbalagemSecundariaDBTV",
                     "SpeedButton6", "SpeedButton7", "SpeedButton9", lstEmbalagemSecundaria}}) {
        Vertical(p.pagina);
        // The page's focus order: the texts from the top, then the photos' list.
        std::vector<QWidget*> foco;
        p.descritivo = Grupo(p.pagina, p.nomeDescritivo, "Descritivo");
        Contexto.Guarda(p.descritivo, Direito::PesquisaDesenvolvimento);
        foco.push_back(texto(p.descritivo, p.campoDescritivo));
        if (p.adicional) {
            *p.adicional = Grupo(p.pagina, p.nomeAdicional, "Informações Adicionais");
            Contexto.Guarda(*p.adicional, Direito::PesquisaDesenvolvimento);
            foco.push_back(texto(*p.adicional, p.campoAdicional));
        }
        p.painel = PainelBotoes(p.pagina, p.nomePainel);
        Contexto.Guarda(p.painel, Direito::PesquisaDesenvolvimento);
        // All three grids show the same data set. AbreListaDaPagina reloads it with the type of
        // the chosen page, so the grids never hold different lists at the same time.
        ListaFilha d{p.painel, p.nomeGrade, p.nomeVisao, &Imagem.DS_ImagemFichaTecnica};
        d.colunas = {{"DESCRICAO", "Descrição", 320, true, false}, {"NOME_ARQUIVO", "Nome Arquivo", 260, true, true}};
        // The product-photo buttons decide for all three pages.
        d.operacoes = {{p.add, "Inserir Imagem", GravaProduto::Nao, [this] { btnAdicionarFotoProdutoClick(); }},
                       {p.altera, "Alterar Imagem", GravaProduto::Nao, [this] { btnAlterarFotoProdutoClick(); }},
                       {p.exclui, "Excluir Imagem", GravaProduto::Nao, [this] { btnExcluirFotoProdutoClick(); }}};
        d.menu = "PopupMenu6";
        // Delete is Ctrl+D in the photo lists, while the other lists of this page use Ctrl+Delete.
        // Ctrl+A is taken by the open item added further down.
        d.itens = {{"Adiciona1", "Adiciona", QKeySequence(Qt::Key_Insert), 0},
                   {"Modifica1", "Modifica", QKeySequence(Qt::Key_Return), 1},
                   {"Exclui1", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_D), 2}};
        d.editavelNaGrade = true;
        p.lista = MontaLista(Contexto, p.pagina, d);
        p.grade = p.lista.grade;
        p.visao = p.lista.visao;
        foco.push_back(p.grade);
        Contexto.OrdemDoFoco(p.pagina, std::move(foco));
        // The page's open button, a picture button like the list's own, stands after them; its
        // menu item clicks it.
        ui::SpeedButton* abrir = new ui::SpeedButton(p.painel, QLatin1String(p.nomeAbrir), QString(),
                                                     QStringLiteral("Abrir Imagem"));
        p.abrir = abrir;
        abrir->setToolButtonStyle(Qt::ToolButtonIconOnly);
        abrir->setIcon(ui::StandardIcon(QStyle::SP_DialogOpenButton));
        abrir->setFixedSize(28, 26);
        // The list has three buttons, at positions 0 to 2 of the panel, so the insert position is
        // 3, right after them and before whatever the layout holds next.
        qobject_cast<QHBoxLayout*>(p.painel->layout())->insertWidget(int(p.lista.botoes.size()), abrir);
        // Captures the local pointer and not the table row, which is gone once the loop step ends.
        // btnAbrirFotoProduto is read through the page at click time; the first loop step has set
        // it by then, and it decides for all three pages.
        abrir->OnClick = [this, abrir](QObject*) {
            if (abrir->isEnabled() && btnAbrirFotoProduto->isEnabled()) btnAbrirFotoProdutoClick();
        };
        p.lista.menu->Add(QStringLiteral("AbrirImagem1"), QStringLiteral("Abrir Imagem"), QKeySequence(Qt::CTRL | Qt::Key_A),
                          [abrir](QObject*) { abrir->Click(); });
        // Leaving the grid posts a pending photo row. The file cell's button picks the file: a
        // click on the file cell that is already the current one, or F2 in it; a click that
        // only selects the cell does not.
        ui::GridBase* visao = p.visao;
        // Posting without a pending row would be an error, hence the state test. It also means
        // that a row opened by add or change is written when the user simply moves to another
        // control.
        visao->OnExit = [this](QObject*) {
            if (EmEdicao(Imagem.Q_ImagemFichaTecnica)) Imagem.Q_ImagemFichaTecnica.Post();
        };
        // The view owns this object as its Qt parent, so it needs no delete. It has to be
        // installed before the first click in order to see the press.
        auto* celula = new CelulaAntesDoClique(visao);
        visao->OnCellClick = [this, visao, celula](QObject*) {
            const ui::GridColumn* c = visao->SelectedColumn();
            if (c && c->FieldName == u"NOME_ARQUIVO" && celula->JaEraAtual()) cxGridDBColumn23PropertiesButtonClick();
        };
        // F2 gives the keyboard the same access to the file picker as the mouse. The key is set to
        // 0 before the picker opens, which marks it as used, so that the grid does not act on it
        // as well.
        visao->OnKeyDown = [this, visao](QObject*, int& key, Qt::KeyboardModifiers) {
            const ui::GridColumn* c = visao->SelectedColumn();
            if (key == Qt::Key_F2 && c && c->FieldName == u"NOME_ARQUIVO") {
                key = 0;
                cxGridDBColumn23PropertiesButtonClick();
            }
        };
    }
    btnAdicionarFotoProduto = lstFotos.botoes[0];
    btnAlterarFotoProduto = lstFotos.botoes[1];
    btnExcluirFotoProduto = lstFotos.botoes[2];
    using Acao = void (PaginaFichaTecnica::*)();
    // Must stay in the order of the list's operations: add, change, delete. The loops below pair
    // each action with the button of the same index.
    const Acao acoes[] = {&PaginaFichaTecnica::btnAdicionarFotoProdutoClick, &PaginaFichaTecnica::btnAlterarFotoProdutoClick,
                          &PaginaFichaTecnica::btnExcluirFotoProdutoClick};
    // The other pages' buttons follow the product-photo ones.
    for (const ListaMontada* l : {&lstEmbalagensFoto, &lstEmbalagemSecundaria})
        for (size_t i = 0; i < 3; ++i) {
            ui::SpeedButton* b = l->botoes[i];
            ui::SpeedButton* dono = lstFotos.botoes[i];
            const Acao acao = acoes[i];
            // Replaces the handler set by the list. Example: for i = 1 the change button of a
            // packaging page runs btnAlterarFotoProdutoClick, and only while both it and the
            // change button of the product-photo page are enabled.
            b->OnClick = [this, b, dono, acao](QObject*) {
                if (b->isEnabled() && dono->isEnabled()) (this->*acao)();
            };
        }
    // The product-photo buttons get the same kind of handler, with only their own state to test.
    for (size_t i = 0; i < 3; ++i) {
        ui::SpeedButton* b = lstFotos.botoes[i];
        const Acao acao = acoes[i];
        b->OnClick = [this, b, acao](QObject*) {
            if (b->isEnabled()) (this->*acao)();
        };
    }
}

// Loads the list of the page just chosen, and does nothing while the product query is closed.
// Pages without a shared list, such as the nutrition table, match no branch. The codes must agree
// with those of TipoPadrao() and TipoImagemDaPagina(), since the data classes ask for the type
// there.
void PaginaFichaTecnica::AbreListaDaPagina() {
    if (!Contexto.Produto().Active()) return;
    QWidget* pagina = abas_.pgFichaTecnica->ActivePage();
    if (pagina == abas_.tabPadraoMicrobiologico) Padrao.Abre(QStringLiteral("M"));
    else if (pagina == abas_.tabCaracteristicasQualidade) Padrao.Abre(QStringLiteral("Q"));
    else if (pagina == abas_.tabCaracteristicasProduto) Imagem.Abre(QStringLiteral("PR"));
    else if (pagina == abas_.tabFichaEmbalagemPrimaria) Imagem.Abre(QStringLiteral("EP"));
    else if (pagina == abas_.tabFichaEmbalagemSecundaria) Imagem.Abre(QStringLiteral("ES"));
}

// ---------------------------------------------------------------- certificate composition

void PaginaFichaTecnica::btnAddCertificadoClick() {
    // The record window works directly on the page's query, so the grid bound to that query shows
    // the result. The change and delete handlers, and those of the nutrition table, work the same
    // way.
    F_ProdutosDetalheComposicaoCertificado->NovoRegistro(Certificado.Q_Composicao_Certificado);
}
void PaginaFichaTecnica::btnAlteraCertificadoClick() {
    F_ProdutosDetalheComposicaoCertificado->AlteraRegistro(Certificado.Q_Composicao_Certificado);
}
void PaginaFichaTecnica::btnExcluiCertificadoClick() {
    F_ProdutosDetalheComposicaoCertificado->ExcluiRegistro(Certificado.Q_Composicao_Certificado);
}

// ---------------------------------------------------------------- nutrition table

void PaginaFichaTecnica::b_adiciona_tabela_Click() {
    F_ProdutosDetalheTabelaNutricional->NovoRegistro(Nutricional.Q_Tabela_Nutricional);
}
void PaginaFichaTecnica::b_Modifica_tabela_Click() {
    F_ProdutosDetalheTabelaNutricional->AlteraRegistro(Nutricional.Q_Tabela_Nutricional);
}
void PaginaFichaTecnica::b_Exclui_tabela_Click() {
    F_ProdutosDetalheTabelaNutricional->ExcluiRegistro(Nutricional.Q_Tabela_Nutricional);
}

// Copies the nutrition lines of another product into this one. The current key is read first, to
// keep this product out of the search. The product is saved once the search closes and before the
// answer is examined, so it is saved even when the user cancels.
void PaginaFichaTecnica::b_copiar_Click() {
    const double seq = Contexto.Produto().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    const QVariant origem = PesquisaProduto(Sql(SQL_PRODUTOS_OUTROS, seq));
    Contexto.GravaProdutoPrimeiro();
    if (!origem.isValid() || origem.isNull()) return;
    Nutricional.CopiaDe(origem.toDouble());
}

// ---------------------------------------------------------------- label registrations

// The window is made for the operation and freed when it ends; the technical-sheet revision is
// renewed after it, whatever the user did in the window, unless the operation failed.
void PaginaFichaTecnica::OperacaoRotulo(const std::function<void(TF_ProdutosDetalhe_Rotulo&)>& operacao) {
    auto* janela = ui::Form::Create<TF_ProdutosDetalhe_Rotulo>(Contexto, Rotulo);
    // Registered before the operation runs, so the window is also freed when the operation throws.
    orvex::ScopeExit libera([janela] { janela->Free(); });
    operacao(*janela);
    // The callback is optional, so it is tested first. An exception from the operation leaves the
    // function before this line is reached.
    if (RenovaRevisao) RenovaRevisao();
}

void PaginaFichaTecnica::pbtNovoRotuloClick() {
    OperacaoRotulo([this](TF_ProdutosDetalhe_Rotulo& j) { j.NovoRegistro(Rotulo.Q_RegistroRotulo); });
}
void PaginaFichaTecnica::sbtnAlteraRotuloClick() {
    OperacaoRotulo([this](TF_ProdutosDetalhe_Rotulo& j) { j.AlteraRegistro(Rotulo.Q_RegistroRotulo); });
}
void PaginaFichaTecnica::sbtnExcluiRotuloClick() {
    OperacaoRotulo([this](TF_ProdutosDetalhe_Rotulo& j) { j.ExcluiRegistro(Rotulo.Q_RegistroRotulo); });
}

// ---------------------------------------------------------------- label language, multiple labels

void PaginaFichaTecnica::edtIdiomaExit(QObject*) {
    db::Query& p = Contexto.Produto();
    // The name is written into the product row, which is possible only while that row is being
    // edited. When the user is merely browsing, leaving the edit does nothing.
    if (!EmEdicao(p)) return;
    const QString codigo = edtIdioma->text().trimmed();
    if (codigo.isEmpty() || codigo.toDouble() == 0) {
        p.FieldByName(QStringLiteral("DESCRICAO_IDIOMA")).Clear();
        return;
    }
    const QVariant descricao =
        BuscaCampo(QStringLiteral("ORVEX_PCP.IDIOMA"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_IDIOMA"), QString(), codigo);
    if (!descricao.isValid() || descricao.isNull()) {
        app::MessageDlg(QStringLiteral("Idioma não cadastrado no Sistema!"), app::MsgType::Warning, app::mbOK);
        // The focus goes back to the code so that the user can correct it; the test avoids
        // focusing a control that cannot take it, for instance on a hidden tab. The abort then
        // stops whatever action was leaving the edit, with no second message.
        if (ui::CanFocus(edtIdioma)) edtIdioma->setFocus(Qt::OtherFocusReason);
        orvex::Abort();
    }
    p.FieldByName(QStringLiteral("DESCRICAO_IDIOMA")).SetValue(descricao);
}

void PaginaFichaTecnica::chkMultiplasEtiquetasClick() { controlaMultiplasEtiquetas(); }

void PaginaFichaTecnica::controlaMultiplasEtiquetas() {
    // Only the visibility changes. A mark already set in the second option stays in the product
    // row when the first one is cleared.
    chkMultiplasEtiquetasImrprime->setVisible(chkMultiplasEtiquetas->isChecked());
}

// ---------------------------------------------------------------- quality patterns

QString PaginaFichaTecnica::TipoPadrao() const {
    // Every page other than the quality one answers M, even those without patterns, so the result
    // means something only while one of the two pattern pages is active.
    return abas_.pgFichaTecnica->ActivePage() == abas_.tabCaracteristicasQualidade ? QStringLiteral("Q")
                                                                                  : QStringLiteral("M");
}

void PaginaFichaTecnica::btnAddMicrobiologicoClick() {
    // The new row stays pending in the grid for the user to type in; nothing is written at this
    // point. The grid to focus is chosen by the active page, because both grids show the same data
    // set.
    Padrao.Q_PadraoProduto.Append();
    ui::GridView* g = TipoPadrao() == u"Q" ? grdCaracteristicasQualidade : grdPadraoMicrobiologico;
    if (ui::CanFocus(g->View())) g->View()->setFocus(Qt::OtherFocusReason);
}

void PaginaFichaTecnica::btnAlteraMicrobiologicoClick() {
    if (!Padrao.Q_PadraoProduto.IsEmpty()) Padrao.Q_PadraoProduto.Edit();
}

void PaginaFichaTecnica::btnExcluiMicrobiologicoClick() {
    // Tested before the question, so the user is never asked to confirm the deletion of nothing.
    // After a yes the deletion is written at once and does not wait for the product to be saved.
    if (Padrao.Q_PadraoProduto.IsEmpty()) return;
    if (app::MessageDlg(MensagemExclusao(), app::MsgType::Confirmation, app::mbYesNo) != app::mrYes) return;
    ExcluiNaHora(Padrao.Q_PadraoProduto);
}

void PaginaFichaTecnica::btnCopiaMicrobiologicoClick() {
    // Read once at the start and used for the search, the question, the copy and the reload, so
    // that all of them refer to the same type.
    const QString tipo = TipoPadrao();
    const double seq = Contexto.Produto().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    QString sql = Sql(SQL_PRODUTOS_COM_PADRAO, seq);
    // The base text selects type M, so only the quality page needs the replacement. The offered
    // products are then those with at least one pattern of the type being copied.
    if (tipo == u"Q") sql.replace(QStringLiteral("PP.TIPO_PADRAO  = 'M'"), QStringLiteral("PP.TIPO_PADRAO  = 'Q'"));
    const QVariant origem = PesquisaProduto(sql);
    // The product is saved after the search and before the cancel test, so a cancelled search
    // still saves it.
    Contexto.GravaProdutoPrimeiro();
    if (!origem.isValid() || origem.isNull()) return;
    // The list is read again however the copy ends.
    orvex::ScopeExit reabre([this, tipo] { Padrao.Abre(tipo); });
    db::Query nome;
    nome.SQL.SetText(QString::fromUtf8(SQL_NOME_PRODUTO));
    nome.ParamByName(QStringLiteral("1")).Value = origem.toDouble();
    nome.Open();
    // If the product is no longer found, the name is empty and the question is still asked, just
    // without it.
    const QString produto = nome.IsEmpty() ? QString() : nome.FieldAt(0).AsString();
    const QString pergunta = QStringLiteral("Confirma a cópia ") +
                             (tipo == u"Q" ? QStringLiteral("das Características de Qualidade do ")
                                           : QStringLiteral("do Padrão Microbiológico do ")) +
                             produto + QStringLiteral(" ?");
    if (app::MessageDlg(pergunta, app::MsgType::Warning, app::mbYesNo) != app::mrYes) return;
    Padrao.CopiaDe(origem.toDouble(), tipo);
}

// ---------------------------------------------------------------- photos

QString PaginaFichaTecnica::TipoImagemDaPagina() const {
    QWidget* p = abas_.pgFichaTecnica->ActivePage();
    // The third type is the fallback: any page other than the first two gives ES. The answer is
    // meaningful only while a photo page is active.
    if (p == abas_.tabCaracteristicasProduto) return QStringLiteral("PR");
    if (p == abas_.tabFichaEmbalagemPrimaria) return QStringLiteral("EP");
    return QStringLiteral("ES");
}

void PaginaFichaTecnica::focaGradeFotos() {
    QWidget* p = abas_.pgFichaTecnica->ActivePage();
    ui::GridView* g = p == abas_.tabCaracteristicasProduto   ? cxGridFotos
                      : p == abas_.tabFichaEmbalagemPrimaria ? cxGridEmbalagensFoto
                                                             : cxGridEmbalagemSecundaria;
    if (!g) return;
    if (ui::CanFocus(g->View())) g->View()->setFocus(Qt::OtherFocusReason);
    // Starts the user at the first column, the description, and not at the file cell, wherever the
    // grid was last left.
    g->View()->SetSelectedIndex(0);
}

QString PaginaFichaTecnica::identificaTipoImagem(const QString& caminho) {
    return produto::ficha::TipoImagemArquivo(caminho);
}

void PaginaFichaTecnica::btnAdicionarFotoProdutoClick() {
    db::Query& q = Imagem.Q_ImagemFichaTecnica;
    // The order matters. The product is saved first, since the photo belongs to it; then a pending
    // photo row is posted while the file picked for it is still remembered; only then is that file
    // forgotten, so it cannot be attached to the new row. The row is appended last, with the grid
    // already focused.
    Contexto.GravaProdutoPrimeiro();
    if (EmEdicao(q)) q.Post();
    Imagem.EsqueceArquivo();
    focaGradeFotos();
    q.Append();
}

// Follows the same order as the add handler, then puts the current row into edit. With an empty
// list the product is still saved, but no row is opened.
void PaginaFichaTecnica::btnAlterarFotoProdutoClick() {
    db::Query& q = Imagem.Q_ImagemFichaTecnica;
    Contexto.GravaProdutoPrimeiro();
    if (EmEdicao(q)) q.Post();
    Imagem.EsqueceArquivo();
    if (!q.IsEmpty()) q.Edit();
}

void PaginaFichaTecnica::btnExcluirFotoProdutoClick() {
    db::Query& q = Imagem.Q_ImagemFichaTecnica;
    Contexto.GravaProdutoPrimeiro();
    if (q.IsEmpty()) return;
    if (app::MessageDlg(MensagemExclusao(), app::MsgType::Confirmation, app::mbYesNo) != app::mrYes) return;
    // A row still being inserted does not exist in the table, so cancelling it is the whole
    // deletion.
    if (q.State() == db::DataSetState::Insert) {
        q.Cancel();
        return;
    }
    // Only a changed row can reach this point, as an inserted one has returned above. Its changes
    // are dropped so that they are not posted just before the row is deleted.
    if (EmEdicao(q)) q.Cancel();
    ExcluiNaHora(q);
}

void PaginaFichaTecnica::cxGridDBColumn23PropertiesButtonClick() {
    // Only for a photo row that the add or change button opened, while the grid is editable.
    if (!EmEdicao(Imagem.Q_ImagemFichaTecnica) || !Contexto.Direitos().PodeAlterar(pnlBotaoProduto)) return;
    const QString filtro = QStringLiteral("All (*.png);;Portable Network Graphics (*.png)");
    const QString caminho = EscolheArquivoImagem()
                                ? EscolheArquivoImagem()(Contexto.Janela(), filtro)
                                : QFileDialog::getOpenFileName(Contexto.Janela(), QString(), QString(), filtro);
    // An empty path means the user cancelled. A path to a file that does not exist is treated the
    // same way, without a message, and the file picked earlier stays as it was.
    if (caminho.isEmpty() || !QFileInfo::exists(caminho)) return;
    Imagem.caminhoFisicoImagem = caminho;
    Imagem.alterouImagem = true;
    const QString tipo = identificaTipoImagem(caminho);
    QByteArray bytes;
    // A file of another type gets the message for that type and is not read. A PNG is read, which
    // can still produce a refusal. An empty optional means accepted. The bytes read here serve
    // only this check.
    const std::optional<QString> recusa = tipo != u"PNG" ? produto::ficha::MensagemImagemNaoPng(tipo)
                                                          : produto::ficha::LeImagemPng(caminho, bytes);
    if (recusa) {
        app::MessageDlg(*recusa, app::MsgType::Confirmation, app::mbOK);
        // The flag was raised before the check, so a refused file must lower it again; otherwise
        // the row would count as having a new image.
        Imagem.alterouImagem = false;
        return;
    }
    if (!Imagem.DS_ImagemFichaTecnica.Edit()) return;
    // Only the name is stored, without its folder: /fotos/caixa.png becomes caixa.png. The row
    // stays pending until it is posted, for example when the grid is left.
    Imagem.Q_ImagemFichaTecnica.FieldByName(QStringLiteral("NOME_ARQUIVO")).SetValue(QFileInfo(caminho).fileName());
}

void PaginaFichaTecnica::btnAbrirFotoProdutoClick() {
    db::Query& imagens = Imagem.Q_ImagemFichaTecnica;
    // A pending row is posted first, so that the photo opened is the one the grid shows and a new
    // row is in the table before it is read back.
    if (EmEdicao(imagens)) imagens.Post();
    auto naoLocalizada = [] {
        app::MessageDlg(
            QStringLiteral("Atenção! Não foi possivem abrir a imagem ou imagem não localizada. Por favro verifique."),
            app::MsgType::Warning, app::mbOK);
    };
    // 0 stands for no photo: the query is closed or empty, or the key holds no value above 0. All
    // of these end in the same message.
    const qint64 id = imagens.Active() && !imagens.IsEmpty()
                          ? imagens.FieldByName(QStringLiteral("ID_IMAGENS_FICHA_TECNICA")).AsLargeInt()
                          : 0;
    if (id <= 0) return naoLocalizada();
    db::Query q;
    q.SQL.SetText(QString::fromUtf8(SQL_IMAGEM_LE));
    q.ParamByName(QStringLiteral("ID_IMAGENS_FICHA_TECNICA")).Value = double(id);
    q.Open();
    // A photo row may exist without a stored file, so both the missing row and the null file are
    // handled before the bytes are read.
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("ARQUIVO")).IsNull()) return naoLocalizada();
    const QByteArray bytes = q.FieldByName(QStringLiteral("ARQUIVO")).AsBytes();
    const QString pasta = produto::ficha::PastaTemporariaImagens();
    if (pasta.isEmpty()) return naoLocalizada();
    const QString caminho = pasta + QLatin1Char('/') + produto::ficha::NomeArquivoTemporario(id, bytes);
    QFile f(caminho);
    // A short write, such as on a full disk, counts as a failure, so a truncated image is never
    // opened. Truncate removes the rest of an older, longer file of the same name.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) return naoLocalizada();
    // Closed before it is opened for viewing, so that buffered data is on disk and the viewer does
    // not find the file still held open for writing.
    f.close();
    QString erro;
    if (!TF_Print_Form5::AbreArquivo(caminho, erro)) naoLocalizada();
}

}  // namespace produto::filhas
