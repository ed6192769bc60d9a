#pragma once
// TF_ProdutosDetalhe: the product editor ("Detalhes Produto"), the one window in which a
// product is created and changed. Base: TF_DetailGrid2.
//
// The product list creates it once and opens it through NovoRegistro and AlteraRegistro on
// its Q_Produto; every data control is bound to the list's DSQ_Produto, so the editor edits
// the list's current row in place and saves it through the base's Grava (the record rules
// of catalogue/RegrasProduto.h run on the post; OnCommitProdutosDetalhe is the commit hook).
//
// Rights (the list's vPermissaoProdutoPD and vPermissaoProdutoFISCAL) and the product's
// approval state decide which containers are editable (carregaSituacaoAprovacao,
// aplicaPermissoes): a product awaiting approval is read only everywhere; otherwise each
// container follows its right. Controls outside those containers are read only for a user
// without the research-and-development right, and a user with neither right cannot save;
// the record rules refuse any stored column changed without its right whatever control
// changed it.
//
// Reads: ORVEX_VEN.V_PRODUTO (through the list), ORVEX_MAT.TIPO_EMBALAGEM,
// ORVEX_VEN.TIPO_CONSERVACAO, ORVEX_VEN.PRODUTO_PCP with ORVEX_PCP.IDIOMA, ORVEX_VEN.PRODUTO_EAN,
// ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL with ORVEX_GER.HISTORICO_WORKFLOW, ORVEX_RH.FUNCIONARIO,
// ORVEX_VEN.CONTA_CORRENTE_PRODUTO, ORVEX.CONFIG_ORVEX. Writes ORVEX_VEN.PRODUTO through the
// list's update statements.
#include <QLabel>

#include "C_DetailGrid2.h"
#include "catalogue/ProdutosDetalheFilhas.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/Grid.h"
#include "ui/Widgets.h"

class TF_Produtos;
class TF_ProdutosDetalheComposicaoCertificado;
class TF_ProdutosDetalheTabelaNutricional;
class TFichaTecnicaInsumos;

class TF_ProdutosDetalhe : public TF_DetailGrid2 {
public:
    explicit TF_ProdutosDetalhe(TF_Produtos& lista, QWidget* owner = nullptr);
    ~TF_ProdutosDetalhe() override;

    TF_Produtos& Lista;

    // State the record rules and the webhook push share.
    double V_PERMITE_ALTERAR_TARA_PRODUTO = 0;
    double v_codigo_produto_old = 0;
    bool V_ALTERANDO_ESTOQUE = false;
    QString Tipo_Operacao = QStringLiteral("N");
    QString EnviaWebHooks = QStringLiteral("N");
    int novo_subgrupo = 0;

    // Tool bar.
    ui::SpeedButton* B_ImprimirFichaTecnica;

    // Header.
    ui::Panel* Panel5;
    ui::DBEdit* DBEdit1;
    ui::DBEdit* DBEdit8;
    ui::DBText* txtCodigoMaterialInterno;
    ui::Panel* pnlSituacao;

    // Pages.
    ui::PageControl* PageControl2;
    ui::TabSheet* TabInformacoesBasica;
    ui::TabSheet* TabFichaTecnica;
    ui::TabSheet* TabComercial;
    ui::TabSheet* tabFiscal;
    ui::TabSheet* tabHistoricoAlteracao;
    ui::TabSheet* tabHistoricoBloqueio;

    ui::PageControl* pgEstoque;
    ui::TabSheet* tabEstoque;
    ui::TabSheet* tabConversaoUnidades;
    ui::TabSheet* tabCompra;
    ui::Panel* Panel3;  // the fields of "Informações Básicas" above the stock pages

    ui::PageControl* pgFichaTecnica;
    ui::TabSheet* TabGeral;
    ui::TabSheet* tabInsumos;
    // The "Insumos" tab: the tree of the product's technical sheet and its item commands.
    TFichaTecnicaInsumos* Insumos = nullptr;
    ui::TabSheet* TabIdiomas;
    ui::TabSheet* tabPadraoMicrobiologico;
    ui::TabSheet* tabCaracteristicasQualidade;
    ui::TabSheet* TabSheet19;
    ui::TabSheet* tabCaracteristicasProduto;
    ui::TabSheet* tabFichaEmbalagemPrimaria;
    ui::TabSheet* tabFichaEmbalagemSecundaria;

