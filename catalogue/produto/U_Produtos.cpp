#include "catalogue/produto/U_Produtos.h"

#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "U_ORVEX.h"
#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "catalogue/produto/AmostraPesquisa.h"
#include "catalogue/produto/RegrasProduto.h"
#include "catalogue/produto/U_ProdutosCopiar.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "db/SqlText.h"

TF_ProdutosDetalhe* F_ProdutosDetalhe = nullptr;

namespace {

const char* const ORDEM_PRODUTO = "ORDER BY TO_NUMBER(V.CODIGO_PRODUTO)";

// What an index of the product table finds for a search of the column, the value decides
// whether it or a walk of the list's order reaches the first portion sooner (db/40_produto_cadastro.sql).
enum Indice : unsigned {
    SemIndice = 0,
    Padroes = 1,      // the three LIKE forms (a trigram index)
    Comparacoes = 2,  // the comparisons (a btree)
    Unico = 4,        // "=" finds one product: the same index whatever the value
};
// The search fields: caption and column (a text column of the view, written unqualified into
// the query and compared as stored).
struct CampoPesquisa {
    const char* legenda;
    const char* coluna;
    bool data = false;     // a dd/mm/yyyy text: the comparisons read it as a date
    bool usuario = false;  // a login: compared in capitals, whatever case it was stored in
    unsigned indice = SemIndice;
    // The product table's column the view gives here as it is stored, whose statistics tell the
    // share of products a value matches (searches planned for their value only).
    const char* armazenada = nullptr;
};
const CampoPesquisa kCamposPesquisa[] = {
    {"Código Produto", "codigo_produto", false, false, Comparacoes | Unico},
    {"Produto", "descricao_produto", false, false, Padroes, "descricao"},
    {"Código Familia", "codigo_familia"},
    {"Familia", "familia"},
    {"Código Grupo", "codigo_grupo"},
    {"Grupo", "grupo"},
    {"NCM", "codigo_ncm"},
    {"Código Barra Produto", "codigo_barra_produto", false, false, Padroes | Comparacoes, "codigo_barra"},
    {"Classificação Fiscal Produto", "Classificacao_Fiscal_Produto"},
    {"Data Criação", "data_criacao_produto", true},
    {"Usuário Criação", "usuario_criacao_produto", false, true, Comparacoes, "usuario_criacao"},
    {"Data Alteração", "data_alteracao_produto", true},
    {"Usuário Alteração", "usuario_alteracao_produto", false, true, Comparacoes, "usuario_alteracao"},
};
const CampoPesquisa& CampoDaLegenda(const QString& legenda) {
    for (const CampoPesquisa& c : kCamposPesquisa)
        if (legenda == QString::fromUtf8(c.legenda)) return c;
    return kCamposPesquisa[std::size(kCamposPesquisa) - 1];
}

// The operators: the three pattern forms and the comparisons.
enum class FormaOperador { Contendo, Iniciado, Finalizado, Comparacao };
FormaOperador FormaDe(const QString& operador) {
    if (operador == u"Contendo") return FormaOperador::Contendo;
    if (operador == u"Iniciado") return FormaOperador::Iniciado;
    if (operador == u"Finalizado") return FormaOperador::Finalizado;
    return FormaOperador::Comparacao;
}
// The comparisons on a date column compare dates; the pattern forms compare the text.
bool ComparaComoData(const CampoPesquisa& campo, const QString& operador) {
    return campo.data && (operador == u"=" || operador == u"<>" || operador == u"<" || operador == u"<=" ||
                          operador == u">" || operador == u">=");
}
// Whether the search is planned for its value: only where an index of the column can find the
// value's rows. Elsewhere every value walks the list's order, the statement's one plan, kept
// for the session: a plan made for the value would come to the same walk after planning the
// view's many look-ups again (tens of milliseconds at every search and portion).
bool PlanejaPorValor(const CampoPesquisa& campo, const QString& operador) {
    switch (FormaDe(operador)) {
    case FormaOperador::Contendo:
    case FormaOperador::Iniciado:
    case FormaOperador::Finalizado: return campo.indice & Padroes;
    case FormaOperador::Comparacao: break;
    }
    if (ComparaComoData(campo, operador)) return false;
    if ((campo.indice & Unico) && operador == u"=") return false;
    return campo.indice & Comparacoes;
}

// The statistics of the stored columns above (ANALYZE's sample of each), read once per session:
// per column, its share of nulls, its most common values with their shares and its histogram.
ConstanteSessao AmostraPesquisa() {
    QStringList colunas;
    for (const CampoPesquisa& c : kCamposPesquisa)
        if (c.armazenada) colunas << QStringLiteral("'%1'").arg(QString::fromLatin1(c.armazenada));
    return {QStringLiteral("AMOSTRA PESQUISA PRODUTOS"),
            QStringLiteral("SELECT s.attname COLUNA, s.null_frac NULOS, a.valor VALOR, a.frequencia FREQUENCIA\n"
                           "  FROM pg_catalog.pg_stats s\n"
                           " CROSS JOIN LATERAL (SELECT c.v, c.f FROM unnest(s.most_common_vals::text::text[], "
                           "s.most_common_freqs) c(v, f)\n"
                           "                     UNION ALL\n"
                           "                     SELECT h.v, NULL FROM unnest(s.histogram_bounds::text::text[]) h(v)) "
                           "a(valor, frequencia)\n"
                           " WHERE s.schemaname = 'orvex_ven' AND s.tablename = 'produto' AND s.attname IN (") +
                colunas.join(QStringLiteral(", ")) + QStringLiteral(")"),
            [](db::Query& q) {
                QVariantHash amostras;  // column: [nulls, common values, their shares, histogram]
                for (q.First(); !q.Eof(); q.Next()) {
                    QVariantList a = amostras.value(q.FieldByName(QStringLiteral("COLUNA")).AsString()).toList();
                    if (a.isEmpty()) a = {q.FieldByName(QStringLiteral("NULOS")).AsFloat(), QStringList(), QVariantList(), QStringList()};
                    const QString valor = q.FieldByName(QStringLiteral("VALOR")).AsString();
                    const db::Field& parte = q.FieldByName(QStringLiteral("FREQUENCIA"));
                    if (parte.IsNull()) {
                        a[3] = a[3].toStringList() << valor;
                    } else {
                        a[1] = a[1].toStringList() << valor;
                        QVariantList partes = a[2].toList();
                        partes << parte.AsFloat();
                        a[2] = partes;
                    }
                    amostras.insert(q.FieldByName(QStringLiteral("COLUNA")).AsString(), a);
                }
                return QVariant(amostras);
            }};
}

// The share of products the search's value matches, as the column's statistics tell it; -1 where
// they cannot tell (no statistics, or an ordering comparison, which the server's collation decides).
double ParcelaDoValor(const CampoPesquisa& campo, const QString& operador, const QString& valor) {
    if (!campo.armazenada) return -1;
    const QVariantList a =
        ValorConstanteSessao(AmostraPesquisa()).toHash().value(QString::fromLatin1(campo.armazenada)).toList();
    if (a.size() != 4) return -1;
    produto::Amostra amostra;
    amostra.nulos = a[0].toDouble();
    const QStringList comuns = a[1].toStringList();
    const QVariantList partes = a[2].toList();
    for (qsizetype i = 0; i < comuns.size() && i < partes.size(); ++i) amostra.comuns.emplace_back(comuns[i], partes[i].toDouble());
    amostra.histograma = a[3].toStringList();
    // The value as the predicate compares it (Predicado; a login in capitals on both sides).
    auto comoComparado = [&campo](const QString& v) { return campo.usuario ? v.toUpper() : v; };
    QString padrao;
    switch (FormaDe(operador)) {
    case FormaOperador::Contendo: padrao = QStringLiteral("%") + valor + QStringLiteral("%"); break;
    case FormaOperador::Iniciado: padrao = valor + QStringLiteral("%"); break;
    case FormaOperador::Finalizado: padrao = QStringLiteral("%") + valor; break;
    case FormaOperador::Comparacao:
        if (operador == u"=") return produto::Parcela(amostra, [&](const QString& v) { return comoComparado(v) == valor; });
        if (operador == u"<>") return produto::Parcela(amostra, [&](const QString& v) { return comoComparado(v) != valor; });
        return -1;
    }
    return produto::Parcela(amostra, [&](const QString& v) { return produto::CasaLike(comoComparado(v), padrao); });
}

// Hands the events of some objects to a function first (true: the event goes no further).
class FiltroEventos : public QObject {
public:
    FiltroEventos(QObject* dono, std::function<bool(QObject*, QEvent*)> f, std::initializer_list<QObject*> objetos)
        : QObject(dono), f_(std::move(f)) {
        for (QObject* o : objetos) o->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override { return f_(o, e); }

private:
    std::function<bool(QObject*, QEvent*)> f_;
};

const QStringList kOperadores{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                              QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
                              QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};

}  // namespace

// ---------------------------------------------------------------- window

TF_Produtos::TF_Produtos(QWidget* owner)
    : TF_EntryGrid2(owner, QStringLiteral("F_Produtos")), Q_Produto(Dados.Q_Produto), DSQ_Produto(Dados.DSQ_Produto) {
    SetCaption(QStringLiteral("Cadastro de Produtos"));
    SetClientSize(1100, 640);

    // Tool bar: new, change, delete, block, copy, search, print, close.
    B_Filtro->setVisible(false);
    for (const char* n : {"ToolButton1", "ToolButton2", "ToolButton3"})
        if (auto* s = ToolBar1->findChild<QWidget*>(QLatin1String(n))) s->setVisible(false);
    B_Print->setEnabled(true);
    b_bloquear = ToolBar1->AddButton(QStringLiteral("b_bloquear"), QStringLiteral("&Bloquear"),
                                     QStringLiteral("Bloquear /Desbloquear Produtos"), QStyle::SP_BrowserStop,
                                     [this](QObject*) { b_bloquearClick(); });
    btnCopiar = ToolBar1->AddButton(QStringLiteral("btnCopiar"), QStringLiteral("&Copiar"),
                                    QStringLiteral("Copiar Produtos"), QStyle::SP_FileDialogNewFolder,
                                    [this](QObject*) { btnCopiarClick(); });
    btnLocalizar = ToolBar1->AddButton(QStringLiteral("btnLocalizar"), QStringLiteral("&Localizar"),
                                       QStringLiteral("Atualizar Tela"), QStyle::SP_BrowserReload,
                                       [this](QObject*) { btnLocalizarClick(); });
    int tag = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{B_Novo, B_Altera, B_Exclui, b_bloquear, btnCopiar, btnLocalizar,
                                                      B_Print, B_Sair})
        ui::SetTag(w, tag++);
    for (int i = 0; i < ToolBar1->ControlCount(); ++i)
        if (ToolBar1->Controls(i)->isHidden()) ui::SetTag(ToolBar1->Controls(i), tag++);
    OrganizaToolBar(ToolBar1);

