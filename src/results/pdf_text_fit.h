// Text widths for the PDF layouts, from the advance widths of the three standard fonts (the same
// widths a PDF reader lays them out with), and the ways an over-long text is made to fit its column.
#pragma once
#include "results/pdf_document.h"

#include <string>
#include <string_view>

// The width in points of the text drawn in `font` at `size`; a character the encoding cannot show
// counts as the "?" that stands for it.
[[nodiscard]] float pdf_text_width(std::string_view text, PdfFont font, float size);

// Shortened from the front so the end stays visible (paths): characters are dropped from the
// start and "…" put in front until the text fits `limit`.
[[nodiscard]] std::string pdf_fit_keep_end(std::string_view text, PdfFont font, float size, float limit);

// Shortened at the end: characters are removed and "…" put behind until the text fits `limit`.
[[nodiscard]] std::string pdf_fit_keep_start(std::string_view text, PdfFont font, float size, float limit);

// The font size, at most `size` and at least `min_size`, at which the text stays within `limit`:
// a smaller size keeps a number whole where cutting it would change its value.
[[nodiscard]] float pdf_size_to_fit(std::string_view text, PdfFont font, float size, float limit, float min_size);

// A text made to fit a column: first drawn smaller (down to `min_size`), then shortened at the end.
struct PdfFittedText {
    std::string text;
    float size = 0.0f;
};
[[nodiscard]] PdfFittedText pdf_fit_cell(std::string_view text, PdfFont font, float size, float limit, float min_size);

// Draws the text at (x, top) fitted into `width` points as pdf_fit_cell does.
void pdf_text_in(PdfPage& page, float x, float top, float width, float size, PdfFont font, PdfRgb rgb, std::string_view text);

// The x at which a text ends at `right_edge`.
[[nodiscard]] float pdf_right_aligned_x(std::string_view text, PdfFont font, float size, float right_edge);
