#pragma once
// A style's frame painted as filled bands, pixel for pixel as the style paints it.
//
// The raster engine draws a style's frame lines (and a semi-transparent shadow) through its span
// blending, which hands every line taller than about a hundred pixels to worker threads and waits
// for them: a page control's frame, three rectangles the height of its page, costs more than all
// the controls on the page. A frame whose edges are rows and columns of one colour each and whose
// inside is of one colour is painted here instead from one rendering of it per look (style,
// palette, state, shape, target format): its corners copied, each edge row and column and the
// inside filled as a rectangle.
//
// The look is taken only where it is certain to come out the same: the rendering's edges and
// inside must be uniform, and the bands painted at another size over a background holding every
// channel value must equal the style's own painting there, in both formats a window or a grab is
// painted in. Otherwise, and for any style but the toolkit's own Fusion (a style of the host may
// draw from more than the option's rectangle), nothing is painted and the caller paints as before.
//
// A scroll bar is the same case: the style fills its groove and slider with gradients the bar's
// whole length, which the raster engine hands to its threads at every paint of the bar (a grid's
// two bars cost as much as all its cells). `ui::ScrollBar` keeps what the style painted for each
// look it shows (style, palette, state, size, range and position) and copies it at its next paint:
// a look is kept only when its painting is certain not to depend on what was under it (painted
// over two different backgrounds, it comes out the same), and only for the toolkit's Fusion.
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QWidget>

namespace ui {

// Paints the tab pane's frame (QStyle::PE_FrameTabWidget) for `option` (its rect in the painter's
// coordinates) as the style of `widget` would with a painter begun on it (QStylePainter); false
// when it cannot be sure to, having painted nothing.
bool PaintTabPaneInBands(QPainter& painter, const QStyleOptionTabWidgetFrame& option, QWidget* widget);

// Paints the scroll bar (QStyle::CC_ScrollBar) for `option` (its rect the widget's own) as the
// style of `widget` paints it with a painter begun on the widget, from the look kept when it was
// painted before; false when it cannot be sure to, having painted nothing.
bool PaintScrollBarCopy(QPainter& painter, const QStyleOptionSlider& option, QWidget* widget);

// A scroll bar painted through `PaintScrollBarCopy` while the pointer is away from it and no mouse
// button is down (no part of it shown hovered or pressed); as the toolkit's own otherwise.
class ScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace ui
