// The dataset's own readings of the server's texts give what Qt and the standard library give:
// UTF-8 as QString::fromUtf8 reads it (or left to it), numbers as std::from_chars reads them.
#include <gtest/gtest.h>

#include <QString>

#include <bit>
#include <charconv>
#include <random>
#include <string>

#include "db/detail/Texts.h"
#include "db/detail/Values.h"

namespace {

TEST(Texts, ReadAsQtReadsUtf8) {
    struct Case {
        const char* bytes;
        bool plain;  // read by the dataset itself (false: left to Qt)
    };
    const Case cases[] = {
        {"a", true},
        {"Produto de teste número 12345", true},
        {"0123456789abcdef0123456789abcdefXYZ", true},             // past sixteen and eight at a time
        {"0123456789abcdeé0123456789abcdef", true},                // a letter of two bytes at the end of a step
        {"é0123456789abcdef0123456789abcdef", true},               // ... at the start of one
        {"0123456é9abcdef01234567é9abcdef0123456é", true},         // ... within steps of sixteen, eight and less
        {"ação € 😀 \xe2\x80\x8b \xef\xbb\xbf mid-text mark", true},  // 2, 3 and 4 bytes; a mark not at the start
        {"\xf4\x8f\xbf\xbd", true},                                // the last code point before the plane's end
        {"\xef\xbb\xbfmark at the start", false},
        {"\xc3", false},                      // cut short
        {"ab\xe2\x82", false},
        {"\xc0\xaf", false},                  // overlong
        {"\xe0\x80\xaf", false},
        {"\xf0\x80\x80\xaf", false},
        {"\xed\xa0\x80", false},              // a surrogate
        {"\xf4\x90\x80\x80", false},          // past U+10FFFF
        {"\xef\xbf\xbe", false},              // noncharacters
        {"\xef\xb7\x90", false},
        {"\xf0\x9f\xbf\xbf", false},
        {"\x80 stray continuation", false},
        {"Latin-1 \xe9t\xe9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const int len = int(qstrlen(c.bytes));
        const QString qt = QString::fromUtf8(c.bytes, len);
        std::vector<char16_t> out(size_t(len) + 16, u'#');
        int size = -1;
        EXPECT_EQ(db::detail::DecodePlainUtf8(c.bytes, len, out.data(), size), c.plain);
        if (c.plain) {
            EXPECT_EQ(QString::fromUtf16(out.data(), size), qt);
        }
        for (size_t k = size_t(len); k < out.size(); ++k) EXPECT_EQ(out[k], u'#') << "written past the room at " << k;
        QString buffer;
        EXPECT_EQ(db::detail::TextInto(buffer, c.bytes, len), qt);
    }
}

// A value a caller still holds is never written over by the next one; one let go lends its
// memory to the next.
TEST(Texts, AHeldValueStaysAsItWas) {
    QString buffer;
    const QString first = db::detail::TextInto(buffer, "primeiro", 8);
    const QString second = db::detail::TextInto(buffer, "segundo", 7);
    EXPECT_EQ(first, QStringLiteral("primeiro"));
    EXPECT_EQ(second, QStringLiteral("segundo"));

    const void* lent = nullptr;
    {
        const QString dropped = db::detail::TextInto(buffer, "cinco", 5);
        lent = dropped.utf16();
    }
    QString held = db::detail::TextInto(buffer, "dois", 4);
    EXPECT_EQ(static_cast<const void*>(held.utf16()), lent);
    QString changed = held;
    changed[0] = QLatin1Char('D');  // a change detaches
    const QString next = db::detail::TextInto(buffer, "três", 5);
    EXPECT_EQ(held, QStringLiteral("dois"));
    EXPECT_EQ(changed, QStringLiteral("Dois"));
    EXPECT_EQ(next, QStringLiteral("três"));
    EXPECT_EQ(second, QStringLiteral("segundo"));
    EXPECT_FALSE(db::detail::TextInto(buffer, "", 0).isNull());  // empty is not null
}

// Every number's value to the bit, on the forms read here and on those left to from_chars.
TEST(Texts, NumbersReadAsFromCharsReadsThem) {
    auto expectSame = [](const std::string& t) {
        SCOPED_TRACE(t);
        const char* s = t.data();
        const int len = int(t.size());
        double d = 0;
        std::from_chars(s, s + len, d);
        EXPECT_EQ(std::bit_cast<quint64>(db::detail::ParseDouble(s, len)), std::bit_cast<quint64>(d));
        qint64 n = 0;
        std::from_chars(s, s + len, n);
        EXPECT_EQ(db::detail::ParseInt(s, len), n);
        EXPECT_EQ(std::bit_cast<quint64>(db::detail::ParseDouble(s)), std::bit_cast<quint64>(d));
        EXPECT_EQ(db::detail::ParseInt(s), n);
        if (len > 1) {  // a text's first bytes, followed by more
            d = 0;
            std::from_chars(s, s + len - 1, d);
            EXPECT_EQ(std::bit_cast<quint64>(db::detail::ParseDouble(s, len - 1)), std::bit_cast<quint64>(d));
            n = 0;
            std::from_chars(s, s + len - 1, n);
            EXPECT_EQ(db::detail::ParseInt(s, len - 1), n);
        }
    };
    for (const char* t : {"0", "-0", "-0.00", "0.1", "0.3", "1.25", "-1.25", "12345.67", "999999999999999",
                          "99999999999999.9", "0.000000000000001", "9999999999999999", "0.1234567890123456",
                          "123456789012345678", "-123456789012345678", "1234567890123456789", "9223372036854775807",
                          "-9223372036854775808", "9223372036854775808", "12.", ".5", "-", "", "1e5", "1.5e-07",
                          "NaN", "Infinity", "-Infinity", "12abc", "1.2.3", "--1", "00012.50"})
        expectSame(t);
    // Decimals of every length of their two parts, as numeric and float columns write them.
    std::mt19937_64 random(20261218);
    for (int whole = 1; whole <= 17; ++whole)
        for (int fraction = 0; fraction <= 17; ++fraction)
            for (int k = 0; k < 200; ++k) {
                std::string t = random() % 2 ? "-" : "";
                for (int i = 0; i < whole; ++i) t += char('0' + (i == 0 && whole > 1 ? 1 + random() % 9 : random() % 10));
                if (fraction > 0) t += '.';
                for (int i = 0; i < fraction; ++i) t += char('0' + random() % 10);
                expectSame(t);
            }
}

}  // namespace

