// The product editor opened from the product list on a test database: which containers
// each right and the approval state leave editable, the product awaiting approval, the
// creation-only fields, the close question's Cancel, a user without rights, a failing
// commit hook.
#include <QElapsedTimer>
#include <QtTest/QtTest>

#include "CatalogoTeste.h"
#include "catalogue/U_Produtos.h"
#include "catalogue/U_ProdutosDetalhe.h"
#include "catalogue/U_RFichaTecnica.h"
#include "core/ScopeExit.h"
#include "db/Transaction.h"

namespace {

// Whether a control lets the user change its value.
bool Editavel(QWidget* w) {
    if (!w->isEnabled()) return false;
    if (auto* d = dynamic_cast<ui::DataControl*>(w)) return !d->ReadOnly();
    return true;
}

}  // namespace

class ProdutosDetalheTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;

    // Opens the list's first product in the editor and runs `f` while it is up.
    static void Abre(TF_Produtos& lista, const std::function<void(TF_ProdutosDetalhe&)>& f) {
        ui::Form::OnNextModal([&](ui::Form& e) {
            auto& editor = static_cast<TF_ProdutosDetalhe&>(e);
            f(editor);
            if (e.isVisible()) {
                app::DialogScript* s = app::CurrentDialogScript();
                if (s) s->Answer(app::mrNo);
                editor.B_Sair->Click();
            }
        });
        QTest::mouseClick(lista.B_Altera, Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
    }
    void init() {
        banco.LimpaProdutos();
        banco.Workflow(false);
        banco.Inicio();
        // With automatic addressing, so that its cold room is one of the editable fields.
        banco.Produto(101, QStringLiteral("PRODUTO TESTE"), QStringLiteral("dias_validade, enderecar_automaticamente"),
                      QStringLiteral("30, 1"));
    }
    void cleanup() { banco.Fim(); }

    // Which controls can be changed, by right and approval state: the containers of the
    // research-and-development right, those of the fiscal right, the photo buttons (always)
    // and the save button (any right).
    void matrizSomenteLeitura_data() {
        QTest::addColumn<bool>("pd");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<bool>("pendente");
        QTest::addColumn<bool>("pdEditavel");
        QTest::addColumn<bool>("fiscalEditavel");
        QTest::addColumn<bool>("grava");
        QTest::newRow("ambos") << true << true << false << true << true << true;
        QTest::newRow("só P&D") << true << false << false << true << false << true;
        QTest::newRow("só fiscal") << false << true << false << false << true << true;
        QTest::newRow("nenhum") << false << false << false << false << false << false;
        QTest::newRow("ambos, pendente") << true << true << true << false << false << true;
        QTest::newRow("só fiscal, pendente") << false << true << true << false << false << true;
    }
    void matrizSomenteLeitura() {
        QFETCH(bool, pd);
        QFETCH(bool, fiscal);
        QFETCH(bool, pendente);
        QFETCH(bool, pdEditavel);
        QFETCH(bool, fiscalEditavel);
        QFETCH(bool, grava);
        banco.Direitos(pd, fiscal);
        if (pendente) {
            banco.Workflow(true);
            banco.Historico(101, QStringLiteral("D"), QStringLiteral("A"));
            banco.Historico(101, QStringLiteral("B"), QStringLiteral("P"));
        }
        Janela<TF_Produtos> lista(ListaProdutos());
        if (pendente) lista->TabControl->setCurrentIndex(1);
        QStringList errados;
        bool aberto = false;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            aberto = true;
            for (QWidget* c : std::initializer_list<QWidget*>{e.DBEdit8, e.dbPesoBrt, e.cxDBSpinEdit1, e.DBEdit17,
                                                              e.edtCamara, e.DBLookupComboBoxtipolinha,
                                                              e.pnlBotaoIdiomas->findChild<QWidget*>()})
                if (Editavel(c) != pdEditavel) errados << c->objectName();
            for (QWidget* c : std::initializer_list<QWidget*>{e.DBEdit16, e.dbGrpICMS, e.DBCheckBox4,
                                                              e.tabFaturamento->findChild<ui::DBEdit*>(),
                                                              e.tabCombustivel->findChild<ui::DBEdit*>()})
                if (Editavel(c) != fiscalEditavel) errados << c->objectName();
            if (e.cxGridDBTableViewIdiomas->ReadOnly() == pdEditavel) errados << "cxGridDBTableViewIdiomas";
            if (!e.btnAbrirFotoProduto->isEnabled()) errados << "btnAbrirFotoProduto";
            if (e.B_Grava->isEnabled() != grava) errados << "B_Grava";
        });
        QVERIFY(aberto);
        QCOMPARE(errados, QStringList());
    }

    // A product whose newest block event awaits approval: the warning, the yellow panel.
    void produtoPendente() {
        banco.Direitos(true, true);
        banco.Workflow(true);
        banco.Historico(101, QStringLiteral("D"), QStringLiteral("P"));
        Janela<TF_Produtos> lista(ListaProdutos());
        lista->TabControl->setCurrentIndex(1);
        QString painel, situacao;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            painel = e.pnlSituacao->Caption();
            situacao = e.SituacaoAprovacao();
        });
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text,
                 QString("Existem Solicitações Pendentes de Aprovação para Este Produto! Aguarde passar pelo Processo de "
                         "Aprovação para realizar novas alterações!"));
        QCOMPARE(painel, QString("Aguardando Aprovação"));
        QCOMPARE(situacao, QString("P"));
    }

    // An existing product keeps its classification type and invoice-print unit.
    void camposDeCriacao() {
        banco.Direitos(true, true);
        Janela<TF_Produtos> lista(ListaProdutos());
        bool tipo = true, unidade = true;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            tipo = e.DBRGTipoClassificacao->isEnabled();
            unidade = e.DBEdit3->isEnabled();
        });
        QVERIFY(!tipo);
        QVERIFY(!unidade);
    }

    // Cancel on the close question keeps the window open and both push flags at N.
    void fechaCancelar() {
        banco.Direitos(true, true);
        Janela<TF_Produtos> lista(ListaProdutos());
        bool aberta = false;
        QString tipo, envia;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            Digita(e.DBEdit8, "alterado");
            e.Tipo_Operacao = QStringLiteral("U");
            e.EnviaWebHooks = QStringLiteral("S");
            script.Answer(app::mrCancel);
            const size_t antes = script.shown.size();
            e.B_Sair->Click();
            QTRY_VERIFY(script.shown.size() > antes);  // the close question comes once the loop runs
            QTest::qWait(50);
            aberta = e.isVisible();
            tipo = e.Tipo_Operacao;
            envia = e.EnviaWebHooks;
        });
        QVERIFY(aberta);
        QCOMPARE(tipo, QString("N"));
        QCOMPARE(envia, QString("N"));
        QCOMPARE(banco.Committed("SELECT descricao FROM orvex_ven.produto"), QString("PRODUTO TESTE"));
    }

    // A user with neither right: the description cannot be typed, and a value changed by any
    // other way is refused at the save; nothing reaches the database.
    void semDireitoNadaGrava() {
        banco.Direitos(false, false);
        Janela<TF_Produtos> lista(ListaProdutos());
        QString digitado, erro;
        bool gravou = true;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            Digita(e.DBEdit8, "outra");
            digitado = e.DBEdit8->text();
            e.MainTable->Edit();
            e.MainTable->FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("POR FORA"));
            gravou = app::Guard([&] { e.Grava(); });
            erro = script.LastText();
        });
        QCOMPARE(digitado, QString("PRODUTO TESTE"));
        QVERIFY(!gravou);
        QCOMPARE(erro, QStringLiteral("Usuário (") + banco.Usuario() +
                                        QStringLiteral(") não possui permissão para alterar o campo OBSERVACAO do Produto. "
                                                       "Verifique o cadastro de Permissão Produto."));
        QCOMPARE(banco.Committed("SELECT coalesce(observacao, '<vazio>') FROM orvex_ven.produto"), QString("<vazio>"));
    }

    // "&Imprimir": the product being edited is saved first and stays in edit; the report window
    // shows for the product, captioned with its code and description, without the product panel.
    // A save that is refused opens no window.
    void imprimirFichaTecnica() {
        banco.Direitos(true, true);
        Janela<TF_Produtos> lista(ListaProdutos());
        QString titulo, gravado, recusa;
        double sequencial = 0;
        int janelas = 0;
        bool painel = true, emEdicao = false, habilitado = false;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            habilitado = e.B_ImprimirFichaTecnica->isEnabled();
            Digita(e.DBEdit8, "PRODUTO IMPRESSO");
            lista->ValidarTabelasFilhasProduto = false;
            ui::Form::OnNextModal([&](ui::Form& f) {
                ++janelas;
                auto& r = dynamic_cast<TF_RFichaTecnica&>(f);
                titulo = r.windowTitle();
                sequencial = r.vSequencialProduto.toDouble();
                painel = r.pnlProduto->isVisible();
                gravado = banco.Committed("SELECT descricao FROM orvex_ven.produto");
                f.SetModalResult(app::mrCancel);
            });
            Clica(e.B_ImprimirFichaTecnica);  // the family is missing: refused
            recusa = script.LastText();
            const int depoisDaRecusa = janelas;
            db::Query& q = *e.MainTable;
            for (const char* c : {"CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_IDENTIFICACAO", "CODIGO_MARCA", "PESO_BRUTO",
                                  "PESO_LIQUIDO", "CODIGO_LINHA", "ID_TIPO_CONSERVACAO"})
                q.FieldByName(QLatin1String(c)).SetValue(1);
            q.FieldByName(QStringLiteral("ESPECIE_VOLUME")).SetValue(QStringLiteral("CAIXA"));
            q.FieldByName(QStringLiteral("CODIGO_BARRA")).SetValue(QStringLiteral("7890000000017"));
            QCOMPARE(depoisDaRecusa, 0);
            Clica(e.B_ImprimirFichaTecnica);
            emEdicao = e.MainTable->State() == db::DataSetState::Edit;
        });
        QVERIFY(habilitado);
        QCOMPARE(recusa, QStringLiteral("Atenção! O Campo Família deve ser preenchido. Por favor verifique!"));
        QCOMPARE(janelas, 1);
        QCOMPARE(titulo, QStringLiteral("Impressão - 101 - PRODUTO IMPRESSO"));
        QCOMPARE(sequencial, banco.Committed("SELECT sequencial_produto FROM orvex_ven.produto").toDouble());
        QVERIFY(!painel);
        QCOMPARE(gravado, QStringLiteral("PRODUTO IMPRESSO"));
        QVERIFY(emEdicao);
    }

    // Another user saves the product while this editor is open, and this user then saves
    // another field: the save is refused with the question and writes nothing, so the other
    // user's change stays, also where this user has no right to the field. Yes puts the
    // product as it now stands into the editor, and the next save keeps both changes; No keeps
    // what was typed, in edit.
    void outroUsuarioGravouAntes_data() {
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<QString>("outro");     // what the other user commits
        QTest::addColumn<QString>("coluna");    // the column it changed, as read afterwards
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("resposta");
        QTest::newRow("descrição, relê") << true << "descricao = 'DO OUTRO'" << "descricao" << "DO OUTRO" << int(app::mrYes);
        QTest::newRow("fiscal sem direito, não relê")
            << false << "aliquota_icms = 18" << "aliquota_icms" << "18" << int(app::mrNo);
    }
    void outroUsuarioGravouAntes() {
        QFETCH(bool, fiscal);
        QFETCH(QString, outro);
        QFETCH(QString, coluna);
        QFETCH(QString, valor);
        QFETCH(int, resposta);
        banco.Direitos(true, fiscal);
        Janela<TF_Produtos> lista(ListaProdutos());
        bool gravou = true, emEdicao = false, gravouDepois = false;
        QString pergunta, descricao, observacao;
        auto completa = [](db::Query& q) {
            for (const char* c : {"CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_IDENTIFICACAO", "CODIGO_MARCA", "PESO_BRUTO",
                                  "PESO_LIQUIDO", "CODIGO_LINHA", "ID_TIPO_CONSERVACAO"})
                q.FieldByName(QLatin1String(c)).SetValue(1);
            q.FieldByName(QStringLiteral("ESPECIE_VOLUME")).SetValue(QStringLiteral("CAIXA"));
            q.FieldByName(QStringLiteral("CODIGO_BARRA")).SetValue(QStringLiteral("7890000000017"));
            q.FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("NOVA"));
        };
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            lista->ValidarTabelasFilhasProduto = false;
            completa(*e.MainTable);
            banco.Committed(QStringLiteral("UPDATE orvex_ven.produto SET %1 RETURNING 1").arg(outro));
            script.Answer(resposta);
            gravou = app::Guard([&] { e.Grava(); });
            pergunta = script.LastText();
            emEdicao = e.MainTable->State() == db::DataSetState::Edit;
            descricao = e.DBEdit8->text();
            observacao = e.MainTable->FieldByName(QStringLiteral("OBSERVACAO")).AsString();
            if (resposta == app::mrYes) {
                completa(*e.MainTable);
                gravouDepois = app::Guard([&] { e.Grava(); });
            }
        });
        QVERIFY(!gravou);
        QCOMPARE(pergunta, QStringLiteral("Este registro foi alterado por outro usuário depois que esta janela o leu. "
                                          "Para não desfazer a alteração dele, nada foi gravado.\n\nDeseja ler o registro "
                                          "como ele está agora? O que foi digitado nesta janela será descartado."));
        QVERIFY(emEdicao);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT %1 FROM orvex_ven.produto").arg(coluna)), valor);
        if (resposta == app::mrYes) {
            QCOMPARE(descricao, valor);
            QCOMPARE(observacao, QString());
            QVERIFY2(gravouDepois, qPrintable(Mostradas(script)));
            QCOMPARE(banco.Committed("SELECT descricao || '/' || observacao FROM orvex_ven.produto"), QString("DO OUTRO/NOVA"));
        } else {
            QCOMPARE(descricao, QString("PRODUTO TESTE"));
            QCOMPARE(observacao, QString("NOVA"));
            QCOMPARE(banco.Committed("SELECT coalesce(observacao, '<vazio>') FROM orvex_ven.produto"), QString("<vazio>"));
        }
    }

    // Another user's session holds the product locked (its save is under way): this save waits
    // a bounded time, says so, writes nothing and stays in edit with what was typed; once the
    // other session is done, the same save goes through.
    void produtoTravadoPorOutraSessao() {
        banco.Direitos(true, true);
        const int espera = db::LockWaitLimit::DefaultMs;
        db::LockWaitLimit::DefaultMs = 300;
        orvex::ScopeExit volta([espera] { db::LockWaitLimit::DefaultMs = espera; });
        orvex::testdb::Connection outra = banco.OutraSessao();
        outra.exec("BEGIN");
        outra.exec("SELECT * FROM orvex_ven.produto FOR UPDATE");
        Janela<TF_Produtos> lista(ListaProdutos());
        bool gravou = true, emEdicao = false, gravouDepois = false;
        QString erro, gravado;
        qint64 ms = 0;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            lista->ValidarTabelasFilhasProduto = false;
            db::Query& q = *e.MainTable;
            for (const char* c : {"CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_IDENTIFICACAO", "CODIGO_MARCA", "PESO_BRUTO",
                                  "PESO_LIQUIDO", "CODIGO_LINHA", "ID_TIPO_CONSERVACAO"})
                q.FieldByName(QLatin1String(c)).SetValue(1);
            q.FieldByName(QStringLiteral("ESPECIE_VOLUME")).SetValue(QStringLiteral("CAIXA"));
            q.FieldByName(QStringLiteral("CODIGO_BARRA")).SetValue(QStringLiteral("7890000000017"));
            Digita(e.DBEdit8, "travado");
            QElapsedTimer t;
            t.start();
            gravou = app::Guard([&] { e.Grava(); });
            ms = t.elapsed();
            erro = script.LastText();
            emEdicao = q.State() == db::DataSetState::Edit;
            gravado = banco.Committed("SELECT descricao FROM orvex_ven.produto");
            outra.exec("ROLLBACK");
            gravouDepois = app::Guard([&] { e.Grava(); });
        });
        QVERIFY(!gravou);
        QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
        QCOMPARE(erro, QStringLiteral("O registro está sendo alterado por outro usuário, que ainda não concluiu a "
                                      "gravação. Nada foi gravado: tente novamente em instantes."));
        QVERIFY(emEdicao);
        QCOMPARE(gravado, QString("PRODUTO TESTE"));
        QVERIFY(!banco.banco.InTransaction());
        QVERIFY2(gravouDepois, qPrintable(Mostradas(script)));
        QCOMPARE(banco.Committed("SELECT descricao FROM orvex_ven.produto"), QString("TRAVADO"));
    }

    // A commit hook that raises leaves the product as it was in the database.
    void ganchoFalha() {
        banco.Direitos(true, true);
        Janela<TF_Produtos> lista(ListaProdutos());
        bool gravou = true;
        QString erro;
        Abre(*lista.get(), [&](TF_ProdutosDetalhe& e) {
            e.OnCommit = [](bool) { throw orvex::Exception(QStringLiteral("Integração recusou o produto.")); };
            lista->ValidarTabelasFilhasProduto = false;
            db::Query& q = *e.MainTable;
            for (const char* c : {"CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_IDENTIFICACAO", "CODIGO_MARCA", "PESO_BRUTO",
                                  "PESO_LIQUIDO", "CODIGO_LINHA", "ID_TIPO_CONSERVACAO"})
                q.FieldByName(QLatin1String(c)).SetValue(1);
            q.FieldByName(QStringLiteral("ESPECIE_VOLUME")).SetValue(QStringLiteral("CAIXA"));
            q.FieldByName(QStringLiteral("CODIGO_BARRA")).SetValue(QStringLiteral("7890000000017"));
            q.FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("NOVA"));
            gravou = app::Guard([&] { e.Grava(); });
            erro = script.LastText();
        });
        QVERIFY(!gravou);
        QCOMPARE(erro, QString("Integração recusou o produto."));
        QCOMPARE(banco.Committed("SELECT coalesce(observacao, '<vazio>') FROM orvex_ven.produto"), QString("<vazio>"));
        QVERIFY(!banco.banco.InTransaction());
    }
};

QTEST_MAIN(ProdutosDetalheTest)
#include "produtos_detalhe_tests.moc"
