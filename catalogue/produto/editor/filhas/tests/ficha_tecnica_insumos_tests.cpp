// The product editor's "Insumos" tab on a test database, placed on the page of a small product
// record window that saves through the record base: the tree of the product's sheet, a new sheet
// created and the product saved in one transaction (a failed save leaves no sheet and the
// product as it was), an item added to the sheet through the hidden item window.
#include <QLabel>
#include <QVBoxLayout>
#include <QTest>

#include "C_DetailGrid5.h"
#include "CatalogoTeste.h"
#include "app/Application.h"
#include "catalogue/produto/editor/filhas/FichaTecnicaInsumos.h"
#include "catalogue/ficha/U_FichaTecnicaDetalheItem.h"
#include "U_ORVEX_Controles.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "core/Exceptions.h"
#include "ui/Widgets.h"

namespace {

// The editor's child pages the suite drives.
TFichaTecnicaInsumos& InsumosDe(const TF_ProdutosDetalhe& e) {
    return e.PaginaFilha<TFichaTecnicaInsumos>();
}

// The product row as the editor holds it, with the sheet's code, description and document.
class Produtos {
public:
    Produtos() {
        Q_Produto.SQL.Assign({"SELECT P.*, F.codigo_ficha_tecnica, F.descricao descricao_ficha_tecnica, F.caminho_documento",
                              "  FROM orvex_ven.produto P",
                              "  LEFT JOIN orvex_pcp.ficha_tecnica F ON F.id_ficha_tecnica = P.id_ficha_tecnica",
                              " WHERE P.sequencial_produto = 1"});
        Q_Produto.CachedUpdates = true;
        Q_Produto.UpdateObj = &Upd_Produto;
        Upd_Produto.ModifySQL.Assign({"UPDATE orvex_ven.produto SET descricao = :DESCRICAO, id_ficha_tecnica = :ID_FICHA_TECNICA",
                                      " WHERE sequencial_produto = :OLD_SEQUENCIAL_PRODUTO"});
    }
    db::Query Q_Produto;
    db::UpdateSQL Upd_Produto;
    db::DataSource DSQ_Produto{&Q_Produto};
};

// A record window with the tab on one of its pages, over a product context whose save is the
// window's.
class TF_ProdutoTeste : public TF_DetailGrid5 {
public:
    explicit TF_ProdutoTeste(Produtos& p)
        : TF_DetailGrid5(nullptr, QStringLiteral("F_ProdutoTeste")),
          Contexto(p.Q_Produto, p.DSQ_Produto, Direitos, this, [this](bool) { Grava(); }) {
        auto* l = new QVBoxLayout(Client());
        tabInsumos = new QWidget(Client());
        l->addWidget(tabInsumos);
        // The page holds a control of its own already (the document link).
        auto* pl = new QVBoxLayout(tabInsumos);
        pl->addWidget(new QLabel(QStringLiteral("Nenhum"), tabInsumos));
        pl->addStretch(1);
        Insumos = new TFichaTecnicaInsumos(Contexto, tabInsumos);
    }
    produto::DireitosProduto Direitos;
    produto::filhas::ContextoProduto Contexto;
    QWidget* tabInsumos;
    TFichaTecnicaInsumos* Insumos;
};

QString Arvore(ui::TreeList& t) {
    QStringList s;
    for (int i = 0; i < t.Count(); ++i) s << TArvoreFichaTecnica::Opcao(t.Item(i))->descricao;
    return s.join(QLatin1Char(' '));
}

}  // namespace

class FichaTecnicaInsumosTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;

    // The product editor as it stands while the user edits product 1.
    struct Editor {
        Produtos dados;
        TF_ProdutoTeste* w;
        explicit Editor() {
            dados.Q_Produto.Open();
            w = ui::Form::Create<TF_ProdutoTeste>(dados);
            w->MainTable = &dados.Q_Produto;
            dados.Q_Produto.Edit();
            w->Insumos->MontaArvore();
        }
        ~Editor() { w->Free(); }
    };

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.CriaPesquisas();
    }
    void init() {
        banco.LimpaProdutos();
        FichasTecnicas(banco);
        banco.Exec("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, "
                   "codigo_unidade_medida, dias_validade) VALUES (1, 7001, 7001, 'LINGUICA TOSCANA', 'KG', 30)");
        banco.Inicio();
    }
    void cleanup() { banco.Fim(); }

    // The sheet search changes a product in edit only: a browsed product is left as it is; in
    // edit the chosen sheet's code, id and description go in.
    void sheetSearchOnlyInEdit() {
        Editor e;
        db::Query& p = e.dados.Q_Produto;
        int pesquisas = 0;
        auto escolhe = [&](ui::Form&) {
            ++pesquisas;
            db::Query& q = *F_PesquisaGlobal->Query;
            q.FetchAll();
            q.Locate(q.FieldAt(1).FieldName(), 1);
            QTest::mouseClick(F_PesquisaGlobal->B_OK, Qt::LeftButton);
        };
        p.Cancel();
        ui::Form::OnNextModal(escolhe);
        app::Guard([&] { e.w->Insumos->b_PesquisaFichaTecnicaClick(); });
        ui::Form::ClearModalHooks();
        QCOMPARE(pesquisas, 0);
        QCOMPARE(p.State(), db::DataSetState::Browse);
        QVERIFY(p.FieldByName("ID_FICHA_TECNICA").IsNull());
        p.Edit();
        ui::Form::OnNextModal(escolhe);
        app::Guard([&] { e.w->Insumos->b_PesquisaFichaTecnicaClick(); });
        QCOMPARE(pesquisas, 1);
        QCOMPARE(p.FieldByName("ID_FICHA_TECNICA").AsInteger(), 1);
        QCOMPARE(p.FieldByName("DESCRICAO_FICHA_TECNICA").AsString(), QString("LINGUICA"));
    }

    void showsTheProductsSheet() {
        banco.Exec("UPDATE orvex_ven.produto SET id_ficha_tecnica = 1");
        Editor e;
        QCOMPARE(Arvore(*e.w->Insumos->TreeList1),
                 QString("MASSA TEMPERO TEMPEROS MISTURA PIMENTA SAL RECHEIO FARINHA SACO"));
        // A node of a component's sheet cannot be changed from the tab.
        e.w->Insumos->TreeList1->SetSelected(e.w->Insumos->TreeList1->Item(3));
        QVERIFY(!e.w->Insumos->btnAlteraFichaTecnica->isEnabled());
        QVERIFY(!e.w->Insumos->btnExcluiFichaTecnica->isEnabled());
    }

    // In the product editor, clicked with the mouse, the tab's buttons follow the node just
    // clicked, an own node clicked after a component sheet's node included.
    void clickedNodeDrivesTheButtons() {
        banco.Exec("UPDATE orvex_ven.produto SET id_ficha_tecnica = 1");
        banco.Direitos(true, true);
        auto* lista = ui::Form::Create<TF_Produtos>();
        Janela<TF_Produtos> libera(lista);
        lista->Show();
        QApplication::processEvents();
        QStringList estados;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            ui::TreeList& t = *InsumosDe(e).TreeList1;
            FocaControle(&t);
            t.expandAll();
            QApplication::processEvents();
            // MASSA, SAL (component's), FARINHA, MISTURA (component's), SACO
            for (int i : {0, 5, 7, 3, 8}) {
                t.scrollToItem(t.Item(i));
                QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.visualItemRect(t.Item(i)).center());
                estados << QStringLiteral("%1:%2%3%4")
                               .arg(TArvoreFichaTecnica::Opcao(t.Item(i))->descricao)
                               .arg(InsumosDe(e).btnAlteraFichaTecnica->isEnabled())
                               .arg(InsumosDe(e).btnExcluiFichaTecnica->isEnabled())
                               .arg(t.Selected() == t.Item(i) ? QString() : QStringLiteral("(not selected)"));
            }
            script.Answer(app::mrNo);
            e.Close();
        });
        QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
        ui::Form::ClearModalHooks();
        QCOMPARE(estados.join(' '), QString("MASSA:11 SAL:00 FARINHA:11 MISTURA:00 SACO:11"));
    }

    // "Inclui Item" on a product without sheet: after OK the new sheet (the product's code,
    // description and unit) and the product that points to it are committed together, then the
    // item window adds the first item.
    void newSheetCommittedWithTheProduct() {
        Editor e;
        script.Answer(app::mrOk);
        bool transacaoNoItem = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& item = dynamic_cast<TF_FichaTecnicaDetalheItem&>(f);
            transacaoNoItem = banco.banco.InTransaction();
            db::DataSet& q = *item.AdrockDBRadioGroup1->DataSource()->GetDataSet();
            q.FieldByName("CODIGO_MATERIAL").SetValue(1002);
            item.DBEdit1Exit();
            q.FieldByName("QUANTIDADE").SetValue(0.02);
            q.FieldByName("CONSUMO_REAL").SetValue(0.02);
            Clica(item.B_Grava);
        });
        Clica(e.w->Insumos->btnAddFichaTecnica);
        QCOMPARE(script.shown.front().text,
                 QString("Atenção! Não foi informado a Ficha Técnica, Deseja criar uma nova Ficha Técnica?"));
        QVERIFY(!transacaoNoItem);
        const QString id = banco.Committed("SELECT id_ficha_tecnica FROM orvex_ven.produto WHERE sequencial_produto = 1");
        QCOMPARE(banco.Committed("SELECT concat_ws('|', codigo_ficha_tecnica, tipo, descricao, codigo_unidade_medida, fator) "
                                 "FROM orvex_pcp.ficha_tecnica WHERE id_ficha_tecnica = " + id),
                 QString("7001|P|LINGUICA TOSCANA|KG|1"));
        QCOMPARE(banco.Committed("SELECT string_agg(codigo_material::text, ',') FROM orvex_pcp.ficha_tecnica_item "
                                 "WHERE id_ficha_tecnica = " + id),
                 QString("1002"));
        QCOMPARE(Arvore(*e.w->Insumos->TreeList1), QString("SAL"));
        QCOMPARE(e.dados.Q_Produto.State(), db::DataSetState::Edit);
    }

    // A product save that fails takes the new sheet with it: no sheet stays, the product's
    // sheet fields are as they were, no transaction is left open, and no item window opens.
    void failedProductSaveLeavesNoSheet() {
        Editor e;
        e.w->OnCommit = [](bool) { throw orvex::Exception(QStringLiteral("Integração recusou o produto.")); };
        const QString fichas = banco.Committed("SELECT count(*) FROM orvex_pcp.ficha_tecnica");
        script.Answer(app::mrOk);
        bool itemAberto = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            itemAberto = true;
            f.SetModalResult(app::mrCancel);
        });
        Clica(e.w->Insumos->btnAddFichaTecnica);
        ui::Form::ClearModalHooks();
        QCOMPARE(script.LastText(), QString("Integração recusou o produto."));
        QVERIFY(!itemAberto);
        QCOMPARE(banco.Committed("SELECT count(*) FROM orvex_pcp.ficha_tecnica"), fichas);
        QCOMPARE(banco.Committed("SELECT coalesce(id_ficha_tecnica::text, '-') FROM orvex_ven.produto"), QString("-"));
        QVERIFY(e.dados.Q_Produto.FieldByName("ID_FICHA_TECNICA").IsNull());
        QVERIFY(e.dados.Q_Produto.FieldByName("CODIGO_FICHA_TECNICA").IsNull());
        QVERIFY(!banco.banco.InTransaction());
        // The retry, with the hook satisfied, commits sheet and product.
        e.w->OnCommit = [](bool) {};
        script.Answer(app::mrOk);
        script.Answer(app::mrNo);  // the item window's close question
        ui::Form::OnNextModal([&](ui::Form& f) { f.SetModalResult(app::mrCancel); });
        Clica(e.w->Insumos->btnAddFichaTecnica);
        QCOMPARE(banco.Committed("SELECT f.codigo_ficha_tecnica FROM orvex_ven.produto p JOIN orvex_pcp.ficha_tecnica f "
                                 "ON f.id_ficha_tecnica = p.id_ficha_tecnica"),
                 QString("7001"));
    }

    // On the product editor itself: a failed save of the product (its commit hook refuses)
    // leaves no sheet; the retry commits the sheet and the product that points to it, and the
    // tab shows the sheet's tree.
    void productEditorTabCreatesTheSheetInItsSave() {
        banco.Direitos(true, true);
        auto* lista = ui::Form::Create<TF_Produtos>();
        Janela<TF_Produtos> libera(lista);
        lista->Show();
        QApplication::processEvents();
        QString primeira, depois;
        bool pd = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            pd = InsumosDe(e).btnAddFichaTecnica->isEnabled();
            // A product that its record rules let save.
            lista->ValidarTabelasFilhasProduto = false;
            db::Query& q = *e.MainTable;
            PreencheObrigatorios(q);
            e.OnCommit = [](bool) { throw orvex::Exception(QStringLiteral("Integração recusou o produto.")); };
            script.Answer(app::mrOk);
            Clica(InsumosDe(e).btnAddFichaTecnica);
            primeira = script.LastText() + " " + banco.Committed("SELECT (SELECT count(*) FROM orvex_pcp.ficha_tecnica WHERE codigo_ficha_tecnica = 7001) "
                                       "|| ' ' || coalesce((SELECT id_ficha_tecnica::text FROM orvex_ven.produto), '-')");
            e.OnCommit = [](bool) {};
            script.Answer(app::mrOk);
            ui::Form::OnNextModal([&](ui::Form& item) {
                auto& i = static_cast<TF_FichaTecnicaDetalheItem&>(item);
                db::DataSet& q = *i.AdrockDBRadioGroup1->DataSource()->GetDataSet();
                q.FieldByName("CODIGO_MATERIAL").SetValue(1001);
                i.DBEdit1Exit();
                q.FieldByName("QUANTIDADE").SetValue(0.4);
                q.FieldByName("CONSUMO_REAL").SetValue(0.4);
                Clica(i.B_Grava);
            });
            Clica(InsumosDe(e).btnAddFichaTecnica);
            depois = Arvore(*InsumosDe(e).TreeList1);
            script.Answer(app::mrNo);
            e.Close();
        });
        QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
        QVERIFY(pd);
        QCOMPARE(primeira, QString("Integração recusou o produto. 0 -"));
        QStringList mensagens;
        for (const auto& m : script.shown) mensagens << m.text;
        QVERIFY2(depois == "FARINHA", qPrintable(depois + " | " + mensagens.join(" | ")));
        QCOMPARE(banco.Committed("SELECT f.codigo_ficha_tecnica || ' ' || f.descricao || ' ' || count(i.*) FROM orvex_ven.produto p "
                                 "JOIN orvex_pcp.ficha_tecnica f ON f.id_ficha_tecnica = p.id_ficha_tecnica "
                                 "LEFT JOIN orvex_pcp.ficha_tecnica_item i ON i.id_ficha_tecnica = f.id_ficha_tecnica "
                                 "GROUP BY f.codigo_ficha_tecnica, f.descricao"),
                 QString("7001 LINGUICA TOSCANA 1"));
        QVERIFY(!banco.banco.InTransaction());
    }

    // Cancel at the question creates nothing.
    void cancelCreatesNothing() {
        Editor e;
        const QString fichas = banco.Committed("SELECT count(*) FROM orvex_pcp.ficha_tecnica");
        script.Answer(app::mrCancel);
        Clica(e.w->Insumos->btnAddFichaTecnica);
        QCOMPARE(banco.Committed("SELECT count(*) FROM orvex_pcp.ficha_tecnica"), fichas);
        QVERIFY(e.dados.Q_Produto.FieldByName("ID_FICHA_TECNICA").IsNull());
    }
};

QTEST_MAIN(FichaTecnicaInsumosTest)
#include "ficha_tecnica_insumos_tests.moc"
