#pragma once
// The product editor's pages of product links and of the product's change history.
//
// PaginaComposicao builds "Comercial" > "Composição" (the panel of the product's fields of the
// page, the composition, the traceability composition) and "Comercial" > "Similares" (the
// similar products, the similar pallets), on the child-list frame
// (catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h):
// - Composition: record window TF_ProdutosDetalheComposicaoProduto on DadosComposicao; the
//   product is saved before add and change, not before delete. A row is not deleted while the
//   product has shipped order items in the warehouse's company; deleting the last row clears
//   ROMANEIO_COMPOSICAO. The row's checks are the data class's.
// - Similar products: edited in the grid (typing only into the row the add button opened; F3
//   in the product cell searches), each post and delete written at once.
// - Composition and similar products exclude each other (buttons, add, check before post).
// - A product is never its own component, similar product or traced product: the searches do
//   not offer it.
// - Traceability composition and similar pallets: a search, then a row written at once.
//
// PaginaHistorico builds "Histórico Alteração": the period, the search button and the grid of
// the product's field changes (ORVEX.PARAMETRO_LOG), newest first. Its tab stands on the editor's
// own strip and shows its caption at once; what it holds is made when it is first shown.
//
// Each page is a PaginaProduto: its maker (CriaPaginaDe<PaginaComposicao>, CriaPaginaDe<PaginaHistorico>) makes its
// tabs on the editor's page controls, then the page over them; a suite may hand a page empty tab
// sheets of its own. It owns the data class of each of its tables (catalogue/produto/editor/filhas/DadosComposicao.h)
// and builds the whole of each of its tabs, in row order. The button panels (and the panel of
// the product's fields) are containers of the product's rights, each registered with the
// context (Guarda) where the page makes it.
#include <QDate>
#include <QDateEdit>
#include <QString>
#include <vector>

#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "catalogue/produto/editor/filhas/DadosComposicao.h"
#include "catalogue/produto/editor/filhas/PaginaProduto.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"
#include "ui/Grid.h"
#include "ui/Menus.h"
#include "ui/Widgets.h"

class TF_ProdutosDetalheComposicaoProduto;

namespace produto::filhas {

class PaginaComposicao : public PaginaProduto {
public:
    // `PopupMenu2`: the record base's own menu (its items Adiciona1, Modifica1, Exclui1), which
    // serves the traceability grid.
    PaginaComposicao(ContextoProduto& contexto, ui::TabSheet* tabComposicao, ui::TabSheet* tabSimilares,
                     ui::PopupMenu* PopupMenu2);
    PaginaComposicao(const PaginaComposicao&) = delete;
    PaginaComposicao& operator=(const PaginaComposicao&) = delete;

    ContextoProduto& Contexto;
    // In the order the editor's show opens their queries.
    DadosComposicao Composicao;
    DadosGrupoProduto GrupoProduto;
    DadosSimilarPallet SimilarPallet;
    DadosRastreabilidade Rastreabilidade;

    ui::Panel* Panel2;  // the product's fields of the page, above the composition
    ui::Panel* F_Produto_Detalhe_Cortes;
    ui::Panel* Panel7;
    ui::Panel* pnlBotaoSimilares;
    ui::Panel* pnlBotaoSimilaresPallet;
    TF_ProdutosDetalheComposicaoProduto* F_ProdutosDetalheComposicaoProduto = nullptr;
    ui::SpeedButton *b_add_composicao = nullptr, *b_modifica_composicao = nullptr, *b_exclui_composicao = nullptr;
    ui::SpeedButton *btnAddComposicaoRast = nullptr, *btnExcluiComposicaoRast = nullptr;
    ui::SpeedButton *b_add_grupo = nullptr, *b_exclui_grupo = nullptr;
    ui::SpeedButton *btnAddSimilaresPallet = nullptr, *btnExcluiSimilaresPallet = nullptr;
    ui::GridView *grdComposicao = nullptr, *grdComposicaoRastreabilidade = nullptr, *grdSimilares = nullptr,
                 *grdSimilaresPallet = nullptr;
    ui::PopupMenu *PopupMenu4 = nullptr, *PopupMenu3 = nullptr, *PopupMenu11 = nullptr;

    // For a user with the research right: the composition buttons off while the product has
    // similar products, the similar-product buttons off while it has composition rows.
    void controlaComposicaoSimilares();
    // The editor's show: the same, from the two checks read with the show's reads.
    void Abre() override;

    void b_add_composicao_Click();
    void b_modifica_composicao_Click();
    // Refused (the warning, then a silent abort) while the product has shipped order items in
    // the company of the row's warehouse.
    void b_exclui_composicao_Click();
    // Refused with a message while the product has composition rows; else a new row to type in.
    void b_add_grupo_Click();
    void b_exclui_grupo_Click();
    // The search of the similar-product cell: only on the row the add button opened.
    void cxGridDBColumn5PropertiesButtonClick();
    void btnAddComposicaoRastClick();
    void btnExcluiComposicaoRastClick();
    void btnAddSimilaresPalletClick();
    void btnExcluiSimilaresPalletClick();

private:
    void MontaComposicao(ui::TabSheet* aba, ui::PopupMenu* PopupMenu2);
    void MontaSimilares(ui::TabSheet* aba);
    double SequencialProduto() const;
    void HabilitaComposicaoSimilares(bool temSimilares, bool temComposicao);
    // The checks of controlaComposicaoSimilares, read with the editor's show.
    db::Query temSimilares_, temComposicao_;
};

// The change-history search: the message that refuses the period, or empty. `vazio*` when the
// edit shows its empty mask.
QString RecusaPeriodo(bool inicialVazio, bool finalVazio, const QDate& inicial, const QDate& final);
// The text a date edit shows when it holds no date.
inline const QString& MascaraVazia() {
    static const QString m = QStringLiteral("  /  /    ");
    return m;
}

class PaginaHistorico : public PaginaProduto {
public:
    PaginaHistorico(ContextoProduto& contexto, ui::TabSheet* tabHistoricoAlteracao);
    PaginaHistorico(const PaginaHistorico&) = delete;
    PaginaHistorico& operator=(const PaginaHistorico&) = delete;

    ContextoProduto& Contexto;
    db::Query Q_Historico;
    db::DataSource DS_Historico{&Q_Historico};
    // The tab's controls, made when it is first shown (null until then).
    QDateEdit* dedtDataInicial = nullptr;
    QDateEdit* dedtDataFinal = nullptr;
    ui::SpeedButton* b_executa = nullptr;
    ui::GridView* grdHistorico = nullptr;

    // The period the editor's show presets: the 30 days up to `hoje` (given to the tab's dates
    // when they are made later).
    void IniciaPeriodo(const QDate& hoje);
    // The editor's show: the period up to the server's today.
    void Exibe() override;
    // Both dates given, the initial one not after the final one (else the message and a
    // silent abort, the grid as it was): the product's changes in the period.
    void b_executaClick();

private:
    void Monta(ui::TabSheet* aba);
    QDate hoje_;
};

}  // namespace produto::filhas
