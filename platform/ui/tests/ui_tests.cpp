// Windows, the focus sequence, data-aware controls, grids, menus and tool bars, driven
// headless (QT_QPA_PLATFORM=offscreen) over datasets held in memory.
#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <memory>
#include <optional>

#include "MemDataSet.h"
#include "app/Application.h"
#include "app/Modal.h"
#include "core/Exceptions.h"
#include "core/ScopeExit.h"
#include "ui/DBControls.h"
#include "ui/Form.h"
#include "ui/FrameBands.h"
#include "ui/Grid.h"
#include "ui/Menus.h"
#include "ui/Widgets.h"

using uitest::MemDataSet;

namespace {

// A window with three bound edits A, B, C on a one-row dataset.
struct EditWindow {
    MemDataSet ds{{{"A", uitest::Text}, {"B", uitest::Text}, {"C", uitest::Text}}, {{"x", "y", "z"}}};
    db::DataSource src{&ds};
    ui::Form* f = nullptr;
    ui::DBEdit *a = nullptr, *b = nullptr, *c = nullptr;
    ui::SpeedButton* grava = nullptr;
    int enteredC = 0;

    EditWindow() {
        ds.Open();
        f = ui::Form::Create<ui::Form>(nullptr, QStringLiteral("F_Teste"));
        auto* strip = new ui::ToolBarStrip(f);
        f->TopLayout()->insertWidget(0, strip);
        grava = strip->ToolBar1->Add(new ui::SpeedButton(nullptr, "B_Grava", "&Grava"));
        grava->OnClick = [this](QObject*) { ds.Post(); };
        auto* form = new QFormLayout(f->Client());
        a = new ui::DBEdit(f->Client(), "EdA");
        b = new ui::DBEdit(f->Client(), "EdB");
        c = new ui::DBEdit(f->Client(), "EdC");
        a->Bind(&src, "A");
        b->Bind(&src, "B");
        c->Bind(&src, "C");
        form->addRow("A", a);
        form->addRow("B", b);
        form->addRow("C", c);
        c->OnEnter = [this](QObject*) { ++enteredC; };
        f->resize(300, 200);
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
    }
    ~EditWindow() { f->Free(); }
};

void TypeInto(QWidget* w, const QString& text) {
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    QTest::keyClicks(w, text);
}


// The colour behind a rendered control's text (the pixel near its right edge, where a short
// text never reaches) and the darkest colour of its text.
struct Cores {
    QColor fundo, texto;
};
Cores CoresDe(QWidget* w) {
    const QImage img = w->grab().toImage();
    Cores c{img.pixelColor(img.width() - 6, img.height() / 2), {}};
    double menor = 2;
    for (int y = 3; y < img.height() - 3; ++y)
        for (int x = 3; x < img.width() / 2; ++x) {
            const QColor p = img.pixelColor(x, y);
            const double l = p.lightnessF();
            if (l < menor) {
                menor = l;
                c.texto = p;
            }
        }
    return c;
}

// How far the bluest pixel of a rendered control is blue (blue over its red and green).
int Azul(QWidget* w) {
    const QImage img = w->grab().toImage();
    int maior = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            maior = std::max(maior, p.blue() - std::max(p.red(), p.green()));
        }
    return maior;
}

// A window whose background holds every value of each channel along each row and column.
struct Fundo : QWidget {
    void paintEvent(QPaintEvent*) override {
        QImage img(size(), QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb((x + 2 * y) & 255, (3 * x + y) & 255, (5 * x + 7 * y) & 255));
        QPainter(this).drawImage(0, 0, img);
    }
};

}  // namespace

class UiTest : public QObject {
    Q_OBJECT

    app::DialogScript script;

private slots:
    void init() {
        script.Clear();
        app::SetDialogScript(&script);
        ui::Form::ClearModalHooks();
    }
    void cleanup() { app::SetDialogScript(nullptr); }

    // A refused exit shows the message, keeps the focus and loses none of the other typed
    // values; the control the user aimed at is not entered.
    void exitRefusalKeepsFocusAndValues() {
        EditWindow w;
        w.b->OnExit = [&](QObject*) {
            if (w.b->Field()->AsString() == "ruim") {
                app::MessageDlg("Valor inválido", app::MsgType::Error, app::mbOK);
                orvex::Abort();
            }
        };
        TypeInto(w.a, "novo");
        TypeInto(w.b, "ruim");  // leaving A writes it
        QCOMPARE(w.ds.FieldByName("A").AsString(), QString("novo"));
        QTest::keyClick(w.b, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.b);
        QCOMPARE(w.f->ActiveControl(), w.b);
        QCOMPARE(w.enteredC, 0);
        QCOMPARE(script.shown.size(), size_t(1));
        QCOMPARE(script.LastText(), QString("Valor inválido"));
        QCOMPARE(w.ds.FieldByName("A").AsString(), QString("novo"));
        QCOMPARE(w.b->text(), QString("ruim"));
        QCOMPARE(w.ds.FieldByName("C").AsString(), QString("z"));
        // Corrected, the focus moves on.
        w.b->selectAll();
        QTest::keyClicks(w.b, "bom");
        QTest::keyClick(w.b, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.c);
        QCOMPARE(w.enteredC, 1);
        QCOMPARE(w.ds.FieldByName("B").AsString(), QString("bom"));
    }

