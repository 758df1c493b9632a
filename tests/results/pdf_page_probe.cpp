/*
 * Reads a page's content stream back with regular expressions and turns the matching operators
 * into records with numeric positions. placed_texts also feeds find_text and count_texts, which
 * encode the wanted string as a PDF operand and compare whole operands, so part of a longer text
 * does not match. Operators written in another shape than the two patterns are passed over.
 */
#include "pdf_page_probe.h"

#include <charconv>
#include <regex>

namespace {

float number(const std::string& text) {
    float value = 0.0f;
    // from_chars ignores the locale, and text that does not start with a number leaves value at 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::vector<PlacedText> placed_texts(const PdfPage& page) {
    static const std::regex text_operator(R"(BT /F(\d) (\S+) Tf \S+ \S+ \S+ rg (\S+) (\S+) Td (\(.*\)) Tj ET)");
    std::vector<PlacedText> texts;
    for (auto it = std::sregex_iterator(page.content.begin(), page.content.end(), text_operator); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        // Td counts y up from the bottom edge: on a page 842 points high, 802 becomes a top of 40.
        texts.push_back({static_cast<unsigned>(std::stoul(m[1])), number(m[2]), number(m[3]), pdf_page_height - number(m[4]), m[5]});
    }
    return texts;
}

std::vector<PlacedRect> placed_rects(const PdfPage& page) {
    static const std::regex rect_operator(R"((\S+ \S+ \S+) rg (\S+) (\S+) (\S+) (\S+) re f)");
    std::vector<PlacedRect> rects;
    for (auto it = std::sregex_iterator(page.content.begin(), page.content.end(), rect_operator); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        // Unlike a text's top, y stays as written, counted up from the bottom edge.
        rects.push_back({number(m[2]), number(m[3]), number(m[4]), number(m[5]), m[1]});
    }
    return rects;
}

std::optional<PlacedText> find_text(const PdfPage& page, std::string_view utf8) {
    const std::string operand = pdf_string_operand(utf8);
    for (const PlacedText& text : placed_texts(page)) {
        if (text.operand == operand) return text;
    }
    return std::nullopt;
}

std::size_t count_texts(const PdfPage& page, std::string_view utf8) {
    const std::string operand = pdf_string_operand(utf8);
    std::size_t count = 0;
    for (const PlacedText& text : placed_texts(page)) count += text.operand == operand;
    return count;
}
