// The product list driven as a user would, on a test database: the search (upper-cased
// text, blank and empty texts, numbers), the approval tabs, grid mode, the three rights
// messages, a new product saved and found again, a click while the list loads.
#include <QApplication>
#include <QDate>
#include <QTimer>
#include <QTest>
#include <functional>
#include <utility>

#include "CatalogoTeste.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "C_FiltroGlobal.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "NomesIguais.h"

class ProdutosTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;

    // The codes the list shows, in order (every row read).
    static QList<int> Codigos(TF_Produtos& w) {
        QList<int> c;
        db::Query& q = w.Q_Produto;
        q.FetchAll();
        for (q.First(); !q.Eof(); q.Next()) c << q.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsInteger();
        return c;
    }
    // The list window, shown (not modal) and loaded.
    static void Pesquisa(TF_Produtos& w, const QString& campo, const QString& operador, const QString& texto) {
        w.ComboBox1->setCurrentText(campo);
        w.ComboBox2->setCurrentText(operador);
        w.Word_Search->setText(texto);
        QTest::mouseClick(w.btnLocalizar, Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
    }
    void init() {
        banco.LimpaProdutos();
        banco.Direitos(true, true);
        banco.Workflow(false);
        banco.Inicio();
    }
    void cleanup() { banco.Fim(); }

    // The search: the text is upper-cased and compared with the column as stored; a text of
    // blanks searches for an empty value, an empty text lists everything.
    void pesquisa_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QList<int>>("codigos");
        QTest::newRow("abc contendo") << "Produto" << "Contendo" << "abc" << QList<int>{101, 103};
        QTest::newRow("ABC iniciado") << "Produto" << "Iniciado" << "ABC" << QList<int>{103};
        QTest::newRow("finalizado") << "Produto" << "Finalizado" << "ABC" << QList<int>{101};
        QTest::newRow("brancos") << "Produto" << "Contendo" << "   " << QList<int>{101, 102, 103, 104};
        QTest::newRow("vazio") << "Produto" << "Contendo" << "" << QList<int>{101, 102, 103, 104};
        QTest::newRow("código igual") << "Código Produto" << "=" << "102" << QList<int>{102};
        QTest::newRow("código maior") << "Código Produto" << ">" << "102" << QList<int>{103, 104};
        QTest::newRow("código contendo") << "Código Produto" << "Contendo" << "0" << QList<int>{101, 102, 103, 104};
        QTest::newRow("aspas no texto") << "Produto" << "Contendo" << "' OR 1=1 --" << QList<int>{};
    }
    void pesquisa() {
        QFETCH(QString, campo);
        QFETCH(QString, operador);
        QFETCH(QString, texto);
        QFETCH(QList<int>, codigos);
        banco.Produto(101, QStringLiteral("CARNE ABC"));
        banco.Produto(102, QStringLiteral("carne abc minúscula"));
        banco.Produto(103, QStringLiteral("ABC DA LINGUIÇA"));
        banco.Produto(104, QStringLiteral("COSTELA"));
        Janela<TF_Produtos> w(ListaProdutos());
        Pesquisa(*w.get(), campo, operador, texto);
        QCOMPARE(Codigos(*w.get()), codigos);
        QVERIFY(script.shown.empty());
    }

    // With the workflow, three tabs list the approved, pending and refused products; without
    // it there are no tabs and every state is listed.
    void abasAprovacao() {
        banco.Produto(101, QStringLiteral("APROVADO"));
        banco.Produto(102, QStringLiteral("PENDENTE"));
        banco.Historico(102, QStringLiteral("D"), QStringLiteral("P"));
        banco.Produto(103, QStringLiteral("REPROVADO"));
        banco.Historico(103, QStringLiteral("D"), QStringLiteral("R"));
        {
            Janela<TF_Produtos> w(ListaProdutos());
            COMPARA_NOMES(w->TabControl->Tabs(), QStringList());
            QCOMPARE(Codigos(*w.get()), (QList<int>{101, 102, 103}));
        }
        banco.Workflow(true);
        Janela<TF_Produtos> w(ListaProdutos());
        QCOMPARE(w->TabControl->Tabs(), (QStringList{"Aprovados", "Aguardando Aprovação", "Reprovados"}));
        QCOMPARE(Codigos(*w.get()), QList<int>{101});
        QVERIFY(!w->grdMaterialDBTableView1->ColumnByField("DESCRICAO_SOLICITACAO_WORKFLOW")->Visible);
        w->TabControl->setCurrentIndex(1);
        QCOMPARE(Codigos(*w.get()), QList<int>{102});
        QVERIFY(w->grdMaterialDBTableView1->ColumnByField("DESCRICAO_SOLICITACAO_WORKFLOW")->Visible);
        w->TabControl->setCurrentIndex(2);
        QCOMPARE(Codigos(*w.get()), QList<int>{103});
    }

    // The list's rights and workflow flag go out with its creation's round trip, bound with the
    // company the session was last seen with: when the host has put the session in another one
    // since, the list reads them again and shows what that company gives.
    void empresaTrocadaPeloHost() {
        banco.Produto(101, QStringLiteral("APROVADO"));
        banco.Produto(102, QStringLiteral("PENDENTE"));
        banco.Historico(102, QStringLiteral("D"), QStringLiteral("P"));
        orvex::ScopeExit volta([this] {
            PQclear(PQexec(banco.Sessao(), "SELECT set_config('orvex.empresa', '1', false)"));
            banco.Administra(QStringLiteral("DELETE FROM orvex_mat.parametro_materiais WHERE codigo_empresa = 2"));
            banco.Administra(QStringLiteral("DELETE FROM orvex.usuario_empresa WHERE codigo_empresa = 2"));
            banco.Administra(QStringLiteral("DELETE FROM orvex_fis.empresa WHERE codigo_empresa = 2"));
        });
        banco.Administra(QStringLiteral("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (2, "
                                        "'OUTRA EMPRESA') ON CONFLICT DO NOTHING"));
        banco.Administra(QStringLiteral("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES (session_user, "
                                        "2) ON CONFLICT DO NOTHING"));
        banco.Administra(QStringLiteral("INSERT INTO orvex_mat.parametro_materiais (codigo_empresa, "
                                        "utiliza_workflow_produtos) VALUES (2, 1) ON CONFLICT DO NOTHING"));
        {
            Janela<TF_Produtos> w(ListaProdutos());  // seen in company 1, without the workflow
            QCOMPARE(w->TabControl->Tabs(), QStringList());
        }
        PQclear(PQexec(banco.Sessao(), "SELECT set_config('orvex.empresa', '2', false)"));
        db::Database::ForgetObserved();  // the host had the session
        Janela<TF_Produtos> w(ListaProdutos());
        QCOMPARE(w->TabControl->Tabs(), (QStringList{"Aprovados", "Aguardando Aprovação", "Reprovados"}));
        QCOMPARE(w->Q_Produto.ParamByName(QStringLiteral("UTILIZA_WORKFLOW")).AsString(), QStringLiteral("1"));
    }

    // Grid mode: the list shows its first portion without reading the catalogue; the dynamic
    // filters read every row, and a reload keeps them.
    void modoGrade() {
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao) "
            "SELECT nextval('orvex_ven.sq_produto'), g, g, 'PRODUTO ' || g FROM generate_series(1, 250) g"));
        Janela<TF_Produtos> w(ListaProdutos());
        QVERIFY(!w->Q_Produto.AllFetched());
        QVERIFY(w->Q_Produto.FetchedCount() < 250);
        w->ckbFiltrosDinamicos->setChecked(true);
        Pesquisa(*w.get(), "Produto", "Iniciado", "PRODUTO");
        QVERIFY(w->Q_Produto.AllFetched());
        QCOMPARE(w->Q_Produto.FetchedCount(), 250);
        w->ckbFiltrosDinamicos->setChecked(false);
        w->cmbSituacaoPropertiesCloseUp();
        QVERIFY(w->Q_Produto.AllFetched());
    }

    // In grid mode Ctrl+End goes to the last product, not to the last one read so far, and the
    // grid shows it; Ctrl+Home goes back to the first.
    void ctrlEndVaiAoUltimo() {
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao) "
            "SELECT nextval('orvex_ven.sq_produto'), g, g, 'PRODUTO ' || g FROM generate_series(1, 250) g"));
        Janela<TF_Produtos> w(ListaProdutos());
        ui::GridBase* g = w->grdMaterialDBTableView1;
        QVERIFY(!w->Q_Produto.AllFetched());
        g->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w->Q_Produto.FieldByName("CODIGO_PRODUTO").AsInteger(), 250);
        const QModelIndex atual = g->currentIndex();
        QVERIFY(atual.isValid());
        int coluna = 0;
        while (g->VisibleColumns()[size_t(coluna)]->FieldName != u"CODIGO_PRODUTO") ++coluna;
        QCOMPARE(g->model()->data(g->model()->index(atual.row(), coluna)).toString(), QString("250"));
        QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(w->Q_Produto.FieldByName("CODIGO_PRODUTO").AsInteger(), 1);
    }

    // Shown, the list is opened once, with its parameters set: the rows of its first portion.
    void umaAberturaAoMostrar() {
        banco.Produto(101, QStringLiteral("PRODUTO"));
        Janela<TF_Produtos> w(ui::Form::Create<TF_Produtos>());
        QStringList aberturas;
        auto antes = w->Q_Produto.BeforeOpen;
        w->Q_Produto.BeforeOpen = [&](db::DataSet& d) {
            if (antes) antes(d);
            aberturas << w->Q_Produto.ParamByName(QStringLiteral("UTILIZA_WORKFLOW")).AsString();
        };
        w->Show();
        QApplication::processEvents();
        QCOMPARE(aberturas, QStringList{"0"});
        QCOMPARE(w->Q_Produto.RecordCount(), 1);
    }

    // Without the research-and-development right: new, delete and copy refused with their
    // messages, nothing opened.
    void semPermissao_data() {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("acao");
        QTest::newRow("novo") << "B_Novo" << "Incluir Novos Produtos";
        QTest::newRow("excluir") << "B_Exclui" << "Excluir Produtos";
        QTest::newRow("copiar") << "btnCopiar" << "Copiar Produtos";
    }
    void semPermissao() {
        QFETCH(QString, botao);
        QFETCH(QString, acao);
        banco.Produto(101, QStringLiteral("PRODUTO"));
        banco.Direitos(false, true);
        Janela<TF_Produtos> w(ListaProdutos());
        bool abriu = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            abriu = true;
            f.Close();
        });
        QTest::mouseClick(w->findChild<ui::SpeedButton*>(botao), Qt::LeftButton);
        QVERIFY(!abriu);
        QCOMPARE(script.shown.size(), size_t(1));
        QCOMPARE(script.LastText(), QStringLiteral("Usuário (") + banco.Usuario() + QStringLiteral(") não possui permissão para ") +
                                        acao + QStringLiteral(". Verifique o cadastro de Permissão Produto."));
        QCOMPARE(banco.Committed("SELECT count(*) FROM orvex_ven.produto"), QString("1"));
    }

    // The list's screen (F_PRODUTOS) is the session's before its restrictions are read, and its
    // own row wins over the '*' row; the product rights are read beside them.
    void direitosDaTela_data() {
        QTest::addColumn<QString>("linhas");  // rows of orvex.permissao_tela: screen, no_insert, no_update, no_delete
        QTest::addColumn<bool>("pd");
        QTest::addColumn<bool>("novo");
        QTest::addColumn<QString>("altera");
        QTest::addColumn<bool>("exclui");
        QTest::newRow("só *") << "('*', 1, 0, 0)" << true << false << "&Altera" << true;
        QTest::newRow("a tela vence *") << "('*', 0, 0, 0), ('F_PRODUTOS', 1, 1, 1)" << true << false << "&Visualiza"
                                        << false;
        QTest::newRow("outra tela não conta") << "('*', 0, 0, 1), ('F_OUTRA', 1, 1, 0)" << false << true << "&Altera"
                                              << false;
    }
    void direitosDaTela() {
        QFETCH(QString, linhas);
        QFETCH(bool, pd);
        QFETCH(bool, novo);
        QFETCH(QString, altera);
        QFETCH(bool, exclui);
        banco.Produto(101, QStringLiteral("PRODUTO"));
        banco.Direitos(pd, !pd);
        banco.Administra(QStringLiteral("DELETE FROM orvex.permissao_tela"));
        QString valores = linhas;
        valores.replace(QStringLiteral("('"), QStringLiteral("(session_user, '"));
        banco.Administra(QStringLiteral("INSERT INTO orvex.permissao_tela (usuario, tela, no_insert, no_update, no_delete) "
                                        "VALUES ") + valores);
        Janela<TF_Produtos> w(ListaProdutos());
        QCOMPARE(w->B_Novo->isEnabled(), novo);
        QCOMPARE(w->B_Altera->Caption(), altera);
        QCOMPARE(w->B_Exclui->isEnabled(), exclui);
        QCOMPARE(w->Dados.vPermissaoProdutoPD, pd);
        QCOMPARE(w->Dados.vPermissaoProdutoFISCAL, !pd);
        db::Query tela;
        tela.SQL.SetText(QStringLiteral("SELECT pkg_orvex.get_tela() TELA FROM DUAL"));
        tela.Open();
        QCOMPARE(tela.FieldByName(QStringLiteral("TELA")).AsString(), QStringLiteral("F_PRODUTOS"));
        QCOMPARE(w->Q_Produto.RecordCount(), 1);
        QVERIFY2(script.shown.empty(), qPrintable(Mostradas(script)));
    }

    // The list creates its editor hidden, without its controls: none of them follows the list's
    // row until the editor is first opened. A change the list posts itself before that still
    // gets the editor's child-table check (a product without languages is refused, nothing
    // stored); the editor's opening then shows the pages it made.
    void editorFeitoAoAbrir() {
        banco.Produto(101, QStringLiteral("SEM IDIOMA"));
        Janela<TF_Produtos> w(ListaProdutos());
        QVERIFY(F_ProdutosDetalhe);
        auto ligados = [&] {
            int n = 0;
            for (QWidget* c : F_ProdutosDetalhe->findChildren<QWidget*>())
                if (auto* d = dynamic_cast<ui::DataControl*>(c); d && d->DataSource() == &w->Dados.DSQ_Produto) ++n;
            return n;
        };
        QCOMPARE(ligados(), 0);
        QVERIFY(!F_ProdutosDetalhe->findChild<ui::PageControl*>());

        db::Query& q = w->Q_Produto;
        q.Edit();
        for (const QString& v : {"CODIGO_FAMILIA=10", "CODIGO_GRUPO=1", "CODIGO_IDENTIFICACAO=1", "CODIGO_MARCA=1",
                                 "CODIGO_LINHA=1", "ESPECIE_VOLUME=CAIXA", "ID_TIPO_CONSERVACAO=1", "DIAS_VALIDADE=30",
                                 "CODIGO_BARRA=7890000000017", "PESO_BRUTO=1", "PESO_LIQUIDO=1",
                                 "CODIGO_UNIDADE_MEDIDA=KG"})
            q.FieldByName(v.section('=', 0, 0)).SetAsString(v.section('=', 1));
        q.FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("PELA LISTA"));
        QVERIFY(!app::Guard([&] { q.Post(); }));
        QStringList avisos;
        for (const auto& m : script.shown) avisos << m.text;
        QCOMPARE(avisos, QStringList{"É obrigatório informar ao menos um Idioma para o Produto!"});
        q.Cancel();
        QCOMPARE(banco.Committed(QStringLiteral("SELECT coalesce(observacao, '-') FROM orvex_ven.produto WHERE codigo_produto = 101")), QString("-"));

        int vistos = 0;
        QString pagina, descricao;
        // The pages not shown yet hold no control; the first show of one makes them.
        auto controlesEm = [](std::initializer_list<QWidget*> abas) {
            int n = 0;
            for (QWidget* aba : abas)
                for (QWidget* c : aba->findChildren<QWidget*>()) n += dynamic_cast<ui::DataControl*>(c) != nullptr;
            return n;
        };
        int antesDeMostrar = -1, fiscalMostrada = -1;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            vistos = ligados();
            pagina = e.PageControl2->ActivePage()->objectName();
            descricao = e.DBEdit8->text();
            antesDeMostrar = controlesEm({e.TabFichaTecnica, e.TabComercial, e.tabFiscal});
            e.PageControl2->SetActivePage(e.tabFiscal);
            fiscalMostrada = controlesEm({e.tabFiscal});
            script.Answer(app::mrNo);
            e.B_Sair->Click();
        });
        QTest::mouseClick(w->B_Altera, Qt::LeftButton);
        QVERIFY2(vistos > 20, qPrintable(QString::number(vistos)));
        QCOMPARE(antesDeMostrar, 0);
        QVERIFY2(fiscalMostrada > 20, qPrintable(QString::number(fiscalMostrada)));
        QCOMPARE(pagina, QStringLiteral("TabInformacoesBasica"));
        QCOMPARE(descricao, QStringLiteral("SEM IDIOMA"));
    }

    // A new product: the child-table check refuses the first save once, the second save
    // commits it, and the list, reloaded, stands on it; with the workflow the list goes to
    // the tab of the new product's state.
    void novoProduto_data() {
        QTest::addColumn<bool>("workflow");
        QTest::newRow("sem workflow") << false;
        QTest::newRow("com workflow") << true;
    }
    void novoProduto() {
        QFETCH(bool, workflow);
        banco.Workflow(workflow);
        banco.Produto(101, QStringLiteral("EXISTENTE"));
        Janela<TF_Produtos> w(ListaProdutos());
        QStringList avisos;
        bool primeira = true, segunda = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            db::Query& q = w->Q_Produto;
            const QStringList valores{"CODIGO_FAMILIA=10", "CODIGO_GRUPO=1", "CODIGO_IDENTIFICACAO=1", "CODIGO_MARCA=1",
                                      "CODIGO_LINHA=1", "ESPECIE_VOLUME=CAIXA", "ID_TIPO_CONSERVACAO=1",
                                      "DIAS_VALIDADE=30", "CODIGO_BARRA=7890000000017", "PESO_BRUTO=1",
                                      "PESO_LIQUIDO=1", "CODIGO_UNIDADE_MEDIDA=KG"};
            for (const QString& v : valores) q.FieldByName(v.section('=', 0, 0)).SetAsString(v.section('=', 1));
            Digita(e.DBEdit8, "novo produto");
            primeira = app::Guard([&] { e.Grava(); });
            avisos = QStringList();
            for (const auto& m : script.shown) avisos << m.text;
            segunda = app::Guard([&] { e.Grava(); });
            e.Close();
        });
        QTest::mouseClick(w->B_Novo, Qt::LeftButton);
        QVERIFY(!primeira);
        QVERIFY(segunda);
        QCOMPARE(avisos, QStringList{"É obrigatório informar ao menos um Idioma para o Produto!"});
        QCOMPARE(banco.Committed("SELECT descricao FROM orvex_ven.produto WHERE codigo_produto <> 101"),
                 QString("NOVO PRODUTO"));
        if (workflow) {
            QCOMPARE(w->TabControl->TabIndex(), 1);
        } else {
            QCOMPARE(w->Q_Produto.FieldByName("DESCRICAO_PRODUTO").AsString(), QString("NOVO PRODUTO"));
        }
    }

    // A drawn code that a material without a product holds is passed over, and the new product
    // saves with the next one; the state re-read in the save runs under its own savepoint, so
    // its failure leaves the save's transaction whole.
    void novoCodigoPulaMaterial_data() {
        QTest::addColumn<bool>("releituraFalha");
        QTest::newRow("re-read answers") << false;
        QTest::newRow("re-read fails") << true;
    }
    void novoCodigoPulaMaterial() {
        QFETCH(bool, releituraFalha);
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.material VALUES (7001, 'SOBRA', 'KG')"));
        banco.Exec(QStringLiteral("SELECT setval('orvex_mat.sq_codigo_material', 7000)"));
        Janela<TF_Produtos> w(ListaProdutos());
        w->ValidarTabelasFilhasProduto = false;
        double codigo = 0;
        bool gravou = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            db::Query& q = w->Q_Produto;
            codigo = q.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsFloat();
            const QStringList valores{"CODIGO_FAMILIA=10", "CODIGO_GRUPO=1", "CODIGO_IDENTIFICACAO=1", "CODIGO_MARCA=1",
                                      "CODIGO_LINHA=1", "ESPECIE_VOLUME=CAIXA", "ID_TIPO_CONSERVACAO=1",
                                      "DIAS_VALIDADE=30", "CODIGO_BARRA=7890000000017", "PESO_BRUTO=1",
                                      "PESO_LIQUIDO=1", "CODIGO_UNIDADE_MEDIDA=KG"};
            for (const QString& v : valores) q.FieldByName(v.section('=', 0, 0)).SetAsString(v.section('=', 1));
            Digita(e.DBEdit8, "novo produto");
            // While the save runs, another connection renames the re-read's view away: the read fails inside the save's transaction.
            const db::DataSetEvent antes = q.BeforePost;
            if (releituraFalha)
                q.BeforePost = [&](db::DataSet& ds) {
                    banco.Admin(QStringLiteral("ALTER VIEW orvex_ven.v_produto RENAME TO v_produto_fora"));
                    antes(ds);
                    banco.Admin(QStringLiteral("ALTER VIEW orvex_ven.v_produto_fora RENAME TO v_produto"));
                };
            // Without the session's own statement savepoints, the step must hold its own.
            banco.banco.StatementSavepoints = !releituraFalha;
            gravou = app::Guard([&] { e.Grava(); });
            banco.banco.StatementSavepoints = true;
            q.BeforePost = antes;
            e.Close();
        });
        QTest::mouseClick(w->B_Novo, Qt::LeftButton);
        QCOMPARE(codigo, 7002.0);
        QVERIFY2(gravou, qPrintable(Mostradas(script)));
        QCOMPARE(banco.CommittedRows("SELECT codigo_produto || ' ' || codigo_material || ' ' || descricao FROM "
                                     "orvex_ven.produto"),
                 QStringList{"7002 7002 NOVO PRODUTO"});
    }

    // With the product registry switched off the list says so and closes without loading.
    void cadastroDesativado() {
        banco.Configuracao(0, 0);
        banco.Produto(101, QStringLiteral("PRODUTO"));
        Janela<TF_Produtos> w(ui::Form::Create<TF_Produtos>());
        QCOMPARE(script.LastText(),
                 QString("É necessário configurar o sistema para ativar a utilização deste cadastro! Ative o parâmetro "
                         "\"Ativa Cadastro Produto/Suprimento\" nas Configurações do Sistema!\" "));
        w->Show();
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(!w->Q_Produto.Active());
        QVERIFY(!F_ProdutosDetalhe);
        banco.Configuracao(1, 0);
    }

    // The creation and change dates: the order comparisons compare dates, the other operators
    // the dd/mm/yyyy text; a value that is no date is refused with a message.
    void pesquisaPorData_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QList<int>>("codigos");
        QTest::newRow("criação maior") << "Data Criação" << ">" << "01/02/2025" << QList<int>{103};
        QTest::newRow("criação menor ou igual") << "Data Criação" << "<=" << "15/01/2025" << QList<int>{101, 102};
        QTest::newRow("criação menor, sem zeros") << "Data Criação" << "<" << "1/2/2025" << QList<int>{101, 102};
        QTest::newRow("criação igual") << "Data Criação" << "=" << "15/01/2025" << QList<int>{102};
        QTest::newRow("criação igual, sem zeros") << "Data Criação" << "=" << "10/2/2025" << QList<int>{103};
        QTest::newRow("criação diferente, sem zeros") << "Data Criação" << "<>" << "15/1/2025" << QList<int>{101, 103};
        QTest::newRow("criação contendo") << "Data Criação" << "Contendo" << "/2024" << QList<int>{101};
        QTest::newRow("alteração maior ou igual") << "Data Alteração" << ">=" << "05/01/2025" << QList<int>{102, 103};
        QTest::newRow("não é data") << "Data Criação" << ">" << "31/02/2025" << QList<int>{101, 102, 103};
    }
    void pesquisaPorData() {
        QFETCH(QString, campo);
        QFETCH(QString, operador);
        QFETCH(QString, texto);
        QFETCH(QList<int>, codigos);
        banco.Produto(101, QStringLiteral("A"));
        banco.Produto(102, QStringLiteral("B"));
        banco.Produto(103, QStringLiteral("C"));
        // The change stamp's trigger is off while the dates are set.
        banco.Admin(QStringLiteral(
            "ALTER TABLE orvex_ven.produto DISABLE TRIGGER produto_carimba_alteracao; "
            "UPDATE orvex_ven.produto p SET data_criacao = d.c, data_alteracao = d.a FROM (VALUES "
            "(101, timestamp '2024-12-20 10:00', timestamp '2024-12-31 08:00'), "
            "(102, timestamp '2025-01-15 18:30', timestamp '2025-01-05 00:00'), "
            "(103, timestamp '2025-02-10 07:00', timestamp '2025-03-01 12:00')) d(codigo, c, a) "
            "WHERE p.codigo_produto = d.codigo; "
            "ALTER TABLE orvex_ven.produto ENABLE TRIGGER produto_carimba_alteracao"));
        Janela<TF_Produtos> w(ListaProdutos());
        Pesquisa(*w.get(), campo, operador, texto);
        QCOMPARE(Codigos(*w.get()), codigos);
        const bool recusada = QString::fromUtf8(QTest::currentDataTag()) == QStringLiteral("não é data");
        QCOMPARE(Mostradas(script), recusada ? QStringLiteral("Data inválida: informe a data como dd/mm/aaaa.") : QString());
    }

    // The logins are stored as the server's user spells them (capitals) and compared in
    // capitals: typed in either case they find what that login created or changed, and a row
    // stored in small letters before is found too.
    void pesquisaPorUsuario_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("texto");  // %1: the test's login in small letters
        QTest::addColumn<QList<int>>("codigos");
        QTest::newRow("criação, minúsculas") << "Usuário Criação" << "=" << "%1" << QList<int>{101, 102};
        QTest::newRow("criação, maiúsculas") << "Usuário Criação" << "=" << "%1!" << QList<int>{101, 102};
        QTest::newRow("criação, guardada em minúsculas") << "Usuário Criação" << "Contendo" << "pd" << QList<int>{103};
        QTest::newRow("criação, diferente") << "Usuário Criação" << "<>" << "PD" << QList<int>{101, 102};
        QTest::newRow("alteração, minúsculas") << "Usuário Alteração" << "Iniciado" << "%1" << QList<int>{102};
        QTest::newRow("alteração, maiúsculas") << "Usuário Alteração" << "=" << "%1!" << QList<int>{102};
    }
    void pesquisaPorUsuario() {
        QFETCH(QString, campo);
        QFETCH(QString, operador);
        QFETCH(QString, texto);
        QFETCH(QList<int>, codigos);
        banco.Produto(101, QStringLiteral("A"));
        banco.Produto(102, QStringLiteral("B"));
        banco.Produto(103, QStringLiteral("C"), QStringLiteral("usuario_criacao"), QStringLiteral("'pd'"));
        banco.Exec(QStringLiteral("UPDATE orvex_ven.produto SET descricao = 'B2' WHERE codigo_produto = 102"));
        const QString login = banco.Usuario().toLower();
        QCOMPARE(banco.Committed(QStringLiteral("SELECT usuario_criacao || '|' || usuario_alteracao FROM orvex_ven.produto "
                                                "WHERE codigo_produto = 102")),
                 login.toUpper() + QLatin1Char('|') + login.toUpper());
        if (texto.endsWith(QLatin1Char('!'))) texto = texto.chopped(1).arg(login).toUpper();
        else if (texto.contains(QLatin1String("%1"))) texto = texto.arg(login);
        Janela<TF_Produtos> w(ListaProdutos());
        Pesquisa(*w.get(), campo, operador, texto);
        QCOMPARE(Codigos(*w.get()), codigos);
        QCOMPARE(Mostradas(script), QString());
    }

    // A tab or a situation chosen while the list loads is applied once the load ends: the list
    // matches what the controls show.
    void mudancaDuranteCarga() {
        banco.Produto(101, QStringLiteral("APROVADO"));
        banco.Produto(102, QStringLiteral("PENDENTE"));
        banco.Historico(102, QStringLiteral("D"), QStringLiteral("P"));
        banco.Workflow(true);
        Janela<TF_Produtos> w(ListaProdutos());
        // The change comes once the load has read the controls (right after the opening).
        const db::DataSetEvent abertura = w->Q_Produto.AfterOpen;
        std::function<void()> mudanca;
        w->Q_Produto.AfterOpen = [&](db::DataSet& ds) {
            abertura(ds);
            if (!mudanca) return;
            QVERIFY(w->Carregando());
            std::exchange(mudanca, nullptr)();
        };
        mudanca = [&] { w->TabControl->setCurrentIndex(1); };
        w->carregaProdutos(false);
        QCOMPARE(w->TabControl->TabIndex(), 1);
        QTRY_COMPARE(Codigos(*w.get()), QList<int>{102});

        mudanca = [&] {
            w->cmbSituacao->setCurrentIndex(1);  // blocked only
            w->cmbSituacaoPropertiesCloseUp();
        };
        w->carregaProdutos(false);
        QTRY_VERIFY(!w->Carregando() && w->Q_Produto.Active() && w->Q_Produto.ParamByName(QStringLiteral("ATIVO")).Value == QVariant(QStringLiteral("B")));
        QCOMPARE(Codigos(*w.get()), QList<int>{102});
        w->Q_Produto.AfterOpen = abertura;
    }

    // The dynamic filters' full read failing after the first portion is shown, not dropped.
    void falhaDepoisDaCargaMostrada() {
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao) "
            "SELECT nextval('orvex_ven.sq_produto'), g, g, 'PRODUTO ' || g FROM generate_series(1, 250) g"));
        Janela<TF_Produtos> w(ListaProdutos());
        QVERIFY(!w->Q_Produto.AllFetched());
        // Another session (the superuser's: a login of the module may not lock the table).
        PGconn* outro = banco.Superusuario();
        banco.banco.ExecSQL(QStringLiteral("SET lock_timeout = '300ms'"));
        const db::DataSetEvent abertura = w->Q_Produto.AfterOpen;
        w->Q_Produto.AfterOpen = [&](db::DataSet& ds) {
            abertura(ds);
            // The first portion is in; another session now holds the table.
            PQclear(PQexec(outro, "BEGIN; LOCK TABLE orvex_ven.produto IN ACCESS EXCLUSIVE MODE"));
        };
        w->ckbFiltrosDinamicos->setChecked(true);
        QTest::mouseClick(w->btnLocalizar, Qt::LeftButton);
        w->Q_Produto.AfterOpen = abertura;
        PQclear(PQexec(outro, "ROLLBACK"));
        banco.banco.ExecSQL(QStringLiteral("SET lock_timeout = 0"));
        QVERIFY2(!script.shown.empty(), "the failed read was not shown");
        QVERIFY(!w->Carregando());
    }

    // An opening that fails after the first portion came in: what follows it still runs, and
    // its own failure (the dynamic filters' full read on a locked table) is shown first, then the
    // opening's; the list ends its load.
    void falhaDaAberturaEDoRestoMostradas() {
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao) "
            "SELECT nextval('orvex_ven.sq_produto'), g, g, 'PRODUTO ' || g FROM generate_series(1, 250) g"));
        Janela<TF_Produtos> w(ListaProdutos());
        // Another session (the superuser's: a login of the module may not lock the table).
        PGconn* outro = banco.Superusuario();
        banco.banco.ExecSQL(QStringLiteral("SET lock_timeout = '300ms'"));
        const db::DataSetEvent abertura = w->Q_Produto.AfterOpen;
        w->Q_Produto.AfterOpen = [&](db::DataSet& ds) {
            abertura(ds);
            PQclear(PQexec(outro, "BEGIN; LOCK TABLE orvex_ven.produto IN ACCESS EXCLUSIVE MODE"));
            throw orvex::Exception(QStringLiteral("A abertura falhou."));
        };
        script.Clear();
        w->ckbFiltrosDinamicos->setChecked(true);
        QTest::mouseClick(w->btnLocalizar, Qt::LeftButton);
        w->Q_Produto.AfterOpen = abertura;
        PQclear(PQexec(outro, "ROLLBACK"));
        banco.banco.ExecSQL(QStringLiteral("SET lock_timeout = 0"));
        QCOMPARE(int(script.shown.size()), 2);
        QVERIFY(script.shown[0].type == app::MsgType::Error);
        QVERIFY(!script.shown[0].text.isEmpty() && script.shown[0].text != script.shown[1].text);
        QCOMPARE(script.shown[1].text, QStringLiteral("A abertura falhou."));
        QVERIFY(!w->Carregando());
    }

    // The portions the list reads while the user scrolls are the rows of the list's own text,
    // in its order: the first portion, every boundary on to the end, the last portion with the
    // rows before it read back as the grid scrolls up, and a product in the middle changed in
    // the editor and saved, on which the reloaded list stands, with no row lost or repeated
    // around it either way.
    void porcoesNaOrdem() {
        // Codes whose text order is not their order as numbers; every ninth product blocked.
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, "
            "codigo_unidade_medida, dias_validade) SELECT nextval('orvex_ven.sq_produto'), g, g, 'PRODUTO ' || g, 'KG', 30 "
            "FROM generate_series(1, 350) g"));
        banco.Exec(QStringLiteral(
            "INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, "
            "data, motivo, tipo, usuario, situacao_aprovacao) SELECT nextval('orvex_mat.sq_historico_bloqueio_material'), "
            "g, LOCALTIMESTAMP(0), 'Teste', 'B', session_user, 'A' FROM generate_series(9, 350, 9) g"));
        Janela<TF_Produtos> w(ListaProdutos());
        db::Query& lista = w->Q_Produto;
        ui::GridBase& grade = *w->grdMaterialDBTableView1;
        // The list's own text, read at once with the values the list bound.
        QList<int> esperados;
        {
            db::Query q;
            q.SQL.SetText(lista.SQL.Text());
            q.GetParams().AssignValues(lista.GetParams());
            q.Open();
            for (; !q.Eof(); q.Next()) esperados << q.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsInteger();
        }
        QCOMPARE(esperados.size(), 350);
        auto lidos = [&] {
            QList<int> c;
            const int campo = lista.FieldByName(QStringLiteral("CODIGO_PRODUTO")).Index();
            for (int i = 0; i < lista.FetchedCount(); ++i) c << lista.ValueAt(i, campo).toInt();
            return c;
        };
        auto atual = [&] { return lista.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsInteger(); };
        // Scrolled to the end as far as it goes, then to the top as far as it goes.
        auto rolaAteOFim = [&] {
            for (int i = 0; i < 10 && !lista.AllFetched(); ++i) {
                grade.scrollToBottom();
                QApplication::processEvents();
            }
        };
        auto rolaAteOInicio = [&] {
            for (int i = 0; i < 10 && !lista.AllFetchedBefore(); ++i) {
                grade.scrollToTop();
                QApplication::processEvents();
                const QList<int> c = lidos();
                QCOMPARE(c, esperados.mid(esperados.indexOf(c.first()), c.size()));
            }
        };

        QCOMPARE(lidos(), esperados.mid(0, 100));
        QVERIFY(!lista.AllFetched());
        rolaAteOFim();
        QCOMPARE(lidos(), esperados);

        w->carregaProdutos(true);
        lista.Last();
        QCOMPARE(lidos(), esperados.mid(250));
        QCOMPARE(atual(), esperados.last());
        rolaAteOInicio();
        QVERIFY(lista.AllFetchedBefore());
        QCOMPARE(lidos(), esperados);

        // Product 201 in the editor, its note changed and saved.
        w->carregaProdutos(true);
        QVERIFY(lista.Locate(QStringLiteral("CODIGO_PRODUTO"), 201));
        bool gravou = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            w->ValidarTabelasFilhasProduto = false;
            db::Query& q = *e.MainTable;
            PreencheObrigatorios(q);
            q.FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("ALTERADO"));
            gravou = app::Guard([&] { e.Grava(); });
            if (e.isVisible()) {
                script.Answer(app::mrNo);
                e.B_Sair->Click();
            }
        });
        QTest::mouseClick(w->B_Altera, Qt::LeftButton);
        QVERIFY2(gravou, qPrintable(Mostradas(script)));
        QCOMPARE(banco.Committed("SELECT observacao FROM orvex_ven.produto WHERE codigo_produto = 201"),
                 QString("ALTERADO"));
        QCOMPARE(atual(), 201);
        QCOMPARE(lista.FieldByName(QStringLiteral("OBSERVACAO")).AsString(), QString("ALTERADO"));
        const int i = esperados.indexOf(201);
        QCOMPARE(lidos(), esperados.mid(i, 100));
        rolaAteOInicio();
        rolaAteOFim();
        QCOMPARE(lidos(), esperados);
        QCOMPARE(atual(), 201);
    }

    // A click on a button while the list loads starts nothing.
    void cliqueDuranteCarga() {
        banco.Produto(101, QStringLiteral("PRODUTO"));
        Janela<TF_Produtos> w(ListaProdutos());
        bool abriu = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            abriu = true;
            f.Close();
        });
        int cliques = 0;
        QTimer::singleShot(0, w.get(), [&] {
            QVERIFY(w->Carregando());
            QTest::mouseClick(w->B_Altera, Qt::LeftButton);
            QTest::mouseClick(w->btnLocalizar, Qt::LeftButton);
            ++cliques;
        });
        w->carregaProdutos(false);
        QCOMPARE(cliques, 1);
        QVERIFY(!abriu);
        QVERIFY(!w->Carregando());
        QCOMPARE(Codigos(*w.get()), QList<int>{101});
    }

    // The list works whatever search_path the host's session has (orafce's functions are not
    // on it), and the session keeps its own.
    void caminhoDaSessao_data() {
        QTest::addColumn<QString>("caminho");
        QTest::newRow("public") << "public";
        QTest::newRow("$user") << "\"$user\"";
        QTest::newRow("pg_catalog") << "pg_catalog";
    }
    void caminhoDaSessao() {
        QFETCH(QString, caminho);
        banco.Produto(101, QStringLiteral("CARNE ABC"));
        banco.Produto(102, QStringLiteral("COSTELA"));
        banco.Exec(QStringLiteral("SET search_path = ") + caminho);
        auto caminhoAtual = [&] {
            PGresult* r = PQexec(banco.Sessao(), "SHOW search_path");
            const QString v = QString::fromUtf8(PQgetvalue(r, 0, 0));
            PQclear(r);
            return v;
        };
        const QString antes = caminhoAtual();
        {
            Janela<TF_Produtos> w(ListaProdutos());
            QCOMPARE(Codigos(*w.get()), (QList<int>{101, 102}));
            Pesquisa(*w.get(), "Produto", "Contendo", "abc");
            QCOMPARE(Codigos(*w.get()), QList<int>{101});
            QVERIFY2(script.shown.empty(), qPrintable(script.LastText()));
            QCOMPARE(caminhoAtual(), antes);
        }
        banco.Exec(QStringLiteral("RESET search_path"));
    }

    // The filter button is hidden on this list: Ctrl+F opens no filter either.
    void atalhoDoFiltroOculto() {
        banco.Produto(101, QStringLiteral("PRODUTO"));
        Janela<TF_Produtos> w(ListaProdutos());
        QVERIFY(w->B_Filtro->isHidden());
        bool abriu = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            abriu = true;
            f.Close();
        });
        w->grdMaterial->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_F,
                        Qt::ControlModifier);
        QVERIFY(!abriu);
        QVERIFY(!F_FiltroGlobal);
    }
};

QTEST_MAIN(ProdutosTest)
#include "produtos_tests.moc"
