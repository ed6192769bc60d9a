// The report engine: layout of bands over records (pages, headers, groups, totals,
// stretching), the three outputs (picture, PDF, printer), the viewer and the spreadsheet
// writer. PDFs are read back with pdftotext, spreadsheets with openpyxl.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <QBuffer>
#include <map>
#include <QFileInfo>
#include <QPainter>
#include <QRawFont>

#include "core/FormatSettings.h"
#include "report/ImageData.h"
#include "report/Render.h"
#include "report/Report.h"
#include "report/Text.h"
#include "report/Viewer.h"
#include "report/Workbook.h"

namespace {

using report::Band;
using report::Document;
using report::Report;

// Records held in a vector, walked by index.
struct Rows {
    std::vector<QVariantList> rows;
    int cur = 0;
    // Reads a column of the current record. Nothing checks the index, so it may be called only
    // while there are rows.
    QVariant operator()(int col) const { return rows[size_t(cur)][col]; }
};

// Feeds a Rows to the engine. At the end `cur` stays on the last record and only eof_ changes, so
// fields read afterwards still find a record. With two rows, Next() goes from 0 to 1, a second
// Next() leaves 1 and sets eof_, and Prior() then clears it and goes to 0. The Rows is held by
// reference: it must outlive the source, and rows changed between runs are seen.
class RowSource : public report::RecordSource {
public:
    explicit RowSource(Rows& r) : r_(r) {}
    void Start() override { r_.cur = 0; }
    // An empty set is at its end from the start, so a loop that asks first never reads a record.
    bool Eof() const override { return eof_ || r_.rows.empty(); }
    void Next() override {
        if (r_.cur + 1 < int(r_.rows.size()))
            ++r_.cur;
        else
            eof_ = true;
    }
    void Prior() override {
        eof_ = false;
        if (r_.cur > 0) --r_.cur;
    }
    // Start() does not clear eof_; this does, and so a second run over the same source depends on
    // Finish() having ended the first.
    void Finish() override { eof_ = false; }

private:
    Rows& r_;
    bool eof_ = false;
};

// The "-" argument sends the text to standard output. `layout` keeps the physical arrangement of
// the page, which lets two PDFs be compared by position as well as by words. If the tool does not
// start, the result is empty.
QString PdfText(const QString& path, bool layout = false) {
    QProcess p;
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    args << path << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the number after the six characters of "Pages:" in pdfinfo's listing. Without such a line
// the result is -1, which matches no real page count.
int PdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

QString AllText(const Document& d) {
    QStringList pages;
    for (const auto& p : d.pages) pages << report::PageToText(p);
    // The marker keeps the last text of a page from running into the first of the next when a test
    // searches the whole.
    return pages.join(QStringLiteral("\n<page>\n"));
}

// A listing of (group, name, amount) rows: page header and footer, column header, a group
// with its total, a summary with the grand total.
struct Listing {
    // Declared before the report, so it is destroyed after it: the source and the functions below
    // refer to it. They also capture `this`, so a Listing must stay where it was built and not be
    // copied or moved.
    Rows data;
    Report r{QStringLiteral("Listing")};
    Listing(int n, int perGroup) {
        // With 25 rows to a group, row 30 is "G1", "Item 30", 30.5. Equal keys stand together, as
        // the grouping needs.
        for (int i = 0; i < n; ++i)
            data.rows.push_back({QStringLiteral("G%1").arg(i / perGroup), QStringLiteral("Item %1").arg(i), i + 0.5});
        r.Title = QStringLiteral("Relação de itens");
        r.SetSource(std::make_unique<RowSource>(data));
        Band& ph = r.PageHeader();
        ph.Height = 12;
        auto& t = ph.Add(QStringLiteral("QRLabel1"), {0, 2, 80, 6});
        t.Caption = QStringLiteral("Relação de itens");
        t.Font.size = 12;
        t.Font.bold = true;
        t.Alignment = Qt::AlignRight | Qt::AlignTop;
        // The right edge follows the band and not the 80 mm given above, so it moves when the page
        // gets wider.
        t.AlignToBand = report::BandAlign::Right;
        auto& rule = ph.Add<report::Shape>(QStringLiteral("QRShape1"), {0, 10, 190, 0});
        rule.Kind = report::ShapeKind::HorizontalLine;
        rule.StretchWithBand = false;

        Band& ch = r.ColumnHeader();
        ch.Height = 6;
        ch.Add(QStringLiteral("HNome"), {0, 0, 60, 5}).Caption = QStringLiteral("Nome");
        ch.Add(QStringLiteral("HValor"), {60, 0, 30, 5}).Caption = QStringLiteral("Valor");

        // The key is column 0; a new value in it ends one group and begins the next.
        auto& g = r.AddGroup(QStringLiteral("Grupo"), [this] { return data(0); });
        g.Header.Height = 6;
        g.Header.Add(QStringLiteral("GNome"), {0, 0, 60, 5}).Value = [this] { return QStringLiteral("Grupo ") + data(0).toString(); };
        // Tied to the group, this sum starts afresh for each one, unlike the grand total further
        // down, which is given no group.
        auto& total = r.AddTotal(QStringLiteral("TotGrupo"), [this] { return data(2).toDouble(); }, report::Total::Kind::Sum, &g);
        auto& count = r.AddTotal(QStringLiteral("QtdGrupo"), [this] { return 1.0; }, report::Total::Kind::Count, &g);
        g.Footer.Height = 6;
        // The captures reach the Total objects themselves, not the local names, so they remain
        // usable once the constructor has ended. This relies on the report keeping its totals in
        // place when another is added below.
        g.Footer.Add(QStringLiteral("GTot"), {0, 0, 90, 5}).Value = [this, &total, &count] {
            return QStringLiteral("Total %1: %2 em %3").arg(data(0).toString()).arg(total.Result()).arg(count.Count());
        };

        Band& d = r.Detail();
        d.Height = 5;
        d.Add(QStringLiteral("Nome"), {0, 0, 60, 5}).Value = [this] { return data(1).toString(); };
        auto& v = d.Add(QStringLiteral("Valor"), {60, 0, 30, 5});
        v.Value = [this] { return QString::number(data(2).toDouble(), 'f', 2); };
        v.Alignment = Qt::AlignRight | Qt::AlignTop;

        auto& grand = r.AddTotal(QStringLiteral("Geral"), [this] { return data(2).toDouble(); });
        r.Summary().Height = 8;
        r.Summary().Add(QStringLiteral("SGeral"), {0, 2, 90, 5}).Value = [&grand] {
            return QStringLiteral("Total geral: %1").arg(grand.Result());
        };

        Band& pf = r.PageFooter();
        pf.Height = 8;
        pf.Add(QStringLiteral("QRLabel4"), {0, 2, 80, 5}).Caption = QStringLiteral("ORVEX - Sistemas Corporativos");
        auto& pn = pf.AddSysData(QStringLiteral("QRSysData2"), report::SysKind::PageOfPages, {150, 2, 40, 5});
        pn.Prefix = QStringLiteral("Página: ");
        pn.Alignment = Qt::AlignRight | Qt::AlignTop;
        pn.AlignToBand = report::BandAlign::Right;
    }
};

TEST(Layout, PagesHeadersGroupsAndTotals) {
    // 120 rows by 25 make five groups, the last with 20 rows.
    Listing l(120, 25);
    auto doc = l.r.Prepare();
    // With margins of 10 mm, a page keeps 297 - 20 - 12 - 6 - 8 = 251 mm for its body. Rows, group
    // bands and summary need 120 * 5 + 5 * 12 + 8 = 668 mm, which cannot fit on two pages.
    ASSERT_GE(doc->PageCount(), 3);
    for (int i = 0; i < doc->PageCount(); ++i) {
        const QString text = report::PageToText(doc->pages[size_t(i)]);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.startsWith(QStringLiteral("Relação de itens\nNome Valor"))) << "header and column header on every page";
        EXPECT_TRUE(text.endsWith(QStringLiteral("ORVEX - Sistemas Corporativos Página: %1/%2").arg(i + 1).arg(doc->PageCount())));
        // The footer sits at the bottom margin, whatever the page holds.
        bool footerAtBottom = false;
        for (const auto& item : doc->pages[size_t(i)].items)
            if (auto* t = std::get_if<report::TextItem>(&item); t && t->text.startsWith(QStringLiteral("ORVEX")))
                footerAtBottom = std::abs(t->rect.top() - (297 - 10 - 8 + 2)) < 0.01;
        EXPECT_TRUE(footerAtBottom);
    }
    const QString all = AllText(*doc);
    // Each group's footer reads its own last record and its own total.
    auto sum = [](int from, int to) {
        double s = 0;
        // The amounts are the index plus a half, so sum(0, 25) is 300 + 12.5 = 312.5 and sum(0,
        // 120) is 7140 + 60 = 7200.
        for (int i = from; i < to; ++i) s += i + 0.5;
        return s;
    };
    EXPECT_TRUE(all.contains(QStringLiteral("Total G0: %1 em 25").arg(sum(0, 25))));
    EXPECT_TRUE(all.contains(QStringLiteral("Total G4: %1 em 20").arg(sum(100, 120))));
    EXPECT_TRUE(all.contains(QStringLiteral("Total geral: %1").arg(sum(0, 120))));
    // Only headers hold "Grupo G", as the footers read "Total G". Five therefore means one header
    // per group and none repeated on a continued page.
    EXPECT_EQ(all.count(QStringLiteral("Grupo G")), 5);
    // The capital and the trailing space keep the title's "itens" out of the count, which leaves
    // one hit per record.
    EXPECT_EQ(all.count(QStringLiteral("Item ")), 120);
    // No band runs into the footer.
    for (const auto& p : doc->pages)
        for (const auto& item : p.items)
            if (auto* t = std::get_if<report::TextItem>(&item); t && !t->text.startsWith(QStringLiteral("ORVEX")) &&
                                                               !t->text.startsWith(QStringLiteral("Página"))) {
                // The body ends where the footer band begins, at 279 mm; the small allowance is
                // for rounding in the sums of band heights.
                EXPECT_LE(t->rect.bottom(), 297 - 10 - 8 + 0.001) << t->text.toStdString();
            }
}

TEST(Layout, LandscapeAndBandAlignment) {
    // One group of three rows needs 15 + 12 + 8 = 35 mm, well within the height a landscape page
    // leaves.
    Listing l(3, 10);
    l.r.Page.orientation = report::Orientation::Landscape;
    auto doc = l.r.Prepare();
    ASSERT_EQ(doc->PageCount(), 1);
    EXPECT_EQ(doc->pages[0].size, QSizeF(297, 210));
    EXPECT_TRUE(doc->pages[0].Landscape());
    for (const auto& item : doc->pages[0].items)
        if (auto* t = std::get_if<report::TextItem>(&item); t && t->text == QStringLiteral("Relação de itens")) {
            EXPECT_DOUBLE_EQ(t->rect.right(), 297 - 10);  // right-aligned to the wider band
        }
}

// A text is clipped to its rectangle only where it would run out of it: too wide, too low,
// on more than one line, or a page number not known yet as the page is laid out.
TEST(Layout, OnlyTextsThatOverflowAreClipped) {
    // No source is set, so the detail band is printed once, without records.
    Report r;
    r.Detail().Height = 40;
    // The first box has room to spare, the second is too narrow and the third too low. The last is
    // tall enough for both of its lines and is still clipped, because of the line break alone.
    const struct {
        const char* text;
        QRectF rect;
        bool clipped;
    } casos[] = {
        {"cabe folgado", {0, 0, 60, 6}, false},
        {"largo demais para a caixa", {0, 7, 12, 6}, true},
        {"baixo", {20, 14, 40, 1.5}, true},
        {"duas\nlinhas", {0, 16, 60, 12}, true},
    };
    // The text serves as both name and caption, so the results can be looked up by it below.
    for (const auto& c : casos) r.Detail().Add(QString::fromUtf8(c.text), c.rect).Caption = QString::fromUtf8(c.text);
    auto& memo = r.Detail().Add(QStringLiteral("Memo"), {70, 0, 25, 4});
    memo.Caption = QStringLiteral("um texto longo quebrado em várias linhas dentro da largura");
    memo.WordWrap = true;
    memo.AutoStretch = true;
    r.Detail().AddSysData(QStringLiteral("Pag"), report::SysKind::PageNumber, {100, 0, 40, 5});
    const auto doc = r.Prepare();
    std::map<QString, bool> clip;
    int linhasDoMemo = 0;
    for (const auto& item : doc->pages.at(0).items)
        if (const auto* t = std::get_if<report::TextItem>(&item)) {
            clip[t->text] = t->clip;
            // The memo's lines are told from the rest by their width: no other box here is 25 mm
            // wide.
            if (std::abs(t->rect.width() - 25) < 1e-9) {
                ++linhasDoMemo;
                EXPECT_FALSE(t->clip) << "a wrapped line fits: " << t->text.toStdString();
            }
        }
    for (const auto& c : casos) {
        // Asserted first because operator[] would add a missing text as false, and a text never
        // laid out would then look like one not clipped.
        ASSERT_TRUE(clip.count(QString::fromUtf8(c.text))) << c.text;
        EXPECT_EQ(clip[QString::fromUtf8(c.text)], c.clipped) << c.text;
    }
    EXPECT_GE(linhasDoMemo, 3);
    ASSERT_TRUE(clip.count(QStringLiteral("1")));
    EXPECT_TRUE(clip[QStringLiteral("1")]) << "the page number";
}

TEST(Layout, EmptyDataPrintsHeadersAndSummaryOnly) {
    Listing l(0, 10);
    auto doc = l.r.Prepare();
    ASSERT_EQ(doc->PageCount(), 1);
    // The group's header and footer are absent as well. Their functions, like those of the detail,
    // must not be called here, since reading a field of an empty Rows would index past its end.
    EXPECT_EQ(report::PageToText(doc->pages[0]),
              QStringLiteral("Relação de itens\nNome Valor\nTotal geral: 0\nORVEX - Sistemas Corporativos Página: 1/1"));
}

TEST(Layout, GroupsOnNewPagesNumberTheirOwnPages) {
    // Two groups of 60 rows, each needing 60 * 5 + 12 = 312 mm where a page offers 251.
    Listing l(120, 60);
    auto& g = l.r.GroupAt(0);
    // Restarting the numbers also puts each group on a new page. Laid end to end, the two groups
    // would need about 2 * 312 + 8 = 632 mm and take three pages instead of four.
    g.ResetPageNumber = true;
    g.ReprintHeader = true;
    // It stands at the left on the same height as the right-aligned title, so it comes first in
    // the text of the page.
    auto& pn = l.r.PageHeader().AddSysData(QStringLiteral("Pag"), report::SysKind::GroupPageOfPages, {0, 2, 40, 5});
    pn.Prefix = QStringLiteral("Folha ");
    auto doc = l.r.Prepare();
    // 60 rows of 5 mm do not fit on one page of this listing: each group takes two pages.
    ASSERT_EQ(doc->PageCount(), 4);
    // The page within the group over the number of pages of that group, not of the document.
    const QStringList expect{QStringLiteral("Folha 1/2"), QStringLiteral("Folha 2/2"), QStringLiteral("Folha 1/2"),
                             QStringLiteral("Folha 2/2")};
    for (int i = 0; i < 4; ++i) {
        const QString text = report::PageToText(doc->pages[size_t(i)]);
        EXPECT_TRUE(text.startsWith(expect[i])) << text.toStdString();
        // Pages 0 and 1 belong to G0, pages 2 and 3 to G1.
        EXPECT_TRUE(text.contains(QStringLiteral("Grupo G%1").arg(i / 2))) << "header reprinted on the continued page";
    }
    // The second group begins with its first record directly below its header: nothing of the
    // first group has spilled onto this page.
    EXPECT_TRUE(report::PageToText(doc->pages[2]).contains(QStringLiteral("Grupo G1\nItem 60 60.50\n")));
}

TEST(Layout, BeforePrintHidesAndRestylesBands) {
    Listing l(10, 100);
    int calls = 0;
    // Called for each record just before its band is laid out; setting `print` to false leaves
    // that band out.
    l.r.Detail().BeforePrint = [&](Band& b, bool& print) {
        ++calls;
        print = l.data(1).toString() != QStringLiteral("Item 3");
        // The rectangle keeps what the last call gave it, so both cases set it: 5 mm for odd
        // records, 0 for even ones.
        b.Find(QStringLiteral("Nome"))->Rect.moveLeft(l.data.cur % 2 ? 5 : 0);
    };
    auto doc = l.r.Prepare();
    EXPECT_EQ(calls, 10);
    const QString all = AllText(*doc);
    EXPECT_FALSE(all.contains(QStringLiteral("Item 3\n")));
    EXPECT_TRUE(all.contains(QStringLiteral("Item 4")));
    // The amounts from 0.5 to 9.5 add up to 50 only with the 3.5 of the hidden record among them.
    EXPECT_TRUE(all.contains(QStringLiteral("Total G0: 50 em 10"))) << "a hidden detail still counts";
    for (const auto& item : doc->pages[0].items)
        if (auto* t = std::get_if<report::TextItem>(&item); t && t->text == QStringLiteral("Item 5")) {
            // Record 5 is odd: 5 mm of indent plus the left margin of 10.
            EXPECT_DOUBLE_EQ(t->rect.left(), 15);
        }
}

TEST(Layout, StretchingMemoGrowsItsBandAndFrame) {
    Report r;
    Band& d = r.Detail();
    d.Height = 10;
    auto& memo = d.Add(QStringLiteral("Memo"), {2, 2, 60, 5});
    memo.WordWrap = true;
    memo.AutoStretch = true;
    // Sixty words on a single input line, so the breaks found below come from wrapping. trimmed()
    // takes off the space after the last word.
    memo.Caption = QString(QStringLiteral("palavra ")).repeated(60).trimmed();
    auto& frame = d.Add<report::Shape>(QStringLiteral("Frame"), {0, 0, 64, 10});
    frame.StretchWithBand = true;
    auto& after = r.Summary();
    after.Height = 5;
    after.Add(QStringLiteral("Fim"), {0, 0, 50, 5}).Caption = QStringLiteral("Fim");
    auto doc = r.Prepare();
    const auto& items = doc->pages[0].items;
    int lines = 0;
    double lastBottom = 0;
    QRectF frameRect;
    double fimTop = 0;
    for (const auto& item : items) {
        if (auto* t = std::get_if<report::TextItem>(&item)) {
            if (t->text == QStringLiteral("Fim")) {
                fimTop = t->rect.top();
            } else {
                ++lines;
                lastBottom = std::max(lastBottom, t->rect.bottom());
                EXPECT_LE(report::TextWidth(t->font, t->text), 60.01) << t->text.toStdString();
            }
        }
        // The stretched frame comes out as a rectangle item, the only one in this report.
        if (auto* rc = std::get_if<report::RectItem>(&item)) frameRect = rc->rect;
    }
    EXPECT_GT(lines, 4);
    // The band starts at the top margin of 10 mm, and the memo was designed to end 2 + 5 mm below
    // that, at 17.
    const double grown = lastBottom - (10 + 2 + 5);  // below the design bottom of the memo
    EXPECT_GT(grown, 0);
    // If the last line ended at 47 mm, the memo would have grown by 30: the frame would then be 40
    // mm tall and the next band would start at 50.
    EXPECT_NEAR(frameRect.height(), 10 + grown, 0.01);
    EXPECT_NEAR(fimTop, 10 + 10 + grown, 0.01) << "the next band starts below the grown band";
}

// A memo taller than what is left of the page goes on over the next pages: every line once,
// in order, never over the page footer; its frame closed on each page around its part, the
// column header repeated above the continued part, the heading above it only once, and the
// next band below the memo's end.
TEST(Layout, MemoTallerThanAPageGoesOnOverTheNextPages) {
    Report r;
    r.PageFooter().Height = 8;
    r.PageFooter().Add(QStringLiteral("Rodape"), {0, 1, 60, 5}).Caption = QStringLiteral("Rodapé");
    r.ColumnHeader().Height = 6;
    r.ColumnHeader().Add(QStringLiteral("Coluna"), {0, 0, 60, 5}).Caption = QStringLiteral("Cabeçalho");
    Band& d = r.Detail();
    d.Add(QStringLiteral("Titulo"), {0, 0, 60, 5}).Caption = QStringLiteral("TÍTULO");
    auto& memo = d.Add(QStringLiteral("Memo"), {2, 8, 150, 4});
    memo.WordWrap = true;
    memo.AutoStretch = true;
    QStringList linhas;
    // Three digits make each line different, so a lost, repeated or misplaced one shows in the
    // comparison. The lines are far shorter than the memo's 150 mm and do not wrap, so one input
    // line gives one text item.
    for (int i = 1; i <= 235; ++i) linhas << QStringLiteral("Linha %1 do texto").arg(i, 3, 10, QLatin1Char('0'));
    memo.Caption = linhas.join(QLatin1Char('\n'));
    // The frame begins 1 mm above the memo and ends 1 mm below it, which is why the check further
    // down can ask for it to lie strictly outside the lines.
    auto& frame = d.Add<report::Shape>(QStringLiteral("Moldura"), {0, 7, 154, 6});
    frame.StretchWithBand = true;
    d.Height = 15;
    r.Summary().Height = 5;
    r.Summary().Add(QStringLiteral("Fim"), {0, 0, 50, 5}).Caption = QStringLiteral("Fim");
    auto doc = r.Prepare();
    ASSERT_GE(doc->PageCount(), 4);
    // The top edge of the footer band; with a bottom margin of 10 mm it is 297 - 10 - 8 = 279.
    const double rodape = 297 - r.Page.bottom - r.PageFooter().Height;
    QStringList lidas;
    int titulos = 0, cabecalhos = 0;
    for (const report::Page& p : doc->pages) {
        // These values stand for "no memo line on this page yet" and narrow to the first top and
        // last bottom as lines are found.
        double topo = 1e9, fundo = 0;
        for (const report::Item& item : p.items) {
            if (auto* t = std::get_if<report::TextItem>(&item)) {
                if (t->text == QStringLiteral("Rodapé")) {
                    EXPECT_GE(t->rect.top(), rodape - 0.01);
                    // The footer's own text is the one that may lie below this edge, so it skips
                    // the next check.
                    continue;
                }
                EXPECT_LE(t->rect.bottom(), rodape + 0.01) << t->text.toStdString();
                // The comparison adds 1 or 0.
                titulos += t->text == QStringLiteral("TÍTULO");
                cabecalhos += t->text == QStringLiteral("Cabeçalho");
                if (t->text.startsWith(QStringLiteral("Linha"))) {
                    lidas << t->text;
                    topo = std::min(topo, t->rect.top());
                    fundo = std::max(fundo, t->rect.bottom());
                }
            } else if (auto* rc = std::get_if<report::RectItem>(&item)) {
                EXPECT_LE(rc->rect.bottom(), rodape + 0.01);
            }
        }
        // the part of the memo on this page stands inside a frame of this page
        bool emoldurado = topo == 1e9;
        for (const report::Item& item : p.items)
            if (auto* rc = std::get_if<report::RectItem>(&item))
                emoldurado |= rc->rect.top() < topo && rc->rect.bottom() > fundo;
        EXPECT_TRUE(emoldurado);
    }
    // Comparing the whole lists covers number and order together, across the page breaks.
    EXPECT_EQ(lidas, linhas);
    EXPECT_EQ(titulos, 1);
    EXPECT_EQ(cabecalhos, doc->PageCount());
    bool fim = false;
    for (const report::Item& item : doc->pages.back().items)
        if (auto* t = std::get_if<report::TextItem>(&item); t && t->text == QStringLiteral("Fim")) fim = true;
    EXPECT_TRUE(fim);
}

TEST(Layout, SubReportsPrintBelowEachRecordWithTheirOwnData) {
    // Two master records, holding 1 and 2, which also decide how many child rows each one gets.
    Rows master{{{1}, {2}}};
    Rows child;
    Report r;
    r.SetSource(std::make_unique<RowSource>(master));
    r.Detail().Height = 6;
    r.Detail().Add(QStringLiteral("M"), {0, 0, 50, 5}).Value = [&] { return QStringLiteral("Ficha %1").arg(master(0).toInt()); };
    auto& sub = r.AddSubReport(QStringLiteral("Itens"));
    // Refills the child rows for the current master record: two for the first, four for the
    // second. It has to run before the child source is started, or the records of the previous
    // master would be printed.
    sub.BeforeOpen = [&] {
        child.rows.clear();
        for (int i = 0; i < master(0).toInt() * 2; ++i) child.rows.push_back({QStringLiteral("i%1.%2").arg(master(0).toInt()).arg(i)});
    };
    // The source refers to `child`, so it can be set once and still sees the rows each refill puts
    // there.
    sub.SetSource(std::make_unique<RowSource>(child));
    sub.Title().Height = 5;
    sub.Title().Add(QStringLiteral("T"), {0, 0, 50, 5}).Caption = QStringLiteral("Itens");
    sub.Detail().Height = 5;
    sub.Detail().Add(QStringLiteral("C"), {5, 0, 50, 5}).Value = [&] { return child(0).toString(); };
    auto& empty = r.AddSubReport(QStringLiteral("Vazio"));
    // Its caption must not turn up in the text expected below, nor leave a line of its own.
    empty.Visible = false;
    empty.Detail().Height = 5;
    empty.Detail().Add(QStringLiteral("X"), {0, 0, 50, 5}).Caption = QStringLiteral("oculto");
    auto doc = r.Prepare();
    EXPECT_EQ(report::PageToText(doc->pages[0]),
              QStringLiteral("Ficha 1\nItens\ni1.0\ni1.1\nFicha 2\nItens\ni2.0\ni2.1\ni2.2\ni2.3"));
}

TEST(Layout, PicturesCheckBoxesAndShading) {
    Report r;
    // Twice as wide as high, while the box below is 40 by 15: the shape of the two differs on
    // purpose.
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    r.PageHeader().Height = 20;
    auto& pic = r.PageHeader().Add<report::Picture>(QStringLiteral("QRImage1"), {0, 0, 40, 15});
    pic.Image = logo;
    auto& box = r.PageHeader().Add<report::CheckBox>(QStringLiteral("Ck"), {50, 0, 4, 4});
    box.Checked = true;
    // The band's shading becomes a filled rectangle item, recognised below by its colour.
    r.PageHeader().Color = QColor(220, 220, 220);
    auto doc = r.Prepare();
    const auto& items = doc->pages[0].items;
    bool shaded = false, image = false;
    int crossLines = 0;
    for (const auto& item : items) {
        if (auto* rc = std::get_if<report::RectItem>(&item); rc && rc->fill == QColor(220, 220, 220)) shaded = true;
        if (auto* im = std::get_if<report::ImageItem>(&item)) {
            image = true;
            // The height is the limit: 15 mm high at 2 to 1 gives 30 mm wide. The box starts at
            // the margins, 10 mm from the left and from the top.
            EXPECT_EQ(im->rect, QRectF(10, 10, 30, 15)) << "scaled into the box keeping its proportions";
        }
        if (std::holds_alternative<report::LineItem>(item)) ++crossLines;
    }
    EXPECT_TRUE(shaded);
    EXPECT_TRUE(image);
    // A checked box draws its cross as two lines; nothing else in this report makes line items.
    EXPECT_EQ(crossLines, 2);
    const QImage img = report::RenderPage(doc->pages[0], 96);
    // At 96 dpi, 210 mm are 793.7 pixels and 297 mm are 1122.5, both rounded up.
    EXPECT_EQ(img.size(), QSize(794, 1123));
    // The point at 20, 15 mm lies inside the picture, which covers 10 to 40 mm across and 10 to 25
    // mm down.
    EXPECT_EQ(img.pixelColor(int(20 / 25.4 * 96), int(15 / 25.4 * 96)), QColor(Qt::blue));
    // The same height at 150 mm across is past the picture and still inside the shaded band.
    EXPECT_EQ(img.pixelColor(int(150 / 25.4 * 96), int(15 / 25.4 * 96)), QColor(220, 220, 220));
    // Pixel row 900 is about 238 mm down, far below the header, where the paper is bare.
    EXPECT_EQ(img.pixelColor(400, 900), QColor(Qt::white));
}

TEST(Layout, PrintDateIsTakenOncePerRun) {
    Listing l(200, 1000);
    auto& when = l.r.PageFooter().AddSysData(QStringLiteral("QRSysData1"), report::SysKind::DateTime, {90, 2, 50, 5});
    when.Prefix = QStringLiteral("Emissão: ");
    auto doc = l.r.Prepare();
    ASSERT_GT(doc->PageCount(), 1);
    // Taken from the report and not from the clock, so a run around midnight still compares with
    // its own date. Only the date is compared, which is how the stamp begins.
    const QString stamp = QStringLiteral("Emissão: ") + orvex::DateToStr(l.r.PrintDateTime().date());
    for (const auto& p : doc->pages) EXPECT_TRUE(report::PageToText(p).contains(stamp));
}

// Gives each test a folder of its own, deleted with its contents when the test ends.
class Files : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(Files, PdfHoldsTheTextsOfEveryPageAndItsOrientation) {
    Listing l(120, 200);
    l.r.Page.orientation = report::Orientation::Landscape;
    const QString pdf = Path(QStringLiteral("lista.pdf"));
    l.r.ExportPdf(pdf);
    // Lays the same report out a second time to learn its page count, so the source has to start
    // again cleanly after the export.
    const int pages = l.r.Prepare()->PageCount();
    EXPECT_EQ(PdfPages(pdf), pages);
    const QString text = PdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("Relação de itens")), pages);
    EXPECT_TRUE(text.contains(QStringLiteral("Item 119")));
    // Both places take the one argument: the last of three pages reads "3/3".
    EXPECT_TRUE(text.contains(QStringLiteral("Página: %1/%1").arg(pages)));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    // pdfinfo gives the size in points: 297 / 25.4 * 72 is 841.9 and 210 / 25.4 * 72 is 595.3.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("842 x 595")));  // A4 landscape
}