    Bloquear1 = PopupMenu1->Add(QStringLiteral("Bloquear1"), QStringLiteral("&Bloquear"),
                                QKeySequence(Qt::CTRL | Qt::Key_B), [this](QObject*) { Bloquear1Click(); });
    Copiar1 = PopupMenu1->Add(QStringLiteral("Copiar1"), QStringLiteral("&Copiar"), QKeySequence(Qt::CTRL | Qt::Key_C),
                              [this](QObject*) { Copiar1Click(); });
    MudarFoco1 = PopupMenu1->Add(QStringLiteral("MudarFoco1"), QStringLiteral("Alterar Foco"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Tab), [this](QObject*) { MudarFoco1Click(); });
    MudarFoco1->SetVisible(false);
    if (Permisses1) Permisses1->SetVisible(false);

    auto* raiz = new QVBoxLayout(Client());
    raiz->setContentsMargins(6, 6, 6, 6);
    raiz->setSpacing(6);

    // Search: field, operator, text, situation, dynamic filters.
    auto* pesquisa = new ui::Panel(Client(), QStringLiteral("pnlPesquisa"));
    auto* hp = new QHBoxLayout(pesquisa);
    hp->setContentsMargins(0, 0, 0, 0);
    ComboBox1 = new ui::ComboBox(pesquisa, QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(190);
    ComboBox2 = new ui::ComboBox(pesquisa, QStringLiteral("ComboBox2"));
    ComboBox2->addItems(kOperadores);
    ComboBox2->setMinimumWidth(95);
    Word_Search = new ui::Edit(pesquisa, QStringLiteral("Word_Search"));
    Word_Search->setMinimumWidth(260);
    Word_Search->OnEnter = [this](QObject*) { Word_SearchEnter(); };
    Word_Search->OnExit = [this](QObject*) { btnLocalizarClick(); };
    cmbSituacao = new ui::ComboBox(pesquisa, QStringLiteral("cmbSituacao"));
    cmbSituacao->addItems({QStringLiteral("Todos"), QStringLiteral("Bloqueados"), QStringLiteral("Desbloqueados")});
    cmbSituacao->OnCloseUp = [this](QObject*) { cmbSituacaoPropertiesCloseUp(); };
    ckbFiltrosDinamicos = new ui::CheckBox(pesquisa, QStringLiteral("ckbFiltrosDinamicos"),
                                           QStringLiteral("Ativar os filtros dinâmicos da grade de dados"));
    hp->addWidget(ui::MakeLabel(pesquisa, QStringLiteral("Label1"), QStringLiteral("Pesquisar por"), ComboBox1));
    hp->addWidget(ComboBox1);
    hp->addWidget(ComboBox2);
    hp->addWidget(Word_Search, 1);
    hp->addWidget(ui::MakeLabel(pesquisa, QStringLiteral("Label2"), QStringLiteral("Situação"), cmbSituacao));
    hp->addWidget(cmbSituacao);
    hp->addWidget(ckbFiltrosDinamicos);
    raiz->addWidget(pesquisa);

    TabControl = new ui::TabControl(Client(), QStringLiteral("TabControl"));
    TabControl->OnChange = [this](QObject*) { TabControlChange(); };
    raiz->addWidget(TabControl);

    // The grid with the progress panel over it.
    auto* area = new QWidget(Client());
    auto* pilha = new QVBoxLayout(area);
    pilha->setContentsMargins(0, 0, 0, 0);
    grdMaterial = new ui::GridView(area, QStringLiteral("grdMaterial"), QStringLiteral("grdMaterialDBTableView1"));
    grdMaterialDBTableView1 = grdMaterial->View();
    ui::GridBase& g = *grdMaterialDBTableView1;
    std::optional<ui::GridBase::ColumnBatch> colunasDeUmaVez(g);  // the columns resolved once
    g.AddBand(QString());
    g.AddBand(QStringLiteral("Aprovação"));
    struct Coluna {
        const char* legenda;
        const char* campo;
        int largura;
        int banda;
    };
    const Coluna colunas[] = {
        {"Situação", "DESCRICAO_SITUACAO", 90, 0},
        {"Solicitação", "DESCRICAO_SOLICITACAO_WORKFLOW", 75, 0},
        {"Código", "CODIGO_PRODUTO", 60, 0},
        {"Descrição", "DESCRICAO_PRODUTO", 260, 0},
        {"Und.", "CODIGO_UNIDADE_MEDIDA", 40, 0},
        {"Identificação", "DESCRICAO_IDENTIFICACAO", 110, 0},
        {"Família", "FAMILIA", 120, 0},
        {"Grupo", "GRUPO", 120, 0},
        {"NCM", "CODIGO_NCM", 75, 0},
        {"Depósito", "CODIGO_ALMOXARIFADO", 60, 0},
        {"Almoxarifado", "DESCRICAO_ALMOXARIFADO", 120, 0},
        {"Data Criação", "DATA_CRIACAO", 110, 0},
        {"Usuário Criação", "USUARIO_CRIACAO", 95, 0},
        {"Data Alteração", "DATA_ALTERACAO", 110, 0},
        {"Usuário Alteração", "USUARIO_ALTERACAO", 95, 0},
        {"", "ATIVO", 30, 0},
        {"Situação", "DESCRICAO_SITUACAO_APROVACAO", 80, 1},
        {"Usuário", "USUARIO_APROVACAO_HISTORICO", 90, 1},
        {"Data", "DATA_APROVACAO_HISTORICO", 110, 1},
    };
    for (const Coluna& c : colunas) {
        ui::GridColumn& col = g.AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.legenda), c.largura);
        col.ReadOnly = true;
        col.Band = c.banda;
        col.HeaderAlignment = Qt::AlignCenter;
    }
    g.ColumnByField(QStringLiteral("ATIVO"))->Visible = false;
    g.ColumnsChanged();
    g.SetReadOnly(true);
    g.SetRowSelect(true);
    g.SetDataSource(&DSQ_Produto);
    colunasDeUmaVez.reset();
    g.OnDrawCell = [this](ui::CellStyle& s) { grdMaterialDBTableView1CustomDrawCell(s); };
    g.OnDblClick = [this](QObject*) { grdMaterialDBTableView1DblClick(); };
    pilha->addWidget(grdMaterial);

    // The waiting panel stands over the grid's middle, outside the layout: as it comes and goes
    // only the cells under it are painted again. While the list loads the grid takes no click.
    pnlAguarde = new ui::Panel(area, QStringLiteral("pnlAguarde"));
    pnlAguarde->setFrameShape(QFrame::Box);
    pnlAguarde->SetColor(ui::colors::BtnFace);
    pnlAguarde->setFixedSize(360, 80);
    auto* va = new QVBoxLayout(pnlAguarde);
    lblAguarde = new QLabel(QStringLiteral("... Aguarde, carregando os dados"), pnlAguarde);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(pnlAguarde);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    va->addWidget(lblAguarde);
    va->addWidget(ProgressBar1);
    pnlAguarde->setVisible(false);
    filtroGrade_ = new FiltroEventos(this, [this, area, viewport = g.viewport()](QObject* o, QEvent* e) {
        if (o == area && e->type() == QEvent::Resize)
            pnlAguarde->move((area->width() - pnlAguarde->width()) / 2, (area->height() - pnlAguarde->height()) / 2);
        if (o == viewport && carregando_)
            switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel: return true;
            default: break;
            }
        return false;
    }, {area, g.viewport()});
    raiz->addWidget(area, 1);

    Q_Produto.BeforeOpen = [this](db::DataSet& ds) { Q_ProdutoBeforeOpen(ds); };
    Q_Produto.AfterOpen = [this](db::DataSet& ds) { Q_ProdutoAfterOpen(ds); };
    Q_Produto.AfterScroll = [this](db::DataSet& ds) { Q_ProdutoAfterScroll(ds); };
    Q_Produto.AfterInsert = [this](db::DataSet& ds) { Q_ProdutoAfterInsert(ds); };
    Q_Produto.BeforePost = [this](db::DataSet& ds) { Q_ProdutoBeforePost(ds); };
}

