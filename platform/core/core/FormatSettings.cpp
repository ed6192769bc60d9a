/*
 * Converts dates, times and numbers to text and back by one process-wide set of formats. Formats()
 * hands out a reference to it and the conversions read it at each call, so a change takes effect
 * at once. Invalid dates and times become empty text, and text that cannot be read becomes nullopt
 * instead of an exception. FloatToInvariant ignores the settings; FloatToStr builds on it and only
 * swaps the decimal separator.
 */
#include "core/FormatSettings.h"

#include <charconv>
#include <cmath>

namespace orvex {

FormatSettings& Formats() {
    static FormatSettings settings;
    return settings;
}

// Translates run by run, without regard to case, into the letters Qt expects: "dd/mm/yyyy" becomes
// "dd/MM/yyyy" and "hh:mm:ss" becomes "HH:mm:ss".
QString ToQtDateFormat(const QString& pattern) {
    QString out;
    out.reserve(pattern.size());
    bool lastWasHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c) ++run;
        const QString token(run, c);
        if (c == QLatin1Char('d')) {
            out += token;
        } else if (c == QLatin1Char('m')) {
            // "mm" right after an hour means minutes, as in the day/month/year patterns.
            out += lastWasHour ? QString(run, QLatin1Char('m')) : QString(run, QLatin1Char('M'));
        } else if (c == QLatin1Char('y')) {
            out += token;
        } else if (c == QLatin1Char('h')) {
            out += QString(run, QLatin1Char('H'));
        } else if (c == QLatin1Char('n')) {
            out += QString(run, QLatin1Char('m'));
        } else if (c == QLatin1Char('s')) {
            out += token;
        } else if (c == QLatin1Char('z')) {
            out += token;
        } else if (c.isLetter()) {
            // Quoted, since Qt would read some of these letters as format codes of its own.
            out += QLatin1Char('\'') + pattern.mid(i, run) + QLatin1Char('\'');
        } else {
            out += pattern.mid(i, run);
        }
        // Separators leave the flag alone, so the ':' in "hh:mm" does not make the minutes a
        // month.
        if (c.isLetter()) lastWasHour = (c == QLatin1Char('h'));
        i += run;
    }
    return out;
}

QString DateToStr(const QDate& d) {
    if (!d.isValid()) return {};
    return d.toString(ToQtDateFormat(Formats().ShortDateFormat));
}

QString TimeToStr(const QTime& t) {
    if (!t.isValid()) return {};
    return t.toString(ToQtDateFormat(Formats().LongTimeFormat));
}

QString DateTimeToStr(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    QString s = DateToStr(dt.date());
    // Midnight counts as a date without a time and is left out.
    if (dt.time() != QTime(0, 0)) s += QLatin1Char(' ') + TimeToStr(dt.time());
    return s;
}

std::optional<QDate> StrToDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    QDate d = QDate::fromString(t, ToQtDateFormat(Formats().ShortDateFormat));
    if (!d.isValid()) {
        // Accept single-digit day and month and two-digit years as users type them.
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
        if (!d.isValid()) {
            d = QDate::fromString(t, QStringLiteral("d/M/yy"));
            // Qt reads two digits as 19yy: 24 comes back as 1924 and becomes 2024, while 50 to 99
            // stay as they are.
            if (d.isValid() && d.year() < 1950) d = d.addYears(100);
        }
    }
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDateTime> StrToDateTime(const QString& text) {
    const QString t = text.trimmed();
    const int space = t.indexOf(QLatin1Char(' '));
    if (space < 0) {
        auto d = StrToDate(t);
        if (!d) return std::nullopt;
        return WallClock(*d);
    }
    auto d = StrToDate(t.left(space));
    if (!d) return std::nullopt;
    const QString ts = t.mid(space + 1).trimmed();
    // The time is read in these two fixed forms, whatever LongTimeFormat says. A text with a space
    // but no readable time is refused as a whole, not cut down to its date.
    QTime tm = QTime::fromString(ts, QStringLiteral("H:mm:ss"));
    if (!tm.isValid()) tm = QTime::fromString(ts, QStringLiteral("H:mm"));
    if (!tm.isValid()) return std::nullopt;
    return WallClock(*d, tm);
}

QDateTime WallClock(const QDate& d, const QTime& t) {
    QDateTime local(d, t);
    // Only a valid date with a valid time can have fallen into a clock gap; other invalid input is
    // returned invalid.
    if (local.isValid() || !d.isValid() || !t.isValid()) return local;
    // Skipped by the local clock: the offset of the day before (a gap never lasts a day).
    const int offset = QDateTime(d.addDays(-1), t).offsetFromUtc();
    // A fixed offset has no gaps, so the date and time stay exactly as given instead of being
    // invalid.
    return QDateTime(d, t, Qt::OffsetFromUTC, offset);
}

QString FloatToInvariant(double v) {
    if (std::isnan(v) || std::isinf(v)) return QStringLiteral("0");
    if (v == 0) return QStringLiteral("0");  // also folds -0
    char buf[64];
    // Gives the shortest text that reads back as the same double, so 0.1 stays "0.1".
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    QString s = QString::fromLatin1(buf, int(res.ptr - buf));
    // to_chars may choose exponent notation; expand it so SQL and JSON readers agree.
    if (s.contains(QLatin1Char('e'))) {
        res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        // Very large or very small values need more than the 64 characters of buf; the conversion
        // then fails and the exponent form is kept.
        if (res.ec == std::errc()) s = QString::fromLatin1(buf, int(res.ptr - buf));
    }
    return s;
}

QString FloatToStr(double v) {
    QString s = FloatToInvariant(v);
    s.replace(QLatin1Char('.'), Formats().DecimalSeparator);
    return s;
}

// Rewrites the text into the plain form from_chars reads, then demands that all of it is used.
// With ',' as decimal and '.' as thousand separator, "1.234,50" becomes "1234.50".
std::optional<double> StrToFloat(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const QChar dec = Formats().DecimalSeparator;
    const QChar thou = Formats().ThousandSeparator;
    QString norm;
    norm.reserve(t.size());
    bool seenDec = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == dec) {
            if (seenDec) return std::nullopt;
            seenDec = true;
            norm += QLatin1Char('.');
        } else if (c == thou && !seenDec) {
            // Thousand separators are dropped only before the decimal separator; a later one falls
            // through and the text is refused.
            continue;
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && norm.isEmpty())) {
            norm += c;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && !norm.isEmpty()) {
            norm += QLatin1Char('e');
            // The exponent's sign is taken here, because elsewhere a sign is accepted only as the
            // first character.
            if (i + 1 < t.size() && (t[i + 1] == QLatin1Char('-') || t[i + 1] == QLatin1Char('+'))) norm += t[++i];
        } else {
            return std::nullopt;
        }
    }
    const QByteArray b = norm.toLatin1();
    double v = 0;
    // from_chars accepts a leading '-' but no '+', so the plus is stepped over.
    auto res = std::from_chars(b.constData() + (b.startsWith('+') ? 1 : 0), b.constData() + b.size(), v);
    // The end check refuses leftovers: in "5e" the number ends at the 5 and the 'e' remains. A
    // value out of a double's range is refused through ec.
    if (res.ec != std::errc() || res.ptr != b.constData() + b.size()) return std::nullopt;
    return v;
}

}  // namespace orvex
