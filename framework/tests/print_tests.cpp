// The print base's guarded buttons, the spreadsheet and PDF exports (read back with openpyxl
// and pdftotext), the export window and the preview window's keys.
#include <ctime>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "C_Print_Form5.h"
#include "MemDataSet.h"
#include "TestBanco.h"
#include "U_Listagem5.h"
#include "U_Preview.h"
#include "U_RelatorioExportar.h"
#include "app/Application.h"
#include "db/Query.h"
#include "ui/Grid.h"

using uitest::MemDataSet;

namespace {

// Items of a stock list: a code of digits with leading zeros (a text), a description, a
// price, a date, a quantity, and a row with empty values.
std::unique_ptr<MemDataSet> Itens(int linhas = 3) {
    std::vector<std::vector<std::optional<QString>>> rows;
    for (int i = 1; i <= linhas; ++i)
        rows.push_back({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Item %1 ação").arg(i),
                        QStringLiteral("%1.25").arg(i * 100), QStringLiteral("2024-01-%1 00:00:00").arg(i + 10),
                        QString::number(i * 7)});
    rows.push_back({QStringLiteral("009999"), std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    auto ds = std::make_unique<MemDataSet>(std::vector<MemDataSet::Col>{{"codigo", uitest::Text},
                                                                         {"descricao", uitest::Text},
                                                                         {"preco", uitest::Numeric},
                                                                         {"entrada", uitest::Timestamp},
                                                                         {"quantidade", uitest::Int4}},
                                           std::move(rows));
    ds->Open();
    ds->FieldByName("DESCRICAO").DisplayLabel = QStringLiteral("Descrição");
    return ds;
}

// A listing of the items, as a list window builds it.
struct Listagem {
    std::unique_ptr<MemDataSet> ds;
    db::DataSource src;
    ui::DBGrid grid;
    TF_Listagem5 rel;
    explicit Listagem(int linhas = 3) : ds(Itens(linhas)) {
        src.SetDataSet(ds.get());
        grid.SetDataSource(&src);
        grid.AddColumn("CODIGO", "Código", 70);
        grid.AddColumn("DESCRICAO", "Descrição", 220);
        grid.AddColumn("PRECO", "Preço", 90).DisplayFormat = "#,##0.00";
        grid.AddColumn("ENTRADA", "Entrada", 90);
        grid.ColumnsChanged();
        rel.CriaRelatorio(&grid);
        rel.QRLabel1->Caption = QStringLiteral("Listagem de Itens");
    }
};

QString PdfTexto(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray Conteudo(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

void Grava(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The first sheet of a spreadsheet as openpyxl reads it: its name and every cell as
// [type, value, number format].
QJsonObject LePlanilha(const QString& path) {
    QProcess py;
    py.start("/usr/bin/python3", {"-c", R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print(json.dumps({"sheets": wb.sheetnames,
  "rows": [[[type(c.value).__name__, str(c.value), c.number_format] for c in row] for row in ws.iter_rows()]}))
)",
                                  path});
    py.waitForFinished(30000);
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

}  // namespace

// A report window as the catalogue builds them: its preview handler shows the listing.
class TF_RelatorioTeste : public TF_Print_Form5 {
public:
    Listagem dados;
    int visualizacoes = 0;
    std::function<void()> durante;  // runs inside the handler, while the first click runs
    void B_VisualizaClick(QObject* sender) override {
        ++visualizacoes;
        if (durante) durante();
        Preview(sender, &dados.rel);
    }
};

class PrintTest : public QObject {
    Q_OBJECT

    app::DialogScript dialogos;
    QTemporaryDir dir;
    std::vector<QString> abertos;
    QStringList erros;

    QString Caminho(const QString& nome) const { return dir.filePath(nome); }

private slots:
    void initTestCase() {
        app::SetDialogScript(&dialogos);
        app::Application::Instance().SetExceptionHandler(
            [this](const std::exception& e) { erros << app::Describe(e).message; }, this);
        TF_Print_Form5::SetAbridorArquivo([this](const QString& c, QString&) {
            abertos.push_back(c);
            return true;
        });
    }
    void cleanupTestCase() {
        TF_Print_Form5::SetAbridorArquivo(nullptr);
        app::Application::Instance().ClearExceptionHandler();
        app::SetDialogScript(nullptr);
    }
    void init() {
        dialogos.Clear();
        abertos.clear();
        erros.clear();
        ui::Form::ClearModalHooks();
    }

    // A second click on Visualiza while the first one still runs does nothing: one preview.
    void duploCliqueUmaVisualizacao() {
        auto* f = ui::Form::Create<TF_RelatorioTeste>();
        int previews = 0;
        int paginas = 0;
        QString status;
        f->durante = [f] {
            if (f->visualizacoes == 1) f->B_Visualiza->click();
        };
        ui::Form::OnNextModal([&](ui::Form& w) {
            ++previews;
            auto* p = dynamic_cast<TF_Preview*>(&w);
            QVERIFY(p);
            paginas = p->ppViewer1->PageCount();
            status = p->L_Status->text();
            if (previews == 1) f->B_Visualiza->click();  // a click that arrives while the preview is up
            w.Close();
        });
        // Further previews, were there any, are counted and closed too.
        for (int i = 0; i < 4; ++i)
            ui::Form::OnNextModal([&](ui::Form& w) {
                ++previews;
                w.Close();
            });
        f->show();
        f->B_Visualiza->click();
        QCOMPARE(f->visualizacoes, 1);
        QCOMPARE(previews, 1);
        QCOMPARE(paginas, 1);
        QCOMPARE(status, QStringLiteral("Página 1 de 1"));
        QVERIFY(erros.isEmpty());
        QVERIFY(dialogos.shown.empty());
        QVERIFY(!F_Preview);  // released
        ui::Form::ClearModalHooks();
        // Once it has run, the button works again; also after a handler that failed.
        f->durante = [] { throw orvex::Exception("sem conexão"); };
        f->B_Visualiza->click();
        QCOMPARE(erros, QStringList{"sem conexão"});
        f->durante = nullptr;
        ui::Form::OnNextModal([&](ui::Form& w) { w.Close(); });
        f->B_Visualiza->click();
        QCOMPARE(f->visualizacoes, 3);
        f->Free();
    }

    void exportaPdf() {
        Listagem l(40);
        auto* f = ui::Form::Create<TF_Print_Form5>();
        const QString pdf = Caminho("lista.pdf");
        // An existing file answered No stays as it was, and nothing else is said.
        Grava(pdf, "antigo");
        dialogos.Answer(app::mrNo);
        f->exportar_pdf(&l.rel, pdf);
        QCOMPARE(Conteudo(pdf), QByteArray("antigo"));
        QCOMPARE(int(dialogos.shown.size()), 1);
        QCOMPARE(dialogos.shown[0].type, app::MsgType::Warning);
        QCOMPARE(dialogos.shown[0].text, QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"));
        // Yes replaces it.
        dialogos.Clear();
        dialogos.Answer(app::mrYes);
        f->exportar_pdf(&l.rel, pdf);
        QCOMPARE(dialogos.LastText(), QStringLiteral("Relatório exportado com sucesso"));
        const QString texto = PdfTexto(pdf);
        QVERIFY2(texto.contains("Listagem de Itens"), qPrintable(texto));
        QVERIFY(QRegularExpression("Código +Descrição +Preço +Entrada").match(texto).hasMatch());
        QVERIFY(QRegularExpression("000001 +Item 1 ação +100,25 +11/01/2024").match(texto).hasMatch());
        QVERIFY(texto.contains("Item 40 ação"));
        QVERIFY(texto.contains("009999"));
        QCOMPARE(l.rel.DeviceType, report::Device::Screen);  // the report keeps its own device
        // A folder that does not exist: the cause reaches the caller, nothing is written.
        dialogos.Clear();
        bool falhou = false;
        try {
            f->exportar_pdf(&l.rel, Caminho("falta/lista.pdf"));
        } catch (const orvex::Exception& e) {
            falhou = e.Message().contains("falta/lista.pdf");
        }
        QVERIFY(falhou);
        QVERIFY(dialogos.shown.empty());
        f->Free();
    }

    // A query's columns head the sheet as its statement writes them: a quoted alias as typed,
    // an unquoted name in capitals; the zero date of stored data is kept as its text.
    void exportaPlanilhaDeConsulta() {
        TestBanco banco;
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database");
        db::Query q;
        q.SQL.Assign({QStringLiteral("select 7 codigo_produto, 'Picanha' \"Descrição\", 'P1' \"Código\", "
                                     "date '1899-12-30' data_zero, date '2024-05-02' \"Data\"")});
        q.Open();
        auto* f = ui::Form::Create<TF_Print_Form5>();
        const QString xlsx = Caminho("consulta.xlsx");
        dialogos.Answer(app::mrNo);
        f->exportar_excel2(&q, xlsx);
        const QJsonArray rows = LePlanilha(xlsx)["rows"].toArray();
        QCOMPARE(rows.size(), 2);
        QStringList titulos;
        for (const auto& c : rows[0].toArray()) titulos << c.toArray()[1].toString();
        QCOMPARE(titulos, (QStringList{"CODIGO_PRODUTO", "Descrição", "Código", "DATA_ZERO", "Data"}));
        QCOMPARE(rows[1].toArray()[3].toArray(), QJsonArray({"str", "30/12/1899", "General"}));
        QCOMPARE(rows[1].toArray()[4].toArray(), QJsonArray({"datetime", "2024-05-02 00:00:00", "dd/mm/yyyy"}));
        QCOMPARE(q.FieldByName(QStringLiteral("CÓDIGO")).AsString(), QStringLiteral("P1"));  // names stay as they were
        f->Free();
    }

    void exportaPlanilha() {
        auto ds = Itens();
        auto* f = ui::Form::Create<TF_Print_Form5>();
        const QString xlsx = Caminho("itens.xlsx");
        ds->SetRecNo(2);
        dialogos.Answer(app::mrNo);  // do not open it
        f->exportar_excel2(ds.get(), xlsx);
        QCOMPARE(int(dialogos.shown.size()), 1);
        QCOMPARE(dialogos.shown[0].caption, QStringLiteral(".:: Processo Concluído ::."));
        QCOMPARE(dialogos.shown[0].text, QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"));
        QVERIFY(abertos.empty());
        QCOMPARE(ds->RecNo(), 2);

        const QJsonObject o = LePlanilha(xlsx);
        QCOMPARE(o["sheets"].toArray(), QJsonArray({"Relatório"}));
        const QJsonArray rows = o["rows"].toArray();
        QCOMPARE(rows.size(), 5);
        auto celula = [&](int r, int c) { return rows[r].toArray()[c].toArray(); };
        QStringList titulos;
        for (const auto& c : rows[0].toArray()) titulos << c.toArray()[1].toString();
        QCOMPARE(titulos, (QStringList{"CODIGO", "Descrição", "PRECO", "ENTRADA", "QUANTIDADE"}));
        QCOMPARE(celula(1, 0), QJsonArray({"str", "000001", "General"}));  // digits stay text
        QCOMPARE(celula(1, 1)[1], QJsonValue("Item 1 ação"));
        QCOMPARE(celula(1, 2), QJsonArray({"float", "100.25", "General"}));
        QCOMPARE(celula(1, 3), QJsonArray({"datetime", "2024-01-11 00:00:00", "dd/mm/yyyy"}));
        QCOMPARE(celula(3, 4)[0], QJsonValue("int"));
        QCOMPARE(celula(3, 4)[1], QJsonValue("21"));
        QCOMPARE(celula(4, 0)[1], QJsonValue("009999"));
        QCOMPARE(celula(4, 2)[0], QJsonValue("NoneType"));  // empty values stay empty

        // Existing file, No: unchanged, nothing more asked.
        dialogos.Clear();
        const QByteArray antes = Conteudo(xlsx);
        dialogos.Answer(app::mrNo);
        f->exportar_excel2(ds.get(), xlsx);
        QCOMPARE(Conteudo(xlsx), antes);
        QCOMPARE(int(dialogos.shown.size()), 1);
        QCOMPARE(dialogos.shown[0].text, QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"));

        // Yes, then Yes to open it: the desktop's program gets the file.
        dialogos.Clear();
        dialogos.Answer(app::mrYes);
        dialogos.Answer(app::IDYES);
        f->exportar_excel2(ds.get(), xlsx);
        QCOMPARE(abertos, std::vector<QString>{xlsx});

        // No program to open it: the warning, the file stays.
        dialogos.Clear();
        TF_Print_Form5::SetAbridorArquivo([](const QString&, QString& erro) {
            erro = "xdg-open: no method available for opening";
            return false;
        });
        f->AbrePlanilha(xlsx);
        QCOMPARE(int(dialogos.shown.size()), 1);
        QCOMPARE(dialogos.shown[0].caption, QStringLiteral(".:: Advertência ::."));
        QCOMPARE(dialogos.shown[0].type, app::MsgType::Warning);
        QVERIFY(dialogos.shown[0].text.contains("no method available"));
        TF_Print_Form5::SetAbridorArquivo([this](const QString& c, QString&) {
            abertos.push_back(c);
            return true;
        });

        // A failure says what went wrong, and nothing is offered to open.
        dialogos.Clear();
        f->exportar_excel2(ds.get(), Caminho("falta/itens.xlsx"));
        QCOMPARE(int(dialogos.shown.size()), 1);
        QVERIFY(dialogos.shown[0].text.startsWith("Erro ao Gerar Arquivo!\n"));
        QVERIFY2(dialogos.shown[0].text.contains("falta/itens.xlsx"), qPrintable(dialogos.shown[0].text));

        // The first columns only.
        dialogos.Clear();
        const QString duas = Caminho("duas.xlsx");
        f->exportar_excel(ds.get(), duas, 2);
        QCOMPARE(dialogos.LastText(), QStringLiteral("Relatório exportado com sucesso"));
        QCOMPARE(LePlanilha(duas)["rows"].toArray()[1].toArray().size(), 2);
        f->Free();
    }

    // The export window: path, format, ".pdf" added once, an empty path refused.
    // The values other programs store go into the sheet as they are, with the clock of a zone
    // whose summer time began at midnight: a number of more digits than a cell's double keeps as
    // its exact text, a day the local clock skipped the first hour of as its date, an empty text
    // and a null as empty cells.
    void exportaPlanilhaValoresExatos() {
        const QByteArray zona = qgetenv("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
        MemDataSet ds({{"numero", uitest::Numeric}, {"quando", uitest::Timestamp}, {"texto", uitest::Text}},
                      {{QStringLiteral("0.333333333333333333333"), QStringLiteral("2018-11-04 00:00:00"), QString()},
                       {QStringLiteral("12345678901234567"), QStringLiteral("2017-10-15 00:00:00"), std::nullopt},
                       {QStringLiteral("1234.50"), QStringLiteral("2024-05-01 10:00:00.123456"), QStringLiteral("abc")},
                       {std::nullopt, QStringLiteral("2024-12-31 23:59:59"), std::nullopt}});
        ds.Open();
        auto* f = ui::Form::Create<TF_Print_Form5>();
        const QString xlsx = Caminho("exatos.xlsx");
        dialogos.Answer(app::mrNo);
        f->exportar_excel2(&ds, xlsx);
        if (zona.isNull()) qunsetenv("TZ");
        else qputenv("TZ", zona);
        tzset();
        const QJsonArray rows = LePlanilha(xlsx)["rows"].toArray();
        QCOMPARE(rows.size(), 5);
        auto celula = [&](int r, int c) { return rows[r].toArray()[c].toArray(); };
        QCOMPARE(celula(1, 0)[1], QJsonValue("0,333333333333333333333"));
        QCOMPARE(celula(2, 0)[1], QJsonValue("12345678901234567"));
        QCOMPARE(celula(3, 0), QJsonArray({"float", "1234.5", "General"}));
        QCOMPARE(celula(4, 0)[0], QJsonValue("NoneType"));
        QCOMPARE(celula(1, 1)[1], QJsonValue("2018-11-04 00:00:00"));
        QCOMPARE(celula(2, 1)[1], QJsonValue("2017-10-15 00:00:00"));
        QVERIFY2(celula(3, 1)[1].toString().startsWith("2024-05-01 10:00:00.123"), qPrintable(celula(3, 1)[1].toString()));
        QCOMPARE(celula(4, 1)[1], QJsonValue("2024-12-31 23:59:59"));
        QCOMPARE(celula(1, 2)[0], QJsonValue("NoneType"));
        QCOMPARE(celula(2, 2)[0], QJsonValue("NoneType"));
        QCOMPARE(celula(3, 2)[1], QJsonValue("abc"));
    }

    void janelaExportar() {
        Listagem l;
        auto* f = ui::Form::Create<TF_Print_Form5>();
        auto exporta = [&](const QString& caminho, const QString& formato) {
            QString formatoInicial;
            ui::Form::OnNextModal([&](ui::Form& w) {
                auto* e = dynamic_cast<TF_RelatorioExportar*>(&w);
                QVERIFY(e);
                QCOMPARE(e->Caption(), QStringLiteral("Exportar"));
                QCOMPARE(e->B_Localiza->Caption(), QStringLiteral("&Salvar"));
                formatoInicial = e->cxComboFormaExportar->currentText();
                e->caminho->setText(caminho);
                e->cxComboFormaExportar->setCurrentIndex(e->cxComboFormaExportar->findText(formato));
                QTest::mouseClick(e->B_Localiza, Qt::LeftButton);
                if (caminho.isEmpty()) QCOMPARE(QApplication::focusWidget(), e->caminho);
                w.Close();
            });
            f->exportar_relatorio(l.ds.get(), &l.rel, 0);
            QCOMPARE(formatoInicial, QStringLiteral("Excel"));
            QVERIFY(!F_RelatorioExportar);
        };
        exporta(Caminho("lista"), "PDF");
        QVERIFY(QFile::exists(Caminho("lista.pdf")));
        exporta(Caminho("outra.pdf"), "PDF");
        QVERIFY(QFile::exists(Caminho("outra.pdf")));
        QVERIFY(!QFile::exists(Caminho("outra.pdf.pdf")));
        dialogos.Answer(app::mrNo);
        exporta(Caminho("planilha.xlsx"), "Excel");
        QCOMPARE(LePlanilha(Caminho("planilha.xlsx"))["sheets"].toArray(), QJsonArray({"Relatório"}));
        dialogos.Clear();
        exporta(QString(), "Excel");
        QCOMPARE(dialogos.LastText(), QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        QCOMPARE(dialogos.shown.back().type, app::MsgType::Information);
        QVERIFY(erros.isEmpty());
        f->Free();
    }

    // The preview window's zoom list, page edit and keys.
    void preview() {
        Listagem l(300);
        int ultima = 0;
        ui::Form::OnNextModal([&](ui::Form& w) {
            auto* p = dynamic_cast<TF_Preview*>(&w);
            QVERIFY(p);
            report::Viewer* v = p->ppViewer1;
            ultima = v->PageCount();
            QVERIFY(ultima >= 4);
            QCOMPARE(p->Caption(), QStringLiteral("Visualização"));
            QCOMPARE(p->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
            QCOMPARE(v->Zoom(), report::ZoomMode::PageWidth);
            QCOMPARE(QApplication::focusWidget(), p->NumEdit1);
            QVERIFY(p->Executed);
            QCOMPARE(p->L_Status->text(), QStringLiteral("Página 1 de %1").arg(ultima));
            TNumEdit* ed = p->NumEdit1;
            QTest::keyClick(ed, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(v->PageNo(), ultima);
            QCOMPARE(ed->Value(), double(ultima));
            QTest::keyClick(ed, Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(v->PageNo(), 1);
            ed->selectAll();
            QTest::keyClicks(ed, "3");
            QTest::keyClick(ed, Qt::Key_Return);
            QCOMPARE(v->PageNo(), 3);
            QCOMPARE(p->L_Status->text(), QStringLiteral("Página 3 de %1").arg(ultima));
            // Page Down scrolls, and at the bottom goes on to the top of the next page.
            QVERIFY(v->AtTop());
            QTest::keyClick(ed, Qt::Key_PageDown);
            QCOMPARE(v->PageNo(), 3);
            QVERIFY(!v->AtTop());
            QTest::keyClick(ed, Qt::Key_End);
            QVERIFY(v->AtBottom());
            QTest::keyClick(ed, Qt::Key_PageDown);
            QCOMPARE(v->PageNo(), 4);
            QVERIFY(v->AtTop());
            QTest::keyClick(ed, Qt::Key_PageUp);
            QCOMPARE(v->PageNo(), 3);
            QVERIFY(v->AtBottom());
            QTest::keyClick(ed, Qt::Key_Home);
            QVERIFY(v->AtTop());
            QTest::keyClick(ed, Qt::Key_Down);
            QVERIFY(!v->AtTop());
            // A number past the last page goes to the last page.
            ed->selectAll();
            QTest::keyClicks(ed, "999");
            QTest::keyClick(ed, Qt::Key_Return);
            QCOMPARE(v->PageNo(), ultima);
            QCOMPARE(ed->Value(), double(ultima));
            // Ctrl+Z: the zoom list; a choice there zooms and puts the focus back into the edit.
            QTest::keyClick(ed, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(QApplication::focusWidget(), p->AdrockComboBox1);
            p->AdrockComboBox1->setCurrentIndex(p->AdrockComboBox1->findText("Página Inteira"));
            p->AdrockComboBox1Change();
            QCOMPARE(v->Zoom(), report::ZoomMode::WholePage);
            QCOMPARE(QApplication::focusWidget(), p->NumEdit1);
            p->AdrockComboBox1->setCurrentIndex(p->AdrockComboBox1->findText("50%"));
            p->AdrockComboBox1Change();
            QCOMPARE(v->ZoomPercentage(), 50);
            QTest::keyClick(p->AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
            QCOMPARE(QApplication::focusWidget(), p->NumEdit1);
            QTest::keyClick(ed, Qt::Key_Escape);
        });
        F_Preview = ui::Form::Create<TF_Preview>();
        F_Preview->Execute(&l.rel);
        QVERIFY(ultima > 0);
        QVERIFY(!F_Preview->isVisible());
        F_Preview->Free();
        F_Preview = nullptr;
    }

    // "Imprime" in the preview opens the print dialog, which on a machine without a printer
    // offers a PDF file; the file holds the pages the preview shows.
    void imprimeDoPreviewOfereceUmPdf() {
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("this machine has a printer");
        Listagem l(120);
        const QString pdf = Caminho("preview.pdf");
        int paginas = 0;
        QString impressoras;
        bool dialogo = false;
        ui::Form::OnNextModal([&](ui::Form& w) {
            auto* p = dynamic_cast<TF_Preview*>(&w);
            QVERIFY(p);
            paginas = p->ppViewer1->PageCount();
            // The print dialog, once it is up: the PDF file chosen, its name typed, Print.
            dialogos.AnswerModal([&](QWidget& janela) {
                auto* d = qobject_cast<QPrintDialog*>(&janela);
                if (!d) return;
                dialogo = true;
                auto* lista = d->findChild<QComboBox*>(QStringLiteral("printers"));
                auto* arquivo = d->findChild<QLineEdit*>(QStringLiteral("filename"));
                if (!lista || !arquivo) return d->reject();
                for (int i = 0; i < lista->count(); ++i) impressoras += lista->itemText(i) + QLatin1Char('|');
                lista->setCurrentIndex(lista->count() - 1);
                arquivo->setText(pdf);
                d->accept();
            });
            QTest::mouseClick(p->B_Imprime, Qt::LeftButton);
            w.Close();
        });
        F_Preview = ui::Form::Create<TF_Preview>();
        F_Preview->Execute(&l.rel);
        F_Preview->Free();
        F_Preview = nullptr;
        QVERIFY2(dialogo, qPrintable(dialogos.LastText()));
        QVERIFY2(impressoras.contains(QStringLiteral("PDF")), qPrintable(impressoras));
        QVERIFY(dialogos.shown.empty());
        QVERIFY(erros.isEmpty());
        QVERIFY(paginas >= 3);
        const QString texto = PdfTexto(pdf);
        QCOMPARE(texto.count(QLatin1Char('\f')), paginas);
        QVERIFY2(texto.contains("Listagem de Itens"), qPrintable(texto));
        QVERIFY(QRegularExpression("000001 +Item 1 ação +100,25 +11/01/2024").match(texto).hasMatch());
        QVERIFY(texto.contains("Item 120 ação"));
    }
};

QTEST_MAIN(PrintTest)
#include "print_tests.moc"
