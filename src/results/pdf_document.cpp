/*
 * Builds a complete PDF as one string in memory. The drawing functions append operators to a
 * page's content; write_pdf_document then has object_bodies turn the pages into object bodies,
 * joins them and records where each object starts for the cross-reference table. The bodies refer
 * to each other by literal object numbers, so their order must stay in step with those numbers.
 */
#include "results/pdf_document.h"

#include "results/report_export_text.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

namespace {

// The byte of a code point that WinAnsiEncoding (with our six Turkish redefinitions) shows and
// Latin-1 does not hold at the same code.
std::optional<unsigned char> mapped_byte(char32_t code) {
    // The six Turkish bytes must match the /Differences list in encoding_body; changing one side
    // alone would show a different glyph. A code without a case ends up as "?" in
    // pdf_string_operand.
    switch (code) {
    case U'\u011E': return 129;  // Ğ, redefined as Gbreve
    case U'\u0130': return 131;  // İ, Idotaccent
    case U'\u011F': return 141;  // ğ, gbreve
    case U'\u015E': return 143;  // Ş, Scedilla
    case U'\u015F': return 144;  // ş, scedilla
    case U'\u0131': return 157;  // ı, dotlessi
    case U'\u2013': return 150;
    case U'\u2014': return 151;
    case U'\u2018': return 145;
    case U'\u2019': return 146;
    case U'\u201C': return 147;
    case U'\u201D': return 148;
    case U'\u2022': return 149;
    case U'\u2026': return 133;
    case U'\u20AC': return 128;
    case U'\u2122': return 153;
    default: return std::nullopt;
    }
}

// Writes a backslash and three octal digits: 129 becomes \201, from 129 >> 6 = 2, middle bits 0
// and low bits 1. With all three digits present, a digit that follows in the text is not read as
// part of the escape.
void append_octal(std::string& out, unsigned char byte) {
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

std::string rgb_text(PdfRgb rgb) {
    const auto component = [](std::uint8_t c) { return pdf_shortest_number(static_cast<float>(c) / 255.0f); };
    return fmt::format("{} {} {}", component(rgb[0]), component(rgb[1]), component(rgb[2]));
}

constexpr std::string_view encoding_body =
    "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [129 /Gbreve 131 /Idotaccent "
    "141 /gbreve 143 /Scedilla 144 /scedilla 157 /dotlessi] >>";

// This order yields objects 4, 5 and 6, which the pages name F1, F2 and F3, so it must follow the
// values of PdfFont.
constexpr std::string_view font_names[] = {"Helvetica", "Helvetica-Bold", "Courier"};

// Index k holds object k + 1: catalog 1, page tree 2, encoding 3, fonts 4 to 6, then page i at 7 +
// 2i and its content at 8 + 2i. Two pages give kids 7 and 9 with contents 8 and 10. A body
// inserted earlier would shift these references.
std::vector<std::string> object_bodies(const std::vector<PdfPage>& pages) {
    std::vector<std::string> bodies;
    bodies.reserve(6 + 2 * pages.size());
    bodies.emplace_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) kids += ' ';
        kids += fmt::format("{} 0 R", 7 + 2 * i);
    }
    bodies.push_back(fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, pages.size()));
    bodies.emplace_back(encoding_body);
    for (std::string_view name : font_names) {
        bodies.push_back(fmt::format("<< /Type /Font /Subtype /Type1 /BaseFont /{} /Encoding 3 0 R >>", name));
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        bodies.push_back(fmt::format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {} {}] /Resources << /Font << "
                                     "/F1 4 0 R /F2 5 0 R /F3 6 0 R >> >> /Contents {} 0 R >>",
                                     pdf_shortest_number(pdf_page_width), pdf_shortest_number(pdf_page_height),
                                     8 + 2 * i));
        const std::string& content = pages[i].content;
        // The length leaves out the line feed before endstream, which is not part of the content.
        bodies.push_back(fmt::format("<< /Length {} >>\nstream\n", content.size()) + content + "\nendstream");
    }
    return bodies;
}

} // namespace

std::string pdf_shortest_number(float value) {
    char buffer[64];
    // to_chars ignores the locale, so no decimal comma can get into the PDF, and it writes no
    // terminating zero, hence the explicit end pointer.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, written.ptr);
}

std::string pdf_string_operand(std::string_view utf8) {
    std::string out = "(";
    while (!utf8.empty()) {
        const char32_t code = take_code_point(utf8);
        if (code >= 0x20 && code <= 0x7E) {
            if (code == U'(' || code == U')' || code == U'\\') out += '\\';
            out += static_cast<char>(code);
        } else if (code >= 0xA0 && code <= 0xFF) {
            // From 0xA0 to 0xFF the code point is also the byte: ü, U+00FC, becomes \374. Codes
            // 0x7F to 0x9F must not take this path, because the encoding shows other characters at
            // those bytes.
            append_octal(out, static_cast<unsigned char>(code));
        } else if (const auto byte = mapped_byte(code)) {
            append_octal(out, *byte);
        } else {
            out += '?';
        }
    }
    out += ')';
    return out;
}

void pdf_text(PdfPage& page, float x, float top, float size, PdfFont font, PdfRgb rgb, std::string_view text) {
    // PDF counts y from the bottom, so a `top` of 44 is written as 798.00.
    page.content += fmt::format("BT /F{} {} Tf {} rg {:.2f} {:.2f} Td {} Tj ET\n", static_cast<unsigned>(font),
                                pdf_shortest_number(size), rgb_text(rgb), x, pdf_page_height - top,
                                pdf_string_operand(text));
}

void pdf_fill_rect(PdfPage& page, PdfRgb rgb, float x, float y, float width, float height) {
    page.content += fmt::format("{} rg {:.2f} {:.2f} {:.2f} {:.2f} re f\n", rgb_text(rgb), x, y, width, height);
}

void pdf_stroke_line(PdfPage& page, PdfRgb rgb, float x1, float y1, float x2, float y2) {
    page.content += fmt::format("{} RG 0.6 w {:.2f} {:.2f} m {:.2f} {:.2f} l S\n", rgb_text(rgb), x1, y1, x2, y2);
}

std::string write_pdf_document(const std::vector<PdfPage>& pages) {
    const std::vector<std::string> bodies = object_bodies(pages);
    // The second line's four high bytes tell transfer tools that the file is binary.
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    offsets.reserve(bodies.size());
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        // Taken before the "obj" line, because the table must point at the object number. The
        // first offset is 15, after the two header lines of 9 and 6 bytes.
        offsets.push_back(out.size());
        out += fmt::format("{} 0 obj\n", k + 1);
        out += bodies[k];
        out += "\nendobj\n";
    }
    const std::size_t xref_offset = out.size();
    out += fmt::format("xref\n0 {}\n0000000000 65535 f \n", bodies.size() + 1);
    // A table entry must be exactly 20 bytes long, so the space before the line feed is required.
    for (std::size_t offset : offsets) out += fmt::format("{:010} 00000 n \n", offset);
    out += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", bodies.size() + 1, xref_offset);
    return out;
}
