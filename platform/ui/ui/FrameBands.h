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
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

namespace ui {

// Paints the tab pane's frame (QStyle::PE_FrameTabWidget) for `option` (its rect in the painter's
// coordinates) as the style of `widget` would with a painter begun on it (QStylePainter); false
// when it cannot be sure to, having painted nothing.
bool PaintTabPaneInBands(QPainter& painter, const QStyleOptionTabWidgetFrame& option, QWidget* widget);

}  // namespace ui
