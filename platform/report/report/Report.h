#pragma once
// The banded report engine: the stand-in for the report packs that the module's listings,
// report windows and technical-sheet reports are built on.
//
// A report is a set of bands laid out on A4 pages (portrait or landscape):
//   page header        top of every page
//   title              once, on the first page below the page header
//   column header      below the page header on every page (of a sub-report: on every page
//                      while the sub-report runs)
//   group header       when the value of a group's key changes (groups nest; outermost first)
//   detail             once per record of the section's data (once when it has none)
//   sub-reports        after each detail: sections of their own, one below the other
//   group footer       after the last record of the group
//   summary            once, after the last record
//   page footer        bottom of every page
// Bands hold elements: texts (fixed, from a field, from a function, system data such as page
// numbers and the printing date), shapes (frames, shaded boxes, rules), pictures and check
// boxes. Positions are millimetres from the band's top-left corner; fonts are in points.
// A band's BeforePrint may hide it for the current record or move and restyle its elements.
//
// Prepare() runs the report once over its data into a page model (report/PageModel.h): the
// same pages are shown in the preview, written to PDF and sent to the printer.
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "report/PageModel.h"

namespace db {
class DataSet;
}
class QPrinter;
class QWidget;

namespace report {

class Band;
class Report;
class Section;
struct EmitContext;

// ------------------------------------------------------------------ page set-up

enum class Orientation { Portrait, Landscape };

struct PageSetup {
    QSizeF paper{210, 297};  // mm, portrait: A4
    Orientation orientation = Orientation::Portrait;
    double left = 10, top = 10, right = 10, bottom = 10;  // margins, mm

    QSizeF Size() const;  // as oriented
    double PrintableWidth() const { return Size().width() - left - right; }
    double PrintableHeight() const { return Size().height() - top - bottom; }
};

// ------------------------------------------------------------------ elements

enum class BandAlign { None, Left, Right, Center };

class Element {
public:
    explicit Element(QString name = {});
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    QString Name;
    QRectF Rect;  // mm, from the band's top-left corner
    bool Visible = true;
    // Placed against the band's edges whatever Rect.left says (a title right-aligned to the
    // band stays at the right edge when the page turns to landscape).
    BandAlign AlignToBand = BandAlign::None;
    // The element's bottom follows the band when a stretching text makes it taller
    // (frames and vertical rules around a memo).
    bool StretchWithBand = false;
    int Tag = 0;

    double Left() const { return Rect.left(); }
    double Right() const { return Rect.right(); }
    void MoveBy(double dx, double dy = 0) { Rect.translate(dx, dy); }

    // The height the element needs for the current record (a stretching text measures its
    // text); the band grows by what its elements need beyond their design height.
    virtual double NeededHeight(double bandWidth) const;
    virtual void Emit(EmitContext& ctx) const = 0;
};

// A text: fixed (Caption), from a function (Value), or written once the pages are counted
// (PageValue). A word-wrapped text with AutoStretch makes its band taller.
class Text : public Element {
public:
    using Element::Element;
    QString Caption;
    std::function<QString()> Value;
    PageText PageValue;
    FontSpec Font;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignTop;
    QColor Color = Qt::black;
    QColor Background;  // invalid: transparent
    bool WordWrap = false;
    bool AutoStretch = false;
    // The text's own width: the rectangle grows to the right (left-aligned) or to the left
    // (right-aligned) to hold the whole text.
    bool AutoSize = false;

