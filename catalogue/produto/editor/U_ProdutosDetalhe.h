#pragma once
// TF_ProdutosDetalhe: the product editor ("Detalhes Produto"), the one window in which a
// product is created and changed. Base: TF_DetailGrid2.
//
// The product list creates it once over its product record (TProdutoDados) and opens it
// through NovoProduto and AlteraProduto on its Q_Produto; the window's header, tabs and first
// page are made on the first of these (or on the first show), not with the list, and the pages of
// "Ficha Técnica", "Comercial" and "Fiscal" when one of them is first shown (MontaRestante: a
// pointer below to one of their controls is null until then); every data control is bound to the
// record's DSQ_Produto, so the editor edits the list's current row in place and saves it
// through the base's Grava (the record rules of catalogue/produto/RegrasProduto.h run on the
// post as the list's before-post, which reads the edit from the record, TProdutoDados::Edicao;
// OnCommitProdutosDetalhe is the commit hook). The editor knows the record, never the list.
//
// Rights (the record's vPermissaoProdutoPD and vPermissaoProdutoFISCAL) and the product's
// approval state decide who may change what through one rule, Direitos
// (catalogue/produto/DireitosProduto.h), which the pages and record windows ask too: each control
// follows the right of the container it sits in (each page registers its containers with their
// right where it makes them, the editor's own here, the page objects' through the context); a product awaiting
// approval closes every container; controls outside the containers are open to a user with
// either right; a user with neither right saves nothing and every control is read only. The
// record rules refuse at the save a column the user wrote through a control of a container the
// user has no right to; values written by the record's own rules are accepted.
//
// Reads: ORVEX_VEN.V_PRODUTO (through the list), ORVEX_MAT.TIPO_EMBALAGEM,
// ORVEX_VEN.TIPO_CONSERVACAO, ORVEX_VEN.PRODUTO_PCP with ORVEX_PCP.IDIOMA, ORVEX_VEN.PRODUTO_EAN,
// ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL with ORVEX_GER.HISTORICO_WORKFLOW, ORVEX_RH.FUNCIONARIO,
// ORVEX_VEN.CONTA_CORRENTE_PRODUTO, ORVEX.CONFIG_ORVEX, ORVEX_FIS.CLASSIFICACAO_FISCAL,
// ORVEX.V_POSICAO_ETIQUETA. Writes ORVEX_VEN.PRODUTO through the list's update statements.
//
// The show's reads go together in one round trip, and when the list opens a product to change
// it, with the base's rights read (LeiturasIniciais): a page adds the reads its show step needs
// through the context (ContextoProduto::ConsultasParaAbrir), never a read of its own on the way.
#include <QLabel>
#include <memory>

#include "C_DetailGrid2.h"
#include "ListaConstante.h"
#include "catalogue/produto/DireitosProduto.h"
#include "catalogue/produto/ProdutoDados.h"
#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "catalogue/produto/editor/filhas/PaginaProduto.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/Grid.h"
#include "ui/Widgets.h"

namespace produto::paginas {
class PaginaInformacoesBasicas;
class PaginaGeral;
class PaginaComercial;
class PaginaFiscal;
class MovimentacaoNasPaginas;
}  // namespace produto::paginas

class TF_ProdutosDetalhe : public TF_DetailGrid2 {
public:
    explicit TF_ProdutosDetalhe(TProdutoDados& dados, QWidget* owner = nullptr);
    ~TF_ProdutosDetalhe() override;

    // The product record: its row, the rights, the workflow flag and the record operations.
    TProdutoDados& Dados;

    // The list's new and change: the operation's push letter, the code editable only for a
    // new product, then the base's entry operation.
    void NovoProduto(db::Query& produto);
    void AlteraProduto(db::Query& produto);
    // State the record rules and the webhook push share: kept in the record (Dados.Edicao), which
    // the list's before-post reads; the editor registers its window, its rights' columns and its
    // lists there when it is made.
    double V_PERMITE_ALTERAR_TARA_PRODUTO = 0;
    double& v_codigo_produto_old;
    bool& V_ALTERANDO_ESTOQUE;
    QString& Tipo_Operacao;
    QString& EnviaWebHooks;

    // Tool bar.
    ui::SpeedButton* B_ImprimirFichaTecnica = nullptr;

    // Header.
    ui::Panel* Panel5 = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;
    ui::DBEdit* DBEdit8 = nullptr;
    ui::DBText* txtCodigoMaterialInterno = nullptr;
    ui::Panel* pnlSituacao = nullptr;

