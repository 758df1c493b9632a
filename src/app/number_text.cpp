/*
 * Formats floats with two decimals and removes the minus sign from zero.
 */
#include "app/number_text.h"

#include <fmt/format.h>

#include <cmath>

std::string two_decimals_text(float value) {
    std::string text = fmt::format("{:.2f}", std::fabs(value) < 0.005f ? 0.0f : value);
    return text == "-0.00" ? "0.00" : text;
}
