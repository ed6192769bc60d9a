// "Detalhes GTIN" driven without the product editor: a product context of the suite's own (the
// product row read from the test database, the rights of a login with the research right, a
// save-first that records its calls), the GTIN data class and its record window, driven as a
// user drives them (open, type, save with the window's button, a refusal, the close question,
// the window opened a second time), each result read through a connection that sees only
// committed rows. Then the languages-and-GTIN page over bare tabs: its buttons save the
// product first, without the check of the child rows. Last the label registrations of the
// technical-sheet page over bare tabs: a window made and freed for each operation, and the
// product's technical-sheet revision renewed after it.
#include <QPointer>
#include <QTest>

#include "CatalogoTeste.h"
#include "catalogue/produto/DireitosProduto.h"
#include "catalogue/produto/editor/filhas/ContextoProduto.h"
#include "catalogue/produto/editor/filhas/DadosMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheFichaFilhas.h"
#include "catalogue/produto/editor/filhas/ProdutosDetalheMaterialIdiomas.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalheGuiaEan13.h"
#include "catalogue/produto/editor/filhas/U_ProdutosDetalhe_Rotulo.h"
#include "ContextoDeTeste.h"

using namespace produto::filhas;
using produto::filhas::teste::ContextoDeTeste;

class JanelaGtinSemEditorTest : public QObject {
    Q_OBJECT
    CatalogoTeste banco;
    app::DialogScript& script = banco.script;
    double seq = 0;

    // Runs `f` in the window that `abre` shows (modal); a window still open afterwards is
    // left without saving. Returns whether it opened.
    bool NaJanela(const std::function<void()>& abre, const std::function<void(TF_ProdutosDetalheGuiaEan13&)>& f) {
        bool abriu = false;
        ui::Form::OnNextModal([&](ui::Form& w) {
            abriu = true;
            auto& j = static_cast<TF_ProdutosDetalheGuiaEan13&>(w);
            f(j);
            if (j.isVisible()) {
                script.Answer(app::mrNo);
                j.B_Sair->Click();
            }
        });
        app::Guard(abre);
        return abriu;
    }
    QString Gravados() {
        return banco
            .CommittedRows(QStringLiteral("SELECT codigo_empresa || '|' || codigo_ean || '|' || padrao "
                                          "FROM orvex_ven.produto_ean ORDER BY id_produto_ean"))
            .join(QStringLiteral(" / "));
    }

private slots:
    void initTestCase() {
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database (see scripts/pgcluster.sh)");
        banco.CriaPesquisas();
    }
    void init() {
        // The product's writes take a product right on the server too.
        banco.Direitos(true, true);
        banco.LimpaProdutos();
        banco.Exec(QStringLiteral("DELETE FROM orvex_ven.produto_ean"));
        banco.Inicio();
        seq = banco.Produto(201, QStringLiteral("FRALDINHA"), QStringLiteral("codigo_barra"),
                            QStringLiteral("'7891234561019'"));
    }
    void cleanup() { banco.Fim(); }

    // A new code through the window's save button: it starts with the product's main bar code
    // and "Uso Interno"; under GTIN-13 only digits reach the code, and the save stores it when
    // its length is right, showing the standard's text in the list. A refused code stores
    // nothing and the window stays open on it.
    void novoPeloBotao_data() {
        QTest::addColumn<QString>("digitado");  // typed over the preset; empty: the preset kept
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("principal") << QString() << QString() << "1|7891234561019|13";
        QTest::newRow("digitado") << "7891234561026" << QString() << "1|7891234561026|13";
        QTest::newRow("letra não entra") << "78912345610X26" << QString() << "1|7891234561026|13";
        QTest::newRow("curto") << "789123456102"
                               << "É necessario que o código de Barras tenha 13 caracteres para o padrão GTIN-13!" << "";
    }
    void novoPeloBotao() {
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        ContextoDeTeste c(seq);
        DadosEan13 dados(c.contexto);
        c.contexto.AbreConsultas();
        auto* j = c.contexto.CriaJanela<TF_ProdutosDetalheGuiaEan13>(c.contexto, dados);
        QString preset, padraoInicial, lista;
        bool aberta = false;  // after a refusal
        QVERIFY(NaJanela([&] { j->NovoRegistro(dados.Q_EAN13); }, [&](TF_ProdutosDetalheGuiaEan13& w) {
            db::DataSet& ds = dados.Q_EAN13;
            preset = ds.FieldByName(QStringLiteral("CODIGO_EAN")).AsString();
            padraoInicial = ds.FieldByName(QStringLiteral("PADRAO")).AsString();
            Digita(w.DBEdit1, QStringLiteral("1"));
            ds.FieldByName(QStringLiteral("PADRAO")).SetValue(QStringLiteral("13"));
            if (!digitado.isEmpty()) Digita(w.DBEdit3, digitado);
            Clica(w.B_Grava);
            aberta = w.isVisible();
            lista = ds.FieldByName(QStringLiteral("DESCRICAO_PADRAO")).AsString();
        }));
        QCOMPARE(preset, QStringLiteral("7891234561019"));
        QCOMPARE(padraoInicial, QStringLiteral("UI"));
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        QCOMPARE(Gravados(), gravado);
        if (!mensagem.isEmpty()) QVERIFY(aberta);
        if (mensagem.isEmpty()) QCOMPARE(lista, QStringLiteral("GTIN-13"));
        // The window's own save never saves the product.
        QVERIFY(c.gravacoes.isEmpty());
    }

