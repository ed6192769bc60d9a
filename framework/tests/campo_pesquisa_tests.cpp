// The look-up kit without the database: where a look-up row puts its parts, how a chosen
// value is written into the code field, and how a refused code is shown (message, focus,
// the silent abort).
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "CampoPesquisa.h"
#include "MemDataSet.h"
#include "app/Application.h"
#include "core/Exceptions.h"
#include "ui/Form.h"

// Three table-driven tests of the look-up helpers, each fed by the slot of the same name ending in
// _data. The first measures a row on a shown window, the second writes into a field of an
// in-memory dataset, and the third follows message, exception and focus after a refusal. The
// message boxes are captured by the script.
class CampoPesquisaTest : public QObject {
    Q_OBJECT

    app::DialogScript script;

    // Position in window coordinates, so that widgets with different parents can be compared.
    static QRect Geometria(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

private slots:
    // Qt Test calls this before each row of a table, not just once per test, so the count of
    // messages in recusa starts from zero every time.
    void init() {
        script.Clear();
        app::SetDialogScript(&script);
    }
    void cleanup() { app::SetDialogScript(nullptr); }

    // Each row: the form, whether the edit stands in the grid already (row 1, its label there).
    void linha_data() {
        // With colunas true each part gets a grid column of its own; otherwise the parts share one
        // box in column 1, separated by espaco pixels. The gap is checked only for the box, so its
        // value in the columns row has no effect on the checks.
        QTest::addColumn<bool>("colunas");
        QTest::addColumn<int>("espaco");
        QTest::addColumn<bool>("naGrade");
        QTest::newRow("box, new row") << false << 2 << false;
        QTest::newRow("box, where the edit stands") << false << 4 << true;
        QTest::newRow("columns") << true << 0 << false;
    }
    void linha() {
        QFETCH(bool, colunas);
        QFETCH(int, espaco);
        QFETCH(bool, naGrade);
        ui::Form* f = ui::Form::Create<ui::Form>();
        auto* g = new QGridLayout(f->Client());
        // Rows 0 and 1 are taken before the call, so a new row has to land on row 2.
        g->addWidget(new QLabel(QStringLiteral("primeira"), f->Client()), 0, 0);
        g->addWidget(new QLabel(QStringLiteral("segunda"), f->Client()), 1, 0);
        auto* edit = new ui::Edit(f->Client(), QStringLiteral("edtCodigo"));
        QLabel* rotulo = new QLabel(QStringLiteral("Código"), f->Client());
        // Here the label and the edit already stand in row 1, and the helper has to build around
        // them.
        if (naGrade) {
            g->addWidget(rotulo, 1, 0);
            g->addWidget(edit, 1, 1);
        }
        ui::SpeedButton* botao = BotaoPesquisa(f->Client(), QStringLiteral("b_codigo"));
        auto* descricao = new QLabel(QStringLiteral("descrição"), f->Client());
        auto* depois = new QLabel(QStringLiteral("mais"), f->Client());
        FormaLinhaPesquisa forma;
        forma.colunas = colunas;
        forma.espaco = espaco;
        forma.larguraEdit = 70;
        forma.larguraDescricao = 220;
        // The row is passed as -1, so the helper finds it: the edit's own row if it is in the
        // grid, otherwise the one after the last. The label is passed only when it still has to be
        // placed.
        DispoeLinhaPesquisa(f->Client(), -1, naGrade ? nullptr : rotulo, edit, botao, descricao, forma, {depois});
        const int linha = naGrade ? 1 : 2;

        int l = 0, c = 0, ls = 0, cs = 0;
        g->getItemPosition(g->indexOf(rotulo), &l, &c, &ls, &cs);
        // Column first, then row, as x and y.
        QCOMPARE(QPoint(c, l), QPoint(0, linha));
        if (colunas) {
            for (auto [w, coluna] : {std::pair<QWidget*, int>{edit, 1}, {botao, 2}, {descricao, 3}, {depois, 4}}) {
                g->getItemPosition(g->indexOf(w), &l, &c, &ls, &cs);
                QCOMPARE(QPoint(c, l), QPoint(coluna, linha));
            }
        } else {
            QCOMPARE(g->indexOf(edit), -1);  // inside the row's box, not in the grid
            // The box takes the edit's place in column 1, with the edit as its first item.
            QCOMPARE(g->itemAtPosition(linha, 1)->layout()->indexOf(edit), 0);
        }
        f->resize(600, 120);
        f->show();
        // Sizes and positions are final only after the layout has run on a shown window, so all
        // measuring comes after this wait.
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(edit->width(), 70);
        QCOMPARE(botao->size(), QSize(24, 22));
        // A minimum, not an exact width: the description may grow into the rest of the 600 pixels.
        QVERIFY(descricao->width() >= 220);
        if (!colunas) {
            // QRect::right() is left + width - 1, hence the extra 1. An edit at 100 with width 70
            // has right() 169; a button at 172 gives 172 - 169 - 1 = 2.
            QCOMPARE(Geometria(botao).left() - Geometria(edit).right() - 1, espaco);
            QCOMPARE(Geometria(descricao).left() - Geometria(botao).right() - 1, espaco);
            QCOMPARE(Geometria(depois).left() - Geometria(descricao).right() - 1, espaco);
        }
        // The order from left to right holds in both forms, also where no gap is checked.
        QVERIFY(Geometria(botao).left() > Geometria(edit).right());
        QVERIFY(Geometria(descricao).left() > Geometria(botao).right());
        f->Free();
    }

    // Each row: the field's type, the chosen value, how it is written; the text stored.
    void escreve_data() {
        QTest::addColumn<bool>("numerico");
        QTest::addColumn<QVariant>("escolhido");
        QTest::addColumn<int>("como");
        QTest::addColumn<QString>("gravado");
        // The field's type decides, not only the way of writing: Numero turns "07" into "7" in a
        // numeric field, while the next row keeps "01" whole in a text field.
        QTest::newRow("number into a numeric code")
            << true << QVariant(QStringLiteral("07")) << int(ValorPesquisa::Numero) << "7";
        QTest::newRow("number into a text code keeps its zeros")
            << false << QVariant(QStringLiteral("01")) << int(ValorPesquisa::Numero) << "01";
        QTest::newRow("text") << false << QVariant(12) << int(ValorPesquisa::Texto) << "12";
        QTest::newRow("as the dialog gives it")
            << false << QVariant(QStringLiteral("AB")) << int(ValorPesquisa::Dialogo) << "AB";
    }
    void escreve() {
        QFETCH(bool, numerico);
        QFETCH(QVariant, escolhido);
        QFETCH(int, como);
        QFETCH(QString, gravado);
        // The row starts as null, so the text compared at the end can only come from the helper.
        uitest::MemDataSet ds({{QStringLiteral("codigo"), numerico ? uitest::Numeric : uitest::Text}},
                              {{std::nullopt}});
        ds.Open();
        ds.Edit();
        // The field is declared as "codigo" and asked for as "CODIGO": the dataset finds it
        // whatever the case. The enum travels through the table as an int and is cast back here.
        EscreveEscolha(ds.FieldByName(QStringLiteral("CODIGO")), escolhido, ValorPesquisa(como));
        QCOMPARE(ds.FieldByName(QStringLiteral("CODIGO")).AsString(), gravado);
    }

    // Each row: the refusal (cancels the exit, the control it names), who sent the exit; the
    // silent abort and the control that has the focus afterwards.
    void recusa_data() {
        QTest::addColumn<bool>("aborta");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<bool>("doBotao");
        QTest::addColumn<QString>("focado");
        // The cancelled exit itself keeps the focus in the edit: the refusal moves nothing.
        QTest::newRow("cancelled, edit left") << true << "" << false << "edtSeguinte";
        QTest::newRow("cancelled, from the button") << true << "" << true << "edtCodigo";
        QTest::newRow("cancelled, another control") << true << "edtOutro" << true << "edtOutro";
        // The same three outcomes without the abort: a named control gets the focus whoever sent
        // the exit; with none named, the button sends it back to the code edit, and an exit from
        // the edit leaves it where it went.
        QTest::newRow("exit goes on, edit left") << false << "" << false << "edtSeguinte";
        QTest::newRow("exit goes on, from the button") << false << "" << true << "edtCodigo";
        QTest::newRow("exit goes on, another control") << false << "edtOutro" << false << "edtOutro";
    }
    void recusa() {
        QFETCH(bool, aborta);
        QFETCH(QString, foco);
        QFETCH(bool, doBotao);
        QFETCH(QString, focado);
        ui::Form* f = ui::Form::Create<ui::Form>();
        auto* l = new QVBoxLayout(f->Client());
        auto* edit = new ui::Edit(f->Client(), QStringLiteral("edtCodigo"));
        ui::SpeedButton* botao = BotaoPesquisa(f->Client(), QStringLiteral("b_codigo"));
        auto* outro = new ui::Edit(f->Client(), QStringLiteral("edtOutro"));
        auto* seguinte = new ui::Edit(f->Client(), QStringLiteral("edtSeguinte"));
        for (QWidget* w : std::initializer_list<QWidget*>{edit, botao, outro, seguinte}) l->addWidget(w);
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        // The focus has gone on to the next control already.
        seguinte->setFocus();
        // Retries because the focus change may need a turn of the event loop.
        QTRY_VERIFY(seguinte->hasFocus());

        Recusa r{QStringLiteral("Código não localizado!"), app::MsgType::Warning, foco, aborta};
        bool abortou = false;
        try {
            // The cast gives both branches of the conditional a common type, as the two widget
            // pointers do not convert to each other.
            MostraRecusa(f, r, edit, doBotao ? static_cast<QObject*>(botao) : edit);
        } catch (const orvex::EAbort&) {
            abortou = true;
        }
        QCOMPARE(abortou, aborta);
        QCOMPARE(script.shown.size(), size_t(1));
        QCOMPARE(script.shown[0].text, r.mensagem);
        QCOMPARE(int(script.shown[0].type), int(app::MsgType::Warning));
        // Leaves time for a focus change that was put off to a later turn of the event loop.
        // Without it, the rows expecting edtSeguinte would pass at once, since the focus is there
        // from the start.
        QTest::qWait(20);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), focado);

        // Accepted: nothing is shown, nothing moves.
        script.Clear();
        // A default Recusa stands for an accepted code. An abort thrown here would not be caught
        // and would fail the row.
        MostraRecusa(f, Recusa{}, edit, botao);
        QVERIFY(script.shown.empty());
        f->Free();
    }
};

QTEST_MAIN(CampoPesquisaTest)
#include "campo_pesquisa_tests.moc"
