/*
 * Checks the text that format_json_f32 and format_json_f64 write for floating-point values. Tables
 * pair a bit pattern with its expected text, and expect_layouts turns the pattern into a float or
 * double and compares the formatter's output. A last test walks through the 32-bit patterns and
 * reads each finite value's text back, so it covers the digits where the tables cover the layout.
 */
#include "project/json_number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

// Expected texts come from the Rust crate ryu (the layout our files have always used), fed the same
// bit patterns: fixed values around the layout's thresholds and random patterns.

namespace {

// The input is held as bits, so a case names one exact value and does not depend on how the
// compiler rounds a decimal literal. It also tells -0.0 from 0.0 and can name the smallest
// subnormals directly.
template <typename Bits>
struct LayoutCase {
    Bits bits;
    const char* expected;
};

// Float is deduced from the formatter's parameter, Bits and N from the table, so callers name no
// types. std::bit_cast demands equal sizes, so pairing a 32-bit table with the double formatter
// does not compile.
template <typename Float, typename Bits, std::size_t N>
void expect_layouts(const LayoutCase<Bits> (&cases)[N], std::string (*format)(Float)) {
    for (const LayoutCase<Bits>& c : cases) {
        // The expected text names the failing row, since the bits alone would be hard to
        // recognise.
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(format(std::bit_cast<Float>(c.bits)), c.expected);
    }
}

}  // namespace

TEST(JsonNumberText, F32MatchesRyuLayout) {
    // Values from 1e-6 up to but not including 1e13 are written out in full, others with an
    // exponent. The choice follows the shortest digits, not the exact value: 0x551184e7 holds
    // 9999999827968 but shortens to 1e13 and gets an exponent, while the next lower pattern gives
    // 9999999000000.0. Places beyond the shortest digits are filled with zeros, so 0x4ceb79a3,
    // which is 123456792, becomes 123456790.0. Whole numbers written in full end in .0; exponents
    // have no plus sign.
    const LayoutCase<std::uint32_t> cases[] = {
        {0x00000000u, "0.0"},
        {0x80000000u, "-0.0"},
        {0x3f800000u, "1.0"},
        {0x41200000u, "10.0"},
        {0x3dcccccdu, "0.1"},
        {0x3f000000u, "0.5"},
        {0x3d4ccccdu, "0.05"},
        {0xc0200000u, "-2.5"},
        {0x44bb8000u, "1500.0"},
        {0x358637bdu, "0.000001"},
        {0x358637b4u, "9.99999e-7"},
        {0x551184e7u, "1e13"},
        {0x551184e6u, "9999999000000.0"},
        {0x5368d4a5u, "1000000000000.0"},
        {0x4ceb79a3u, "123456790.0"},
        {0x4b800000u, "16777216.0"},
        {0x7f7fffffu, "3.4028235e38"},
        {0x00000001u, "1e-45"},
        {0x00800000u, "1.1754944e-38"},
        {0xb33bbd2eu, "-4.371139e-8"},
        {0x348637bdu, "2.5e-7"},
        {0x3e99999au, "0.3"},
        {0x3fc00000u, "1.5"},
        {0x42652ee1u, "57.29578"},
        {0x3900f990u, "0.000123"},
        {0x3727c5acu, "0.00001"},
        {0x29f953a6u, "1.1072332e-13"},
        {0x335351d2u, "4.920168e-8"},
        {0x89e91f84u, "-5.6122347e-33"},
        {0x8caecee4u, "-2.6933463e-31"},
        {0x87f4712eu, "-3.677956e-34"},
        {0x1b84cca8u, "2.1969824e-22"},
        {0x383586aau, "0.00004327918"},
        {0x9f0b9c7bu, "-2.9563833e-20"},
        {0xb68790eeu, "-0.0000040401856"},
        {0xc88fd8beu, "-294597.94"},
        {0x9d50b859u, "-2.7623876e-21"},
        {0x4b794e86u, "16338566.0"},
        {0x4a4af305u, "3325121.2"},
        {0x06fcf5edu, "9.515322e-35"},
        {0x864740cbu, "-3.7475342e-35"},
        {0x11a511eau, "2.604345e-28"},
        {0x12c53531u, "1.2445561e-27"},
        {0xc9a77c55u, "-1372042.6"},
        {0x68d74bddu, "8.133666e24"},
        {0x8dca71dfu, "-1.2476625e-30"},
        {0x52180c28u, "163259740000.0"},
        {0x8cc61c7du, "-3.0523876e-31"},
        {0x08c83d38u, "1.2051455e-33"},
        {0x4f9a5cdau, "5179553000.0"},
        {0x57c40f68u, "4.311409e14"},
        {0x63a835f9u, "6.2058843e21"},
        {0x4b763353u, "16134995.0"},
        {0x2ea65ec3u, "7.565639e-11"},
        {0xe6170298u, "-1.782813e23"},
        {0x641f3e8du, "1.1750158e22"},
        {0xca266e90u, "-2726820.0"},
        {0x3ff00481u, "1.8751374"},
        {0x5db97366u, "1.6703921e18"},
        {0x4e7d765eu, "1063098240.0"},
        {0x0fc18703u, "1.9083274e-29"},
        {0x15e0e9feu, "9.0842054e-26"},
        {0x13f77565u, "6.2467326e-27"},
        {0xb60504beu, "-0.0000019821305"},
        {0xd609ef77u, "-3.7915397e13"},
        {0xc7c958e9u, "-103089.82"},
    };
    expect_layouts(cases, format_json_f32);
}

