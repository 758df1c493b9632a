/*
 * Checks how one number is picked from an NC line or its tokens, with status and value compared
 * together so that an absent axis word differs from an unreadable one.
 */
#include "sim/nc_number_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NcNumberWords, AxisWordsPrefixedNumbersAndProbingDistance) {
    struct Case {
        std::string line;
        char letter;
        NcWord word;
    };
    using S = NcWordStatus;
    // An axis word starts the line or follows a blank: "G0X1" has none, while "G0 X-" has one that
    // cannot be read.
    const std::vector<Case> cases = {
        {"G0 X7.", 'X', {S::Read, 7.0f}},      {"X-.5 Y1", 'X', {S::Read, -0.5f}},  {"G0 XX10", 'X', {S::Read, 10.0f}},
        {"L X+10", 'X', {S::Read, 10.0f}},     {"G0\tZ4", 'Z', {S::Read, 4.0f}},     {"G0 Y1", 'X', {}},
        {"G0X1", 'X', {}},                     {"G0 X-", 'X', {S::Unreadable}},      {"G0 X1-2", 'X', {S::Unreadable}},
        {"G0 X=IC(5)", 'X', {S::Unreadable}},  {"G0 X1 X2", 'X', {S::Read, 1.0f}},   {"G0 x1", 'X', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(nc_axis_word(c.line, c.letter), c.word);
    }

    // "IXA" holds no number, so the search goes on to "IX1E2", which gives 100. "IYINF" is not
    // taken as infinity.
    const std::vector<std::string> direction = {"TCH", "PROBE", "4.2", "IXA", "IX1E2", "IYINF", "IZ"};
    EXPECT_EQ(nc_prefixed_number(direction, "IX"), (NcWord{S::Read, 100.0f}));
    EXPECT_EQ(nc_prefixed_number(direction, "IY"), NcWord{});
    EXPECT_EQ(nc_prefixed_number(direction, "IZ"), NcWord{});

    struct DistanceCase {
        std::vector<std::string> tokens;
        NcWord distance;
    };
    // "ABSTX" gives no distance, so "UP" and its next token supply 7.
    const std::vector<DistanceCase> distances = {
        {{"ABST+12.5", "F100"}, {S::Read, 12.5f}}, {{"ABST", "++3"}, {S::Read, 3.0f}},
        {{"ABSTABST-2"}, {S::Read, -2.0f}},        {{"F100", "UP", "4"}, {S::Read, 4.0f}},
        {{"ABSTX", "UP", "7"}, {S::Read, 7.0f}},   {{"ABST"}, {}},
        {{"UP"}, {}},
    };
    for (const DistanceCase& c : distances) {
        // Calling front() requires at least one token in every row.
        SCOPED_TRACE(c.tokens.front());
        EXPECT_EQ(nc_probe_distance(c.tokens), c.distance);
    }
}
