// The conference listings built from a grid: orientation and dropped columns, which columns
// and alignments each generation takes, the printed pages, and the company logo (read once
// per report, on the test database).
#include <QBuffer>
#include <QLineEdit>
#include <QTest>

#include "MemDataSet.h"
#include "TestBanco.h"
#include "U_Listagem.h"
#include "U_Listagem5.h"
#include "db/Query.h"
#include "report/Render.h"
#include "ui/Grid.h"

using uitest::MemDataSet;

namespace {

// Products as a list window shows them; the widths of the grid's columns are set per test.
std::unique_ptr<MemDataSet> Produtos(int linhas = 3) {
    // Row i holds code 100 + i, price "i*10.5" and a two-digit day, so row 2 is 102, "Produto 2",
    // "20.5", "2024-05-02 00:00:00", "KG". Values go in as strings; the column types listed below
    // say how they are to be read.
    std::vector<std::vector<std::optional<QString>>> rows;
    for (int i = 1; i <= linhas; ++i)
        rows.push_back({QString::number(100 + i), QStringLiteral("Produto %1").arg(i), QStringLiteral("%1.5").arg(i * 10),
                        QStringLiteral("2024-05-%1 00:00:00").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("KG")});
    auto ds = std::make_unique<MemDataSet>(
        std::vector<MemDataSet::Col>{{"codigo", uitest::Int4},
                                     {"descricao", uitest::Text},
                                     {"preco", uitest::Numeric},
                                     {"data", uitest::Timestamp},
                                     {"unidade", uitest::Text}},
        std::move(rows));
    ds->Open();
    return ds;
}

// Member order matters: src is built from ds.get(), so ds has to be declared first. Destruction
// runs the other way, so the grid and src go before the data they point at.
struct Grade {
    std::unique_ptr<MemDataSet> ds = Produtos();
    db::DataSource src{ds.get()};
    ui::DBGrid grid;
    explicit Grade(const std::vector<int>& larguras) {
        grid.SetDataSource(&src);
        const char* campos[] = {"CODIGO", "DESCRICAO", "PRECO", "DATA", "UNIDADE"};
        const char* titulos[] = {"Código", "Descrição", "Preço", "Data", "Und"};
        // The number of widths decides the number of columns. Past the fifth the fields start
        // over, so a sixth width adds CODIGO again.
        for (size_t i = 0; i < larguras.size(); ++i)
            grid.AddColumn(QString::fromLatin1(campos[i % 5]), QString::fromUtf8(titulos[i % 5]), larguras[i]);
        grid.ColumnsChanged();
    }
};

// Captions come out in band order and anything that is not a Text is skipped, so comparing the
// list checks both which columns were kept and their sequence.
QStringList Titulos(report::Band& b) {
    QStringList out;
    for (int i = 0; i < b.ElementCount(); ++i)
        if (auto* t = dynamic_cast<report::Text*>(&b.ElementAt(i))) out << t->Caption;
    return out;
}

// Runs the report and joins the pages with a "--" line, so the start of the result belongs to the
// first page and its end to the last.
QString Paginas(report::Report& r) {
    auto doc = r.Prepare();
    QStringList out;
    for (const auto& p : doc->pages) out << report::PageToText(p);
    return out.join(QStringLiteral("\n--\n"));
}

}  // namespace

