#include "report/Render.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QThreadPool>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "core/Exceptions.h"
#include "report/Text.h"

namespace report {

ReportError::~ReportError() = default;

namespace {

// Painting happens in hundredths of a millimetre: the unit the fonts are measured in.
constexpr double kUnit = 100.0;

QRectF ToUnits(const QRectF& r) { return QRectF(r.x() * kUnit, r.y() * kUnit, r.width() * kUnit, r.height() * kUnit); }
QPointF ToUnits(const QPointF& p) { return p * kUnit; }

// The painter's state while a page is painted: the font and text pen set last, so that a run
// of texts in one font and colour sets them once (each change is written to a PDF), and the
// fonts made for the page's specs.
struct PaintState {
    QPainter& p;
    const FontSpec* font = nullptr;  // what the painter's font was made from; null: another font
    std::optional<QColor> textPen;   // the painter's pen, when a text set it
    std::vector<std::pair<FontSpec, QFont>> fonts;

    const QFont& FontFor(const FontSpec& spec) {
        for (const auto& [s, f] : fonts)
            if (s == spec) return f;
        return fonts.emplace_back(spec, MakeFont(spec)).second;
    }
};

void PaintText(PaintState& s, const TextItem& t) {
    QPainter& p = s.p;
    const QRectF r = ToUnits(t.rect);
    if (t.background.isValid()) p.fillRect(r, t.background);
    if (t.text.isEmpty()) return;
    if (!s.font || !(*s.font == t.font)) {
        p.setFont(s.FontFor(t.font));
        s.font = &t.font;
    }
    if (s.textPen != t.color) {
        p.setPen(t.color);
        s.textPen = t.color;
    }
    if (!t.clip) {
        p.drawText(r, int(t.align) | Qt::TextDontClip, t.text);
        return;
    }
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.drawText(r, int(t.align) | Qt::TextDontClip, t.text);
    p.restore();
}

QPen MakePen(double widthMm, const QColor& color, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color);
    pen.setWidthF(std::max(widthMm, 0.05) * kUnit);
    pen.setStyle(style);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void PaintItem(PaintState& s, const Item& item) {
    QPainter& p = s.p;
    if (const auto* t = std::get_if<TextItem>(&item)) {
        PaintText(s, *t);
        return;
    }
    s.textPen.reset();
    if (const auto* l = std::get_if<LineItem>(&item)) {
        p.setPen(MakePen(l->width, l->color, l->style));
        p.drawLine(ToUnits(l->from), ToUnits(l->to));
    } else if (const auto* r = std::get_if<RectItem>(&item)) {
        const QRectF rect = ToUnits(r->rect);
        p.setPen(r->penWidth > 0 ? MakePen(r->penWidth, r->penColor) : QPen(Qt::NoPen));
        p.setBrush(r->fill.isValid() ? QBrush(r->fill) : QBrush(Qt::NoBrush));
        if (r->radius > 0)
            p.drawRoundedRect(rect, r->radius * kUnit, r->radius * kUnit);
        else
            p.drawRect(rect);
        p.setBrush(Qt::NoBrush);
    } else if (const auto* im = std::get_if<ImageItem>(&item)) {
        if (!im->image.isNull()) p.drawImage(ToUnits(im->rect), im->image);
    }
}

QPageLayout LayoutOf(const Page& page) {
    const bool landscape = page.Landscape();
    const QSizeF portrait = landscape ? page.size.transposed() : page.size;
    QPageSize size(portrait, QPageSize::Millimeter);
    if (std::abs(portrait.width() - 210) < 0.5 && std::abs(portrait.height() - 297) < 0.5) size = QPageSize(QPageSize::A4);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Paints every page on a device whose pages are started by `newPage`.
void PaintPages(QPainter& p, const Document& doc, int from, int to, double dpi,
                const std::function<bool(const Page&)>& newPage) {
    for (int i = from; i <= to; ++i) {
        const Page& page = doc.pages[size_t(i)];
        if (i > from && !newPage(page)) throw ReportError(QStringLiteral("Não foi possível iniciar uma nova página."));
        const double pxPerMm = dpi / 25.4;
        PaintPage(p, page, QRectF(0, 0, page.size.width() * pxPerMm, page.size.height() * pxPerMm));
    }
}

}  // namespace

void PaintPage(QPainter& painter, const Page& page, const QRectF& target) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setClipRect(target, Qt::IntersectClip);
    const double scale = target.width() / page.size.width() / kUnit;
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    PaintState state{painter};
    state.fonts.reserve(8);
    for (const Item& item : page.items) PaintItem(state, item);
    painter.restore();
}

QImage RenderPage(const Page& page, double dpi) {
    const double pxPerMm = dpi / 25.4;
    QImage img(QSize(int(std::lround(page.size.width() * pxPerMm)), int(std::lround(page.size.height() * pxPerMm))),
               QImage::Format_RGB32);
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    QPainter p(&img);
    PaintPage(p, page, QRectF(0, 0, img.width(), img.height()));
    return img;
}

namespace {

// Writes the whole document as a PDF on `out`; false when the writer cannot start.
bool PaintPdf(const Document& doc, QIODevice& out) {
    QPdfWriter writer(&out);
    constexpr int dpi = 1200;
    writer.setResolution(dpi);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("ORVEX - Sistemas Corporativos"));
    writer.setPageLayout(LayoutOf(doc.pages.front()));
    QPainter p;
    if (!p.begin(&writer)) return false;
    PaintPages(p, doc, 0, doc.PageCount() - 1, dpi, [&](const Page& page) {
        writer.setPageLayout(LayoutOf(page));
        return writer.newPage();
    });
    p.end();
    return true;
}

}  // namespace

