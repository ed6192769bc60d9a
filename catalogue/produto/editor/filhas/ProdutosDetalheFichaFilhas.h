#pragma once
// PaginaFichaTecnica: the product editor's technical-sheet lists and the tabs they fill, each
// tab built whole, in row order:
//  - "Fiscal" › "Certificado e Guia de Trânsito" (tabCertificado): the product's certificate
//    description, then the certificate composition;
//  - "Ficha Técnica" › "Tabela Nutricional" (TabSheet19): the nutrition lines, then the
//    product's ingredients;
//  - "Ficha Técnica" › "Geral" › "Registro Rótulo" (tbsRotulo): the product's own label
//    registration, then the registrations per company;
//  - "Padrão Microbiológico" and "Características Qualidade": the quality patterns, typed in
//    their grids;
//  - "Características Produto", "Embalagem Primária", "Embalagem Secundária": the product row's
//    texts of the page, then the page's photos, typed in their grids.
// It also makes the label language of "Etiquetas" and the multiple-label option of "Expedição"
// (their rows are laid out with the field rows of those tabs by the editor's field pages,
// catalogue/produto/editor/PaginaGeral.cpp and PaginaComercial.cpp).
//
// Certificate and nutrition rows are edited in record windows made once with the page; a label
// registration in a window made for each operation, after which the product's technical-sheet
// revision is renewed (RenovaRevisao). Patterns and photos are typed in their grids, in the row
// that the add or change button opened, and each post or delete is written at once. The
// nutrition table and the patterns can be copied from another product by one statement committed
// on its own.
//
// A photo is stored as the bytes of the chosen file, which must hold a PNG (read from its
// bytes, never from its name). A stored photo is opened from a folder private to this process,
// under a name made from its row id, so that photos of the same file name never replace each
// other.
//
// A PaginaProduto: its maker (CriaPaginaDe<PaginaFichaTecnica>) makes its tabs on the editor's page
// controls and hands it the editor's shared ones, then the page over them; the data are the
// classes of catalogue/produto/editor/filhas/DadosFichaFilhas.h, which the page owns.
#include <QGroupBox>
#include <functional>
#include <vector>

#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "catalogue/produto/editor/filhas/DadosFichaFilhas.h"
#include "catalogue/produto/editor/filhas/PaginaProduto.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFilhas.h"
#include "ui/DBControls.h"
#include "ui/Grid.h"
#include "ui/Widgets.h"

class TF_ProdutosDetalheComposicaoCertificado;
class TF_ProdutosDetalheTabelaNutricional;
class TF_ProdutosDetalhe_Rotulo;

namespace produto::filhas {

// The editor's tab sheets the page fills (empty when handed over), and the page control of the
// technical sheet whose page decides the pattern and photo type.
struct AbasFichaTecnica {
    ui::TabSheet* tabCertificado;
    ui::TabSheet* TabSheet19;  // nutrition table
    ui::TabSheet* tbsRotulo;
    ui::TabSheet* tabEtiquetas;  // shared: the label language is made here, laid out by PaginaGeral::Monta
    ui::TabSheet* tabExpedicao;  // shared: the multiple-label option goes first
    ui::PageControl* pgFichaTecnica;
    ui::TabSheet* tabPadraoMicrobiologico;
    ui::TabSheet* tabCaracteristicasQualidade;
    ui::TabSheet* tabCaracteristicasProduto;
    ui::TabSheet* tabFichaEmbalagemPrimaria;
    ui::TabSheet* tabFichaEmbalagemSecundaria;
};

class PaginaFichaTecnica : public PaginaProduto {
public:
    PaginaFichaTecnica(ContextoProduto& contexto, const AbasFichaTecnica& abas);
    PaginaFichaTecnica(const PaginaFichaTecnica&) = delete;
    PaginaFichaTecnica& operator=(const PaginaFichaTecnica&) = delete;

    ContextoProduto& Contexto;
    DadosComposicaoCertificado Certificado;
    DadosTabelaNutricional Nutricional;
    DadosRegistroRotulo Rotulo;
    DadosPadraoProduto Padrao;
    DadosImagemFichaTecnica Imagem;
    // Renews the product's technical-sheet revision (after each label-registration operation).
    std::function<void()> RenovaRevisao;

    // What the research-and-development right allows now of the nutrition grid, the label
    // registrations and the product's registration field; the open-photo buttons stay enabled.
    void AplicaDireitos() override;
    // The editor's show: the second multiple-label option only with the first.
    void Exibe() override;

    // ---- certificate composition
    ui::Panel* Panel4;  // the product's certificate description (shown for a classification with certificate)
    ui::DBMemo* mmoDescricaoCertificado;
    ui::Panel* pnlBotaoCertificadoGuiaTransito;
    ListaMontada lstCertificado;
    ui::GridView* cxGridCertificado = nullptr;
    ui::SpeedButton *btnAddCertificado = nullptr, *btnAlteraCertificado = nullptr, *btnExcluiCertificado = nullptr;
    TF_ProdutosDetalheComposicaoCertificado* F_ProdutosDetalheComposicaoCertificado = nullptr;
    void btnAddCertificadoClick();
    void btnAlteraCertificadoClick();
    void btnExcluiCertificadoClick();

