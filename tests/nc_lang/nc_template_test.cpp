/*
 * Pins how NC template text is filled and split, comparing whole output strings. Placeholder
 * filling goes left to right through the text once and copies what no key matches, literal
 * replacement works the same way for a single needle, and line splitting takes the finished text
 * apart.
 */
#include "nc_lang/nc_template.h"

#include <gtest/gtest.h>

#include <array>

TEST(NcTemplate, FillsEveryPlaceholderInOnePass) {
    const std::array<Placeholder, 3> table{{{"{X}", "1.5"}, {"{PROBE_ON}", "M43 ; {X} {Y}"}, {"{Y}", "{X}"}}};
    // A value is never scanned again, whatever placeholders it holds.
    EXPECT_EQ(fill_placeholders("{PROBE_ON} X{X} Y{Y} {F} {Z", table), "M43 ; {X} {Y} X1.5 Y{X} {F} {Z");
    EXPECT_EQ(fill_placeholders("", table), "");
    // In {{X}} the first brace starts no key and is copied, then {X} matches one character later,
    // giving {1.5}.
    EXPECT_EQ(fill_placeholders("{X}{X}{{X}}", table), "1.51.5{1.5}");
    // Where two keys match at one place, the earlier entry wins.
    const std::array<Placeholder, 2> overlapping{{{"{A}", "first"}, {"{A}", "second"}}};
    EXPECT_EQ(fill_placeholders("{A}", overlapping), "first");
    // The replacement contains its own needle, so searching the output again would not end.
    EXPECT_EQ(replace_all("{TOOL}{TOOL}", "{TOOL}", "{TOOL}x"), "{TOOL}x{TOOL}x");
    EXPECT_EQ(replace_all("abc", "", "x"), "abc");
}

TEST(NcTemplate, SplitsLinesAtLineFeedsDroppingCarriageReturnsBeforeThem) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"G0 X1", {"G0 X1"}},
        {"G0 X{X} Y{Y}\nZ{Z} F{F}\n", {"G0 X{X} Y{Y}", "Z{Z} F{F}"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\n\n", {"a", ""}},
        {"a\rb", {"a\rb"}},
        {"a\r", {"a\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split_nc_lines(c.text), c.lines);
    }
}
