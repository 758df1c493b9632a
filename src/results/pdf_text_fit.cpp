/*
 * Sums glyph advance widths to measure a text and looks for the longest shortening that fits a
 * column. Widths are held in thousandths of the font size, so a sum becomes points only after
 * multiplying by the size and dividing by 1000. Shortening works on whole code points, kept as
 * views into the given text, so a multi-byte character is not split. A table cell is first drawn
 * smaller and is cut only when the smallest size is still too wide.
 */
#include "results/pdf_text_fit.h"

#include "results/pdf_font_widths.h"
#include "results/report_export_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::string_view ellipsis = "\u2026";
constexpr float courier_width = 600.0f;
constexpr char32_t replacement = U'?';

// The lookup is a binary search, so the table has to stay sorted by code point. A character
// missing from it takes the width of "?", and the fixed width for "?" itself ends the recursion if
// the table lacks that too.
float glyph_width(char32_t code_point, PdfFont font) {
    if (font == PdfFont::Courier) return courier_width;
    const auto* end = std::end(pdf_glyph_widths);
    const auto* found = std::lower_bound(std::begin(pdf_glyph_widths), end, code_point,
                                         [](const PdfGlyphWidth& g, char32_t c) { return g.code_point < c; });
    if (found == end || found->code_point != code_point) {
        if (code_point == U'\u00A0') return glyph_width(U' ', font);
        return code_point == replacement ? 556.0f : glyph_width(replacement, font);
    }
    return font == PdfFont::HelveticaBold ? found->helvetica_bold : found->helvetica;
}

// The pieces point into the storage of `text` and must not outlive it. An ill-formed byte becomes
// a piece of its own.
std::vector<std::string_view> code_points_of(std::string_view text) {
    std::vector<std::string_view> points;
    while (!text.empty()) {
        const char* start = text.data();
        (void)take_code_point(text);
        points.emplace_back(start, static_cast<std::size_t>(text.data() - start));
    }
    return points;
}

std::string joined(const std::vector<std::string_view>& points, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += points[i];
    return out;
}

} // namespace

float pdf_text_width(std::string_view text, PdfFont font, float size) {
    float thousandths = 0.0f;
    while (!text.empty()) thousandths += glyph_width(take_code_point(text), font);
    return thousandths * size / 1000.0f;
}

std::string pdf_fit_keep_end(std::string_view text, PdfFont font, float size, float limit) {
    if (pdf_text_width(text, font, size) <= limit) return std::string(text);
    const std::vector<std::string_view> points = code_points_of(text);
    // The longest remainder is tried first, so the first fit drops the fewest characters. When not
    // even one character fits, the bare ellipsis is returned, which may be wider than `limit`.
    for (std::size_t from = 1; from < points.size(); ++from) {
        std::string fitted = std::string(ellipsis) + joined(points, from, points.size());
        if (pdf_text_width(fitted, font, size) <= limit) return fitted;
    }
    return std::string(ellipsis);
}

std::string pdf_fit_keep_start(std::string_view text, PdfFont font, float size, float limit) {
    if (pdf_text_width(text, font, size) <= limit) return std::string(text);
    const std::vector<std::string_view> points = code_points_of(text);
    // The test comes before the decrement: with 5 points the body sees 4, 3, 2, 1, and with none
    // it does not run.
    for (std::size_t to = points.size(); to-- > 1;) {
        std::string fitted = joined(points, 0, to);
        while (!fitted.empty() && fitted.back() == ' ') fitted.pop_back();
        fitted += ellipsis;
        if (pdf_text_width(fitted, font, size) <= limit) return fitted;
    }
    return std::string(ellipsis);
}

float pdf_size_to_fit(std::string_view text, PdfFont font, float size, float limit, float min_size) {
    const float width = pdf_text_width(text, font, size);
    // Returning here also keeps a zero width out of the division below, as long as `limit` is not
    // negative. At size 8, a width of 130 against a limit of 100 gives 6.15, cut to 6.1.
    if (width <= limit) return size;
    // Rounded down to a tenth so the size reads plainly in the content stream.
    const float fitting = std::floor(size * limit / width * 10.0f) / 10.0f;
    return std::max(fitting, min_size);
}

PdfFittedText pdf_fit_cell(std::string_view text, PdfFont font, float size, float limit, float min_size) {
    const float fitted_size = pdf_size_to_fit(text, font, size, limit, min_size);
    return {pdf_fit_keep_start(text, font, fitted_size, limit), fitted_size};
}

void pdf_text_in(PdfPage& page, float x, float top, float width, float size, PdfFont font, PdfRgb rgb, std::string_view text) {
    // Text already below 6 points keeps its own size as the minimum; a fixed minimum of 6 would
    // enlarge it when it has to shrink.
    const PdfFittedText fitted = pdf_fit_cell(text, font, size, width, std::min(size, 6.0f));
    pdf_text(page, x, top, fitted.size, font, rgb, fitted.text);
}

float pdf_right_aligned_x(std::string_view text, PdfFont font, float size, float right_edge) {
    return right_edge - pdf_text_width(text, font, size);
}