    // The text printed for the current record.
    virtual QString CurrentText() const;
    double NeededHeight(double bandWidth) const override;
    void Emit(EmitContext& ctx) const override;
};

// A field of a dataset: its display text, or the value in DisplayFormat (FormatFloat patterns
// for numbers, day/month/year patterns for dates). A field that is not in the dataset makes
// the report fail when it runs, naming the field.
class DBText : public Text {
public:
    using Text::Text;
    db::DataSet* DataSet = nullptr;
    QString DataField;
    QString DisplayFormat;
    QString CurrentText() const override;
};

// What the report itself knows: page numbers, the printing date and time, the report title.
enum class SysKind { PageNumber, PageCount, PageOfPages, GroupPageNumber, GroupPageOfPages, Date, Time, DateTime, ReportTitle };

class SysData : public Text {
public:
    SysData(QString name, SysKind kind, const Report* report);
    SysKind Kind;
    QString Prefix;  // printed in front of the value
    QString CurrentText() const override;
    void Emit(EmitContext& ctx) const override;

private:
    const Report* report_;
};

enum class ShapeKind { Rectangle, RoundRect, HorizontalLine, VerticalLine };

// Frames, shaded boxes and rules. A horizontal line runs along the middle of the rectangle's
// height, a vertical one along the middle of its width (a zero height or width puts it on
// the edge).
class Shape : public Element {
public:
    using Element::Element;
    ShapeKind Kind = ShapeKind::Rectangle;
    double PenWidth = 0.2;  // mm; 0 draws no outline
    QColor PenColor = Qt::black;
    QColor Fill;            // invalid: not filled
    double Radius = 2;      // mm, for RoundRect
    void Emit(EmitContext& ctx) const override;
};

// A picture, fixed (Image) or from a function (Value: the picture of the current record).
class Picture : public Element {
public:
    using Element::Element;
    QImage Image;
    std::function<QImage()> Value;
    bool Stretch = true;     // scaled to the rectangle (else drawn at its size at 96 dpi)
    bool KeepAspect = true;  // scaled without distortion
    bool Center = false;     // centred in the rectangle (else at its top-left)
    QImage CurrentImage() const;
    void Emit(EmitContext& ctx) const override;
};

// A check box: a small frame, crossed when the value is true.
class CheckBox : public Element {
public:
    using Element::Element;
    std::function<bool()> Value;
    bool Checked = false;  // when there is no Value
    double PenWidth = 0.2;
    void Emit(EmitContext& ctx) const override;
};

// ------------------------------------------------------------------ bands

enum class BandType { Title, PageHeader, ColumnHeader, GroupHeader, Detail, SubReportTitle, GroupFooter, Summary, PageFooter };

class Band {
public:
    Band(Report* report, BandType type, QString name = {});
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;
    ~Band();

    BandType Type;
    QString Name;
    double Height = 0;  // mm; a band of height 0 prints nothing
    bool Visible = true;
    QColor Color;       // shading of the whole band; invalid: none
    bool ForceNewPage = false;  // starts on a new page
    // Runs before the band prints for the current record; `print` false skips it.
    std::function<void(Band&, bool& print)> BeforePrint;
    std::function<void(Band&)> AfterPrint;

    // The band's width: the printable width of the page as the report is oriented now.
    double Width() const;
    Report* Owner() const { return report_; }

    template <class T = Text>
    T& Add(const QString& name, const QRectF& rect) {
        auto e = std::make_unique<T>(name);
        e->Rect = rect;
        T& ref = *e;
        elements_.push_back(std::move(e));
        return ref;
    }
    Element& Add(std::unique_ptr<Element> e);
    SysData& AddSysData(const QString& name, SysKind kind, const QRectF& rect);
    // Takes an element out of the band and frees it.
    void Remove(const Element* e);
    Element* Find(const QString& name) const;
    template <class T>
    T* Get(const QString& name) const {
        return dynamic_cast<T*>(Find(name));
    }
    int ElementCount() const { return int(elements_.size()); }
    Element& ElementAt(int i) const { return *elements_[size_t(i)]; }

private:
    Report* report_;
    std::vector<std::unique_ptr<Element>> elements_;
};

// ------------------------------------------------------------------ data

// The records a section walks. Positioned on a record between Start and Finish; Next at the
// last record sets Eof and stays on it (the footers still read the last record).
class RecordSource {
public:
    virtual ~RecordSource();
    virtual void Start() = 0;
    virtual bool Eof() const = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual void Finish() {}
};

// A dataset as the data of a section: opened when closed; the dataset is back on the record
// it stood on once the section has printed (the controls on it do not follow the walk).
std::unique_ptr<RecordSource> DataSetSource(db::DataSet& ds);

// ------------------------------------------------------------------ sections, groups, totals

class Group {
public:
    Group(Report* report, QString name);
    QString Name;
    std::function<QVariant()> Key;
    Band Header;
    Band Footer;
    bool NewPage = false;          // each group starts on a new page
    bool ResetPageNumber = false;  // each group numbers its pages from 1 (GroupPage...)
    bool ReprintHeader = false;    // the header prints again at the top of a continued page
};

class Total {
public:
    enum class Kind { Sum, Count, Min, Max, Average };
    QString Name;
    std::function<double()> Value;
    Kind Function = Kind::Sum;
    const Group* ResetGroup = nullptr;  // nullptr: over the whole section
    double Result() const;
    void Reset();
    void Add();
    int Count() const { return count_; }

private:
    double sum_ = 0, min_ = 0, max_ = 0;
    int count_ = 0;
};

class SubReport;

class Section {
public:
    explicit Section(Report* report);
    virtual ~Section();
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    // The records; without any, the detail prints once.
    void SetDataSet(db::DataSet* ds);
    void SetSource(std::unique_ptr<RecordSource> source);
    db::DataSet* GetDataSet() const { return dataSet_; }

    bool Visible = true;
    // Runs before the section walks its records (a sub-report reopens its query here).
    std::function<void()> BeforeOpen;