TEST_F(Files, FailedPdfKeepsTheExistingFileAndSaysWhy) {
    Listing l(3, 10);
    // The inner try checks the message and throws the same exception on, so that the macro can
    // still check its type.
    EXPECT_THROW(
        {
            try {
                l.r.ExportPdf(Path(QStringLiteral("nao/existe/lista.pdf")));
            } catch (const report::ReportError& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("nao/existe/lista.pdf"))) << e.what();
                EXPECT_TRUE(e.Message().contains(QStringLiteral(": "))) << "the cause follows the name: " << e.what();
                throw;
            }
        },
        report::ReportError);
    // A report that fails while it is laid out leaves the file that was there.
    const QString pdf = Path(QStringLiteral("velho.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
    f.close();
    // Throws as the detail is laid out. The return type has to be written, because a body that
    // only throws would be deduced as void.
    l.r.Detail().Add(QStringLiteral("Falha"), {0, 0, 5, 5}).Value = []() -> QString { throw orvex::Exception("campo X"); };
    // The exception of a field function comes out of the export as it was thrown, not turned into
    // a ReportError.
    EXPECT_THROW(l.r.ExportPdf(pdf), orvex::Exception);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("antigo"));
}

TEST_F(Files, PrinterGetsTheSamePages) {
    Listing l(60, 200);
    QPrinter printer(QPrinter::HighResolution);
    // Printing to a PDF needs no printer on the machine and leaves a file the PDF tools can read.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString out = Path(QStringLiteral("impresso.pdf"));
    printer.setOutputFileName(out);
    l.r.PrintToPrinter(&printer);
    // The printed pages are compared with a fresh layout of the same report.
    EXPECT_EQ(PdfPages(out), l.r.Prepare()->PageCount());
    const QString text = PdfText(out);
    EXPECT_TRUE(text.contains(QStringLiteral("Item 59")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total geral")));
}

TEST_F(Files, SpreadsheetCellsKeepTheirKinds) {
    const QString xlsx = Path(QStringLiteral("planilha.xlsx"));
    {
        report::Workbook wb(xlsx);
        auto& s = wb.AddSheet(QStringLiteral("Relatório"));
        s.WriteHeader(0, 0, QStringLiteral("Código"));
        // Digits with leading zeros, written as text: as a number they would come back as 123.
        s.WriteText(1, 0, QStringLiteral("000123"));
        s.WriteNumber(1, 1, 1234.5);
        s.WriteInteger(1, 2, 42);
        s.WriteDateTime(1, 3, QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
        s.WriteDateTime(1, 4, QDateTime(QDate(2024, 3, 1), QTime(13, 45, 10)));
        s.WriteText(1, 5, QStringLiteral("ação"));
        s.WriteDateTime(1, 6, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));  // the zero date of stored data
        // The first day written as a real date; the one before it in this row is still text.
        s.WriteDateTime(1, 7, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        EXPECT_FALSE(QFile::exists(xlsx)) << "nothing appears before the save";
        wb.Save();
    }
    // The script prints, for each cell of the second sheet row, its Python type, value and number
    // format. Rows count from 0 in the writer and from 1 in openpyxl, so row 1 here is ws[2]
    // there.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print(json.dumps({"sheets": wb.sheetnames,
  "cells": [[type(c.value).__name__, str(c.value), c.number_format] for c in ws[2]],
  "head": [ws["A1"].value, ws["A1"].font.b]}))
)"),
              xlsx});
    ASSERT_TRUE(py.waitForFinished(30000));
    const QByteArray out = py.readAllStandardOutput();
    // Checked before the output is parsed, so that a failing script shows its own error message.
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QJsonObject o = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(o["sheets"].toArray(), QJsonArray({QStringLiteral("Relatório")}));
    EXPECT_EQ(o["head"].toArray(), QJsonArray({QStringLiteral("Código"), true}));
    const QJsonArray c = o["cells"].toArray();
    // Columns 0 to 7 of the row, in the order they were written.
    ASSERT_EQ(c.size(), 8);
    // Text stays a string with its zeros, and has no number format of its own.
    EXPECT_EQ(c[0].toArray(), QJsonArray({"str", "000123", "General"}));
    EXPECT_EQ(c[1].toArray()[0], QStringLiteral("float"));
    EXPECT_EQ(c[1].toArray()[1], QStringLiteral("1234.5"));
    EXPECT_EQ(c[2].toArray()[1], QStringLiteral("42"));
    // Midnight counts as no time, so this cell gets the date format; the next has a time and gets
    // the longer one.
    EXPECT_EQ(c[3].toArray(), QJsonArray({"datetime", "2024-02-29 00:00:00", "dd/mm/yyyy"}));
    EXPECT_EQ(c[4].toArray(), QJsonArray({"datetime", "2024-03-01 13:45:10", "dd/mm/yyyy hh:mm:ss"}));
    EXPECT_EQ(c[5].toArray()[1], QStringLiteral("ação"));
    EXPECT_EQ(c[6].toArray(), QJsonArray({"str", "30/12/1899", "General"}));
    EXPECT_EQ(c[7].toArray(), QJsonArray({"datetime", "1900-01-01 00:00:00", "dd/mm/yyyy"}));
}

