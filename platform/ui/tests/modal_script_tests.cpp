// The dialog script and the modal windows nobody answered: under a test's script every way the
// module shows a modal window (a window's ShowModal, a dialog's exec(), app::ShowModal, a file
// dialog, a message box shown past the app layer) either takes the answer the test scripted or
// is refused at once, naming its title and text (as is one its answer left open); by default the refusal ends the process with
// them, so that a suite fails there instead of waiting for the watchdog.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "app/Application.h"
#include "app/Modal.h"
#include "ui/Form.h"

namespace {

// A dialog with a title and a line of text.
struct Dialogo : QDialog {
    explicit Dialogo(const QString& titulo, const QString& texto) {
        setWindowTitle(titulo);
        (new QVBoxLayout(this))->addWidget(new QLabel(texto, this));
    }
};

struct Recusa {
    QString titulo, texto;
};

}  // namespace

class ModalScriptTest : public QObject {
    Q_OBJECT

    app::DialogScript script;
    std::vector<Recusa> recusas;

private slots:
    void init() {
        script.Clear();
        recusas.clear();
        script.onUnscripted = [this](const QString& t, const QString& x) { recusas.push_back({t, x}); };
        app::SetDialogScript(&script);
        ui::Form::ClearModalHooks();
    }
    void cleanup() {
        app::SetDialogScript(nullptr);
        ui::Form::ClearModalHooks();
    }

