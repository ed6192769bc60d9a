/*
 * Shows a prepared document one page at a time in a scroll area and turns keys, page requests and
 * zoom changes into scroll ranges and repaints. Pages come in through Generate() or SetDocument(),
 * and both end in PageMoved(), which resets the vertical position, repaints and announces the
 * page. Painting, scroll ranges and the reported percentage share PixelsPerMm(), so a change of
 * zoom, page or size has to be followed by UpdateScrollBars(). page_ is a 0-based index into the
 * pages, while callers and signals use 1-based numbers.
 */
#include "report/Viewer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "report/Render.h"
#include "report/Report.h"

namespace report {

namespace {
constexpr int kGap = 10;  // pixels of grey around the page
}

Viewer::Viewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("ppViewer1"));
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    viewport()->setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(16);
    horizontalScrollBar()->setSingleStep(16);
}

Viewer::~Viewer() = default;

void Viewer::SetReport(Report* report) {
    report_ = report;
    // Dropping the document makes the next Generate() lay out the new report even without `force`.
    // The report is held by plain pointer and not owned, so it must live as long as Generate() may
    // use it.
    doc_.reset();
    page_ = 0;
    viewport()->update();
}

void Viewer::SetDocument(DocumentPtr doc) {
    doc_ = std::move(doc);
    page_ = 0;
    PageMoved();
}

void Viewer::Generate(bool force) {
    if (!report_ || (doc_ && !force)) return;
    SetStatus(QStringLiteral("Gerando páginas..."));
    // If Prepare() throws, the assignment is not reached and the earlier document and page stay in
    // place.
    doc_ = report_->Prepare();
    page_ = 0;
    PageMoved();
}

void Viewer::PageMoved() {
    // The ranges are set before the position is reset, because the pages of one document may
    // differ in size.
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (doc_) SetStatus(QStringLiteral("Página %1 de %2").arg(PageNo()).arg(PageCount()));
    emit pageChanged(PageNo());
}

void Viewer::GotoPage(int pageNo) {
    if (!doc_ || doc_->pages.empty()) return;
    // With 12 pages, 0 gives index 0 and 999 gives index 11, so PriorPage() and NextPage() need no
    // checks of their own at the ends.
    const int p = std::clamp(pageNo, 1, PageCount()) - 1;
    if (p == page_) {
        emit pageChanged(PageNo());  // the page edit shows the page again after a wrong number
        return;
    }
    page_ = p;
    PageMoved();
}

void Viewer::FirstPage() { GotoPage(1); }
void Viewer::PriorPage() { GotoPage(PageNo() - 1); }
void Viewer::NextPage() { GotoPage(PageNo() + 1); }
void Viewer::LastPage() { GotoPage(PageCount()); }

void Viewer::SetZoom(ZoomMode mode) {
    zoomMode_ = mode;
    UpdateScrollBars();
    viewport()->update();
}

void Viewer::SetZoomPercentage(int percent) {
    percent_ = std::clamp(percent, 5, 800);
    SetZoom(ZoomMode::Percentage);
}

QSizeF Viewer::PageSizeMm() const {
    if (doc_ && !doc_->pages.empty()) return doc_->pages[size_t(page_)].size;
    // Until there is a page, scale and scroll ranges are worked out for an A4 portrait sheet.
    return QSizeF(210, 297);
}

double Viewer::PixelsPerMm() const {
    const QSizeF mm = PageSizeMm();
    const double screen = logicalDpiX() / 25.4;
    // The floor of 50 pixels keeps the scale positive in a tiny viewport. A viewport 800 wide
    // leaves 780, which for a 210 mm page is 3.71 pixels per mm.
    const double w = std::max(50, viewport()->width() - 2 * kGap);
    const double h = std::max(50, viewport()->height() - 2 * kGap);
    switch (zoomMode_) {
    case ZoomMode::PageWidth: return w / mm.width();
    case ZoomMode::WholePage: return std::min(w / mm.width(), h / mm.height());
    case ZoomMode::Percentage: return screen * percent_ / 100.0;
    }
    return screen;
}