TF_Produtos::~TF_Produtos() {
    // The filter reads the window's members: it goes before them, not with the window's children
    // (whose destruction still sends events through it).
    delete filtroGrade_;
    filtroGrade_ = nullptr;
    LiberaEditor();
    Q_Produto.BeforeOpen = nullptr;
    Q_Produto.AfterOpen = nullptr;
    Q_Produto.AfterScroll = nullptr;
    Q_Produto.AfterInsert = nullptr;
    Q_Produto.BeforePost = nullptr;
}

// ---------------------------------------------------------------- creation and showing

void TF_Produtos::FormCreate() {
    vAtivaCadProdutoSuprimento = true;
    // The registry switch, read on every creation, goes with the session's constants that the
    // list, its editor and the showing need when they are not kept yet (the login, the server
    // clock, the product view's column sizes), and with what the showing reads before the first
    // load (the record's rights, the workflow flag, the screen's definition and its rights),
    // bound with the login and the company as guessed: one round trip. The showing takes those
    // answers when it asks the same with the true login and company, and asks again otherwise.
    QVariant ativa;
    db::Database* banco = nullptr;
    bool mostraAdiante = false;
    orvex::ScopeExit esquece([&banco, &mostraAdiante] {
        if (banco && !mostraAdiante) banco->ForgetAhead();
    });
    {
        db::Database::Statement configuracao;
        auto consulta = ConsultaValorConfiguracao(QStringLiteral("ATIVA_CAD_PRODUTO_SUPRIMENTO"));
        banco = consulta->GetDatabase();
        if (consulta->OpenStatement(configuracao)) {
            std::vector<db::Database::Statement> adiante{configuracao};
            const std::vector<db::Database::Statement> mostra =
                Dados.ComandosPermissoesAdiante(ComandosDefineTelaELePermissoes(Name()));
            adiante.insert(adiante.end(), mostra.begin(), mostra.end());
            LeConstantesSessao({TamanhoColunasProduto(), QuantidadeProdutos(), AmostraPesquisa()}, adiante);
        }
        ativa = ValorConfiguracao(QStringLiteral("ATIVA_CAD_PRODUTO_SUPRIMENTO"));
    }
    bool ok = false;
    if (ativa.isNull() || ativa.toDouble(&ok) != 1 || !ok) {
        vAtivaCadProdutoSuprimento = false;
        app::MessageDlg(QStringLiteral("É necessário configurar o sistema para ativar a utilização deste cadastro! Ative "
                                       "o parâmetro \"Ativa Cadastro Produto/Suprimento\" nas Configurações do "
                                       "Sistema!\" "),
                        app::MsgType::Error, app::mbOK);
        QTimer::singleShot(0, this, [this] { Close(); });
        return;
    }
    TF_EntryGrid2::FormCreate();
    MainTable = &Q_Produto;
    SQLProduto = Q_Produto.SQL.Text();
    editor_ = F_ProdutosDetalhe = ui::Form::Create<TF_ProdutosDetalhe>(Dados);
    criada_ = true;
    mostraAdiante = true;  // the showing takes them, or forgets them
}

