#include "catalogue/produto/editor/U_ProdutosDetalhe.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "catalogue/produto/editor/MovimentacaoNasPaginas.h"
#include "catalogue/produto/editor/PaginaComercial.h"
#include "catalogue/produto/editor/PaginaFiscal.h"
#include "catalogue/produto/editor/PaginaGeral.h"
#include "catalogue/produto/editor/PaginaInformacoesBasicas.h"
#include "catalogue/produto/editor/RegrasCamposProduto.h"
#include "catalogue/produto/editor/RegrasMovimentacaoProduto.h"
#include "catalogue/produto/editor/filhas/FichaTecnicaInsumos.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheComposicao.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFichaFilhas.h"
#include "catalogue/produto/editor/filhas/DadosMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "catalogue/relatorio/U_RFichaTecnica.h"
#include "catalogue/integracao/Webhooks_API_Produtos.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "ui/ControlWrite.h"

namespace {

const char* const SQL_TIPO_EMBALAGEM = R"(SELECT *
  FROM ORVEX_MAT.TIPO_EMBALAGEM)";

const char* const SQL_TIPO_CONSERVACAO = R"(SELECT ID_TIPO_CONSERVACAO, DESCRICAO FROM ORVEX_VEN.TIPO_CONSERVACAO)";

const char* const SQL_BLOQUEIO = R"(SELECT H.ID_HISTORICO_BLOQUEIO_MATERIAL
      ,H.DATA
      ,H.MOTIVO
      ,DECODE(H.TIPO, 'B', 'Bloqueio', 'Desbloqueio') TIPO
      ,H.USUARIO
      ,H.SITUACAO_APROVACAO
      ,H.USUARIO_APROVACAO
      ,H.DATA_APROVACAO
      ,DECODE(H.TIPO, 'D', DECODE(NVL(H.SITUACAO_APROVACAO, 'A'), 'A', 'Aprovado', 'R', 'Reprovado', 'Aguardando Aprovação'), '') DESCRICAO_SITUACAO_APROVACAO
      ,(SELECT CAST(STRING_AGG(HIS.COMENTARIOS, ',') AS VARCHAR(512)) DESCRICAO_OP
          FROM ORVEX_GER.HISTORICO_WORKFLOW HIS
         WHERE ID_TABELA_BASE IN (21, 22)
           AND H.ID_HISTORICO_BLOQUEIO_MATERIAL = HIS.CHAVE
           AND RESPOSTA = 'N'
           AND H.SITUACAO_APROVACAO = 'R') DESCRICAO_OPS
  FROM ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL H
 WHERE H.CODIGO_MATERIAL = :CODIGO_MATERIAL
 ORDER BY H.DATA DESC)";

const char* const SQL_TARA_FUNCIONARIO = R"( SELECT /*PRG# 1737*/ F.PERMITE_ALTERAR_TARA_PRODUTO 
   FROM ORVEX_RH.FUNCIONARIO F 
  WHERE F.USERNAME = SESSION_USER )";

const char* const SQL_CONTA_CORRENTE = R"(Select /*PRG# 1737*/ 1 
  from orvex_ven.conta_corrente_produto cc
 where cc.sequencial_produto = :SEQUENCIAL_PRODUTO
 LIMIT 1)";

const char* const SQL_VALIDAR_EAN = "SELECT VALIDAR_EAN_PRODUTO FROM ORVEX.CONFIG_ORVEX";

// Caps every edit of the product row at what its column holds (a smaller limit the editor set
// stays): past it the save would fail naming the column. The lengths are the session's.
void LimitaPelasColunas(QWidget& editor, db::DataSource* fonte) {
    const QVariantHash tamanhos = ValorConstanteSessao(TamanhoColunasProduto()).toHash();
    // DBEdit has no meta-object of its own: findChildren would hand every QLineEdit (those inside
    // combos and spin boxes too) over as one.
    for (QLineEdit* l : editor.findChildren<QLineEdit*>()) {
        auto* e = dynamic_cast<ui::DBEdit*>(l);
        if (!e || e->DataSource() != fonte) continue;
        const int n = tamanhos.value(e->DataField().toUpper()).toInt();
        if (n > 0 && n < e->maxLength()) e->setMaxLength(n);
    }
}

}  // namespace

using namespace produto::montagem;

struct TF_ProdutosDetalhe::ListasDaConferencia {
    explicit ListasDaConferencia(TF_ProdutosDetalhe& e)
        : contexto(e.Dados.Q_Produto, e.Dados.DSQ_Produto, e.Direitos, &e, [](bool) {}), descricao(contexto), ean13(contexto) {}
    produto::filhas::ContextoProduto contexto;
    produto::filhas::DadosDescricao descricao;
    produto::filhas::DadosEan13 ean13;
};

struct TF_ProdutosDetalhe::LeiturasExibir {
    db::Query tara, contaCorrente, validarEan, classificacao, etiquetas;
};

