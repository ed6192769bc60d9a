/*
 * Writes a number by a pattern. FormatFloat splits the pattern into sections and picks one by the
 * value's sign and by whether it rounds to zero; FormatSection then reads that section's
 * placeholders and fits in the digits that RoundDigits delivers. Rounding works on decimal text,
 * not on the binary value. The separators are read from Formats() at each call.
 */
#include "core/FormatFloat.h"

#include <QStringList>
#include <cmath>
#include <cstdio>

#include "core/FormatSettings.h"

namespace orvex {

namespace {

// Splits the pattern into its sections, honouring quotes.
QStringList Sections(const QString& format) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        // A semicolon inside quotes is text and splits nothing. The quotes stay in the section
        // because FormatSection and RoundsToZero parse them again.
        if (!quote.isNull()) {
            cur += c;
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Added even when empty, so the list has at least one entry and FormatFloat may read
    // sections[0] unchecked.
    out << cur;
    return out;
}

// Decimal digits of |v| rounded half away from zero to `decimals` places, taken from its
// 15 significant digits: integer digits and fraction digits.
void RoundDigits(double v, int decimals, QString& intPart, QString& fracPart) {
    char buf[64];
    // Fifteen digits hide the binary error: 1.005 is stored slightly below its decimal value but
    // prints as 1.00500000000000, so two decimals give 1.01 and not 1.00.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));  // d.dddddddddddddde±XX
    QString mant;
    int exp = 0;
    {
        const QString s = QString::fromLatin1(buf);
        const int e = int(s.indexOf(QLatin1Char('e')));
        mant = s.left(e);
        mant.remove(QLatin1Char('.'));
        exp = s.mid(e + 1).toInt();
    }
    // digits = mant, decimal point after (exp + 1) digits.
    int point = exp + 1;
    QString digits = mant;
    // Zeros are added in front so that the digits begin right after the decimal point: 0.05 has
    // exponent -2 and point -1, which gives "0500..." with point 0.
    if (point <= 0) {
        digits = QString(-point, QLatin1Char('0')) + digits;
        point = 0;
    } else if (point > digits.size()) {
        digits += QString(point - digits.size(), QLatin1Char('0'));
    }
    const int keep = point + decimals;
    if (keep < digits.size()) {
        // The first dropped digit alone decides, as halves go away from zero; the sign is already
        // gone, so "up" means a larger magnitude.
        const bool up = keep >= 0 && digits[keep] >= QLatin1Char('5');
        digits.truncate(std::max(keep, 0));
        if (up) {
            int i = int(digits.size()) - 1;
            while (i >= 0) {
                if (digits[i] == QLatin1Char('9')) {
                    digits[i] = QLatin1Char('0');
                    --i;
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            // The carry ran past the first digit: 9.995 to two decimals goes from "999" to "000",
            // then "1000" with point 2, which reads 10.00. With no digit kept, as for 0.6 to no
            // decimals, the same step makes the 1.
            if (i < 0) {
                digits.prepend(QLatin1Char('1'));
                ++point;
            }
        }
    } else {
        digits += QString(keep - digits.size(), QLatin1Char('0'));
    }
    intPart = digits.left(point);
    fracPart = digits.mid(point);
    while (intPart.size() > 1 && intPart[0] == QLatin1Char('0')) intPart.remove(0, 1);
    // FormatSection and RoundsToZero recognise a zero integer part by exactly "0".
    if (intPart.isEmpty()) intPart = QStringLiteral("0");
}

// Reads the whole section first, counting placeholders and collecting literal text, and only then
// builds the number. The sign of the value is lost in RoundDigits, so the caller passes a
// magnitude and sees to the minus.
QString FormatSection(const QString& section, double value) {
    // Literal text before and after the placeholders.
    QString prefix, suffix;
    int intZeros = 0, intHashes = 0, fracZeros = 0, fracHashes = 0;
    bool thousands = false, seenPoint = false, seenDigit = false;
    QString expo;  // "E+", "E-", "e+", "e-"
    int expoDigits = 0;
    QString* literal = &prefix;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = section.indexOf(c, i + 1);
            if (j < 0) j = int(section.size());
            *literal += section.mid(i + 1, j - i - 1);
            i = j;
            continue;
        }
        if (!expo.isEmpty()) {
            if (c == QLatin1Char('0')) {
                ++expoDigits;
                continue;
            }
            literal = &suffix;
            *literal += c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenDigit = true;
            literal = &suffix;
            // Text between two placeholders is dropped: each placeholder empties the suffix, so
            // only what follows the last one is kept.
            suffix.clear();
            // Integer placeholders from the first '0' on are forced digits; fraction
            // placeholders up to the last '0' are.
            if (seenPoint) {
                if (c == QLatin1Char('0')) {
                    // A '0' also forces the '#' places before it: "0.0#0" counts one zero, then
                    // one hash, then 1 + 1 more zeros, three forced digits in all.
                    fracZeros += fracHashes + 1;
                    fracHashes = 0;
                } else {
                    ++fracHashes;
                }
            } else if (c == QLatin1Char('0') || intZeros > 0) {
                ++intZeros;
            } else {
                ++intHashes;
            }
        } else if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
            if (!seenDigit) literal = &suffix;
        } else if (c == QLatin1Char(',')) {
            // One comma anywhere before the point turns on grouping for the whole integer part;
            // its position does not matter.
            if (!seenPoint) thousands = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size() &&
                   (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-')) && seenDigit) {
            expo = section.mid(i, 2);
            ++i;
        } else {
            *literal += c;
        }
    }
    if (!seenDigit && !seenPoint) return prefix;  // a section of literal text only

    const int decimals = fracZeros + fracHashes;
    QString intPart, fracPart;
    QString expText;
    if (!expo.isEmpty() && value != 0) {
        const int intDigits = std::max(1, intZeros + intHashes);
        // The exponent is chosen so that the mantissa fills the integer placeholders: 12345 with
        // "00.0E+00" has intDigits 2 and e = 4 - 1 = 3, so m is 12.345 and the result is 12.3 with
        // E+03.
        int e = int(std::floor(std::log10(std::fabs(value)))) - (intDigits - 1);
        double m = value / std::pow(10.0, e);
        RoundDigits(m, decimals, intPart, fracPart);
        // Rounding can add an integer digit: 9.999 with "0.00E+00" becomes 10.00, so the exponent
        // goes up to 1 and the mantissa is rounded again to 1.00.
        if (intPart.size() > intDigits) {
            ++e;
            RoundDigits(value / std::pow(10.0, e), decimals, intPart, fracPart);
        }
        QString ed = QString::number(std::abs(e)).rightJustified(std::max(expoDigits, 1), QLatin1Char('0'));
        expText = expo.left(1) + (e < 0 ? QStringLiteral("-") : (expo[1] == QLatin1Char('+') ? QStringLiteral("+") : QString())) + ed;
    } else {
        RoundDigits(value, decimals, intPart, fracPart);
        // Zero has no logarithm, so its exponent is written as zeros, at least one.
        if (!expo.isEmpty())
            expText = expo.left(1) + (expo[1] == QLatin1Char('+') ? QStringLiteral("+") : QString()) +
                      QString(std::max(expoDigits, 1), QLatin1Char('0'));
    }
    // Optional fraction digits drop their trailing zeros.
    while (fracPart.size() > fracZeros && fracPart.endsWith(QLatin1Char('0'))) fracPart.chop(1);
    // Without a forced integer digit nothing stands before the separator: 0.5 with "#.00" begins
    // with the separator itself.
    if (intPart == QLatin1String("0") && intZeros == 0) intPart.clear();
    if (intPart.size() < intZeros) intPart = QString(intZeros - intPart.size(), QLatin1Char('0')) + intPart;
    // Grouping follows the zero padding, so forced zeros are grouped too: 1234 with six forced
    // digits is split as 001 and 234.
    if (thousands && intPart.size() > 3) {
        QString grouped;
        const int n = int(intPart.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) grouped += Formats().ThousandSeparator;
            grouped += intPart[i];
        }
        intPart = grouped;
    }
    QString out = prefix + intPart;
    if (!fracPart.isEmpty()) out += Formats().DecimalSeparator + fracPart;
    return out + expText + suffix;
}

// Tells whether the value would show as zero under this section, by rounding it to the section's
// decimals. A pattern with an exponent can show small values, so there only an exact zero counts.
bool RoundsToZero(const QString& section, double value) {
    int decimals = 0;
    bool point = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) quote = c;
        else if (c == QLatin1Char('.')) point = true;
        else if (point && (c == QLatin1Char('0') || c == QLatin1Char('#'))) ++decimals;
        else if (c == QLatin1Char('E') || c == QLatin1Char('e')) return value == 0;
    }
    QString i, f;
    RoundDigits(value, decimals, i, f);
    return i == QLatin1String("0") && f.count(QLatin1Char('0')) == f.size();
}

}  // namespace

QString FormatFloat(const QString& format, double value) {
    // These have no decimal digits to lay out; FloatToStr writes them as "0".
    if (std::isnan(value) || std::isinf(value)) return FloatToStr(value);
    if (format.isEmpty()) return FloatToStr(value);
    const QStringList sections = Sections(format);
    const QString& positive = sections[0];
    // Passing 0 rather than the value keeps a minus off a rounded zero: -0.004 with "0.00" is
    // written as plain zero, or by the third section if there is one.
    if (value == 0 || RoundsToZero(positive, value)) {
        if (sections.size() >= 3 && !sections[2].isEmpty()) return FormatSection(sections[2], 0);
        return FormatSection(positive, 0);
    }
    if (value < 0) {
        // A negative section brings its own sign, so none is added: -5 with "0;(0)" gives "(5)".
        if (sections.size() >= 2 && !sections[1].isEmpty()) return FormatSection(sections[1], -value);
        return QLatin1Char('-') + FormatSection(positive, -value);
    }
    return FormatSection(positive, value);
}

}  // namespace orvex