TEST(JsonNumberText, F64MatchesRyuLayout) {
    // Doubles have other limits than f32: the full form runs from 1e-5 up to but not including
    // 1e16. So 0.00001 stays as it is and 9.9e-6 does not, and 1e15 has its zeros written out
    // while 1e16 has an exponent.
    const LayoutCase<std::uint64_t> cases[] = {
        {0x0000000000000000ull, "0.0"},
        {0x8000000000000000ull, "-0.0"},
        {0x4008000000000000ull, "3.0"},
        {0x3fd0000000000000ull, "0.25"},
        {0x3ee4f8b588e368f1ull, "0.00001"},
        {0x430c6bf526340000ull, "1000000000000000.0"},
        {0x4341c37937e08000ull, "1e16"},
        {0x4415af1d78b58c40ull, "1e20"},
        {0x3e8421f5f40d8376ull, "1.5e-7"},
        {0x3fb999999999999aull, "0.1"},
        {0xbff0000000000000ull, "-1.0"},
        {0x3ee4f8b588e368f1ull, "0.00001"},
        {0x3ee4c305a3adef92ull, "9.9e-6"},
        {0x437b69b4ba630f35ull, "1.2345678901234568e17"},
        {0x0000000000000001ull, "5e-324"},
        {0x7fefffffffffffffull, "1.7976931348623157e308"},
        {0x7015051cd17f9acaull, "8.158471312753692e231"},
        {0x5909828959a54a7bull, "8.234119698871088e120"},
        {0x4a474c9dcc011cddull, "6.810387989094905e49"},
        {0x6b9f1d6917f5e837ull, "2.5573206699587127e210"},
        {0x3cbaa05eb2715945ull, "3.6951615326171885e-16"},
        {0x07db394fbb2d420full, "8.051815573058301e-271"},
        {0xd2efe3b893f448b3ull, "-3.2480065221179327e91"},
        {0xe9448db472158370ull, "-1.2291182590768342e199"},
        {0x317ab2cde3151288ull, "2.4177263211192316e-70"},
        {0x02f7631af0ce5835ull, "2.2886594550811728e-294"},
        {0x1591df9f9c653938ull, "8.907447509671732e-205"},
        {0x079c4aae37dc76fbull, "5.2297784707065655e-272"},
        {0x1093f63abd0561e6ull, "8.228937028294134e-229"},
        {0x321df158eab477d2ull, "2.776597018404588e-67"},
        {0x0a672fdf2a96fb1aull, "1.5080588046504986e-258"},
        {0x466e22574720771full, "1.9099783025560496e31"},
        {0xe8edd2e16e36aab0ull, "-2.7866951444218584e197"},
        {0xa3b6a50db4d66a3aull, "-1.2169964835864255e-136"},
        {0x2dfe25a7aec6f024ull, "3.7886689780140003e-87"},
        {0x7aa26a2c3b1287ffull, "5.348247244226424e282"},
        {0x9693b61826bb7dbdull, "-6.437811972924184e-200"},
        {0x9de7c2680316909eull, "-1.289341145977935e-164"},
        {0x4b7434352eae05cfull, "3.0962442591355195e55"},
        {0x8096b401254b0c4eull, "-8.082587014695845e-306"},
        {0x2f590fbb9c1caaf7ull, "1.3210141731315377e-80"},
        {0xfa0b0c4320203626ull, "-7.671486573997265e279"},
        {0xc209e1a8f341e07aull, "-13895016040.234608"},
        {0x5690dd27bd628881ull, "9.901389553124914e108"},
        {0xf33c7ac1def88334ull, "-1.2445407989707122e247"},
        {0xf00cc416ae3a2b7full, "-5.582461317670841e231"},
    };
    expect_layouts(cases, format_json_f64);
}

// The step is 65537 * 97 = 6357089, less than the 2^23 patterns that share one sign and exponent,
// so no such group is passed over; 676 patterns are visited. The 64-bit counter can step past
// 0xFFFFFFFF and end the loop, where a 32-bit one would wrap around.
TEST(JsonNumberText, F32TextReadsBackToTheSameBits) {
    // A spread of bit patterns over every exponent; std::from_chars is the independent reader.
    for (std::uint64_t i = 0; i < 0xFFFFFFFFull; i += 0x10001ull * 97) {
        const auto bits = static_cast<std::uint32_t>(i);
        const float value = std::bit_cast<float>(bits);
        // Patterns with the highest exponent are infinities or NaNs, which JSON numbers cannot
        // express.
        if (!std::isfinite(value)) continue;
        const std::string text = format_json_f32(value);
        float back = 0.0f;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(error, std::errc()) << text;
        // std::from_chars stops quietly at the first character it cannot use, so the end is
        // checked to show that the whole text was one number.
        ASSERT_EQ(end, text.data() + text.size()) << text;
        // Comparing bits is stricter than ==, which would accept 0.0 for -0.0.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), bits) << text;
    }
}
