// The shared search dialogs at start-up and shut-down: the four exist, hidden, after the
// start-up block; the shut-down frees three of them and leaves the fourth with the
// application object.
#include <QPointer>
#include <QTest>

#include "C_PesquisaGlobal.h"
#include "C_PesquisaGlobal2.h"
#include "C_PesquisaGlobal5.h"
#include "C_PesquisaGlobal5Report.h"
#include "Library.h"

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void searchDialogsLifecycle() {
        shell::EnsureStarted();
        QVERIFY(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 && F_PesquisaGlobal5Report);
        for (QWidget* w : std::initializer_list<QWidget*>{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                                          F_PesquisaGlobal5Report})
            QVERIFY(!w->isVisible());
        QPointer<QWidget> p1(F_PesquisaGlobal), p2(F_PesquisaGlobal2), p5(F_PesquisaGlobal5),
            relatorio(F_PesquisaGlobal5Report);
        shell::Finaliza();
        QVERIFY(!F_PesquisaGlobal && !F_PesquisaGlobal2 && !F_PesquisaGlobal5);
        QVERIFY(!p1 && !p2 && !p5);
        QVERIFY(relatorio);
        QCOMPARE(F_PesquisaGlobal5Report, relatorio.data());
        shell::ApplicationObject::Instance().FreeAll();
        QVERIFY(!relatorio);
    }
};

QTEST_MAIN(StartupTest)
#include "startup_tests.moc"