void TF_Produtos::FormShow() {
    setWindowState(windowState() | Qt::WindowMaximized);
    filtrosDinamicosAtivos = false;
    if (!vAtivaCadProdutoSuprimento) return;
    grdMaterialDBTableView1->ColumnByField(QStringLiteral("DESCRICAO_SOLICITACAO_WORKFLOW"))->Visible = false;
    grdMaterialDBTableView1->ColumnsChanged();
    ValidarTabelasFilhasProduto = true;
    ComboBox1->clear();
    for (const CampoPesquisa& c : kCamposPesquisa) ComboBox1->addItem(QString::fromUtf8(c.legenda));
    ComboBox1->setCurrentIndex(1);
    ComboBox2->setCurrentIndex(0);
    // The rights and the workflow flag decide the tabs before the first load; the list itself
    // is read once, by the load below, with its parameters set (the base would open its main
    // table with none). The screen's definition and the rights it gives, which the base's show
    // takes, go in the same round trip as the record's rights, after them.
    Q_Produto.Close();
    {
        db::Database* banco = Q_Produto.GetDatabase();
        orvex::ScopeExit esquece([banco] { banco->ForgetAhead(); });
        Dados.CarregaPermissoes(ComandosDefineTelaELePermissoes(Name()));
        permissoesLidas_ = true;
        if (!MainTableFiltro) MainTableFiltro = &Q_Produto;
        MainTable = nullptr;
        orvex::ScopeExit volta([this] { MainTable = &Q_Produto; });
        TF_EntryGrid2::FormShow();
    }
    if (vUtilizaAprovacaoWorkflow) {
        TabControl->SetTabs({QStringLiteral("Aprovados"), QStringLiteral("Aguardando Aprovação"), QStringLiteral("Reprovados")});
        TabControl->setVisible(true);
    } else {
        TabControl->SetTabs({});
        TabControl->setVisible(false);
    }
    grdMaterialDBTableView1->SetBandVisible(1, vUtilizaAprovacaoWorkflow);
    OrganizaToolBar(ToolBar1);
    carregaProdutos(true);
}

