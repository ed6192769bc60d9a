// The round trips of each user action of the catalogue on the demo rows: the times the module
// waits for the server (db::RoundTrips), which on a slow network is what the user waits for.
// Each action has a ceiling; a change that adds a round trip to one of them fails here. The
// counts do not depend on the machine or the server's speed. bench/viagens measures the same
// actions through a delaying proxy.
#include <algorithm>
#include <map>
#include <QFileInfo>
#include <QPaintEvent>
#include <QTest>

#include "core/ScopeExit.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"

#include "AcoesCatalogo.h"
#include "CatalogoTeste.h"
#include "Telas.h"
#include "orvex_testdb/paths.h"

// The paints of a grid's rows while it lives (paint events that drew cells), the whole ones among
// them, and the resets of its model since the last paint.
class PinturasDaGrade : public QObject {
public:
    explicit PinturasDaGrade(ui::GridBase& g) : grade_(g), desenho_(g.OnDrawCell) {
        g.viewport()->installEventFilter(this);
        QObject::connect(g.model(), &QAbstractItemModel::modelReset, this, [this] { ++recomecosDepois; });
        g.OnDrawCell = [this](ui::CellStyle& s) {
            if (pendente_) {
                ++pinturas;
                inteiras += pendenteInteira_;
                recomecosDepois = 0;
                pendente_ = false;
            }
            if (desenho_) desenho_(s);
        };
    }
    ~PinturasDaGrade() override {
        grade_.viewport()->removeEventFilter(this);
        grade_.OnDrawCell = desenho_;
    }
    int pinturas = 0, inteiras = 0, recomecosDepois = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            pendente_ = true;
            pendenteInteira_ = static_cast<QPaintEvent*>(e)->rect().contains(grade_.viewport()->rect());
        }
        return false;
    }

private:
    ui::GridBase& grade_;
    ui::DrawCellEvent desenho_;
    bool pendente_ = false, pendenteInteira_ = false;
};

class ViagensTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    std::unique_ptr<acoes::Catalogo> catalogo;

