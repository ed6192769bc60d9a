#pragma once
// Numbers formatted with an explicit pattern, the Brazilian way ("#,##0.00" gives
// "1.234,50"): '0' a digit always written, '#' a digit written when significant, '.' the
// decimal point, ',' thousand separators, 'E+00' an exponent, quoted text and other
// characters as they stand; up to three sections "positive;negative;zero". Halves round
// away from zero on the decimal digits, as cash amounts are printed.
#include <QString>

namespace orvex {

QString FormatFloat(const QString& format, double value);

}  // namespace orvex
