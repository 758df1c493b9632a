// Small pieces of UTF-8 text the translation works with: scalar values, white space at the ends,
// splitting and joining. Internal to src/i18n.
#pragma once
#include <unicode/umachine.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace i18n_text {

// Decodes the next scalar value at `i` and moves `i` past it; invalid bytes come back as U+FFFD.
UChar32 next_char(std::string_view text, std::size_t& i);
// Scalar values, not bytes.
[[nodiscard]] std::size_t char_count(std::string_view text);
// Holds a letter (ASCII or Unicode Alphabetic).
[[nodiscard]] bool has_alphabetic(std::string_view text);

// Byte ranges of leading and trailing Unicode white space.
struct Trimmed {
    std::string_view lead, core, trail;
};
[[nodiscard]] Trimmed split_whitespace(std::string_view text);

// The parts between the separators (one more than there are separators).
[[nodiscard]] std::vector<std::string_view> split(std::string_view text, std::string_view separator);
[[nodiscard]] std::string join(const std::vector<std::string>& parts, std::string_view separator);
[[nodiscard]] std::string replace_all(std::string text, std::string_view from, std::string_view to);

}  // namespace i18n_text