    Band& ColumnHeader() { return columnHeader_; }
    Band& Detail() { return detail_; }
    Band& Summary() { return summary_; }

    Group& AddGroup(const QString& name, std::function<QVariant()> key);
    // A group on a field of the section's dataset.
    Group& AddGroup(const QString& name, const QString& fieldName);
    int GroupCount() const { return int(groups_.size()); }
    Group& GroupAt(int i) const { return *groups_[size_t(i)]; }

    SubReport& AddSubReport(const QString& name);
    int SubReportCount() const { return int(subReports_.size()); }
    SubReport& SubReportAt(int i) const { return *subReports_[size_t(i)]; }

    Total& AddTotal(const QString& name, std::function<double()> value, Total::Kind kind = Total::Kind::Sum,
                    const Group* resetGroup = nullptr);
    // A total of a field of the section's dataset.
    Total& AddTotal(const QString& name, const QString& fieldName, Total::Kind kind = Total::Kind::Sum,
                    const Group* resetGroup = nullptr);

    Report* GetReport() const { return report_; }

protected:
    friend class Runner;
    Report* report_;
    db::DataSet* dataSet_ = nullptr;
    std::unique_ptr<RecordSource> source_;
    Band columnHeader_;
    Band detail_;
    Band summary_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<std::unique_ptr<SubReport>> subReports_;
    std::vector<std::unique_ptr<Total>> totals_;
};

// A section printed after each detail record of its parent, below the sub-reports before it.
class SubReport : public Section {
public:
    SubReport(Report* report, QString name);
    QString Name;
    Band& Title() { return title_; }  // once, before its first record
    // The title and column header go to the next page together with the first record when
    // they would otherwise end a page on their own.
    bool KeepTitleWithDetail = false;

private:
    friend class Runner;
    Band title_;
};

// ------------------------------------------------------------------ the report

enum class Device { Screen, Printer, PdfFile };

class Report : public Section {
public:
    explicit Report(QString name = {});
    ~Report() override;

    QString Name;
    QString Title;  // REPORTTITLE: the preview's caption, the PDF's title
    PageSetup Page;
    FontSpec DefaultFont;  // fonts of the elements that name no family take its family

    Band& PageHeader() { return pageHeader_; }
    Band& TitleBand() { return title_; }
    Band& PageFooter() { return pageFooter_; }

    // Runs at the start of every run, before the first band (a report loads its logo here).
    std::function<void(Report&)> BeforePrint;
    std::function<void(Report&)> AfterPrint;

    // Lays the report out over its data. Failures (a missing field, a query that fails)
    // propagate.
    DocumentPtr Prepare();
    // The date and time the last run started: what "Emissão" prints on every page.
    QDateTime PrintDateTime() const { return printDateTime_; }

    // Where Print() sends the report.
    Device DeviceType = Device::Screen;
    QString OutputFile;          // for Device::PdfFile
    bool OutputScratch = false;  // the PDF goes to a private folder and is read back at once (PdfFile::Scratch)
    bool ShowPrintDialog = true; // for Device::Printer
    void Print();

    // Shows the report in the standard preview window (modal).
    void Preview(QWidget* parent = nullptr);
    // Prints on a printer: the given one as it is set up, else the default printer after the
    // print dialog when ShowPrintDialog is set. Raises ReportError when there is no printer.
    void PrintToPrinter(QPrinter* printer = nullptr, QWidget* parent = nullptr);
    void ExportPdf(const QString& path);

    // Replaces the standard preview window (tests, a window of the module's own).
    using PreviewHandler = std::function<void(Report&, QWidget* parent)>;
    static void SetPreviewHandler(PreviewHandler handler);
    static const PreviewHandler& GetPreviewHandler();

private:
    friend class Runner;
    Band pageHeader_;
    Band title_;
    Band pageFooter_;
    QDateTime printDateTime_;
};

// Texts of a report's own data, for Value functions.
QString FieldText(const db::DataSet& ds, const QString& fieldName, const QString& displayFormat = {});

}  // namespace report

namespace report {

// Where an element is being printed: the page, the band's top-left corner on it and the
// band's size as printed. Elements of a report's own kind add their items through it.
struct EmitContext {
    Page& page;
    QPointF origin;        // mm
    double width = 0;      // the band's width
    double height = 0;     // the band's height as printed (stretched)
    double designHeight = 0;
    const Report& report;

    // The element's rectangle on the page: band alignment and stretching applied.
    QRectF Place(const Element& e) const;
    // The font with the report's family when it names none.
    FontSpec Font(const FontSpec& f) const;
    void Add(Item item) { page.items.push_back(std::move(item)); }
};

}  // namespace report
