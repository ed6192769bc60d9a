/*
 * Turns a report, a tree of sections holding bands, which hold elements, into a paginated
 * Document, and sends it to the preview, a printer or a PDF file. Prepare() hands the report to a
 * Runner, which walks the records of each section, fires the band callbacks and has the visible
 * elements append positioned items to the current page through an EmitContext. The Runner keeps
 * one vertical cursor and a stack of running sections, so that a page break anywhere can finish
 * the page, start another and repeat the headers still in force. Page numbers stay open until the
 * last page exists and are filled in at the end. Coordinates are millimetres from the top left of
 * the page, and callbacks read the record the source stands on, so the order of the calls matters
 * throughout.
 */
#include "report/Report.h"

#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "core/FormatFloat.h"
#include "core/FormatSettings.h"
#include "core/ScopeExit.h"
#include "db/DataSet.h"
#include "report/PreviewDialog.h"
#include "report/Render.h"
#include "report/Text.h"

namespace report {

// ------------------------------------------------------------------ page set-up

QSizeF PageSetup::Size() const {
    // For landscape the paper's sides are swapped: 210 x 297 becomes 297 x 210. Layout code must
    // take the page size from here and not from `paper`.
    return orientation == Orientation::Landscape ? QSizeF(paper.height(), paper.width()) : paper;
}

// ------------------------------------------------------------------ elements

Element::Element(QString name) : Name(std::move(name)) {}
Element::~Element() = default;
double Element::NeededHeight(double) const { return Rect.height(); }

// Works in band coordinates first (alignment, then stretching) and moves the result to the page
// last. A frame 4 mm high in a band designed at 5 and printed at 13 gains the same 8 mm and comes
// out 12 high.
QRectF EmitContext::Place(const Element& e) const {
    QRectF r = e.Rect;
    switch (e.AlignToBand) {
    case BandAlign::None: break;
    case BandAlign::Left: r.moveLeft(0); break;
    case BandAlign::Right: r.moveRight(width); break;
    case BandAlign::Center: r.moveLeft((width - r.width()) / 2); break;
    }
    if (e.StretchWithBand) r.setHeight(r.height() + (height - designHeight));
    return r.translated(origin);
}

// A font without a family takes the report's; size and style stay as set on the element. The
// elements call this at emission, so a DefaultFont changed before the run still counts.
FontSpec EmitContext::Font(const FontSpec& f) const {
    FontSpec out = f;
    if (out.family.isEmpty()) out.family = report.DefaultFont.family;
    return out;
}

QString Text::CurrentText() const { return Value ? Value() : Caption; }

// Only a text with both WordWrap and AutoStretch asks for more room, and never for less than its
// designed height. It reads the current text, so the band must be measured while the record to be
// printed is the current one.
double Text::NeededHeight(double) const {
    if (!(WordWrap && AutoStretch)) return Rect.height();
    const QStringList lines = WrapText(Font, CurrentText(), Rect.width());
    return std::max(Rect.height(), lines.size() * LineHeight(Font));
}

void Text::Emit(EmitContext& ctx) const {
    QRectF r = ctx.Place(*this);
    const FontSpec font = ctx.Font(Font);
    TextItem item;
    item.font = font;
    item.align = Alignment;
    item.color = Color;
    item.background = Background;
    item.pageText = PageValue;
    // A page value is unknown during layout: the item carries the function in pageText and an
    // empty text until the run's end.
    const QString text = PageValue ? QString() : CurrentText();
    if (AutoSize && !WordWrap && !PageValue) {
        // AutoSize widens the rectangle on the side the alignment leaves free, with 0.2 mm to
        // spare. A centred text needing 26 mm in a 20 mm box gains 3 mm on each side; a
        // right-aligned one keeps its right edge and grows to the left.
        const double w = TextWidth(font, text) + 0.2;
        if (w > r.width()) {
            if (Alignment & Qt::AlignRight)
                r.setLeft(r.right() - w);
            else if (Alignment & Qt::AlignHCenter)
                r.adjust(-(w - r.width()) / 2, 0, (w - r.width()) / 2, 0);
            else
                r.setWidth(w);
        }
    }
    // A text that fits its rectangle is drawn without a clip (every clip is a graphics state
    // of its own in a PDF); one on a page number is clipped, its text unknown yet.
    auto cabe = [&font](const QString& t, const QRectF& box) {
        // The 0.005 mm of tolerance keeps rounding in the font measures from clipping a text that
        // exactly fills its box.
        return !t.contains(QLatin1Char('\n')) && TextWidth(font, t) <= box.width() + 0.005 &&
               LineHeight(font) <= box.height() + 0.005;
    };
    if (!WordWrap) {
        item.rect = r;
        item.text = text;
        item.clip = PageValue || !cabe(text, r);
        ctx.Add(std::move(item));
        return;
    }
    // Wrapped: one item per line, so that every device breaks the text the same way.
    if (Background.isValid()) ctx.Add(RectItem{r, 0, Qt::black, Background, 0});
    const double lh = LineHeight(font);
    const QStringList lines = WrapText(font, text, r.width());
    double y = r.top();
    // Vertical centring is worked out for the whole block: three lines of 4 mm in a 20 mm box
    // start 4 mm down. A block taller than its box starts at the top, since the offset cannot go
    // below zero.
    if (!AutoStretch && (Alignment & Qt::AlignVCenter)) y += std::max(0.0, (r.height() - lines.size() * lh) / 2);
    // The fill of the whole block is already on the page, so the lines carry an invalid colour,
    // which the painter skips.
    item.background = QColor();
    for (const QString& line : lines) {
        if (!AutoStretch && y + lh > r.bottom() + 0.01) break;  // what does not fit is not printed
        TextItem li = item;
        li.rect = QRectF(r.left(), y, r.width(), lh);
        // Only the horizontal part of the alignment goes on to the line; the vertical position is
        // settled by y.
        li.align = (Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        li.text = line;
        li.clip = !cabe(line, li.rect);
        ctx.Add(std::move(li));
        y += lh;
    }
}

// The display format applies to numbers, dates and times that hold a value. A null field, an empty
// format or another field type gives the field's own display text.
QString FieldText(const db::DataSet& ds, const QString& fieldName, const QString& displayFormat) {
    const db::Field& f = ds.FieldByName(fieldName);
    if (displayFormat.isEmpty() || f.IsNull()) return f.DisplayText();
    switch (f.DataType()) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
    case db::FieldType::Float: return orvex::FormatFloat(displayFormat, f.AsFloat());
    case db::FieldType::DateTime:
    case db::FieldType::Time: return f.AsDateTime().toString(orvex::ToQtDateFormat(displayFormat));
    default: return f.DisplayText();
    }
}

QString DBText::CurrentText() const {
    if (!DataSet) return {};
    return FieldText(*DataSet, DataField, DisplayFormat);
}

// The page kinds get a PageValue here, called once the page count is known; the others are
// answered by CurrentText. The functions hold `this`, so the element must stay at its address
// while they can be called, which the bands' unique_ptr storage ensures. Prefix is read at the
// call, so it may be set after construction.
SysData::SysData(QString name, SysKind kind, const Report* report) : Text(std::move(name)), Kind(kind), report_(report) {
    switch (kind) {
    case SysKind::PageNumber: PageValue = [this](const PageInfo& i) { return Prefix + QString::number(i.page); }; break;
    case SysKind::PageCount: PageValue = [this](const PageInfo& i) { return Prefix + QString::number(i.pageCount); }; break;
    case SysKind::PageOfPages:
        PageValue = [this](const PageInfo& i) { return Prefix + QStringLiteral("%1/%2").arg(i.page).arg(i.pageCount); };
        break;
    case SysKind::GroupPageNumber:
        PageValue = [this](const PageInfo& i) { return Prefix + QString::number(i.groupPage); };
        break;
    case SysKind::GroupPageOfPages:
        PageValue = [this](const PageInfo& i) {
            return Prefix + QStringLiteral("%1/%2").arg(i.groupPage).arg(i.groupPageCount);
        };
        break;
    default: break;
    }
}

QString SysData::CurrentText() const {
    const QDateTime when = report_->PrintDateTime();
    switch (Kind) {
    case SysKind::Date: return Prefix + orvex::DateToStr(when.date());
    case SysKind::Time: return Prefix + orvex::TimeToStr(when.time());
    case SysKind::DateTime: return Prefix + orvex::DateToStr(when.date()) + QLatin1Char(' ') + orvex::TimeToStr(when.time());
    case SysKind::ReportTitle: return Prefix + report_->Title;
    default: return Prefix;
    }
}

void SysData::Emit(EmitContext& ctx) const { Text::Emit(ctx); }

void Shape::Emit(EmitContext& ctx) const {
    const QRectF r = ctx.Place(*this);
    switch (Kind) {
    case ShapeKind::Rectangle:
    case ShapeKind::RoundRect:
        ctx.Add(RectItem{r, PenWidth, PenColor, Fill, Kind == ShapeKind::RoundRect ? Radius : 0});
        break;
    // A line runs through the middle of its rectangle: one at top 10 with height 4 draws at y =
    // 12. Changing the rectangle's height therefore moves the line.
    case ShapeKind::HorizontalLine: {
        const double y = r.top() + r.height() / 2;
        ctx.Add(LineItem{QPointF(r.left(), y), QPointF(r.right(), y), PenWidth, PenColor});
        break;
    }
    case ShapeKind::VerticalLine: {
        const double x = r.left() + r.width() / 2;
        ctx.Add(LineItem{QPointF(x, r.top()), QPointF(x, r.bottom()), PenWidth, PenColor});
        break;
    }
    }
}

QImage Picture::CurrentImage() const { return Value ? Value() : Image; }

void Picture::Emit(EmitContext& ctx) const {
    const QImage img = CurrentImage();
    if (img.isNull()) return;
    const QRectF box = ctx.Place(*this);
    QSizeF size;
    if (!Stretch) {
        // Without Stretch the picture takes its natural size at 96 dots per inch, whatever
        // resolution the image itself states: 192 pixels give 50.8 mm.
        size = QSizeF(img.width() * 25.4 / 96.0, img.height() * 25.4 / 96.0);
    } else if (KeepAspect) {
        // The largest size with the image's proportions that fits the box: 200 x 100 pixels in a
        // 40 x 40 mm box give 40 x 20.
        size = QSizeF(img.size()).scaled(box.size(), Qt::KeepAspectRatio);
    } else {
        size = box.size();
    }
    QRectF r(box.topLeft(), size);
    if (Center) r.moveCenter(box.center());
    ctx.Add(ImageItem{r.intersected(box), img});
}

void CheckBox::Emit(EmitContext& ctx) const {
    const QRectF box = ctx.Place(*this);
    // The box drawn is a square on the shorter side, at the left and centred vertically: a 10 x 4
    // mm rectangle gives a 4 mm square. The cross keeps a fifth of the side free all round.
    const double side = std::min(box.width(), box.height());
    const QRectF r(box.left(), box.top() + (box.height() - side) / 2, side, side);
    ctx.Add(RectItem{r, PenWidth, Qt::black, QColor(), 0});
    if (Value ? Value() : Checked) {
        const QRectF in = r.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
        ctx.Add(LineItem{in.topLeft(), in.bottomRight(), PenWidth * 1.5, Qt::black});
        ctx.Add(LineItem{in.topRight(), in.bottomLeft(), PenWidth * 1.5, Qt::black});
    }
}

// ------------------------------------------------------------------ bands

Band::Band(Report* report, BandType type, QString name) : Type(type), Name(std::move(name)), report_(report) {}
Band::~Band() = default;

double Band::Width() const { return report_ ? report_->Page.PrintableWidth() : 0; }

// The band owns the element. The reference returned stays good when more elements are added, since
// only the pointers move, and ends with Remove or with the band. Elements are emitted in the order
// added, so later ones paint over earlier ones.
Element& Band::Add(std::unique_ptr<Element> e) {
    elements_.push_back(std::move(e));
    return *elements_.back();
}

SysData& Band::AddSysData(const QString& name, SysKind kind, const QRectF& rect) {
    auto e = std::make_unique<SysData>(name, kind, report_);
    e->Rect = rect;
    SysData& ref = *e;
    elements_.push_back(std::move(e));
    return ref;
}

void Band::Remove(const Element* e) {
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(), [e](const auto& p) { return p.get() == e; }),
                    elements_.end());
}