TEST_F(Files, FailedSpreadsheetKeepsTheExistingFile) {
    const QString xlsx = Path(QStringLiteral("velha.xlsx"));
    QFile f(xlsx);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antiga");
    f.close();
    {
        // The destructor closes the library's workbook into the temporary file and removes that,
        // without touching the target.
        report::Workbook wb(xlsx);
        wb.AddSheet(QStringLiteral("Relatório")).WriteText(0, 0, QStringLiteral("nova"));
        // Dropped without saving: an export that failed half-way.
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("antiga"));
    f.close();
    // Hidden files are listed too, because the temporary name begins with a dot. The old file is
    // the one that remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
    try {
        // The temporary file is made in the target's folder, so a missing folder already fails in
        // the constructor.
        report::Workbook wb(Path(QStringLiteral("falta/x.xlsx")));
        FAIL() << "a missing folder must fail";
    } catch (const report::ReportError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("falta/x.xlsx"))) << e.what();
    }
}

// A title that would end a page on its own moves to the next page with its first record;
// without the setting it stays at the bottom of the page.
TEST(Layout, SubReportTitleKeepsWithItsFirstRecord) {
    for (const bool keep : {true, false}) {
        Rows master{{{1}}};
        Rows child{{{QStringLiteral("primeiro")}, {QStringLiteral("segundo")}}};
        Report r;
        // Set here because the heights below count on it: 297 - 20 - 265 leaves the 12 mm.
        r.Page.top = r.Page.bottom = 10;
        r.SetSource(std::make_unique<RowSource>(master));
        r.Detail().Height = 265;  // leaves 12 mm: room for the title, not for title and record
        r.Detail().Add(QStringLiteral("M"), {0, 0, 50, 5}).Caption = QStringLiteral("Topo");
        auto& sub = r.AddSubReport(QStringLiteral("Itens"));
        sub.KeepTitleWithDetail = keep;
        sub.SetSource(std::make_unique<RowSource>(child));
        // The title's 8 mm fit into the 12 that are left, but title and first record together need
        // 8 + 6 = 14.
        sub.Title().Height = 8;
        sub.Title().Add(QStringLiteral("T"), {0, 0, 50, 5}).Caption = QStringLiteral("EMBALAGEM");
        sub.Detail().Height = 6;
        sub.Detail().Add(QStringLiteral("C"), {0, 0, 50, 5}).Value = [&] { return child(0).toString(); };
        auto doc = r.Prepare();
        // Both settings give two pages, since the first record never fits on page one; what
        // differs is the page the title is on.
        ASSERT_EQ(doc->PageCount(), 2);
        if (keep) {
            EXPECT_EQ(report::PageToText(doc->pages[0]), QStringLiteral("Topo"));
            EXPECT_EQ(report::PageToText(doc->pages[1]), QStringLiteral("EMBALAGEM\nprimeiro\nsegundo"));
        } else {
            EXPECT_EQ(report::PageToText(doc->pages[0]), QStringLiteral("Topo\nEMBALAGEM"));
        }
    }
}

