/*
 * Turns the text of NC words into f32 numbers paired with a status, so that a caller can tell a
 * usable value from one that is too large or not a plain number. The finders pick a candidate out
 * of a raw line or out of its tokens and hand it to `nc_number`, which holds the rules of what
 * counts as a number. The axis finder passes an unreadable value on to its caller, while the token
 * finders skip it and look further. No state is kept between calls.
 */
#include "sim/nc_number_words.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <optional>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A plain decimal number: one optional sign, digits with an optional point (at least one digit),
// and, where allowed, an exponent. Checked here because std::from_chars reads a prefix, knows no
// "+" and reads "inf" and "nan", none of which an NC word may be.
bool is_number_text(std::string_view text, bool allow_exponent) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    }
    // "5." and ".5" pass; a lone sign or point does not.
    if (digits == 0) return false;
    if (allow_exponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    // Anything left over refuses the text: "10.5.2" stops at its second point.
    return i == text.size();
}

// The power of ten of the number's leading non-zero digit (exponent included, saturated); nothing
// when every digit is 0. Tells a number beyond the double range from one below it.
std::optional<long> leading_power_of_ten(std::string_view text) {
    const std::size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        // The cap keeps a long run of exponent digits from overflowing `long`.
        for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000L);
        if (negative) exponent = -exponent;
    }
    // Without a point, it counts as standing behind the last digit.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return std::nullopt;
    // "250.5" has its point at 3 and first digit at 0, giving 2; "0.004" has 1 and 4, giving -3.
    const long place = first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
    return place + exponent;
}

}  // namespace

NcWord nc_number(std::string_view text, bool allow_exponent) {
    if (!is_number_text(text, allow_exponent)) return {NcWordStatus::Unreadable};
    if (text.front() == '+') text.remove_prefix(1);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    double wide = 0.0;
    const auto [wide_end, wide_error] = std::from_chars(first, last, wide);
    if (wide_error == std::errc::result_out_of_range) {
        // `from_chars` reports the same error for both ends of the range, so the leading digit
        // decides: "1e400" is too large, "1e-400" reads as 0.
        const std::optional<long> power = leading_power_of_ten(text);
        return power && *power >= 0 ? NcWord{NcWordStatus::TooLarge} : NcWord{NcWordStatus::Read, 0.0f};
    }
    if (wide_error != std::errc() || wide_end != last) return {NcWordStatus::Unreadable};
    if (!(std::fabs(wide) <= double(FLT_MAX))) return {NcWordStatus::TooLarge};
    // Parsed again from the text, since narrowing `wide` would round twice. Too large values are
    // already gone, so an error of range here can only mean too small.
    float value = 0.0f;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) return {NcWordStatus::Read, static_cast<float>(wide)};  // below f32's smallest
    if (error != std::errc() || end != last) return {NcWordStatus::Unreadable};
    return {NcWordStatus::Read, value};
}

NcWord nc_axis_word(std::string_view line, char letter) {
    std::size_t start = std::string_view::npos;
    // The letter must follow a blank or tab, so the X in "MAX" is not taken for an axis; the start
    // of the line is tried only when this search finds nothing.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (is_space_or_tab(line[i]) && line[i + 1] == letter) {
            start = i + 1;
            break;
        }
    }
    if (start == std::string_view::npos) {
        if (line.empty() || line.front() != letter) return {};
        start = 0;
    }
    std::size_t i = start;
    while (i < line.size() && line[i] == letter) ++i;
    // Signs and points are collected wherever they stand, so "X10-5" reaches `nc_number` whole and
    // is refused instead of being read as 10.
    const std::size_t value_start = i;
    while (i < line.size() && (is_digit(line[i]) || line[i] == '-' || line[i] == '+' || line[i] == '.')) ++i;
    if (i == value_start) return {NcWordStatus::Unreadable};
    return nc_number(line.substr(value_start, i - value_start), false);
}

NcWord nc_prefixed_number(std::span<const std::string> tokens, std::string_view prefix) {
    for (const std::string& token : tokens) {
        // `prefix` must be two characters long, or no token matches.
        if (token.size() < 2 || std::string_view(token).substr(0, 2) != prefix) continue;
        const NcWord w = nc_number(std::string_view(token).substr(2), true);
        // An unreadable match does not end the search, but a too large one does, so that the
        // caller hears of it.
        if (w.status == NcWordStatus::Read || w.status == NcWordStatus::TooLarge) return w;
    }
    return {};
}

NcWord nc_probe_distance(std::span<const std::string> tokens) {
    const auto abst = std::find_if(tokens.begin(), tokens.end(), [](const std::string& t) { return starts_with(t, "ABST"); });
    if (abst != tokens.end()) {
        // The value may be joined to the word ("ABST20") or be the next token ("ABST 20").
        std::string_view value = *abst;
        while (starts_with(value, "ABST")) value.remove_prefix(4);
        std::optional<std::string_view> text;
        if (!value.empty()) {
            text = value;
        } else if (abst + 1 != tokens.end()) {
            text = std::string_view(*(abst + 1));
        }
        if (text) {
            while (!text->empty() && text->front() == '+') text->remove_prefix(1);
            const NcWord w = nc_number(*text, true);
            if (w.status == NcWordStatus::Read || w.status == NcWordStatus::TooLarge) return w;
        }
    }
    // Reached when ABST is absent or its value unreadable; here the number must be a token of its
    // own after UP.
    const auto up = std::find(tokens.begin(), tokens.end(), "UP");
    if (up == tokens.end() || up + 1 == tokens.end()) return {};
    const NcWord w = nc_number(*(up + 1), true);
    if (w.status == NcWordStatus::Read || w.status == NcWordStatus::TooLarge) return w;
    return {};
}