// Names match without regard to case; the first match in order of addition wins, and null means
// none.
Element* Band::Find(const QString& name) const {
    for (const auto& e : elements_)
        if (e->Name.compare(name, Qt::CaseInsensitive) == 0) return e.get();
    return nullptr;
}

// ------------------------------------------------------------------ data

RecordSource::~RecordSource() = default;

namespace {

// Walks a data set for a section and puts the caller's position back afterwards. The data set is
// held by reference and must outlive the source.
class DataSetRecords : public RecordSource {
public:
    explicit DataSetRecords(db::DataSet& ds) : ds_(ds) {}
    void Start() override {
        // A closed data set is opened and stays open after the run. Opening comes before
        // DisableControls, so a failed Open leaves nothing to undo.
        if (!ds_.Active()) ds_.Open();
        ds_.DisableControls();
        controlsDisabled_ = true;
        // An empty data set has no record to come back to, so no bookmark is taken.
        if (!ds_.IsEmpty()) {
            bookmark_ = ds_.GetBookmark();
            hasBookmark_ = true;
        }
        ds_.First();
    }
    bool Eof() const override { return ds_.Eof(); }
    void Next() override { ds_.Next(); }
    void Prior() override { ds_.Prior(); }
    void Finish() override {
        // The position is restored while the controls are still disabled, so they are enabled on
        // the caller's own record. Both flags are cleared, which makes a second Finish harmless.
        if (hasBookmark_ && ds_.Active() && ds_.BookmarkValid(bookmark_)) ds_.GotoBookmark(bookmark_);
        hasBookmark_ = false;
        if (controlsDisabled_) ds_.EnableControls();
        controlsDisabled_ = false;
    }
    // Balances DisableControls when the source is destroyed without Finish having enabled the
    // controls.
    ~DataSetRecords() override {
        if (controlsDisabled_) ds_.EnableControls();
    }

private:
    db::DataSet& ds_;
    db::DataSet::Bookmark bookmark_ = 0;
    bool hasBookmark_ = false;
    bool controlsDisabled_ = false;
};

}  // namespace

