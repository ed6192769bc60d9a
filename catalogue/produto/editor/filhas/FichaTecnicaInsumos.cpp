#include "catalogue/produto/editor/filhas/FichaTecnicaInsumos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "C_PesquisaGlobal.h"
#include "CampoPesquisa.h"
#include "LigaPesquisa.h"
#include "U_ORVEX.h"
#include "app/Application.h"
#include "catalogue/ficha/FichaTecnicaDados.h"
#include "catalogue/ficha/U_FichaTecnicaDetalhe.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMontagem.h"
#include "core/Exceptions.h"
#include "db/Transaction.h"
#include "ui/Widgets.h"

namespace {

const char* const kSqlPesquisaFicha = R"SQL(SELECT /*PRG# 1737*/ Descricao "Descrição", Codigo_Ficha_Tecnica "Código"
  FROM ORVEX_PCP.ficha_tecnica 
 WHERE tipo      = 'P' 
   AND descricao like :wordsearch )SQL";

const char* const kSqlFichaPorCodigo = R"SQL(SELECT ID_FICHA_TECNICA, DESCRICAO, CAMINHO_DOCUMENTO
  FROM ORVEX_PCP.FICHA_TECNICA
 WHERE CODIGO_FICHA_TECNICA = :CODIGO_FICHA_TECNICA)SQL";

// The new sheet of a product. It joins the product's save transaction (no commit of its own).
const char* const kSqlCriaFicha = R"SQL(INSERT INTO ORVEX_PCP.FICHA_TECNICA 
  (ID_FICHA_TECNICA, TIPO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, FATOR, CODIGO_FICHA_TECNICA)
VALUES
  (:ID_FICHA_TECNICA, 'P', :DESCRICAO, :CODIGO_UNIDADE_MEDIDA, 1, :CODIGO_FICHA_TECNICA))SQL";

QStringList Linhas(const char* sql) { return QString::fromUtf8(sql).split(QLatin1Char('\n')); }

bool EmEdicao(const db::DataSet& ds) {
    return ds.State() == db::DataSetState::Edit || ds.State() == db::DataSetState::Insert;
}

const QStringList kCamposFicha = {QStringLiteral("ID_FICHA_TECNICA"), QStringLiteral("CODIGO_FICHA_TECNICA"),
                                  QStringLiteral("DESCRICAO_FICHA_TECNICA"), QStringLiteral("CAMINHO_DOCUMENTO")};

}  // namespace

TFichaTecnicaInsumos::TFichaTecnicaInsumos(produto::filhas::ContextoProduto& contexto, QWidget* pagina)
    : QObject(pagina),
      Contexto(contexto),
      Arvore(*new ui::TreeList(pagina, QStringLiteral("TreeList1")), Itens.Q_Item, Itens.Q_ItemComponente,
             Itens.Q_LocalizaEstrutura) {
    db::DataSource& produto = Contexto.FonteProduto();
    Itens.Q_Item.UpdateObj = nullptr;
    Itens.Q_Item.CachedUpdates = false;
    Itens.Q_Item.ReadOnly = true;
    // A page that has a layout already (other controls of the page) gets the tab's controls in
    // a panel of their own, first on the page.
    if (QLayout* existente = pagina->layout()) {
        auto* painel = new QWidget(pagina);
        painel->setObjectName(QStringLiteral("pnlInsumos"));
        if (auto* caixa = qobject_cast<QBoxLayout*>(existente)) caixa->insertWidget(0, painel, 1);
        else existente->addWidget(painel);
        pagina = painel;
    }
    auto* raiz = new QVBoxLayout(pagina);
    auto* topo = new QHBoxLayout;
    lblListaInsumos = new QLabel(QStringLiteral("Lista de Insumos"), pagina);
    lblListaInsumos->setObjectName(QStringLiteral("lblListaInsumos"));
    edtFichaTecnica = new ui::DBEdit(pagina, QStringLiteral("edtFichaTecnica"));
    edtFichaTecnica->Bind(&produto, QStringLiteral("CODIGO_FICHA_TECNICA"));
    edtFichaTecnica->setFixedWidth(90);
    edtFichaTecnica->OnExit = [this](QObject*) { edtFichaTecnicaExit(); };
    b_PesquisaFichaTecnica = new ui::SpeedButton(pagina, QStringLiteral("b_PesquisaFichaTecnica"), QStringLiteral("..."));
    // F3 clicks the button while the search may run; the click searches only for a product in
    // insert or edit state.
    LigaTeclaPesquisa(edtFichaTecnica, b_PesquisaFichaTecnica);
    b_PesquisaFichaTecnica->OnClick = [this](QObject*) { b_PesquisaFichaTecnicaClick(); };
    DBText7 = new ui::DBText(pagina, QStringLiteral("DBText7"));
    DBText7->Bind(&produto, QStringLiteral("DESCRICAO_FICHA_TECNICA"));
    topo->addWidget(lblListaInsumos);
    topo->addWidget(edtFichaTecnica);
    topo->addWidget(b_PesquisaFichaTecnica);
    topo->addWidget(DBText7, 1);
    raiz->addLayout(topo);
    TreeList1 = &Arvore.TreeList1;
    TreeList1->setParent(pagina);
    ficha::PreparaTreeList(*TreeList1);
    TreeList1->OnChange = [this](QObject*) { TreeList1Change(); };
    raiz->addWidget(TreeList1, 1);
    auto* botoes = new QHBoxLayout;
    btnAddFichaTecnica = new ui::SpeedButton(pagina, QStringLiteral("btnAddFichaTecnica"), QStringLiteral("Inclui Item"));
    btnAddFichaTecnica->OnClick = [this](QObject*) { btnAddFichaTecnicaClick(); };
    btnAlteraFichaTecnica = new ui::SpeedButton(pagina, QStringLiteral("btnAlteraFichaTecnica"), QStringLiteral("Altera Item"));
    btnAlteraFichaTecnica->OnClick = [this](QObject*) { btnAlteraFichaTecnicaClick(); };
    btnExcluiFichaTecnica = new ui::SpeedButton(pagina, QStringLiteral("btnExcluiFichaTecnica"), QStringLiteral("Exclui Item"));
    btnExcluiFichaTecnica->OnClick = [this](QObject*) { btnExcluiFichaTecnicaClick(); };
    for (auto* b : {btnAddFichaTecnica, btnAlteraFichaTecnica, btnExcluiFichaTecnica}) botoes->addWidget(b);
    botoes->addStretch(1);
    raiz->addLayout(botoes);
    // The tree, then the sheet's code above it.
    Contexto.OrdemDoFoco(pagina, {TreeList1, edtFichaTecnica});
    if (auto* aba = dynamic_cast<ui::TabSheet*>(parent())) DefineAbas({aba});
    // The sheet's items travel with the editor's show.
    Contexto.RegistraLeitura(Itens.Q_Item, [this](db::Query& q) {
        q.ParamByName(QStringLiteral("id_ficha_tecnica")).Value = IdFichaDoProduto();
    });
}

