// Reading numbers from file text and turning floats into counts, the same way in every reader.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// True for the ASCII white-space characters the file readers split and trim at.
[[nodiscard]] constexpr bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The text without ASCII white space at either end (the machine texts trim Unicode white space with
// trim_white_space in machine/nc_text.h).
[[nodiscard]] constexpr std::string_view trim_ascii_white_space(std::string_view s) {
    while (!s.empty() && is_white_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_white_space(s.back())) s.remove_suffix(1);
    return s;
}

// The whole text as a decimal f32/f64: optional sign, digits with an optional point, optional
// exponent; "inf", "infinity" and "nan" in any case. Nothing for any other text.
[[nodiscard]] std::optional<float> parse_f32(std::string_view text);
[[nodiscard]] std::optional<double> parse_f64(std::string_view text);

// A float as an unsigned count: negative and NaN give 0, values beyond `limit` give `limit`,
// fractions are dropped.
[[nodiscard]] std::uint64_t saturating_count(double value, std::uint64_t limit = UINT64_MAX);
