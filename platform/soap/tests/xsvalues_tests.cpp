/*
 * Checks the soap value types that hold XML Schema text, then the type names of Variant and the
 * options text. Decimals and date-times give back the very text they read, and a refused text
 * throws EXSConvertError and leaves the earlier value in place. The refusal loops reuse one
 * object, so a partial write by any bad text would show at once.
 */
#include <gtest/gtest.h>

#include "soap/registry.h"
#include "soap/xsvalues.h"

namespace {

TEST(TXSDecimal, KeepsTheTextItWasReadAs)
{
    soap::TXSDecimal d;
    EXPECT_EQ(d.NativeToXS(), "0");
    d.XSToNative("1.50");
    EXPECT_EQ(d.NativeToXS(), "1.50");
    // Neither leading nor trailing zeros are normalised.
    d.XSToNative("-0003.000");
    EXPECT_EQ(d.NativeToXS(), "-0003.000");
}

TEST(TXSDecimal, RefusesTextThatIsNoDecimalAndKeepsItsValue)
{
    soap::TXSDecimal d("2.5");
    // A decimal comma, an exponent and surrounding spaces are refused, as is a sign or point
    // without a digit.
    for (const char* bad : {"", "abc", "1,50", "1.5e3", "+", ".", "1.2.3", " 1.5", "1.5 "}) {
        EXPECT_THROW(d.XSToNative(bad), soap::EXSConvertError) << bad;
        EXPECT_EQ(d.NativeToXS(), "2.5");
    }
    EXPECT_THROW(soap::TXSDecimal("x"), soap::EXSConvertError);
    // One side of the point may be empty, as in -.5 and 5.
    for (const char* good : {"1", "+1", "-.5", "5.", "007"}) EXPECT_TRUE(soap::IsXSDecimal(good)) << good;
}

TEST(TXSDateTime, NewValueHoldsTheFirstInstant)
{
    soap::TXSDateTime t;
    EXPECT_EQ(t.NativeToXS(), "0001-01-01T00:00:00");
}

TEST(TXSDateTime, AcceptsTheSchemaFormsAndKeepsTheirText)
{
    // These include a leap day, seven fraction digits, hour 24 at exact midnight, a five-digit
    // year, the largest offset and a negative year.
    for (const char* text : {"2024-02-29T23:59:59", "2023-12-31T10:00:00Z", "2023-01-01T00:00:00.1234567-03:00",
                             "2023-01-01T24:00:00", "12023-06-01T00:00:00+14:00", "-0044-03-15T12:00:00"}) {
        soap::TXSDateTime t;
        EXPECT_NO_THROW(t.XSToNative(text)) << text;
        EXPECT_EQ(t.NativeToXS(), text);
    }
}

TEST(TXSDateTime, RefusesAnInvalidValueAndKeepsThePreviousText)
{
    soap::TXSDateTime t("2020-05-05T05:05:05");
    // Close misses of the accepted forms: 2023 has no 29 February, 24:00:01 is past midnight, and
    // a five-digit year may not start with 0.
    for (const char* bad :
         {"", "2020-05-05", "2020-05-05 05:05:05", "2023-02-29T00:00:00", "2020-13-01T00:00:00",
          "2020-04-31T00:00:00", "2020-01-01T25:00:00", "2020-01-01T24:00:01", "2020-01-01T10:60:00",
          "0000-01-01T00:00:00", "20-01-01T00:00:00", "02020-01-01T00:00:00", "2020-01-01T10:00:00+15:00",
          "2020-01-01T10:00:00.", "2020-01-01T10:00:00Zx", "05/05/2020 05:05"}) {
        EXPECT_THROW(t.XSToNative(bad), soap::EXSConvertError) << bad;
        EXPECT_EQ(t.NativeToXS(), "2020-05-05T05:05:05");
    }
}

TEST(Variant, CarriesItsXmlType)
{
    EXPECT_FALSE(soap::Variant().IsAssigned());
    EXPECT_EQ(soap::Variant(std::int32_t{3}).XmlType(), "int");
    // A literal must not end up as a boolean, although a pointer converts to bool implicitly.
    EXPECT_EQ(soap::Variant("x").XmlType(), "string");
    EXPECT_EQ(soap::Variant(true).XmlType(), "boolean");
}

TEST(OptionsText, ParsesAndFormatsPairs)
{
    auto pairs = soap::ParseOptions(R"([Namespace="http://a/b", ArrayItemName="int"])");
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), 2u);
    EXPECT_EQ((*pairs)[0], (soap::OptionPair{"Namespace", "http://a/b"}));
    EXPECT_EQ(soap::FormatOptions(*pairs), R"([Namespace="http://a/b", ArrayItemName="int"])");
    EXPECT_EQ(soap::OptionValue(R"([ReturnName="return"])", "ReturnName"), "return");
    EXPECT_EQ(soap::OptionValue(R"([ReturnName="return"])", "Namespace"), std::nullopt);
    EXPECT_TRUE(soap::ParseOptions("")->empty());
    // The separator is a comma and a space, so a bare comma fails.
    for (const char* bad : {"[", "[]", "ReturnName=\"x\"", "[ReturnName=x]", "[A=\"x\",B=\"y\"]", "[=\"x\"]",
                            "[A=\"x\"", "[A-B=\"x\"]"})
        EXPECT_FALSE(soap::ParseOptions(bad)) << bad;
}

}  // namespace
