// Renders a conference listing of the demo products as the user sees it: the preview window
// (PNG) and the listing's first PDF page (PDF, then PNG through pdftoppm), on a test
// database holding the demo companies and products.
//
//   orvex_report_screens <folder>      (needs the private cluster: ORVEX_PGHOST)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <cstdio>

#include "TestBanco.h"
#include "U_Listagem.h"
#include "U_Preview.h"
#include "app/Application.h"
#include "db/Query.h"
#include "ui/Grid.h"
#include "orvex_testdb/paths.h"

namespace {

// Fills a test database from demo scripts, reads the products through one query and shows them in
// a grid, from which the report is built. The same report then goes out twice: as a PDF whose
// first page pdftoppm turns into a PNG, and as a picture of the preview window. Grid columns and
// report title must be ready before either output. Failures while rendering are gathered in one
// flag, so a failed PDF page does not keep the preview from being drawn.
bool CarregaDemo(TestBanco& banco, const char* nome) {
    QFile f(QString::fromStdString(orvex::testdb::SourcePath("/db/demo/")) + QString::fromLatin1(nome));
    if (!f.open(QIODevice::ReadOnly)) return false;
    try {
        banco.Admin(QString::fromUtf8(f.readAll()));  // the loader's demo rows
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report_screens: %s: %s\n", nome, e.what());
        return false;
    }
    return true;
}

// The null test comes first, so an empty picture and a path that can't be written both end in the
// same false. Success prints the path with width and height in pixels.
bool Grava(const QImage& img, const QString& arquivo) {
    if (img.isNull() || !img.save(arquivo, "PNG")) {
        std::fprintf(stderr, "report_screens: could not write %s\n", qPrintable(arquivo));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(arquivo), img.width(), img.height());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // QApplication takes the options it knows, such as -platform offscreen, out of argc and argv,
    // so argv[1] is still the folder when they come first.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvex_report_screens <folder>\n");
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(pasta);
    TestBanco banco;
    if (!banco.Abre()) {
        std::printf("report_screens: ORVEX_PGHOST is not set, nothing rendered\n");
        return 0;
    }
    for (const char* f : {"00_empresas.sql", "10_integracao.sql", "20_produtos.sql"})
        if (!CarregaDemo(banco, f)) return 1;
    // ON CONFLICT DO NOTHING keeps this from failing when the pair is already there.
    banco.Administra(QStringLiteral("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES (session_user, 1) "
                                    "ON CONFLICT DO NOTHING"));
    banco.Exec(QStringLiteral("CALL pkg_orvex.set_empresa(1)"));

    // The product list as its window shows it.
    db::Query q;
    // The fixed order decides which products land on the first page.
    q.SQL.Assign({"SELECT P.CODIGO_PRODUTO, P.DESCRICAO, P.CODIGO_UNIDADE_MEDIDA, P.CODIGO_FAMILIA,",
                  "       P.CODIGO_BARRA, P.NUMERO_REVISAO",
                  "  FROM ORVEX_VEN.PRODUTO P",
                  " ORDER BY P.CODIGO_PRODUTO"});
    q.Open();
    // Locals are destroyed in reverse, so the grid goes before this source, and the source before
    // the query it points to.
    db::DataSource ds(&q);
    ui::DBGrid grade;
    grade.SetDataSource(&ds);
    grade.AddColumn("CODIGO_PRODUTO", "Código", 60);
    grade.AddColumn("DESCRICAO", "Descrição", 260);
    grade.AddColumn("CODIGO_UNIDADE_MEDIDA", "Und", 40).Alignment = Qt::AlignHCenter;
    grade.AddColumn("CODIGO_FAMILIA", "Família", 60);
    grade.AddColumn("CODIGO_BARRA", "Código de Barras", 120);
    grade.AddColumn("NUMERO_REVISAO", "Revisão", 60);
    // All headers go left first and the exceptions follow: columns 0, 3 and 5 right, 2 centred,
    // which leaves 1 and 4 left. Run after them, the loop would undo them.
    for (int i = 0; i < grade.ColumnDefCount(); ++i) grade.Column(i).HeaderAlignment = Qt::AlignLeft;
    grade.Column(0).HeaderAlignment = grade.Column(3).HeaderAlignment = grade.Column(5).HeaderAlignment = Qt::AlignRight;
    grade.Column(2).HeaderAlignment = Qt::AlignHCenter;
    grade.ColumnsChanged();

    TF_Listagem listagem;
    listagem.CriaRelatorio(&grade);
    listagem.QRLabel1->Caption = QStringLiteral("Listagem Produtos");
    bool ok = true;

    // The first page of its PDF.
    const QString pdf = QDir(pasta).filePath(QStringLiteral("listing.pdf"));
    listagem.ExportPdf(pdf);
    QProcess ppm;
    const QString base = QDir(pasta).filePath(QStringLiteral("listing_pdf_page"));
    // With -singlefile the output is named base.png, without a page number. At 80 dots per inch a
    // page 210 mm wide gives about 661 pixels.
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
    // waitForFinished is false when the program can't start or takes over 60 seconds, and the exit
    // code is then not read.
    ok &= ppm.waitForFinished(60000) && ppm.exitCode() == 0;
    if (ok) std::printf("%s.png (pdftoppm)\n", qPrintable(base));
    QFile::remove(pdf);

    // The preview window.
    app::DialogScript script;
    app::SetDialogScript(&script);
    F_Preview = ui::Form::Create<TF_Preview>();
    // A maximized window would not keep the size asked for next, so the state is cleared first.
    F_Preview->setWindowState(Qt::WindowNoState);
    F_Preview->resize(1000, 720);
    // Registered before Execute, which shows the window. Pending layout and paint events run
    // before the grab, and Close then lets Execute return.
    ui::Form::OnNextModal([&](ui::Form& f) {
        QApplication::processEvents();
        ok &= Grava(f.grab().toImage(), QDir(pasta).filePath(QStringLiteral("preview_window.png")));
        f.Close();
    });
    F_Preview->Execute(&listagem);
    F_Preview->Free();
    F_Preview = nullptr;
    app::SetDialogScript(nullptr);
    return ok ? 0 : 1;
}