    // The close question of a changed row: "Sim" stores the change, "Não" leaves the stored
    // row as it was; the window (made once) opens again on the row and saves a second change.
    void perguntaAoFechar_data() {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("sim") << int(app::mrYes) << "1|17891234561016|14";
        QTest::newRow("não") << int(app::mrNo) << "1|7891234561019|13";
    }
    void perguntaAoFechar() {
        QFETCH(int, resposta);
        QFETCH(QString, gravado);
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_empresa, "
                                  "codigo_ean, padrao) VALUES (nextval('orvex_ven.sq_produto_ean'), %1, 1, "
                                  "'7891234561019', '13')")
                       .arg(seq));
        ContextoDeTeste c(seq);
        DadosEan13 dados(c.contexto);
        c.contexto.AbreConsultas();
        QCOMPARE(dados.Q_EAN13.RecordCount(), 1);
        auto* j = c.contexto.CriaJanela<TF_ProdutosDetalheGuiaEan13>(c.contexto, dados);
        QVERIFY(NaJanela([&] { j->AlteraRegistro(dados.Q_EAN13); }, [&](TF_ProdutosDetalheGuiaEan13& w) {
            dados.Q_EAN13.FieldByName(QStringLiteral("PADRAO")).SetValue(QStringLiteral("14"));
            Digita(w.DBEdit3, QStringLiteral("17891234561016"));
            script.answers.clear();
            script.Answer(app::ModalResult(resposta));
            w.B_Sair->Click();
        }));
        QCOMPARE(Gravados(), gravado);
        // The second opening: the company's text changed and saved with the button.
        script.Clear();
        QVERIFY(NaJanela([&] { j->AlteraRegistro(dados.Q_EAN13); }, [&](TF_ProdutosDetalheGuiaEan13& w) {
            Digita(w.DBEdit2, QStringLiteral("MATRIZ"));
            Clica(w.B_Grava);
        }));
        QVERIFY2(script.shown.empty(), qPrintable(Mostradas(script)));
        QCOMPARE(banco.Committed(QStringLiteral("SELECT empresa || '|' || codigo_ean FROM orvex_ven.produto_ean")),
                 QStringLiteral("MATRIZ|") + gravado.section(u'|', 1, 1));
    }

    // The page over bare tabs, without the editor: the GTIN list's add button saves the
    // product in edit state first (without the child rows' check), puts it back into edit and
    // opens the record window; with the product row unchanged nothing is saved first.
    void paginaGravaProdutoPrimeiro() {
        ContextoDeTeste c(seq);
        ui::PageControl abas;
        auto* idiomas = new ui::TabSheet(&abas, QStringLiteral("TabIdiomas"), QStringLiteral("Idiomas"));
        auto* gtin = new ui::TabSheet(&abas, QStringLiteral("tabGtin"), QStringLiteral("GTIN"));
        PaginaIdiomas pagina(c.contexto, idiomas, gtin);
        c.contexto.AbreConsultas();
        QCOMPARE(pagina.DBEdit2->text(), QStringLiteral("7891234561019"));
        QVERIFY(NaJanela([&] { pagina.ListaGtin.botoes[0]->Click(); }, [](TF_ProdutosDetalheGuiaEan13&) {}));
        QCOMPARE(c.gravacoes, QList<bool>());
        c.linha.Edit();
        bool emEdicao = false;
        QVERIFY(NaJanela([&] { pagina.ListaGtin.botoes[0]->Click(); },
                         [&](TF_ProdutosDetalheGuiaEan13&) { emEdicao = c.linha.State() == db::DataSetState::Edit; }));
        QCOMPARE(c.gravacoes, QList<bool>{false});
        QVERIFY(emEdicao);
        for (QWidget* w : std::initializer_list<QWidget*>{pagina.pnlBotaoIdiomas, pagina.Panel28, pagina.pnlBotaoGTIN})
            QCOMPARE(c.direitos.DireitoDe(w), produto::Direito::PesquisaDesenvolvimento);
        c.linha.Cancel();
    }

    // A label registration typed in its window through the page's buttons: what is shown and
    // stored; the window is made for the operation and freed when it ends, and the revision is
    // renewed once after it, saved or refused; the product itself is not saved first.
    void rotuloRenovaRevisao_data() {
        QTest::addColumn<bool>("altera");
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravados");
        QTest::newRow("new for company 2") << false << "2" << "" << "1 REG 1, 2 SIF 9";
        QTest::newRow("second for company 1")
            << false << "1" << "Já existe empresa cadastrada para esse produto. Por Favor, verifique!" << "1 REG 1";
        QTest::newRow("stored row changed") << true << "1" << "" << "1 SIF 9";
    }
    void rotuloRenovaRevisao() {
        QFETCH(bool, altera);
        QFETCH(QString, empresa);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravados);
        banco.Exec(QStringLiteral("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (2, 'FILIAL') "
                                  "ON CONFLICT DO NOTHING"));
        banco.Exec(QStringLiteral("INSERT INTO orvex_ven.produto_registro_rotulo VALUES "
                                  "(nextval('orvex_ven.sq_registro_rotulo'), %1, 1, 'REG 1')")
                       .arg(qint64(seq)));
        ContextoDeTeste c(seq);
        ui::PageControl abas;
        auto aba = [&abas](const char* nome) { return new ui::TabSheet(&abas, QLatin1String(nome), QLatin1String(nome)); };
        PaginaFichaTecnica pagina(
            c.contexto, AbasFichaTecnica{aba("tabCertificado"), aba("TabSheet19"), aba("tbsRotulo"), aba("tabEtiquetas"),
                                         aba("tabExpedicao"), &abas, aba("tabPadraoMicrobiologico"),
                                         aba("tabCaracteristicasQualidade"), aba("tabCaracteristicasProduto"),
                                         aba("tabFichaEmbalagemPrimaria"), aba("tabFichaEmbalagemSecundaria")});
        int renovacoes = 0;
        pagina.RenovaRevisao = [&renovacoes] { ++renovacoes; };
        c.contexto.AbreConsultas();
        QPointer<TF_ProdutosDetalhe_Rotulo> janela;
        bool abriu = false;
        ui::Form::OnNextModal([&](ui::Form& w) {
            abriu = true;
            auto& r = static_cast<TF_ProdutosDetalhe_Rotulo&>(w);
            janela = &r;
            db::DataSet& q = *r.Fonte.GetDataSet();
            q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
            app::Guard([&] { r.edtEmpresaExit(r.edtEmpresa); });
            q.FieldByName(QStringLiteral("REGISTRO_ROTULO")).SetValue(QStringLiteral("SIF 9"));
            Clica(r.B_Grava);
            if (r.isVisible()) {
                script.Answer(app::mrNo);
                r.B_Sair->Click();
            }
        });
        Clica(altera ? pagina.sbtnAlteraRotulo : pagina.pbtNovoRotulo);
        QVERIFY(abriu);
        QVERIFY(janela.isNull());
        QCOMPARE(renovacoes, 1);
        QCOMPARE(c.gravacoes, QList<bool>());
        QCOMPARE(script.shown.empty() ? QString() : script.shown.front().text, mensagem);
        QCOMPARE(banco.Committed(QStringLiteral("SELECT string_agg(codigo_empresa || ' ' || registro_rotulo, ', ' "
                                                "ORDER BY codigo_empresa) FROM orvex_ven.produto_registro_rotulo "
                                                "WHERE sequencial_produto = %1")
                                     .arg(qint64(seq))),
                 gravados);
    }
};

QTEST_MAIN(JanelaGtinSemEditorTest)
#include "janela_gtin_sem_editor_tests.moc"
