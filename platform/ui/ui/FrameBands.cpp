#include "ui/FrameBands.h"

#include <QHash>
#include <QPaintEngine>
#include <QPixmap>
#include <QStylePainter>
#include <array>
#include <memory>
#include <vector>

namespace ui {

namespace {

constexpr int kEdge = 8;                   // the depth of the corners and edges taken from the rendering
constexpr int kSample = 2 * kEdge + 24;    // the rendering the bands are read from
constexpr QSize kCheck(300, 290);          // the size they are checked at (> 256 + 2 * kEdge)

QColor ColorOf(QRgb premultiplied) { return QColor::fromRgba(qUnpremultiply(premultiplied)); }

// Every value of each channel along each row and each column (odd steps modulo 256), opaque:
// the same bits in both formats.
const QImage& Background() {
    static const QImage img = [] {
        QImage i(kCheck, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < i.height(); ++y) {
            auto* linha = reinterpret_cast<QRgb*>(i.scanLine(y));
            for (int x = 0; x < i.width(); ++x)
                linha[x] = qRgb((x + y) & 255, (3 * x + 5 * y + 17) & 255, (7 * x + 9 * y + 101) & 255);
        }
        return i;
    }();
    return img;
}

// One look of the frame: rectangles of one colour each, relative to the frame's corners.
class Bands {
public:
    // Read from the style's rendering over nothing; null when its edges or inside vary.
    static std::unique_ptr<Bands> Read(const QImage& sample) {
        auto b = std::make_unique<Bands>();
        const int far = kSample - kEdge;
        auto uniform = [&sample](int x0, int y0, int w, int h) {
            const QRgb c = sample.pixel(x0, y0);
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    if (sample.pixel(x, y) != c) return false;
            return true;
        };
        if (!uniform(kEdge, kEdge, far - kEdge, far - kEdge)) return nullptr;
        for (int i = 0; i < kEdge; ++i)
            if (!uniform(kEdge, i, far - kEdge, 1) || !uniform(kEdge, far + i, far - kEdge, 1) ||
                !uniform(i, kEdge, 1, far - kEdge) || !uniform(far + i, kEdge, 1, far - kEdge))
                return nullptr;
        b->center_ = sample.pixel(kEdge, kEdge);
        for (int i = 0; i < kEdge; ++i) {
            b->edges_[0][size_t(i)] = sample.pixel(kEdge, i);
            b->edges_[1][size_t(i)] = sample.pixel(kEdge, far + i);
            b->edges_[2][size_t(i)] = sample.pixel(i, kEdge);
            b->edges_[3][size_t(i)] = sample.pixel(far + i, kEdge);
        }
        // The corners as runs of one colour along each row.
        for (int c = 0; c < 4; ++c) {
            const int x0 = (c & 1) ? far : 0, y0 = (c & 2) ? far : 0;
            for (int y = 0; y < kEdge; ++y)
                for (int x = 0; x < kEdge;) {
                    const QRgb px = sample.pixel(x0 + x, y0 + y);
                    int n = 1;
                    while (x + n < kEdge && sample.pixel(x0 + x + n, y0 + y) == px) ++n;
                    if (qAlpha(px) != 0) b->corners_[size_t(c)].push_back({QRect(x, y, n, 1), ColorOf(px)});
                    x += n;
                }
        }
        return b;
    }