namespace produto::filhas {

// "Ficha Técnica" > "Insumos" after "Geral", a container of the research right.
PAGINA_DO_EDITOR(10, ::TFichaTecnicaInsumos);
template <>
std::unique_ptr<PaginaProduto> CriaPaginaDe<::TFichaTecnicaInsumos>(ContextoProduto& c) {
    ui::TabSheet* aba = NovaAba(c, "pgFichaTecnica", "tabInsumos", "Insumos", "TabGeral");
    montagem::Vertical(aba);
    c.Guarda(aba, Direito::PesquisaDesenvolvimento);
    return std::make_unique<TFichaTecnicaInsumos>(c, aba);
}

}  // namespace produto::filhas

QVariant TFichaTecnicaInsumos::IdFichaDoProduto() const {
    const QVariant id = Produto().FieldByName(QStringLiteral("ID_FICHA_TECNICA")).Value();
    return id.isValid() && !id.isNull() ? id : QVariant(0);
}

void TFichaTecnicaInsumos::Abre() {
    MontaArvore(true);
    AplicaDireitos();
}

TFichaTecnicaInsumos::~TFichaTecnicaInsumos() = default;

db::DataSet& TFichaTecnicaInsumos::Produto() const { return Contexto.Produto(); }

void TFichaTecnicaInsumos::AplicaDireitos() {
    const bool pd = Contexto.Direitos().Permite(produto::Direito::PesquisaDesenvolvimento);
    pd_ = pd;
    edtFichaTecnica->SetReadOnly(!pd);
    b_PesquisaFichaTecnica->setEnabled(pd);
    btnAddFichaTecnica->setEnabled(pd);
    TreeList1Change();
}

void TFichaTecnicaInsumos::TreeList1Change() {
    // Nodes of a component's sheet are shown only.
    ui::TreeNode* node = TreeList1->Selected();
    const bool propria = !node || Arvore.DaFicha(node);
    btnAlteraFichaTecnica->setEnabled(pd_ && propria);
    btnExcluiFichaTecnica->setEnabled(pd_ && propria);
}

void TFichaTecnicaInsumos::MontaArvore(bool lidos) {
    const QVariant id = Produto().FieldByName(QStringLiteral("ID_FICHA_TECNICA")).Value();
    if (!lidos || !Itens.Q_Item.Active()) Itens.Abre(IdFichaDoProduto());
    Arvore.IdFichaTecnica = id.toDouble();
    TreeList1->Clear();
    Arvore.CurrentNode = nullptr;
    Arvore.create_menu();
    Arvore.gravou = false;
    TreeList1Change();
}