QByteArray ScratchPdfBytes(const Document& doc, const QString& path) {
    if (doc.pages.empty()) throw ReportError(QStringLiteral("O relatório não tem páginas."));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!PaintPdf(doc, buffer)) throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
    buffer.close();
    return bytes;
}

void WriteScratchPdf(const QByteArray& bytes, const QString& path) {
    // A new file in place of the old one: neither waiting for the disk (a sync) nor truncating
    // or renaming over a file, which the file system may flush at close.
    QFile::remove(path);
    QFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                    file.write(bytes) == bytes.size() && file.flush();
    if (!ok) {
        const QString error = file.errorString();
        file.close();
        QFile::remove(path);
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, error));
    }
}

void WritePdf(const Document& doc, const QString& path, PdfFile kind) {
    if (doc.pages.empty()) throw ReportError(QStringLiteral("O relatório não tem páginas."));
    if (kind == PdfFile::Scratch) {
        WriteScratchPdf(ScratchPdfBytes(doc, path), path);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    if (!PaintPdf(doc, file)) throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
    if (!file.commit())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
}

namespace {

// The reports' thread: one, kept while the application object lives (a thread's fonts are its
// own, and making them again costs as much as a page). It ends with the application object,
// before the application's fonts go, or with this library should it be unloaded first.
std::mutex pdfThreadMutex;
QThreadPool* pdfThread = nullptr;

void EndPdfThread() {
    QThreadPool* pool = nullptr;
    {
        std::lock_guard lock(pdfThreadMutex);
        pool = std::exchange(pdfThread, nullptr);
    }
    delete pool;  // waits for its work
}

struct PdfThreadEnd {
    ~PdfThreadEnd() {
        qRemovePostRoutine(EndPdfThread);
        EndPdfThread();
    }
} pdfThreadEnd;

QThreadPool& PdfThread() {
    std::lock_guard lock(pdfThreadMutex);
    if (!pdfThread) {
        pdfThread = new QThreadPool;
        pdfThread->setMaxThreadCount(1);
        pdfThread->setExpiryTimeout(-1);
        qAddPostRoutine(EndPdfThread);
    }
    return *pdfThread;
}

}  // namespace

PdfInBackground::PdfInBackground(DocumentPtr doc, QString path) : doc_(std::move(doc)), path_(std::move(path)) {
    // The document is not changed while the thread reads it: it is const, and held here.
    auto job = std::make_shared<std::packaged_task<void()>>([this] {
        try {
            bytes_ = ScratchPdfBytes(*doc_, path_);
        } catch (...) {
            error_ = std::current_exception();
        }
    });
    done_ = job->get_future();
    PdfThread().start([job] { (*job)(); });
}

PdfInBackground::~PdfInBackground() {
    if (done_.valid()) done_.wait();
}

QByteArray PdfInBackground::Take() {
    if (done_.valid()) done_.get();
    doc_.reset();
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return std::exchange(bytes_, QByteArray());
}

void PrintDocument(const Document& doc, QPrinter& printer, int fromPage, int toPage) {
    if (doc.pages.empty()) throw ReportError(QStringLiteral("O relatório não tem páginas."));
    const int from = std::clamp(fromPage > 0 ? fromPage - 1 : 0, 0, doc.PageCount() - 1);
    const int to = std::clamp(toPage > 0 ? toPage - 1 : doc.PageCount() - 1, from, doc.PageCount() - 1);
    printer.setFullPage(true);
    printer.setDocName(doc.title);
    printer.setPageLayout(LayoutOf(doc.pages[size_t(from)]));
    QPainter p;
    if (!p.begin(&printer)) {
        const QString name = printer.printerName();
        throw ReportError(name.isEmpty() ? QStringLiteral("Não foi possível iniciar a impressão: nenhuma impressora disponível.")
                                         : QStringLiteral("Não foi possível iniciar a impressão na impressora %1.").arg(name));
    }
    PaintPages(p, doc, from, to, printer.resolution(), [&](const Page& page) {
        printer.setPageLayout(LayoutOf(page));
        return printer.newPage();
    });
    p.end();
}

bool PrinterInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

void RefuseWithoutPrinter() {
    app::MessageDlg(QStringLiteral("Não foi possível imprimir: nenhuma impressora está instalada."), app::MsgType::Warning,
                    app::mbOK);
    orvex::Abort();
}

bool ChoosePrinter(QPrinter& printer, QWidget* parent, int pageCount, int currentPage, int& from, int& to) {
    // Also without a printer installed: the dialog offers a PDF file.
    QPrintDialog dlg(&printer, parent);
    dlg.setMinMax(1, std::max(1, pageCount));
    if (currentPage > 0) dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    from = to = 0;
    if (dlg.exec() != QDialog::Accepted) return false;
    if (dlg.printRange() == QAbstractPrintDialog::PageRange) {
        from = dlg.fromPage();
        to = dlg.toPage();
    } else if (dlg.printRange() == QAbstractPrintDialog::CurrentPage) {
        from = to = currentPage;
    }
    return true;
}

}  // namespace report