    // Each way a modal window is shown, with nothing scripted: it returns as after a cancel and the
    // refusal names its title and text.
    void unscriptedModalsAreRefusedNamingThem_data() {
        QTest::addColumn<std::function<void()>>("mostra");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("a window's ShowModal") << std::function<void()>([] {
            auto* f = ui::Form::Create<ui::Form>();
            f->SetCaption(QStringLiteral("Janela sem resposta"));
            new QLabel(QStringLiteral("Gravar as alterações?"), f->Client());
            QCOMPARE(f->ShowModal(), 0);
            f->Free();
        }) << "Janela sem resposta" << "Gravar as alterações?";
        QTest::newRow("a window its hook left open") << std::function<void()>([] {
            auto* f = ui::Form::Create<ui::Form>();
            f->SetCaption(QStringLiteral("Código GTIN"));
            new QLabel(QStringLiteral("7891234567895"), f->Client());
            ui::Form::OnNextModal([](ui::Form&) {  // its save refused
                app::MessageDlg(QStringLiteral("permissão negada para a tabela produto_ean"), app::MsgType::Error, app::mbOK);
            });
            QCOMPARE(f->ShowModal(), 0);
            f->Free();
        }) << "Código GTIN"
           << "still open after its scripted answer: 7891234567895 (the last message shown: [Erro] permissão negada para a "
              "tabela produto_ean)";
        QTest::newRow("a dialog its answer left open") << std::function<void()>([] {
            app::CurrentDialogScript()->AnswerModal([](QWidget&) {});
            Dialogo d(QStringLiteral("Configuração"), QStringLiteral("Escolha a impressora"));
            QCOMPARE(d.exec(), int(QDialog::Rejected));
        }) << "Configuração" << "still open after its scripted answer: Escolha a impressora";
        QTest::newRow("a dialog's exec") << std::function<void()>([] {
            Dialogo d(QStringLiteral("Configuração"), QStringLiteral("Escolha a impressora"));
            QCOMPARE(d.exec(), int(QDialog::Rejected));
        }) << "Configuração" << "Escolha a impressora";
        QTest::newRow("app::ShowModal of a plain window") << std::function<void()>([] {
            QWidget w;
            w.setWindowTitle(QStringLiteral("Prévia"));
            new QLabel(QStringLiteral("Página 1 de 3"), &w);
            QCOMPARE(app::ShowModal(&w), 0);
        }) << "Prévia" << "Página 1 de 3";
        QTest::newRow("a message box past the app layer") << std::function<void()>([] {
            QMessageBox::warning(nullptr, QStringLiteral("Impressão"), QStringLiteral("A impressora não respondeu."));
        }) << "Impressão" << "A impressora não respondeu.";
        QTest::newRow("a file dialog") << std::function<void()>([] {
            QCOMPARE(QFileDialog::getOpenFileName(nullptr, QStringLiteral("Documento do produto"), QString(),
                                                  QStringLiteral("SomentePDF (*.pdf)"),
                                                  nullptr, QFileDialog::DontUseNativeDialog),
                     QString());
        }) << "Documento do produto" << "";
    }
    void unscriptedModalsAreRefusedNamingThem() {
        QFETCH(std::function<void()>, mostra);
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        mostra();
        QCOMPARE(recusas.size(), size_t(1));
        QCOMPARE(recusas[0].titulo, titulo);
        QVERIFY2(recusas[0].texto.contains(texto), qPrintable(recusas[0].texto));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // What the test scripted is taken: the next answer for a dialog, a window's own hook, and the
    // message dialogs of the app layer as always (recorded, the default button).
    void scriptedModalsTakeTheirAnswers() {
        QString visto;
        script.AnswerModal([&](QWidget& w) {
            visto = w.windowTitle();
            static_cast<QDialog&>(w).accept();
        });
        Dialogo d(QStringLiteral("Configuração"), QStringLiteral("Escolha a impressora"));
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QCOMPARE(visto, QStringLiteral("Configuração"));

        auto* f = ui::Form::Create<ui::Form>();
        f->SetCaption(QStringLiteral("Com gancho"));
        ui::Form::OnNextModal([](ui::Form& j) { j.SetModalResult(app::mrOk); });
        QCOMPARE(f->ShowModal(), int(app::mrOk));
        // shown again with nothing left: refused
        QCOMPARE(f->ShowModal(), 0);
        f->Free();

        QCOMPARE(app::MessageDlg(QStringLiteral("Confirma?"), app::MsgType::Confirmation, app::mbYesNo), int(app::mrYes));
        QCOMPARE(script.LastText(), QStringLiteral("Confirma?"));
        QCOMPARE(recusas.size(), size_t(1));
        QCOMPARE(recusas[0].titulo, QStringLiteral("Com gancho"));
        QVERIFY(script.modals.empty());
    }

    // The default refusal ends the process with the window's title and text: run in a process of
    // its own (this program, told by the environment to show the window).
    void theDefaultRefusalEndsTheProcessNamingTheWindow() {
        if (qEnvironmentVariableIsSet("ORVEX_MOSTRA_MODAL")) {
            app::DialogScript padrao;  // its default refusal
            app::SetDialogScript(&padrao);
            Dialogo d(QStringLiteral("Erro do banco"), QStringLiteral("permissão negada para a tabela produto_ean"));
            d.exec();
            QFAIL("the process went on past an unscripted modal window");
        }
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVEX_MOSTRA_MODAL"), QStringLiteral("1"));
        filho.setProcessEnvironment(env);
        filho.setProcessChannelMode(QProcess::MergedChannels);
        filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("theDefaultRefusalEndsTheProcessNamingTheWindow")});
        QVERIFY(filho.waitForStarted());
        QVERIFY2(filho.waitForFinished(120000), "the child waited for an answer");  // a bound, not a timing
        const QString saida = QString::fromUtf8(filho.readAll());
        QVERIFY2(filho.exitStatus() == QProcess::CrashExit || filho.exitCode() != 0, qPrintable(saida));
        QVERIFY2(saida.contains(QStringLiteral("Erro do banco")), qPrintable(saida));
        QVERIFY2(saida.contains(QStringLiteral("permissão negada para a tabela produto_ean")), qPrintable(saida));
        QVERIFY2(!saida.contains(QStringLiteral("the process went on")), qPrintable(saida));
    }
};

QTEST_MAIN(ModalScriptTest)
#include "modal_script_tests.moc"
