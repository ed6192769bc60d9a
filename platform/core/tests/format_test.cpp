/*
 * Checks number formatting by pattern and the reading and writing of numbers and dates with the
 * module's default separators and date format. One table drives the pattern cases; the other test
 * calls the conversions one by one.
 */
#include <gtest/gtest.h>

#include "core/FormatFloat.h"
#include "core/FormatSettings.h"

namespace {

TEST(FormatFloat, BrazilianPatterns) {
    struct Case {
        const char* fmt;
        double v;
        const char* out;
    };
    // Sections split by ';' serve positive, negative and zero values in that order. 2.675 lies
    // slightly below the half in binary, so the expected "2,68" requires rounding on its decimal
    // digits. The percent sign is plain text: 12.345 is not multiplied by 100.
    const Case cases[] = {
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", -1234567.891, "-1.234.567,89"},
        {"#,##0.00", 2.675, "2,68"},   // halves away from zero on the decimal digits
        {"#,##0.00", 0.005, "0,01"},
        {"#,##0.00", -0.004, "0,00"},  // no "-0,00"
        {"0.000", 1.5, "1,500"},
        {"00#.###", 42, "042"},
        {"00#.###", 42.25, "042,25"},
        {"###,###,##0.0000", 1234.56789, "1.234,5679"},
        {"0", 2.5, "3"},
        {"#.##", 0.5, ",5"},
        {"0.#0", 1.2, "1,20"},
        {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {"#,##0.00;-#,##0.00;zero", 0, "zero"},
        {"R$ #,##0.00", 10, "R$ 10,00"},
        {"0.00%", 12.345, "12,35%"},
        {"000000", 123, "000123"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"", 1.5, "1,5"},
    };
    // The pattern and value are added to the message, since all cases share this one line.
    for (const Case& c : cases) EXPECT_EQ(orvex::FormatFloat(QString::fromUtf8(c.fmt), c.v).toStdString(), c.out) << c.fmt << " " << c.v;
}

TEST(FormatSettings, ReadsAndWritesTheBrazilianWay) {
    EXPECT_EQ(orvex::FloatToStr(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(orvex::FloatToStr(0.1), QStringLiteral("0,1"));
    EXPECT_EQ(orvex::FloatToInvariant(-3), QStringLiteral("-3"));
    // Large values are written out in full, without an exponent.
    EXPECT_EQ(orvex::FloatToInvariant(1e21), QStringLiteral("1000000000000000000000"));
    // The fallback -1 differs from the expected number, so a failed read fails the comparison
    // instead of throwing.
    EXPECT_EQ(orvex::StrToFloat(QStringLiteral("1.234,56")).value_or(-1), 1234.56);
    EXPECT_EQ(orvex::StrToFloat(QStringLiteral(" -7,5 ")).value_or(-1), -7.5);
    EXPECT_FALSE(orvex::StrToFloat(QStringLiteral("1,2,3")).has_value());
    EXPECT_FALSE(orvex::StrToFloat(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(orvex::StrToFloat(QString()).has_value());
    EXPECT_EQ(orvex::DateToStr(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    EXPECT_EQ(orvex::StrToDate(QStringLiteral("5/3/2024")).value(), QDate(2024, 3, 5));
    EXPECT_FALSE(orvex::StrToDate(QStringLiteral("31/02/2024")).has_value());
    // Midnight drops the time part; the next check shows it with padded hours, minutes and
    // seconds.
    EXPECT_EQ(orvex::DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2024"));
    EXPECT_EQ(orvex::DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 1))), QStringLiteral("05/03/2024 09:07:01"));
    // Both meanings of "mm" are covered: the month becomes MM, and the minutes, written nn, become
    // mm.
    EXPECT_EQ(orvex::ToQtDateFormat(QStringLiteral("dd/mm/yyyy hh:nn")), QStringLiteral("dd/MM/yyyy HH:mm"));
}

}  // namespace