std::unique_ptr<RecordSource> DataSetSource(db::DataSet& ds) { return std::make_unique<DataSetRecords>(ds); }

// ------------------------------------------------------------------ sections

Group::Group(Report* report, QString name)
    : Name(std::move(name)), Header(report, BandType::GroupHeader, Name + QStringLiteral("Header")),
      Footer(report, BandType::GroupFooter, Name + QStringLiteral("Footer")) {}

double Total::Result() const {
    switch (Function) {
    case Kind::Sum: return sum_;
    case Kind::Count: return count_;
    case Kind::Min: return min_;
    case Kind::Max: return max_;
    // With no record added the average is 0 instead of a division by zero.
    case Kind::Average: return count_ ? sum_ / count_ : 0;
    }
    return 0;
}

void Total::Reset() {
    sum_ = min_ = max_ = 0;
    count_ = 0;
}

void Total::Add() {
    const double v = Value ? Value() : 0;
    // Reset leaves min_ and max_ at 0, so the first value has to replace them: for 5 and 8 the
    // minimum must be 5, not 0. A total without a Value function adds zeros but still counts
    // records.
    if (count_ == 0) {
        min_ = max_ = v;
    } else {
        min_ = std::min(min_, v);
        max_ = std::max(max_, v);
    }
    sum_ += v;
    ++count_;
}

