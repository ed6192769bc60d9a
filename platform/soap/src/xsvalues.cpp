/*
 * Checks decimal and dateTime text against the lexical rules of XML Schema and stores accepted
 * text unchanged, without converting it to a number or a time. The checks scan from left to right
 * with one position, which the helpers move forward only on success. A Variant is also mapped here
 * to the name of its XML type.
 */
#include "soap/xsvalues.h"

#include <cstddef>

namespace soap {

namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Reads exactly n digits at pos into value.
bool Digits(std::string_view s, std::size_t& pos, std::size_t n, int& value) noexcept
{
    if (pos + n > s.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        char c = s[pos + i];
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    pos += n;
    return true;
}

bool Expect(std::string_view s, std::size_t& pos, char c) noexcept
{
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

bool IsLeap(long long year) noexcept
{
    // Years before the common era are judged by their magnitude. By the rule below 2000 is a leap
    // year and 1900 is not.
    if (year < 0) year = -year;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be known to be 1 to 12, because it indexes the table.
int DaysInMonth(long long year, int month) noexcept
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeap(year)) return 29;
    return kDays[month - 1];
}

std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    out.append(text);
    out += '"';
    return out;
}

}  // namespace

// A sign and a point are optional, but at least one digit is needed on either side: "5.", ".5" and
// "+5" pass, while "", "." and "1e3" fail.
bool IsXSDecimal(std::string_view s) noexcept
{
    std::size_t pos = 0;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
    std::size_t intDigits = 0, fracDigits = 0;
    while (pos < s.size() && IsDigit(s[pos])) ++pos, ++intDigits;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        while (pos < s.size() && IsDigit(s[pos])) ++pos, ++fracDigits;
    }
    return pos == s.size() && intDigits + fracDigits > 0;
}

// The lexical form of XML Schema 1.0: [-]CCYY-MM-DDThh:mm:ss[.fff][Z|(+|-)hh:mm],
// with real calendar days and 24:00:00 only as the end of a day.
bool IsXSDateTime(std::string_view s) noexcept
{
    std::size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && s[pos] == '-') negative = true, ++pos;
    std::size_t yearStart = pos;
    long long year = 0;
    while (pos < s.size() && IsDigit(s[pos])) {
        // Stops at twelve digits, which keeps the sum well inside long long.
        if (pos - yearStart >= 12) return false;
        year = year * 10 + (s[pos] - '0');
        ++pos;
    }
    std::size_t yearDigits = pos - yearStart;
    if (yearDigits < 4) return false;
    // Leading zeros may only pad a year to four digits: "0999" passes and "01999" does not. Year
    // 0000 is refused next.
    if (yearDigits > 4 && s[yearStart] == '0') return false;
    if (year == 0) return false;
    if (negative) year = -year;

    int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The || chain stops at the first failure, so each part is read where the one before it ended.
    if (!Expect(s, pos, '-') || !Digits(s, pos, 2, month) || !Expect(s, pos, '-') ||
        !Digits(s, pos, 2, day) || !Expect(s, pos, 'T') || !Digits(s, pos, 2, hour) ||
        !Expect(s, pos, ':') || !Digits(s, pos, 2, minute) || !Expect(s, pos, ':') ||
        !Digits(s, pos, 2, second))
        return false;
    // The month is tested before DaysInMonth uses it. 2024-02-29 passes and 2023-02-29 fails.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    if (minute > 59 || second > 59) return false;
    bool fractionNonZero = false;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        std::size_t start = pos;
        while (pos < s.size() && IsDigit(s[pos])) {
            // Remembered for the hour 24 check: 24:00:00.000 is accepted, 24:00:00.001 is not.
            if (s[pos] != '0') fractionNonZero = true;
            ++pos;
        }
        if (pos == start) return false;
    }
    if (hour > 24 || (hour == 24 && (minute != 0 || second != 0 || fractionNonZero))) return false;

    // The time zone is optional, so the text may end here.
    if (pos == s.size()) return true;
    if (s[pos] == 'Z') return pos + 1 == s.size();
    if (s[pos] != '+' && s[pos] != '-') return false;
    ++pos;
    int tzHour = 0, tzMinute = 0;
    if (!Digits(s, pos, 2, tzHour) || !Expect(s, pos, ':') || !Digits(s, pos, 2, tzMinute)) return false;
    // Offsets reach 14:00 at most: "+14:00" passes, "+14:01" and "+15:00" fail.
    if (tzMinute > 59 || tzHour > 14 || (tzHour == 14 && tzMinute != 0)) return false;
    return pos == s.size();
}

TXSDecimal::TXSDecimal(std::string_view text) { XSToNative(text); }

void TXSDecimal::XSToNative(std::string_view text)
{
    // Checked before the assignment, so a throw leaves the previous value in place.
    if (!IsXSDecimal(text)) throw EXSConvertError(Quoted(text) + " is not a valid decimal value");
    text_.assign(text);
}

TXSDateTime::TXSDateTime(std::string_view text) { XSToNative(text); }

void TXSDateTime::XSToNative(std::string_view text)
{
    if (!IsXSDateTime(text)) throw EXSConvertError(Quoted(text) + " is not a valid dateTime value");
    text_.assign(text);
}

std::string_view Variant::XmlType() const noexcept
{
    // The cases follow the position of each alternative in v_, so reordering those would change
    // the names. Index 0 and others not listed give an empty name.
    switch (v_.index()) {
    case 1: return "boolean";
    case 2: return "int";
    case 3: return "long";
    case 4: return "double";
    case 5: return "string";
    default: return {};
    }
}

}  // namespace soap
