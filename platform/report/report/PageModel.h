#pragma once
// The printed pages of a report: what a finished run of the report engine hands to the
// screen, the PDF writer and the printer. Every position and size is in millimetres from
// the page's top-left corner; fonts are in points. A page keeps its own size, so one
// document can mix portrait and landscape sheets.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace report {

// The font of a text. The family is the report's (DejaVu Sans unless a report says otherwise).
struct FontSpec {
    QString family;
    double size = 8;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};
QString DefaultFontFamily();

// What a page knows about itself once the whole document is laid out: the texts that show
// page numbers are written from it.
struct PageInfo {
    int page = 1;        // 1-based, over the whole document
    int pageCount = 1;
    int groupPage = 1;   // 1-based, inside the page set of a group that restarts the numbering
    int groupPageCount = 1;
};
using PageText = std::function<QString(const PageInfo&)>;

struct TextItem {
    QRectF rect;  // mm
    QString text;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    QColor color = Qt::black;
    QColor background;  // invalid: transparent
    bool clip = true;   // nothing is drawn outside the rectangle
    PageText pageText;  // when set, `text` is written from it once the pages are counted
};

struct LineItem {
    QPointF from, to;  // mm
    double width = 0.2;  // mm
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
};

struct RectItem {
    QRectF rect;          // mm
    double penWidth = 0.2;  // mm; 0: no frame
    QColor penColor = Qt::black;
    QColor fill;          // invalid: not filled (shading otherwise)
    double radius = 0;    // mm; rounded corners when > 0
};

struct ImageItem {
    QRectF rect;  // mm: the picture is drawn into this rectangle as laid out
    QImage image;
};

using Item = std::variant<TextItem, LineItem, RectItem, ImageItem>;

struct Page {
    QSizeF size{210, 297};  // mm
    std::vector<Item> items;
    // The page set it belongs to (pages of one group when the group restarts the
    // numbering; 0 for the whole document).
    int pageSet = 0;
    bool Landscape() const { return size.width() > size.height(); }
};

struct Document {
    QString title;
    std::vector<Page> pages;
    int PageCount() const { return int(pages.size()); }
    // Writes the texts that depend on page numbers.
    void ResolvePageTexts();
};
using DocumentPtr = std::shared_ptr<const Document>;

// Every text of a page, top to bottom and left to right, one line per row of texts that
// share a baseline band: what tests and the terminal read of a page.
QString PageToText(const Page& page);

}  // namespace report