void TF_Produtos::FormDestroy() {
    if (!criada_) return;
    TF_EntryGrid2::FormDestroy();
    LiberaEditor();
}

// The editor goes with its list (also when the list is deleted without its destroy handler).
void TF_Produtos::LiberaEditor() {
    if (!editor_) return;
    TF_ProdutosDetalhe* editor = editor_;
    editor_ = nullptr;
    if (F_ProdutosDetalhe == editor) F_ProdutosDetalhe = nullptr;
    editor->Free();
}

// ---------------------------------------------------------------- loading

QString TF_Produtos::NomeCampo(const QString& campo) { return QString::fromLatin1(CampoDaLegenda(campo).coluna); }

QString TF_Produtos::Predicado(const QString& operador) {
    switch (FormaDe(operador)) {
    case FormaOperador::Contendo: return QStringLiteral("LIKE concat('%', CAST(:VALOR_PESQUISA AS VARCHAR), '%')");
    case FormaOperador::Iniciado: return QStringLiteral("LIKE concat(CAST(:VALOR_PESQUISA AS VARCHAR), '%')");
    case FormaOperador::Finalizado: return QStringLiteral("LIKE concat('%', CAST(:VALOR_PESQUISA AS VARCHAR))");
    case FormaOperador::Comparacao: break;
    }
    if (!kOperadores.contains(operador)) throw orvex::Exception(QStringLiteral("Operador inválido: ") + operador);
    return operador + QStringLiteral(" :VALOR_PESQUISA");
}

// QProgressBar::setValue paints at once whenever the bar moves, and with the bar the rest of the
// window that waits to be painted (the grid after each change of the list): the bar is painted
// with the rest instead, when events are next handled.
void TF_Produtos::PoeProgresso(int posicao) {
    ProgressBar1->setUpdatesEnabled(false);
    ProgressBar1->setValue(posicao);
    ProgressBar1->setUpdatesEnabled(true);
}

void TF_Produtos::Progresso(int posicao) {
    if (posicao >= 0) PoeProgresso(posicao);
    if (progresso_.isValid() && progresso_.elapsed() < kIntervaloProgressoMs) return;
    progresso_.start();
    QApplication::processEvents();
}

bool TF_Produtos::habilitaFiltrosGrade(bool valor) {
    ui::GridBase& g = *grdMaterialDBTableView1;
    for (int i = 0; i < g.ColumnDefCount(); ++i) {
        g.Column(i).Filtering = valor;
        g.Column(i).Sorting = valor;
    }
    g.SetFilteringAndSorting(valor);
    return valor;
}

bool TF_Produtos::filtrosDinamicosMarcados() const { return ckbFiltrosDinamicos->isChecked(); }

