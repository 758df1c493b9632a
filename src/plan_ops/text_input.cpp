/*
 * Trims white space from typed text and reads strict decimal numbers. Trimming peels one space
 * character at a time off each end, in whole UTF-8 sequences. The number reader checks the shape
 * of the text first and leaves only the conversion to std::from_chars, which on its own would also
 * take "inf" and "nan" or stop early at trailing text. It does not trim, so blanks around a number
 * have to be removed beforehand.
 */
#include "plan_ops/text_input.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace {

// The code points of Unicode's White_Space property beyond ASCII, as UTF-8.
constexpr std::array<std::string_view, 19> kWideSpaces = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
    "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::size_t space_at_back(std::string_view text) {
    if (!text.empty() && is_ascii_space(text.back())) return 1;
    for (std::string_view space : kWideSpaces) {
        if (text.ends_with(space)) return space.size();
    }
    return 0;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point and at least one digit, then an optional exponent with digits.
bool is_plain_decimal(std::string_view text) {
    // ".5" and "5." pass while "." fails for want of a digit. A second point ends the loop and is
    // then refused as no exponent sign, as in "1.2.3".
    std::size_t i = 0;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (is_digit(text[i])) {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    if (i == text.size()) return true;
    if (text[i] != 'e' && text[i] != 'E') return false;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent needs a digit, so "1e" and "1e-" fail here.
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (!is_digit(text[i])) return false;
    }
    return true;
}

}  // namespace

std::size_t unicode_space_at(std::string_view text) {
    if (!text.empty() && is_ascii_space(text.front())) return 1;
    for (std::string_view space : kWideSpaces) {
        if (text.starts_with(space)) return space.size();
    }
    return 0;
}

// Text made only of spaces is emptied by the first loop, and the second then stops at once. The
// result is a view into the caller's characters.
std::string_view trim_unicode_space(std::string_view text) {
    for (std::size_t n = unicode_space_at(text); n > 0; n = unicode_space_at(text)) text.remove_prefix(n);
    for (std::size_t n = space_at_back(text); n > 0; n = space_at_back(text)) text.remove_suffix(n);
    return text;
}

std::optional<float> parse_decimal_f32(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    // std::from_chars takes no leading plus, so the sign is removed here and put back at the end.
    // Only one goes: "+-5" fails the shape check.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (!is_plain_decimal(text)) return std::nullopt;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out of range (1e39) is refused rather than read as infinity.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}