Section::Section(Report* report)
    : report_(report), columnHeader_(report, BandType::ColumnHeader, QStringLiteral("ColumnHeader")),
      detail_(report, BandType::Detail, QStringLiteral("Detail")), summary_(report, BandType::Summary, QStringLiteral("Summary")) {}

Section::~Section() = default;

// dataSet_ is kept beside the source because groups and totals defined by field name read it. They
// look it up at each call, so the data set may be set or replaced after they are added.
void Section::SetDataSet(db::DataSet* ds) {
    dataSet_ = ds;
    source_ = ds ? DataSetSource(*ds) : nullptr;
}

// Groups and totals defined by field name have no data set from here on: such a key is a null
// value and such a total adds 0. A constant key opens its group at the first record and closes it
// at the end.
void Section::SetSource(std::unique_ptr<RecordSource> source) {
    dataSet_ = nullptr;
    source_ = std::move(source);
}

// The order of the calls is the nesting: the first group added is the outermost. Groups live on
// the heap, so the reference returned, and a pointer to it used as a total's resetGroup, stay good
// as more are added.
Group& Section::AddGroup(const QString& name, std::function<QVariant()> key) {
    groups_.push_back(std::make_unique<Group>(report_, name));
    groups_.back()->Key = std::move(key);
    return *groups_.back();
}

Group& Section::AddGroup(const QString& name, const QString& fieldName) {
    return AddGroup(name, [this, fieldName] {
        return dataSet_ ? dataSet_->FieldByName(fieldName).Value() : QVariant();
    });
}

SubReport& Section::AddSubReport(const QString& name) {
    subReports_.push_back(std::make_unique<SubReport>(report_, name));
    return *subReports_.back();
}

// resetGroup is compared by address with this section's groups as they start. With null the total
// runs over the whole section.
Total& Section::AddTotal(const QString& name, std::function<double()> value, Total::Kind kind, const Group* resetGroup) {
    auto t = std::make_unique<Total>();
    t->Name = name;
    t->Value = std::move(value);
    t->Function = kind;
    t->ResetGroup = resetGroup;
    totals_.push_back(std::move(t));
    return *totals_.back();
}

Total& Section::AddTotal(const QString& name, const QString& fieldName, Total::Kind kind, const Group* resetGroup) {
    return AddTotal(
        name, [this, fieldName] { return dataSet_ ? dataSet_->FieldByName(fieldName).AsFloat() : 0.0; }, kind,
        resetGroup);
}

SubReport::SubReport(Report* report, QString name)
    : Section(report), Name(std::move(name)), title_(report, BandType::SubReportTitle, Name + QStringLiteral("Title")) {}

// ------------------------------------------------------------------ the run

// Lays a report out page by page.
class Runner {
public:
    // The title is copied here, so a change to it must come before the Runner is made; the
    // report's BeforePrint does.
    explicit Runner(Report& r) : r_(r) { doc_.title = r.Title; }

    Document Run() {
        StartPage();
        RunSection(r_, true);
        FinishPage();
        // Only now are the page count and the length of each page set known, so this must follow
        // the last FinishPage.
        doc_.ResolvePageTexts();
        return std::move(doc_);
    }

private:
    // A section under way. active_ holds them from the outermost to the innermost, and StartPage
    // reads it to repeat their headers.
    struct Active {
        Section* section;
        std::vector<bool> groupOpen;  // per group: its header has printed and its footer not yet
    };

    // The lowest point a body band may reach. On a 297 mm page with a 10 mm margin and an 8 mm
    // footer it is 279; a hidden footer gives its room back.
    double BodyBottom() const {
        const QSizeF size = r_.Page.Size();
        const double footer = r_.pageFooter_.Visible ? r_.pageFooter_.Height : 0;
        return size.height() - r_.Page.bottom - footer;
    }

    // The band grows by the largest growth among its visible elements, not by the sum. At 5 mm
    // high, with a 4 mm text that needs 12, it becomes 5 + 8 = 13. Elements below the text are not
    // pushed down.
    double BandHeight(const Band& b) const {
        double h = b.Height;
        for (int i = 0; i < b.ElementCount(); ++i) {
            const Element& e = b.ElementAt(i);
            if (!e.Visible) continue;
            h = std::max(h, b.Height + (e.NeededHeight(b.Width()) - e.Rect.height()));
        }
        return h;
    }

    void Emit(const Band& b, double y, double h) {
        EmitContext ctx{*page_, QPointF(r_.Page.left, y), b.Width(), h, b.Height, r_};
        if (b.Color.isValid()) ctx.Add(RectItem{QRectF(ctx.origin, QSizeF(ctx.width, h)), 0, Qt::black, b.Color, 0});
        for (int i = 0; i < b.ElementCount(); ++i) {
            const Element& e = b.ElementAt(i);
            if (e.Visible) e.Emit(ctx);
        }
    }

    // ---- a band taller than what is left of the page goes on over the next pages

    static constexpr double kEps = 0.001;
    static constexpr double kFolga = 1.0;  // mm between a cut text and its frame's edge

