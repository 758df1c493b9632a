/*
 * Turns floats into NC number text and reads unsigned decimal text. The `fmt_` functions share one
 * path: refuse a value that is not finite, print it with a fixed number of decimals, then cut
 * trailing zeros and the point. A Fanuc address value gets its point back after that cut.
 */
#include "nc_lang/nc_number.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// The point stops the first loop, so "100.000" becomes "100." and then "100" with its own zeros
// kept. `decimals` must be at least 1: without a point, "100" would be cut to "1".
std::string trimmed_fixed(float value, int decimals) {
    std::string text = fixed_decimals(value, decimals);
    while (!text.empty() && text.back() == '0') text.pop_back();
    while (!text.empty() && text.back() == '.') text.pop_back();
    // A small negative value such as -0.0004 prints as "-0.000" and arrives here as "-0".
    if (text.empty() || text == "-0") return "0";
    return text;
}

Result<std::string> finite_fixed(float value, int decimals) {
    if (!std::isfinite(value)) return fail(non_finite_number_text("değer", value));
    return trimmed_fixed(value, decimals);
}

} // namespace

// to_chars prints the exact binary value, so a tie goes to the even digit.
std::string fixed_decimals(float value, int decimals) {
    char buffer[80];  // f32 max is 39 integer digits, plus sign, point and four decimals
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // Text that does not fit the buffer gives an empty string instead of a number cut short.
    return std::string(buffer, error == std::errc{} ? end : buffer);
}

Result<std::string> fmt_nc_number(float value) { return finite_fixed(value, 3); }

Result<std::string> fmt_trimmed_number(float value) { return finite_fixed(value, 4); }

Result<std::string> fmt_nc_address_number(ControlKind control, float value) {
    Result<std::string> text = fmt_nc_number(value);
    if (text && control == ControlKind::Fanuc && text->find('.') == std::string::npos) *text += '.';
    return text;
}

std::string describe_number(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return trimmed_fixed(value, 3);
}

std::string non_finite_number_text(std::string_view role, float value) {
    return fmt::format("{} sonlu bir sayı değil ({}) — NC kodu yazılamaz.", role, describe_number(value));
}

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text, std::uint64_t max) {
    // Only one sign is taken off; a second "+" meets the digit test below and gives nothing.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (number > (max - digit) / 10) return std::nullopt;
        number = number * 10 + digit;
    }
    return number;
}