int Viewer::ZoomPercentage() const { return int(std::lround(PixelsPerMm() / (logicalDpiX() / 25.4) * 100)); }

void Viewer::UpdateScrollBars() {
    const QSizeF mm = PageSizeMm();
    const double s = PixelsPerMm();
    // At 96 dpi and 100% an A4 page is 793.7 pixels wide, so 794 + 20 = 814; a viewport of 800
    // then scrolls from 0 to 14.
    const int pw = int(std::ceil(mm.width() * s)) + 2 * kGap;
    const int ph = int(std::ceil(mm.height() * s)) + 2 * kGap;
    horizontalScrollBar()->setRange(0, std::max(0, pw - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, ph - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void Viewer::ScrollBy(int steps) {
    QScrollBar* sb = verticalScrollBar();
    sb->setValue(sb->value() + steps * sb->singleStep());
}
void Viewer::ScrollHorizontallyBy(int steps) {
    QScrollBar* sb = horizontalScrollBar();
    sb->setValue(sb->value() + steps * sb->singleStep());
}
void Viewer::ScrollToTop() { verticalScrollBar()->setValue(verticalScrollBar()->minimum()); }
void Viewer::ScrollToBottom() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }
// When the page fits, minimum and maximum are both 0, and AtTop() and AtBottom() hold together.
bool Viewer::AtTop() const { return verticalScrollBar()->value() <= verticalScrollBar()->minimum(); }
bool Viewer::AtBottom() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

void Viewer::SetStatus(const QString& s) {
    if (s == status_) return;
    status_ = s;
    emit statusChanged(s);
}

void Viewer::Print(QPrinter* printer) {
    Generate();
    if (!doc_) return;
    if (printer) {
        PrintDocument(*doc_, *printer);
        return;
    }
    QPrinter p(QPrinter::HighResolution);
    int from = 0, to = 0;
    if (!ChoosePrinter(p, this, PageCount(), PageNo(), from, to)) return;
    SetStatus(QStringLiteral("Imprimindo..."));
    PrintDocument(*doc_, p, from, to);
    SetStatus(QStringLiteral("Página %1 de %2").arg(PageNo()).arg(PageCount()));
}

void Viewer::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(128, 128, 128));
    if (!doc_ || doc_->pages.empty()) return;
    const Page& page = doc_->pages[size_t(page_)];
    const double s = PixelsPerMm();
    const QSizeF px(page.size.width() * s, page.size.height() * s);
    double x = kGap - horizontalScrollBar()->value();
    // A page narrower than the viewport is centred: 400 pixels in 800 start at 200. A wider one
    // starts at the gap, moved by the scroll position.
    if (px.width() + 2 * kGap < viewport()->width()) x = (viewport()->width() - px.width()) / 2;
    const double y = kGap - verticalScrollBar()->value();
    const QRectF target(QPointF(x, y), px);
    // The shadow goes first, so that the white page leaves only two pixels of it at the right and
    // bottom.
    p.fillRect(target.translated(2, 2), QColor(90, 90, 90));
    p.fillRect(target, Qt::white);
    PaintPage(p, page, target);
}

void Viewer::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBars();
}

void Viewer::showEvent(QShowEvent* e) {
    QAbstractScrollArea::showEvent(e);
    UpdateScrollBars();
}

void Viewer::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageDown: NextPage(); break;
    case Qt::Key_PageUp: PriorPage(); break;
    case Qt::Key_Home: e->modifiers() & Qt::ControlModifier ? FirstPage() : ScrollToTop(); break;
    case Qt::Key_End: e->modifiers() & Qt::ControlModifier ? LastPage() : ScrollToBottom(); break;
    case Qt::Key_Down: ScrollBy(1); break;
    case Qt::Key_Up: ScrollBy(-1); break;
    // Returning here skips accept(), so the base class decides whether the parent gets the key.
    default: QAbstractScrollArea::keyPressEvent(e); return;
    }
    e->accept();
}

}  // namespace report