    // A word-wrapped text that makes its band taller: the one kind of element a band can be
    // cut through, between two of its lines.
    static const Text* Divisivel(const Element& e) {
        const auto* t = dynamic_cast<const Text*>(&e);
        // A page value is left out because its text, and so its number of lines, is unknown during
        // layout.
        return t && e.Visible && t->WordWrap && t->AutoStretch && !t->PageValue ? t : nullptr;
    }

    // The same fallback as EmitContext::Font. Cuts are computed with this font and the lines
    // emitted with that one, so the two must agree or a cut would fall inside a line.
    FontSpec FonteDe(const Text& t) const {
        FontSpec f = t.Font;
        if (f.family.isEmpty()) f.family = r_.DefaultFont.family;
        return f;
    }

    bool PodeDividir(const Band& b) const {
        for (int i = 0; i < b.ElementCount(); ++i)
            if (Divisivel(b.ElementAt(i))) return true;
        return false;
    }

    // The farthest height of the band past `de` and up to `limite` at which it can be cut:
    // between two lines of a stretching text, through no line of another and through no
    // other element (frames that grow with the band are cut with it). `de` when none.
    double PontoDeCorte(const Band& b, double de, double limite) const {
        struct Linhas {
            double topo, altura;
            int n;
        };
        std::vector<Linhas> textos;
        std::vector<std::pair<double, double>> inteiros;
        for (int i = 0; i < b.ElementCount(); ++i) {
            const Element& e = b.ElementAt(i);
            if (!e.Visible || e.StretchWithBand) continue;
            if (const Text* t = Divisivel(e)) {
                const FontSpec f = FonteDe(*t);
                textos.push_back({e.Rect.top(), LineHeight(f), int(WrapText(f, t->CurrentText(), e.Rect.width()).size())});
            } else {
                inteiros.emplace_back(e.Rect.top(), e.Rect.bottom());
            }
        }
        // A cut may touch the edge of an element or a line but not cross it. For lines of 4 mm
        // starting at 2, y = 9 gives k = 1.75 and is refused, while y = 10 gives k = 2 and passes.
        auto valido = [&](double y) {
            for (const auto& [topo, base] : inteiros)
                if (topo < y - kEps && base > y + kEps) return false;
            for (const Linhas& l : textos) {
                const double k = (y - l.topo) / l.altura;
                if (k > kEps && k < l.n - kEps && std::abs(k - std::round(k)) > 1e-6) return false;
            }
            return true;
        };
        double melhor = de;
        // Only the lower edges of lines are candidates. Five lines of 4 mm from 2 give 6, 10, 14,
        // 18 and 22; with a limit of 15 the answer is 14, or 10 when another element spans 12 to
        // 16.
        for (const Linhas& l : textos)
            for (int k = 1; k <= l.n; ++k) {
                const double y = l.topo + k * l.altura;
                if (y > melhor + kEps && y <= limite + kEps && valido(y)) melhor = y;
            }
        return melhor;
    }

    // Emits the part of a band from `de` to `ate` (band heights) at the page's height y,
    // `acima` below it: the elements that start in the part whole, the lines of stretching
    // texts that lie in it, and the frames that grow with the band cut to it (`abaixo` below
    // the part's end when the band goes on).
    void EmiteParte(const Band& b, double h, double de, double ate, double y, double acima, double abaixo) {
        const double topo = y, base = y + acima + (ate - de) + abaixo;
        // The origin is moved so that band height `de` lands at y + acima. With de = 14, y = 30
        // and acima = 1 the origin is 17, and the line at 14 prints at 31. The elements can then
        // emit as for a whole band.
        EmitContext ctx{*page_, QPointF(r_.Page.left, y + acima - de), b.Width(), h, b.Height, r_};
        if (b.Color.isValid())
            ctx.Add(RectItem{QRectF(r_.Page.left, topo, ctx.width, base - topo), 0, Qt::black, b.Color, 0});
        const bool ultima = ate >= h - kEps;
        for (int i = 0; i < b.ElementCount(); ++i) {
            const Element& e = b.ElementAt(i);
            if (!e.Visible) continue;
            if (!Divisivel(e) && !e.StretchWithBand) {
                const double et = e.Rect.top();
                // The range includes its start and not its end, so an element lying exactly on a
                // cut prints once, with the next part. The last part also takes whatever starts at
                // or below its end.
                if (et >= de - kEps && (et < ate - kEps || ultima)) e.Emit(ctx);
                continue;
            }
            // The element emits all of itself, and what lies outside the part is filtered out
            // afterwards. An index marks where its items begin, since appending can move the items
            // in memory.
            const size_t inicio = page_->items.size();
            e.Emit(ctx);
            std::vector<Item> mantidos;
            for (size_t k = inicio; k < page_->items.size(); ++k) {
                Item& item = page_->items[k];
                if (auto* t = std::get_if<TextItem>(&item)) {
                    // A text is kept only when it lies wholly inside the part. Cuts fall between
                    // lines, so each line of the text that is cut goes to one part.
                    if (t->rect.top() >= y + acima - kEps && t->rect.bottom() <= y + acima + (ate - de) + kEps)
                        mantidos.push_back(std::move(item));
                } else if (auto* r = std::get_if<RectItem>(&item)) {
                    // Frames and fills are trimmed to the part with its gaps and keep their
                    // outline, which closes them at the cut.
                    QRectF c = r->rect;
                    c.setTop(std::max(c.top(), topo));
                    c.setBottom(std::min(c.bottom(), base));
                    if (c.height() > kEps) {
                        r->rect = c;
                        mantidos.push_back(std::move(item));
                    }
                } else if (auto* l = std::get_if<LineItem>(&item)) {
                    QPointF a = l->from, z = l->to;
                    // With the ends ordered from top to bottom, a line is shortened to the part
                    // and x is interpolated, so a slanted line keeps its slope. A horizontal one
                    // has no height to trim and would divide by zero, so it stays as it is.
                    if (a.y() > z.y()) std::swap(a, z);
                    if (z.y() < topo - kEps || a.y() > base + kEps) continue;
                    if (a.y() != z.y()) {
                        const double y0 = std::max(a.y(), topo), y1 = std::min(z.y(), base);
                        const auto x = [&](double yy) { return a.x() + (z.x() - a.x()) * (yy - a.y()) / (z.y() - a.y()); };
                        l->from = QPointF(x(y0), y0);
                        l->to = QPointF(x(y1), y1);
                    }
                    mantidos.push_back(std::move(item));
                } else if (auto* im = std::get_if<ImageItem>(&item)) {
                    if (im->rect.top() >= topo - kEps && im->rect.bottom() <= base + kEps) mantidos.push_back(std::move(item));
                }
            }
            // This only ever shrinks the list, so the filler item is never used. The kept items
            // then go back in their old order, which is the painting order.
            page_->items.resize(inicio, Item{LineItem{}});
            for (Item& m : mantidos) page_->items.push_back(std::move(m));
        }
    }