    // ---- nutrition table
    ui::Panel* pnlBotaoTabelaNutricional;
    ListaMontada lstTabelaNutricional;
    ui::GridView* cxGridTabelaNutricional = nullptr;
    ui::GridBase* cxGridDBTableViewTabelaNutricional = nullptr;
    ui::SpeedButton *b_adiciona_tabela = nullptr, *b_Modifica_tabela = nullptr, *b_Exclui_tabela = nullptr,
                    *b_copiar = nullptr;
    ui::DBMemo* mmoIngredientes = nullptr;  // INGREDIENTES, below the nutrition lines
    TF_ProdutosDetalheTabelaNutricional* F_ProdutosDetalheTabelaNutricional = nullptr;
    void b_adiciona_tabela_Click();
    void b_Modifica_tabela_Click();
    void b_Exclui_tabela_Click();
    void b_copiar_Click();

    // ---- label registrations
    ui::Panel* Panel1;   // the product's own registration
    ui::DBEdit* DBEdit4;  // REGISTRO_ROTULO of the product row
    ui::Panel* Panel19;
    ListaMontada lstRegistroRotulo;
    ui::GridView* cxgRegistroRotulo = nullptr;
    ui::SpeedButton *pbtNovoRotulo = nullptr, *sbtnAlteraRotulo = nullptr, *sbtnExcluiRotulo = nullptr;
    void pbtNovoRotuloClick();
    void sbtnAlteraRotuloClick();
    void sbtnExcluiRotuloClick();

    // ---- label language ("Etiquetas") and multiple labels ("Expedição"): columns of the product row
    ui::DBEdit* edtIdioma = nullptr;
    ui::SpeedButton* btnIdioma = nullptr;
    ui::DBText* txtIdioma = nullptr;
    ui::DBCheckBox *chkMultiplasEtiquetas = nullptr, *chkMultiplasEtiquetasImrprime = nullptr;
    // A code that names no language is refused; 0 or nothing clears the language's name.
    void edtIdiomaExit(QObject* sender);
    void chkMultiplasEtiquetasClick();
    void controlaMultiplasEtiquetas();

    // ---- quality patterns
    ui::Panel* pnlBotaoMicrobiologio;
    ui::Panel* pnlBotaoQualidade;
    ListaMontada lstPadraoMicrobiologico, lstCaracteristicasQualidade;
    ui::GridView *grdPadraoMicrobiologico = nullptr, *grdCaracteristicasQualidade = nullptr;
    ui::SpeedButton *btnAddMicrobiologico = nullptr, *btnCopiaMicrobiologico = nullptr,
                    *btnCopiaCaracteristicasQualidade = nullptr;
    void btnAddMicrobiologicoClick();
    void btnAlteraMicrobiologicoClick();
    void btnExcluiMicrobiologicoClick();
    void btnCopiaMicrobiologicoClick();

    // ---- photos
    QGroupBox *GroupBox1, *GroupBox5, *GroupBox6, *GroupBox12, *GroupBox13;
    ui::Panel *pnlBotaoProduto, *pnlBotaoEmbalagemPrimaria, *pnlBotaoEmbalagemSecundaria;
    ui::SpeedButton *btnAbrirFotoProduto = nullptr, *btnAbrirFotoEmbalagemPrimaria = nullptr,
                    *btnAbrirFotoEmbalagemSecundaria = nullptr;
    ListaMontada lstFotos, lstEmbalagensFoto, lstEmbalagemSecundaria;
    ui::GridView *cxGridFotos = nullptr, *cxGridEmbalagensFoto = nullptr, *cxGridEmbalagemSecundaria = nullptr;
    ui::GridBase *cxGridDBTableViewFotos = nullptr, *cxGridDBTableViewEmbalagensFoto = nullptr,
                 *cxGridEmbalagemSecundariaDBTV = nullptr;
    ui::SpeedButton *btnAdicionarFotoProduto = nullptr, *btnAlterarFotoProduto = nullptr,
                    *btnExcluirFotoProduto = nullptr;
    void btnAdicionarFotoProdutoClick();
    void btnAlterarFotoProdutoClick();
    void btnExcluirFotoProdutoClick();
    void btnAbrirFotoProdutoClick();
    // The file cell's button: picks the row's file (only for a row the add or change button
    // opened, while the grid may change).
    void cxGridDBColumn23PropertiesButtonClick();
    void focaGradeFotos();
    QString identificaTipoImagem(const QString& caminho);
    // How the photo's file is chosen; tests replace it. Empty: the open dialog.
    static std::function<QString(QWidget* pai, const QString& filtro)>& EscolheArquivoImagem();

    // The quality-pattern or photo page shown: its list opened for the product and the page's type.
    void AbreListaDaPagina();

private:
    void MontaCertificado(ui::TabSheet* aba);
    void MontaTabelaNutricional(ui::TabSheet* aba);
    void MontaRegistroRotulo(ui::TabSheet* aba);
    void MontaIdiomaEtiqueta(ui::TabSheet* aba);
    void MontaMultiplasEtiquetas(ui::TabSheet* aba);
    ListaMontada MontaPadrao(ui::TabSheet* aba, ui::Panel*& painel, const char* nomePainel, const char* grade,
                             const char* visao, const char* add, const char* altera, const char* exclui,
                             const char* copia, const char* dicaCopia);
    void MontaPadroes();
    void MontaFotos();
    // Runs one operation on a label-registration window made for it, then renews the revision.
    void OperacaoRotulo(const std::function<void(TF_ProdutosDetalhe_Rotulo&)>& operacao);
    QString TipoPadrao() const;
    QString TipoImagemDaPagina() const;

    AbasFichaTecnica abas_;
};

}  // namespace produto::filhas
