// The component's set-up dialog and preview window, driven as a user would.
#include "rdprint/PreviewWindow.h"
#include "rdprint/SetupDialog.h"
#include "rdprint/TRDprint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace orvex;

namespace {
// Runs f on the modal window as soon as it is shown.
template <class Janela>
void QuandoAbrir(std::function<void(Janela*)> f) {
    // The calls that open these windows block until the window closes, so this has to be queued
    // beforehand: the zero timer fires from the window's own event loop. The callback is copied
    // into the lambda because this function returns before it runs.
    QTimer::singleShot(0, [f] {
        auto* j = qobject_cast<Janela*>(QApplication::activeModalWidget());
        // A null here means no modal window is up or it is of another type. The check returns from
        // the lambda alone, so f is never called with a null pointer.
        QVERIFY(j);
        f(j);
    });
}

// Matches the caption or the object name, so tests can pass either; the first match wins, and null
// means there is none.
QPushButton* Botao(QWidget* w, const QString& texto) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == texto || b->objectName() == texto) return b;
    return nullptr;
}
}  // namespace

class DialogosImpressora : public QObject {
    Q_OBJECT
private slots:
    void setupCanceladoNaoMudaNada() {
        TRDprint rd;
        rd.Destino = TDestino::Texto;
        QuandoAbrir<TRDprintSetup>([](TRDprintSetup* d) {
            // Looked up by the enum value stored as item data, so the order and captions of the
            // list don't matter.
            d->Destino()->setCurrentIndex(d->Destino()->findData(int(TDestino::Pdf)));
            d->Alvo()->setText("/tmp/x.pdf");
            Botao(d, "Cancelar")->click();
        });
        QVERIFY(!rd.Setup());
        QCOMPARE(rd.Destino, TDestino::Texto);
        // A cancelled dialog counts as shown too.
        QCOMPARE(rd.SetupsMostrados(), 1);
    }

    void setupAceitoAplicaDestino() {
        TRDprint rd;
        QuandoAbrir<TRDprintSetup>([](TRDprintSetup* d) {
            d->Destino()->setCurrentIndex(d->Destino()->findData(int(TDestino::EscPArquivo)));
            d->Alvo()->clear();
            Botao(d, "OK")->click();  // a file destination needs a file: stays open
            QVERIFY(d->isVisible());
            QCOMPARE(d->findChild<QLabel*>("aviso")->text(), QString("Informe o arquivo de saída."));
            d->Alvo()->setText("/tmp/nota.prn");
            d->Visualizar()->setChecked(true);
            Botao(d, "OK")->click();
        });
        QVERIFY(rd.Setup());
        QCOMPARE(rd.Destino, TDestino::EscPArquivo);
        QCOMPARE(rd.Arquivo, QString("/tmp/nota.prn"));
        QVERIFY(rd.OpcoesPreview.Preview);

        // The timer fires once, so the second dialog needs its own callback. Reusing rd shows that
        // choosing a queue sets Fila and leaves the earlier Arquivo alone.
        QuandoAbrir<TRDprintSetup>([](TRDprintSetup* d) {
            d->Destino()->setCurrentIndex(d->Destino()->findData(int(TDestino::EscPFila)));
            d->Alvo()->setText("matricial");
            Botao(d, "OK")->click();
        });
        QVERIFY(rd.Setup());
        QCOMPARE(rd.Destino, TDestino::EscPFila);
        QCOMPARE(rd.Fila, QString("matricial"));
        QCOMPARE(rd.Arquivo, QString("/tmp/nota.prn"));  // kept for another time
    }

    void previewMostraPaginasSalvaPdfEImprime() {
        QTemporaryDir dir;
        TRDprint rd;
        rd.TamanhoQteLinhas = 20;
        rd.TamanhoQteColunas = 60;
        rd.OpcoesPreview.Preview = true;
        rd.Destino = TDestino::Texto;
        rd.Arquivo = dir.filePath("impresso.txt");
        rd.Abrir();
        rd.ImpF(2, 10, "NOTA 000123", TEstilo::Expandido);
        rd.Imp(5, 2, "Página um");
        rd.NovaPagina();
        rd.Imp(5, 2, "Página dois");
        // Capturing by reference works because the callback runs inside rd.Fechar() below, while
        // dir and rd are still alive.
        QuandoAbrir<TRDprintPreview>([&](TRDprintPreview* p) {
            auto* rotulo = p->findChild<QLabel*>("pagina");
            QCOMPARE(rotulo->text(), QString("Página 1 de 2"));
            QVERIFY(!Botao(p, "anterior")->isEnabled());
            p->grab().save(dir.filePath("preview.png"));
            Botao(p, "proxima")->click();
            QCOMPARE(rotulo->text(), QString("Página 2 de 2"));
            QVERIFY(!Botao(p, "proxima")->isEnabled());
            // Saving the PDF leaves the window open and the job unprinted, so the print button can
            // still be used afterwards.
            QVERIFY(p->SalvaPdf(dir.filePath("nota.pdf")));
            QVERIFY(!QFile::exists(rd.Arquivo));  // nothing printed yet
            Botao(p, "imprimir")->click();
        });
        // Shows the preview and returns once it is closed; by then the print button has written
        // the text file read below.
        rd.Fechar();
        QVERIFY(!rd.Aberto());
        QFile impresso(rd.Arquivo);
        QVERIFY(impresso.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(impresso.readAll());
        QVERIFY(texto.contains("Página dois"));
        // The form feed separates the two pages in the text output.
        QVERIFY(texto.contains("\f"));
        QFile pdf(dir.filePath("nota.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(4) == "%PDF");
        // Copies the page image to the path in the variable before the temporary directory is
        // deleted with dir. QFile::copy doesn't overwrite, so an existing file there is kept.
        if (qEnvironmentVariableIsSet("ORVEX_KEEP_PREVIEW"))
            QFile::copy(dir.filePath("preview.png"), qEnvironmentVariable("ORVEX_KEEP_PREVIEW"));
    }

    void previewFechadoSemImprimir() {
        TRDprint rd;
        int impressos = 0;
        rd.OnImpresso = [&](const TTrabalho&) { ++impressos; };
        rd.OpcoesPreview.Preview = true;
        rd.Abrir();
        rd.Imp(1, 1, "x");
        QuandoAbrir<TRDprintPreview>([](TRDprintPreview* p) { Botao(p, "fechar")->click(); });
        rd.Fechar();
        QCOMPARE(impressos, 0);
        // The job outlives a preview closed without printing.
        QVERIFY(rd.UltimoTrabalho());
    }
};

QTEST_MAIN(DialogosImpressora)
#include "rdprint_dialog_tests.moc"