    // A band with a stretching text that does not fit: what fits stays on this page, cut
    // between two lines, and the rest goes on over the next pages below their headers, its
    // frames closed at every cut; it never runs over the page footer.
    void PrintDividida(Band& b, double h) {
        double de = 0;
        bool primeira = true;
        // Each turn prints a part, prints the rest and ends, or moves to a fresh page; the count
        // bounds the loop whatever the measures are.
        for (int voltas = 0; voltas < 100000; ++voltas) {
            const double acima = primeira ? 0 : kFolga;
            const double livre = BodyBottom() - y_;
            if (acima + (h - de) <= livre + kEps) {
                EmiteParte(b, h, de, h, y_, acima, 0);
                y_ += acima + (h - de);
                break;
            }
            // Room is kept for the gap above a continued part and for the one below the cut. With
            // 50 mm free the first part may take 49 and a later one 48.
            double ate = PontoDeCorte(b, de, de + livre - acima - kFolga);
            if (ate <= de + kEps) {
                // A page with content is left for a fresh one and the same part is tried again. A
                // fresh page starts with hasBody_ false, so this cannot repeat for ever.
                if (hasBody_) {
                    NewPage();
                    continue;
                }
                // nothing else on the page and still no line fits: cut where the page ends
                ate = de + std::max(livre - acima - kFolga, 1.0);
            }
            EmiteParte(b, h, de, ate, y_, acima, kFolga);
            hasBody_ = hasData_ = true;
            NewPage();
            de = ate;
            primeira = false;
        }
    }

    // Prints a band below what is on the page; a band that does not fit goes to a new page
    // (on a page that holds nothing but its headers it prints anyway, cut at the footer). A
    // band with a stretching text (a memo) that does not fit goes on over the next pages.
    bool PrintBand(Band& b) {
        if (!b.Visible) return false;
        bool print = true;
        // The callback may hide the band or change its texts and heights, so visibility is tested
        // again and the height measured only afterwards. AfterPrint runs only for a band that was
        // emitted.
        if (b.BeforePrint) b.BeforePrint(b, print);
        if (!print || !b.Visible) return false;
        const double h = BandHeight(b);
        if (h <= 0) return false;
        // Without records on the page a forced break would leave an empty page behind, so it is
        // skipped.
        const bool nova = b.ForceNewPage && hasData_;
        if (nova) NewPage();
        const bool corpo = b.Type != BandType::PageHeader && b.Type != BandType::ColumnHeader &&
                           b.Type != BandType::PageFooter;
        // (not while a page starts: a header repeated there prints as it is)
        if (y_ + h > BodyBottom() + kEps && corpo && !iniciando_ && PodeDividir(b)) {
            PrintDividida(b, h);
        } else {
            if (!nova && y_ + h > BodyBottom() + kEps && hasBody_) NewPage();
            Emit(b, y_, h);
            y_ += h;
        }
        if (b.Type != BandType::PageHeader && b.Type != BandType::ColumnHeader) hasBody_ = true;
        // A title counts as body but not as data, so a first group or band that asks for a new
        // page still prints below the title.
        if (b.Type != BandType::PageHeader && b.Type != BandType::ColumnHeader && b.Type != BandType::Title) hasData_ = true;
        if (b.AfterPrint) b.AfterPrint(b);
        return true;
    }

