// The rows of the product table each user action of the catalogue reads on the server, with
// 20,000 products besides the demo rows: the server's own account of every statement it runs
// for the session (the plans auto_explain sends it as notices, nested statements included), the
// rows each scan of orvex_ven.produto returned or threw away, times its loops. An action that
// looks its products up by an index reads a few; one whose statement walks the table reads them
// all, which a catalogue of that size turns into the user's wait on every click. The count does
// not depend on the machine, only on the plans.
#include <libpq-fe.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "AcoesCatalogo.h"
#include "CatalogoTeste.h"
#include "core/ScopeExit.h"
#include "Telas.h"
#include "orvex_testdb/paths.h"

namespace {

constexpr int kGerados = 20000;
// The most product rows an action may read: a portion of the list and its look-ups, never a
// walk over the catalogue.
constexpr long kTeto = 1000;

// The rows of orvex_ven.produto a plan's scans went through.
long LinhasDoProduto(const QJsonObject& no) {
    long n = 0;
    if (no.value(QStringLiteral("Relation Name")).toString() == QLatin1String("produto")) {
        const double linhas = no.value(QStringLiteral("Actual Rows")).toDouble() +
                              no.value(QStringLiteral("Rows Removed by Filter")).toDouble() +
                              no.value(QStringLiteral("Rows Removed by Index Recheck")).toDouble();
        n += long(linhas * std::max(1.0, no.value(QStringLiteral("Actual Loops")).toDouble()));
    }
    for (const QJsonValue& filho : no.value(QStringLiteral("Plans")).toArray()) n += LinhasDoProduto(filho.toObject());
    return n;
}

struct Contagem {
    long linhas = 0;
    QStringList planos;  // the first line of each statement that read product rows, with its count
};

void Recebe(void* arg, const PGresult* res) {
    auto* c = static_cast<Contagem*>(arg);
    const QByteArray texto = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
    const int inicio = texto.indexOf('{');
    if (!texto.startsWith("duration:") || inicio < 0) return;
    const QJsonObject plano = QJsonDocument::fromJson(texto.mid(inicio)).object();
    const long n = LinhasDoProduto(plano.value(QStringLiteral("Plan")).toObject());
    if (n == 0) return;
    c->linhas += n;
    c->planos << QStringLiteral("%1 rows: %2").arg(n).arg(
                     plano.value(QStringLiteral("Query Text")).toString().simplified().left(160));
}

}  // namespace

// The product list opened as the host opens it, and freed at the scope's end.
struct ListaAberta {
    TF_Produtos* lista = nullptr;
    ListaAberta() {
        Ex_F_Produtos(nullptr, false);
        lista = dynamic_cast<TF_Produtos*>(::F_Produtos.data());
        if (lista) QApplication::processEvents();
    }
    ~ListaAberta() {
        if (lista) lista->Free();
    }
};

class LinhasLidasTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    std::unique_ptr<orvex::testdb::Connection> sessao;
    Contagem contagem;

    // The list reloaded by `recarrega`: its first portion is the view's first products under
    // `condicao` in the list's order, a product read for each one shown (through an index of
    // those in that order) rather than every product walked until a portion of them.
    void PorcaoPeloIndice(TF_Produtos& lista, const std::function<void()>& recarrega, const QString& condicao) {
        const long antes = contagem.linhas;
        recarrega();
        const long lidas = contagem.linhas - antes;
        QVERIFY(lista.Q_Produto.Active());
        QStringList codigos;
        for (lista.Q_Produto.First(); !lista.Q_Produto.Eof() && codigos.size() < TF_Produtos::PorcaoGrade;
             lista.Q_Produto.Next())
            codigos << lista.Q_Produto.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString();
        QCOMPARE(codigos.size(), TF_Produtos::PorcaoGrade);
        QCOMPARE(codigos.join(u','),
                 banco.Superusuario(QStringLiteral("SELECT string_agg(c::text, ',' ORDER BY c) FROM (SELECT codigo_produto c "
                                                   "FROM orvex_ven.v_produto WHERE %1 ORDER BY 1 LIMIT %2) b")
                                        .arg(condicao)
                                        .arg(TF_Produtos::PorcaoGrade)));
        QVERIFY2(lidas <= 3 * TF_Produtos::PorcaoGrade, qPrintable(QStringLiteral("%1: %2 product rows read").arg(condicao).arg(lidas)));
    }