    // Pages.
    ui::PageControl* PageControl2 = nullptr;
    ui::TabSheet* TabInformacoesBasica = nullptr;
    ui::TabSheet* TabFichaTecnica = nullptr;
    ui::TabSheet* TabComercial = nullptr;
    ui::TabSheet* tabFiscal = nullptr;
    ui::TabSheet* tabHistoricoBloqueio = nullptr;

    // The block history's grid: null until its tab is first shown (MontaHistoricoBloqueio).
    ui::GridView* cxGridBloqueio = nullptr;
    ui::GridBase* cxGridBloqueioDBBTV = nullptr;
    void MontaHistoricoBloqueio();

    // ---- The field pages, page objects that own their controls, each in its own unit
    // (catalogue/produto/editor/Pagina*.h): "Informações Básicas", made with the editor;
    // "Ficha Técnica" › "Geral", "Comercial" and "Fiscal", made when one of them is first shown
    // (asking for one here makes them, as MontaRestante does).
    produto::paginas::PaginaInformacoesBasicas& Basicas() const;
    produto::paginas::PaginaGeral& Geral() const;
    produto::paginas::PaginaComercial& Comercial() const;
    produto::paginas::PaginaFiscal& Fiscal() const;

    // List queries and child queries; the piece kind, the movement kind and the line type are
    // fixed choices, built without the server.
    ListaConstante Q_TipoPeca, Q_movimentacao, Q_Tipolinha;
    db::Query Q_TipoEmbalagem, Q_Tipo_Conservacao;
    db::Query Q_Bloqueio;
    db::DataSource DS_TipoPeca{&Q_TipoPeca}, DS_TipoEmbalagem{&Q_TipoEmbalagem},
        DS_Tipo_Conservacao{&Q_Tipo_Conservacao}, DS_movimentacao{&Q_movimentacao}, DS_Tipolinha{&Q_Tipolinha},
        DS_Bloqueio{&Q_Bloqueio};

    // Who may change what (set by carregaSituacaoAprovacao on every opening).
    produto::DireitosProduto Direitos;
    // What the pages and record windows see of the editor: the product row, the database, the
    // rights rule, save-first, the child queries the show opens, the grid lists, the record
    // windows (freed with it).
    produto::filhas::ContextoProduto Contexto;

    // ---- The child pages (catalogue/produto/editor/filhas/PaginaProduto.h), made in the order
    // of produto::filhas::Paginas(), each with its own tabs; the editor's show runs their hooks.
    // Asking for the whole list makes the pages not made yet (see MontaRestante).
    const std::vector<std::unique_ptr<produto::filhas::PaginaProduto>>& Paginas() const {
        const_cast<TF_ProdutosDetalhe*>(this)->MontaRestante();
        return paginas_;
    }
    // The page of type P, for the units that lay out or drive one (they include its header);
    // a page not made yet is made with the rest of the editor's pages.
    template <class P>
    P& PaginaFilha() const {
        for (int vez = 0; vez < 2; ++vez) {
            for (const auto& p : paginas_)
                if (auto* x = dynamic_cast<P*>(p.get())) return *x;
            const_cast<TF_ProdutosDetalhe*>(this)->MontaRestante();
        }
        SemPagina();
    }
    // Whether the pages of "Ficha Técnica", "Comercial" and "Fiscal" are made: they are when one
    // of them is first shown (or a page of theirs is asked for), never at the editor's opening.
    bool RestanteMontado() const { return restanteMontado_; }
    // Makes them now (once); after the editor's show, with the show's steps for their controls.
    void MontaRestante();

    // Operations.
    void carregaSituacaoAprovacao();
    void aplicaPermissoes();
    static void HabilitaContainer(QWidget* container, bool editavel);
    void OnCommitProdutosDetalhe(bool excluindo);
    QString SituacaoAprovacao() const { return vSituacaoAprovacao; }
    // The data controls of the product row outside every container: open to a user who may
    // save, read only otherwise (their own read-only state kept).
    void AplicaForaDosContainers();

    // The product code: its entry keeps the code it had, its exit checks it and generates the
    // main barcode.
    void DBEdit1Enter(QObject* sender);
    void DBEdit1Exit(QObject* sender);
    void GeraCodigoBarras();

