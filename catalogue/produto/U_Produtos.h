#pragma once
// TF_Produtos: the product list ("Cadastro de Produtos"), the window the host opens through
// Ex_F_Produtos. Base: TF_EntryGrid2.
//
// It owns the product record (TProdutoDados): its Q_Produto is the list and, through
// DSQ_Produto, the row the one product editor F_ProdutosDetalhe edits in place. It searches
// by one field and an operator (the text always bound as VALOR_PESQUISA), filters by blocked
// state and, with the approval workflow, by approval state (the tabs), loads the list in grid
// mode (the first portion only) unless the dynamic filters are asked for, and starts new,
// change, delete, copy and the listing print. The record rules run as the query's events
// Q_ProdutoAfterInsert and Q_ProdutoBeforePost (catalogue/produto/RegrasProduto.h); what the
// before-post needs of the edit in progress it reads from the record (TProdutoDados::Edicao, which
// the editor keeps), and the list reads nothing of the editor. The rights, the workflow flag and the record operations
// live in the product record (TProdutoDados), which the editor is given instead of the list.
//
// Rights: the research-and-development right (vPermissaoProdutoPD) is needed to create,
// delete and copy; the editor applies both rights to what can be changed. While the list
// loads, the window repaints but no button, tab or search starts another load or operation.
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "C_EntryGrid2.h"
#include "catalogue/produto/ProdutoDados.h"
#include "catalogue/relatorio/LayoutFichaTecnica.h"
#include "ui/Grid.h"
#include "ui/Widgets.h"

class TF_ProdutosDetalhe;
class RelatorioFichaTecnica;

class TF_Produtos : public TF_EntryGrid2 {
public:
    explicit TF_Produtos(QWidget* owner = nullptr);
    ~TF_Produtos() override;

    TProdutoDados Dados;
    db::Query& Q_Produto;
    db::DataSource& DSQ_Produto;

    ui::SpeedButton* b_bloquear;
    ui::SpeedButton* btnCopiar;
    ui::SpeedButton* btnLocalizar;
    ui::ComboBox* ComboBox1;
    ui::ComboBox* ComboBox2;
    ui::Edit* Word_Search;
    ui::ComboBox* cmbSituacao;
    ui::CheckBox* ckbFiltrosDinamicos;
    ui::TabControl* TabControl;
    ui::GridView* grdMaterial;
    ui::GridBase* grdMaterialDBTableView1;
    ui::Panel* pnlAguarde;
    QLabel* lblAguarde;
    QProgressBar* ProgressBar1;
    ui::MenuItem* Bloquear1;
    ui::MenuItem* Copiar1;
    ui::MenuItem* MudarFoco1;

    bool vAtivaCadProdutoSuprimento = true;
    // The product record's rights, workflow flag and child-table switch (TProdutoDados).
    bool& vPermissaoProdutoPD = Dados.vPermissaoProdutoPD;
    bool& vPermissaoProdutoFISCAL = Dados.vPermissaoProdutoFISCAL;
    bool& vUtilizaAprovacaoWorkflow = Dados.vUtilizaAprovacaoWorkflow;
    bool& ValidarTabelasFilhasProduto = Dados.ValidarTabelasFilhasProduto;

    // Operations.
    void carregaProdutos(bool recarregar);
    // The search predicate over the bound value and the search column of a field caption.
    static QString Predicado(const QString& operador);
    static QString NomeCampo(const QString& campo);
    void localizaProdutoInsercao(double sequencialProduto, const QString& situacaoAprovacao);
    void recarregaMantendoPosicao();
    bool habilitaFiltrosGrade(bool valor);
    bool filtrosDinamicosMarcados() const;
    bool Carregando() const { return carregando_; }

    double proximoCodigoProduto();

    // Handlers.
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_PrintClick() override;
    virtual void b_bloquearClick();
    virtual void btnCopiarClick();
    virtual void btnLocalizarClick();
    virtual void Word_SearchEnter();
    virtual void TabControlChange();
    virtual void cmbSituacaoPropertiesCloseUp();
    virtual void Bloquear1Click() { b_bloquear->Click(); }
    virtual void Copiar1Click() { btnCopiar->Click(); }
    virtual void MudarFoco1Click();
    virtual void grdMaterialDBTableView1DblClick();
    void grdMaterialDBTableView1CustomDrawCell(ui::CellStyle& s);
    void Q_ProdutoBeforeOpen(db::DataSet& ds);
    void Q_ProdutoAfterOpen(db::DataSet& ds);
    void Q_ProdutoAfterScroll(db::DataSet& ds);
    void Q_ProdutoAfterInsert(db::DataSet& ds);
    void Q_ProdutoBeforePost(db::DataSet& ds);