TF_ProdutosDetalhe::TF_ProdutosDetalhe(TProdutoDados& dados, QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_ProdutosDetalhe")),
      Dados(dados),
      v_codigo_produto_old(dados.Edicao.codigoAnterior),
      V_ALTERANDO_ESTOQUE(dados.Edicao.alterandoEstoque),
      Tipo_Operacao(dados.Edicao.tipoOperacao),
      EnviaWebHooks(dados.Edicao.enviaWebHooks),
      Q_TipoPeca(QStringLiteral("Q_TipoPeca"),
                 {{QStringLiteral("ID_TIPO_PECA"), ListaConstante::Tipo::Inteiro},
                  {QStringLiteral("DESCRICAO"), ListaConstante::Tipo::Texto}},
                 {{std::nullopt, std::nullopt},
                  {QStringLiteral("1"), QStringLiteral("Traseiro")},
                  {QStringLiteral("2"), QStringLiteral("PA")},
                  {QStringLiteral("3"), QStringLiteral("Dianteiro")},
                  {QStringLiteral("4"), QStringLiteral("TR+PA")},
                  {QStringLiteral("5"), QStringLiteral("Corte Menor")},
                  {QStringLiteral("6"), QStringLiteral("DI+TR+PA")}}),
      Q_movimentacao(QStringLiteral("Q_movimentacao"),
                     {{QStringLiteral("ID_TIPO_MOVIMENTACAO"), ListaConstante::Tipo::Texto},
                      {QStringLiteral("DESCRICAO"), ListaConstante::Tipo::Texto}},
                     {{QStringLiteral("M"), QStringLiteral("Manual")}, {QStringLiteral("A"), QStringLiteral("Automático")}}),
      Q_Tipolinha(QStringLiteral("Q_Tipolinha"),
                  {{QStringLiteral("CODIGO"), ListaConstante::Tipo::Inteiro},
                   {QStringLiteral("DESCRICAO"), ListaConstante::Tipo::Texto}},
                  {{QStringLiteral("0"), QStringLiteral("Automático")}, {QStringLiteral("1"), QStringLiteral("Manual")}}),
      Contexto(dados.Q_Produto, dados.DSQ_Produto, Direitos, this, [this](bool validarFilhas) { GravaProduto(validarFilhas); }),
      movimentacao_(std::make_unique<produto::paginas::MovimentacaoNasPaginas>(Contexto, dados)) {
    SetCaption(QStringLiteral("Detalhes Produto"));
    SetClientSize(1000, 640);

    // Tool bar: save, close, print the technical sheet (laid out by tag when shown).
    B_Novo->setEnabled(false);
    Novo1->SetEnabled(false);
    B_ImprimirFichaTecnica = ToolBar1->AddButton(QStringLiteral("B_ImprimirFichaTecnica"), QStringLiteral("&Imprimir"),
                                                 QStringLiteral("Imprimir Ficha Técnica do Produto"), QStyle::SP_FileIcon,
                                                 [this](QObject*) { B_ImprimirFichaTecnicaClick(); });
    QFont negrito = B_ImprimirFichaTecnica->font();
    negrito.setBold(true);
    B_ImprimirFichaTecnica->setFont(negrito);
    ui::SetFontColor(B_ImprimirFichaTecnica, ui::colors::Navy);
    ui::SetTag(B_Novo, 0);
    ui::SetTag(B_Grava, 1);
    ui::SetTag(B_Sair, 2);
    ui::SetTag(B_ImprimirFichaTecnica, 3);

    // Queries.
    auto prepara = [](db::Query& q, const char* nome, const char* sql) {
        q.Name = QLatin1String(nome);
        q.SQL.SetText(QString::fromUtf8(sql));
    };
    prepara(Q_TipoEmbalagem, "Q_TipoEmbalagem", SQL_TIPO_EMBALAGEM);
    prepara(Q_Tipo_Conservacao, "Q_Tipo_Conservacao", SQL_TIPO_CONSERVACAO);
    prepara(Q_Bloqueio, "Q_Bloqueio", SQL_BLOQUEIO);
    leituras_ = std::make_unique<LeiturasExibir>();
    prepara(leituras_->tara, "Q_TaraFuncionario", SQL_TARA_FUNCIONARIO);
    prepara(leituras_->contaCorrente, "Q_ContaCorrente", SQL_CONTA_CORRENTE);
    // The configuration's bar-code rule (as ValorConfiguracao reads it).
    prepara(leituras_->validarEan, "Q_ValidarEan", SQL_VALIDAR_EAN);
    Q_Bloqueio.AfterOpen = [this](db::DataSet& ds) { Q_BloqueioAfterOpen(ds); };
    Contexto.DefineGanchoCommit([this](bool excluindo) { OnCommitProdutosDetalhe(excluindo); });
    // A child page's tab made when first shown, after the show: the show's rights for what it made.
    Contexto.DefineComplemento([this](produto::filhas::PaginaProduto& pagina, size_t desde) {
        if (!exibido_) return;
        const auto& containers = Direitos.Containers();
        for (size_t i = desde; i < containers.size(); ++i)  // a product awaiting approval closes them all
            HabilitaContainer(containers[i].container,
                              !Direitos.AguardandoAprovacao() && Direitos.Permite(containers[i].direito));
        Contexto.AjustaGradesPelosBotoes();
        pagina.AplicaDireitos();
        AplicaForaDosContainers();
        GuardaComoOsOutros();  // a showing to consult, or without the right to change, holds them too
    });
    // The record's before-post reads the edit from the record: this window, the columns written
    // without the right, the lists the save requires.
    Dados.Edicao.janela = this;
    Dados.Edicao.camposSemDireito = [this] { return Direitos.CamposSemDireito(); };
    Dados.Edicao.filhas = [this] { return TabelasFilhas(); };
    // What the user enters in the product row, for the save's rights check.
    observadorEscritas_ = ui::AddControlWriteObserver([this](QObject* controle, db::DataSource* fonte, db::Field& f) {
        if (fonte == &Contexto.FonteProduto()) Direitos.EscritaDoUsuario(controle, f.FieldName());
    });
}

// The header, the tabs and the first page ("Informações Básicas", with its child page, and the
// child pages that add tabs to the editor's own strip): made when the editor is first opened
// (or its edit first asked for), not with the list, which creates the window hidden and may
// never open it; until then no control of it follows the list's row. The pages of "Ficha
// Técnica", "Comercial" and "Fiscal" are made when one of them is first shown (MontaRestante).
void TF_ProdutosDetalhe::Monta() {
    if (montado_) return;
    montado_ = true;
    db::DataSource* fonte = &Dados.DSQ_Produto;
    auto* raiz = Vertical(Client());

    // Header: code, description, internal material code, approval panel.
    Panel5 = new ui::Panel(Client(), QStringLiteral("Panel5"));
    auto* hc = new QHBoxLayout(Panel5);
    hc->setContentsMargins(0, 0, 0, 0);
    DBEdit1 = Edita(Panel5, "DBEdit1", fonte, "CODIGO_PRODUTO");
    DBEdit1->setFixedWidth(90);
    DBEdit8 = Edita(Panel5, "DBEdit8", fonte, "DESCRICAO_PRODUTO");
    DBEdit8->Case = ui::CharCase::Upper;
    txtCodigoMaterialInterno = new ui::DBText(Panel5, QStringLiteral("txtCodigoMaterialInterno"));
    txtCodigoMaterialInterno->Bind(fonte, QStringLiteral("DESCRICAO_CODIGO_MATERIAL"));
    pnlSituacao = new ui::Panel(Panel5, QStringLiteral("pnlSituacao"));
    pnlSituacao->setFixedSize(180, 40);
    pnlSituacao->setFrameShape(QFrame::Box);
    hc->addWidget(ui::MakeLabel(Panel5, QStringLiteral("Label1"), QStringLiteral("Código"), DBEdit1));
    hc->addWidget(DBEdit1);
    hc->addWidget(ui::MakeLabel(Panel5, QStringLiteral("Label2"), QStringLiteral("Descrição"), DBEdit8));
    hc->addWidget(DBEdit8, 1);
    hc->addWidget(txtCodigoMaterialInterno);
    hc->addWidget(pnlSituacao);
    raiz->addWidget(Panel5);
    Direitos.Guarda(Panel5, produto::Direito::PesquisaDesenvolvimento);

    PageControl2 = new ui::PageControl(Client(), QStringLiteral("PageControl2"));
    raiz->addWidget(PageControl2, 1);

    // ---- Informações Básicas
    TabInformacoesBasica = Pagina(PageControl2, "TabInformacoesBasica", "Informações Básicas");
    basicas_ = std::make_unique<produto::paginas::PaginaInformacoesBasicas>(Contexto, Dados, TabInformacoesBasica);

    // ---- Ficha Técnica, Comercial, Fiscal: their tabs now, what they hold when first shown.
    TabFichaTecnica = Pagina(PageControl2, "TabFichaTecnica", "Ficha Técnica");
    TabComercial = Pagina(PageControl2, "TabComercial", "Comercial");
    tabFiscal = Pagina(PageControl2, "tabFiscal", "Fiscal");

    // ---- Histories (the change history is a child page's); the block history's grid is made
    // when its tab is first shown (MontaHistoricoBloqueio).
    tabHistoricoBloqueio = Pagina(PageControl2, "tabHistoricoBloqueio", "Histórico Bloqueio");

    // The child pages of the first page and of the editor's own strip, each making its tabs
    // among the editor's; the others' places are kept, in the order of Paginas().
    for (produto::filhas::CriaPagina cria : produto::filhas::Paginas())
        paginas_.push_back(produto::filhas::FeitaAoAbrir(cria) ? cria(Contexto) : nullptr);

    // The first page's fields (after its child page, whose lists it names in its focus order).
    basicas_->Monta(PaginaFilha<produto::filhas::PaginaEstoque>());
    basicas_->PadraoDeOutraPagina = [this](const QString& coluna, QObject* s) { PadraoFiscalDaFamilia(coluna, s); };
    movimentacao_->LigaClassificacao(*basicas_);
    DBEdit1->OnEnter = [this](QObject* s) { DBEdit1Enter(s); };
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    SetActiveControl(DBEdit1);
    containersRestantes_ = Direitos.Containers().size();
    consultasAoAbrir_ = Contexto.Consultas().size();
    leiturasAoAbrir_ = Contexto.LeiturasRegistradas();
    LimitaPelasColunas(*this, fonte);
    PageControl2->OnChange = [this](QObject*) {
        QWidget* aba = PageControl2->ActivePage();
        const bool restante = !restanteMontado_ && (aba == TabFichaTecnica || aba == TabComercial || aba == tabFiscal);
        const bool bloqueio = !cxGridBloqueio && aba == tabHistoricoBloqueio;
        if (!restante && !bloqueio) return;
        // Made under the page hidden, as the others are: its controls show with it (a control
        // made under a page already shown would stay hidden).
        const bool visivel = aba->isVisible();
        if (visivel) aba->setVisible(false);
        orvex::ScopeExit reexibe([aba, visivel] {
            if (visivel) aba->setVisible(true);
        });
        if (restante) MontaRestante();
        else MontaHistoricoBloqueio();
    };
}

// The block history's grid (its rows are read with the show's other reads, whether or not the
// tab is ever shown). After the show, what the show applies to it: the workflow's columns and a
// showing to consult.
void TF_ProdutosDetalhe::MontaHistoricoBloqueio() {
    Monta();
    if (cxGridBloqueio) return;
    Vertical(tabHistoricoBloqueio);
    cxGridBloqueio = Grade(tabHistoricoBloqueio, "cxGridBloqueio", "cxGridBloqueioDBBTV");
    cxGridBloqueioDBBTV = cxGridBloqueio->View();
    Contexto.OrdemDoFoco(tabHistoricoBloqueio, {cxGridBloqueio});
    {
        ui::GridBase& g = *cxGridBloqueioDBBTV;
        ui::GridBase::ColumnBatch colunas(g);  // the columns resolved once
        g.AddBand(QString());
        g.AddBand(QStringLiteral("Aprovação"));
        struct C {
            const char* campo;
            const char* legenda;
            int largura, banda;
        };
        for (const C& c : {C{"DATA", "Data", 120, 0}, C{"MOTIVO", "Motivo", 220, 0}, C{"TIPO", "Ação", 90, 0},
                           C{"USUARIO", "Usuário", 90, 0}, C{"DESCRICAO_SITUACAO_APROVACAO", "Situação", 140, 1},
                           C{"USUARIO_APROVACAO", "Usuário", 90, 1}, C{"DATA_APROVACAO", "Data", 120, 1},
                           C{"DESCRICAO_OPS", "Justificativa", 200, 1}}) {
            ui::GridColumn& col = g.AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.legenda), c.largura);
            col.Band = c.banda;
            col.ReadOnly = true;
        }
        g.ColumnsChanged();
        g.SetReadOnly(true);
        g.SetDataSource(&DS_Bloqueio);
    }
    if (exibido_) {
        ColunasDoHistoricoBloqueio();
        GuardaComoOsOutros();  // a showing to consult holds it too
    }
}

