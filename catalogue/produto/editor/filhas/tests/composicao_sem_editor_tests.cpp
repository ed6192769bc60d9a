// The composition record window and the product-links page driven without the product editor:
// a product context of the suite's own (the product row read from the test database, the
// rights of a login with the research right, a save-first and a commit hook that record their
// calls), each result read through a connection that sees only committed rows.
//
// Fixture: product 101 (material 101, default warehouse 1) is the context's; 201, 202 are
// components. Warehouses: 1 (company 1, the material's default), 2 (company 1, a stock row of
// the material), 3 (company 2, a stock row), 9 (company 1, neither).
#include <QTest>
#include <chrono>
#include <thread>

#include "CatalogoTeste.h"
#include "catalogue/produto/DireitosProduto.h"
#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "catalogue/produto/editor/filhas/DadosComposicao.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheComposicao.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheComposicaoProduto.h"
#include "ContextoDeTeste.h"
#include "core/Exceptions.h"

using namespace produto::filhas;
using produto::filhas::teste::ContextoDeTeste;

namespace {

// The record base's menu that the page's traceability grid takes.
ui::PopupMenu* MenuDaBase(QWidget* dono) {
    auto* m = new ui::PopupMenu(dono, QStringLiteral("PopupMenu2"));
    for (const char* i : {"Adiciona1", "Modifica1", "Exclui1"}) m->Add(QLatin1String(i), QLatin1String(i), QKeySequence());
    return m;
}

}  // namespace

class ComposicaoSemEditorTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;
    double seq = 0;

    void Composicao(int componente, int almoxarifado, double peso) {
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.composicao (sequencial_composicao, sequencial_produto, "
                                  "sequencial_produto_filho, codigo_almoxarifado, quantidade, percentual_peso) "
                                  "SELECT nextval('orvex_ven.sq_composicao'), %1, p.sequencial_produto, %2, 1, %3 "
                                  "FROM orvex_ven.produto p WHERE p.codigo_produto = %4")
                       .arg(seq)
                       .arg(almoxarifado)
                       .arg(peso)
                       .arg(componente));
    }
    QString Composicoes() const {
        return banco.Committed(QStringLiteral(
            "SELECT coalesce(string_agg(p.codigo_produto || '@' || c.codigo_almoxarifado || '=' || c.percentual_peso::float8, "
            "' ' ORDER BY p.codigo_produto), '') "
            "FROM orvex_ven.composicao c JOIN orvex_ven.produto p ON p.sequencial_produto = c.sequencial_produto_filho"));
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.CriaPesquisas();
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (2, 'FILIAL') ON CONFLICT DO NOTHING"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) VALUES "
                                  "(1, 'CENTRAL', 1), (2, 'DEPOSITO', 1), (3, 'FILIAL', 2), (9, 'OUTRO', 1) "
                                  "ON CONFLICT DO NOTHING"));
    }
    void init() {
        // The product's writes take a product right on the server too.
        banco.Direitos(true, true);
        banco.LimpaProdutos();
        banco.Inicio();
        seq = banco.Produto(101, QStringLiteral("PRODUTO COMPOSTO"), QStringLiteral("romaneio_composicao"),
                            QStringLiteral("1"));
        for (int c : {201, 202}) banco.Produto(c, QStringLiteral("COMPONENTE %1").arg(c));
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.material (codigo_material, nome, codigo_almoxarifado) VALUES "
                                  "(101, 'PRODUTO COMPOSTO', 1) ON CONFLICT (codigo_material) DO UPDATE SET "
                                  "codigo_almoxarifado = 1"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.estoque (codigo_almoxarifado, codigo_material) VALUES (2, 101), (3, 101)"));
        banco.Exec(QStringLiteral("DELETE FROM orvex_ven.pedido"));
    }
    void cleanup() { banco.Fim(); }

    // A new row through the window's save button, over the data class alone: a warehouse that
    // is neither the material's default nor one of its stock rows is refused with the focus on
    // the warehouse edit and the window left open on it; an allowed one is stored. The window's own save
    // never saves the product.
    void janelaGrava_data() {
        QTest::addColumn<int>("almoxarifado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("depósito do material") << 2 << QString() << "202@2=30";
        QTest::newRow("almoxarifado sem estoque do material")
            << 9
            << "ATENÇÃO: Almoxarifado inexistente ou não permitido ! É necessário informar o Almoxarifado Padrão ou "
               "algum pertencente aos Depósitos!"
            << "";
    }
    void janelaGrava() {
        QFETCH(int, almoxarifado);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        ContextoDeTeste c(seq);
        DadosComposicao dados(c.contexto);
        c.contexto.AbreConsultas();
        auto* j = c.contexto.CriaJanela<TF_ProdutosDetalheComposicaoProduto>(c.contexto, dados);
        QString foco, nome;
        bool aberta = false;
        ui::Form::OnNextModal([&](ui::Form&) {
            db::DataSet& ds = dados.Q_Composicao;
            ds.FieldByName(QStringLiteral("CODIGO_PRODUTO")).SetAsString(QStringLiteral("202"));
            j->DBEdit2Exit(nullptr);
            ds.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).SetValue(almoxarifado);
            j->DBEdit1Exit(nullptr);
            nome = ds.FieldByName(QStringLiteral("NOME")).AsString();
            ds.FieldByName(QStringLiteral("PERCENTUAL_PESO")).SetValue(30);
            Clica(j->B_Grava);
            aberta = j->isVisible();
            foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            if (aberta) {
                script.Answer(app::mrNo);
                j->B_Sair->Click();
            }
        });
        app::Guard([&] { j->NovoRegistro(dados.Q_Composicao); });
        QCOMPARE(nome, QString(almoxarifado == 2 ? "DEPOSITO" : "OUTRO"));
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        QCOMPARE(Composicoes(), gravado);
        if (!mensagem.isEmpty()) {
            QVERIFY(aberta);
            QCOMPARE(foco, QStringLiteral("DBEdit1"));
        }
        QVERIFY(c.gravacoes.isEmpty());
    }

    // Two sessions add shares of one warehouse at once, each seeing 60 % committed before: the
    // second session's save waits for the first one's (the product row's lock), then counts its
    // share and is refused with the window's message; 60 % stays stored, never 120 %.
    void twoSessionsAddingSharesAreSerialised() {
        ContextoDeTeste c(seq);
        DadosComposicao dados(c.contexto);
        c.contexto.AbreConsultas();
        auto* j = c.contexto.CriaJanela<TF_ProdutosDetalheComposicaoProduto>(c.contexto, dados);
        // The other user's save, under way: it holds the product row as every share check does,
        // and has written its 60 % without committing yet.
        orvex::testdb::Connection outra = banco.OutraSessao();
        outra.exec("BEGIN");
        outra.exec(QStringLiteral("SELECT 1 FROM orvex_ven.produto WHERE sequencial_produto = %1 FOR NO KEY UPDATE")
                       .arg(seq)
                       .toStdString());
        outra.exec(QStringLiteral("INSERT INTO orvex_ven.composicao (sequencial_composicao, sequencial_produto, "
                                  "sequencial_produto_filho, codigo_almoxarifado, quantidade, percentual_peso) "
                                  "SELECT nextval('orvex_ven.sq_composicao'), %1, p.sequencial_produto, 1, 1, 60 "
                                  "FROM orvex_ven.produto p WHERE p.codigo_produto = 201")
                       .arg(seq)
                       .toStdString());
        std::thread conclui([&outra] { ConcluiQuandoEsperarem(outra); });
        ui::Form::OnNextModal([&](ui::Form&) {
            db::DataSet& ds = dados.Q_Composicao;
            ds.FieldByName(QStringLiteral("CODIGO_PRODUTO")).SetAsString(QStringLiteral("202"));
            j->DBEdit2Exit(nullptr);
            ds.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).SetValue(1);
            j->DBEdit1Exit(nullptr);
            ds.FieldByName(QStringLiteral("PERCENTUAL_PESO")).SetValue(60);
            Clica(j->B_Grava);
            if (j->isVisible()) {
                script.Answer(app::mrNo);
                j->B_Sair->Click();
            }
        });
        app::Guard([&] { j->NovoRegistro(dados.Q_Composicao); });
        conclui.join();
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text,
                 QString("A soma dos Percentuais para este produto e almoxarifado 1 não pode ultrapassar 100%!"));
        QCOMPARE(Composicoes(), QString("201@1=60"));
        QVERIFY(!banco.banco.InTransaction());
    }

    // The page over bare tabs: deleting a composition row is refused while the product has
    // shipped order items in the company of the row's warehouse (an item not shipped, or one
    // of another company, does not count); the last row gone clears the context's product
    // row's ROMANEIO_COMPOSICAO. A delete does not save the product first.
    void paginaExclui_data() {
        QTest::addColumn<int>("almoxarifado");
        QTest::addColumn<int>("expedido");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("depois");
        QTest::addColumn<int>("romaneio");
        QTest::newRow("expedido na empresa do almoxarifado")
            << 1 << 1 << "Atenção! A Composição não pode ser excluída!\nExistem Pedidos Expedidos com o Produto 101."
            << "201@1=50" << 1;
        QTest::newRow("item não expedido") << 1 << 0 << "Deseja excluir registro?" << "" << 0;
        QTest::newRow("expedido em outra empresa") << 3 << 1 << "Deseja excluir registro?" << "" << 0;
    }
    void paginaExclui() {
        QFETCH(int, almoxarifado);
        QFETCH(int, expedido);
        QFETCH(QString, mensagem);
        QFETCH(QString, depois);
        QFETCH(int, romaneio);
        Composicao(201, almoxarifado, 50);
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa) VALUES (1, 1)"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, "
                                  "sequencial_produto, expedido) VALUES (1, 1, %1, %2)")
                       .arg(seq)
                       .arg(expedido));
        ContextoDeTeste c(seq);
        ui::PageControl abas;
        auto* composicao = new ui::TabSheet(&abas, QStringLiteral("tabComposicao"), QStringLiteral("Composição"));
        auto* similares = new ui::TabSheet(&abas, QStringLiteral("tabSimilares"), QStringLiteral("Similares"));
        PaginaComposicao pagina(c.contexto, composicao, similares, MenuDaBase(&c.janela));
        c.contexto.AbreConsultas();
        QCOMPARE(pagina.Composicao.Q_Composicao.RecordCount(), 1);
        script.Answer(app::mrYes);
        Clica(pagina.b_exclui_composicao);
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        QCOMPARE(Composicoes(), depois);
        QCOMPARE(c.linha.FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO")).AsInteger(), romaneio);
        QVERIFY(c.gravacoes.isEmpty());
        for (QWidget* w : std::initializer_list<QWidget*>{pagina.Panel2, pagina.F_Produto_Detalhe_Cortes, pagina.Panel7,
                                                          pagina.pnlBotaoSimilares, pagina.pnlBotaoSimilaresPallet})
            QCOMPARE(c.direitos.DireitoDe(w), produto::Direito::PesquisaDesenvolvimento);
        if (c.linha.State() != db::DataSetState::Browse) c.linha.Cancel();
    }

    // Deleting a traceability row runs the product's commit hook inside the deletion's
    // transaction, told that it deletes; a hook that fails leaves the row stored and in the
    // list, and the failure shown.
    void rastreabilidadeExcluiComGancho_data() {
        QTest::addColumn<bool>("falha");
        QTest::newRow("gancho aceita") << false;
        QTest::newRow("gancho falha") << true;
    }
    void rastreabilidadeExcluiComGancho() {
        QFETCH(bool, falha);
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.composicao_rastreabilidade SELECT 1, %1, p.sequencial_produto "
                                  "FROM orvex_ven.produto p WHERE p.codigo_produto = 202")
                       .arg(seq));
        ContextoDeTeste c(seq);
        c.ganchoFalha = falha;
        ui::PageControl abas;
        auto* composicao = new ui::TabSheet(&abas, QStringLiteral("tabComposicao"), QStringLiteral("Composição"));
        auto* similares = new ui::TabSheet(&abas, QStringLiteral("tabSimilares"), QStringLiteral("Similares"));
        PaginaComposicao pagina(c.contexto, composicao, similares, MenuDaBase(&c.janela));
        c.contexto.AbreConsultas();
        script.Answer(app::mrYes);
        Clica(pagina.btnExcluiComposicaoRast);
        QCOMPARE(c.ganchos, QList<bool>{true});
        QCOMPARE(banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_ven.composicao_rastreabilidade")),
                 QString(falha ? "1" : "0"));
        QCOMPARE(pagina.Rastreabilidade.Q_ComposicaoRastreabilidade.RecordCount(), falha ? 1 : 0);
        QCOMPARE(script.LastText(), QString(falha ? "Integração recusou." : "Deseja excluir registro?"));
        QVERIFY(!banco.banco.InTransaction());
    }
};

QTEST_MAIN(ComposicaoSemEditorTest)
#include "composicao_sem_editor_tests.moc"