void TF_Produtos::carregaProdutos(bool recarregar) {
    if (carregando_) return;
    if (!Word_Search->text().isEmpty() && ComparaComoData(CampoDaLegenda(ComboBox1->currentText()), ComboBox2->currentText())) {
        const QString valor = Word_Search->text().trimmed();
        if (!QDate::fromString(valor, QStringLiteral("d/M/yyyy")).isValid()) {
            app::MessageDlg(QStringLiteral("Data inválida: informe a data como dd/mm/aaaa."), app::MsgType::Information,
                            app::mbOK);
            return;
        }
    }
    carregando_ = true;
    progresso_.start();
    Progresso(-1);
    habilitaFiltrosGrade(false);
    pnlAguarde->raise();
    pnlAguarde->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    orvex::ScopeExit fim([this] {
        PoeProgresso(100);
        pinturaRetida_.reset();  // the grid painted with the rows now held
        QApplication::processEvents();
        pnlAguarde->setVisible(false);
        QApplication::restoreOverrideCursor();
        carregando_ = false;
        // A tab or situation chosen while the list loaded is applied now.
        if (recarregaDepois_) {
            recarregaDepois_ = false;
            TF_Produtos* lista = this;
            QTimer::singleShot(0, lista, [lista] { app::Guard([lista] { lista->carregaProdutos(true); }); });
        }
    });
    // After a failed opening the rest still runs, and a failure of its own is shown there,
    // before the opening's failure goes on; after a good opening it runs at the end, and its
    // failure goes on as any other.
    bool abriu = false;
    orvex::ScopeExit depois([this, recarregar, &abriu] {
        if (!abriu) app::Guard([this, recarregar] { DepoisDeCarregar(recarregar); });
    });
    Q_Produto.Close();
    Q_Produto.SQL.SetText(SQLProduto);
    Q_Produto.FetchSize = PorcaoGrade;  // grid mode: the first portion only
    Q_Produto.PortionKey = QStringLiteral("CODIGO_PRODUTO");  // the list's order, one product per code
    // A search of a large catalogue on a column an index serves is planned for its value: a text
    // few products hold is found through its index, one most hold walks the list's order. Any
    // other search, and every search of a small catalogue, is planned once and walks the order
    // whatever the value: at worst it reads the whole (small) table, which costs less than
    // planning each search. Planned for its value in a small catalogue, the planner (which takes
    // the list's fixed conditions, the situation's DECODE and the approval, for a small share of
    // the products) expects fewer matches than a portion, and reads, looks up and sorts every
    // product that matches.
    // Where the column's statistics tell the value's share, the plan is not made for the value
    // either: a value most products hold walks the list's order in any plan, and runs the
    // statement's one plan; a pattern that at most one of the sample's values holds (a share the
    // sample cannot tell from none), with a trigram to be found by, is found through the index
    // and sorted, as its plan would do, and runs the one plan made so.
    // Either way the view is not planned again for each value and portion.
    const bool peloValor = !Word_Search->text().isEmpty() &&
                           PlanejaPorValor(CampoDaLegenda(ComboBox1->currentText()), ComboBox2->currentText()) &&
                           ValorConstanteSessao(QuantidadeProdutos()).toDouble() > kProdutosPlanoPorValores;
    const QString valorPesquisa = Word_Search->text().toUpper().trimmed();
    const double parcela =
        peloValor ? ParcelaDoValor(CampoDaLegenda(ComboBox1->currentText()), ComboBox2->currentText(), valorPesquisa) : -1;
    Q_Produto.PlanSortingFew = peloValor && parcela >= 0 && parcela < kParcelaPoucos && FormaDe(ComboBox2->currentText()) != FormaOperador::Comparacao &&
                               valorPesquisa.size() >= 3;
    Q_Produto.PlanByValues = peloValor && parcela < kParcelaPercorreOrdem && !Q_Produto.PlanSortingFew;
    ProgressBar1->setRange(0, 100);
    PoeProgresso(0);
    lblAguarde->setText(QStringLiteral("Aguarde, carregando os dados ..."));
    Progresso(-1);
    // The situation the text is made for, which the opening binds (Q_ProdutoBeforeOpen). The
    // blocked products alone also state the situation's DECODE with its value: the list then walks
    // the index of the blocked products in its order (db/40_produto_cadastro.sql), reading only the
    // products it shows, rather than every product until a portion of blocked ones.
    // The workflow's pending and refused products alone, in the same way, through the index of
    // those.
    situacaoDoTexto_ = cmbSituacao->currentIndex();
    const bool bloqueados = situacaoDoTexto_ == 1;
    const int aba = vUtilizaAprovacaoWorkflow ? TabControl->TabIndex() : -1;
    const char* situacao = aba == 1 ? "P" : aba == 2 ? "R" : "A";
    const bool porAprovacao = aba == 1 || aba == 2;
    const bool pesquisa = !Word_Search->text().isEmpty();
    if (pesquisa || bloqueados || porAprovacao)
        SubstituiTextoLinhas(Q_Produto, QString::fromLatin1(ORDEM_PRODUTO), QString());
    if (bloqueados) Q_Produto.SQL.Add(QStringLiteral(" AND V.ATIVO = 'B'"));
    if (porAprovacao)
        Q_Produto.SQL.Add(QStringLiteral(" AND V.SITUACAO_APROVACAO_HISTORICO = '") + QLatin1String(situacao) +
                          QLatin1Char('\''));
    if (pesquisa) {
        const CampoPesquisa& campo = CampoDaLegenda(ComboBox1->currentText());
        const QString operador = ComboBox2->currentText();
        if (ComparaComoData(campo, operador))
            Q_Produto.SQL.Add(QStringLiteral(" AND TO_DATE(") + QString::fromLatin1(campo.coluna) +
                              QStringLiteral(", 'DD/MM/YYYY') ") + operador +
                              QStringLiteral(" TO_DATE(:VALOR_PESQUISA, 'DD/MM/YYYY')"));
        else if (campo.usuario)
            Q_Produto.SQL.Add(QStringLiteral(" AND UPPER(") + QString::fromLatin1(campo.coluna) + QStringLiteral(") ") +
                              Predicado(operador));
        else
            Q_Produto.SQL.Add(QStringLiteral(" AND ") + QString::fromLatin1(campo.coluna) + QStringLiteral(" ") +
                              Predicado(operador));
    }
    if (pesquisa || bloqueados || porAprovacao) Q_Produto.SQL.Add(QStringLiteral(" ORDER BY TO_NUMBER(V.CODIGO_PRODUTO) "));
    if (pesquisa) {
        db::Param& v = Q_Produto.ParamByName(QStringLiteral("VALOR_PESQUISA"));
        v.DataType = db::FieldType::String;
        v.Value = Word_Search->text().toUpper().trimmed();
    }
    // The grid lays its columns out again only when the column's visibility changes.
    if (ui::GridColumn* solicitacao = grdMaterialDBTableView1->ColumnByField(QStringLiteral("DESCRICAO_SOLICITACAO_WORKFLOW"));
        solicitacao->Visible != (aba == 1)) {
        solicitacao->Visible = aba == 1;
        grdMaterialDBTableView1->ColumnsChanged();
    }
    Q_Produto.ParamByName(QStringLiteral("SITUACAO_APROVACAO_HISTORICO")).Value = QString::fromLatin1(situacao);
    Q_Produto.ParamByName(QStringLiteral("UTILIZA_WORKFLOW")).Value = vUtilizaAprovacaoWorkflow ? 1 : 0;
    PoeProgresso(15);
    Q_Produto.Open();
    Progresso(33);
    abriu = true;
    DepoisDeCarregar(recarregar);
}