    // The rows fetched per portion in grid mode.
    static constexpr int PorcaoGrade = 100;

    // ---- block and unblock (catalogue/produto/U_ProdutosBloqueio.cpp)
    // b_bloquearClick writes a block-history row of the product's material with a reason from
    // TF_Motivo_Bloqueio, raises the product's technical-sheet revision and attaches the
    // sheet's PDF for the sectors concerned, all in one transaction: a failure leaves nothing
    // of it, and cancelling the dialog writes nothing. Either right is needed. With the
    // workflow an unblock is a request ("P") for the sector the database names, refused
    // before the dialog opens while another waits or after a refusal without new changes.
    db::Query Q_Bloquear;
    // Refuses (message, silent abort) an unblock request that the workflow cannot take now.
    void validaSolicitacaoDesbloqueio(qint64 codigoMaterial);
    // The sector that approves a change of the material: "A" (both), "P", "F" or what else the
    // database says; "A" when it says nothing.
    virtual QString setorAlteracao(double codigoMaterial);
    // The product's technical-sheet PDF for the sector ("P" research and development, "F"
    // fiscal), read into memory; none when GeraFichaTecnicaPDF gives no file. Made by `relatorio`
    // when given (its first reads may have been sent ahead), else by a report of its own.
    std::optional<QByteArray> fichaTecnicaPDF(RelatorioFichaTecnica* relatorio, double sequencialProduto,
                                              const QString& setor);
    // The statements that store the PDFs (sector, bytes) as attachments of the history row, with
    // the keys drawn for them in that order (sent with the commit).
    std::vector<db::Database::Statement> anexosFichaTecnicaPDF(
        double idHistorico, const std::vector<std::pair<QString, QByteArray>>& arquivos, const std::vector<double>& ids);
    // Makes the technical sheet's PDF of a product in a layout and returns its path; when
    // empty, the technical-sheet report (RelatorioFichaTecnica::gerarPDF) makes it.
    std::function<QString(const QVariant& sequencialProduto, TLayoutType layout)> GeraFichaTecnicaPDF;

private:
    // Runs an operation unless the list is loading (a click queued while it loads is dropped).
    bool Ocupada() const { return carregando_; }
    // The load's progress bar at `posicao` (none when negative), and the events handled (the
    // waiting panel and the bar shown) at most once per kIntervaloProgressoMs of the load: each
    // handling repaints the window and its grid, which a quick load need not wait for.
    void Progresso(int posicao);
    void PoeProgresso(int posicao);
    static constexpr int kIntervaloProgressoMs = 100;
    // The catalogue size above which a search is planned for its value (see carregaProdutos):
    // up to it a walk of the whole list's order costs a few milliseconds.
    static constexpr double kProdutosPlanoPorValores = 15000;
    // The share of products a searched value must match (by the column's statistics) for its
    // search to take the statement's one plan, a walk of the list's order: a fifth of the products
    // gives the first portion within the first 500 or so in that order.
    static constexpr double kParcelaPercorreOrdem = 0.2;
    // The share below which a pattern's products are found through the column's index and sorted
    // in one plan: one of the histogram's hundred bounds (the server's default statistics) or none.
    static constexpr double kParcelaPoucos = 0.015;
    QElapsedTimer progresso_;
    // The situation (cmbSituacao's index) the list's text was made for by carregaProdutos; -1 before.
    int situacaoDoTexto_ = -1;
    // The grid's painting held from the save of the editor's close to the end of the reload
    // that follows it: the saved row is shown once, as reloaded (not first as saved).
    std::optional<ui::GridBase::PaintHold> pinturaRetida_;
    void DepoisDeCarregar(bool recarregar);
    void LiberaEditor();
    QPointer<TF_ProdutosDetalhe> editor_;
    QString SQLProduto;
    bool filtrosDinamicosAtivos = false;
    bool carregando_ = false;
    QObject* filtroGrade_ = nullptr;  // the waiting panel's place and the grid's clicks while loading
    bool recarregaDepois_ = false;  // a tab or situation changed while the list loaded
    bool criada_ = false;
    bool permissoesLidas_ = false;  // the rights were read by this showing of the window
    // The values the defaults gave the new row, for the rights check.
    QHash<QString, QVariant> valoresIniciais_;
};

extern TF_ProdutosDetalhe* F_ProdutosDetalhe;
