/*
 * Covers writing floats as NC text and reading unsigned numbers back from text. The writing tests
 * run once per entry of test_locale_names, so the output must keep its decimal point and ungrouped
 * digits whatever the locale. The reading test runs once, outside the locale suite.
 */
#include "nc_lang/nc_number.h"

#include "tests/nc_lang/test_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct NumberCase {
    float value;
    const char* three;  // fmt_nc_number
    const char* four;   // fmt_trimmed_number
    const char* fanuc;  // address word on Fanuc
};

// Rounding comes first, then trailing zeros after the point go, and a result of zero loses its
// minus sign: -0.0004 becomes "0" with three decimals but keeps its sign with four. Zeros before
// the point stay, so -999.9999 gives "-1000". The last column adds a point to whole numbers only.
// Large values are written without an exponent, and the largest float needs 39 digits.
constexpr NumberCase number_cases[] = {
    {0.0f, "0", "0", "0."},
    {-0.0f, "0", "0", "0."},
    {0.0004f, "0", "0.0004", "0."},
    {-0.0004f, "0", "-0.0004", "0."},
    {-0.00004f, "0", "0", "0."},
    {-0.0006f, "-0.001", "-0.0006", "-0.001"},
    {1.5f, "1.5", "1.5", "1.5"},
    {12.5f, "12.5", "12.5", "12.5"},
    {-12.5f, "-12.5", "-12.5", "-12.5"},
    {100.0f, "100", "100", "100."},
    {250.0f, "250", "250", "250."},
    {30.0f, "30", "30", "30."},
    {1e7f, "10000000", "10000000", "10000000."},
    {0.12345f, "0.123", "0.1235", "0.123"},
    {1.23456f, "1.235", "1.2346", "1.235"},
    {0.0625f, "0.062", "0.0625", "0.062"},  // exact tie: to the even digit
    {0.1875f, "0.188", "0.1875", "0.188"},  // exact tie: to the even digit
    {2.0005f, "2", "2.0005", "2."},         // the f32 lies below 2.0005
    {-999.9999f, "-1000", "-999.9999", "-1000."},
    {3.4028235e38f, "340282346638528859811704183484516925440", "340282346638528859811704183484516925440",
     "340282346638528859811704183484516925440."},
};

} // namespace

class NcNumbers : public UnderLocale {};

TEST_P(NcNumbers, WriteThreeOrFourDecimalsTrimmedAndFanucAddressesWithAPoint) {
    for (const NumberCase& c : number_cases) {
        SCOPED_TRACE(c.three);
        // Must pass before the results are dereferenced below.
        ASSERT_TRUE(fmt_nc_number(c.value));
        EXPECT_EQ(*fmt_nc_number(c.value), c.three);
        EXPECT_EQ(*fmt_trimmed_number(c.value), c.four);
        EXPECT_EQ(*fmt_nc_address_number(ControlKind::Fanuc, c.value), c.fanuc);
        EXPECT_EQ(*fmt_nc_address_number(ControlKind::Siemens, c.value), c.three);
        EXPECT_EQ(*fmt_nc_address_number(ControlKind::Heidenhain, c.value), c.three);
    }
}

TEST_P(NcNumbers, RefuseNonFiniteValuesWithAMessage) {
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    // Runs parallel to values: entry i is the spelling expected in the message for value i.
    const char* shown[] = {"NaN", "inf", "-inf"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(shown[i]);
        EXPECT_FALSE(fmt_nc_number(values[i]));
        EXPECT_FALSE(fmt_trimmed_number(values[i]));
        EXPECT_FALSE(fmt_nc_address_number(ControlKind::Fanuc, values[i]));
        EXPECT_EQ(fmt_nc_number(values[i]).error(),
                  std::string("değer sonlu bir sayı değil (") + shown[i] + ") — NC kodu yazılamaz.");
    }
}

// Without this line the TEST_P bodies above would have no parameters to run with.
INSTANTIATE_TEST_SUITE_P(Locales, NcNumbers, ::testing::ValuesIn(test_locale_names), locale_test_name);

TEST(NcNumberReading, AcceptsUnsignedDecimalsWithAnOptionalPlus) {
    struct Case {
        const char* text;
        std::uint64_t max;
        std::optional<std::uint64_t> expected;
    };
    // The maximum is inclusive: 4294967295 is accepted with a 32-bit limit and 4294967296 is not.
    // One more than the largest 64-bit value gives no result instead of wrapping to 0. The whole
    // text must be digits after at most one plus, so blanks, a second sign or trailing letters are
    // refused, while leading zeros are fine.
    const Case cases[] = {
        {"17", UINT64_MAX, 17},
        {"+17", UINT64_MAX, 17},
        {"017", UINT64_MAX, 17},
        {"18446744073709551615", UINT64_MAX, UINT64_MAX},
        {"18446744073709551616", UINT64_MAX, std::nullopt},
        {"4294967295", UINT32_MAX, 4294967295u},
        {"4294967296", UINT32_MAX, std::nullopt},
        {"", UINT64_MAX, std::nullopt},
        {"+", UINT64_MAX, std::nullopt},
        {"-", UINT64_MAX, std::nullopt},
        {"-1", UINT64_MAX, std::nullopt},
        {"++1", UINT64_MAX, std::nullopt},
        {"1x", UINT64_MAX, std::nullopt},
        {" 1", UINT64_MAX, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_unsigned_decimal(c.text, c.max), c.expected);
    }
}