// The kind of a stored picture comes from its bytes, whatever name it was saved under.
TEST(Pictures, KindIsReadFromTheBytes) {
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(QColor(200, 40, 40));
    // Encodes the test image in memory, so the bytes reach the detection without any file name.
    auto bytes = [&img](const char* format) {
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        EXPECT_TRUE(img.save(&buf, format)) << format;
        return b;
    };
    // Kind and decoding are expected separately, as one does not imply the other: the first 40
    // bytes of a PNG still carry its signature, but there is no whole picture behind them.
    const struct {
        QByteArray data;
        report::PictureKind kind;
        bool decodes;
    } cases[] = {
        {bytes("PNG"), report::PictureKind::Png, true},
        {bytes("JPEG"), report::PictureKind::Jpeg, true},
        {bytes("BMP"), report::PictureKind::Bmp, true},
        {QByteArray::fromHex("47494638396101000100800000ffffff0000002c00000000010001000002024401003b"),
         report::PictureKind::Gif, true},  // a white dot (Qt writes no GIF)
        {QByteArray("BM"), report::PictureKind::Unknown, false},  // too short to be a bitmap
        {QByteArray("not a picture"), report::PictureKind::Unknown, false},
        {QByteArray(), report::PictureKind::Unknown, false},
        {bytes("PNG").left(40), report::PictureKind::Png, false},  // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(report::DetectPictureKind(c.data), c.kind) << c.data.left(8).toHex().constData();
        const QImage read = report::ReadPicture(c.data);
        EXPECT_EQ(!read.isNull(), c.decodes) << c.data.left(8).toHex().constData();
        if (c.decodes) {
            // The GIF is a single dot; the other formats carry the 30 by 20 image made above.
            EXPECT_EQ(read.size(), c.kind == report::PictureKind::Gif ? QSize(1, 1) : QSize(30, 20));
        }
    }
}

