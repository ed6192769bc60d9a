// A user action whose commit's answer the network lost: the product list and its windows on a
// session that reaches the server through a proxy that cuts the connection at the action's
// COMMIT (orvex_testdb/cutting_proxy.h). What the user is told, in one window per click (the
// message boxes and the error windows counted together), agrees with what another session then
// finds stored: the commit passed on and its answer lost (stored, and said so), the connection
// cut before the COMMIT reached the server (not stored, and said so), and the server out of
// reach after the cut (the outcome cannot be known, and what to check is said).
#include <QTest>
#include <optional>

#include "CatalogoTeste.h"
#include "JanelaDeErro.h"
#include "app/Application.h"
#include "catalogue/produto/U_Motivo_Bloqueio.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/U_ProdutosCopiar.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "orvex_testdb/cutting_proxy.h"

namespace {

using Cut = orvex::testdb::CuttingProxy::Cut;

constexpr int kMaterial = 501;

// How each case ends: what the proxy does, and what the server tells of the transaction.
enum class Fim { Gravado, NaoGravado, Incerto };

void Casos() {
    QTest::addColumn<Fim>("fim");
    QTest::newRow("commit passed on, answer lost") << Fim::Gravado;
    QTest::newRow("cut before the commit") << Fim::NaoGravado;
    QTest::newRow("server out of reach after the cut") << Fim::Incerto;
}

// What the user must read for each end.
QString Dito(Fim fim) {
    switch (fim) {
        case Fim::Gravado: return QStringLiteral("A gravação foi concluída: o que foi feito está gravado no banco de dados.");
        case Fim::NaoGravado: return QStringLiteral("Nada foi gravado.");
        case Fim::Incerto: return QStringLiteral("não é possível saber se ela foi concluída");
    }
    return {};
}

}  // namespace

Q_DECLARE_METATYPE(Fim)

class CommitPerdidoTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;
    std::optional<orvex::testdb::CuttingProxy> proxy;
    PGconn* cortada = nullptr;
    QString parametros;  // the hand-over's SERVER NAME, put back after each case
    // The error windows shown (each closed as the user would) and their texts.
    int janelasDeErro = 0;
    QStringList textos;

    std::string AtravesDoProxy() const {
        return banco.Conninfo() + " host=127.0.0.1 port=" + std::to_string(proxy->port()) +
               " sslmode=disable gssencmode=disable";
    }
    // The next COMMIT on the session is cut as the case asks; out of reach: the proxy takes no
    // connection after the cut, and the module's own connection goes through it.
    void Arma(Fim fim) {
        if (fim == Fim::Incerto)
            banco.banco.Params.SetValue(QStringLiteral("SERVER NAME"), QString::fromStdString(AtravesDoProxy()));
        proxy->Arm(fim == Fim::NaoGravado ? Cut::BeforeCommit : Cut::AfterCommit, fim == Fim::Incerto);
    }
    int Janelas() const { return int(script.shown.size()) + janelasDeErro; }
    // What another session finds stored once the cut connection's backend is done with what it
    // got (out of reach, nobody waited for it to finish): neither running a statement nor still
    // inside its transaction, where a COMMIT passed on may not have reached it yet.
    QString Guardado(const QString& sql) {
        for (int i = 0; i < 100; ++i) {
            const QString n = banco.Committed(QStringLiteral(
                "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
                "AND backend_type = 'client backend' AND state IN ('active', 'idle in transaction', "
                "'idle in transaction (aborted)')"));
            if (n == u"0") break;
            QTest::qWait(50);
        }
        return banco.Committed(sql);
    }
    QString Textos() const {
        QStringList t;
        for (const auto& m : script.shown) t << m.text;
        return (t + textos).join(QStringLiteral(" | "));
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.Exec(QStringLiteral(
            "DELETE FROM orvex_mat.motivo_bloqueio_material;"
            "INSERT INTO orvex_mat.motivo_bloqueio_material VALUES (1, 'AVARIA NA EMBALAGEM', 1, 'B'), "
            "(2, 'LIBERADO', 1, 'D')"));
        banco.Administra(QStringLiteral("DELETE FROM orvex_mat.integracao_api"));
        parametros = banco.banco.Params.Value(QStringLiteral("SERVER NAME"));
        proxy.emplace();
        CriaJanelaErro();
    }
    void cleanupTestCase() {
        LiberaJanelaErro();
        proxy.reset();
    }
    void init() {
        banco.LimpaProdutos();
        banco.Direitos(true, true);
        banco.Workflow(false);
        banco.Inicio();
        cortada = PQconnectdb(AtravesDoProxy().c_str());
        QVERIFY2(PQstatus(cortada) == CONNECTION_OK, PQerrorMessage(cortada));
        PQclear(PQexec(cortada, "SELECT set_config('orvex.empresa', '1', false)"));
        banco.banco.SetHandle(cortada);
        InstalaJanelaDeErro(this, janelasDeErro, textos);
    }
    void cleanup() {
        app::Application::Instance().SetExceptionHandler(nullptr, nullptr);
        proxy->Arm(Cut::None);
        banco.banco.Params.SetValue(QStringLiteral("SERVER NAME"), parametros);
        banco.banco.SetHandle(banco.Sessao());
        PQfinish(cortada);
        cortada = nullptr;
        banco.Fim();
    }

    // The product editor's save: stored, the window is as after a save (nothing left pending);
    // not stored or not known, what was typed stays on the window.
    void gravacaoDoEditor_data() { Casos(); }
    void gravacaoDoEditor() {
        QFETCH(Fim, fim);
        banco.Produto(101, QStringLiteral("PRODUTO TESTE"), QStringLiteral("dias_validade"), QStringLiteral("30"));
        Janela<TF_Produtos> lista(ListaProdutos());
        lista->ValidarTabelasFilhasProduto = false;
        bool pendente = false;
        int janelas = -1;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            db::Query& q = *e.MainTable;
            q.Edit();
            PreencheObrigatorios(q);
            q.FieldByName(QStringLiteral("DESCRICAO_PRODUTO")).SetValue(QStringLiteral("DESCRICAO NOVA"));
            script.Clear();
            Arma(fim);
            app::Guard([&] { e.Grava(); });
            janelas = Janelas();
            pendente = q.UpdatesPending() || q.State() != db::DataSetState::Browse;
            script.Answer(app::mrNo);
            e.B_Sair->Click();
        });
        Clica(lista->B_Altera);
        QVERIFY(proxy->HasCut());
        QCOMPARE(Guardado(QStringLiteral("SELECT descricao FROM orvex_ven.produto")),
                 fim == Fim::NaoGravado ? QStringLiteral("PRODUTO TESTE") : QStringLiteral("DESCRICAO NOVA"));
        QVERIFY2(Textos().contains(Dito(fim)), qPrintable(Textos()));
        QCOMPARE(janelas, 1);
        QCOMPARE(pendente, fim != Fim::Gravado);
    }

    // Block and unblock from the list: one window, which says what the server holds; the list is
    // not read again on the lost session.
    void bloqueio_data() {
        QTest::addColumn<Fim>("fim");
        QTest::addColumn<bool>("desbloqueio");
        for (const bool d : {false, true}) {
            const char* o = d ? "unblock: " : "block: ";
            QTest::newRow((QByteArray(o) + "commit passed on, answer lost").constData()) << Fim::Gravado << d;
            QTest::newRow((QByteArray(o) + "cut before the commit").constData()) << Fim::NaoGravado << d;
            QTest::newRow((QByteArray(o) + "server out of reach after the cut").constData()) << Fim::Incerto << d;
        }
    }
    void bloqueio() {
        QFETCH(Fim, fim);
        QFETCH(bool, desbloqueio);
        const double seq = banco.Produto(kMaterial, QStringLiteral("LINGUIÇA TOSCANA"));
        if (desbloqueio) banco.Historico(kMaterial, QStringLiteral("B"), QStringLiteral("A"));
        const QString antes = banco.Committed(QStringLiteral("SELECT ativo FROM orvex_ven.v_produto"));
        Janela<TF_Produtos> w(ui::Form::Create<TF_Produtos>());
        w->Show();
        QApplication::processEvents();
        QVERIFY(w->Q_Produto.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), seq));
        w->GeraFichaTecnicaPDF = [](const QVariant&, TLayoutType) { return QString(); };
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& d = dynamic_cast<TF_Motivo_Bloqueio&>(f);
            d.edtMotivo->SetValue(desbloqueio ? 2 : 1);
            Arma(fim);
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        });
        QTest::mouseClick(w->b_bloquear, Qt::LeftButton);
        QVERIFY(proxy->HasCut());
        const QString depois = Guardado(QStringLiteral("SELECT ativo FROM orvex_ven.v_produto"));
        QCOMPARE(depois, fim == Fim::NaoGravado ? antes : desbloqueio ? QStringLiteral("D") : QStringLiteral("B"));
        QCOMPARE(Janelas(), 1);
        QVERIFY2(Textos().contains(Dito(fim)), qPrintable(Textos()));
        if (fim == Fim::Gravado)
            QVERIFY2(Textos().startsWith(desbloqueio ? QStringLiteral("O produto foi desbloqueado.")
                                                     : QStringLiteral("O produto foi bloqueado.")),
                     qPrintable(Textos()));
        if (fim == Fim::Incerto)
            QVERIFY2(Textos().contains(QStringLiteral("confira na lista a situação do produto")), qPrintable(Textos()));
    }

    // The copy from the list: one box, which says whether the new product is stored; the list
    // is not read again on the lost session.
    void copia_data() { Casos(); }
    void copia() {
        QFETCH(Fim, fim);
        banco.Produto(500, QStringLiteral("PRODUTO ORIGEM"));
        Janela<TF_Produtos> w(ui::Form::Create<TF_Produtos>());
        w->Show();
        QApplication::processEvents();
        QVERIFY(w->Q_Produto.Locate(QStringLiteral("CODIGO_PRODUTO"), 500));
        double novo = 0;
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& d = static_cast<TF_ProdutosCopiar&>(f);
            app::Guard([&] { d.edt_CodigoOrigemExit(); });
            novo = d.edt_NovoCodigo->Value();
            script.Clear();
            Arma(fim);
            app::Guard([&] { d.SpeedButton2Click(); });
            if (d.ModalResult() == app::mrNone) d.SetModalResult(app::mrCancel);
        });
        Clica(w->btnCopiar);
        QVERIFY(proxy->HasCut());
        QVERIFY(novo > 0);
        QCOMPARE(Guardado(QStringLiteral("SELECT count(*) FROM orvex_ven.produto WHERE codigo_produto = %1")
                                     .arg(qint64(novo))),
                 fim == Fim::NaoGravado ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(Janelas(), 1);
        QVERIFY2(Textos().contains(Dito(fim)), qPrintable(Textos()));
        if (fim != Fim::Gravado) QVERIFY2(Textos().startsWith(QStringLiteral("Problemas ao Copiar Produto")), qPrintable(Textos()));
        if (fim == Fim::Incerto)
            QVERIFY2(Textos().contains(QStringLiteral("se o produto de código %1 foi cadastrado").arg(qint64(novo))),
                     qPrintable(Textos()));
    }
};

QTEST_MAIN(CommitPerdidoTest)
#include "commit_perdido_tests.moc"