// The approval band and the columns' widths follow the workflow.
void TF_ProdutosDetalhe::ColunasDoHistoricoBloqueio() {
    if (!cxGridBloqueioDBBTV) return;
    const bool workflow = Dados.vUtilizaAprovacaoWorkflow;
    cxGridBloqueioDBBTV->SetColumnAutoWidth(!workflow);
    cxGridBloqueioDBBTV->SetBandVisible(1, workflow);
}

// The pages of "Ficha Técnica", "Comercial" and "Fiscal", their child pages and the rules wired
// to their controls. After the show, the show's steps run for them: their child pages' reads
// (in one round trip), their rights, what the show found in the record.
void TF_ProdutosDetalhe::MontaRestante() {
    Monta();
    if (restanteMontado_) return;
    restanteMontado_ = true;
    db::DataSource* fonte = &Dados.DSQ_Produto;

    // ---- Ficha Técnica › Geral, Comercial, Fiscal: their frames first (the child pages add
    // their tabs to them).
    geral_ = std::make_unique<produto::paginas::PaginaGeral>(Contexto, TabFichaTecnica);
    comercial_ = std::make_unique<produto::paginas::PaginaComercial>(Contexto, TabComercial);
    fiscal_ = std::make_unique<produto::paginas::PaginaFiscal>(Contexto, tabFiscal);

    // The other child pages, each making its tabs among the editor's, in their places.
    const std::vector<produto::filhas::CriaPagina>& criadores = produto::filhas::Paginas();
    for (size_t i = 0; i < criadores.size() && i < paginas_.size(); ++i)
        if (!paginas_[i]) {
            paginas_[i] = criadores[i](Contexto);
            paginasRestantes_.push_back(paginas_[i].get());
        }
    // A label registration renews the product's technical-sheet revision.
    PaginaFilha<produto::filhas::PaginaFichaTecnica>().RenovaRevisao = [this] {
        Dados.atualizaNumeroRevisaoFichaTecnica(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat());
    };

    // The field pages, each made, laid out and given its focus order in one place (after the
    // page objects, whose controls some of them lay out or name in their focus order).
    auto& ficha = PaginaFilha<produto::filhas::PaginaFichaTecnica>();
    geral_->Monta(ficha, PaginaFilha<TFichaTecnicaInsumos>(),
                  {&DS_Tipo_Conservacao, &DS_movimentacao, &DS_Tipolinha, &DS_TipoEmbalagem});
    geral_->ApuracaoAntes = [this] { return apuracaoAntes_; };
    comercial_->Monta(ficha, PaginaFilha<produto::filhas::PaginaComposicao>(), PaginaFilha<produto::filhas::PaginaIdiomas>());
    fiscal_->Monta(ficha, &DS_TipoPeca);
    movimentacao_->LigaPaginas(*geral_, *comercial_, *fiscal_);
    LimitaPelasColunas(*this, fonte);
    if (exibido_) {
        ExibeRestante(true);
        GuardaComoOsOutros();  // a showing to consult, or without the right to change, holds them too
    }
}

