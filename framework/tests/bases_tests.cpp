// The plain window and dialog bases and the control helpers, on datasets held in memory.
#include <QApplication>
#include <QFormLayout>
#include <QVBoxLayout>
#include <QTest>

#include "C_DetailGrid5.h"
#include "C_Filter.h"
#include "C_Filter5.h"
#include "C_Form5.h"
#include "MemDataSet.h"
#include "TestBanco.h"
#include "U_ORVEX_Controles.h"
#include "app/Application.h"
#include "app/Language.h"
#include "ui/DBControls.h"
#include "ui/Grid.h"

using uitest::MemDataSet;

namespace {

// Shows a window and waits until it is the active one. The tests read QApplication::focusWidget()
// and send keys to the focused control, and keyboard focus exists only in the active window.
void Ativa(QWidget* w) {
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

}  // namespace

// Drives real windows with simulated keys and clicks, over rows held in memory. Message boxes go
// to the shared script, which records their text and type for the test to read back. A modal
// window blocks its caller, so what happens inside one is registered with OnNextModal before
// ShowModal is called.
class BasesTest : public QObject {
    Q_OBJECT
    app::DialogScript script;

private slots:
    // Runs before each test. Besides a clean script, it drops modal hooks, so that one registered
    // by a test that ended early cannot fire in the next test's ShowModal.
    void init() {
        script.Clear();
        app::SetDialogScript(&script);
        ui::Form::ClearModalHooks();
    }
    // The script is a member of this object, so the application's pointer to it is taken back
    // after each test.
    void cleanup() { app::SetDialogScript(nullptr); }