    // Bringing another page forward does not slip past a refusing exit: the page comes back
    // and the focus with it.
    void exitRefusalAcrossPages() {
        MemDataSet ds({{"A", uitest::Text}}, {{"x"}});
        ds.Open();
        db::DataSource src(&ds);
        auto* f = ui::Form::Create<ui::Form>();
        auto* pc = new ui::PageControl(f->Client(), "PageControl1");
        auto* p1 = new ui::TabSheet(pc, "p1", "Um");
        auto* p2 = new ui::TabSheet(pc, "p2", "Dois");
        auto* a = new ui::DBEdit(p1, "EdA");
        a->Bind(&src, "A");
        (new QVBoxLayout(p1))->addWidget(a);
        auto* outro = new ui::Edit(p2, "Outro");
        (new QVBoxLayout(p2))->addWidget(outro);
        (new QVBoxLayout(f->Client()))->addWidget(pc);
        int recusas = 0;
        a->OnExit = [&](QObject*) {
            if (a->Field()->AsString() == "ruim") {
                ++recusas;
                orvex::Abort();
            }
        };
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        TypeInto(a, "ruim");
        pc->setCurrentWidget(p2);
        outro->setFocus();
        QTRY_COMPARE(pc->currentWidget(), static_cast<QWidget*>(p1));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(a));
        QCOMPARE(recusas, 1);
        QCOMPARE(ds.FieldByName("A").AsString(), QString("ruim"));
        f->Free();
    }

    // A value that does not fit its field keeps the focus (the conversion error is shown).
    void conversionErrorKeepsFocus() {
        MemDataSet ds({{"N", uitest::Numeric}, {"T", uitest::Text}}, {{"1", "a"}});
        ds.Open();
        db::DataSource src(&ds);
        auto* f = ui::Form::Create<ui::Form>();
        auto* l = new QVBoxLayout(f->Client());
        auto* n = new ui::DBEdit(f->Client(), "N");
        auto* t = new ui::DBEdit(f->Client(), "T");
        n->Bind(&src, "N");
        t->Bind(&src, "T");
        l->addWidget(n);
        l->addWidget(t);
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        TypeInto(n, "12x");
        QTest::keyClick(n, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), n);
        QVERIFY(script.LastText().contains("12x"));
        TypeInto(n, "1.234,5");
        QTest::keyClick(n, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), t);
        QCOMPARE(ds.FieldByName("N").AsFloat(), 1234.5);
        f->Free();
    }

    // A modal window opened from the control (a search) does not run its exit handler, and
    // the focus comes back to it.
    void modalSearchDoesNotFireExit() {
        EditWindow w;
        int exits = 0;
        w.b->OnExit = [&](QObject*) { ++exits; };
        w.b->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_F2) return;
            key = 0;
            auto* search = ui::Form::Create<ui::Form>(w.f, QStringLiteral("F_Pesquisa"));
            auto* e = new ui::Edit(search->Client(), "Word_Search");
            (new QVBoxLayout(search->Client()))->addWidget(e);
            ui::Form::OnNextModal([](ui::Form& s) {
                QTest::keyClicks(QApplication::focusWidget(), "abc");
                s.SetModalResult(app::mrOk);
            });
            QCOMPARE(search->ShowModal(), int(app::mrOk));
            search->Free();
            w.b->setText("achado");
        };
        TypeInto(w.b, "");
        QTest::keyClick(w.b, Qt::Key_F2);
        QCOMPARE(exits, 0);
        QTRY_COMPARE(QApplication::focusWidget(), w.b);
        QCOMPARE(w.enteredC, 0);
        QTest::keyClick(w.b, Qt::Key_Tab);
        QCOMPARE(exits, 1);
    }

    // A save from a tool button or a menu shortcut writes the focused control's pending
    // text into its field first (the post asks every control for its value).
    void saveFromButtonOrShortcutWritesFocusedControl() {
        EditWindow w;
        TypeInto(w.b, "digitado");
        QCOMPARE(w.ds.FieldByName("B").AsString(), QString("y"));  // not written while typing
        QTest::mouseClick(w.grava, Qt::LeftButton);
        QCOMPARE(w.ds.State(), db::DataSetState::Browse);
        QCOMPARE(w.ds.FieldByName("B").AsString(), QString("digitado"));
        QCOMPARE(QApplication::focusWidget(), w.b);

        auto* menu = new ui::PopupMenu(w.f, "PopupMenu1");
        menu->Add("Grava1", "&Grava", QKeySequence(Qt::CTRL | Qt::Key_S), [&](QObject*) { w.grava->Click(); });
        w.f->SetPopupMenu(menu);
        TypeInto(w.c, "atalho");
        QTest::keyClick(w.c, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.ds.State(), db::DataSetState::Browse);
        QCOMPARE(w.ds.FieldByName("C").AsString(), QString("atalho"));
    }

    // The shortcuts of the focused control's menu win over the window's; a hidden item's
    // shortcut still works, a disabled one's does not; a window's key handlers see the
    // other keys first and can swallow them.
    void menuShortcutsAndKeyPreview() {
        EditWindow w;
        QStringList fired;
        auto* formMenu = new ui::PopupMenu(w.f, "PopupMenu1");
        formMenu->Add("F1", "Janela", QKeySequence(Qt::CTRL | Qt::Key_D), [&](QObject*) { fired << "janela"; });
        auto* hidden = formMenu->Add("Oculto", "Oculto", QKeySequence(Qt::CTRL | Qt::Key_Tab), [&](QObject*) {
            fired << "oculto";
        });
        hidden->SetVisible(false);
        auto* off = formMenu->Add("Off", "Off", QKeySequence(Qt::Key_Insert), [&](QObject*) { fired << "off"; });
        off->SetEnabled(false);
        w.f->SetPopupMenu(formMenu);
        auto* editMenu = new ui::PopupMenu(w.b, "PopupMenu2");
        editMenu->Add("E1", "Edit", QKeySequence(Qt::CTRL | Qt::Key_D), [&](QObject*) { fired << "edit"; });
        ui::PopupMenu::Attach(w.b, editMenu);

        w.a->setFocus();
        QTest::keyClick(w.a, Qt::Key_D, Qt::ControlModifier);
        w.b->setFocus();
        QTest::keyClick(w.b, Qt::Key_D, Qt::ControlModifier);
        QTest::keyClick(w.b, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(w.b, Qt::Key_Insert);
        QCOMPARE(fired, QStringList({"janela", "edit", "oculto"}));

        // Key preview: a window that swallows Enter.
        struct Swallow : ui::Form {
            QStringList seen;
            void FormKeyPress(QChar& k) override {
                seen << QString(k);
                if (k == QChar(u'\r')) k = QChar();
            }
        };
        auto* s = ui::Form::Create<Swallow>();
        s->KeyPreview = true;
        auto* e = new ui::Edit(s->Client(), "E");
        (new QVBoxLayout(s->Client()))->addWidget(e);
        int returns = 0;
        connect(e, &QLineEdit::returnPressed, [&] { ++returns; });
        s->show();
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        e->setFocus();
        QTest::keyClicks(e, "ab");
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(s->seen, QStringList({"a", "b", "\r"}));
        QCOMPARE(e->text(), QString("ab"));
        QCOMPARE(returns, 0);
        s->Free();
    }

    // The application's quit asks every window to close: windows shown without a modal loop
    // let it go on when their close sequence closes them, and stop it when it keeps one open.
    void quitWithWindowsOpen_data() {
        QTest::addColumn<bool>("refuses");  // the second window's close question keeps it open
        QTest::newRow("two windows close") << false;
        QTest::newRow("one keeps itself open") << true;
    }
    void quitWithWindowsOpen() {
        QFETCH(bool, refuses);
        struct Window : ui::Form {
            bool refuses = false;
            int asked = 0;
            void FormCloseQuery(bool& canClose) override {
                ++asked;
                canClose = !refuses;
            }
        };
        auto* a = ui::Form::Create<Window>();
        auto* b = ui::Form::Create<Window>();
        b->refuses = refuses;
        a->show();
        b->show();
        // Both timers go with this row: a stop left pending would end the event loop of a later
        // test (QCoreApplication::exit ends every loop, a modal one too).
        QObject fila;
        QTimer::singleShot(0, &fila, [] { QCoreApplication::quit(); });
        QTimer::singleShot(2000, &fila, [] { QCoreApplication::exit(7); });  // the quit was stopped
        const int rc = QCoreApplication::exec();
        QCOMPARE(rc, refuses ? 7 : 0);
        QCOMPARE(a->asked + b->asked >= 1, true);
        QCOMPARE(b->isVisible(), refuses);
        if (!refuses) QVERIFY(!a->isVisible());
        a->Free();
        b->Free();
    }

    // The close sequence: FormClose can keep the window open; a modal result set by a
    // handler ends ShowModal with it.
    void closeSequence() {
        struct Closer : ui::Form {
            bool allow = false;
            int asked = 0;
            void FormClose(ui::CloseAction& a) override {
                ++asked;
                if (!allow) a = ui::CloseAction::None;
            }
        };
        auto* f = ui::Form::Create<Closer>();
        ui::Form::OnNextModal([](ui::Form& form) {
            auto& c = static_cast<Closer&>(form);
            c.Close();
            QTimer::singleShot(0, &c, [&c] {
                QVERIFY(c.isVisible());  // refused the first time
                c.allow = true;
                c.SetModalResult(app::mrYes);
            });
        });
        QCOMPARE(f->ShowModal(), int(app::mrYes));
        QCOMPARE(f->asked, 2);
        QVERIFY(!f->isVisible());
        // Code that knows only dialogs shows it with exec(): the same sequence and result.
        f->allow = true;
        ui::Form::OnNextModal([](ui::Form& form) { form.SetModalResult(app::mrNo); });
        QCOMPARE(app::ShowModal(f), int(app::mrNo));
        QCOMPARE(f->asked, 3);
        QVERIFY(!f->Modal());
        f->Free();
    }

    // Choice controls write at once, with their own values; a dataset that cannot be
    // edited refuses the change and the control shows the field again.
    void choiceControls() {
        MemDataSet ds({{"ATIVO", uitest::Text},
                       {"TIPO", uitest::Numeric},
                       {"ID_TIPO", uitest::Numeric},
                       {"QTD", uitest::Numeric},
                       {"DATA", uitest::Timestamp}},
                      {{"N", "2", "1", std::nullopt, std::nullopt}});
        ds.Open();
        db::DataSource src(&ds);
        MemDataSet list({{"ID", uitest::Numeric}, {"DESCRICAO", uitest::Text}},
                        {{std::nullopt, std::nullopt}, {"1", "Traseiro"}, {"2", "PA"}});
        list.Open();
        db::DataSource listSrc(&list);

        ui::DBCheckBox chk(nullptr, "chk", "Ativo");
        chk.ValueChecked = "S";
        chk.ValueUnchecked = "N";
        chk.Bind(&src, "ATIVO");
        ui::DBRadioGroup rg(nullptr, "rg", "Tipo");
        rg.SetItems({"Um", "Dois", "Três"}, {"1", "2", "3"});
        rg.Bind(&src, "TIPO");
        ui::DBLookupComboBox lk(nullptr, "lk");
        lk.KeyField = "ID";
        lk.ListField = "DESCRICAO";
        lk.SetListSource(&listSrc);
        lk.Bind(&src, "ID_TIPO");
        ui::DBSpinEdit sp(nullptr, "sp", 2);
        sp.Bind(&src, "QTD");
        ui::DBDateEdit de(nullptr, "de");
        de.Bind(&src, "DATA");

        QVERIFY(!chk.isChecked());
        QCOMPARE(rg.ItemIndex(), 1);
        QCOMPARE(lk.currentText(), QString("Traseiro"));
        QVERIFY(sp.IsNull());
        QVERIFY(de.IsNull());

        chk.click();
        QCOMPARE(ds.State(), db::DataSetState::Edit);
        QCOMPARE(ds.FieldByName("ATIVO").AsString(), QString("S"));
        rg.findChildren<QRadioButton*>()[2]->click();
        QCOMPARE(ds.FieldByName("TIPO").AsInteger(), 3);
        lk.setCurrentIndex(2);
        emit lk.activated(2);
        QCOMPARE(ds.FieldByName("ID_TIPO").AsInteger(), 2);
        lk.setCurrentIndex(0);
        emit lk.activated(0);
        QVERIFY(ds.FieldByName("ID_TIPO").IsNull());
        de.setDate(QDate(2024, 2, 29));
        QCOMPARE(ds.FieldByName("DATA").AsDateTime().date(), QDate(2024, 2, 29));
        sp.lineEdit()->setText("");
        QTest::keyClicks(sp.lineEdit(), "12,5");
        sp.UpdateRecord();
        QCOMPARE(ds.FieldByName("QTD").AsFloat(), 12.5);
        ds.Post();

        // A read-only dataset: the click is refused.
        ds.ReadOnly = true;
        ds.CachedUpdates = false;
        ds.OnUpdateRecord = nullptr;
        const int beeps = ui::BeepCount();
        chk.click();
        QVERIFY(chk.isChecked());
        QCOMPARE(ds.FieldByName("ATIVO").AsString(), QString("S"));
        QCOMPARE(ui::BeepCount(), beeps + 1);
    }

    // Columns added in a batch take effect once, when it is released (one reset of the model),
    // and the grid ends as one whose columns went in one by one: the same columns, captions
    // and widths. A change inside the batch waits for its release, a batch inside another for
    // the outer one's.
    void colunasEmLote() {
        MemDataSet ds({{"CODIGO", uitest::Numeric}, {"NOME", uitest::Text}, {"VALOR", uitest::Numeric}},
                      {{QString("1"), QString("Um"), QString("10")}, {QString("2"), QString("Dois"), QString("20")}});
        ds.Open();
        db::DataSource src(&ds);
        struct C {
            const char* campo;
            const char* legenda;
            int largura;
        };
        const C colunas[] = {{"CODIGO", "Código", 60}, {"NOME", "Nome do item", 140}, {"VALOR", "Valor", 90}};
        auto monta = [&](ui::GridView& grade, bool emLote, int& resets) {
            ui::GridBase* v = grade.View();
            v->SetDataSource(&src);
            QObject::connect(v->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
            std::optional<ui::GridBase::ColumnBatch> lote;
            if (emLote) lote.emplace(*v);
            for (const C& c : colunas) {
                ui::GridBase::ColumnBatch dentro(*v);
                v->AddColumn(c.campo, QString::fromUtf8(c.legenda), c.largura);
            }
            v->ColumnByField("VALOR")->Visible = false;
            v->ColumnsChanged();
            if (emLote) QCOMPARE(resets, 0);  // nothing yet
            lote.reset();
        };
        ui::GridView umaAUma(nullptr, "umaAUma", "umaAUmaView"), emLote(nullptr, "emLote", "emLoteView");
        int resetsUmaAUma = 0, resetsEmLote = 0;
        monta(umaAUma, false, resetsUmaAUma);
        monta(emLote, true, resetsEmLote);
        QCOMPARE(resetsEmLote, 1);
        QVERIFY(resetsUmaAUma > resetsEmLote);
        auto estado = [](ui::GridView& g) {
            QStringList e;
            ui::GridBase* v = g.View();
            for (int i = 0; i < v->ColumnCount(); ++i)
                e << v->model()->headerData(i, Qt::Horizontal).toString() + QLatin1Char('=') +
                         QString::number(v->horizontalHeader()->sectionSize(i));
            return e;
        };
        QCOMPARE(estado(emLote), estado(umaAUma));
        QCOMPARE(estado(emLote).size(), 2);
    }

    // The grid reads rows as they are shown, follows the dataset's current row both ways,
    // formats values, keeps read-only columns uneditable, shows bands and colours rows.
    void gridOverDataSet() {
        std::vector<std::vector<std::optional<QString>>> rows;
        for (int i = 1; i <= 300; ++i)
            rows.push_back({QString::number(i), QString("Item %1").arg(i), QString::number(i * 1000.5),
                            i % 3 == 0 ? "B" : "D"});
        MemDataSet ds({{"CODIGO", uitest::Numeric}, {"NOME", uitest::Text}, {"VALOR", uitest::Numeric},
                       {"ATIVO", uitest::Text}},
                      rows);
        ds.Portion = 50;
        ds.Open();
        db::DataSource src(&ds);
        ui::GridView grid(nullptr, "cxGrid1", "cxGrid1DBTableView1");
        ui::GridBase* v = grid.View();
        const int b0 = v->AddBand(QString());
        const int b1 = v->AddBand("Valores");
        v->AddColumn("CODIGO", "Código", 60).Band = b0;
        v->AddColumn("NOME", "Nome", 120).Band = b0;
        auto& valor = v->AddColumn("VALOR", "Valor", 100);
        valor.Band = b1;
        valor.DisplayFormat = "#,##0.00";
        valor.ReadOnly = true;
        auto& cod = *v->ColumnByField("CODIGO");
        cod.FooterKind = ui::SummaryKind::Count;
        cod.FooterFormat = "Total:,0";
        v->ColumnsChanged();
        QList<QVariant> colouredAtivo;
        v->OnDrawCell = [&](ui::CellStyle& s) {
            if (s.value("ATIVO").toString() == "B") s.text = Qt::red;
            if (s.column->FieldName == "CODIGO") colouredAtivo << s.value("ATIVO");
        };
        v->SetDataSource(&src);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        QCOMPARE(v->model()->rowCount(), 50);
        QCOMPARE(v->CellText(1, 2), QString("2.001,00"));
        QVERIFY(!(v->model()->flags(v->model()->index(0, 2)) & Qt::ItemIsEditable));
        QVERIFY(v->model()->flags(v->model()->index(0, 1)) & Qt::ItemIsEditable);
        QCOMPARE(v->model()->headerData(2, Qt::Horizontal).toString(), QString("Valor"));
        QVERIFY(!colouredAtivo.isEmpty());

        // Scrolling to the end reads further portions.
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum());
        QTRY_VERIFY(v->model()->rowCount() > 50);

        // Current row, both ways.
        v->setCurrentIndex(v->model()->index(3, 1));
        QCOMPARE(ds.RecNo(), 4);
        ds.SetRecNo(10);
        QCOMPARE(v->currentIndex().row(), 9);

        // Hiding a band hides its columns.
        v->SetBandVisible(b1, false);
        QCOMPARE(v->ColumnCount(), 2);
        v->SetBandVisible(b1, true);
        QCOMPARE(v->ColumnCount(), 3);

        // The footer counts every row, fetched or not.
        grid.SetFooter(true);
        QCOMPARE(grid.FooterText(cod), QString("Total:300"));

        // Editing a cell writes the field and moving on posts it.
        QVERIFY(v->model()->setData(v->model()->index(0, 1), "Novo nome"));
        QCOMPARE(ds.RecNo(), 1);
        QCOMPARE(ds.State(), db::DataSetState::Edit);
        v->setCurrentIndex(v->model()->index(1, 1));
        QCOMPARE(ds.State(), db::DataSetState::Browse);
        QVERIFY(ds.UpdatesPending());
        ds.First();
        QCOMPARE(ds.FieldByName("NOME").AsString(), QString("Novo nome"));

        // The user's order and filter, over the rows read; the current row still follows.
        ds.FetchAll();
        v->SetFilteringAndSorting(true);
        v->SortByColumn(valor, Qt::DescendingOrder);
        QCOMPARE(v->DataSetRowAt(0), 299);
        v->setCurrentIndex(v->model()->index(1, 1));
        QCOMPARE(ds.RecNo(), 299);
        ds.SetRecNo(1);
        QCOMPARE(v->currentIndex().row(), v->ShownRowCount() - 1);
        v->SetColumnFilter(*v->ColumnByField("NOME"), {"Item 7"});
        QCOMPARE(v->ShownRowCount(), 1);
        QVERIFY(ds.Locate("NOME", "Item 7"));
        QCOMPARE(v->currentIndex().row(), 0);
        v->SetFilteringAndSorting(false);
        QCOMPARE(v->ShownRowCount(), 300);
        QCOMPARE(v->DataSetRowAt(0), 0);
    }

    // A stored date the field refuses to read ('infinity') shows as an empty cell, and painting,
    // ordering and the footer's sum go on over it instead of raising from the event loop.
    void gridOverUnreadableDate() {
        MemDataSet ds({{"CODIGO", uitest::Numeric}, {"CRIADO", uitest::Timestamp}},
                      {{QString("1"), QString("infinity")}, {QString("2"), QString("2026-12-16 10:00:00")}});
        ds.Open();
        db::DataSource src(&ds);
        ui::GridView grid(nullptr, "cxGrid1", "cxGrid1DBTableView1");
        ui::GridBase* v = grid.View();
        v->AddColumn("CODIGO", "Código", 60).FooterKind = ui::SummaryKind::Sum;
        v->AddColumn("CRIADO", "Criado", 140);
        v->ColumnsChanged();
        QStringList pintadas;
        v->OnDrawCell = [&](ui::CellStyle& s) { pintadas << s.value("CRIADO").toString(); };
        v->SetDataSource(&src);
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(v->CellText(0, 1), QString());
        QVERIFY(v->CellText(1, 1).startsWith("16/12/2026"));
        QTRY_VERIFY(!pintadas.isEmpty());
        v->sortByColumn(1, Qt::AscendingOrder);
        QApplication::processEvents();
        QCOMPARE(v->model()->rowCount(), 2);
    }

    // The dimmed look of an edit stays readable (a contrast of 3 or more between its text and
    // what is behind it), on whatever panel colour, and is still visibly dimmer than the
    // normal look.
    void dimmedLookReadable_data() {
        QTest::addColumn<QColor>("painel");
        QTest::newRow("window's panel") << QColor(239, 239, 239);
        QTest::newRow("button face") << ui::colors::BtnFace;
        QTest::newRow("white") << QColor(Qt::white);
    }
    void dimmedLookReadable() {
        QFETCH(QColor, painel);
        QWidget pai;
        ui::SetColor(&pai, painel);
        auto* normal = new ui::Edit(&pai, "Normal");
        auto* esmaecido = new ui::Edit(&pai, "Esmaecido");
        auto* caixa = new ui::CheckBox(&pai, "Caixa", "Por Composição Produto");
        for (ui::Edit* e : {normal, esmaecido}) {
            e->setText("12,500");
            e->resize(120, 24);
        }
        ui::SetColor(normal, ui::colors::Window);
        ui::SetFontColor(normal, Qt::black);
        ui::SetDimmedLook(esmaecido);
        ui::SetDimmedLook(caixa);
        pai.resize(300, 100);
        pai.show();
        const Cores n = CoresDe(normal), d = CoresDe(esmaecido);
        QCOMPARE(d.fundo, painel);  // the parent's colour behind it
        QVERIFY2(ui::ContrastRatio(d.texto, d.fundo) >= 3,
                 qPrintable(QString("contrast %1").arg(ui::ContrastRatio(d.texto, d.fundo))));
        QVERIFY(d.texto.lightnessF() > n.texto.lightnessF() + 0.15);  // visibly dimmed
        QVERIFY(!esmaecido->isReadOnly() && esmaecido->isEnabled());
        QCOMPARE(caixa->palette().color(QPalette::Window), painel);
        QVERIFY(caixa->isEnabled());
    }

    // A caption's colour never makes a disabled button look enabled: disabled, the navy bold
    // caption turns to the disabled grey.
    void disabledButtonLooksDisabled() {
        ui::ToolBar tb;
        auto* b = tb.Add(new ui::SpeedButton(nullptr, "B_Imprimir", "&Imprimir"));
        QFont negrito = b->font();
        negrito.setBold(true);
        b->setFont(negrito);
        ui::SetFontColor(b, ui::colors::Navy);
        tb.show();
        QVERIFY(Azul(b) > 60);
        b->setEnabled(false);
        QVERIFY2(Azul(b) < 20, qPrintable(QString("blue %1").arg(Azul(b))));
        QCOMPARE(b->palette().color(QPalette::Disabled, QPalette::ButtonText),
                 QApplication::palette(b).color(QPalette::Disabled, QPalette::ButtonText));
    }

    // A button whose caption changes once shown grows with it: a tool bar's lays the row out
    // again, a lone button of fixed size widens.
    void captionNeverElided() {
        ui::ToolBar tb;
        auto* a = tb.Add(new ui::SpeedButton(nullptr, "b_bloquear", "&Bloquear"));
        auto* b = tb.Add(new ui::SpeedButton(nullptr, "B_Sair", "&Sair"));
        tb.show();
        a->SetCaption("S&olicitar Aprovação");
        QVERIFY(a->width() >= a->sizeHint().width());
        QCOMPARE(b->x(), a->width());
        QWidget pai;
        auto* solto = new ui::SpeedButton(&pai, "b_solto", "Exclui");
        solto->setFixedSize(solto->sizeHint());
        pai.show();
        solto->SetCaption("Exclui Item Substituto");
        QVERIFY(solto->width() >= solto->sizeHint().width());
    }

    // Every column at least as wide as its caption, a band as its caption, a short value of the
    // first rows shown whole; so also when the columns share a narrow grid.
    void columnsFitTheirCaptions_data() {
        QTest::addColumn<bool>("automatica");
        QTest::newRow("laid-out widths") << false;
        QTest::newRow("sharing the grid's width") << true;
    }
    void columnsFitTheirCaptions() {
        QFETCH(bool, automatica);
        MemDataSet ds({{"SITUACAO", uitest::Text}, {"USUARIO", uitest::Text}, {"APROVACAO", uitest::Text}},
                      {{"Desbloqueado", "ORVEX", "A"}, {"Bloqueado", "PD", "P"}});
        ds.Open();
        db::DataSource src(&ds);
        ui::GridView grid(nullptr, "grd", "grdView");
        ui::GridBase* v = grid.View();
        const int b0 = v->AddBand(QString());
        const int b1 = v->AddBand("Aprovação Final");
        v->AddColumn("SITUACAO", "Situação", 60).Band = b0;
        v->AddColumn("USUARIO", "Usuário Alteração", 40).Band = b0;
        v->AddColumn("APROVACAO", "Ap", 20).Band = b1;
        v->ColumnsChanged();
        v->SetDataSource(&src);
        v->SetColumnAutoWidth(automatica);
        grid.resize(automatica ? 200 : 600, 200);
        grid.show();
        QApplication::processEvents();
        QHeaderView* h = v->horizontalHeader();
        const QFontMetrics fh = h->fontMetrics(), fc = v->fontMetrics();
        const QStringList titulos{"Situação", "Usuário Alteração", "Ap"};
        for (int i = 0; i < titulos.size(); ++i)
            QVERIFY2(h->sectionSize(i) > fh.horizontalAdvance(titulos[i]), qPrintable(titulos[i]));
        QVERIFY(h->sectionSize(2) > fh.horizontalAdvance("Aprovação Final"));
        QVERIFY(h->sectionSize(0) > fc.horizontalAdvance("Desbloqueado"));
    }

    // The widths a grid keeps are those of the font asked for, also when the fonts alternate
    // (a bold row among plain ones); a caption renamed after the header measured it gets the new
    // caption's room, as in a grid that had it from the start.
    void keptWidthsFollowFontAndText() {
        ui::TextWidths larguras;
        QFont normal = QApplication::font(), negrito = normal, grande = normal;
        negrito.setBold(true);
        grande.setPointSize(normal.pointSize() * 2);
        for (int volta = 0; volta < 2; ++volta)
            for (const QFont& f : {normal, negrito, grande, normal})
                for (const QString& t : {QStringLiteral("Desbloqueado"), QStringLiteral("WWWW"), QString()})
                    QCOMPARE(larguras.Of(f, t), QFontMetrics(f).horizontalAdvance(t));

        MemDataSet ds({{"NOME", uitest::Text}}, {{"CURTO"}, {"UM TEXTO BEM MAIS LONGO QUE A COLUNA"}});
        ds.Open();
        db::DataSource src(&ds);
        ui::DBGrid g(nullptr, "grd");
        ui::GridColumn& c = g.AddColumn("NOME", "N", 90);
        g.ColumnsChanged();
        g.SetDataSource(&src);
        g.resize(300, 120);
        g.show();
        QApplication::processEvents();
        QHeaderView* h = g.horizontalHeader();
        c.Caption = "Uma Legenda Muito Mais Larga";
        g.ColumnsChanged();

        // Against a grid that measured the long caption from the start.
        ui::DBGrid ref(nullptr, "ref");
        ref.AddColumn("NOME", c.Caption, 90);
        ref.ColumnsChanged();
        ref.SetDataSource(&src);
        ref.resize(300, 120);
        ref.show();
        QApplication::processEvents();
        QCOMPARE(h->sectionSize(0), ref.horizontalHeader()->sectionSize(0));
        QCOMPARE(h->sizeHint(), ref.horizontalHeader()->sizeHint());
        QVERIFY(h->sectionSize(0) > h->fontMetrics().horizontalAdvance(c.Caption));
    }

    // A grid whose painting is held paints nothing, also what was changed before the hold and
    // not painted yet; released (the last of nested holds, or by an exception) it paints its
    // rows once, whole, as they are then. A move of the current row paints the rows the
    // selection leaves and reaches, not every row.
    void pinturaRetida() {
        std::vector<std::vector<std::optional<QString>>> linhas;
        for (int i = 1; i <= 30; ++i) linhas.push_back({QString::number(i), QString("Item %1").arg(i)});
        MemDataSet ds({{"CODIGO", uitest::Numeric}, {"NOME", uitest::Text}}, linhas);
        ds.Open();
        db::DataSource src(&ds);
        QWidget janela;
        ui::DBGrid& g = *new ui::DBGrid(&janela, "grd");
        g.AddColumn("CODIGO", "Código", 60);
        g.AddColumn("NOME", "Nome", 240);  // the columns wider than the grid
        g.ColumnsChanged();
        g.SetDataSource(&src);
        g.resize(260, 300);
        janela.resize(280, 320);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QApplication::processEvents();
        // The paint events that drew cells, and the whole ones among them.
        struct Conta : QObject {
            QWidget* viewport = nullptr;
            bool pendente = false, inteira = false;
            int pinturas = 0, inteiras = 0;
            QStringList nomes;  // the names the last paint drew
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) {
                    pendente = true;
                    inteira = static_cast<QPaintEvent*>(e)->rect().contains(viewport->rect());
                }
                return false;
            }
        } conta;
        conta.viewport = g.viewport();
        g.OnDrawCell = [&conta](ui::CellStyle& s) {
            if (conta.pendente) {
                conta.pendente = false;
                ++conta.pinturas;
                conta.inteiras += conta.inteira;
                conta.nomes.clear();
            }
            if (s.column->FieldName == u"NOME") conta.nomes << s.value("NOME").toString();
        };
        g.viewport()->installEventFilter(&conta);
        auto renomeia = [&](const QString& nome) {
            ds.Edit();
            ds.FieldByName("NOME").SetValue(nome);
            ds.Post();
        };

        renomeia("Antes");  // waits to be painted as the hold begins
        {
            ui::GridBase::PaintHold fora(g);
            QApplication::processEvents();
            {
                ui::GridBase::PaintHold dentro(g);
                renomeia("Durante");
                ds.Close();
                ds.Open();
            }
            QApplication::processEvents();
            QCOMPARE(conta.pinturas, 0);
            QVERIFY(g.PaintHeld());
        }
        QApplication::processEvents();
        QCOMPARE(conta.pinturas, 1);
        QCOMPARE(conta.inteiras, 1);
        QVERIFY(conta.nomes.contains("Item 1"));  // the rows reopened, not as renamed
        QVERIFY(!conta.nomes.contains("Durante"));

        try {
            ui::GridBase::PaintHold retida(g);
            renomeia("Na falha");
            throw orvex::Exception("falhou");
        } catch (const orvex::Exception&) {
        }
        QVERIFY(!g.PaintHeld());
        QApplication::processEvents();
        QCOMPARE(conta.inteiras, 2);
        QVERIFY(conta.nomes.contains("Na falha"));

        // Updates turned off by someone else stay off at the release.
        g.setUpdatesEnabled(false);
        { ui::GridBase::PaintHold retida(g); }
        QVERIFY(!g.updatesEnabled());
        g.setUpdatesEnabled(true);
        QApplication::processEvents();

        const int antes = conta.inteiras;
        ds.SetRecNo(5);
        QApplication::processEvents();
        QCOMPARE(g.currentIndex().row(), 4);
        QCOMPARE(conta.inteiras, antes);
        QVERIFY(conta.pinturas > 2);
    }

    // A close and an opening of the grid's dataset before the event loop runs again (a reload)
    // with the same columns and as many rows shows as one change: only the cells that show
    // differently among the rows on screen are painted again (a row's every cell where a field
    // its colouring reads changed), the header and the scroll bars not at all, the footer with
    // its totals anew; and what is shown is what the grid paints afresh. Where the comparison
    // cannot be trusted (another number of rows, the event loop running between, an order of
    // the user's) the grid is reset as at any opening.
    void reaberturaPintaOQueMudou_data() {
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<QStringList>("celulas");  // painted again ("row:field"); "*": reset
        QTest::newRow("nothing") << "nada" << QStringList{};
        QTest::newRow("one cell's text") << "texto" << QStringList{"2:NOME"};
        QTest::newRow("a field the colouring reads") << "cor" << QStringList{"4:CODIGO", "4:NOME"};
        QTest::newRow("a row off screen") << "fora" << QStringList{};
        QTest::newRow("a column scrolled off screen") << "coluna" << QStringList{};
        QTest::newRow("a format set as it opens") << "formato" << QStringList{"*:CODIGO"};
        QTest::newRow("one row more") << "linha" << QStringList{"*"};
        QTest::newRow("the event loop between") << "laco" << QStringList{"*"};
        QTest::newRow("the user's order") << "ordem" << QStringList{"*"};
        QTest::newRow("a cell being edited") << "edicao" << QStringList{"*"};
    }
    void reaberturaPintaOQueMudou() {
        QFETCH(QString, mudanca);
        QFETCH(QStringList, celulas);
        std::vector<std::vector<std::optional<QString>>> linhas;
        for (int i = 1; i <= 40; ++i) linhas.push_back({QString::number(i), QString("Item %1").arg(i), "D"});
        MemDataSet ds({{"CODIGO", uitest::Numeric}, {"NOME", uitest::Text}, {"ATIVO", uitest::Text}}, linhas);
        ds.Open();
        db::DataSource src(&ds);
        ui::GridView grade(nullptr, "grade", "view");
        ui::GridBase& g = *grade.View();
        ui::GridColumn& codigo = g.AddColumn("CODIGO", "Código", 60);
        codigo.FooterKind = ui::SummaryKind::Sum;
        g.AddColumn("NOME", "Nome", 120);
        g.ColumnsChanged();
        grade.SetFooter(true);
        QStringList pintadas;
        g.OnDrawCell = [&](ui::CellStyle& s) {
            if (s.value("ATIVO").toString() == "B") s.text = Qt::red;
            pintadas << QString("%1:%2").arg(s.row).arg(s.column->FieldName);
        };
        g.SetDataSource(&src);
        grade.resize(260, 200);  // about ten rows on screen
        grade.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grade));
        QApplication::processEvents();
        QVERIFY(g.rowAt(g.viewport()->height() - 1) < 30);
        struct Pinturas : QObject {
            int n = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                n += e->type() == QEvent::Paint;
                return false;
            }
        } cabecalho, rolagem;
        g.horizontalHeader()->viewport()->installEventFilter(&cabecalho);
        g.verticalScrollBar()->installEventFilter(&rolagem);
        int resets = 0;
        QObject::connect(g.model(), &QAbstractItemModel::modelReset, &g, [&resets] { ++resets; });
        pintadas.clear();

        if (mudanca == "texto") ds.rows[2][1] = "Outro nome";
        if (mudanca == "cor") ds.rows[4][2] = "B";
        if (mudanca == "fora") ds.rows[35][0] = "1000";
        if (mudanca == "coluna") {
            grade.resize(110, 200);
            QApplication::processEvents();
            g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
            QApplication::processEvents();
            QVERIFY(g.columnViewportPosition(0) + g.columnWidth(0) <= 0);
            pintadas.clear();
            cabecalho.n = rolagem.n = 0;
            ds.rows[2][0] = "1000";
        }
        if (mudanca == "linha") ds.rows.push_back({"41", "Item 41", "D"});
        if (mudanca == "formato")
            ds.AfterOpen = [](db::DataSet& d) { d.FieldByName("CODIGO").DisplayFormat = "0.00"; };
        if (mudanca == "ordem") {
            g.SetFilteringAndSorting(true);
            g.SortByColumn(codigo, Qt::AscendingOrder);
            QApplication::processEvents();
            resets = 0;
            pintadas.clear();
        }
        const auto editando = [&g] {
            const QList<QLineEdit*> editores = g.viewport()->findChildren<QLineEdit*>();
            return std::any_of(editores.begin(), editores.end(), [](QLineEdit* e) { return e->isVisible(); });
        };
        if (mudanca == "edicao") {
            g.edit(g.model()->index(1, 1));
            QVERIFY(editando());
        }
        ds.Close();
        if (mudanca == "laco") QApplication::processEvents();
        ds.Open();
        QApplication::processEvents();

        QCOMPARE(ds.RecNo(), 1);
        QCOMPARE(g.currentIndex().row(), 0);
        QVERIFY(!editando());
        const int naTela = g.rowAt(g.viewport()->height() - 1) + 1;
        if (celulas == QStringList{"*:CODIGO"}) {
            pintadas.removeDuplicates();
            QCOMPARE(pintadas.filter(":CODIGO").size(), naTela);
            QCOMPARE(pintadas.size(), naTela);
            QCOMPARE(resets, 0);
        } else if (celulas == QStringList{"*"}) {
            QVERIFY(resets > 0);
            pintadas.removeDuplicates();
            QVERIFY2(pintadas.size() >= 2 * naTela, qPrintable(pintadas.join(" ")));
        } else {
            pintadas.removeDuplicates();
            pintadas.sort();
            QVERIFY2(pintadas == celulas, qPrintable(pintadas.join(" ")));
            QCOMPARE(resets, 0);
            QCOMPARE(cabecalho.n, 0);
            QCOMPARE(rolagem.n, 0);
        }
        double soma = 0;
        for (const auto& l : ds.rows) soma += l[0]->toDouble();
        QCOMPARE(grade.FooterText(codigo), QString::number(soma));
        // What is shown (the window's backing store) is what the grid paints afresh.
        const QImage mostrada = grade.screen()->grabWindow(grade.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage nova = grade.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(mostrada.size(), nova.size());
        QVERIFY(mostrada == nova);
    }

    // A window opening over the grid's and closing again repaints its cells and its header only
    // when the grid's inactive colours differ from its active ones (then the selection changes
    // colour).
    void activationRepaintsOnlyWhatChanges_data() {
        QTest::addColumn<bool>("inativaDiferente");
        QTest::newRow("same colours") << false;
        QTest::newRow("inactive selection of its own") << true;
    }
    void activationRepaintsOnlyWhatChanges() {
        QFETCH(bool, inativaDiferente);
        MemDataSet ds({{"NOME", uitest::Text}}, {{"CURTO"}, {"OUTRO"}});
        ds.Open();
        db::DataSource src(&ds);
        QWidget janela;
        auto* g = new ui::DBGrid(&janela, "grd");
        g->AddColumn("NOME", "Nome", 90);
        g->ColumnsChanged();
        g->SetDataSource(&src);
        if (inativaDiferente) {
            QPalette p = g->palette();
            p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::gray);
            g->setPalette(p);
        }
        g->resize(200, 100);
        g->setFocusPolicy(Qt::NoFocus);  // a grid with the focus repaints as it loses it
        janela.resize(220, 120);
        janela.show();
        QApplication::setActiveWindow(&janela);
        QTRY_VERIFY(janela.isActiveWindow());
        // The viewport painted whole.
        struct Conta : QObject {
            QWidget* viewport = nullptr;
            int pinturas = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint && static_cast<QPaintEvent*>(e)->rect() == viewport->rect()) ++pinturas;
                return false;
            }
        } conta, cabecalho;
        conta.viewport = g->viewport();
        cabecalho.viewport = g->horizontalHeader()->viewport();
        QApplication::processEvents();
        g->viewport()->installEventFilter(&conta);
        cabecalho.viewport->installEventFilter(&cabecalho);
        QWidget outra;
        outra.resize(50, 50);
        outra.show();
        QApplication::setActiveWindow(&outra);
        QTRY_VERIFY(outra.isActiveWindow());
        QApplication::processEvents();
        const int aoDesativar = conta.pinturas;
        outra.hide();
        QApplication::setActiveWindow(&janela);
        QTRY_VERIFY(janela.isActiveWindow());
        QApplication::processEvents();
        QCOMPARE(aoDesativar > 0, inativaDiferente);
        QCOMPARE(conta.pinturas > aoDesativar, inativaDiferente);
        QCOMPARE(cabecalho.pinturas > 0, inativaDiferente);  // the header alike
    }

    // Over a dataset held read only the grid's cells are on the button face, as a read-only
    // edit; given back, they are white again.
    void readOnlyGridLook() {
        MemDataSet ds({{"NOME", uitest::Text}}, {{"Proteína"}});
        ds.Open();
        db::DataSource src(&ds);
        ui::DBGrid g(nullptr, "grd");
        g.AddColumn("NOME", "Nome", 120);
        g.ColumnsChanged();
        g.SetDataSource(&src);
        g.resize(200, 120);
        g.show();
        auto fundo = [&g] {
            const QImage img = g.viewport()->grab().toImage();
            return img.pixelColor(img.width() - 4, img.height() - 4);
        };
        QCOMPARE(fundo(), QColor(Qt::white));
        ds.ReadOnly = true;
        g.viewport()->repaint();
        QCOMPARE(fundo(), ui::colors::BtnFace);
        ds.ReadOnly = false;
        g.viewport()->repaint();
        QCOMPARE(fundo(), QColor(Qt::white));
    }

    // A window opened from another one opens centred over it, wherever that one stands; one
    // without an owner centred on the screen.
    void windowOpensOverItsOwner() {
        ui::Form* dono = ui::Form::Create<ui::Form>(nullptr, QStringLiteral("F_Dono"));
        orvex::ScopeExit livra([dono] { dono->Free(); });
        dono->resize(500, 400);
        dono->show();
        dono->move(40, 30);
        QApplication::processEvents();
        ui::Form* item = ui::Form::Create<ui::Form>(dono, QStringLiteral("F_Item"));
        item->resize(300, 200);
        QPoint centro, centroDono;
        ui::Form::OnNextModal([&](ui::Form& f) {
            centro = f.frameGeometry().center();
            centroDono = dono->frameGeometry().center();
            f.SetModalResult(app::mrCancel);
        });
        item->ShowModal();
        item->Free();
        QVERIFY2((centro - centroDono).manhattanLength() <= 2,
                 qPrintable(QString("(%1,%2) over (%3,%4)").arg(centro.x()).arg(centro.y()).arg(centroDono.x()).arg(centroDono.y())));
        ui::Form* solto = ui::Form::Create<ui::Form>(nullptr, QStringLiteral("F_Solto"));
        orvex::ScopeExit livraSolto([solto] { solto->Free(); });
        solto->resize(300, 200);
        solto->show();
        QVERIFY((solto->frameGeometry().center() - solto->screen()->availableGeometry().center()).manhattanLength() <= 2);
    }

    // A page control's frame, painted in bands, is pixel for pixel the style's: over a parent
    // whose background holds every channel value, with the tabs on each side, disabled, in an
    // inactive window, with colours of its own, from the smallest frame the bands paint to a
    // large one; painted by the style itself under a style that draws more than the frame's
    // rectangle and colours tell.
    void pageFrameAsTheStylePaints_data() {
        QTest::addColumn<int>("lado");
        QTest::addColumn<bool>("habilitada");
        QTest::addColumn<bool>("ativa");
        QTest::addColumn<bool>("cores");
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<bool>("proxy");
        QTest::addColumn<int>("emFaixas");  // whether the bands paint it (-1: either, as the colours decide)
        const QSize normal(420, 300);
        QTest::newRow("north") << int(QTabWidget::North) << true << true << false << normal << false << 1;
        QTest::newRow("south") << int(QTabWidget::South) << true << true << false << normal << false << 1;
        QTest::newRow("west") << int(QTabWidget::West) << true << true << false << normal << false << 1;
        QTest::newRow("east") << int(QTabWidget::East) << true << true << false << normal << false << 1;
        QTest::newRow("disabled") << int(QTabWidget::North) << false << true << false << normal << false << 1;
        QTest::newRow("inactive window") << int(QTabWidget::North) << true << false << false << normal << false << 1;
        QTest::newRow("colours of its own") << int(QTabWidget::North) << true << true << true << normal << false << 1;
        QTest::newRow("translucent colours") << int(QTabWidget::North) << true << true << true << normal << false << -1;
        QTest::newRow("smallest") << int(QTabWidget::North) << true << true << false << QSize(17, 60) << false << 1;
        QTest::newRow("too small for bands") << int(QTabWidget::North) << true << true << false << QSize(16, 60) << false << 0;
        QTest::newRow("large") << int(QTabWidget::North) << true << true << false << QSize(1000, 760) << false << 1;
        QTest::newRow("another style") << int(QTabWidget::North) << true << true << false << normal << true << 0;
    }
    void pageFrameAsTheStylePaints() {
        QFETCH(int, lado);
        QFETCH(bool, habilitada);
        QFETCH(bool, ativa);
        QFETCH(bool, cores);
        QFETCH(QSize, tamanho);
        QFETCH(bool, proxy);
        QFETCH(int, emFaixas);
        const bool translucida = emFaixas < 0;
        // One style for every case: the looks learnt for one case stand for the next ones.
        static const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        static QProxyStyle outro(QStringLiteral("Fusion"));
        QVERIFY(fusion);
        QStyle* estilo = proxy ? static_cast<QStyle*>(&outro) : fusion.get();
        auto monta = [&](QTabWidget* t, Fundo& janela) {
            t->setStyle(estilo);
            t->addTab(new QWidget, QStringLiteral("Primeira"));
            t->addTab(new QWidget, QStringLiteral("Segunda"));
            t->setTabPosition(QTabWidget::TabPosition(lado));
            t->setEnabled(habilitada);
            if (cores) {
                QPalette p = t->palette();
                const int alfa = translucida ? 170 : 255;
                for (QPalette::ColorRole r : {QPalette::Window, QPalette::Button, QPalette::Light, QPalette::Dark,
                                              QPalette::Shadow, QPalette::Base})
                    p.setColor(r, QColor(40 * int(r) % 256, 200 - 9 * int(r), 90 + 5 * int(r), alfa));
                t->setPalette(p);
            }
            t->setGeometry(7, 5, tamanho.width(), tamanho.height());
            janela.resize(tamanho + QSize(20, 16));
            janela.show();
            if (ativa) {
                QApplication::setActiveWindow(&janela);
                QTRY_VERIFY(janela.isActiveWindow());
            }
            QApplication::processEvents();
        };
        Fundo janelaNossa, janelaDela;
        auto* nossa = new ui::PageControl(&janelaNossa, QStringLiteral("pc"));
        monta(nossa, janelaNossa);
        const QImage pintada = janelaNossa.grab().toImage();
        janelaNossa.hide();
        auto* dela = new QTabWidget(&janelaDela);
        monta(dela, janelaDela);
        const QImage esperada = janelaDela.grab().toImage();
        QCOMPARE(pintada.size(), esperada.size());
        QVERIFY(pintada == esperada);

        // Whether the bands painted it (into an image, as into a window's).
        QStyleOptionTabWidgetFrame opcao;
        opcao.initFrom(nossa);
        opcao.rect = QRect(QPoint(), tamanho);
        opcao.shape = nossa->tabBar()->shape();
        QImage alvo(tamanho, QImage::Format_RGB32);
        QPainter p(&alvo);
        const bool faixas = ui::PaintTabPaneInBands(p, opcao, nossa);
        if (emFaixas >= 0) QCOMPARE(faixas, emFaixas == 1);
    }

    // The grids' scroll bars show what the toolkit's own bar shows, on screen and in a grab, as
    // they open, when painted again (from the kept look), after their position and range change,
    // hovered, disabled, in an inactive window, with colours of their own; under another style and
    // with translucent colours the style paints them.
    void scrollBarAsTheStylePaints_data() {
        QTest::addColumn<int>("orientacao");
        QTest::addColumn<int>("valor");
        QTest::addColumn<bool>("habilitada");
        QTest::addColumn<bool>("ativa");
        QTest::addColumn<int>("cores");  // 0 the style's, 1 opaque ones of its own, 2 translucent
        QTest::addColumn<bool>("proxy");
        QTest::addColumn<bool>("sobre");  // the pointer over the bar
        QTest::addColumn<int>("copia");   // whether it paints from a kept look (-1: either)
        const int v = int(Qt::Vertical), h = int(Qt::Horizontal);
        QTest::newRow("vertical, top") << v << 0 << true << true << 0 << false << false << 1;
        QTest::newRow("vertical, middle") << v << 500 << true << true << 0 << false << false << 1;
        QTest::newRow("vertical, end") << v << 1000 << true << true << 0 << false << false << 1;
        QTest::newRow("horizontal") << h << 300 << true << true << 0 << false << false << 1;
        QTest::newRow("disabled") << v << 200 << false << true << 0 << false << false << 1;
        QTest::newRow("inactive window") << v << 200 << true << false << 0 << false << false << 1;
        QTest::newRow("colours of its own") << v << 200 << true << true << 1 << false << false << 1;
        QTest::newRow("translucent colours") << v << 200 << true << true << 2 << false << false << -1;
        QTest::newRow("pointer over it") << v << 200 << true << true << 0 << false << true << 1;
        QTest::newRow("another style") << v << 200 << true << true << 0 << true << false << 0;
    }
    void scrollBarAsTheStylePaints() {
        QFETCH(int, orientacao);
        QFETCH(int, valor);
        QFETCH(bool, habilitada);
        QFETCH(bool, ativa);
        QFETCH(int, cores);
        QFETCH(bool, proxy);
        QFETCH(bool, sobre);
        QFETCH(int, copia);
        static const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        static QProxyStyle outro(QStringLiteral("Fusion"));
        QVERIFY(fusion);
        QStyle* estilo = proxy ? static_cast<QStyle*>(&outro) : fusion.get();
        struct Nossa : ui::ScrollBar {
            using ui::ScrollBar::ScrollBar;
            QStyleOptionSlider Opcao() const {
                QStyleOptionSlider o;
                initStyleOption(&o);
                o.subControls = QStyle::SC_All;
                return o;
            }
        };
        const QSize tamanho = orientacao == int(Qt::Vertical) ? QSize(14, 520) : QSize(610, 14);
        auto monta = [&](QScrollBar* b, Fundo& janela) {
            b->setStyle(estilo);
            b->setRange(0, 1000);
            b->setPageStep(30);
            b->setValue(valor);
            b->setEnabled(habilitada);
            if (cores) {
                QPalette p = b->palette();
                const int alfa = cores == 2 ? 150 : 255;
                for (QPalette::ColorRole r : {QPalette::Window, QPalette::Button, QPalette::Light, QPalette::Dark,
                                              QPalette::Mid, QPalette::Shadow, QPalette::Base, QPalette::Highlight})
                    p.setColor(r, QColor(40 * int(r) % 256, 200 - 9 * int(r), 90 + 5 * int(r), alfa));
                b->setPalette(p);
            }
            b->setGeometry(QRect(QPoint(7, 5), tamanho));
            janela.resize(tamanho + QSize(20, 16));
            janela.show();
            if (ativa) {
                QApplication::setActiveWindow(&janela);
                QTRY_VERIFY(janela.isActiveWindow());
            }
            // The pointer over the bar, or over the window beside it.
            QTest::mouseMove(&janela, sobre ? b->geometry().center() : QPoint(2, 2));
            QApplication::processEvents();
        };
        auto tela = [](QWidget& w) {
            return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        Fundo janelaNossa, janelaDela;
        auto* nossa = new Nossa(Qt::Orientation(orientacao), &janelaNossa);
        auto* dela = new QScrollBar(Qt::Orientation(orientacao), &janelaDela);
        monta(dela, janelaDela);
        const QImage esperada = tela(janelaDela), esperadaGrab = janelaDela.grab().toImage();
        janelaDela.hide();
        monta(nossa, janelaNossa);
        QVERIFY(tela(janelaNossa) == esperada);
        // Painted again: from the look kept, on screen and in a grab.
        nossa->update();
        QApplication::processEvents();
        QVERIFY(tela(janelaNossa) == esperada);
        QVERIFY(janelaNossa.grab().toImage() == esperadaGrab);
        // Whether the kept look paints it (into an image, as into a window's).
        QImage alvo(tamanho, QImage::Format_RGB32);
        {
            QPainter p(&alvo);
            const bool copiou = !sobre && ui::PaintScrollBarCopy(p, nossa->Opcao(), nossa);
            if (copia >= 0) QCOMPARE(copiou, copia == 1 && !sobre);
        }
        // Moved and with another range, both show the same again.
        janelaNossa.hide();
        for (QScrollBar* b : {static_cast<QScrollBar*>(nossa), dela}) {
            b->setRange(0, 4000);
            b->setValue(valor + 37);
        }
        janelaDela.show();
        QApplication::processEvents();
        const QImage movida = tela(janelaDela);
        janelaDela.hide();
        janelaNossa.show();
        QApplication::processEvents();
        QVERIFY(tela(janelaNossa) == movida);
    }

    // A window with page controls (one inside another's page, as the product editor has) is
    // painted once when it opens: the page controls' relayouts are done before its first paint.
    void windowWithPagesPaintedOnce() {
        ui::Form* f = ui::Form::Create<ui::Form>(nullptr, QStringLiteral("F_Abas"));
        orvex::ScopeExit livra([f] { f->Free(); });
        auto* raiz = new QVBoxLayout(f->Client());
        auto* fora = new ui::PageControl(f->Client(), QStringLiteral("fora"));
        raiz->addWidget(fora, 1);
        auto* primeira = new ui::TabSheet(fora, QStringLiteral("primeira"), QStringLiteral("Primeira"));
        new ui::TabSheet(fora, QStringLiteral("segunda"), QStringLiteral("Segunda"));
        auto* dentro = new ui::PageControl(primeira, QStringLiteral("dentro"));
        (new QVBoxLayout(primeira))->addWidget(dentro);
        new ui::TabSheet(dentro, QStringLiteral("a"), QStringLiteral("A"));
        new ui::TabSheet(dentro, QStringLiteral("b"), QStringLiteral("B"));
        f->resize(500, 400);
        struct Conta : QObject {
            QWidget* alvo = nullptr;
            int inteiras = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint && static_cast<QPaintEvent*>(e)->rect() == alvo->rect()) ++inteiras;
                return false;
            }
        } conta;
        conta.alvo = fora;
        fora->installEventFilter(&conta);
        int aoAbrir = -1;
        ui::Form::OnNextModal([&](ui::Form& j) {
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            aoAbrir = conta.inteiras;
            j.SetModalResult(app::mrCancel);
        });
        f->ShowModal();
        QCOMPARE(aoAbrir, 1);
    }

    // Tool bars lay their controls out in the order of their left edges; hidden ones
    // leave no gap.
    void toolBarLayout() {
        ui::ToolBar tb;
        auto* a = tb.Add(new ui::SpeedButton(nullptr, "A", "A"));
        auto* b = tb.Add(new ui::SpeedButton(nullptr, "B", "B"));
        auto* c = tb.Add(new ui::SpeedButton(nullptr, "C", "C"));
        QCOMPARE(QList<int>({a->x(), b->x(), c->x()}), QList<int>({0, 70, 140}));
        b->hide();
        QCOMPARE(c->x(), 70);
        b->show();
        tb.SetLeft(c, 0);
        QCOMPARE(c->x(), 0);
        QCOMPARE(a->x(), 70);
    }
};

QTEST_MAIN(UiTest)
#include "ui_tests.moc"