TF_ProdutosDetalhe::~TF_ProdutosDetalhe() {
    ui::RemoveControlWriteObserver(observadorEscritas_);
    Dados.Edicao.janela = nullptr;
    Dados.Edicao.camposSemDireito = nullptr;
    Dados.Edicao.filhas = nullptr;
    Q_Bloqueio.AfterOpen = nullptr;
    LembraApuracao(false);
    Contexto.LiberaJanelas();
}

void TF_ProdutosDetalhe::FormCreate() { TF_DetailGrid2::FormCreate(); }

void TF_ProdutosDetalhe::SemPagina() { throw orvex::Exception(QStringLiteral("the product editor has no such page")); }

void TF_ProdutosDetalhe::FormDestroy() {}

void TF_ProdutosDetalhe::GravaProduto(bool validarFilhas) {
    if (validarFilhas) {
        Grava();
        return;
    }
    bool& validar = Dados.ValidarTabelasFilhasProduto;
    validar = false;
    orvex::ScopeExit liga([&validar] { validar = true; });
    Grava();
}

// ---------------------------------------------------------------- showing

void TF_ProdutosDetalhe::FormShow() {
    Monta();
    db::Query& p = *MainTable;
    V_ALTERANDO_ESTOQUE = false;
    v_codigo_produto_old = p.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsFloat();
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
    OnCommit = [this](bool excluindo) { OnCommitProdutosDetalhe(excluindo); };
    LembraApuracao(true);

    // The window's independent reads go together, in one round trip (taken from what the
    // list's change entry sent with the rights read); the fixed lists need none.
    const std::vector<db::Query*> leituras = PreparaLeituras();
    for (ListaConstante* l : {&Q_TipoPeca, &Q_movimentacao, &Q_Tipolinha})
        if (!l->Active()) l->Open();
    AbreLeiturasIniciais(leituras);
    db::Query& tara = leituras_->tara;
    db::Query& contaCorrente = leituras_->contaCorrente;
    db::Query& validarEan = leituras_->validarEan;
    for (const auto& pagina : paginas_)
        if (pagina) pagina->Exibe();
    if (Dados.vUtilizaAprovacaoWorkflow) {
        if (!Q_Bloqueio.IsEmpty()) {
            Q_Bloqueio.First();
            if (Q_Bloqueio.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString() == u"P")
                app::MessageDlg(QStringLiteral("Existem Solicitações Pendentes de Aprovação para Este Produto! Aguarde "
                                               "passar pelo Processo de Aprovação para realizar novas alterações!"),
                                app::MsgType::Warning, app::mbOK);
        }
    }
    ColunasDoHistoricoBloqueio();
    carregaSituacaoAprovacao();

    // A product's classification type and invoice-print unit are chosen when it is created.
    basicas_->Exibe(p.State() == db::DataSetState::Insert, CondicaoPD());
    PageControl2->SetActivePage(TabInformacoesBasica);

    // The dimmed look of the fields that a box of more than one unit takes from its parts.
    if (CondicaoPD()) basicas_->AparenciaDaCaixa(p.FieldByName(QStringLiteral("QUANTIDADE_CAIXA")).AsFloat() == 1);

    // Tares: only a user whose employee row allows it changes them.
    V_PERMITE_ALTERAR_TARA_PRODUTO =
        tara.IsEmpty() ? 0 : tara.FieldByName(QStringLiteral("PERMITE_ALTERAR_TARA_PRODUTO")).AsFloat();
    // The fiscal classification's description, key, NCM code and whether it asks for a
    // certificate (what the exit of its edit does, from the read that went with the others).
    if (db::Query& c = leituras_->classificacao; produto::campos::LeituraDaClassificacao(p, c))
        exibidoAoAbrir_.certificado = produto::campos::AplicaClassificacaoFiscal(p, c);
    else
        exibidoAoAbrir_.certificado = produto::campos::BuscaClassificacaoFiscal(p);
    leituras_->classificacao.Close();
    exibidoAoAbrir_.taras = V_PERMITE_ALTERAR_TARA_PRODUTO != 0;
    // The barcode is generated when the configuration asks for it.
    exibidoAoAbrir_.validarEan =
        !validarEan.IsEmpty() && validarEan.FieldByName(QStringLiteral("VALIDAR_EAN_PRODUTO")).AsFloat() == 1;
    // A product with a stock account keeps its stock measure.
    exibidoAoAbrir_.contaCorrente = !contaCorrente.IsEmpty();

    if (RestanteMontado()) ExibeRestante(false);
    OrganizaToolBar(ToolBar1);
    PageControl2->SetActivePageIndex(0);
    for (const auto& pagina : paginas_)
        if (pagina) pagina->Abre();
    ExibeRegrasCampos();
    exibido_ = true;
}

