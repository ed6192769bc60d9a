// The look-up wiring of an edit and its button: F3 opens the search only while the button is
// enabled and shown and the edit can be changed; the click writes the chosen value when the
// data source can edit and then runs the exit handler. Rows in memory, no database.
#include <QApplication>
#include <QVBoxLayout>
#include <QTest>

#include "LigaPesquisa.h"
#include "MemDataSet.h"
#include "NumEdit.h"
#include "app/Application.h"
#include "ui/DBControls.h"
#include "ui/Form.h"

class LigaPesquisaTest : public QObject {
    Q_OBJECT

    ui::Form* f = nullptr;
    ui::Panel* painel = nullptr;
    ui::DBEdit* edit = nullptr;
    ui::SpeedButton* botao = nullptr;
    ui::Edit* outro = nullptr;
    TNumEdit* numero = nullptr;
    ui::SpeedButton* botaoNumero = nullptr;
    std::unique_ptr<uitest::MemDataSet> dados;
    db::DataSource fonte;

    int pesquisas = 0;
    int saidas = 0;
    QObject* remetente = nullptr;
    QVariant escolha;

    void Liga(OpcoesPesquisa opcoes = {}) {
        LigaPesquisa(
            edit, botao, &fonte, QStringLiteral("CODIGO"),
            [this] {
                ++pesquisas;
                return escolha;
            },
            [this](QObject* s) {
                ++saidas;
                remetente = s;
            },
            std::move(opcoes));
    }

private slots:
    void initTestCase() {
        f = ui::Form::Create<ui::Form>();
        auto* l = new QVBoxLayout(f->Client());
        painel = new ui::Panel(f->Client(), QStringLiteral("Panel1"));
        auto* h = new QHBoxLayout(painel);
        edit = new ui::DBEdit(painel, QStringLiteral("edtCodigo"));
        botao = new ui::SpeedButton(painel, QStringLiteral("b_codigo"), QStringLiteral("..."));
        h->addWidget(edit);
        h->addWidget(botao);
        numero = new TNumEdit(f->Client(), QStringLiteral("edtNumero"));
        botaoNumero = new ui::SpeedButton(f->Client(), QStringLiteral("b_numero"), QStringLiteral("..."));
        outro = new ui::Edit(f->Client(), QStringLiteral("edtOutro"));
        l->addWidget(painel);
        l->addWidget(numero);
        l->addWidget(botaoNumero);
        l->addWidget(outro);
        dados = std::make_unique<uitest::MemDataSet>(
            std::vector<uitest::MemDataSet::Col>{{QStringLiteral("codigo"), uitest::Numeric},
                                                 {QStringLiteral("nome"), uitest::Text}},
            std::vector<std::vector<std::optional<QString>>>{{QStringLiteral("1"), QStringLiteral("um")}});
        fonte.SetDataSet(dados.get());
        edit->Bind(&fonte, QStringLiteral("CODIGO"));
        dados->Open();
        f->resize(300, 140);
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
    }
    void cleanupTestCase() {
        f->Free();
        fonte.SetDataSet(nullptr);
    }
    void init() {
        // Out of the edit first, so that its exit handler runs before the counts start.
        outro->setFocus();
        QTRY_VERIFY(outro->hasFocus());
        if (dados->State() != db::DataSetState::Browse) dados->Cancel();
        fonte.AutoEdit = true;
        painel->setVisible(true);
        botao->setVisible(true);
        botao->setEnabled(true);
        edit->setEnabled(true);
        edit->SetReadOnly(false);
        pesquisas = saidas = 0;
        remetente = nullptr;
        escolha = QVariant(7);
        Liga();
    }