// Qt Test runs the private slots in turn, and orientacao once for each row that orientacao_data
// adds. Each slot builds its own grids and reports, so none relies on what another left behind.
class ListagemTest : public QObject {
    Q_OBJECT

private slots:
    // Pixels of the screen: 190 mm of a portrait band hold 718, 277 mm of a landscape band 1046.
    void orientacao_data() {
        QTest::addColumn<QList<int>>("larguras");
        QTest::addColumn<bool>("paisagem");
        QTest::addColumn<QStringList>("impressos");
        // 100 + 300 + 100 + 100 = 600 pixels, under the 718 of portrait.
        QTest::newRow("portrait when every column fits") << QList<int>{100, 300, 100, 100}
                                                         << false << QStringList{"Código", "Descrição", "Preço", "Data"};
        // The fifth column brings the sum to 750, over 718, so the page turns; all six make 850,
        // still under 1046, so nothing is dropped.
        QTest::newRow("one column too many turns the page once")
            << QList<int>{100, 300, 100, 100, 150, 100} << true
            << QStringList{"Código", "Descrição", "Preço", "Data", "Und", "Código"};
        // 300 + 300 + 600 = 1200 passes even 1046, so the third column goes and the fourth still
        // prints. The remaining 700 would fit in portrait, yet the page stays landscape.
        QTest::newRow("a column too wide even in landscape is left out, the rest print")
            << QList<int>{300, 300, 600, 100} << true << QStringList{"Código", "Descrição", "Data"};
        // Leaving out the very first column must not stop the ones after it: 1200 is dropped and
        // the 100 prints, again in landscape.
        QTest::newRow("a first column wider than landscape") << QList<int>{1200, 100} << true << QStringList{"Descrição"};
    }
    void orientacao() {
        QFETCH(QList<int>, larguras);
        QFETCH(bool, paisagem);
        QFETCH(QStringList, impressos);
        Grade g(std::vector<int>(larguras.begin(), larguras.end()));
        // Pass 0 checks TF_Listagem and pass 1 TF_Listagem5 against the same expectations.
        for (int geracao = 0; geracao < 2; ++geracao) {
            std::unique_ptr<report::Report> r;
            report::Band* cab;
            report::Band* det;
            report::Element* pagina;
            if (geracao == 0) {
                auto l = std::make_unique<TF_Listagem>();
                l->CriaRelatorio(&g.grid);
                // The pointers are taken before l gives up ownership. Moving the unique_ptr leaves
                // the report where it is, so they stay valid as long as r lives.
                cab = &l->ColumnHeaderBand1, det = &l->DetailBand1, pagina = l->QRSysData2;
                r = std::move(l);
            } else {
                auto l = std::make_unique<TF_Listagem5>();
                l->CriaRelatorio(&g.grid);
                cab = &l->ColumnHeaderBand1, det = &l->DetailBand1, pagina = l->QRSysData2;
                r = std::move(l);
            }
            QCOMPARE(r->Page.orientation == report::Orientation::Landscape, paisagem);
            QCOMPARE(Titulos(*cab), impressos);
            // A dropped column must be missing from the detail band too, or cells and captions
            // would no longer pair up.
            QCOMPARE(det->ElementCount(), impressos.size());
            for (int i = 0; i < det->ElementCount(); ++i) QVERIFY(det->ElementAt(i).Right() <= det->Width());
            // The footer's date and page number go with the page's right edge, once.
            auto* emissao = r->PageFooter().Find(QStringLiteral("QRLabel5"));
            // 87 mm is the gain in band width, 277 - 190. A shift applied twice would give 270
            // instead of 183.
            QCOMPARE(emissao->Left(), paisagem ? 96.0 + 87.0 : 96.0);
            auto doc = r->Prepare();
            const report::Page& p = doc->pages[0];
            QCOMPARE(p.size, paisagem ? QSizeF(297, 210) : QSizeF(210, 297));
            bool achou = false;
            // The page number is found by its exact text "1"; product codes such as "101" do not
            // match. Its right edge must lie in the last 20 mm before a 10 mm margin: between 180
            // and 200 in portrait, 267 and 287 in landscape, with 0.01 for rounding.
            for (const auto& item : p.items)
                if (auto* t = std::get_if<report::TextItem>(&item); t && t->text == QStringLiteral("1")) {
                    achou = true;
                    QVERIFY2(t->rect.right() <= p.size.width() - 10 + 0.01 && t->rect.right() > p.size.width() - 30,
                             "the page number stands at the right edge of the page");
                }
            // Without this, a page with no number at all would pass the loop unnoticed.
            QVERIFY(achou);
            QVERIFY(pagina);
        }
    }

