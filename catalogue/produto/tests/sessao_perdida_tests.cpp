// The product list on a session the server ended (pg_terminate_backend from the superuser's
// connection), with the module's error window as the exception handler: a user action gives
// one error window, the list can be closed after it; a block whose commit went through says
// so when the list's reload then meets the lost connection. Each case works on a session of
// its own, which the shared "Data_Base" adopts for the case and gives back after it.
#include <QFile>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>
#include <optional>
#include <utility>

#include "CatalogoTeste.h"
#include "JanelaDeErro.h"
#include "app/Application.h"
#include "catalogue/produto/U_Motivo_Bloqueio.h"
#include "catalogue/produto/U_Produtos.h"
#include "core/ScopeExit.h"

namespace {

constexpr int kMaterial = 501;
constexpr int kMotivoBloqueio = 1;
const QString kPerdida = QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.");

}  // namespace

class SessaoPerdidaTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;
    std::optional<orvex::testdb::Connection> sessao;
    // The error windows shown (each closed as the user would, with Enter) and their texts.
    int janelasDeErro = 0;
    QStringList textos;

    bool terminada = false;

    void Termina() {
        if (std::exchange(terminada, true)) return;
        banco.Admin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(sessao->backend_pid()));
    }
    // What the window system does once a modal window closes: the window below is active again.
    static void Reativa(QWidget* w) {
        for (int i = 0; i < 5; ++i) {
            w->activateWindow();
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QTest::qWait(20);
        }
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.Exec(QStringLiteral(
            "DELETE FROM orvex_mat.motivo_bloqueio_material;"
            "INSERT INTO orvex_mat.motivo_bloqueio_material VALUES (1, 'AVARIA NA EMBALAGEM', 1, 'B'), "
            "(2, 'LIBERADO', 1, 'D')"));
        CriaJanelaErro();
    }
    void cleanupTestCase() { LiberaJanelaErro(); }
    void init() {
        banco.LimpaProdutos();
        banco.Direitos(true, true);
        banco.Workflow(false);
        banco.Inicio();
        sessao.emplace(banco.OutraSessao());
        terminada = false;
        sessao->exec("SELECT set_config('orvex.empresa', '1', false)");
        banco.banco.SetHandle(sessao->get());
        InstalaJanelaDeErro(this, janelasDeErro, textos);
    }
    void cleanup() {
        app::Application::Instance().SetExceptionHandler(nullptr, nullptr);
        banco.banco.SetHandle(banco.Sessao());
        sessao.reset();
        banco.Fim();
    }

    // The session ends while the list is shown; the user clicks "Localizar": one error window,
    // in Portuguese; once it is closed and the list active again nothing more is shown, and the
    // list closes at its exit button.
    void umaJanelaEAListaFecha() {
        banco.Produto(kMaterial, QStringLiteral("LINGUIÇA TOSCANA"));
        TF_Produtos* lista = ui::Form::Create<TF_Produtos>();
        QPointer<TF_Produtos> w(lista);
        orvex::ScopeExit libera([w] {
            if (w) w->Free();
        });
        w->Show();
        QApplication::processEvents();
        QCOMPARE(janelasDeErro, 0);
        Termina();
        QTest::mouseClick(w->btnLocalizar, Qt::LeftButton);
        Reativa(w);
        QCOMPARE(janelasDeErro, 1);
        QCOMPARE(textos.size(), 1);
        QVERIFY2(textos.first().startsWith(kPerdida + QLatin1Char('\n')), qPrintable(textos.first()));
        QTest::mouseClick(w->B_Sair, Qt::LeftButton);
        QApplication::processEvents();
        QTRY_VERIFY(!w || !w->isVisible());
        QCOMPARE(janelasDeErro, 1);
    }

    // The session ends while the list shows its first portion; the user scrolls to its end,
    // where the grid reads the next portion: one error window, not one more each time the grid
    // lays itself out again; the list closes.
    void porcaoSemSessao() {
        banco.Exec(QStringLiteral("INSERT INTO orvex_mat.material (codigo_material) SELECT 600 + g FROM generate_series(1, 150) g"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, codigo_material, "
                                  "descricao, codigo_unidade_medida) SELECT nextval('orvex_ven.sq_produto'), 600 + g, 600 + g, "
                                  "'PRODUTO ' || g, 'KG' FROM generate_series(1, 150) g"));
        TF_Produtos* lista = ui::Form::Create<TF_Produtos>();
        QPointer<TF_Produtos> w(lista);
        orvex::ScopeExit libera([w] {
            if (w) w->Free();
        });
        w->Show();
        QApplication::processEvents();
        QCOMPARE(janelasDeErro, 0);
        Termina();
        QScrollBar* barra = w->grdMaterialDBTableView1->verticalScrollBar();
        barra->setValue(barra->maximum());
        for (int i = 0; i < 5; ++i) Reativa(w);
        QCOMPARE(janelasDeErro, 1);
        QTest::mouseClick(w->B_Sair, Qt::LeftButton);
        QApplication::processEvents();
        QTRY_VERIFY(!w || !w->isVisible());
        QCOMPARE(janelasDeErro, 1);
    }

    // The block is committed; the list's reload then finds the session gone: the user is told
    // that the product was blocked, and that the connection was lost, in one message.
    void bloqueioGravadoAntesDaPerda() {
        const double seq = banco.Produto(kMaterial, QStringLiteral("LINGUIÇA TOSCANA"));
        Janela<TF_Produtos> w(ui::Form::Create<TF_Produtos>());
        w->Show();
        QApplication::processEvents();
        QVERIFY(w->Q_Produto.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), seq));
        w->GeraFichaTecnicaPDF = [](const QVariant&, TLayoutType) { return QString(); };
        const db::DataSetEvent antes = w->Q_Produto.BeforeOpen;
        w->Q_Produto.BeforeOpen = [this, antes](db::DataSet& ds) {
            Termina();
            antes(ds);
        };
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& d = dynamic_cast<TF_Motivo_Bloqueio&>(f);
            d.edtMotivo->SetValue(kMotivoBloqueio);
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        });
        QTest::mouseClick(w->b_bloquear, Qt::LeftButton);
        w->Q_Produto.BeforeOpen = antes;
        QCOMPARE(banco.Committed(QStringLiteral("SELECT ativo FROM orvex_ven.v_produto")), QString("B"));
        const QString dito = script.shown.empty() ? textos.join(QLatin1Char('\n')) : script.LastText();
        QVERIFY2(dito.startsWith(QStringLiteral("O produto foi bloqueado.")), qPrintable(dito));
        QVERIFY2(dito.contains(kPerdida), qPrintable(dito));
        QCOMPARE(int(script.shown.size()) + janelasDeErro, 1);
    }

    // The session ends while the block or unblock is being written: the lost connection in
    // Portuguese, once (the list's reload, which could only meet the lost session again, is not
    // tried), nothing written. The attachments go with the commit, in its round trip: the server
    // tells that the transaction did not commit, and the message says that nothing was written.
    void bloqueioSemSessao_data() {
        QTest::addColumn<bool>("desbloqueio");
        QTest::newRow("block") << false;
        QTest::newRow("unblock") << true;
    }
    void bloqueioSemSessao() {
        QFETCH(bool, desbloqueio);
        const double seq = banco.Produto(kMaterial, QStringLiteral("LINGUIÇA TOSCANA"));
        if (desbloqueio) banco.Historico(kMaterial, QStringLiteral("B"), QStringLiteral("A"));
        Janela<TF_Produtos> w(ui::Form::Create<TF_Produtos>());
        w->Show();
        QApplication::processEvents();
        QVERIFY(w->Q_Produto.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), seq));
        // The session ends inside the block's transaction: the attachments' insert and the commit
        // meet it.
        QTemporaryDir pasta;
        w->GeraFichaTecnicaPDF = [this, &pasta](const QVariant&, TLayoutType) {
            Termina();
            QFile f(pasta.filePath(QStringLiteral("ficha.pdf")));
            f.open(QIODevice::WriteOnly);
            f.write("%PDF-1.4 ficha");
            return f.fileName();
        };
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& d = dynamic_cast<TF_Motivo_Bloqueio&>(f);
            d.edtMotivo->SetValue(desbloqueio ? 2 : kMotivoBloqueio);
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        });
        QTest::mouseClick(w->b_bloquear, Qt::LeftButton);
        Reativa(w.get());
        QCOMPARE(banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_mat.historico_bloqueio_material")),
                 desbloqueio ? QString("1") : QString("0"));
        QCOMPARE(int(script.shown.size()) + janelasDeErro, 1);
        const QString dito = script.shown.empty() ? textos.join(QLatin1Char('\n')) : script.LastText();
        QVERIFY2(dito.startsWith(QStringLiteral("A conexão com o banco de dados foi perdida. Nada foi gravado.")),
                 qPrintable(dito));
        QVERIFY2(!dito.contains(QStringLiteral("bloqueado")), qPrintable(dito));
    }
};

QTEST_MAIN(SessaoPerdidaTest)
#include "sessao_perdida_tests.moc"
