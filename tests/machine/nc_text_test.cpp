/*
 * Checks the text helpers that trim Unicode white space, find control and line-separating
 * characters and upper-case ASCII. Inputs are UTF-8 bytes, while the character found is returned
 * as a code point.
 */
#include "machine/nc_text.h"

#include <gtest/gtest.h>

TEST(NcText, TrimsUnicodeWhiteSpaceOnly) {
    struct Case { std::string_view text; std::string_view trimmed; };
    // Some literals are split because a hex escape takes every hex digit that follows: without the
    // break after \x83, the "a" would become part of the escape.
    const Case cases[] = {
        {"  G54 \t\r\n", "G54"},
        {"\xC2\xA0" "G54\xE3\x80\x80", "G54"},        // no-break space, ideographic space
        {"\xE2\x80\x83" "a b\xE2\x80\xA8", "a b"},    // em space, line separator
        {"\xE2\x80\x8B" "G54", "\xE2\x80\x8B" "G54"},  // zero-width space is no white space
        {"\xFF G54 \xC2", "\xFF G54 \xC2"},            // broken UTF-8 is never cut
        {"", ""},
        {" \n ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trim_white_space(c.text), c.trimmed);
        EXPECT_EQ(is_blank(c.text), c.trimmed.empty());
    }
}

TEST(NcText, FindsCharactersThatBreakAnNcLine) {
    struct Case { std::string_view text; std::optional<char32_t> found; };
    // The zero byte needs an explicit length, since a view made from a plain literal ends at the
    // first zero. C2 85 must come back as the single character U+0085, and ordinary Turkish
    // letters must not be reported.
    const Case cases[] = {
        {"G54.1 P1", std::nullopt},
        {"Ölçüm — ğüşiöç", std::nullopt},
        {"a\nb", U'\n'},
        {"a\tb", U'\t'},
        {std::string_view("a\0b", 3), U'\0'},
        {"a\x7F", U'\x7F'},
        {"a\xC2\x85", U'\u0085'},
        {"a\xE2\x80\xA9", U'\u2029'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(find_line_breaking_character(c.text), c.found);
    }
    // Letters outside ASCII keep their bytes, so the ğ stays in lower case.
    EXPECT_EQ(ascii_upper("stopre ğ"), "STOPRE ğ");
}