// The show's steps for the controls of "Ficha Técnica", "Comercial" and "Fiscal": at the show when
// they are made, or once they are. Their child pages' reads, hooks and rights go first when they
// are made after the show.
void TF_ProdutosDetalhe::ExibeRestante(bool depois) {
    db::Query& p = *MainTable;
    const std::vector<produto::filhas::PaginaProduto*>& novas = paginasRestantes_;
    if (depois) {
        // The reads the pages registered, in one round trip.
        const std::vector<db::Query*> leituras = Contexto.ConsultasParaAbrirDesde(consultasAoAbrir_, leiturasAoAbrir_);
        if (!leituras.empty()) db::Pipeline(leituras).Send();
        for (produto::filhas::PaginaProduto* pagina : novas) pagina->Exibe();
        // The rights of the containers those pages made.
        const auto& containers = Direitos.Containers();
        for (size_t i = containersRestantes_; i < containers.size(); ++i)
            HabilitaContainer(containers[i].container, Direitos.Permite(containers[i].direito));
        Contexto.AjustaGradesPelosBotoes();
        for (produto::filhas::PaginaProduto* pagina : novas) pagina->AplicaDireitos();
        AplicaForaDosContainers();
    }
    const bool pd = CondicaoPD();
    geral_->Exibe(exibidoAoAbrir_.taras, pd, exibidoAoAbrir_.contaCorrente);
    comercial_->Exibe();
    fiscal_->Exibe();
    if (pd) {
        const bool umaUnidade = p.FieldByName(QStringLiteral("QUANTIDADE_CAIXA")).AsFloat() == 1;
        geral_->AparenciaDaCaixa(umaUnidade);
        comercial_->AparenciaDaCaixa(umaUnidade);
        fiscal_->AparenciaDaCaixa(umaUnidade);
    }
    PaginaFilha<produto::filhas::PaginaFichaTecnica>().Panel4->setVisible(exibidoAoAbrir_.certificado);

    ui::DBEdit* codigoBarra = PaginaFilha<produto::filhas::PaginaIdiomas>().DBEdit2;
    if (exibidoAoAbrir_.validarEan) {
        codigoBarra->setEnabled(false);
        ui::SetColor(codigoBarra, ui::colors::Menu);
    } else if (pd) {
        codigoBarra->setEnabled(true);
        ui::SetColor(codigoBarra, ui::colors::Window);
    }
    if (depois) {
        for (produto::filhas::PaginaProduto* pagina : novas) pagina->Abre();
        // The controls' part of the show's rules: what the rules found then (and left since).
        ExibeControlesDaFicha();
        if (pd) {
            geral_->ExibeRegras();
            comercial_->ValidarFaixaPesoClicado();
        }
        movimentacao_->AplicaGuardado();
    }
}