    void Paint(QPainter& p, const QRect& r) const {
        const int w = r.width() - 2 * kEdge, h = r.height() - 2 * kEdge;
        const QPoint origem[4] = {r.topLeft(), {r.right() - kEdge + 1, r.top()}, {r.left(), r.bottom() - kEdge + 1},
                                  {r.right() - kEdge + 1, r.bottom() - kEdge + 1}};
        for (int c = 0; c < 4; ++c)
            for (const Run& run : corners_[size_t(c)]) p.fillRect(run.rect.translated(origem[c]), run.color);
        // Each edge's rows (or columns) from the outside in, those of one colour together.
        for (int e = 0; e < 4; ++e) {
            const auto& cores = edges_[size_t(e)];
            for (int i = 0; i < kEdge;) {
                int n = 1;
                while (i + n < kEdge && cores[size_t(i + n)] == cores[size_t(i)]) ++n;
                if (qAlpha(cores[size_t(i)]) != 0) {
                    QRect faixa;
                    switch (e) {
                        case 0: faixa = QRect(r.left() + kEdge, r.top() + i, w, n); break;
                        case 1: faixa = QRect(r.left() + kEdge, r.bottom() - kEdge + 1 + i, w, n); break;
                        case 2: faixa = QRect(r.left() + i, r.top() + kEdge, n, h); break;
                        default: faixa = QRect(r.right() - kEdge + 1 + i, r.top() + kEdge, n, h); break;
                    }
                    p.fillRect(faixa, ColorOf(cores[size_t(i)]));
                }
                i += n;
            }
        }
        if (qAlpha(center_) != 0) p.fillRect(QRect(r.left() + kEdge, r.top() + kEdge, w, h), ColorOf(center_));
    }

private:
    struct Run {
        QRect rect;
        QColor color;
    };
    std::array<std::vector<Run>, 4> corners_;           // top left, top right, bottom left, bottom right
    std::array<std::array<QRgb, kEdge>, 4> edges_{};     // top, bottom, left, right; outside first
    QRgb center_ = 0;
};

QImage StylePainted(const QStyleOptionTabWidgetFrame& option, QWidget* widget, QImage img) {
    QStylePainter p(&img, widget);
    QStyleOptionTabWidgetFrame o = option;
    o.rect = img.rect();
    p.drawPrimitive(QStyle::PE_FrameTabWidget, o);
    p.end();
    return img;
}

// The bands of the look, when they paint what the style paints; null otherwise.
std::unique_ptr<Bands> Learn(const QStyleOptionTabWidgetFrame& option, QWidget* widget) {
    QImage nada(kSample, kSample, QImage::Format_ARGB32_Premultiplied);
    nada.fill(0);
    std::unique_ptr<Bands> bands = Bands::Read(StylePainted(option, widget, nada));
    if (!bands) return nullptr;
    for (QImage::Format f : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage fundo = Background().copy();
        fundo.reinterpretAsFormat(f);
        QImage nossa = fundo.copy();
        {
            QPainter p(&nossa);
            bands->Paint(p, nossa.rect());
        }
        if (nossa != StylePainted(option, widget, fundo)) return nullptr;
    }
    return bands;
}

// What the style's painting of the frame may depend on besides the rectangle; empty for a palette
// with a brush that is more than its colour (a texture, a gradient).
QByteArray Key(const QStyleOptionTabWidgetFrame& o, const QWidget* widget) {
    QByteArray k;
    auto junta = [&k](const auto& v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    junta(widget->style());
    junta(widget->metaObject());
    junta(int(o.state));
    junta(int(o.direction));
    junta(int(o.shape));
    junta(o.lineWidth);
    junta(o.midLineWidth);
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const QBrush& b = o.palette.brush(QPalette::ColorGroup(g), QPalette::ColorRole(r));
            if (b.style() != Qt::SolidPattern && b.style() != Qt::NoBrush) return {};
            junta(int(b.style()));
            junta(b.color().rgba());
        }
    return k;
}

// Painted on a 32-bit raster target without scaling, as a widget's paint or grab is.
bool PlainRasterTarget(QPainter& p) {
    QPaintEngine* e = p.paintEngine();
    if (!e || e->type() != QPaintEngine::Raster || p.opacity() != 1.0 ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver || p.deviceTransform().type() > QTransform::TxTranslate)
        return false;
    QPaintDevice* d = e->paintDevice();
    if (!d || d->devicePixelRatio() != 1.0) return false;
    if (d->devType() == QInternal::Image) {
        const QImage::Format f = static_cast<QImage*>(d)->format();
        return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied;
    }
    return d->devType() == QInternal::Pixmap && static_cast<QPixmap*>(d)->depth() == 32;
}

}  // namespace

bool PaintTabPaneInBands(QPainter& painter, const QStyleOptionTabWidgetFrame& option, QWidget* widget) {
    if (!widget || qstrcmp(widget->style()->metaObject()->className(), "QFusionStyle") != 0 ||
        widget->devicePixelRatio() != 1.0 || option.rect.width() <= 2 * kEdge || option.rect.height() <= 2 * kEdge ||
        !PlainRasterTarget(painter))
        return false;
    // The looks seen in a session: a few per window state and palette.
    static QHash<QByteArray, std::shared_ptr<const Bands>> looks;
    const QByteArray k = Key(option, widget);
    if (k.isEmpty()) return false;
    auto it = looks.constFind(k);
    if (it == looks.constEnd()) {
        if (looks.size() >= 64) looks.clear();
        it = looks.insert(k, std::shared_ptr<const Bands>(Learn(option, widget)));
    }
    if (!it.value()) return false;
    it.value()->Paint(painter, option.rect);
    return true;
}

}  // namespace ui
