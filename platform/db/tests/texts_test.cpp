// The dataset's own UTF-8 reading gives what QString::fromUtf8 gives, or leaves the text to it.
#include <gtest/gtest.h>

#include <QString>

#include "db/detail/Texts.h"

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

}  // namespace