    void StartPage() {
        iniciando_ = true;
        // Clears the flag on every way out, also when a band's callback throws.
        orvex::ScopeExit fim([this] { iniciando_ = false; });
        doc_.pages.emplace_back();
        // Adding a page can move the earlier ones in memory, so the pointer is taken anew for each
        // page.
        page_ = &doc_.pages.back();
        page_->size = r_.Page.Size();
        page_->pageSet = pageSet_;
        y_ = r_.Page.top;
        hasBody_ = false;
        PrintBand(r_.pageHeader_);
        if (!titleDone_) {
            // Set before the title prints: the title gets one chance, on the first page, even when
            // its BeforePrint refuses it.
            titleDone_ = true;
            PrintBand(r_.title_);
        }
        // Headers of the sections that go on over the page, outermost first: furniture of
        // the page, not content (a band that does not fit below them prints here anyway).
        const bool body = hasBody_;
        for (Active& a : active_) {
            PrintBand(a.section->columnHeader_);
            for (size_t g = 0; g < a.groupOpen.size(); ++g)
                if (a.groupOpen[g] && a.section->groups_[g]->ReprintHeader) PrintBand(a.section->groups_[g]->Header);
        }
        hasBody_ = body;
        // Repeated group headers pass through PrintBand and set the flag. It is cleared so that a
        // band asking for a new page does not break again on a page with headers only.
        hasData_ = false;
    }

    void FinishPage() {
        Band& f = r_.pageFooter_;
        if (!f.Visible) return;
        bool print = true;
        if (f.BeforePrint) f.BeforePrint(f, print);
        if (!print || !f.Visible) return;
        const QSizeF size = r_.Page.Size();
        // The footer is placed from the bottom of the paper, at the height where BodyBottom ends,
        // and keeps its designed height. It does not go through PrintBand, which would move y_ and
        // could start another page.
        Emit(f, size.height() - r_.Page.bottom - f.Height, f.Height);
        if (f.AfterPrint) f.AfterPrint(f);
    }

    void NewPage() {
        FinishPage();
        StartPage();
    }

    void RunSection(Section& s, bool isReport) {
        if (!s.Visible) return;
        if (s.BeforeOpen) s.BeforeOpen();
        // A subreport runs again for each record of its parent, so its totals start afresh every
        // time.
        for (auto& t : s.totals_) t->Reset();
        if (!isReport) {
            auto& sub = static_cast<SubReport&>(s);
            if (sub.KeepTitleWithDetail && hasBody_) {
                auto shown = [](const Band& b) { return b.Visible ? b.Height : 0.0; };
                // The title moves to a new page unless the column header and one detail fit below
                // it. With 8, 6 and 5 mm and the cursor at 265, the sum reaches 284, past a body
                // bottom of 279. The header and detail count at their designed heights.
                const double together = BandHeight(sub.title_) * (sub.title_.Visible ? 1 : 0) +
                                        shown(s.columnHeader_) + shown(s.detail_);
                if (y_ + together > BodyBottom() + 0.001) NewPage();
            }
            PrintBand(sub.title_);
        }
        PrintBand(s.columnHeader_);
        // Pushed after the column header has printed: if that header itself breaks the page,
        // StartPage does not know the section yet and the header prints once.
        active_.push_back(Active{&s, std::vector<bool>(s.groups_.size(), false)});
        const size_t depth = active_.size() - 1;

        RecordSource* src = s.source_.get();
        // Set up before Start, so the source is finished also when Start or a callback throws. It
        // runs at the end of the function, after the summary.
        orvex::ScopeExit finish([src] {
            if (src) src->Finish();
        });
        if (src) src->Start();
        const size_t ng = s.groups_.size();
        std::vector<QVariant> keys(ng);
        bool any = false;
        // A section without a source goes through the loop once, so it prints one detail with its
        // group bands.
        while (!src || !src->Eof()) {
            std::vector<QVariant> now(ng);
            for (size_t g = 0; g < ng; ++g) now[g] = s.groups_[g]->Key ? s.groups_[g]->Key() : QVariant();
            size_t changed = ng;
            // The first key that differs restarts its group and all those inside it. From (A, 1)
            // to (B, 1) both restart, though the inner key is the same. The first record opens
            // every group.
            for (size_t g = 0; g < ng; ++g)
                if (!any || now[g] != keys[g]) {
                    changed = g;
                    break;
                }
            for (size_t g = changed; g < ng; ++g) StartGroup(s, depth, g);
            keys = now;
            any = true;

            // The detail prints before its record is added, so a running total shown in it holds
            // the records before it. Subreports follow while the parent's record is still current
            // and the parent is on the stack, so its headers repeat on their pages.
            PrintBand(s.detail_);
            for (auto& t : s.totals_) t->Add();
            for (auto& sub : s.subReports_) RunSection(*sub, false);

            if (!src) break;
            src->Next();
            if (src->Eof()) break;
            // Footers of the groups that end here read the group's last record.
            size_t ending = ng;
            for (size_t g = 0; g < ng; ++g) {
                // The next record's keys are read to learn which groups end. The source then steps
                // back for the footers and forward again, so a source used with groups needs a
                // working Prior.
                const QVariant k = s.groups_[g]->Key ? s.groups_[g]->Key() : QVariant();
                if (k != keys[g]) {
                    ending = g;
                    break;
                }
            }
            if (ending < ng) {
                src->Prior();
                // Inner groups close before outer ones: with three groups and ending = 1, group 2
                // closes first, then group 1, and group 0 stays open.
                for (size_t g = ng; g-- > ending;) EndGroup(s, depth, g);
                src->Next();
            }
        }
        // Without a record no group was opened, so no footer prints; the summary still does. The
        // section leaves the stack after the summary, so its column header repeats if the summary
        // breaks the page.
        if (any)
            for (size_t g = ng; g-- > 0;) EndGroup(s, depth, g);
        PrintBand(s.summary_);
        active_.pop_back();
    }