// A picture read again from equal bytes (another read of the same column) is the one decoded
// before; a change made to an image read leaves the next read as stored.
TEST(Pictures, SameBytesAreDecodedOnce) {
    QImage img(40, 10, QImage::Format_RGB32);
    img.fill(QColor(10, 120, 200));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    QImage primeira = report::ReadPicture(png);
    // A copy in a buffer of its own, so the match has to come from the contents and not from a
    // shared QByteArray.
    const QImage segunda = report::ReadPicture(QByteArray(png.constData(), png.size()));
    // Equal cache keys mean that both images share one set of pixels.
    EXPECT_EQ(primeira.cacheKey(), segunda.cacheKey()) << "decoded again";
    // Filling detaches this image from the shared pixels, so the next read must still give the
    // stored colour.
    primeira.fill(Qt::black);
    EXPECT_EQ(report::ReadPicture(png).pixelColor(5, 5), QColor(10, 120, 200));
    QByteArray outra = png;
    // One byte changes and the length does not, so a comparison by size alone would take the two
    // for the same picture.
    outra[outra.size() - 20] = char(outra[outra.size() - 20] ^ 0x55);  // other bytes: not the same picture
    EXPECT_NE(report::ReadPicture(outra).cacheKey(), segunda.cacheKey());
}

