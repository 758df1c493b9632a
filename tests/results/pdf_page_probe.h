// Reading back where our layouts put their texts and rectangles, from a page's content stream.
#pragma once
#include "results/pdf_document.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PlacedText {
    unsigned font = 0;
    float size = 0.0f;
    float x = 0.0f;
    float top = 0.0f;      // baseline below the top edge
    std::string operand;   // as written, "( … )"
};

struct PlacedRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    std::string colour;  // the three components as written
};

[[nodiscard]] std::vector<PlacedText> placed_texts(const PdfPage& page);
[[nodiscard]] std::vector<PlacedRect> placed_rects(const PdfPage& page);
// The first text operator showing `utf8`, or nothing.
[[nodiscard]] std::optional<PlacedText> find_text(const PdfPage& page, std::string_view utf8);
// How many text operators show `utf8`.
[[nodiscard]] std::size_t count_texts(const PdfPage& page, std::string_view utf8);
