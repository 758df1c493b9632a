/*
 * Checks the reading of an optional text as an unsigned 32-bit decimal number.
 */
#include "basics/env_u32.h"

#include <gtest/gtest.h>

TEST(EnvU32, ParsesUnsignedDecimalsAndFallsBackOnAnythingElse) {
    struct Case {
        std::optional<std::string> text;
        std::uint32_t expected;
    };
    // No valid row yields 10, so 10 marks a refusal. 4294967295 is the largest value that fits;
    // one more falls back and does not wrap to 0.
    const Case cases[] = {
        {std::nullopt, 10}, {"+7", 7},          {"007", 7},        {"4294967295", 4294967295u},
        {"0", 0},           {"", 10},           {"+", 10},         {"-", 10},
        {"-7", 10},         {"7 ", 10},         {" 7", 10},        {"0x10", 10},
        {"4294967296", 10}, {"99999999999999999999", 10},          {"++7", 10},
        {"1_000", 10},      {"+0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("<unset>"));
        EXPECT_EQ(env_u32_or(c.text, 10), c.expected);
    }
}
