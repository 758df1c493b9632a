#include "results/pdf_text_fit.h"

#include "results/report_export_text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float width_per_size = 0.52f;
constexpr std::size_t min_shortened_length = 5;
constexpr std::string_view ellipsis = "\u2026";

float width_of_count(std::size_t count, float size) {
    return static_cast<float>(count) * size * width_per_size;
}

// Byte position after the first `count` code points.
std::size_t skip_code_points(std::string_view text, std::size_t count) {
    std::string_view rest = text;
    for (std::size_t i = 0; i < count && !rest.empty(); ++i) (void)take_code_point(rest);
    return text.size() - rest.size();
}

} // namespace

float pdf_estimated_width(std::string_view text, float size) {
    return width_of_count(code_point_count(text), size);
}

std::string pdf_fit_keep_end(std::string_view text, float size, float limit) {
    std::string fitted(text);
    std::size_t count = code_point_count(fitted);
    while (width_of_count(count, size) > limit && count >= min_shortened_length) {
        fitted = std::string(ellipsis) + fitted.substr(skip_code_points(fitted, min_shortened_length));
        count -= min_shortened_length - 1;
    }
    return fitted;
}

std::string pdf_fit_keep_start(std::string_view text, float size, float limit) {
    std::size_t count = code_point_count(text);
    while (width_of_count(count, size) > limit && count >= min_shortened_length) --count;
    return std::string(text.substr(0, skip_code_points(text, count)));
}

float pdf_size_to_fit(std::string_view text, float size, float limit, float min_size) {
    const float width = pdf_estimated_width(text, size);
    if (width <= limit) return size;
    // Rounded down to a tenth so the size reads plainly in the content stream.
    const float fitting = std::floor(size * limit / width * 10.0f) / 10.0f;
    return std::max(fitting, min_size);
}

float pdf_right_aligned_x(std::string_view text, float size, float right_edge) {
    return right_edge - pdf_estimated_width(text, size);
}
