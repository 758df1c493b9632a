#include "basics/number_text.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// A minus sign before nothing but zeros would tell the user of a negative value that is not there.
std::string without_negative_zero(std::string text) {
    if ((text.starts_with('-') || text.starts_with('+')) &&
        std::all_of(text.begin() + 1, text.end(), [](char c) { return c == '0' || c == '.'; })) {
        text.erase(0, 1);
    }
    return text;
}

} // namespace

std::string two_decimals_text(float value) { return without_negative_zero(fmt::format("{:.2f}", value)); }

std::string three_decimals_text(float value) { return without_negative_zero(fmt::format("{:.3f}", value)); }

std::string fixed_text(float value, int decimals) {
    return without_negative_zero(fmt::format("{:.{}f}", value, decimals));
}

std::string signed_fixed_text(float value, int decimals) {
    std::string text = without_negative_zero(fmt::format("{:+.{}f}", value, decimals));
    if (text.front() != '+' && text.front() != '-' && text != "nan" && text != "inf") text.insert(0, 1, '+');
    return text;
}
