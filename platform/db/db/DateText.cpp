#include "db/DateText.h"

#include <libpq-fe.h>

#include <array>
#include <cctype>

namespace db {

bool DayFirst(std::string_view dateStyle) {
    if (dateStyle.empty()) return true;
    return dateStyle.find("DMY") != std::string_view::npos;
}

bool DayFirst(const PGconn* conn) {
    const char* style = conn ? PQparameterStatus(conn, "DateStyle") : nullptr;
    return DayFirst(style ? std::string_view(style) : std::string_view());
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int MonthOfName(std::string_view w) {
    static constexpr std::array<std::string_view, 12> names = {"jan", "feb", "mar", "apr", "may", "jun",
                                                               "jul", "aug", "sep", "oct", "nov", "dec"};
    if (w.size() < 3) return 0;
    for (size_t i = 0; i < names.size(); ++i) {
        bool same = true;
        for (size_t k = 0; k < 3; ++k)
            if (std::tolower(static_cast<unsigned char>(w[k])) != names[i][k]) same = false;
        if (same) return int(i) + 1;
    }
    return 0;
}

struct Number {
    long long value = 0;
    size_t digits = 0;
};

// The digits s[at, at + n) as a number; false when one is not a digit.
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
    int v = 0;
    for (size_t k = at; k < at + n; ++k) {
        if (!IsDigit(s[k])) return false;
        v = v * 10 + (s[k] - '0');
    }
    out = v;
    return true;
}

// The server's ISO form, which is how nearly every value comes: "YYYY-MM-DD", optionally with
// " HH:MM:SS" and a fraction. False for anything else (the general reading below takes it).
bool ParseIso(std::string_view s, DateText& r) {
    int year = 0, mon = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (s.size() < 10 || s[4] != '-' || s[7] != '-' || !Digits(s, 0, 4, year) || !Digits(s, 5, 2, mon) ||
        !Digits(s, 8, 2, day))
        return false;
    if (s.size() > 10) {
        if (s.size() < 19 || s[10] != ' ' || s[13] != ':' || s[16] != ':' || !Digits(s, 11, 2, hour) ||
            !Digits(s, 14, 2, minute) || !Digits(s, 17, 2, second))
            return false;
        size_t j = 19;
        if (j < s.size() && s[j] == '.') {
            int digits = 0;
            for (++j; j < s.size() && IsDigit(s[j]); ++j, ++digits)
                if (digits < 3) msec = msec * 10 + (s[j] - '0');
            if (digits == 0) return false;
            for (int k = digits; k < 3; ++k) msec *= 10;
        }
        if (j != s.size()) return false;  // a zone, an era: the general reading
    }
    if (year <= 0) return false;
    const QDate date(year, mon, day);
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid()) return false;
    r.kind = DateText::Kind::Value;
    r.date = date;
    r.time = time;
    return true;
}

}  // namespace

DateText ParseDateText(std::string_view s, bool dayFirst) {
    DateText r;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (ParseIso(s, r)) return r;
    if (s == "infinity") return r.kind = DateText::Kind::PlusInfinity, r;
    if (s == "-infinity") return r.kind = DateText::Kind::MinusInfinity, r;

    bool bc = false;
    // A date has three numbers at most (two beside a month's name): more makes it no date.
    Number numbers[4];
    size_t count = 0;
    int month = 0;
    bool haveTime = false;
    int hour = 0, minute = 0, second = 0, msec = 0;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (IsAlpha(c)) {
            size_t j = i;
            while (j < s.size() && IsAlpha(s[j])) ++j;
            const std::string_view word = s.substr(i, j - i);
            if (word == "BC")
                bc = true;
            else if (const int m = MonthOfName(word); m && !month && word.size() == 3)
                month = m;  // a weekday or a zone's name is skipped
            i = j;
            continue;
        }
        if (!IsDigit(c)) {
            // After the time, a signed number is the zone's offset (with its minutes and seconds).
            if (haveTime && (c == '+' || c == '-')) {
                ++i;
                while (i < s.size() && (IsDigit(s[i]) || s[i] == ':')) ++i;
                continue;
            }
            ++i;
            continue;
        }
        Number n;
        size_t j = i;
        while (j < s.size() && IsDigit(s[j])) {
            if (n.digits < 18) n.value = n.value * 10 + (s[j] - '0');
            ++n.digits;
            ++j;
        }
        if (!haveTime && j < s.size() && s[j] == ':') {
            // The time: hours, minutes, seconds and a fraction of them.
            haveTime = true;
            hour = int(n.value);
            int parts[2] = {0, 0};
            for (int& p : parts) {
                if (j < s.size() && s[j] == ':') {
                    ++j;
                    while (j < s.size() && IsDigit(s[j])) p = p * 10 + (s[j++] - '0');
                }
            }
            minute = parts[0];
            second = parts[1];
            if (j < s.size() && s[j] == '.') {
                ++j;
                int digits = 0;
                while (j < s.size() && IsDigit(s[j])) {
                    if (digits < 3) msec = msec * 10 + (s[j] - '0');
                    ++digits;
                    ++j;
                }
                for (int k = digits; k < 3; ++k) msec *= 10;
            }
            i = j;
            continue;
        }
        if (count < 4) numbers[count] = n;
        ++count;
        i = j;
    }

    long long year = 0, mon = 0, day = 0;
    if (month) {
        // Postgres style: the day, then the year (after the time when there is one).
        if (count != 2) return r;
        day = numbers[0].value;
        year = numbers[1].value;
        mon = month;
    } else {
        if (count != 3) return r;
        if (numbers[0].digits >= 3) {  // ISO: the year first, of four digits at least
            year = numbers[0].value;
            mon = numbers[1].value;
            day = numbers[2].value;
        } else {
            const bool germanOrDayFirst = dayFirst || s.find('.') < s.find(' ');
            day = germanOrDayFirst ? numbers[0].value : numbers[1].value;
            mon = germanOrDayFirst ? numbers[1].value : numbers[0].value;
            year = numbers[2].value;
        }
    }
    if (year <= 0 || year > 5874897) return r;
    const QDate date(int(bc ? -year : year), int(mon), int(day));
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid()) return r;
    r.kind = DateText::Kind::Value;
    r.date = date;
    r.time = time;
    return r;
}

}  // namespace db