// The PDF carries its fonts: accented texts come back as typed (no "fi" ligature standing for
// two letters), and so does a letter the report face lacks (drawn from the installed one); the
// fonts are embedded.
TEST_F(Files, PdfEmbedsItsFontsAndKeepsAccents) {
    Report r;
    r.Detail().Height = 10;
    const QString texto = QStringLiteral("INFORMAÇÃO NUTRICIONAL – Sódio, Açúcares; classificação, filme, ficha Ⱡ");
    r.Detail().Add(QStringLiteral("T"), {0, 0, 150, 6}).Caption = texto;
    const QString pdf = Path(QStringLiteral("acentos.pdf"));
    r.ExportPdf(pdf);
    EXPECT_TRUE(PdfText(pdf).contains(texto));
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    fonts.waitForFinished(30000);
    // pdffonts prints two header lines and then one line per font.
    const QStringList linhas = QString::fromUtf8(fonts.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(linhas.size(), 3) << "a font besides the two header lines";
    for (int i = 2; i < linhas.size(); ++i) {
        // Counted from the end, because the type of a font may itself contain spaces. A line
        // closes with embedded, subset, unicode and the two numbers of the object, so the fifth
        // from the last is "embedded".
        const QStringList col = linhas[i].split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(col.size(), 5);
        EXPECT_EQ(col[col.size() - 5], QStringLiteral("yes")) << "embedded: " << linhas[i].toStdString();
    }
}

// The reports' regular and bold faces are the installed DejaVu Sans ones without their hinting:
// the same characters up to U+2BFF give the same glyphs, advances and outlines, with no hinting
// program left; the characters after it are not theirs; italics stay with the installed family.
TEST(Fonts, ReportFacesAreTheInstalledOutlinesWithoutHinting) {
    QString texto;
    // The printable characters from "!" up to U+024F, followed by some punctuation and one Greek
    // and one Cyrillic letter.
    for (char32_t c = 0x21; c < 0x250; ++c)
        if (QChar::isPrint(c)) texto += QString::fromUcs4(&c, 1);
    texto += QStringLiteral("–—‘’“”•…€™ΩЖ");
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        report::FontSpec spec;
        spec.bold = bold;
        QFont nossa = report::MakeFont(spec);
        QFont instalada(report::DefaultFontFamily());
        instalada.setBold(bold);
        // Both get the same size and preference, so that any difference left comes from the faces.
        for (QFont* f : {&nossa, &instalada}) {
            f->setPixelSize(48);  // drawn from the glyph cache (a larger size is drawn from hinted paths)
            f->setHintingPreference(QFont::PreferNoHinting);
        }
        const QRawFont nosso = QRawFont::fromFont(nossa), instalado = QRawFont::fromFont(instalada);
        // Makes sure that two different faces are compared. If the report font fell back to the
        // installed family, the glyph and drawing checks would compare a face with itself.
        ASSERT_EQ(nosso.familyName(), QStringLiteral("DejaVu Sans Relatorio"));
        ASSERT_EQ(instalado.familyName(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(nosso.weight(), instalado.weight());
        // The TrueType tables for the font program, the control value program and the control
        // values. Table tags have four characters, hence the space in "cvt ".
        for (const char* tabela : {"fpgm", "prep", "cvt "}) {
            EXPECT_FALSE(instalado.fontTable(tabela).isEmpty()) << tabela;
            EXPECT_TRUE(nosso.fontTable(tabela).isEmpty()) << tabela;
        }
        EXPECT_LT(nosso.fontTable("glyf").size(), instalado.fontTable("glyf").size()) << "the glyphs' own instructions";
        const QList<quint32> glifos = nosso.glyphIndexesForString(texto);
        // Asserted, because the same glyph numbers are used for both faces when the advances are
        // compared.
        ASSERT_EQ(glifos, instalado.glyphIndexesForString(texto));
        // Every character of the map kept, and past it none (the installed face has these).
        QString todos;
        // Surrogates are left out, as they are not characters on their own. A character missing
        // from the installed face must be missing from the other one too.
        for (char32_t c = 1; c <= 0x2BFF; ++c)
            if (!QChar::isSurrogate(c)) todos += QString::fromUcs4(&c, 1);
        EXPECT_EQ(nosso.glyphIndexesForString(todos), instalado.glyphIndexesForString(todos));
        // All lie beyond U+2BFF. Finding them in the installed face shows that their absence from
        // the report face comes from the cut.
        for (const char32_t depois : {U'\u2C60', U'\uA730', U'\uFB01', U'\uFFFD'}) {
            EXPECT_TRUE(instalado.supportsCharacter(depois)) << uint32_t(depois);
            EXPECT_FALSE(nosso.supportsCharacter(depois)) << uint32_t(depois);
        }
        EXPECT_EQ(nosso.advancesForGlyphIndexes(glifos), instalado.advancesForGlyphIndexes(glifos));
        // Each letter drawn unhinted in both faces: the same pixels, the same outline.
        auto desenho = [](const QFont& f, QChar letra) {
            QImage img(64, 64, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setFont(f);
            // The fractional position puts outlines between pixels, so the images also show how
            // each face is placed below a whole pixel.
            p.drawText(QPointF(8.25, 48.5), QString(letra));
            return img;
        };
        // Collects each letter that differs, for example " U+00e7", so that one run names them all
        // instead of stopping at the first.
        QString diferentes;
        for (const QChar c : texto)
            if (desenho(nossa, c) != desenho(instalada, c)) diferentes += QStringLiteral(" U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        EXPECT_TRUE(diferentes.isEmpty()) << "letters drawn otherwise: " << diferentes.toStdString();
    }
    report::FontSpec italico;
    italico.italic = true;
    // value(0) gives an empty name for an empty list, which fails the comparison rather than
    // reading past the end.
    EXPECT_EQ(report::MakeFont(italico).families().value(0), report::DefaultFontFamily());
}

// The font tool refuses what is no TrueType font it can read, and leaves no file behind.
TEST(Fonts, ToolRefusesWhatItCannotRead) {
    QTemporaryDir dir;
    // The directory and, further down, the tool's path are string literals defined by the build.
    QFile fonte(QStringLiteral(ORVEX_DEJAVU_DIR "/DejaVuSans.ttf"));
    ASSERT_TRUE(fonte.open(QIODevice::ReadOnly));
    const QByteArray inteira = fonte.readAll();
    // The damaged inputs are made from a real font. In the third case only the first four bytes
    // change, to the "OTTO" that marks CFF outlines, so the tool has to go by that signature.
    const struct {
        const char* caso;
        QByteArray bytes;
    } casos[] = {
        {"empty", QByteArray()},
        {"cut inside its tables", inteira.left(4000)},
        {"CFF outlines", QByteArray("OTTO") + inteira.mid(4)},
        {"not a font", QByteArray("%PDF-1.4 not a font at all")},
    };
    for (const auto& c : casos) {
        // The same two names serve each case: the input is truncated and written anew, and an
        // output left by one case would be noticed in the following ones.
        const QString entrada = dir.filePath(QStringLiteral("entrada.ttf")), saida = dir.filePath(QStringLiteral("saida.ttf"));
        QFile e(entrada);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly | QIODevice::Truncate));
        e.write(c.bytes);
        e.close();
        QProcess p;
        p.start(QStringLiteral(ORVEX_FONTE_SEM_HINTING), {entrada, saida, QStringLiteral("DejaVu Sans"), QStringLiteral("X")});
        ASSERT_TRUE(p.waitForFinished(30000)) << c.caso;
        // A refusal means exit code 1, a message on standard error and no output file; the three
        // are checked together.
        EXPECT_EQ(p.exitCode(), 1) << c.caso;
        EXPECT_FALSE(QString::fromUtf8(p.readAllStandardError()).isEmpty()) << c.caso;
        EXPECT_FALSE(QFile::exists(saida)) << c.caso;
    }
}

// A scratch PDF (a private folder's, read back at once) takes the place of the old file; one
// that cannot be written says why and leaves nothing.
TEST_F(Files, ScratchPdfReplacesTheFileOrLeavesNone) {
    Listing l(3, 10);
    const QString pdf = Path(QStringLiteral("rascunho.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Old contents that must be gone afterwards: the file is read back as a PDF with the new rows.
    f.write("antigo, mais longo que nada");
    f.close();
    l.r.OutputScratch = true;
    l.r.ExportPdf(pdf);
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Item 2")));
    // Masking leaves only the rights of other users, and neither reading nor writing may be among
    // them.
    EXPECT_EQ(QFileInfo(pdf).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther), QFileDevice::Permissions());
    const QString semPasta = Path(QStringLiteral("nao/existe/rascunho.pdf"));
    try {
        report::WritePdf(*l.r.Prepare(), semPasta, report::PdfFile::Scratch);
        // ADD_FAILURE does not leave the test, so the check for a leftover file below runs in any
        // case.
        ADD_FAILURE() << "written where there is no folder";
    } catch (const report::ReportError& e) {
        EXPECT_TRUE(e.Message().contains(semPasta)) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral(": "))) << "the cause follows the name: " << e.what();
    }
    EXPECT_FALSE(QFile::exists(semPasta));
}

// A PDF made on the reports' thread while another is made here at the same time is the one
// WritePdf makes: its pages, text and size (only its date and id may differ); what cannot be
// made is raised by Take() on the caller's thread, as WritePdf raises it.
TEST_F(Files, PdfInBackgroundIsThePdfMadeHere) {
    // Two documents of different length, so that pages mixed up between the threads would show in
    // the count and the text.
    Listing longa(400, 30), curta(60, 7);
    const report::DocumentPtr doc = longa.r.Prepare(), outro = curta.r.Prepare();
    const QString aqui = Path(QStringLiteral("aqui.pdf")), fundo = Path(QStringLiteral("fundo.pdf"));
    // The file made in the ordinary way, against which the background ones are measured.
    report::WritePdf(*doc, aqui, report::PdfFile::Scratch);
    for (int vez = 0; vez < 2; ++vez) {  // the thread's fonts made the first time, kept the second
        report::PdfInBackground emFundo(doc, fundo);
        // Made on this thread between the start of the background PDF and Take(), so that the two
        // can overlap.
        const QByteArray outroAqui = report::ScratchPdfBytes(*outro, Path(QStringLiteral("outro.pdf")));
        report::WriteScratchPdf(emFundo.Take(), fundo);
        EXPECT_TRUE(outroAqui.startsWith("%PDF-"));
        EXPECT_EQ(QFileInfo(fundo).size(), QFileInfo(aqui).size()) << vez;
        EXPECT_EQ(PdfPages(fundo), doc->PageCount()) << vez;
        // The arrangement on the page is compared too, not just the words.
        EXPECT_EQ(PdfText(fundo, true), PdfText(aqui, true)) << vez;
    }
    // A document without pages: the constructor lets it through, and the error appears only in
    // Take().
    report::PdfInBackground vazio(std::make_shared<const Document>(), fundo);
    try {
        vazio.Take();
        ADD_FAILURE() << "a PDF without pages";
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("O relatório não tem páginas."));
    }
    // One not taken is waited for as it goes.
    { report::PdfInBackground esquecido(doc, fundo); }
}

