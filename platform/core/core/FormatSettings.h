#pragma once
// Module-wide format settings: the module formats and reads dates and numbers the
// Brazilian way whatever the machine's locale. The short date format is "dd/mm/yyyy"
// after start-up; every date that the module turns into text without an explicit format
// uses it.
#include <QChar>
#include <QDateTime>
#include <QString>
#include <optional>

namespace orvex {

struct FormatSettings {
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");  // day/month/year placeholders
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");     // nn = minutes
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QLatin1Char('.');
};

// The one instance of the module.
FormatSettings& Formats();

// Turns a day/month/year pattern (dd, mm, yyyy, hh, nn, ss, zzz) into a QDateTime pattern.
QString ToQtDateFormat(const QString& pattern);

QString DateToStr(const QDate& d);
QString TimeToStr(const QTime& t);
// The date, followed by the time when it is not midnight.
QString DateTimeToStr(const QDateTime& dt);
// Reads a date in the short date format; nullopt when the text is no valid date.
std::optional<QDate> StrToDate(const QString& text);
// A date and time of the wall clock as a valid QDateTime that shows them: with the local
// offset of that moment, or, for a time the local clock skipped (midnight of the day summer
// time began), with the offset in force before the jump. Values of the database's `timestamp`
// columns and typed dates are wall-clock values: they never go through the local clock's gaps.
QDateTime WallClock(const QDate& d, const QTime& t = QTime(0, 0));
// Reads a date, optionally followed by a time (hh:nn or hh:nn:ss).
std::optional<QDateTime> StrToDateTime(const QString& text);

// Shortest text that reads back as the same double, with the module's decimal separator
// and no thousand separators ("1234,5"; "0,1"; "-3").
QString FloatToStr(double v);
// Shortest text with a dot as decimal separator: for SQL texts, JSON and wire formats,
// never locale-dependent.
QString FloatToInvariant(double v);
// Reads a number written with the module's separators (thousand separators allowed);
// nullopt when the text is not a number.
std::optional<double> StrToFloat(const QString& text);

}  // namespace orvex
