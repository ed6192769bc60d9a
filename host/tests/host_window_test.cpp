// The host's invoice window as a clerk sees it, offscreen on the demo rows: the totals and
// dates in the module's formats, the window whole on a small screen, and the line that says
// where a print went.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>

#include "HostSession.h"
#include "InvoiceWindow.h"
#include "Module.h"
#include "orvex_testdb/gtest.h"
#include "orvex_testdb/paths.h"
#include "rdprint/TRDprint.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to sit in the
// namespace QString itself is in, which these macros open when Qt was built with one. With it a
// failed comparison shows the text in quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

class HostWindowTest : public orvex::testdb::DatabaseTest {
protected:
    // Loads the demo scripts once for the suite, as superuser and in name order, so that each run
    // builds the rows in the same sequence. An unreadable script throws, since tests on half the
    // rows would mislead.
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        if (!orvex::testdb::TestDatabase::available()) return;
        const QDir demo(QString::fromStdString(orvex::testdb::SourcePath("/db/demo")));
        for (const QString& name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(demo.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + name.toStdString());
            db().superuser().exec(f.readAll().toStdString());
        }
    }
    // One host session and one module for the suite, as a host keeps them.
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked again
        // here. A module_ already set means an earlier test did this work, and its session is
        // reused.
        if (IsSkipped() || module_) return;
        // libpq takes the host and user from these variables when the connection parameters leave
        // them out, so they are set before Connect.
        qputenv("PGHOST", qgetenv("ORVEX_PGHOST"));
        qputenv("PGUSER", QByteArray::fromStdString(db().login()));
        session_ = new HostSession;
        module_ = new Module;
        QString error;
        ASSERT_TRUE(session_->Connect(QString::fromStdString(db().name()), &error)) << error.toStdString();
        ASSERT_TRUE(module_->Load(Module::DefaultPath(), &error)) << error.toStdString();
        ASSERT_TRUE(session_->WriteSessionRows({}, &error)) << error.toStdString();
        module_->DBSync(session_->Conn());
        // A failed ASSERT returns from SetUp, so this line is reached only after DBSync has run.
        // TearDownTestSuite relies on that to decide whether LibExit is due.
        dbsync_ = true;
    }
    static void TearDownTestSuite() {
        // The module was handed the session's connection, so it is told to finish before the
        // session is deleted.
        if (dbsync_) module_->LibExit();
        delete session_;
        session_ = nullptr;
        DatabaseTest::TearDownTestSuite();
    }
    // The caller owns the window. Each test builds its own over the shared session and module.
    static InvoiceWindow* Janela() { return new InvoiceWindow(session_->Conn(), *module_); }
    inline static HostSession* session_ = nullptr;
    inline static Module* module_ = nullptr;  // kept loaded until the process ends
    inline static bool dbsync_ = false;
};

TEST_F(HostWindowTest, TotalsAndDatesInTheModulesFormat) {
    std::unique_ptr<InvoiceWindow> janela(Janela());
    InvoiceWindow& w = *janela;
    ASSERT_TRUE(w.Select(1001));
    auto* table = w.findChild<QTableWidget*>();
    ASSERT_TRUE(table);
    const int r = table->currentRow();
    ASSERT_GE(r, 0);
    EXPECT_EQ(table->item(r, 0)->text(), QStringLiteral("1001"));
    const QString valor = table->item(r, 4)->text();
    // Points group the thousands and a comma precedes two decimals: "1.234,56" matches, "1234,56"
    // and "0,5" do not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{3})*,\\d{2}$")).match(valor).hasMatch()) << valor.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$")).match(table->item(r, 3)->text()).hasMatch())
        << table->item(r, 3)->text().toStdString();
    // The alignment is a set of flags, so only the horizontal bit is tested and a vertical one may
    // be set as well.
    EXPECT_TRUE(table->item(r, 4)->textAlignment() & Qt::AlignRight);
}

// On a screen smaller than the window, the window fits it and stands whole on it.
TEST_F(HostWindowTest, OpensWholeOnTheScreen) {
    std::unique_ptr<InvoiceWindow> janela(Janela());
    InvoiceWindow& w = *janela;
    QWidget longe;
    // A 300 pixel wide neighbour starting 50 pixels before the right edge reaches about 250 pixels
    // past it. A window merely placed over it would stick out of the screen.
    longe.setGeometry(QApplication::primaryScreen()->availableGeometry().right() - 50, 10, 300, 200);
    w.PlaceOnScreen(&longe);
    w.show();
    const QRect area = w.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y() << " "
                                                  << w.frameGeometry().width() << "x" << w.frameGeometry().height();
    if (qEnvironmentVariableIsSet("ORVEX_SCREENS")) w.grab().save(qEnvironmentVariable("ORVEX_SCREENS") + "/host_notas.png");
}

// A print to a file says where the file is; one that printed nothing says so.
TEST_F(HostWindowTest, StatusSaysWhereThePrintWent) {
    std::unique_ptr<InvoiceWindow> janela(Janela());
    InvoiceWindow& w = *janela;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString antes = QDir::currentPath();
    // The first output below is a relative name, so the working directory decides where the PDF
    // lands.
    QDir::setCurrent(dir.path());
    auto* impressora = w.findChild<orvex::TRDprint*>();
    ASSERT_TRUE(impressora);
    impressora->OnSetup = [](orvex::TRDprint&) { return true; };  // the set-up dialog, answered
    ASSERT_TRUE(w.Select(1001));
    auto* layout = w.findChild<QComboBox*>();
    ASSERT_TRUE(layout);
    layout->setCurrentText(QStringLiteral("ex_imprime_nota_entrada_ambrenta"));
    auto* saida = w.findChild<QLineEdit*>();
    ASSERT_TRUE(saida);
    saida->setText(QStringLiteral("pdf:nota.pdf"));
    // The button is found by its caption, so changing that caption breaks this test at the ASSERT
    // below.
    QPushButton* imprimir = nullptr;
    for (auto* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Imprimir")) imprimir = b;
    ASSERT_TRUE(imprimir);
    imprimir->click();
    // The output was given as "nota.pdf", yet the status has to name the full path.
    const QString pdf = QFileInfo(dir.filePath(QStringLiteral("nota.pdf"))).absoluteFilePath();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(w.Status(), QStringLiteral("Impressa em PDF no arquivo %1").arg(pdf));
    saida->setText(QStringLiteral("texto:") + dir.filePath(QStringLiteral("nota.txt")));
    imprimir->click();
    EXPECT_EQ(w.Status(), QStringLiteral("Impressa como texto no arquivo %1").arg(dir.filePath(QStringLiteral("nota.txt"))));
    // The working directory belongs to the whole process, so it is put back before the temporary
    // directory is removed.
    QDir::setCurrent(antes);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORVEX_DIALOGS", "terminal");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