    ui::Panel* Panel15;
    ui::PageControl* pgMovimentacao;
    ui::TabSheet* tabTaras;
    ui::TabSheet* tabEmbalagem;
    ui::TabSheet* tabPeso;
    ui::TabSheet* tabEtiquetas;
    ui::TabSheet* tabEstocagem;
    ui::TabSheet* tabRend;
    ui::TabSheet* tbsRotulo;
    ui::TabSheet* TabMovimentacao;

    ui::PageControl* pgProdutosComercial;
    ui::TabSheet* tabExpedicao;
    ui::TabSheet* tabComposicao;
    ui::TabSheet* tabGtin;
    ui::TabSheet* tabSimilares;

    ui::PageControl* PageControl1;
    ui::TabSheet* tabFaturamento;
    ui::TabSheet* tabEFD;
    ui::TabSheet* tabCertificado;
    ui::TabSheet* tabCombustivel;

    // Containers of the rights (besides the pages above).
    ui::Panel* pnlBotaoIdiomas;
    ui::Panel* pnlBotaoMicrobiologio;
    ui::Panel* pnlBotaoQualidade;
    ui::Panel* pnlBotaoTabelaNutricional;
    QGroupBox* GroupBox1;
    ui::Panel* pnlBotaoProduto;
    ui::Panel* pnlBotaoEmbalagemPrimaria;
    ui::Panel* pnlBotaoEmbalagemSecundaria;
    QGroupBox* GroupBox5;
    QGroupBox* GroupBox6;
    QGroupBox* GroupBox12;
    QGroupBox* GroupBox13;
    ui::Panel* Panel11;
    ui::Panel* Panel2;
    ui::Panel* F_Produto_Detalhe_Cortes;
    ui::Panel* Panel7;
    ui::Panel* Panel28;
    ui::Panel* pnlBotaoGTIN;
    ui::Panel* pnlBotaoSimilares;
    ui::Panel* pnlBotaoSimilaresPallet;
    ui::Panel* Panel14;
    ui::Panel* pnlBotaoCertificadoGuiaTransito;
    ui::Panel* Panel4;
    ui::Panel* Panel19;
    ui::Panel* Panel1;
    ui::Panel* pnlBotaoEstoque;
    ui::Panel* pnlBotaoConversaoUnidade;
    ui::Panel* pnlBotaoCompra;

    // Controls this window's own rules set.
    ui::DBEdit* dbPesoBrt;
    ui::DBEdit* dbPesoLiq;
    ui::DBEdit* dbEspecie;
    ui::DBRadioGroup* DBRGTipoClassificacao;
    ui::DBEdit* DBEdit3;
    ui::SpeedButton* b_unid_peso;
    ui::DBEdit* DBEdit6;
    ui::DBEdit* DBEdit7;
    ui::SpeedButton* b_embalagem;
    ui::DBLookupComboBox* DBLookupComboBox1;
    ui::DBSpinEdit* cxDBSpinEdit1;
    ui::DBEdit* edtCategoriaSIF;
    ui::DBLookupComboBox* DBLookupComboBoxmoviment;
    ui::DBLookupComboBox* DBLookupComboBoxtipolinha;
    ui::DBLookupComboBox* cmbTipoPeca;
    ui::DBLookupComboBox* cmbTipoEmbalagem;
    ui::DBEdit* DBEdit12;
    ui::DBEdit* DBEdit13;
    ui::DBEdit* DBEdit38;
    ui::DBEdit* dbTaraGancheira;
    ui::DBCheckBox* dbCkGancheira;
    ui::DBEdit* edtTaraVara;
    ui::DBEdit* edtBalancim;
    ui::DBCheckBox* chkUtilizaRecipienteIndustrial;
    ui::DBEdit* DBEdit18;
    ui::DBEdit* DBEdit17;
    ui::DBEdit* edtCamara;
    ui::DBEdit* DBEdit4;
    ui::GridView* cxgRegistroRotulo;
    QLabel* lblNomeDocumento;
    ui::DBRadioGroup* rgApuracaoExpedicao;
    ui::DBEdit* DBEdit2;
    ui::DBEdit* DBEdit16;
    ui::DBEdit* dbGrpICMS;
    ui::DBText* DBText9;
    ui::DBCheckBox* DBCheckBox1;
    ui::DBCheckBox* DBCheckBox3;
    ui::DBCheckBox* DBCheckBox4;
    QLabel* Label15;
    QLabel* Label17;
    QLabel* Label18;
    ui::DBEdit* DBEdit10;
    ui::DBEdit* DBEdit11;
    QDateEdit* dedtDataInicial;
    QDateEdit* dedtDataFinal;
    ui::SpeedButton* btnAbrirFotoProduto;
    ui::SpeedButton* btnAbrirFotoEmbalagemPrimaria;
    ui::SpeedButton* btnAbrirFotoEmbalagemSecundaria;
    ui::GridView* cxGridFotos;
    ui::GridView* cxGridEmbalagensFoto;
    ui::GridView* cxGridEmbalagemSecundaria;
    ui::GridView* cxGridIdiomas;
    ui::GridView* cxGridTabelaNutricional;
    ui::GridBase* cxGridDBTableViewFotos;
    ui::GridBase* cxGridDBTableViewEmbalagensFoto;
    ui::GridBase* cxGridEmbalagemSecundariaDBTV;
    ui::GridBase* cxGridDBTableViewIdiomas;
    ui::GridBase* cxGridDBTableViewTabelaNutricional;
    ui::GridView* cxGridBloqueio;
    ui::GridBase* cxGridBloqueioDBBTV;