void TFichaTecnicaInsumos::b_PesquisaFichaTecnicaClick() {
    edtFichaTecnica->setFocus(Qt::OtherFocusReason);
    // Only a product being inserted or edited takes a sheet: a browsed one stays as it is.
    if (!F_PesquisaGlobal || !EmEdicao(Produto())) return;
    const QVariant v = AbrePesquisa(Simples(kSqlPesquisaFicha, ValorPesquisa::Dialogo, true));
    if (!v.isValid() || v.isNull()) return;
    db::DataSet& p = Produto();
    p.FieldByName(QStringLiteral("CODIGO_FICHA_TECNICA")).SetValue(v);
    edtFichaTecnicaExit();
}

void TFichaTecnicaInsumos::edtFichaTecnicaExit() {
    db::DataSet& p = Produto();
    if (EmEdicao(p)) {
        const QVariant codigo = p.FieldByName(QStringLiteral("CODIGO_FICHA_TECNICA")).Value();
        QVariantList valores{QVariant(), QVariant(), QVariant()};
        if (!p.FieldByName(QStringLiteral("CODIGO_FICHA_TECNICA")).AsString().trimmed().isEmpty()) {
            db::Query q;
            q.SQL.Assign(Linhas(kSqlFichaPorCodigo));
            q.ParamByName(QStringLiteral("CODIGO_FICHA_TECNICA")).Value = codigo;
            q.Open();
            if (!q.IsEmpty())
                valores = {q.FieldValue(QStringLiteral("ID_FICHA_TECNICA")), q.FieldValue(QStringLiteral("DESCRICAO")),
                           q.FieldValue(QStringLiteral("CAMINHO_DOCUMENTO"))};
        }
        p.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).SetValue(valores[0]);
        p.FieldByName(QStringLiteral("DESCRICAO_FICHA_TECNICA")).SetValue(valores[1]);
        p.FieldByName(QStringLiteral("CAMINHO_DOCUMENTO")).SetValue(valores[2]);
    }
    MontaArvore();
}

void TFichaTecnicaInsumos::CriaFichaTecnicaProduto() {
    db::DataSet& p = Produto();
    const double id = ProximaSequencia(QStringLiteral("ORVEX_PCP.SQ_FICHA_TECNICA"));
    db::Query ins;
    ins.SQL.Assign(Linhas(kSqlCriaFicha));
    ins.ParamByName(QStringLiteral("ID_FICHA_TECNICA")).Value = id;
    ins.ParamByName(QStringLiteral("DESCRICAO")).Value = p.FieldByName(QStringLiteral("DESCRICAO")).Value();
    ins.ParamByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).Value = p.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).Value();
    ins.ParamByName(QStringLiteral("CODIGO_FICHA_TECNICA")).Value = p.FieldByName(QStringLiteral("CODIGO_PRODUTO")).Value();
    ins.ExecSQL();
    if (!EmEdicao(p)) p.Edit();
    p.FieldByName(QStringLiteral("CODIGO_FICHA_TECNICA")).SetValue(p.FieldByName(QStringLiteral("CODIGO_PRODUTO")).Value());
    p.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).SetValue(id);
    edtFichaTecnicaExit();
}

void TFichaTecnicaInsumos::SalvaProduto() { Contexto.GravaProdutoPrimeiro(); }

// Runs f with a hidden tree editor on the product's sheet; the editor (with its item window)
// is freed afterwards, also when f fails, and the tab's tree is rebuilt.
template <class F>
void TFichaTecnicaInsumos::ComEditorOculto(F&& f) {
    TFichaTecnicaDados dados;
    dados.AbreFicha(Produto().FieldByName(QStringLiteral("ID_FICHA_TECNICA")).Value());
    auto* editor = ui::Form::Create<TF_FichaTecnicaDetalhe>(dados, Contexto.Janela());
    editor->MainTable = &dados.MainTable;
    editor->Itens.Abre(dados.MainTable.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).Value());
    editor->Arvore.IdFichaTecnica = dados.MainTable.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).AsFloat();
    // The tab rebuilds its own tree; the hidden editor's is not kept current.
    editor->F_FichaTecnicaDetalheItem->SetArvore(nullptr);
    // On a session the write found lost (and told) the tree's reload could only fail again, and
    // its failure would hide what the write said.
    db::Database* banco = Itens.Q_Item.GetDatabase();
    auto recarrega = [&] {
        if (!banco || !banco->ConnectionLost()) RecarregaArvoreFichaTecnica();
    };
    try {
        f(*editor);
    } catch (...) {
        editor->Free();
        recarrega();
        throw;
    }
    editor->Free();
    recarrega();
}

