// Our small PDF 1.4 writer: A4 portrait pages of text, filled rectangles and stroked lines in the
// three standard Type 1 fonts, with WinAnsiEncoding whose six unused codes carry the Turkish letters
// Ğ İ ğ Ş ş ı. Nothing is embedded or compressed, and the same pages always give the same bytes.
// Callers build pages with the operators below, in painting order, and write the bytes themselves.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr float pdf_page_width = 595.0f;   // A4 in points
inline constexpr float pdf_page_height = 842.0f;

// The content stream of one page; every operator appended ends with a line feed.
struct PdfPage {
    std::string content;
    bool operator==(const PdfPage&) const = default;
};

// The resource names F1, F2 and F3 every page declares.
enum class PdfFont : std::uint8_t { Helvetica = 1, HelveticaBold = 2, Courier = 3 };

using PdfRgb = std::array<std::uint8_t, 3>;  // red, green, blue, 0–255

// --- Content operators (user space: origin at the lower left corner, y upwards)
// One line of text whose baseline lies `top` points below the top edge. No line breaking, no
// measuring, no clipping. Characters the encoding cannot show (controls, emoji, symbols outside
// Latin-1 and the mapped ones) are written as "?".
void pdf_text(PdfPage& page, float x, float top, float size, PdfFont font, PdfRgb rgb, std::string_view text);
void pdf_fill_rect(PdfPage& page, PdfRgb rgb, float x, float y, float width, float height);
// Always 0.6 points wide.
void pdf_stroke_line(PdfPage& page, PdfRgb rgb, float x1, float y1, float x2, float y2);

// --- The file
// The whole file: catalog, page tree, encoding, three fonts, then a page object and its content
// stream per page, the cross-reference table and the trailer. Cannot fail; no pages gives a valid
// file without pages.
[[nodiscard]] std::string write_pdf_document(const std::vector<PdfPage>& pages);

// --- Building blocks, exposed for tests
// The "( … )" string operand of a text in our encoding.
[[nodiscard]] std::string pdf_string_operand(std::string_view utf8);
// The shortest decimal text that reads back to the same f32, without exponent or trailing ".0".
[[nodiscard]] std::string pdf_shortest_number(float value);