    // Enter moves on from an edit, starts a new line in a memo of a plain window, moves on
    // from a memo of a TFilter5 dialog, and walks a data grid's columns round.
    void enterKey() {
        // A single row with three columns: enough to see Enter step from one column to the next
        // and wrap after the last.
        MemDataSet ds({{"A", uitest::Text}, {"B", uitest::Text}, {"C", uitest::Text}}, {{"1", "2", "3"}});
        ds.Open();
        db::DataSource src(&ds);

        // The controls are created in the order they are laid out, e1, memo, grid, e2. Qt's
        // default tab order follows creation, so keep both orders the same when adding a control.
        auto* plain = ui::Form::Create<TF_Single_Form5>();
        auto* l = new QVBoxLayout(plain->Client());
        auto* e1 = new ui::Edit(plain->Client(), "e1");
        auto* memo = new ui::Memo(plain->Client(), "memo");
        auto* grid = new ui::DBGrid(plain->Client(), "DBGrid1");
        grid->SetDataSource(&src);
        auto* e2 = new ui::Edit(plain->Client(), "e2");
        for (QWidget* w : {static_cast<QWidget*>(e1), static_cast<QWidget*>(memo), static_cast<QWidget*>(grid),
                           static_cast<QWidget*>(e2)})
            l->addWidget(w);
        Ativa(plain);
        e1->setFocus();
        QTest::keyClick(e1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), memo);
        // Typing on both sides of Enter shows that the key went into the text as a line break and
        // that the memo kept the focus.
        QTest::keyClicks(memo, "a");
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "b");
        QCOMPARE(memo->Text(), QString("a\nb"));
        QCOMPARE(QApplication::focusWidget(), memo);
        grid->setFocus();
        // From column 1, Enter goes to 2, the last, and then to 0. The focus must still be in the
        // grid afterwards, not in e2.
        grid->SetSelectedIndex(1);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->SelectedIndex(), 2);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->SelectedIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), grid);
        plain->Free();

        // The same key in a memo of this dialog leaves the text at "x", with no line break added,
        // and takes the focus to e5.
        auto* dlg = ui::Form::Create<TFilter5>();
        auto* l5 = new QVBoxLayout(dlg->Client());
        auto* m5 = new ui::Memo(dlg->Client(), "m5");
        auto* e5 = new ui::Edit(dlg->Client(), "e5");
        l5->addWidget(m5);
        l5->addWidget(e5);
        Ativa(dlg);
        m5->setFocus();
        QTest::keyClicks(m5, "x");
        QTest::keyClick(m5, Qt::Key_Return);
        QCOMPARE(m5->Text(), QString("x"));
        QCOMPARE(QApplication::focusWidget(), e5);
        dlg->Free();
    }

    // Esc closes a plain window through Sair1.
    void escClosesPlainWindow() {
        auto* f = ui::Form::Create<TF_Single_Form5>();
        auto* e = new ui::Edit(f->Client(), "e");
        (new QVBoxLayout(f->Client()))->addWidget(e);
        f->SetActiveControl(e);
        // Set inside the hook, so that the test also fails if the window closed without the hook
        // having run.
        bool visto = false;
        ui::Form::OnNextModal([&](ui::Form& w) {
            visto = true;
            // With no focused control the key goes to the window itself, since keyClick needs a
            // widget to send to.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
        });
        f->ShowModal();
        QVERIFY(visto);
        QVERIFY(!f->isVisible());
        // The name is still set after the window closes and is empty once Free() has returned, so
        // this comparison has to come before the Free().
        QCOMPARE(NomeUltimaTelaExibida, f->Name());
        f->Free();
        QVERIFY(NomeUltimaTelaExibida.isEmpty());
    }

    // OK in a TFilter5 dialog returns OK with the focused edit's value already in its field;
    // the TFilter base closes with Cancel unless the derived dialog sets OK.
    void dialogResults() {
        MemDataSet ds({{"MOTIVO", uitest::Text}}, {{"antigo"}});
        ds.Open();
        db::DataSource src(&ds);
        auto* dlg = ui::Form::Create<TFilter5>();
        auto* ed = new ui::DBEdit(dlg->Client(), "edtMotivo");
        ed->Bind(&src, "MOTIVO");
        (new QVBoxLayout(dlg->Client()))->addWidget(ed);
        dlg->SetActiveControl(ed);
        // The edit has the focus when the button is clicked, and the test itself never moves it
        // away. The typed text must therefore reach the field through the dialog's own OK;
        // otherwise the field would still hold "antigo".
        ui::Form::OnNextModal([&](ui::Form&) {
            Digita(ed, "novo motivo");
            QTest::mouseClick(dlg->SpeedButton2, Qt::LeftButton);
        });
        QCOMPARE(dlg->ShowModal(), int(app::mrOk));
        QCOMPARE(ds.FieldByName("MOTIVO").AsString(), QString("novo motivo"));
        dlg->Free();

        struct ComOK : TFilter {
            void B_OKClick() override {
                // The base handler runs first and the result is set after it, so mrOk is what
                // ShowModal returns. The same click on a plain TFilter gives mrCancel, which the
                // first turn of the loop below checks.
                TFilter::B_OKClick();
                SetModalResult(app::mrOk);
            }
        };
        for (bool ok : {false, true}) {
            TFilter* f = ok ? ui::Form::Create<ComOK>() : ui::Form::Create<TFilter>();
            ui::Form::OnNextModal([f](ui::Form&) { QTest::mouseClick(f->B_OK, Qt::LeftButton); });
            QCOMPARE(f->ShowModal(), ok ? int(app::mrOk) : int(app::mrCancel));
            f->Free();
        }
    }

    // The record base's two questions follow the module's language.
    void detailGrid5Texts() {
        app::LangDispatcher d;
        app::SetActiveDispatcher(&d);
        // A dispatcher whose language was never set gives the Portuguese text. Index 0 is the
        // question about deleting, 1 the one about saving.
        QCOMPARE(TF_DetailGrid5::Texto(0), QString("Deseja excluir registro?"));
        d.SetActiveLanguage(2);
        QCOMPARE(TF_DetailGrid5::Texto(1), QString("Desea gravar el registro?"));
        d.SetActiveLanguage(3);
        QCOMPARE(TF_DetailGrid5::Texto(0), QString("Do you delete record?"));
        QCOMPARE(TF_DetailGrid5::Texto(1), QString("Do you save record?"));
        // The dispatcher is a local variable, so it must be withdrawn before the test returns. The
        // check after it shows that the Portuguese text is also the answer when there is no
        // dispatcher.
        app::SetActiveDispatcher(nullptr);
        QCOMPARE(TF_DetailGrid5::Texto(1), QString("Dados alterados. Deseja gravar o registro?"));
    }

    // Tagged 2, 0, 1 the controls are laid out 0, 1, 2; an invisible one leaves no gap;
    // a repeated tag is not moved.
    void organizaToolBar() {
        ui::ToolBar tb;
        auto* a = tb.Add(new ui::SpeedButton(nullptr, "A", "A"));
        auto* b = tb.Add(new ui::SpeedButton(nullptr, "B", "B"));
        auto* c = tb.Add(new ui::SpeedButton(nullptr, "C", "C"));
        auto* d = tb.Add(new ui::SpeedButton(nullptr, "D", "D"));
        ui::SetTag(a, 2);
        ui::SetTag(b, 0);
        ui::SetTag(c, 1);
        ui::SetTag(d, 3);
        OrganizaToolBar(&tb);
        // Each place is 70 wide: b with tag 0 stands at 0, c at 70, a at 140 and d at 210.
        QCOMPARE(QList<int>({b->x(), c->x(), a->x(), d->x()}), QList<int>({0, 70, 140, 210}));
        // The toolbar is never shown, so isVisible() is false for all its buttons. What sets c
        // apart is the explicit hide(): a moves from 140 to 70 and d from 210 to 140.
        c->hide();
        OrganizaToolBar(&tb);
        QCOMPARE(QList<int>({b->x(), a->x(), d->x()}), QList<int>({0, 70, 140}));
    }

    // The required-field check: a field on the second page gets its page forward, the focus
    // and its label's text in the message; a text of blanks counts as filled.
    void camposObrigatorios() {
        // The one row covers three cases: CODIGO has a value, NOME only blanks, and OBS is null.
        MemDataSet ds({{"CODIGO", uitest::Numeric}, {"NOME", uitest::Text}, {"OBS", uitest::Text}},
                      {{"1", "   ", std::nullopt}});
        ds.Open();
        db::DataSource src(&ds);
        auto* f = ui::Form::Create<TF_Single_Form5>();
        auto* pc = new ui::PageControl(f->Client(), "PageControl1");
        auto* p1 = new ui::TabSheet(pc, "TabSheet1", "Geral");
        auto* p2 = new ui::TabSheet(pc, "TabSheet2", "Observações");
        auto* fl1 = new QFormLayout(p1);
        auto* edCodigo = new ui::DBEdit(p1, "edCodigo");
        edCodigo->Bind(&src, "CODIGO");
        auto* edNome = new ui::DBEdit(p1, "edNome");
        edNome->Bind(&src, "NOME");
        // The ampersand marks the shortcut letter and must not reach the message, which is
        // expected to say "Código".
        fl1->addRow(ui::MakeLabel(p1, "lblCodigo", "&Código", edCodigo), edCodigo);
        fl1->addRow(ui::MakeLabel(p1, "lblNome", "Nome", edNome), edNome);
        // The memo sits in a panel inside the page, so finding its page takes more than a look at
        // its direct parent.
        auto* panel = new ui::Panel(p2, "Panel1");
        auto* fl2 = new QFormLayout(panel);
        auto* memo = new ui::DBMemo(panel, "DBMemo1");
        memo->Bind(&src, "OBS");
        fl2->addRow(ui::MakeLabel(panel, "lblObs", "Observação geral", memo), memo);
        (new QVBoxLayout(p2))->addWidget(panel);
        (new QVBoxLayout(f->Client()))->addWidget(pc);
        Ativa(f);

        // The field name is matched with its case: "OBS" finds the memo and "obs" finds nothing.
        QCOMPARE(LocalizaControlePorCampo(f, "OBS"), static_cast<QWidget*>(memo));
        QCOMPARE(LocalizaControlePorCampo(f, "obs"), static_cast<QWidget*>(nullptr));
        QCOMPARE(LocalizaRotulo(f, edNome)->objectName(), QString("lblNome"));

        bool abortou = false;
        try {
            // The blanks in NOME pass, so the check gets as far as OBS before it shows its message
            // and aborts.
            VerificaCamposObrigatorios(ds, {"CODIGO", "NOME", "OBS"}, f);
        } catch (const orvex::EAbort&) {
            abortou = true;
        }
        QVERIFY(abortou);
        QCOMPARE(pc->ActivePage(), p2);
        QCOMPARE(QApplication::focusWidget(), memo);
        QCOMPARE(script.LastText(), QString("Atenção! O Campo Observação geral deve ser preenchido. Por favor verifique!"));
        QCOMPARE(script.shown.back().type, app::MsgType::Error);

        // Now OBS is filled and CODIGO is null, while the second page is still in front from the
        // first refusal. The check must bring the first page back.
        ds.Edit();
        ds.FieldByName("OBS").SetAsString("ok");
        ds.FieldByName("CODIGO").Clear();
        // Emptied so that the text read below can only come from the second refusal.
        script.Clear();
        QVERIFY_THROWS_EXCEPTION(orvex::EAbort, VerificaCamposObrigatorios(ds, {"NOME", "CODIGO"}, f));
        QCOMPARE(pc->ActivePage(), p1);
        QCOMPARE(script.LastText(), QString("Atenção! O Campo Código deve ser preenchido. Por favor verifique!"));
        ds.FieldByName("CODIGO").SetAsString("7");
        VerificaCamposObrigatorios(ds, {"NOME", "CODIGO", "OBS"}, f);  // all filled
        // A name the dataset does not have raises a dataset error, not the silent abort used for
        // an empty field.
        QVERIFY_THROWS_EXCEPTION(db::DataSetError, VerificaCamposObrigatorios(ds, {"NADA"}, f));
        f->Free();
    }
};

// Creates the QApplication that widgets need. The moc include after it is required because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(BasesTest)
#include "bases_tests.moc"
