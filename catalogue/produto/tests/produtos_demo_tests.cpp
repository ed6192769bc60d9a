// The demo catalogue as a clerk meets it: every product the list shows is a whole product, and
// each one, opened in the editor by a user with both product rights and changed, saves at the
// first click on "Grava" (no refusal, no warning, the change committed).
#include <QTest>

#include "CatalogoTeste.h"
#include "Telas.h"
#include "catalogue/produto/U_Produtos.h"
#include "catalogue/produto/editor/U_ProdutosDetalhe.h"
#include "orvex_testdb/paths.h"

class ProdutosDemoTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;

private slots:
    void initTestCase() {
        if (!banco.TestBanco::Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        QVERIFY(CarregaDemo(banco.Superusuario(), banco.Sessao(), QString::fromUtf8(orvex::testdb::SourceDir())));
        banco.Configuracao(1, 0);
        banco.Direitos(true, true);
        banco.Workflow(false);
    }
    void init() { banco.Inicio(); }
    void cleanup() { banco.Fim(); }

    // No product of the list lacks its description, unit or family.
    void semProdutosVazios() {
        QCOMPARE(banco.Committed(QStringLiteral(
                     "SELECT coalesce(string_agg(codigo_produto::text, ', ' ORDER BY codigo_produto), 'nenhum') "
                     "FROM orvex_ven.v_produto WHERE coalesce(trim(descricao_produto), '') = '' "
                     "OR codigo_unidade_medida IS NULL OR codigo_familia IS NULL")),
                 QStringLiteral("nenhum"));
    }

    // Each demo product, opened and changed, saves at the first try.
    void cadaProdutoGravaNaPrimeira() {
        const int produtos = banco.Committed(QStringLiteral("SELECT count(*) FROM orvex_ven.produto")).toInt();
        QVERIFY(produtos > 30);
        Janela<TF_Produtos> lista(ListaProdutos());
        db::Query& q = lista->Q_Produto;
        q.Last();
        QCOMPARE(q.RecordCount(), produtos);
        QStringList recusados;
        for (q.First(); !q.Eof(); q.Next()) {
            const QString codigo = q.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString();
            const QString seq = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsString();
            script.Clear();
            bool fechou = false;
            QString ditas;
            ui::Form::OnNextModal([&](ui::Form& f) {
                auto& e = static_cast<TF_ProdutosDetalhe&>(f);
                script.Clear();  // what the opening said (a pending approval) is no refusal of the save
                e.MainTable->Edit();
                e.MainTable->FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("REVISADO ") + codigo);
                QTest::mouseClick(e.B_Grava, Qt::LeftButton);
                QTest::qWait(20);
                ditas = Mostradas(script);
                fechou = !e.isVisible();
                if (!fechou) {
                    script.Answer(app::mrNo);
                    e.Cancela();
                    e.B_Sair->Click();
                }
            });
            lista->B_Altera->Click();
            const QString gravado = banco.Committed(
                QStringLiteral("SELECT observacao FROM orvex_ven.produto WHERE sequencial_produto = %1").arg(seq));
            if (!fechou || gravado != QStringLiteral("REVISADO ") + codigo || !ditas.isEmpty()) {
                recusados << codigo + QStringLiteral(": ") + ditas;
                qWarning("%s", qPrintable(recusados.back()));
            }
            q.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), seq.toDouble());
        }
        QVERIFY2(recusados.isEmpty(), qPrintable(recusados.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(ProdutosDemoTest)
#include "produtos_demo_tests.moc"
