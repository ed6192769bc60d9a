#include "ui/FrameBands.h"

#include <QGuiApplication>
#include <QHash>
#include <QPaintEngine>
#include <QPixmap>
#include <QStylePainter>
#include <algorithm>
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

// A look's key: the values appended as their bytes.
class Key {
public:
    template <class T>
    Key& operator<<(const T& v) {
        k_.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    // What every style option holds besides its rectangle; the key is dropped for a palette with a
    // brush that is more than its colour (a texture, a gradient).
    Key& Common(const QStyleOption& o, const QWidget* widget) {
        *this << widget->style() << widget->metaObject() << int(o.state) << int(o.direction);
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const QBrush& b = o.palette.brush(QPalette::ColorGroup(g), QPalette::ColorRole(r));
                if (b.style() != Qt::SolidPattern && b.style() != Qt::NoBrush) valid_ = false;
                *this << int(b.style()) << b.color().rgba();
            }
        return *this;
    }
    QByteArray Bytes() const { return valid_ ? k_ : QByteArray(); }

private:
    QByteArray k_;
    bool valid_ = true;
};

// What the style's painting of the frame may depend on besides the rectangle.
QByteArray FrameKey(const QStyleOptionTabWidgetFrame& o, const QWidget* widget) {
    Key k;
    k.Common(o, widget) << int(o.shape) << o.lineWidth << o.midLineWidth;
    return k.Bytes();
}

// The format of the 32-bit raster target painted on without scaling, as a widget's paint or grab
// is; Format_Invalid for any other.
QImage::Format PlainRasterFormat(QPainter& p) {
    QPaintEngine* e = p.paintEngine();
    if (!e || e->type() != QPaintEngine::Raster || p.opacity() != 1.0 ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver || p.deviceTransform().type() > QTransform::TxTranslate)
        return QImage::Format_Invalid;
    QPaintDevice* d = e->paintDevice();
    if (!d || d->devicePixelRatio() != 1.0) return QImage::Format_Invalid;
    QImage::Format f = QImage::Format_Invalid;
    if (d->devType() == QInternal::Image)
        f = static_cast<QImage*>(d)->format();
    else if (d->devType() == QInternal::Pixmap && static_cast<QPixmap*>(d)->depth() == 32)
        f = static_cast<QPixmap*>(d)->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied ? f : QImage::Format_Invalid;
}
bool PlainRasterTarget(QPainter& p) { return PlainRasterFormat(p) != QImage::Format_Invalid; }

bool IsFusion(const QWidget* widget) {
    return widget && qstrcmp(widget->style()->metaObject()->className(), "QFusionStyle") == 0 &&
           widget->devicePixelRatio() == 1.0;
}

// The scroll bar as its style paints it with a painter begun on the widget, over `img`.
QImage ScrollBarPainted(const QStyleOptionSlider& option, QWidget* widget, QImage img) {
    QPainter p(&img);
    // What a painter begun on the widget starts with.
    p.setPen(widget->palette().color(widget->foregroundRole()));
    p.setBackground(widget->palette().brush(widget->backgroundRole()));
    p.setFont(widget->font());
    widget->style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, widget);
    p.end();
    return img;
}

// A few looks of the scroll bars lately painted, the latest first.
class ScrollBarLooks {
public:
    const QImage* Find(const QByteArray& key) {
        for (size_t i = 0; i < looks_.size(); ++i)
            if (looks_[i].first == key) {
                std::rotate(looks_.begin(), looks_.begin() + long(i), looks_.begin() + long(i) + 1);
                return &looks_.front().second;
            }
        return nullptr;
    }
    const QImage& Add(const QByteArray& key, QImage img) {
        if (looks_.size() >= kLooks) looks_.pop_back();
        looks_.insert(looks_.begin(), {key, std::move(img)});
        return looks_.front().second;
    }

private:
    // Both bars of a few grids at rest, and a few positions of one being scrolled.
    static constexpr size_t kLooks = 24;
    std::vector<std::pair<QByteArray, QImage>> looks_;
};

}  // namespace

bool PaintScrollBarCopy(QPainter& painter, const QStyleOptionSlider& option, QWidget* widget) {
    const QImage::Format formato = PlainRasterFormat(painter);
    if (!IsFusion(widget) || formato == QImage::Format_Invalid || option.rect.isEmpty()) return false;
    // The kind of look (all but the size, range and position), and whether its painting covers
    // what was under it: learnt once.
    Key tipo;
    tipo.Common(option, widget) << int(formato) << int(option.orientation) << option.upsideDown
                                << int(option.subControls) << int(option.activeSubControls)
                                << widget->foregroundRole() << widget->backgroundRole();
    const QByteArray chaveTipo = tipo.Bytes();
    if (chaveTipo.isEmpty()) return false;
    Key completa = tipo;
    completa << option.rect << option.minimum << option.maximum << option.sliderPosition << option.sliderValue
             << option.singleStep << option.pageStep;
    const QByteArray chave = completa.Bytes();

    static QHash<QByteArray, bool> cobre;
    static ScrollBarLooks looks;
    const QImage* copia = looks.Find(chave);
    if (!copia) {
        auto c = cobre.constFind(chaveTipo);
        if (c != cobre.constEnd() && !c.value()) return false;
        QImage claro(option.rect.size(), formato);
        claro.fill(Qt::white);
        QImage feita = ScrollBarPainted(option, widget, claro);
        if (c == cobre.constEnd()) {
            if (cobre.size() >= 64) cobre.clear();
            QImage escuro(option.rect.size(), formato);
            escuro.fill(QColor(1, 130, 250));
            const bool igual = ScrollBarPainted(option, widget, escuro) == feita;
            cobre.insert(chaveTipo, igual);
            if (!igual) return false;
        }
        copia = &looks.Add(chave, std::move(feita));
    }
    painter.drawImage(option.rect.topLeft(), *copia);
    return true;
}

void ScrollBar::paintEvent(QPaintEvent* e) {
    // Hovered or pressed, a part of the bar is shown so, as the toolkit's own bar knows.
    if (!underMouse() && !isSliderDown() && QGuiApplication::mouseButtons() == Qt::NoButton) {
        QStyleOptionSlider o;
        initStyleOption(&o);
        o.subControls = QStyle::SC_All;
        o.activeSubControls = QStyle::SC_None;
        QPainter p(this);
        if (PaintScrollBarCopy(p, o, this)) return;
    }  // the toolkit's bar paints with a painter of its own
    QScrollBar::paintEvent(e);
}

bool PaintTabPaneInBands(QPainter& painter, const QStyleOptionTabWidgetFrame& option, QWidget* widget) {
    if (!IsFusion(widget) || option.rect.width() <= 2 * kEdge || option.rect.height() <= 2 * kEdge ||
        !PlainRasterTarget(painter))
        return false;
    // The looks seen in a session: a few per window state and palette.
    static QHash<QByteArray, std::shared_ptr<const Bands>> looks;
    const QByteArray k = FrameKey(option, widget);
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
