/*
 * Turns a finite float or double into decimal text. shortest_digits lets std::to_chars find the
 * shortest digits that read back to the same value and splits them into a digit string and a
 * decimal exponent; layout then places the sign, point, padding zeros or exponent around them. The
 * two format functions differ in the float type and in the range written without exponent.
 */
#include "project/json_number_text.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace {

// The shortest round-trip digits of a finite non-zero magnitude and the decimal exponent kk with
// 10^(kk-1) <= |v| < 10^kk.
struct ShortestDigits {
    std::string digits;
    int kk = 0;
};

template <typename Float>
ShortestDigits shortest_digits(Float magnitude) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    assert(error == std::errc() && "a float always fits the buffer");
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    ShortestDigits result;
    for (char c : text.substr(0, e)) {
        if (c != '.') result.digits.push_back(c);
    }
    int exponent = 0;
    std::string_view exponent_text = text.substr(e + 1);
    // from_chars accepts no leading plus, which to_chars writes for exponents from 0 up; left in
    // place, the parse would fail and the exponent would stay 0.
    if (!exponent_text.empty() && exponent_text.front() == '+') exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    // One digit stands before the point, so 1500 arrives as 1.5e+03 and gives digits 15 with kk 4.
    result.kk = exponent + 1;
    return result;
}

// `plain_low` < kk <= `plain_high` is written without exponent.
template <typename Float>
std::string layout(Float value, int plain_low, int plain_high) {
    assert(std::isfinite(value) && "non-finite numbers have no JSON text");
    std::string out = std::signbit(value) ? "-" : "";
    if (value == 0) return out + "0.0";
    const ShortestDigits shortest = shortest_digits(std::fabs(value));
    const std::string& d = shortest.digits;
    const int length = static_cast<int>(d.size());
    const int kk = shortest.kk;
    // Digits 15 with kk 4 end before the units place and get two zeros: 1500.0.
    if (kk >= length && kk <= plain_high) {
        out += d;
        out.append(static_cast<std::size_t>(kk - length), '0');
        out += ".0";
    } else if (kk > 0 && kk <= plain_high) {
        out += d.substr(0, static_cast<std::size_t>(kk));
        out += '.';
        out += d.substr(static_cast<std::size_t>(kk));
    } else if (kk > plain_low && kk <= 0) {
        out += "0.";
        // For 0.05, digits 5 and kk -1 give one zero after the point.
        out.append(static_cast<std::size_t>(-kk), '0');
        out += d;
    } else {
        out += d.front();
        if (length > 1) {
            out += '.';
            out += d.substr(1);
        }
        out += 'e';
        out += std::to_string(kk - 1);
    }
    return out;
}

}  // namespace

std::string format_json_f32(float value) { return layout(value, -6, 13); }

std::string format_json_f64(double value) { return layout(value, -5, 16); }