    // List queries and child queries.
    db::Query Q_TipoPeca, Q_TipoEmbalagem, Q_Tipo_Conservacao, Q_movimentacao, Q_Tipolinha;
    db::Query Q_Descricao, Q_EAN13, Q_Bloqueio;
    db::DataSource DS_TipoPeca{&Q_TipoPeca}, DS_TipoEmbalagem{&Q_TipoEmbalagem},
        DS_Tipo_Conservacao{&Q_Tipo_Conservacao}, DS_movimentacao{&Q_movimentacao}, DS_Tipolinha{&Q_Tipolinha},
        DS_Descricao{&Q_Descricao}, DS_EAN13{&Q_EAN13}, DS_Bloqueio{&Q_Bloqueio};

    // Operations.
    void carregaSituacaoAprovacao();
    void aplicaPermissoes();
    static void HabilitaContainer(QWidget* container, bool editavel);
    static double arredondaValor(int decimais, double valor);
    bool existePedidoExpedido(double sequencialProduto, double codigoEmpresa);
    void OnCommitProdutosDetalhe(bool excluindo);
    QString SituacaoAprovacao() const { return vSituacaoAprovacao; }
    // The containers of the rights table with the right each follows.
    struct ContainerDireito {
        QWidget* container;
        bool fiscal;  // false: research and development
    };
    std::vector<ContainerDireito> ContainersDireitos() const;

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

    // ---- Child-table pages (catalogue/ProdutosDetalheFilhas.h): the child queries the show
    // opens, and the change history.
    std::vector<produto::filhas::ConsultaFilha> ConsultasFilhas;
    std::vector<QPointer<ui::Form>> JanelasFilhas;
    db::Query Q_Historico;
    db::DataSource DS_Historico{&Q_Historico};
    ui::SpeedButton* b_executa = nullptr;
    ui::GridView* grdHistorico = nullptr;
    virtual void b_executaClick();
    // Builds the child lists of the pages (called at the end of the constructor).
    void MontaFilhas();

