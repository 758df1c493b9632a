/*
 * Checks the PDF writer from single drawing operators up to whole files, and the text measuring
 * used to lay out cells. Drawing calls append operators to a page's content, and the document
 * writer wraps the pages in numbered objects with a cross-reference table. Exact string
 * comparisons fix the bytes, a small parser here follows the table's offsets back to the objects,
 * and the last test hands a file to outside tools. The layout expectations follow from the fonts'
 * character widths.
 */
#include "results/pdf_document.h"
#include "results/pdf_text_fit.h"

#include "report_export_oracles.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <charconv>
#include <string>

namespace {

// Channels run from 0 to 255 and are written divided by 255, so 25 appears as 0.09803922 in the
// expected operators.
constexpr PdfRgb dark{25, 30, 40};

// The byte offsets a PDF file's cross-reference table and startxref claim, checked against the
// places they point at. Returns a failure text, or nothing when the file is consistent.
std::string check_cross_references(const std::string& pdf, std::size_t expected_objects) {
    const std::size_t startxref = pdf.rfind("startxref\n");
    if (startxref == std::string::npos) return "no startxref";
    std::size_t xref_offset = 0;
    const char* number = pdf.data() + startxref + 10;
    // Skips the 10 characters of the keyword line; parsing stops at the first non-digit. If no
    // number follows, the offset stays 0, where the file header fails the next check.
    std::from_chars(number, pdf.data() + pdf.size(), xref_offset);
    if (pdf.compare(xref_offset, 5, "xref\n") != 0) return "startxref does not point at xref";
    // The table has one entry more than there are objects, because it opens with the free entry
    // for object 0.
    const std::string head = fmt::format("xref\n0 {}\n0000000000 65535 f \n", expected_objects + 1);
    if (pdf.compare(xref_offset, head.size(), head) != 0) return "xref head differs";
    std::size_t row = xref_offset + head.size();
    for (std::size_t k = 1; k <= expected_objects; ++k, row += 20) {
        // A row is 10 offset digits followed by these 10 bytes. The fixed size of 20 is what lets
        // a reader jump straight to the row of an object.
        if (pdf.compare(row + 10, 10, " 00000 n \n") != 0) return fmt::format("row {} is not 20 bytes of in-use entry", k);
        std::size_t offset = 0;
        std::from_chars(pdf.data() + row, pdf.data() + row + 10, offset);
        const std::string object_line = fmt::format("{} 0 obj\n", k);
        if (pdf.compare(offset, object_line.size(), object_line) != 0) return fmt::format("object {} offset is wrong", k);
    }
    // The loop has left row just behind the last entry, so a surplus entry would be found here.
    if (pdf.compare(row, 8, "trailer\n") != 0) return "trailer does not follow the rows";
    return {};
}

PdfPage page_with_text(std::string_view text) {
    PdfPage page;
    pdf_text(page, 40.0f, 44.0f, 18.0f, PdfFont::HelveticaBold, dark, text);
    return page;
}

} // namespace

TEST(PdfOperators, WriteTheirTemplatesByteForByte) {
    PdfPage page;
    // Text positions count down from the top of the 842 point page: y = 44 becomes 798. Rectangles
    // and lines pass their y through unchanged, as 836 shows below. Parentheses are escaped
    // because they delimit a PDF string.
    pdf_text(page, 40.0f, 44.0f, 18.0f, PdfFont::HelveticaBold, dark, "Ölçüm (İş)");
    pdf_fill_rect(page, {5, 80, 167}, 0.0f, 836.0f, 595.0f, 6.0f);
    pdf_stroke_line(page, {226, 0, 255}, -40.0f, 34.0f, 655.5f, -1.0f);
    // 0.126 shows the rounding of positions to two decimals, and an empty text still writes a
    // complete operator.
    pdf_text(page, 0.126f, 10.0f, 8.5f, PdfFont::Courier, {255, 255, 255}, "");
    pdf_text(page, 40.0f, 820.0f, 10.0f, PdfFont::Helvetica, {0, 0, 0}, "a\\b");
    EXPECT_EQ(page.content,
              "BT /F2 18 Tf 0.09803922 0.11764706 0.15686275 rg 40.00 798.00 Td (\\326l\\347\\374m \\(\\203\\220\\)) Tj ET\n"
              "0.019607844 0.3137255 0.654902 rg 0.00 836.00 595.00 6.00 re f\n"
              "0.8862745 0 1 RG 0.6 w -40.00 34.00 m 655.50 -1.00 l S\n"
              "BT /F3 8.5 Tf 1 1 1 rg 0.13 832.00 Td () Tj ET\n"
              "BT /F1 10 Tf 0 0 0 rg 40.00 22.00 Td (a\\\\b) Tj ET\n");
}