void TFichaTecnicaInsumos::btnAddFichaTecnicaClick() {
    db::DataSet& p = Produto();
    if (p.FieldByName(QStringLiteral("ID_FICHA_TECNICA")).IsNull()) {
        if (app::MessageDlg(QStringLiteral("Atenção! Não foi informado a Ficha Técnica, Deseja criar uma nova Ficha Técnica?"),
                            app::MsgType::Warning, app::mbOKCancel) != app::mrOk)
            return;
        // The new sheet and the product that points to it are committed together. The product's
        // save commits a transaction its caller opened, so the guard takes an open one over.
        db::Database* banco = Itens.Q_Item.GetDatabase();
        const bool editava = EmEdicao(p);
        QVariantList antes;
        for (const QString& c : kCamposFicha) antes << p.FieldByName(c).Value();
        // The product's fields as they were, and the tree that shows them.
        auto repoe = [&] {
            try {
                if (!EmEdicao(p) && editava) p.Edit();
                if (EmEdicao(p))
                    for (int i = 0; i < kCamposFicha.size(); ++i) p.FieldByName(kCamposFicha[i]).SetValue(antes[i]);
                MontaArvore();
            } catch (...) {
            }
        };
        try {
            db::TransactionGuard transacao(*banco, db::TransactionGuard::Mode::TakeOver);
            CriaFichaTecnicaProduto();
            Contexto.GravaProdutoPrimeiro();
            transacao.Commit();
        } catch (const orvex::EAbort&) {
            // A save whose commit's answer the connection lost has said what the server holds, and
            // left the product as it is stored or as typed: nothing to put back on a lost session.
            if (banco->ConnectionLost()) throw;
            repoe();
            throw;
        } catch (...) {
            // The guard has rolled back by now; the product's fields come back as they were.
            repoe();
            throw;
        }
    } else {
        SalvaProduto();
    }
    ui::TreeNode* sel = TreeList1->Selected();
    const TOption* o = TArvoreFichaTecnica::Opcao(sel);
    ui::TreeNode* pai = o && o->Tipo == QLatin1String("G") && Arvore.DaFicha(sel) ? sel : nullptr;
    ComEditorOculto([&](TF_FichaTecnicaDetalhe& editor) {
        TF_FichaTecnicaDetalheItem* item = editor.F_FichaTecnicaDetalheItem;
        item->AdrockDBRadioGroup1->SetReadOnly(false);
        item->operacao = QStringLiteral("N");
        item->CurrentNode = pai;
        item->NovoRegistro(editor.Itens.Q_Item);
    });
}

void TFichaTecnicaInsumos::btnAlteraFichaTecnicaClick() {
    if (!Itens.Q_Item.Active() || Itens.Q_Item.IsEmpty()) return;
    SalvaProduto();
    ui::TreeNode* node = TreeList1->Selected();
    if (!node) node = TreeList1->FirstNode();
    const TOption* o = TArvoreFichaTecnica::Opcao(node);
    if (!o || !Arvore.DaFicha(node)) return;
    const double id = o->IdFichaTecnicaItem;
    const bool grupoComFilhos = o->Tipo == QLatin1String("G") && node->HasChildren();
    Itens.Q_Item.Locate(QStringLiteral("ID_FICHA_TECNICA_ITEM"), id);
    ComEditorOculto([&](TF_FichaTecnicaDetalhe& editor) {
        if (!editor.Itens.Q_Item.Locate(QStringLiteral("ID_FICHA_TECNICA_ITEM"), id)) return;
        TF_FichaTecnicaDetalheItem* item = editor.F_FichaTecnicaDetalheItem;
        item->AdrockDBRadioGroup1->SetReadOnly(grupoComFilhos);
        item->operacao = QStringLiteral("A");
        item->CurrentNode = nullptr;  // the tab's nodes are rebuilt afterwards
        item->AlteraRegistro(editor.Itens.Q_Item);
    });
}

void TFichaTecnicaInsumos::btnExcluiFichaTecnicaClick() {
    ui::TreeNode* node = TreeList1->Selected();
    if (!node) {
        app::MessageDlg(QStringLiteral("ATENÇÃO: Selecione o item que deseja excluir !"), app::MsgType::Error, app::mbOK);
        orvex::Abort();
    }
    Arvore.DeleteOption(node, btnExcluiFichaTecnica->isEnabled());
    RecarregaArvoreFichaTecnica();
}

void TFichaTecnicaInsumos::RecarregaArvoreFichaTecnica() {
    QVariant atual;
    if (Itens.Q_Item.Active() && !Itens.Q_Item.IsEmpty())
        atual = Itens.Q_Item.FieldByName(QStringLiteral("ID_FICHA_TECNICA_ITEM")).Value();
    MontaArvore();
    if (atual.isValid()) Itens.Q_Item.Locate(QStringLiteral("ID_FICHA_TECNICA_ITEM"), atual);
}
