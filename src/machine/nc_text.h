// Small text rules shared by the machine model and the NC code built from it: Unicode white-space
// trimming, blankness, and the control characters that may not stand inside one NC line.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// `text` without Unicode white space (the White_Space property: blank, tab, line ends, no-break
// space, the typographic spaces, ideographic space) at both ends. Invalid UTF-8 is never trimmed.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

// Nothing but white space.
[[nodiscard]] bool is_blank(std::string_view text);

// The ASCII letters a to z upper-cased; every other byte unchanged.
[[nodiscard]] std::string ascii_upper(std::string_view text);

// The first control character of `text` that breaks or disturbs an NC line: C0 controls (tab and line
// feed included), DEL, C1 controls, and the Unicode line and paragraph separators. Returned as its
// code point; none when the text is clean.
[[nodiscard]] std::optional<char32_t> find_line_breaking_character(std::string_view text);
