#pragma once
// Fonts and text measurement of the report engine. Texts are measured and drawn in
// hundredths of a millimetre with pixel-sized fonts, so that a page wraps its texts the
// same way on the screen, in a PDF and on a printer.
#include <QFont>
#include <QStringList>

#include "report/PageModel.h"

namespace report {

// The font of a text. DejaVu Sans and its bold come from a copy of the installed faces
// without their hinting instructions (same outlines and metrics; the family
// UnhintedFamily()): the PDF writer reads every glyph it embeds hinted, and the hints of the
// installed faces cost more than the rest of a PDF while the reports draw unhinted anyway.
QFont MakeFont(const FontSpec& spec);
// "DejaVu Sans Relatorio" once its two faces are registered (the first call does so), or
// DefaultFontFamily() when they cannot be.
QString UnhintedFamily();
// The width of a one-line text, mm.
double TextWidth(const FontSpec& spec, const QString& text);
// The height of one line, mm.
double LineHeight(const FontSpec& spec);
// The text broken into lines no wider than `width` mm (at spaces where it can, inside a
// word where a word is wider than the line); line breaks in the text are kept.
QStringList WrapText(const FontSpec& spec, const QString& text, double width);

}  // namespace report
