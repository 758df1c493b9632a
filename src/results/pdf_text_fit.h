// Estimated text widths for the PDF layouts: we do not measure glyphs, so a character counts as
// 0.52 of the font size, and over-long texts are shortened by that estimate.
#pragma once
#include <string>
#include <string_view>

// Code points × size × 0.52, in single precision.
[[nodiscard]] float pdf_estimated_width(std::string_view text, float size);

// Shortened from the front so the end stays visible (paths): while wider than `limit` and at least
// 5 characters long, the first 5 characters are dropped and "…" put in front (from the second round
// on that removes the previous "…" and four more characters).
[[nodiscard]] std::string pdf_fit_keep_end(std::string_view text, float size, float limit);

// Shortened at the end, without a marker: while wider than `limit` and at least 5 characters long,
// the last character is removed.
[[nodiscard]] std::string pdf_fit_keep_start(std::string_view text, float size, float limit);

// The font size, at most `size` and at least `min_size`, at which the text's estimated width stays
// within `limit`: a smaller size keeps a number whole where cutting it would change its value.
[[nodiscard]] float pdf_size_to_fit(std::string_view text, float size, float limit, float min_size);

// The x at which a text ends at `right_edge` by its estimated width.
[[nodiscard]] float pdf_right_aligned_x(std::string_view text, float size, float right_edge);