    void StartGroup(Section& s, size_t depth, size_t g) {
        Group& grp = *s.groups_[g];
        // Totals are reset at the start of a group and not at its end, so the footer still reads
        // the finished group's figures.
        for (auto& t : s.totals_)
            if (t->ResetGroup == &grp) t->Reset();
        if (grp.ResetPageNumber) {
            // When the page holds no records yet it is simply given the new set. After NewPage the
            // page carries the old set, stamped by StartPage, so it has to be stamped again.
            if (hasData_) NewPage();
            pageSet_ = nextPageSet_++;
            page_->pageSet = pageSet_;
        } else if (grp.NewPage && hasData_) {
            NewPage();
        }
        PrintBand(grp.Header);
        // Marked open only after the header has printed, so a page break made for the header does
        // not repeat it as well.
        active_[depth].groupOpen[g] = true;
    }

    void EndGroup(Section& s, size_t depth, size_t g) {
        // Closed before the footer prints, so a footer that falls on a new page does not bring the
        // group's header with it.
        active_[depth].groupOpen[g] = false;
        PrintBand(s.groups_[g]->Footer);
    }

    Report& r_;
    Document doc_;
    Page* page_ = nullptr;
    double y_ = 0;
    bool hasBody_ = false;  // the page holds more than its header
    bool hasData_ = false;  // the page holds records (group bands, details, summaries)
    bool titleDone_ = false;
    bool iniciando_ = false;  // a page is starting: its headers print
    int pageSet_ = 0;
    int nextPageSet_ = 1;
    std::vector<Active> active_;
};

// ------------------------------------------------------------------ the report

namespace {
// One handler for all reports. As a local static it exists from the first call, also when that
// comes from another static's initialisation.
Report::PreviewHandler& PreviewHandlerSlot() {
    static Report::PreviewHandler h;
    return h;
}
}  // namespace

Report::Report(QString name)
    : Section(this), Name(std::move(name)), pageHeader_(this, BandType::PageHeader, QStringLiteral("PageHeader")),
      title_(this, BandType::Title, QStringLiteral("Title")), pageFooter_(this, BandType::PageFooter, QStringLiteral("PageFooter")) {
    DefaultFont.family = DefaultFontFamily();
}

Report::~Report() = default;

// The date is stamped and BeforePrint runs before the layout, so both reach the pages. AfterPrint
// means the pages are made, not that a device has printed them.
DocumentPtr Report::Prepare() {
    printDateTime_ = QDateTime::currentDateTime();
    if (BeforePrint) BeforePrint(*this);
    Runner runner(*this);
    auto doc = std::make_shared<Document>(runner.Run());
    if (AfterPrint) AfterPrint(*this);
    return doc;
}

void Report::Print() {
    switch (DeviceType) {
    case Device::Screen: Preview(); break;
    case Device::Printer: PrintToPrinter(); break;
    case Device::PdfFile: ExportPdf(OutputFile); break;
    }
}

// An installed handler takes the place of the built-in dialog entirely.
void Report::Preview(QWidget* parent) {
    if (const PreviewHandler& h = PreviewHandlerSlot()) {
        h(*this, parent);
        return;
    }
    PreviewDialog dlg(parent);
    dlg.SetReport(this);
    dlg.Run();
}

void Report::PrintToPrinter(QPrinter* printer, QWidget* parent) {
    if (!printer && !PrinterInstalled()) RefuseWithoutPrinter();  // before the pages are made
    DocumentPtr doc = Prepare();
    // A printer passed in gets every page, without a dialog, whatever ShowPrintDialog says.
    if (printer) {
        PrintDocument(*doc, *printer);
        return;
    }
    QPrinter p(QPrinter::HighResolution);
    int from = 0, to = 0;
    if (ShowPrintDialog) {
        // The pages are made before the dialog opens because it needs their number. Zero for the
        // current page leaves that choice out; cancelling ends here with nothing printed.
        if (!ChoosePrinter(p, parent, doc->PageCount(), 0, from, to)) return;
    } else if (!p.isValid()) {
        RefuseWithoutPrinter();
    }
    PrintDocument(*doc, p, from, to);
}

void Report::ExportPdf(const QString& path) {
    // Tested first, so a missing path costs no layout and runs no callbacks.
    if (path.isEmpty()) throw ReportError(QStringLiteral("Não foi informado o arquivo PDF."));
    DocumentPtr doc = Prepare();
    WritePdf(*doc, path, OutputScratch ? PdfFile::Scratch : PdfFile::Kept);
}

void Report::SetPreviewHandler(PreviewHandler handler) { PreviewHandlerSlot() = std::move(handler); }
const Report::PreviewHandler& Report::GetPreviewHandler() { return PreviewHandlerSlot(); }

}  // namespace report
