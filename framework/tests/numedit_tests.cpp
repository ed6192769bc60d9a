// TNumEdit: the key sequences, the text-to-value reading, the unfocused display and the
// range check, with the machine's locale set to one that writes numbers otherwise.
#include <QApplication>
#include <QLocale>
#include <QVBoxLayout>
#include <QTest>

#include "NumEdit.h"
#include "app/Application.h"
#include "ui/Form.h"

class NumEditTest : public QObject {
    Q_OBJECT

    ui::Form* f = nullptr;
    TNumEdit* ed = nullptr;
    ui::Edit* outro = nullptr;

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        f = ui::Form::Create<ui::Form>();
        auto* l = new QVBoxLayout(f->Client());
        ed = new TNumEdit(f->Client(), QStringLiteral("edtQuantidade"));
        outro = new ui::Edit(f->Client(), QStringLiteral("edtOutro"));
        l->addWidget(ed);
        l->addWidget(outro);
        f->resize(260, 90);
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
    }
    void cleanupTestCase() { f->Free(); }
    void init() {
        ed->MinValue = ed->MaxValue = 0;
        ed->OnOutOfRange = nullptr;
        ed->SetShowSeparator(true);
        outro->setFocus();
    }

    // Each row: decimals, text and cursor before (-1: at the end; -2: all selected), the keys
    // typed ('<' is Backspace), the text and cursor after (-1: not checked), beeps.
    void keys_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursorAfter");
        QTest::addColumn<int>("beeps");
        QTest::newRow("typing 1234,5") << 2 << "" << -2 << "1234,5" << "1234,5" << -1 << 0;
        QTest::newRow("dot is the separator") << 2 << "12" << -1 << ".5" << "12,5" << -1 << 0;
        QTest::newRow("no separator without decimals") << 0 << "12" << -1 << "." << "12" << -1 << 1;
        QTest::newRow("third decimal at the end") << 2 << "5,25" << -1 << "7" << "5,25" << -1 << 1;
        QTest::newRow("third decimal after the separator") << 2 << "5,25" << 2 << "7" << "5,72" << 3 << 0;
        QTest::newRow("minus on 12") << 2 << "12" << 1 << "-" << "-12" << 2 << 0;
        QTest::newRow("minus on -12") << 2 << "-12" << 2 << "-" << "12" << 1 << 0;
        QTest::newRow("minus on zero") << 2 << "0,00" << 1 << "-" << "0,00" << 1 << 0;
        QTest::newRow("minus over everything") << 2 << "12" << -2 << "-" << "-" << -1 << 0;
        QTest::newRow("nothing before the minus") << 2 << "-12" << 0 << "5" << "-12" << 0 << 1;
        QTest::newRow("second separator jumps") << 2 << "12,5" << 1 << "," << "12,5" << 3 << 0;
        QTest::newRow("separator cuts the decimals") << 2 << "12345" << 2 << "," << "12,34" << 3 << 0;
        QTest::newRow("letters refused") << 2 << "12" << -1 << "a" << "12" << -1 << 1;
        QTest::newRow("backspace in full decimals") << 2 << "5,25" << 3 << "<" << "5,5" << 2 << 0;
    }
    void keys() {
        QFETCH(int, decimals);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        QFETCH(int, cursorAfter);
        QFETCH(int, beeps);
        ed->SetDecimals(decimals);
        ed->setFocus();
        ed->setText(before);
        if (cursor == -2) ed->selectAll();
        else ed->setCursorPosition(cursor == -1 ? int(before.size()) : cursor);
        const int beepsBefore = ui::BeepCount();
        for (QChar k : keys) {
            if (k == QLatin1Char('<')) QTest::keyClick(ed, Qt::Key_Backspace);
            else QTest::keyClicks(ed, QString(k));
        }
        QCOMPARE(ed->text(), after);
        if (cursorAfter >= 0) QCOMPARE(ed->cursorPosition(), cursorAfter);
        QCOMPARE(ui::BeepCount() - beepsBefore, beeps);
    }

    void textToValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("negative") << "-12,3" << -12.3;
        QTest::newRow("minus elsewhere") << "12-3" << 123.0;
        QTest::newRow("thousands") << "1.234,50" << 1234.5;
        QTest::newRow("second separator dropped") << "1,2,3" << 1.23;
        QTest::newRow("no digits") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    void textToValue() {
        QFETCH(QString, text);
        QFETCH(double, value);
        ed->setText(text);
        QCOMPARE(ed->Value(), value);
    }

    // Typed 1234,5 shows as typed while focused and with the module's separators after.
    void displayAfterLeaving() {
        ed->SetDecimals(2);
        ed->setFocus();
        QTest::keyClicks(ed, "1234,5");
        QCOMPARE(ed->text(), QString("1234,5"));
        QTest::keyClick(ed, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), outro);
        QCOMPARE(ed->DisplayText(), QString("1.234,50"));
        ed->SetShowSeparator(false);
        QCOMPARE(ed->DisplayText(), QString("1234,50"));
        ed->setFocus();
        QCOMPARE(ed->text(), QString("1234,50"));  // fixed notation while editing
        QCOMPARE(ed->selectedText(), ed->text());
        ed->SetValue(-0.004);
        QCOMPARE(ed->text(), QString("0,00"));
    }

    // Out of range the focus stays and OnOutOfRange runs; in range it leaves.
    void range() {
        ed->SetDecimals(0);
        ed->MinValue = 1;
        ed->MaxValue = 10;
        int calls = 0;
        ed->OnOutOfRange = [&](QObject*) { ++calls; };
        ed->setFocus();
        ed->SetValue(0);
        QTest::keyClick(ed, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ed);
        QCOMPARE(calls, 1);
        QCOMPARE(ed->selectedText(), ed->text());
        QTest::keyClicks(ed, "5");
        QTest::keyClick(ed, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), outro);
        QCOMPARE(calls, 1);
        QCOMPARE(ed->Value(), 5.0);
    }
};

QTEST_MAIN(NumEditTest)
#include "numedit_tests.moc"