    // Each row: what is done to the controls before F3 in the edit; whether the search opens.
    void f3_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("abre");
        QTest::newRow("everything free") << "" << true;
        QTest::newRow("button disabled") << "botao desabilitado" << false;
        QTest::newRow("button hidden") << "botao oculto" << false;
        QTest::newRow("the button's panel hidden") << "painel oculto" << false;
        QTest::newRow("edit read-only") << "edit somente leitura" << false;
    }
    void f3() {
        QFETCH(QString, estado);
        QFETCH(bool, abre);
        if (estado == u"botao desabilitado") botao->setEnabled(false);
        if (estado == u"botao oculto") botao->setVisible(false);
        if (estado == u"painel oculto") painel->setVisible(false);
        if (estado == u"edit somente leitura") edit->SetReadOnly(true);

        int key = Qt::Key_F3;
        edit->OnKeyDown(edit, key, {});
        QCOMPARE(pesquisas, abre ? 1 : 0);
        QCOMPARE(key, abre ? 0 : int(Qt::Key_F3));  // a refused F3 is not swallowed
        QCOMPARE(dados->FieldByName(QStringLiteral("CODIGO")).AsInteger(), abre ? 7 : 1);
        QCOMPARE(saidas, abre ? 1 : 0);

        // Other keys are the edit's own.
        key = Qt::Key_F4;
        edit->OnKeyDown(edit, key, {});
        QCOMPARE(key, int(Qt::Key_F4));
    }

    // F3 typed by the user: the search opens from the key, the focus stays in the edit.
    void f3TypedInTheWindow() {
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_F3);
        QCOMPARE(pesquisas, 1);
        QVERIFY(edit->hasFocus());
        QCOMPARE(dados->FieldByName(QStringLiteral("CODIGO")).AsInteger(), 7);
        QCOMPARE(remetente, botao);
    }

    // Each row: the search's answer, whether the data source can edit; what is written.
    void click_data() {
        QTest::addColumn<QVariant>("escolhido");
        QTest::addColumn<bool>("autoEdit");
        QTest::addColumn<int>("gravado");
        QTest::addColumn<int>("saidasEsperadas");
        QTest::newRow("a value chosen") << QVariant(7) << true << 7 << 1;
        QTest::newRow("search cancelled (null)") << QVariant::fromValue(nullptr) << true << 1 << 0;
        QTest::newRow("search cancelled (nothing)") << QVariant() << true << 1 << 0;
        QTest::newRow("the data source cannot edit") << QVariant(7) << false << 1 << 0;
    }
    void click() {
        QFETCH(QVariant, escolhido);
        QFETCH(bool, autoEdit);
        QFETCH(int, gravado);
        QFETCH(int, saidasEsperadas);
        escolha = escolhido;
        fonte.AutoEdit = autoEdit;
        outro->setFocus();
        QTRY_VERIFY(outro->hasFocus());
        botao->Click();
        QCOMPARE(pesquisas, 1);
        QTRY_VERIFY(edit->hasFocus());  // the focus goes into the edit before the search
        QCOMPARE(dados->FieldByName(QStringLiteral("CODIGO")).AsInteger(), gravado);
        QCOMPARE(saidas, saidasEsperadas);
        if (saidasEsperadas) QCOMPARE(remetente, botao);
    }

    void optionsWriterAndNoFocus() {
        Liga({false, [](db::Field& c, const QVariant& v) { c.SetAsFloat(v.toDouble() * 10); }});
        outro->setFocus();
        QTRY_VERIFY(outro->hasFocus());
        botao->Click();
        QCOMPARE(dados->FieldByName(QStringLiteral("CODIGO")).AsInteger(), 70);
        QVERIFY(outro->hasFocus());
    }

    // The exit handler is the edit's too: leaving the edit runs it with the edit as sender.
    void exitHandlerOnLeavingTheEdit() {
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        outro->setFocus();
        QTRY_VERIFY(outro->hasFocus());
        QCOMPARE(saidas, 1);
        QCOMPARE(remetente, edit);
    }

    // The key alone on a plain numeric edit (the window's own click handler).
    void keyOnlyOnAPlainEdit_data() {
        QTest::addColumn<bool>("somenteLeitura");
        QTest::addColumn<bool>("habilitado");
        QTest::addColumn<bool>("clica");
        QTest::newRow("free") << false << true << true;
        QTest::newRow("read-only") << true << true << false;
        QTest::newRow("button disabled") << false << false << false;
    }
    void keyOnlyOnAPlainEdit() {
        QFETCH(bool, somenteLeitura);
        QFETCH(bool, habilitado);
        QFETCH(bool, clica);
        int cliques = 0;
        botaoNumero->OnClick = [&cliques](QObject*) { ++cliques; };
        botaoNumero->setEnabled(habilitado);
        numero->setReadOnly(somenteLeitura);
        LigaTeclaPesquisa(numero, botaoNumero);
        int key = Qt::Key_F3;
        numero->OnKeyDown(numero, key, {});
        QCOMPARE(cliques, clica ? 1 : 0);
        numero->setReadOnly(false);
        botaoNumero->setEnabled(true);
    }
};

QTEST_MAIN(LigaPesquisaTest)
#include "liga_pesquisa_tests.moc"
