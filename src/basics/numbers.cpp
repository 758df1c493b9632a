/*
 * Converts text to floats and floats to counts, with out-of-range input handled explicitly.
 */
#include "basics/numbers.h"

#include <charconv>
#include <cmath>

namespace {

template <typename T>
std::optional<T> parse_float(std::string_view text) {
    // from_chars accepts a minus but no plus, so the plus is stripped here; "+-5" must then be
    // refused or it would read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "1.5x" stops before the end, and "1e50" is out of range for a float; both give nothing.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<float> parse_f32(std::string_view text) { return parse_float<float>(text); }
std::optional<double> parse_f64(std::string_view text) { return parse_float<double>(text); }

std::uint64_t saturating_count(double value, std::uint64_t limit) {
    if (!(value > 0.0)) {
        return 0;
    }
    // Must precede the cast, since converting a double beyond the integer's range is undefined.
    if (value >= double(limit)) {
        return limit;
    }
    return std::min<std::uint64_t>(static_cast<std::uint64_t>(value), limit);
}