TEST(PdfOperators, MapEveryCharacterToTheTurkishWinAnsiByteOrAQuestionMark) {
    struct Case {
        const char* text;
        const char* operand;
    };
    // Bytes above ASCII are written as octal escapes: ğ is byte 141, hence \215. A character
    // without a byte gives one question mark however long its UTF-8 form is, while each invalid
    // byte gives its own. U+0085 must not slip through as byte 0x85, which stands for the ellipsis
    // here.
    const Case cases[] = {
        {"ğüşıöç", "(\\215\\374\\220\\235\\366\\347)"},
        {"ĞÜŞİÖÇ", "(\\201\\334\\217\\203\\326\\307)"},
        {"± ° · Ø", "(\\261 \\260 \\267 \\330)"},
        {"a–b—c…€™•‘’“”", "(a\\226b\\227c\\205\\200\\231\\225\\221\\222\\223\\224)"},
        {"(unbalanced", "(\\(unbalanced)"},
        {"tab\there\nline", "(tab?here?line)"},
        {"⚠ ✓ 📂 \x7f \xc2\x85", "(? ? ? ? ?)"},
        {"bad \xff\xfe utf-8", "(bad ?? utf-8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pdf_string_operand(c.text), c.operand);
    }
}

TEST(PdfOperators, WriteNumbersInTheirShortestSinglePrecisionForm) {
    struct Case {
        float value;
        const char* text;
    };
    // Each text is the shortest decimal that reads back as the same float. Very small and large
    // values are written out in full, since PDF numbers have no exponent form.
    const Case cases[] = {
        {0.0f / 255.0f, "0"},          {255.0f / 255.0f, "1"},         {5.0f / 255.0f, "0.019607844"},
        {25.0f / 255.0f, "0.09803922"}, {80.0f / 255.0f, "0.3137255"},  {167.0f / 255.0f, "0.654902"},
        {226.0f / 255.0f, "0.8862745"}, {8.5f, "8.5"},                  {10.0f, "10"},
        {595.0f, "595"},                {1e-7f, "0.0000001"},           {1.5e6f, "1500000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pdf_shortest_number(c.value), c.text);
    }
}

TEST(PdfDocument, CrossReferencesPointAtEveryObject) {
    for (std::size_t page_count : {0u, 1u, 2u, 5u}) {
        SCOPED_TRACE(page_count);
        std::vector<PdfPage> pages(page_count, page_with_text("Sayfa"));
        const std::string pdf = write_pdf_document(pages);
        // Six objects are shared: the catalog, the page tree, the encoding and three fonts. Each
        // page adds itself and its content stream, so 5 pages make 16 objects, and /Size is 17
        // because it counts object 0 too.
        EXPECT_EQ(check_cross_references(pdf, 6 + 2 * page_count), "");
        EXPECT_EQ(pdf.substr(0, 15), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        // The offset is copied from the file itself, so this line checks just the trailer around
        // it; the offset was followed above.
        EXPECT_TRUE(pdf.ends_with(fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n", 7 + 2 * page_count) +
                                  pdf.substr(pdf.rfind("startxref\n") + 10)));
        EXPECT_TRUE(pdf.ends_with("\n%%EOF\n"));
    }
}

TEST(PdfDocument, ListsPagesAndTheirContentStreams) {
    const std::string empty = write_pdf_document({});
    EXPECT_NE(empty.find("2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"), std::string::npos);
    // The header takes 15 bytes, 9 for the version line and 6 for the binary marker line, so
    // object 1 starts at 15.
    EXPECT_EQ(empty.find("1 0 obj"), 15u);

    const std::string two = write_pdf_document({PdfPage{}, page_with_text("x")});
    // Pages take the odd numbers from 7 on, each followed by its content stream, so the second
    // page is 9 and its stream 10.
    EXPECT_NE(two.find("<< /Type /Pages /Kids [7 0 R 9 0 R] /Count 2 >>"), std::string::npos);
    EXPECT_NE(two.find("7 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << "
                       "/F1 4 0 R /F2 5 0 R /F3 6 0 R >> >> /Contents 8 0 R >>\nendobj\n"),
              std::string::npos);
    // /Length leaves out the line break before endstream, so an empty page still shows a blank
    // line with length 0.
    EXPECT_NE(two.find("8 0 obj\n<< /Length 0 >>\nstream\n\nendstream\nendobj\n"), std::string::npos);
    const std::string content = page_with_text("x").content;
    EXPECT_NE(two.find(fmt::format("10 0 obj\n<< /Length {} >>\nstream\n{}\nendstream\nendobj\n", content.size(), content)),
              std::string::npos);
    // These codes must agree with the bytes of the string operands: 129 is the \201 written for Ğ,
    // 157 the \235 for ı.
    EXPECT_NE(two.find("3 0 obj\n<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [129 /Gbreve 131 "
                       "/Idotaccent 141 /gbreve 143 /Scedilla 144 /scedilla 157 /dotlessi] >>\nendobj\n"),
              std::string::npos);
    EXPECT_NE(two.find("6 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding 3 0 R >>"), std::string::npos);
}

// Widths come from the standard fonts' metrics (Courier is 600 thousandths for every character).
TEST(PdfTextFit, MeasuresByTheFontsOwnWidthsAndFitsWithinTheLimit) {
    // Widths are in thousandths of the font size, so at 10 points their sum is divided by 100.
    EXPECT_FLOAT_EQ(pdf_text_width("İğne", PdfFont::Helvetica, 10.0f), (278 + 556 + 556 + 556) / 100.0f);
    EXPECT_FLOAT_EQ(pdf_text_width("Ab", PdfFont::HelveticaBold, 10.0f), (722 + 611) / 100.0f);
    EXPECT_FLOAT_EQ(pdf_text_width("WiW", PdfFont::Courier, 10.0f), 18.0f);
    EXPECT_FLOAT_EQ(pdf_text_width("⚠", PdfFont::Helvetica, 10.0f), pdf_text_width("?", PdfFont::Helvetica, 10.0f));
    // Eight digits of 556 and two full stops of 278 make 5004 thousandths, or 50.04 points at size
    // 10.
    EXPECT_FLOAT_EQ(pdf_right_aligned_x("05.03.2027", PdfFont::Helvetica, 10.0f, 555.0f), 555.0f - 50.04f);

    const std::string path(100, 'p');
    // The ellipsis takes 10 points and each p 5.56, so 74 letters fit into the remaining 415.
    EXPECT_EQ(pdf_fit_keep_end(path, PdfFont::Helvetica, 10.0f, 425.0f), "…" + std::string(74, 'p'));
    EXPECT_EQ(pdf_fit_keep_end("kısa", PdfFont::Helvetica, 10.0f, 425.0f), "kısa");

    const std::string name = "Çok uzun bir özellik adı 12345";
    const std::string kept = pdf_fit_keep_start(name, PdfFont::Helvetica, 8.5f, 90.0f);
    EXPECT_TRUE(kept.ends_with("…")) << kept;
    EXPECT_TRUE(name.starts_with(kept.substr(0, kept.size() - std::string("…").size()))) << kept;
    EXPECT_LE(pdf_text_width(kept, PdfFont::Helvetica, 8.5f), 90.0f);
    EXPECT_EQ(pdf_fit_keep_start(name, PdfFont::Helvetica, 8.5f, 200.0f), name);

    // An x is 500 wide: 35 of them need 157.5 points at size 9 and fit, 40 need size 8 to fill 160
    // exactly, and 80 would need size 4 but stop at the minimum of 7.
    EXPECT_FLOAT_EQ(pdf_size_to_fit(std::string(35, 'x'), PdfFont::Helvetica, 9.0f, 160.0f, 7.0f), 9.0f);
    EXPECT_FLOAT_EQ(pdf_size_to_fit(std::string(40, 'x'), PdfFont::Helvetica, 9.0f, 160.0f, 7.0f), 8.0f);
    EXPECT_FLOAT_EQ(pdf_size_to_fit(std::string(80, 'x'), PdfFont::Helvetica, 9.0f, 160.0f, 7.0f), 7.0f);
    // Set smaller first; only a text too wide even then loses its end.
    const PdfFittedText smaller = pdf_fit_cell("Nicht in Ordnung", PdfFont::Helvetica, 8.5f, 50.0f, 6.0f);
    EXPECT_EQ(smaller.text, "Nicht in Ordnung");
    EXPECT_LE(pdf_text_width(smaller.text, PdfFont::Helvetica, smaller.size), 50.0f);
    const PdfFittedText shortened = pdf_fit_cell(std::string(60, 'x'), PdfFont::Helvetica, 8.5f, 50.0f, 6.0f);
    EXPECT_FLOAT_EQ(shortened.size, 6.0f);
    EXPECT_TRUE(shortened.text.ends_with("…"));
    EXPECT_LE(pdf_text_width(shortened.text, PdfFont::Helvetica, 6.0f), 50.0f);
}

// External readers that no one here wrote must accept the file and give the Turkish text back.
TEST(PdfDocument, IsAcceptedByQpdfAndReadBackByPdftotext) {
    const std::string turkish = "Ğ İ ğ Ş ş ı ü ö ç Ü Ö Ç — Ölçüm (devam) \\ ±0,05 ° ‘a’ “b” … € ™ •";
    PdfPage first;
    pdf_fill_rect(first, {226, 232, 242}, 36.0f, 700.0f, 523.0f, 14.0f);
    pdf_text(first, 40.0f, 100.0f, 12.0f, PdfFont::Helvetica, dark, turkish);
    pdf_stroke_line(first, {210, 214, 222}, 40.0f, 34.0f, 555.0f, 34.0f);
    const auto text = checked_pdf_text(write_pdf_document({first, PdfPage{}, page_with_text("Üçüncü sayfa")}), true);
    // No text at all means that the tools are missing, which skips the test instead of failing it.
    if (!text) GTEST_SKIP() << "qpdf or pdftotext (poppler-utils) is not installed";
    EXPECT_NE(text->find(turkish), std::string::npos) << *text;
    EXPECT_NE(text->find("Üçüncü sayfa"), std::string::npos) << *text;
    // pdftotext ends each page with a form feed, so the blank middle page counts as well.
    EXPECT_EQ(std::count(text->begin(), text->end(), '\f'), 3) << "three pages";
}