std::vector<db::Query*> TF_ProdutosDetalhe::PreparaLeituras() {
    db::Query& p = *MainTable;
    const double seq = p.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    std::vector<db::Query*> leituras{&Q_TipoEmbalagem, &Q_Tipo_Conservacao, &Q_Bloqueio};
    for (db::Query* q : leituras) q->Close();
    Q_Bloqueio.ParamByName(QStringLiteral("CODIGO_MATERIAL")).Value =
        p.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat();
    for (db::Query* q : Contexto.ConsultasParaAbrir()) leituras.push_back(q);
    LeiturasExibir& l = *leituras_;
    for (db::Query* q : {&l.tara, &l.contaCorrente, &l.validarEan}) {
        q->Close();
        leituras.push_back(q);
    }
    l.contaCorrente.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value = seq;
    produto::campos::PreparaClassificacaoFiscal(p, l.classificacao);
    leituras.push_back(&l.classificacao);
    produto::movimentacao::PreparaEtiquetasEmEstoque(l.etiquetas, seq);
    leituras.push_back(&l.etiquetas);
    return leituras;
}

bool TF_ProdutosDetalhe::EtiquetasEmEstoqueAoExibir() {
    const double seq = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
    db::Query& q = leituras_->etiquetas;
    const bool lida = produto::movimentacao::LeituraDasEtiquetas(q, seq);
    const bool etiquetas = lida ? !q.IsEmpty() : produto::movimentacao::EtiquetasEmEstoque(seq);
    q.Close();
    return etiquetas;
}

// ---------------------------------------------------------------- focus order and rights

void TF_ProdutosDetalhe::HabilitaContainer(QWidget* container, bool editavel) {
    if (!container) return;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        // Controls whose inner widgets are their own (grids, edits, lists, tab strips) are
        // not containers.
        const bool folha = dynamic_cast<ui::GridView*>(w) || qobject_cast<QAbstractScrollArea*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
                           qobject_cast<QTabBar*>(w) || qobject_cast<QLabel*>(w);
        if (!folha && !w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
            HabilitaContainer(w, editavel);
        if (auto* e = dynamic_cast<ui::DBEdit*>(w)) {
            e->SetReadOnly(!editavel);
            ui::SetColor(e, editavel ? ui::colors::Window : ui::colors::BtnFace);
        } else if (auto* l = qobject_cast<QLineEdit*>(w)) {
            l->setReadOnly(!editavel);
            ui::SetColor(l, editavel ? ui::colors::Window : ui::colors::BtnFace);
        } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
                   qobject_cast<QGroupBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)) {
            w->setEnabled(editavel);
        }
    }
}

void TF_ProdutosDetalhe::aplicaPermissoes() {
    for (const produto::DireitosProduto::Container& c : Direitos.Containers())
        HabilitaContainer(c.container, Direitos.Permite(c.direito));
    Contexto.AjustaGradesPelosBotoes();  // editable only on a row their buttons opened
    for (const auto& pagina : paginas_)
        if (pagina) pagina->AplicaDireitos();
}