private slots:
    void initTestCase() {
        if (!banco.TestBanco::Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.banco.Params.SetValue(QStringLiteral("SERVER NAME"), QString::fromStdString(banco.Conninfo()));
        banco.banco.Params.SetValue(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        QVERIFY(CarregaDemo(banco.Superusuario(), banco.Sessao(), QString::fromUtf8(orvex::testdb::SourceDir())));
        banco.Direitos(true, true);
        banco.Workflow(false);
        banco.Inicio();
        banco.CriaPesquisas();
        catalogo = std::make_unique<acoes::Catalogo>(banco.script);
    }
    void cleanupTestCase() {
        catalogo.reset();
        banco.Fim();
    }

    // Each action in the order a user takes them, its count against its ceiling.
    // An action that writes must show its write among its round trips: a count under the
    // ceiling because the write never went (a close that asked nothing) is no count at all.
    void viagensPorAcao() {
        const std::vector<acoes::Medida> medidas = catalogo->Todas();
        static const std::map<QString, QString> escreve{
            {QStringLiteral("save one changed field"), QStringLiteral("UPDATE ORVEX_VEN.PRODUTO SET")},
            {QStringLiteral("close question, \"Sim\""), QStringLiteral("UPDATE ORVEX_VEN.PRODUTO SET")},
            {QStringLiteral("product copy"), QStringLiteral("INSERT INTO ORVEX_VEN.PRODUTO")},
            {QStringLiteral("block with a reason (two PDFs)"), QStringLiteral("INSERT INTO ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL")}};
        QStringList acima;
        for (const acoes::Medida& m : medidas) {
            if (const auto w = escreve.find(m.acao); w != escreve.end() &&
                std::none_of(m.comandos.begin(), m.comandos.end(), [&w](const QString& c) { return c.startsWith(w->second); }))
                acima << QStringLiteral("%1: no %2 among its round trips").arg(m.acao, w->second);
            qInfo("%-40s %3ld round trips (ceiling %d, goal %d)", qPrintable(m.acao), m.viagens, m.teto, m.meta);
            if (m.viagens > m.teto || qEnvironmentVariableIsSet("ORVEX_VIAGENS_DETALHE"))
                for (const QString& c : m.comandos) qInfo("    %s", qPrintable(c));
            if (!m.erro.isEmpty()) acima << m.acao + QStringLiteral(": ") + m.erro;
            else if (m.viagens > m.teto) acima << QStringLiteral("%1: %2 > %3").arg(m.acao).arg(m.viagens).arg(m.teto);
        }
        QCOMPARE(medidas.size(), acoes::Catalogo::kAcoes);
        QVERIFY2(acima.isEmpty(), qPrintable(acima.join(QStringLiteral("\n"))));
    }

    // The close question answered "Sim" over the list: the save, the editor's close and the
    // list's reload show in one paint of the list's rows, made with the rows reloaded, not
    // first as saved and then as reloaded; nothing is left unpainted after the reload.
    void simPintaAListaUmaVez() {
        TF_Produtos* lista = catalogo->Lista();
        if (!lista) QSKIP("the list did not open");
        QVERIFY(lista->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), acoes::Catalogo::kProdutoEditor));
        QApplication::processEvents();
        std::optional<PinturasDaGrade> pinturas;
        bool fechou = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            e.MainTable->Edit();
            e.MainTable->FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("UMA PINTURA"));
            banco.script.Clear();
            banco.script.Answer(app::mrYes);
            pinturas.emplace(*lista->grdMaterialDBTableView1);
            e.B_Sair->Click();
            QTimer::singleShot(5000, &e, [&e] {
                if (e.isVisible()) e.SetModalResult(app::mrCancel);
            });
        });
        QTest::mouseClick(lista->B_Altera, Qt::LeftButton);
        fechou = pinturas.has_value();
        QVERIFY(fechou);
        const int inteiras = pinturas->inteiras;
        const int recomecos = pinturas->recomecosDepois;
        QApplication::processEvents();  // what the action left to paint
        QCOMPARE(lista->Q_Produto.FieldByName(QStringLiteral("OBSERVACAO")).AsString(), QStringLiteral("UMA PINTURA"));
        QCOMPARE(inteiras, 1);
        QCOMPARE(recomecos, 0);  // painted after the reload's last reset
        QCOMPARE(pinturas->recomecosDepois, 0);
    }

    // The sheet's PDF as the first thing a session does: nothing of the session is known yet
    // (its login, its clock, its company), and the report still reads in three round trips at
    // most: the session's constants, the product with its sections, the packaging materials with
    // the logo (two when the hand-over's company is the session's).
    void pdfComoPrimeiraAcaoDaSessao() {
        orvex::testdb::Connection nova = banco.OutraSessao();
        PQclear(PQexec(nova.get(), "SELECT set_config('orvex.empresa', '1', false)"));
        PGconn* antes = banco.Sessao();
        banco.banco.SetHandle(nova.get());
        orvex::ScopeExit volta([&] { banco.banco.SetHandle(antes); });
        db::Database::ForgetObserved();
        QStringList comandos;
        long viagens = 0;
        QString arquivo;
        {
            acoes::Rastro rastro(comandos);
            const long inicio = db::RoundTrips();
            RelatorioFichaTecnica r;
            const QVariant seq = banco.Superusuario(QStringLiteral(
                "SELECT sequencial_produto FROM orvex_ven.produto WHERE codigo_produto = %1").arg(acoes::Catalogo::kProduto));
            arquivo = r.gerarPDF(seq, ltPD);
            viagens = db::RoundTrips() - inicio;
        }
        QVERIFY2(QFileInfo(arquivo).size() > 0, qPrintable(arquivo));
        QVERIFY2(viagens <= 3, qPrintable(QStringLiteral("%1 round trips:\n").arg(viagens) + comandos.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(ViagensTest)
#include "viagens_tests.moc"
