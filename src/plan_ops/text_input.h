// Reading what the user typed into the plan's text fields: white space at the ends (Unicode's
// White_Space set, as the fields may hold pasted text) and plain decimal numbers.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

// The length in bytes of the white-space character the text starts with; 0 when it starts with none.
[[nodiscard]] std::size_t unicode_space_at(std::string_view text);
// The text without Unicode white space at either end.
[[nodiscard]] std::string_view trim_unicode_space(std::string_view text);
// The whole text as an f32 written with a decimal point: optional sign, digits, optional fraction
// and exponent. "inf", "nan", a decimal comma, blanks or anything else give nothing.
[[nodiscard]] std::optional<float> parse_decimal_f32(std::string_view text);