void TF_ProdutosDetalhe::AplicaForaDosContainers() {
    const bool livre = Direitos.Permite(produto::Direito::Livre);
    for (QWidget* w : findChildren<QWidget*>()) {
        auto* d = dynamic_cast<ui::DataControl*>(w);
        if (!d || d->DataSource() != &Contexto.FonteProduto() || Direitos.DireitoDe(w) != produto::Direito::Livre) continue;
        auto it = somenteLeituraProprio_.find(w);
        if (it == somenteLeituraProprio_.end()) it = somenteLeituraProprio_.insert(w, d->ReadOnly());
        d->SetReadOnly(it.value() || !livre);
    }
}

void TF_ProdutosDetalhe::carregaSituacaoAprovacao() {
    vSituacaoAprovacao =
        Dados.retornaSituacaoAprovacao(MainTable->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsLargeInt());
    Direitos.Define(Dados.vPermissaoProdutoPD, Dados.vPermissaoProdutoFISCAL, vSituacaoAprovacao == u"P");
    Direitos.EsqueceEscritas();
    if (Direitos.AguardandoAprovacao()) {
        for (const produto::DireitosProduto::Container& c : Direitos.Containers()) HabilitaContainer(c.container, false);
        Contexto.AjustaGradesPelosBotoes();
        // nothing the research right guards while the product awaits approval
        for (const auto& pagina : paginas_)
        if (pagina) pagina->AplicaDireitos();
    } else {
        aplicaPermissoes();
    }
    AplicaForaDosContainers();
    B_Grava->setEnabled(Direitos.PodeGravar());
    Grava1->SetEnabled(Direitos.PodeGravar());
}

void TF_ProdutosDetalhe::Q_BloqueioAfterOpen(db::DataSet&) {
    if (!Dados.vUtilizaAprovacaoWorkflow) {
        pnlSituacao->setVisible(false);
        return;
    }
    pnlSituacao->setVisible(true);
    db::Query& p = Contexto.Produto();
    const QString situacao = p.FieldByName(QStringLiteral("SITUACAO_APROVACAO_HISTORICO")).AsString();
    const bool bloqueado = p.FieldByName(QStringLiteral("ATIVO")).AsString() == u"B";
    if (p.State() == db::DataSetState::Insert || situacao == u"P" || (bloqueado && situacao != u"R")) {
        pnlSituacao->SetCaption(QStringLiteral("Aguardando Aprovação"));
        Aparencia(pnlSituacao, Qt::yellow, Qt::black);
    } else if (situacao == u"R") {
        pnlSituacao->SetCaption(QStringLiteral("Reprovado"));
        Aparencia(pnlSituacao, Qt::red, Qt::white);
    } else {
        pnlSituacao->SetCaption(QStringLiteral("Aprovado"));
        Aparencia(pnlSituacao, Qt::green, Qt::white);
    }
}

// ---------------------------------------------------------------- operations

// The product's push to the webhook endpoint, inside the save's transaction.
void TF_ProdutosDetalhe::OnCommitProdutosDetalhe(bool excluindo) {
    ::OnCommitProdutosDetalhe(excluindo, Tipo_Operacao, EnviaWebHooks,
                              Contexto.Produto().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsString());
}

// ---------------------------------------------------------------- the list's entry and the record's before-post

void TF_ProdutosDetalhe::NovoProduto(db::Query& produto) {
    Monta();
    Tipo_Operacao = QStringLiteral("I");
    DBEdit1->setEnabled(true);
    NovoRegistro(produto);
}

void TF_ProdutosDetalhe::AlteraProduto(db::Query& produto) {
    Monta();
    Tipo_Operacao = QStringLiteral("U");
    DBEdit1->setEnabled(false);
    AlteraRegistro(produto);
}

produto::TabelasFilhasProduto TF_ProdutosDetalhe::TabelasFilhas() const {
    if (!restanteMontado_) {
        auto& self = const_cast<TF_ProdutosDetalhe&>(*this);
        if (!conferencia_) self.conferencia_ = std::make_unique<ListasDaConferencia>(self);
        // No tab to focus: a refusal shown over the editor makes the page first (FocaAba).
        return {&conferencia_->descricao.Q_Descricao, nullptr, &conferencia_->ean13.Q_EAN13, nullptr,
                [&self](int qual) -> ui::TabSheet* {
                    self.MontaRestante();
                    return self.TabelasFilhas().*(qual == 0 ? &produto::TabelasFilhasProduto::abaIdiomas
                                                            : &produto::TabelasFilhasProduto::abaGtin);
                }};
    }
    auto& idiomas = PaginaFilha<produto::filhas::PaginaIdiomas>();
    return {&idiomas.Descricao.Q_Descricao, idiomas.Abas().at(0), &idiomas.Ean13.Q_EAN13, idiomas.Abas().at(1)};
}

// ---------------------------------------------------------------- handlers

void TF_ProdutosDetalhe::B_NovoClick() {}
void TF_ProdutosDetalhe::Novo1Click() {}

void TF_ProdutosDetalhe::B_GravaClick() {
    if (!B_Grava->isEnabled()) return;
    Dados.ValidarTabelasFilhasProduto = true;
    TF_DetailGrid2::B_GravaClick();
}