    // ---- Certificate composition, nutrition table, label registrations and label settings,
    // quality patterns and photos (catalogue/ProdutosDetalheFichaFilhas.cpp).
    db::Query Q_Composicao_Certificado, Q_Tabela_Nutricional, Q_RegistroRotulo, Q_PadraoProduto, Q_ImagemFichaTecnica;
    db::UpdateSQL Upd_Composicao_Certificado, Upd_Tabela_Nutricional, Upd_RegistroRotulo, Upd_PadraoProduto,
        Upd_ImagemFichaTecnica;
    db::DataSource DS_Composicao_Certificado{&Q_Composicao_Certificado}, DS_Tabela_Nutricional{&Q_Tabela_Nutricional},
        DS_RegistroRotulo{&Q_RegistroRotulo}, DS_PadraoProduto{&Q_PadraoProduto},
        DS_ImagemFichaTecnica{&Q_ImagemFichaTecnica};
    TF_ProdutosDetalheComposicaoCertificado* F_ProdutosDetalheComposicaoCertificado = nullptr;
    TF_ProdutosDetalheTabelaNutricional* F_ProdutosDetalheTabelaNutricional = nullptr;
    produto::filhas::ListaMontada lstCertificado, lstTabelaNutricional, lstRegistroRotulo, lstPadraoMicrobiologico,
        lstCaracteristicasQualidade, lstFotos, lstEmbalagensFoto, lstEmbalagemSecundaria;
    ui::GridView* cxGridCertificado = nullptr;
    ui::SpeedButton *btnAddCertificado = nullptr, *btnAlteraCertificado = nullptr, *btnExcluiCertificado = nullptr;
    ui::SpeedButton *b_adiciona_tabela = nullptr, *b_Modifica_tabela = nullptr, *b_Exclui_tabela = nullptr,
                    *b_copiar = nullptr;
    ui::SpeedButton *pbtNovoRotulo = nullptr, *sbtnAlteraRotulo = nullptr, *sbtnExcluiRotulo = nullptr;
    ui::SpeedButton *btnAddMicrobiologico = nullptr, *btnCopiaMicrobiologico = nullptr,
                    *btnCopiaCaracteristicasQualidade = nullptr;
    ui::SpeedButton *btnAdicionarFotoProduto = nullptr, *btnAlterarFotoProduto = nullptr,
                    *btnExcluirFotoProduto = nullptr;
    ui::GridView *grdPadraoMicrobiologico = nullptr, *grdCaracteristicasQualidade = nullptr;
    ui::DBEdit* edtIdioma = nullptr;
    ui::SpeedButton* btnIdioma = nullptr;
    ui::DBText* txtIdioma = nullptr;
    ui::DBCheckBox *chkMultiplasEtiquetas = nullptr, *chkMultiplasEtiquetasImrprime = nullptr;
    void MontaFichaFilhas();
    // Certificate composition.
    virtual void btnAddCertificadoClick();
    virtual void btnAlteraCertificadoClick();
    virtual void btnExcluiCertificadoClick();
    void Q_Composicao_CertificadoAfterOpen(db::DataSet& ds);
    void Q_Composicao_CertificadoAfterInsert(db::DataSet& ds);
    void Q_Composicao_CertificadoBeforePost(db::DataSet& ds);
    // Nutrition table.
    virtual void b_adiciona_tabela_Click();
    virtual void b_Modifica_tabela_Click();
    virtual void b_Exclui_tabela_Click();
    virtual void b_copiar_Click();
    void Q_Tabela_NutricionalAfterInsert(db::DataSet& ds);
    // Label registrations, label language, multiple labels.
    virtual void pbtNovoRotuloClick();
    virtual void sbtnAlteraRotuloClick();
    virtual void sbtnExcluiRotuloClick();
    void Q_RegistroRotuloBeforeOpen(db::DataSet& ds);
    void Q_RegistroRotuloAfterInsert(db::DataSet& ds);
    virtual void btnIdiomaClick();
    virtual void edtIdiomaExit(QObject* sender);
    virtual void chkMultiplasEtiquetasClick();
    void controlaMultiplasEtiquetas();
    // Quality patterns.
    virtual void btnAddMicrobiologicoClick();
    virtual void btnAlteraMicrobiologicoClick();
    virtual void btnExcluiMicrobiologicoClick();
    virtual void btnCopiaMicrobiologicoClick();
    void Q_PadraoProdutoAfterInsert(db::DataSet& ds);
    void Q_PadraoProdutoAfterPost(db::DataSet& ds);
    // Photos.
    virtual void btnAdicionarFotoProdutoClick();
    virtual void btnAlterarFotoProdutoClick();
    virtual void btnExcluirFotoProdutoClick();
    virtual void btnAbrirFotoProdutoClick();
    virtual void cxGridDBColumn23PropertiesButtonClick();
    void Q_ImagemFichaTecnicaAfterInsert(db::DataSet& ds);
    void Q_ImagemFichaTecnicaBeforePost(db::DataSet& ds);
    void Q_ImagemFichaTecnicaAfterPost(db::DataSet& ds);
    void focaGradeFotos();
    QString identificaTipoImagem(const QString& caminho);
    // How the photo's file is chosen and how a stored photo is opened; tests replace them.
    // Empty: the open dialog, and the desktop's program for the file's kind.
    static std::function<QString(QWidget* pai, const QString& filtro)>& EscolheArquivoImagem();
    // The quality-pattern or photo page shown: its list opened for the product and the page's type.
    void AbreListaDaPagina();

private:
    bool CondicaoPD() const;
    QString vSituacaoAprovacao = QStringLiteral("A");
    bool alterandoRendimentoComposicao = false;
    QString caminhoFisicoImagem;
    bool alterouImagem = false;
    bool gravou = false;
};
