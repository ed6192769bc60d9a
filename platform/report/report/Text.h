#pragma once
// Fonts and text measurement of the report engine. Texts are measured and drawn in
// hundredths of a millimetre with pixel-sized fonts, so that a page wraps its texts the
// same way on the screen, in a PDF and on a printer.
#include <QFont>
#include <QStringList>

#include "report/PageModel.h"

namespace report {

QFont MakeFont(const FontSpec& spec);
// The width of a one-line text, mm.
double TextWidth(const FontSpec& spec, const QString& text);
// The height of one line, mm.
double LineHeight(const FontSpec& spec);
// The text broken into lines no wider than `width` mm (at spaces where it can, inside a
// word where a word is wider than the line); line breaks in the text are kept.
QStringList WrapText(const FontSpec& spec, const QString& text, double width);

}  // namespace report