private slots:
    void initTestCase() {
        if (!banco.TestBanco::Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        QVERIFY(CarregaDemo(banco.Superusuario(), banco.Sessao(), QString::fromUtf8(orvex::testdb::SourceDir())));
        banco.Admin(QStringLiteral("SELECT orvex_demo.gera_produtos(%1)").arg(kGerados));
        // A login that made a few of the products (the session's login made all the others).
        banco.Admin(QStringLiteral("UPDATE orvex_ven.produto SET usuario_criacao = 'cadastro_antigo' "
                                   "WHERE codigo_produto IN (SELECT codigo_produto FROM orvex_ven.produto "
                                   "ORDER BY codigo_produto DESC LIMIT 3)"));
        banco.Admin(QStringLiteral("ANALYZE"));
        // The login's sessions of this database (and of no other) have their plans sent to them.
        const QString alvo = banco.Superusuario(
            QStringLiteral("SELECT format('ROLE %I IN DATABASE %I', %1, current_database())").arg(banco.Login()));
        for (const char* ajuste : {"session_preload_libraries = 'auto_explain'", "auto_explain.log_min_duration = 0",
                                   "auto_explain.log_analyze = on", "auto_explain.log_timing = off",
                                   "auto_explain.log_format = 'json'", "auto_explain.log_level = 'notice'",
                                   "auto_explain.log_nested_statements = on"})
            banco.Admin(QStringLiteral("ALTER %1 SET %2").arg(alvo, QString::fromLatin1(ajuste)));
        sessao = std::make_unique<orvex::testdb::Connection>(banco.OutraSessao());
        banco.Administra(QStringLiteral("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) SELECT session_user, 1 "
                                        "WHERE EXISTS (SELECT 1 FROM orvex_fis.empresa WHERE codigo_empresa = 1) "
                                        "ON CONFLICT DO NOTHING"));
        sessao->exec("SELECT set_config('orvex.empresa', '1', false)");
        banco.banco.SetHandle(sessao->get());
        PQsetNoticeReceiver(sessao->get(), Recebe, &contagem);
        banco.banco.Params.SetValue(QStringLiteral("SERVER NAME"), QString::fromStdString(banco.Conninfo()));
        banco.banco.Params.SetValue(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        banco.Direitos(true, true);
        banco.Workflow(false);
        banco.Inicio();
        banco.CriaPesquisas();
    }
    void cleanupTestCase() {
        banco.Fim();
        if (!sessao) return;
        banco.banco.SetHandle(banco.Sessao());
        sessao.reset();
    }

    // Every action of the round-trip test, each under the ceiling of product rows read.
    void linhasPorAcao() {
        QStringList acima;
        {
            acoes::Catalogo catalogo(banco.script);
            catalogo.OutraContagem = [this] { return contagem.linhas; };
            int visto = 0;
            for (const acoes::Medida& m : catalogo.Todas()) {
                qInfo("%-40s %6ld product rows read", qPrintable(m.acao), m.outra);
                if (!m.erro.isEmpty()) acima << m.acao + QStringLiteral(": ") + m.erro;
                else if (m.outra > kTeto) acima << QStringLiteral("%1: %2 rows > %3").arg(m.acao).arg(m.outra).arg(kTeto);
                ++visto;
            }
            QCOMPARE(size_t(visto), acoes::Catalogo::kAcoes);
        }
        if (!acima.isEmpty())
            for (const QString& p : contagem.planos) qInfo("    %s", qPrintable(p));
        QVERIFY2(acima.isEmpty(), qPrintable(acima.join(QStringLiteral("\n"))));
    }

    // The list's search planned for the text searched: a text in a few products is found through
    // the description's (or the bar code's) index, one in nearly every product walks the code's
    // order to its first portion; either way a portion's worth of rows, not the catalogue.
    void pesquisaPorValor_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("poucos");
        const QString produto = QStringLiteral("Produto"), contendo = QStringLiteral("Contendo");
        QTest::newRow("poucos produtos") << produto << contendo << QStringLiteral("LINGUI") << true;
        QTest::newRow("quase todos") << produto << contendo << QStringLiteral("PRODUTO GERADO") << false;
        // The last six digits of the last generated product's bar code: one product or a few.
        const QString fim = banco.Superusuario(QStringLiteral(
            "SELECT right(codigo_barra, 6) FROM orvex_ven.produto ORDER BY codigo_produto DESC LIMIT 1"));
        QTest::newRow("fim do código de barras")
            << QStringLiteral("Código Barra Produto") << QStringLiteral("Finalizado") << fim << true;
        // The login compared in capitals: its few products through the index of the capitals.
        QTest::newRow("login de poucos produtos")
            << QStringLiteral("Usuário Criação") << QStringLiteral("=") << QStringLiteral("cadastro_antigo") << true;
    }
    void pesquisaPorValor() {
        QFETCH(QString, campo);
        QFETCH(QString, operador);
        QFETCH(QString, texto);
        QFETCH(bool, poucos);
        ListaAberta aberta;
        TF_Produtos* lista = aberta.lista;
        QVERIFY(lista);
        lista->ComboBox1->setCurrentText(campo);
        lista->ComboBox2->setCurrentText(operador);
        QCOMPARE(lista->ComboBox1->currentText(), campo);
        lista->Word_Search->setText(texto);
        const long antes = contagem.linhas;
        QTest::mouseClick(lista->btnLocalizar, Qt::LeftButton);
        const long lidas = contagem.linhas - antes;
        qInfo("%s: %ld product rows read", qPrintable(texto), lidas);
        QVERIFY(lista->Q_Produto.Active());
        QCOMPARE(lista->Q_Produto.IsEmpty(), false);
        QCOMPARE(lista->Q_Produto.AllFetched(), poucos);
        QVERIFY2(lidas <= kTeto, qPrintable(QStringLiteral("%1 rows > %2").arg(lidas).arg(kTeto)));
    }

    // The blocked products alone (one product in eleven here): the portion comes from the index of
    // the blocked products in the list's order, a product read for each one shown rather than
    // every product walked until a portion of blocked ones; the same products in the same order
    // as the view's own state says.
    void bloqueadosPeloIndiceDosBloqueados() {
        ListaAberta aberta;
        TF_Produtos* lista = aberta.lista;
        QVERIFY(lista);
        lista->Word_Search->setText(QString());
        lista->cmbSituacao->setCurrentIndex(1);
        PorcaoPeloIndice(*lista, [lista] { lista->cmbSituacaoPropertiesCloseUp(); }, QStringLiteral("ativo = 'B'"));
        lista->cmbSituacao->setCurrentIndex(0);
        lista->cmbSituacaoPropertiesCloseUp();
        QCOMPARE(lista->Q_Produto.ParamByName(QStringLiteral("ATIVO")).Value, QVariant(QStringLiteral("T")));
    }

    // The workflow's tabs of the pending and of the refused products (one product in eighty each
    // here): each portion from the index of those in the list's order, as the blocked products
    // alone.
    void abasDoWorkflowPeloIndice() {
        banco.Admin(QStringLiteral(
            "INSERT INTO orvex_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data, "
            "tipo, situacao_aprovacao) SELECT nextval('orvex_mat.sq_historico_bloqueio_material'), g.codigo_material, "
            "localtimestamp(0), 'D', CASE WHEN g.i % 80 = 0 THEN 'P' ELSE 'R' END FROM (SELECT codigo_material, "
            "row_number() OVER (ORDER BY codigo_produto) i FROM orvex_ven.produto WHERE descricao LIKE 'PRODUTO GERADO %') g "
            "WHERE g.i % 40 = 0"));
        banco.Workflow(true);
        orvex::ScopeExit desfaz([this] {
            banco.Workflow(false);
            banco.Admin(QStringLiteral("DELETE FROM orvex_mat.historico_bloqueio_material WHERE tipo = 'D' AND "
                                       "situacao_aprovacao IN ('P', 'R') AND codigo_material IN (SELECT codigo_material "
                                       "FROM orvex_ven.produto WHERE descricao LIKE 'PRODUTO GERADO %')"));
        });
        ListaAberta aberta;
        TF_Produtos* lista = aberta.lista;
        QVERIFY(lista);
        QVERIFY(lista->TabControl->isVisible());
        for (const auto& [aba, situacao] : {std::pair{1, "P"}, std::pair{2, "R"}}) {
            lista->TabControl->SetTabIndex(aba);
            PorcaoPeloIndice(*lista, [lista] { lista->TabControlChange(); },
                             QStringLiteral("situacao_aprovacao_historico = '%1'").arg(QLatin1String(situacao)));
        }
    }

    // A value the column's statistics say most products hold walks the list's order in any plan,
    // and a pattern their sample does not hold is found through its index and sorted in any plan:
    // either search runs one plan, without planning the view again for the value (the rows each
    // reads are held by pesquisaPorValor). A login of few products, and a pattern too short for
    // the index, are still planned for the value.
    void pesquisaComumPlanejadaUmaVez_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("predicado");  // the statement's search condition, as written
        QTest::addColumn<bool>("paraOValor");
        const QString produto = QStringLiteral("Produto"), usuario = QString::fromUtf8("Usuário Criação");
        const QString descricao = QStringLiteral("descricao_produto LIKE concat"),
                      login = QStringLiteral("UPPER(usuario_criacao_produto) =");
        QTest::newRow("texto de quase todos") << produto << QStringLiteral("Contendo") << QStringLiteral("GERADO")
                                              << descricao << false;
        QTest::newRow("início de quase todos") << produto << QStringLiteral("Iniciado") << QStringLiteral("PRODUTO G")
                                               << QStringLiteral("descricao_produto LIKE concat(CAST") << false;
        const QString quaseTodos = banco.Superusuario(QStringLiteral(
            "SELECT usuario_criacao FROM orvex_ven.produto GROUP BY 1 ORDER BY count(*) DESC LIMIT 1"));
        QTest::newRow("login de quase todos") << usuario << QStringLiteral("=") << quaseTodos << login << false;
        // A text the sample does not hold (the last generated product's number): one plan for
        // any such text, through the index.
        const QString numero = banco.Superusuario(QStringLiteral(
            "SELECT 'GERADO ' || substring(descricao from '[0-9]+$') FROM orvex_ven.produto "
            "WHERE descricao LIKE 'PRODUTO GERADO %' ORDER BY codigo_produto DESC LIMIT 1"));
        QTest::newRow("texto de poucos") << produto << QStringLiteral("Contendo") << numero
                                         << QStringLiteral("SELECT /* poucos */") << false;
        QTest::newRow("texto de poucos, sem trigrama") << produto << QStringLiteral("Contendo") << QStringLiteral("LI")
                                                       << descricao << true;
        QTest::newRow("login de poucos") << usuario << QStringLiteral("=") << QStringLiteral("cadastro_antigo") << login
                                         << true;
    }
    void pesquisaComumPlanejadaUmaVez() {
        QFETCH(QString, campo);
        QFETCH(QString, operador);
        QFETCH(QString, texto);
        QFETCH(QString, predicado);
        QFETCH(bool, paraOValor);
        ListaAberta aberta;
        TF_Produtos* lista = aberta.lista;
        QVERIFY(lista);
        lista->ComboBox1->setCurrentText(campo);
        lista->ComboBox2->setCurrentText(operador);
        QCOMPARE(lista->ComboBox2->currentText(), operador);
        lista->Word_Search->setText(texto);
        // The plans made for the values, and the runs of a plan made once, of the statements
        // with the search's condition.
        auto planos = [&] {
            const auto n = sessao->scalar(
                "SELECT coalesce(sum(custom_plans), 0) || ' ' || coalesce(sum(generic_plans), 0) "
                "FROM pg_prepared_statements WHERE position($1 in statement) > 0",
                {predicado.toStdString()});
            const QStringList partes = QString::fromStdString(n.value_or("0 0")).split(u' ');
            return std::pair<long, long>(partes.value(0).toLong(), partes.value(1).toLong());
        };
        const auto antes = planos();
        QTest::mouseClick(lista->btnLocalizar, Qt::LeftButton);
        QVERIFY(lista->Q_Produto.Active());
        QCOMPARE(lista->Q_Produto.IsEmpty(), false);
        const auto depois = planos();
        const long paraValor = depois.first - antes.first, umPlano = depois.second - antes.second;
        QVERIFY2(paraOValor ? paraValor == 1 && umPlano == 0 : paraValor == 0 && umPlano == 1,
                 qPrintable(QStringLiteral("%1 plans made for the value, %2 runs of the one plan")
                                .arg(paraValor)
                                .arg(umPlano)));
    }

    // A search of a column that no index serves walks the list's order whatever the value: its
    // statement is planned once for the session, not again for each value searched (a plan for
    // the value would walk the same order after planning the view's look-ups anew).
    void pesquisaSemIndicePlanejadaUmaVez() {
        ListaAberta aberta;
        TF_Produtos* lista = aberta.lista;
        QVERIFY(lista);
        lista->ComboBox1->setCurrentText(QStringLiteral("Familia"));
        lista->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
        for (const char* texto : {"BOV", "OS", "AVES"}) {
            lista->Word_Search->setText(QString::fromLatin1(texto));
            QTest::mouseClick(lista->btnLocalizar, Qt::LeftButton);
            QVERIFY(lista->Q_Produto.Active());
        }
        const auto planos = sessao->scalar(
            "SELECT coalesce(sum(custom_plans), 0) || ' ' || coalesce(sum(generic_plans), 0) FROM pg_prepared_statements "
            "WHERE statement LIKE '%familia LIKE concat%'");
        QVERIFY(planos);
        QCOMPARE(QString::fromStdString(*planos), QStringLiteral("0 3"));  // custom plans, runs of the one plan
    }
};

QTEST_MAIN(LinhasLidasTest)
#include "linhas_lidas_tests.moc"