// What follows the opening, also when it failed.
void TF_Produtos::DepoisDeCarregar(bool recarregar) {
    if (recarregar) {
        Progresso(66);
        if (filtrosDinamicosAtivos && Q_Produto.Active()) Q_Produto.FetchAll();
        habilitaFiltrosGrade(filtrosDinamicosAtivos);
    } else if (ckbFiltrosDinamicos->isChecked()) {
        lblAguarde->setText(QStringLiteral("Aguarde, preparando os filtros dinâmicos ..."));
        Progresso(-1);
        if (Q_Produto.Active()) {
            Q_Produto.FetchAll();  // every row: Last alone reads the last portion
            Q_Produto.Last();
            Q_Produto.First();
        }
        Progresso(66);
        filtrosDinamicosAtivos = habilitaFiltrosGrade(true);
    } else {
        filtrosDinamicosAtivos = habilitaFiltrosGrade(false);
    }
}

void TF_Produtos::localizaProdutoInsercao(double sequencialProduto, const QString& situacaoAprovacao) {
    if (vUtilizaAprovacaoWorkflow)
        TabControl->SetTabIndex(situacaoAprovacao == u"A" ? 0 : situacaoAprovacao == u"P" ? 1 : 2);
    carregaProdutos(true);
    if (Q_Produto.Active()) Q_Produto.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencialProduto);
}

// A bookmark does not outlive the reopening: the list goes back to the product by its key.
void TF_Produtos::recarregaMantendoPosicao() {
    const QVariant produto = Q_Produto.Active() && !Q_Produto.IsEmpty()
                                 ? Q_Produto.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value()
                                 : QVariant();
    Q_Produto.Close();
    Q_Produto.Open();
    if (produto.isValid() && !produto.isNull()) Q_Produto.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto);
}

// ---------------------------------------------------------------- dataset events

void TF_Produtos::Q_ProdutoBeforeOpen(db::DataSet&) {
    // A situation chosen after the text was made waits for its reload (cmbSituacaoPropertiesCloseUp).
    const int i = situacaoDoTexto_ >= 0 ? situacaoDoTexto_ : cmbSituacao->currentIndex();
    Q_Produto.ParamByName(QStringLiteral("ATIVO")).Value =
        QString::fromLatin1(i <= 0 ? "T" : i == 1 ? "B" : "D");
}

void TF_Produtos::Q_ProdutoAfterOpen(db::DataSet& ds) {
    // The rights are read once per showing of the window, by its show handler; an open before
    // it reads them.
    if (!permissoesLidas_) Dados.CarregaPermissoes();
    // The editor's controls already show the first row: they show it again with the formats.
    AplicaFormatosProduto(ds);
    ds.RefreshControls();
}

void TF_Produtos::Q_ProdutoAfterScroll(db::DataSet& ds) {
    if (ds.IsEmpty()) return;
    if (ds.FieldByName(QStringLiteral("ATIVO")).AsString() == u"D") {
        b_bloquear->SetCaption(QStringLiteral("&Bloquear"));
        b_bloquear->SetHint(QStringLiteral("Bloquear Produto Selecionado."));
    } else if (vUtilizaAprovacaoWorkflow) {
        b_bloquear->SetCaption(QStringLiteral("S&olicitar Aprovação"));
        b_bloquear->SetHint(QStringLiteral("Solicita Aprovação Produto Selecionado."));
    } else {
        b_bloquear->SetCaption(QStringLiteral("&Desbloquear"));
        b_bloquear->SetHint(QStringLiteral("Desbloquear Produto Selecionado."));
    }
}

void TF_Produtos::Q_ProdutoAfterInsert(db::DataSet& ds) {
    produto::ValoresIniciais(ds, vUtilizaAprovacaoWorkflow);
    Dados.Edicao.enviaWebHooks = QStringLiteral("N");
    valoresIniciais_.clear();
    for (int i = 0; i < ds.FieldCount(); ++i)
        valoresIniciais_.insert(ds.FieldAt(i).FieldName().toUpper(), ds.FieldAt(i).Value());
}

void TF_Produtos::Q_ProdutoBeforePost(db::DataSet& ds) {
    // The edit in progress, as the record keeps it (no editor: no window, nothing checked).
    produto::EdicaoProduto& edicao = Dados.Edicao;
    const bool comEditor = edicao.janela != nullptr;
    const produto::TabelasFilhasProduto filhas = edicao.filhas ? edicao.filhas() : produto::TabelasFilhasProduto{};
    produto::Contexto c;
    c.pd = vPermissaoProdutoPD;
    c.fiscal = vPermissaoProdutoFISCAL;
    c.workflow = vUtilizaAprovacaoWorkflow;
    c.usuario = UsuarioBanco();
    c.camposGravados = produto::CamposGravados(Dados.Upd_Produto);
    c.valoresIniciais = valoresIniciais_;
    c.codAlmoxarifado = &Dados.cod_almoxarifado;
    c.alterandoEstoque = edicao.alterandoEstoque;
    c.codigoAnterior = edicao.codigoAnterior;
    c.tipoOperacao = comEditor ? &edicao.tipoOperacao : nullptr;
    c.enviaWebHooks = comEditor ? &edicao.enviaWebHooks : nullptr;
    if (edicao.camposSemDireito) c.camposSemDireito = edicao.camposSemDireito();
    c.MostraNaJanela(edicao.janela);
    c.camposObrigatorios = [&ds, janela = edicao.janela](const QStringList& campos) {
        VerificaCamposObrigatorios(ds, campos, janela);
    };
    c.tabelasFilhas = [this, &filhas, &edicao] { Dados.validaTabelasFilhasProduto(filhas, edicao.janela); };
    c.leiturasFilhas = [this, &filhas] { return Dados.leiturasTabelasFilhas(filhas); };
    c.conferidas = &Dados.leiturasConferidas_;
    produto::AntesDeGravar(ds, c);
}