    void colunasOcultasEAlinhamento() {
        Grade g({80, 200, 80, 90, 50});
        g.grid.Column(4).Visible = false;  // the unit
        g.grid.ColumnsChanged();
        TF_Listagem l1;
        l1.CriaRelatorio(&g.grid);
        QCOMPARE(Titulos(l1.ColumnHeaderBand1), (QStringList{"Código", "Descrição", "Preço", "Data"}));
        TF_Listagem5 l5;
        // Unlike the first generation, this one still prints the hidden unit column, hence five
        // captions from the same grid.
        l5.CriaRelatorio(&g.grid);
        QCOMPARE(Titulos(l5.ColumnHeaderBand1), (QStringList{"Código", "Descrição", "Preço", "Data", "Und"}));

        // The mask strips the vertical flags so only the horizontal part is compared. The cast is
        // unchecked, so the element at i has to be a Text.
        auto alinhamento = [](report::Band& b, int i) {
            return static_cast<report::Text&>(b.ElementAt(i)).Alignment & Qt::AlignHorizontal_Mask;
        };
        // First generation: the grid's title alignment (centred here) and the grid's cell rule.
        QCOMPARE(alinhamento(l1.ColumnHeaderBand1, 1), Qt::AlignHCenter);
        QCOMPARE(alinhamento(l1.DetailBand1, 0), Qt::AlignRight);
        QCOMPARE(alinhamento(l1.DetailBand1, 1), Qt::AlignLeft);
        // Second generation on a data grid: numbers right, texts and dates left, title and cell alike.
        const QList<Qt::Alignment> grade{Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft, Qt::AlignLeft};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(alinhamento(l5.DetailBand1, i), grade[i]);
            QCOMPARE(alinhamento(l5.ColumnHeaderBand1, i), grade[i]);
        }
        // On a grid-pack view texts and dates count among the numbers.
        ui::GridView gv;
        // The view reads the same data source as the plain grid, so the differing alignment comes
        // from the kind of grid and not from the fields.
        gv.View()->SetDataSource(&g.src);
        gv.View()->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200);
        gv.View()->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 90);
        gv.View()->ColumnsChanged();
        TF_Listagem5 lv;
        lv.CriaRelatorio(&gv);
        QCOMPARE(alinhamento(lv.DetailBand1, 0), Qt::AlignRight);
        QCOMPARE(alinhamento(lv.DetailBand1, 1), Qt::AlignRight);
        // The inner view can also be passed directly, and gives the same two columns.
        TF_Listagem5 lt;
        lt.CriaRelatorio(gv.View());
        QCOMPARE(Titulos(lt.ColumnHeaderBand1), (QStringList{"Descrição", "Data"}));
    }

    void paginasImpressas() {
        Grade g({80, 200, 80, 90});
        g.grid.Column(2).DisplayFormat = QStringLiteral("#,##0.00");
        // Starting on the second row shows two things: printing still begins at product 101, and
        // the position is put back afterwards.
        g.ds->SetRecNo(2);
        TF_Listagem5 l;
        l.CriaRelatorio(&g.grid);
        // Set after CriaRelatorio, this caption becomes the first printed line.
        l.QRLabel1->Caption = QStringLiteral("Listagem Produtos");
        const QString texto = Paginas(l);
        QVERIFY2(texto.startsWith(QStringLiteral("Listagem Produtos\nCódigo Descrição Preço Data\n"
                                                 "101 Produto 1 10,50 01/05/2024\n"
                                                 "102 Produto 2 20,50 02/05/2024\n"
                                                 "103 Produto 3 30,50 03/05/2024\n")),
                 qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral(" ORVEX - Sistemas Corporativos Emissão: ")));
        // The text ends with the last page's footer, so this also shows that three rows fill a
        // single page.
        QVERIFY(texto.endsWith(QStringLiteral("Página: 1")));
        QCOMPARE(g.ds->RecNo(), 2);  // the grid's row stays where the user left it
        QCOMPARE(l.Title, QStringLiteral("Visualização"));
        // Many rows: every page has the column captions.
        Grade muitos({80, 200});
        muitos.ds = Produtos(150);
        // src was given the address of the three-row set, so it has to be pointed at the new one
        // before the report is built.
        muitos.src.SetDataSet(muitos.ds.get());
        TF_Listagem lm;
        lm.CriaRelatorio(&muitos.grid);
        auto doc = lm.Prepare();
        QVERIFY(doc->PageCount() >= 3);
        // The line breaks on both sides make the captions a whole line of their own on each page.
        for (const auto& p : doc->pages) QVERIFY(report::PageToText(p).contains(QStringLiteral("\nCódigo Descrição\n")));
        QVERIFY(report::PageToText(doc->pages.back()).contains(QStringLiteral("Produto 150")));
    }

    void semDadosOuCampoInexistente() {
        ui::DBGrid vazia;
        TF_Listagem l;
        l.CriaRelatorio(&vazia);
        QCOMPARE(l.DetailBand1.ElementCount(), 0);
        // The same report object is used again, now with no grid at all; both calls must leave the
        // detail band empty.
        l.CriaRelatorio(nullptr);
        QCOMPARE(l.DetailBand1.ElementCount(), 0);

        Grade g({80});
        g.grid.AddColumn(QStringLiteral("NAO_EXISTE"), QStringLiteral("X"), 40);
        g.grid.ColumnsChanged();
        TF_Listagem5 l5;
        l5.CriaRelatorio(&g.grid);
        // Building the report does not check the field names: the unknown field gets its cell like
        // the other, and the error comes only from Prepare.
        QCOMPARE(l5.DetailBand1.ElementCount(), 2);
        bool falhou = false;
        try {
            l5.Prepare();
        } catch (const orvex::Exception& e) {
            // Case is ignored because only the name matters here, not how the message spells it.
            // An exception of another type is not caught and fails the test.
            falhou = e.Message().contains(QStringLiteral("NAO_EXISTE"), Qt::CaseInsensitive);
        }
        QVERIFY2(falhou, "the missing field is named when the report runs");
    }

    // The company logo is read from the database once per report.
    void logotipo() {
        TestBanco banco;
        if (!banco.Abre()) QSKIP("ORVEX_PGHOST is not set: no test database");
        // The host's companies, written here through the module's layer (no table the module writes).
        banco.Admin(QStringLiteral("GRANT INSERT, UPDATE ON orvex_fis.empresa TO orvex_user"));
        // One flat colour, stored as BMP without loss, lets a single pixel prove later that the
        // printed picture is this one.
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(QColor(200, 30, 30));
        QByteArray bmp;
        QBuffer buf(&bmp);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "BMP");
        banco.Exec(QStringLiteral("insert into orvex_fis.empresa (codigo_empresa, razao_social) values (951, 'Logo Ltda')"));
        db::Query up;
        up.SQL.Assign({"update orvex_fis.empresa set logotipo = :l where codigo_empresa = 951"});
        up.ParamByName(QStringLiteral("l")).SetAsBytes(bmp);
        up.ExecSQL();
        banco.Administra(QStringLiteral("INSERT INTO orvex.usuario_empresa (usuario, codigo_empresa) VALUES (session_user, 951)"));
        banco.Exec(QStringLiteral("CALL pkg_orvex.set_empresa(951)"));

        // Counts the pictures on all pages, or gives -1 as soon as one has the wrong colour. As
        // the checks expect 0 or 1, -1 always fails them.
        auto imagens = [](report::Report& r) {
            int n = 0;
            const auto doc = r.Prepare();
            for (const auto& p : doc->pages)
                for (const auto& item : p.items)
                    if (auto* im = std::get_if<report::ImageItem>(&item)) {
                        ++n;
                        if (im->image.pixelColor(5, 5) != QColor(200, 30, 30)) return -1;
                    }
            return n;
        };
        Grade g({80, 200});
        TF_Listagem l;
        l.CriaRelatorio(&g.grid);
        TF_Listagem5 l5;
        l5.CriaRelatorio(&g.grid);
        // These first runs come before the logo is cleared, so each report has had the chance to
        // read it. Three rows make one page, hence one picture.
        QCOMPARE(imagens(l), 1);
        QCOMPARE(imagens(l5), 1);
        // Printed again after the logo is gone from the database: the report still has it.
        banco.Exec(QStringLiteral("update orvex_fis.empresa set logotipo = null where codigo_empresa = 951"));
        // The same two objects are prepared again; a report that went back to the database would
        // now count 0.
        QCOMPARE(imagens(l), 1);
        QCOMPARE(imagens(l5), 1);
        // A new report finds no logo and prints without a picture.
        TF_Listagem sem;
        sem.CriaRelatorio(&g.grid);
        QCOMPARE(imagens(sem), 0);
        // A missing logo must not cost any rows: the last product is still printed.
        QVERIFY(Paginas(sem).contains(QStringLiteral("Produto 3")));
        // A logo that is no picture is ignored too.
        banco.Exec(QStringLiteral("update orvex_fis.empresa set logotipo = '\\x00010203' where codigo_empresa = 951"));
        // The four bytes stored are not an image in any format, so the report has to run without
        // error and show no picture.
        TF_Listagem5 ruim;
        ruim.CriaRelatorio(&g.grid);
        QCOMPARE(imagens(ruim), 0);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without
// it the class's meta-object code would be missing at link time.
QTEST_MAIN(ListagemTest)
#include "listagem_tests.moc"
