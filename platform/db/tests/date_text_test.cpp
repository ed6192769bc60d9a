/*
 * Runs db::ParseDateText over tables of date texts and compares the kind, QDate and QTime it
 * returns with expected parts. The flag passed beside each text says whether the day comes before
 * the month, and db::DayFirst, checked last, derives such a flag from a date style setting. Texts
 * that hold no real date must come back as Invalid, and the two infinities as kinds of their own.
 */
#include <gtest/gtest.h>

#include "db/DateText.h"

namespace {

using Kind = db::DateText::Kind;

// Zone suffixes are dropped without shifting the clock: 05:06:07+05:30 stays 05:06:07. Fractions
// are cut to milliseconds, not rounded: .125678 gives 125, and 23:59:59.9999 gives 999, where
// rounding would carry into the next day.
TEST(DateText, EveryDateStyleReadsTheSameDateAndTime) {
    struct Case {
        const char* text;
        bool dayFirst;
        int y, m, d, h, mi, s, ms;
    };
    const Case cases[] = {
        // ISO, whatever the order
        {"2026-04-03 05:06:07", true, 2026, 4, 3, 5, 6, 7, 0},
        {"2026-04-03 05:06:07", false, 2026, 4, 3, 5, 6, 7, 0},
        {"2026-04-03", true, 2026, 4, 3, 0, 0, 0, 0},
        {"2026-04-03 05:06:07.125678-03", true, 2026, 4, 3, 5, 6, 7, 125},
        {"2026-04-03 05:06:07+05:30", true, 2026, 4, 3, 5, 6, 7, 0},
        {"2026-04-03T05:06:07.5", true, 2026, 4, 3, 5, 6, 7, 500},
        {"2024-02-29 23:59:59.9999", true, 2024, 2, 29, 23, 59, 59, 999},
        {"2026-04-03 05:06", true, 2026, 4, 3, 5, 6, 0, 0},
        // SQL
        {"03/04/2026 05:06:07", true, 2026, 4, 3, 5, 6, 7, 0},
        {"04/03/2026 05:06:07", false, 2026, 4, 3, 5, 6, 7, 0},
        {"03/04/2026", true, 2026, 4, 3, 0, 0, 0, 0},
        {"03/04/2026 05:06:07.50 UTC", true, 2026, 4, 3, 5, 6, 7, 500},
        {"03/04/2026 05:06:07 -03", true, 2026, 4, 3, 5, 6, 7, 0},
        // Postgres
        {"Fri 03 Apr 05:06:07 2026", true, 2026, 4, 3, 5, 6, 7, 0},
        {"Fri Apr 03 05:06:07 2026 UTC", false, 2026, 4, 3, 5, 6, 7, 0},
        {"Fri 03 Apr 05:06:07.25 2026 -03", true, 2026, 4, 3, 5, 6, 7, 250},
        {"03-04-2026", true, 2026, 4, 3, 0, 0, 0, 0},
        {"04-03-2026", false, 2026, 4, 3, 0, 0, 0, 0},
        // German: always day first
        {"03.04.2026 05:06:07 UTC", false, 2026, 4, 3, 5, 6, 7, 0},
        {"03.04.2026", false, 2026, 4, 3, 0, 0, 0, 0},
        // years of five digits, and before Christ (44 BC is year -44)
        {"10000-01-02 03:04:05", true, 10000, 1, 2, 3, 4, 5, 0},
        {"02/01/10000 03:04:05", true, 10000, 1, 2, 3, 4, 5, 0},
        {"0044-03-15 12:00:00 BC", true, -44, 3, 15, 12, 0, 0, 0},
        {"0044-03-15 BC", true, -44, 3, 15, 0, 0, 0, 0},
        {"15/03/0044 12:00:00 BC", true, -44, 3, 15, 12, 0, 0, 0},
        {"Tue 15 Mar 12:00:00 0044 BC", true, -44, 3, 15, 12, 0, 0, 0},
        {"0001-01-01 00:00:00 BC", true, -1, 1, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const db::DateText t = db::ParseDateText(c.text, c.dayFirst);
        // An ASSERT, since date and time mean nothing for another kind; it ends the whole test, so
        // later cases are not run.
        ASSERT_EQ(t.kind, Kind::Value);
        // QDate has no year 0, so 1 BC is year -1 on both sides.
        EXPECT_EQ(t.date, QDate(c.y, c.m, c.d));
        EXPECT_EQ(t.time, QTime(c.h, c.mi, c.s, c.ms));
    }
}

TEST(DateText, SpecialAndBrokenTexts) {
    EXPECT_EQ(db::ParseDateText("infinity", true).kind, Kind::PlusInfinity);
    EXPECT_EQ(db::ParseDateText("-infinity", false).kind, Kind::MinusInfinity);
    // Shape alone is not enough: 31/02/2026 and 2026-02-29 are well formed but not in the
    // calendar, and hour 24 is refused too.
    for (const char* text : {"", "abc", "2026-13-01", "31/02/2026", "2026-04", "25:00:00", "0000-01-01", "2026-02-29", "2026-04-03 24:00:00"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(db::ParseDateText(text, true).kind, Kind::Invalid);
    }
}

TEST(DateText, OrderOfTheDateStyle) {
    EXPECT_TRUE(db::DayFirst("ISO, DMY"));
    EXPECT_TRUE(db::DayFirst("SQL, DMY"));
    EXPECT_FALSE(db::DayFirst("SQL, MDY"));
    // Year first counts as not day first.
    EXPECT_FALSE(db::DayFirst("Postgres, YMD"));
    EXPECT_TRUE(db::DayFirst(""));  // none reported: the module's own order
}

}  // namespace