// ---------------------------------------------------------------- record-rule operations

double TF_Produtos::proximoCodigoProduto() { return produto::ProximoCodigoProduto(); }

// ---------------------------------------------------------------- operations

namespace {
QString SemPermissao(const QString& acao) {
    return QStringLiteral("Usuário (") + UsuarioBanco() + QStringLiteral(") não possui permissão para ") + acao +
           QStringLiteral(". Verifique o cadastro de Permissão Produto.");
}
}  // namespace

void TF_Produtos::B_NovoClick() {
    if (Ocupada()) return;
    if (!vPermissaoProdutoPD) {
        app::MessageDlg(SemPermissao(QStringLiteral("Incluir Novos Produtos")), app::MsgType::Error, app::mbOK);
        return;
    }
    editor_->NovoProduto(Q_Produto);
    if (!Q_Produto.Active() || Q_Produto.IsEmpty()) return;
    localizaProdutoInsercao(Q_Produto.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(),
                            vUtilizaAprovacaoWorkflow
                                ? Q_Produto.FieldByName(QStringLiteral("SITUACAO_APROVACAO_HISTORICO")).AsString()
                                : QStringLiteral("A"));
}

void TF_Produtos::B_AlteraClick() {
    if (Ocupada() || !Q_Produto.Active() || Q_Produto.IsEmpty()) return;
    TF_EntryGrid2::B_AlteraClick();
    // The editor's save on closing raises the sheet's revision, and the list reloads after it:
    // the reload goes with the raise. From then on the grid is not painted until the reload
    // shows its rows (or the change ends otherwise).
    Dados.RecargaAposRevisao = [this] {
        if (!editor_ || !editor_->Closing()) return false;
        if (!pinturaRetida_) {
            pinturaRetida_.emplace(*grdMaterialDBTableView1);
            // A close that fails after the save leaves the editor open, and the list painted.
            QTimer::singleShot(0, this, [this] {
                if (editor_ && editor_->isVisible()) pinturaRetida_.reset();
            });
        }
        return true;
    };
    orvex::ScopeExit semRecarga([this] {
        Dados.RecargaAposRevisao = nullptr;
        pinturaRetida_.reset();
    });
    editor_->AlteraProduto(Q_Produto);
    Dados.RecargaAposRevisao = nullptr;
    if (!Q_Produto.Active() || Q_Produto.IsEmpty()) return;
    localizaProdutoInsercao(Q_Produto.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat(),
                            vUtilizaAprovacaoWorkflow
                                ? Q_Produto.FieldByName(QStringLiteral("SITUACAO_APROVACAO_HISTORICO")).AsString()
                                : QStringLiteral("A"));
}

void TF_Produtos::B_ExcluiClick() {
    if (Ocupada()) return;
    TF_EntryGrid2::B_ExcluiClick();
    if (!vPermissaoProdutoPD) {
        app::MessageDlg(SemPermissao(QStringLiteral("Excluir Produtos")), app::MsgType::Error, app::mbOK);
        return;
    }
    if (!Q_Produto.Active() || Q_Produto.IsEmpty()) return;
    editor_->ExcluiRegistro(Q_Produto);
}

void TF_Produtos::btnCopiarClick() {
    if (Ocupada()) return;
    if (!vPermissaoProdutoPD) {
        app::MessageDlg(SemPermissao(QStringLiteral("Copiar Produtos")), app::MsgType::Error, app::mbOK);
        return;
    }
    // The copy dialog, for the current product; released however it ends.
    std::unique_ptr<TF_ProdutosCopiar, void (*)(TF_ProdutosCopiar*)> copia(
        ui::Form::Create<TF_ProdutosCopiar>(nullptr, QStringLiteral("Produtos")), [](TF_ProdutosCopiar* f) { f->Free(); });
    if (Q_Produto.Active() && !Q_Produto.IsEmpty())
        copia->edt_CodigoOrigem->setText(Q_Produto.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString());
    // The list's reload after the dialog goes with the copy's commit.
    copia->RecargaDaLista = [this](db::Database::Statement& st) { return Q_Produto.ReopenStatement(st); };
    copia->ShowModal();
    // On a session the copy found lost (it said so) the reload could only fail again.
    if (!Q_Produto.GetDatabase() || !Q_Produto.GetDatabase()->ConnectionLost()) carregaProdutos(true);
}

void TF_Produtos::B_PrintClick() {
    if (Ocupada()) return;
    cxGridBandTV = grdMaterialDBTableView1;
    TF_EntryGrid2::B_PrintClick();
}

void TF_Produtos::btnLocalizarClick() {
    if (Ocupada()) return;
    carregaProdutos(false);
}

void TF_Produtos::Word_SearchEnter() {
    QTimer::singleShot(0, Word_Search, [e = Word_Search] { e->selectAll(); });
}

void TF_Produtos::TabControlChange() {
    if (Ocupada()) {
        recarregaDepois_ = true;
        return;
    }
    carregaProdutos(true);
}

void TF_Produtos::cmbSituacaoPropertiesCloseUp() {
    if (Ocupada()) {
        recarregaDepois_ = true;
        return;
    }
    carregaProdutos(true);
}

void TF_Produtos::MudarFoco1Click() { SelectNext(ActiveControl()); }

void TF_Produtos::grdMaterialDBTableView1DblClick() {
    if (B_Altera->isEnabled()) B_Altera->Click();
}

void TF_Produtos::grdMaterialDBTableView1CustomDrawCell(ui::CellStyle& s) {
    if (s.selected) {
        s.text = Qt::white;
        s.background = ui::colors::SelectedRow;
        return;
    }
    s.text = s.value(QStringLiteral("ATIVO")).toString() == u"B" ? QColor(Qt::red) : QColor(Qt::black);
}