// The technical sheet of the product in the report window (owned by the editor, freed
// afterwards however it ends); a product being edited is saved first and stays in edit.
void TF_ProdutosDetalhe::B_ImprimirFichaTecnicaClick() {
    if (!MainTable) return;
    db::Query& p = *MainTable;
    if (p.State() == db::DataSetState::Edit || p.State() == db::DataSetState::Insert) {
        Grava();
        Altera();
    }
    const QVariant sequencial = p.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value();
    std::unique_ptr<TF_RFichaTecnica, void (*)(TF_RFichaTecnica*)> janela(ui::Form::Create<TF_RFichaTecnica>(this),
                                                                         [](TF_RFichaTecnica* f) { f->Free(); });
    F_RFichaTecnica = janela.get();
    janela->SetCaption(QStringLiteral("Impressão - ") + p.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString() +
                       QStringLiteral(" - ") + p.FieldByName(QStringLiteral("DESCRICAO_PRODUTO")).AsString());
    janela->setSequencialProduto(sequencial);
    janela->habilitaPesquisaProduto(false);
    Dados.atualizaNumeroRevisaoFichaTecnica(sequencial.toDouble());
    janela->ShowModal();
}

void TF_ProdutosDetalhe::FormClose(ui::CloseAction& action) {
    // The push letters go back to N however the close ends, also when it is cancelled.
    orvex::ScopeExit volta([this] {
        Tipo_Operacao = QStringLiteral("N");
        EnviaWebHooks = QStringLiteral("N");
    });
    TF_DetailGrid2::FormClose(action);
    if (action != ui::CloseAction::None) exibido_ = false;
}

// No save is offered where the save button is disabled: nothing of the row is kept.
bool TF_ProdutosDetalhe::OfereceGravacaoAoFechar() const { return B_Grava->isEnabled(); }

void TF_ProdutosDetalhe::DepoisDeGravarAoFechar() {
    Dados.ValidarTabelasFilhasProduto = true;
    Dados.validaTabelasFilhasProduto(TabelasFilhas(), this);
    Dados.atualizaNumeroRevisaoFichaTecnica(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat());
}

// ---------------------------------------------------------------- the field pages

produto::paginas::PaginaInformacoesBasicas& TF_ProdutosDetalhe::Basicas() const {
    const_cast<TF_ProdutosDetalhe*>(this)->Monta();
    return *basicas_;
}
produto::paginas::PaginaGeral& TF_ProdutosDetalhe::Geral() const {
    const_cast<TF_ProdutosDetalhe*>(this)->MontaRestante();
    return *geral_;
}
produto::paginas::PaginaComercial& TF_ProdutosDetalhe::Comercial() const {
    const_cast<TF_ProdutosDetalhe*>(this)->MontaRestante();
    return *comercial_;
}
produto::paginas::PaginaFiscal& TF_ProdutosDetalhe::Fiscal() const {
    const_cast<TF_ProdutosDetalhe*>(this)->MontaRestante();
    return *fiscal_;
}

// The weight, hook-tare, retention and document controls as the record has them.
void TF_ProdutosDetalhe::ExibeControlesDaFicha() {
    geral_->ExibeControles();
    fiscal_->RetencaoClicada();
}

void TF_ProdutosDetalhe::ExibeRegrasCampos() {
    const bool etiquetas = EtiquetasEmEstoqueAoExibir();
    if (RestanteMontado()) ExibeControlesDaFicha();
    movimentacao_->Exibe(CondicaoPD(), etiquetas);
}

void TF_ProdutosDetalhe::PadraoFiscalDaFamilia(const QString& coluna, QObject* sender) {
    const bool efd = coluna == u"CODIGO_TIPO_EFD";
    const Recusa r = efd ? produto::campos::BuscaTipoEFD(*MainTable) : produto::campos::BuscaGrupoICMS(*MainTable);
    if (!r.Aceita()) MontaRestante();
    if (!fiscal_) return MostraRecusa(this, r, nullptr, sender);
    if (efd) fiscal_->MostraTipoEFD(r, sender);
    else fiscal_->MostraGrupoICMS(r, sender);
}

void TF_ProdutosDetalhe::LembraApuracao(bool liga) {
    if (!MainTable) return;
    db::Field* campo = MainTable->FindField(QStringLiteral("APURACAO_QUANTIDADE_EXPEDIDA"));
    if (!campo) return;
    if (liga)
        campo->OnValidate = [this](db::Field& f, const QVariant&) { apuracaoAntes_ = f.Value(); };
    else
        campo->OnValidate = nullptr;
}

// ---------------------------------------------------------------- product code and barcode

void TF_ProdutosDetalhe::DBEdit1Enter(QObject*) {
    v_codigo_produto_old = MainTable->FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsFloat();
}

void TF_ProdutosDetalhe::DBEdit1Exit(QObject*) {
    db::Query& p = *MainTable;
    const bool editando = p.State() == db::DataSetState::Edit || p.State() == db::DataSetState::Insert;
    if (ui::CanFocus(DBEdit1) && editando)
        Dados.validaCodigoProduto(p.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsFloat(),
                                  p.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(), v_codigo_produto_old, this);
    GeraCodigoBarras();
}

void TF_ProdutosDetalhe::GeraCodigoBarras() {
    if (produto::campos::GeraCodigoBarras(*MainTable) != produto::campos::Barra::SemContrato) return;
    app::MessageDlg(QStringLiteral("Contrato EAN não encontrado para o código do produto!"), app::MsgType::Information,
                    app::mbOK);
    QWidget* foco = DBEdit1->isEnabled() ? static_cast<QWidget*>(DBEdit1) : DBEdit8;
    if (QApplication::focusWidget() != foco && ui::CanFocus(foco)) FocaControle(foco);
    orvex::Abort();
}