TEST(ViewerTest, NavigationZoomAndStatus) {
    Listing l(200, 1000);
    report::Viewer v;
    // A fixed size for the zoom checks: an A4 page fits by width at about 3.7 pixels per mm, but
    // as a whole only at about 1.9.
    v.resize(800, 600);
    std::vector<int> changes;
    QObject::connect(&v, &report::Viewer::pageChanged, [&](int p) { changes.push_back(p); });
    v.SetReport(&l.r);
    // SetReport() only remembers the report; no page is laid out until Generate().
    EXPECT_FALSE(v.Generated());
    v.show();
    v.Generate();
    const int n = v.PageCount();
    ASSERT_GT(n, 2);
    EXPECT_EQ(v.Status(), QStringLiteral("Página 1 de %1").arg(n));
    v.LastPage();
    EXPECT_EQ(v.PageNo(), n);
    // One past the end is clamped to the last page. The signal is still emitted, so `changes` gets
    // n once more.
    v.NextPage();
    EXPECT_EQ(v.PageNo(), n);
    v.GotoPage(2);
    v.PriorPage();
    EXPECT_EQ(v.PageNo(), 1);
    v.GotoPage(999);
    EXPECT_EQ(v.PageNo(), n);
    EXPECT_EQ(v.Status(), QStringLiteral("Página %1 de %1").arg(n));
    // The first signal comes from Generate(), which opens on page 1.
    EXPECT_EQ(changes.front(), 1);
    EXPECT_EQ(changes.back(), n);

    v.SetZoom(report::ZoomMode::WholePage);
    const int whole = v.ZoomPercentage();
    v.SetZoom(report::ZoomMode::PageWidth);
    EXPECT_GT(v.ZoomPercentage(), whole);
    EXPECT_TRUE(v.AtTop());
    // Ten steps of 16 pixels. Fitted to the width, the page is much taller than the viewport, so
    // there is room to scroll.
    v.ScrollBy(10);
    EXPECT_FALSE(v.AtTop());
    v.ScrollToBottom();
    EXPECT_TRUE(v.AtBottom());
    v.SetZoomPercentage(25);
    // The percentage is turned into pixels per mm and back, and the rounding must return the
    // number that was set.
    EXPECT_EQ(v.ZoomPercentage(), 25);
    // At 96 dpi a quarter of an A4 page is about 198 by 281 pixels, so the scroll range is empty
    // and both ends coincide.
    EXPECT_TRUE(v.AtTop() && v.AtBottom()) << "a quarter-size page fits without scrolling";
}

}  // namespace

int main(int argc, char** argv) {
    // Lets the tests run without a display, yet leaves a platform chosen by the caller alone. It
    // has to come before QApplication, which loads the platform plugin as it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before any test runs, because fonts, pixmaps and widgets need the application
    // object.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