    // Handlers.
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;
    void FormDestroy() override;
    void B_NovoClick() override;
    void Novo1Click() override;
    void B_GravaClick() override;
    virtual void B_ImprimirFichaTecnicaClick();
    void Q_BloqueioAfterOpen(db::DataSet& ds);

protected:
    // The show's reads (PreparaLeituras), sent with the rights read when the list opens a
    // product to change.
    std::vector<db::Query*> LeiturasIniciais() override { return PreparaLeituras(); }

private:
    // Makes the window's controls, its pages and their rules, once, on the first entry (new,
    // change, the record's before-post or a show): the list creates the editor hidden.
    void Monta();
    bool montado_ = false;
    bool restanteMontado_ = false;
    bool exibido_ = false;  // the show ran since the window was made
    // The show's steps for the controls of the pages made later: what the show found in the
    // record and its reads, applied to them once they are made.
    void ExibeRestante(bool depois);
    void ColunasDoHistoricoBloqueio();
    std::vector<produto::filhas::PaginaProduto*> paginasRestantes_;
    size_t consultasAoAbrir_ = 0, leiturasAoAbrir_ = 0;  // the context's lists and reads of the first pages
    struct ExibidoAoAbrir {
        bool taras = false;           // the employee may change the tares
        bool contaCorrente = false;   // the product has a stock account
        bool validarEan = false;      // the configuration generates the bar code
        bool certificado = false;     // the fiscal classification asks for a certificate
    } exibidoAoAbrir_;
    std::unique_ptr<produto::paginas::PaginaInformacoesBasicas> basicas_;
    std::unique_ptr<produto::paginas::PaginaGeral> geral_;
    std::unique_ptr<produto::paginas::PaginaComercial> comercial_;
    std::unique_ptr<produto::paginas::PaginaFiscal> fiscal_;
    std::unique_ptr<produto::paginas::MovimentacaoNasPaginas> movimentacao_;
    // The show's rules of the field pages (their controls' part once they are made).
    void ExibeRegrasCampos();
    void ExibeControlesDaFicha();
    // The family's default of the fiscal page's EFD type or ICMS group, with that exit (a refusal
    // makes the page, to focus its edit).
    void PadraoFiscalDaFamilia(const QString& coluna, QObject* sender);
    // The stock counting option before its last change (kept by the column's validation hook,
    // which LembraApuracao installs): a refused choice goes back to it.
    QVariant apuracaoAntes_;
    void LembraApuracao(bool liga);
    // The index in Direitos.Containers() from which the containers are those of the pages made later.
    size_t containersRestantes_ = 0;
    std::vector<std::unique_ptr<produto::filhas::PaginaProduto>> paginas_;
    [[noreturn]] static void SemPagina();
    // The reads the show opens together: the look-up lists, the block history, the pages'
    // child queries and reads (Contexto.ConsultasParaAbrir), the employee's tare right, the
    // stock account, the bar-code rule, the fiscal classification and the labels in stock;
    // closed and keyed for the current product row. The last five are held in leituras_.
    std::vector<db::Query*> PreparaLeituras();
    struct LeiturasExibir;
    std::unique_ptr<LeiturasExibir> leituras_;
    // Whether labels of the product are in stock, from the show's read when it is the current
    // product's (taken once), otherwise read now.
    bool EtiquetasEmEstoqueAoExibir();
    // The close question: not asked while the save button is disabled (the changes are
    // dropped); a save answered Yes is followed by the child-table check and a new revision.
    bool OfereceGravacaoAoFechar() const override;
    void DepoisDeGravarAoFechar() override;
    // The language and GTIN lists the save requires: the page's, or, while its page is not
    // made, the record's own two lists (over a context of their own, the show never opens them).
    produto::TabelasFilhasProduto TabelasFilhas() const;
    struct ListasDaConferencia;
    std::unique_ptr<ListasDaConferencia> conferencia_;
    // The context's save-first: the editor's save, with the record's check of the language and
    // GTIN rows off during it when `validarFilhas` is false (on again however the save ends).
    void GravaProduto(bool validarFilhas);
    // The research-and-development right, which unlocks the technical-sheet pages.
    bool CondicaoPD() const { return Direitos.Permite(produto::Direito::PesquisaDesenvolvimento); }
    QString vSituacaoAprovacao = QStringLiteral("A");
    QHash<QWidget*, bool> somenteLeituraProprio_;  // the free controls' own read-only state
    int observadorEscritas_ = 0;                   // the user's writes into the product row
    bool gravou = false;
};
