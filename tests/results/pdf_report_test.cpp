/*
 * Checks the PDF report on two levels. Most tests build the pages and read texts and rectangles
 * back from the content streams, comparing positions in points; the others build the finished file
 * and have external tools read it, skipping when those are not installed. The language is shared
 * state: only the first test sets it, and the others expect Turkish texts and decimal commas
 * without choosing a language themselves.
 */
#include "results/pdf_report.h"

#include "pdf_page_probe.h"
#include "report_export_oracles.h"
#include "report_export_sample.h"

#include "i18n/translate.h"

#include <fmt/format.h>
#include <gtest/gtest.h>


namespace {

// Gives every point a passing status and a deviation that climbs from 0 to 0.059 and starts again
// after 60 points. Row labels start at #100, so 100 points run from #100 to #199. Everything
// except the date and the points keeps its default.
ReportContent content_with_points(std::size_t count) {
    ReportContent content;
    content.date_text = "05.03.2027";
    for (std::size_t i = 0; i < count; ++i) {
        content.points.push_back(sample_point(i + 1, 100 + i, 0.001f * static_cast<float>(i % 60), ResultStatus::Pass));
    }
    return content;
}

std::size_t point_rows_on(const PdfPage& page) {
    std::size_t rows = 0;
    // The operand still has its opening parenthesis, so a label such as #100 starts with "(#". The
    // font check keeps out texts in other fonts that start the same way.
    for (const PlacedText& text : placed_texts(page)) rows += text.font == 3 && text.operand.starts_with("(#");
    return rows;
}

// Tells whether the row whose baseline is `cursor` points below the top edge has a shaded band.
// The band starts 10 points above the baseline and is 14 high, and a rectangle's y is its lower
// edge counted from the bottom: for cursor 782 that is 842 - 772 - 14 = 56. The colour is compared
// as text, so a change in how the components are written also makes this false.
bool has_shading_at(const PdfPage& page, float cursor) {
    for (const PlacedRect& rect : placed_rects(page)) {
        if (rect.colour == "0.9647059 0.96862745 0.98039216" && std::abs(rect.y - (842.0f - (cursor - 10.0f) - 14.0f)) < 0.01f) {
            return true;
        }
    }
    return false;
}

struct PdfWord {
    float x_min = 0.0f, x_max = 0.0f, y_min = 0.0f;
    std::string text;
};

// The words of the PDF with the boxes poppler measures from the fonts' own metrics.
std::optional<std::vector<PdfWord>> poppler_words(std::string_view pdf) {
    const auto boxes = pdf_word_boxes(pdf);
    if (!boxes) return std::nullopt;
    std::vector<PdfWord> words;
    for (const PdfWordBox& b : *boxes) words.push_back({b.x_min, b.x_max, b.y_min, b.text});
    return words;
}

// The span, from the first word's left to the last word's right, of the words of `phrase` standing
// one after another on one line; nothing when the page does not hold them so.
std::optional<std::pair<float, float>> phrase_span(const std::vector<PdfWord>& words, std::string_view phrase) {
    // Splits the phrase as poppler splits words: "(along normal)" becomes "(along" and "normal)".
    // The phrase needs at least one word and single spaces, as a double space would add an empty
    // part.
    std::vector<std::string> parts;
    for (std::size_t at = 0; at < phrase.size();) {
        // Without a further space find returns npos, which min turns into the end of the phrase.
        const std::size_t end = std::min(phrase.find(' ', at), phrase.size());
        parts.emplace_back(phrase.substr(at, end - at));
        at = end + 1;
    }
    for (std::size_t i = 0; i + parts.size() <= words.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < parts.size() && match; ++k) {
            // Words count as one line when their tops differ by less than half a point from the
            // first word's, so a phrase broken over two lines is not found.
            match = words[i + k].text == parts[k] && std::abs(words[i + k].y_min - words[i].y_min) < 0.5f;
        }
        if (match) return std::pair{words[i].x_min, words[i + parts.size() - 1].x_max};
    }
    return std::nullopt;
}

} // namespace

// The point deviation column says that it is measured along the surface normal; the feature table's
// measured size says it comes from the point fit, the machine's diameters that they come from its
// first three touches. poppler reads each qualifier under its column, clear of the next column, in
// every language.
TEST(PdfReport, ColumnsSayAlongWhatAndFromWhereInEveryLanguage) {
    struct Language {
        const char* code;
        const char* along_normal;
        const char* point_fit;
        const char* machine_diameter;
    };
    const Language languages[] = {
        {"tr", "(normal yönünde)", "(nokta fiti)", "ölçülen (tezgâh, ilk 3 dokunuş) 10,0180"},
        {"en", "(along normal)", "(point fit)", "measured (machine, first 3 touches) 10.0180"},
        {"de", "(entlang Normale)", "(Punktausgleich)", "gemessen (Maschine, erste 3 Antastungen) 10,0180"},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        set_language(language.code);
        ReportContent content = sample_report_content();
        // One diameter is enough to get the machine's line into the report. Its measured 10.018 is
        // printed with four decimals, as 10,0180 in Turkish and German and 10.0180 in English.
        content.diameters = {{1, 10.0f, 10.018f, 0.018f, ResultStatus::Pass}};
        const std::string pdf = build_pdf_report(content);
        const auto words = poppler_words(pdf);
        if (!words) {
            // GTEST_SKIP returns from the test, so the language has to be put back before it for
            // the tests that follow.
            set_language("tr");
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        }
        const auto along = phrase_span(*words, language.along_normal);
        ASSERT_TRUE(along);
        // The left edge is the column's x, with half a point of play because poppler measures the
        // box from the glyphs. The right edge must stay short of the next column, which catches a
        // translation that is too long.
        EXPECT_NEAR(along->first, 450.0f, 0.5f) << "under the deviation title";
        EXPECT_LT(along->second, 505.0f) << "clear of the status column";
        const auto fit = phrase_span(*words, language.point_fit);
        ASSERT_TRUE(fit);
        EXPECT_NEAR(fit->first, 272.0f, 0.5f) << "under the measured title";
        EXPECT_LT(fit->second, 324.0f) << "clear of the deviation column";
        EXPECT_TRUE(phrase_span(*words, language.machine_diameter));
    }
    set_language("tr");
}

TEST(PdfReport, SpreadsPointRowsOverPagesWithNumberedFooters) {
    const std::vector<PdfPage> pages = build_pdf_report_pages(content_with_points(100));
    ASSERT_EQ(pages.size(), 3u);
    // Rows stand 14 points apart. Page 1 holds 42 from 208 to 782 (208 + 41 * 14), page 2 has no
    // summary above the table and holds 51 from 80 to 780, and the last 7 go to page 3.
    EXPECT_EQ(point_rows_on(pages[0]), 42u);
    EXPECT_EQ(point_rows_on(pages[1]), 51u);
    EXPECT_EQ(point_rows_on(pages[2]), 7u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(find_text(pages[k], fmt::format("Sayfa {} / 3", k + 1)));
    EXPECT_FALSE(find_text(pages[0], "Velmor Andix Ölçüm Raporu (devam)"));
    const auto continued = find_text(pages[1], "Velmor Andix Ölçüm Raporu (devam)");
    ASSERT_TRUE(continued);
    EXPECT_FLOAT_EQ(continued->top, 40.0f);
    EXPECT_FLOAT_EQ(find_text(pages[0], "#100")->top, 208.0f);
    EXPECT_FLOAT_EQ(find_text(pages[0], "#141")->top, 782.0f);
    EXPECT_FLOAT_EQ(find_text(pages[1], "#142")->top, 80.0f);
    EXPECT_FLOAT_EQ(find_text(pages[1], "#192")->top, 780.0f);
    // Shading follows the index in the whole list: index 41 closes page 1 shaded, index 42 opens
    // page 2 unshaded.
    EXPECT_TRUE(has_shading_at(pages[0], 782.0f));
    EXPECT_FALSE(has_shading_at(pages[1], 80.0f));
}

TEST(PdfReport, DrawsOnePageWithZeroCountsWithoutPoints) {
    const std::vector<PdfPage> pages = build_pdf_report_pages(content_with_points(0));
    ASSERT_EQ(pages.size(), 1u);
    const auto none = find_text(pages[0], "Sonuç yok.");
    ASSERT_TRUE(none);
    EXPECT_FLOAT_EQ(none->top, 212.0f);
    // These are the four status counts. Whole operands are compared, so the zeros inside "±0,0500
    // mm" do not add to the number.
    EXPECT_EQ(count_texts(pages[0], "0"), 4u);
    EXPECT_TRUE(find_text(pages[0], "Sayfa 1 / 1"));
    // The tolerance and the warning band come from the defaults of ReportContent, as
    // content_with_points sets neither.
    EXPECT_TRUE(find_text(pages[0], "±0,0500 mm  (uyarı bandı %70)"));
}

TEST(PdfReport, CountsStatusesAndPrintsEveryFeatureColumn) {
    // The page is copied out because the vector that holds it is gone after this statement.
    const PdfPage page = build_pdf_report_pages(sample_report_content())[0];
    struct Case {
        const char* text;
        float x, top;
    };
    // Each case is a text with its x and its baseline below the top edge. The coordinates of the
    // points are right-aligned: the start is the right edge less 5.1 points for each character, so
    // "10,000" starts at 171 - 6 * 5.1 = 140.4. The "-" at 220 stands in the nominal column of a
    // feature that has no nominal.
    const Case cases[] = {
        {"Uygun", 48, 147}, {"1", 48, 163},   {"1", 179.25f, 163},         {"2", 310.5f, 163},         {"2", 441.75f, 163},
        {"ÖZELLİKLER", 40, 186}, {"Ölçülen", 272, 201}, {"(nokta fiti)", 272, 209},
        {"Delik D1", 40, 221},  {"12,0000", 220, 221},     {"12,0213", 272, 221},
        {"0,0213", 324, 221}, {"-0,020/+0,030", 376, 221}, {"Yuvarlaklık 0,0042 (en çok 0,010)", 454, 221},
        {"-", 220, 233},   {"Düzlemsellik 0,0123 (en çok 0,010)", 454, 245},
        {"HİZALAMA (BEST-FIT)", 40, 265}, {"Belirlenemeyen: A, B", 40, 332},
        {"No", 40, 353}, {"Sapma", 450, 353}, {"(normal yönünde)", 450, 361},
        {"10,000", 171.0f - 6 * 5.1f, 375}, {"-25,500", 226.0f - 7 * 5.1f, 375}, {"0,000", 281.0f - 5 * 5.1f, 375},
        {"çerçeveli", 450, 431},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool found = false;
        // All texts are searched instead of using find_text, which returns only the first match:
        // "1" is expected at two places.
        for (const PlacedText& t : placed_texts(page)) {
            found |= t.operand == pdf_string_operand(c.text) && std::abs(t.x - c.x) < 0.01f && t.top == c.top;
        }
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(count_texts(page, "-0,020/+0,030"), 1u) << "no limits without a nominal";
}

// Every feature row is printed: rows past the first page continue under a repeated heading, and
// the point table follows on the page where the features end.
TEST(PdfReport, ContinuesALongFeatureTableOnTheNextPage) {
    ReportContent content = content_with_points(3);
    // The 70 rows have a name and otherwise default values; at 12 points a row they need 840
    // points, more than a page is high.
    content.features.resize(70);
    for (std::size_t i = 0; i < 70; ++i) content.features[i].name = fmt::format("Özellik {}", i + 1);
    const std::vector<PdfPage> pages = build_pdf_report_pages(content);
    keep_sample("report_long_features.pdf", write_pdf_document(pages));
    ASSERT_EQ(pages.size(), 2u);
    std::size_t shown = 0;
    for (const PdfPage& page : pages) {
        // Whole operands are compared, so "Özellik 1" does not also count "Özellik 10" and the sum
        // is the number of rows printed.
        for (int i = 0; i < 70; ++i) shown += count_texts(page, fmt::format("Özellik {}", i + 1));
        // Texts in font 1 at size 8 may stand as low as 820, where the footer goes; the others
        // must end by 790 so that they do not run into it.
        for (const PlacedText& t : placed_texts(page)) EXPECT_LE(t.top, t.font == 1 && t.size == 8.0f ? 820.0f : 790.0f);
    }
    EXPECT_EQ(shown, 70u);
    EXPECT_TRUE(find_text(pages[1], "ÖZELLİKLER"));
    EXPECT_TRUE(find_text(pages[1], "Özellik 70"));
    EXPECT_EQ(point_rows_on(pages[1]), 3u);
}

TEST(PdfReport, ShortensHeaderValuesFromTheFrontAndFeatureNamesAtTheEnd) {
    ReportContent content = content_with_points(1);
    // The path is far too wide for the header. Shortening it from the front keeps its end, the
    // part that holds the file name.
    content.results_file = "/" + std::string(199, 'r');
    ReportFeatureRow row;
    row.name = "Çok uzun bir özellik adı 12345 " + std::string(40, 'W');
    row.kind = "Konum";
    content.features = {row};
    const PdfPage page = build_pdf_report_pages(content)[0];
    // "…" is as wide as 3 of the letters r: 124 of them fill the 425 points that are left.
    EXPECT_TRUE(find_text(page, "…" + std::string(124, 'r')));
    bool name_shortened = false;
    for (const PlacedText& t : placed_texts(page)) {
        // Ten characters of the operand include the opening parenthesis but not the closing one,
        // so they can match the start of a longer text. The ellipsis is written as the octal
        // escape \205, right before the closing parenthesis.
        name_shortened |= t.x == 40.0f && t.operand.starts_with(pdf_string_operand("Çok uzun bir").substr(0, 10)) &&
                          t.operand.ends_with("\\205)");
    }
    EXPECT_TRUE(name_shortened) << "the name ends in an ellipsis within its column";
}

// The points table never leaves its header alone at the bottom of a page.
TEST(PdfReport, StartsThePointTableOnANewPageWhenNoRowWouldFit) {
    ReportContent content = content_with_points(2);
    // At 12 points a row, 47 features take 564 points. With the four fit lines that leaves no room
    // on page 1 for the table's header and a first row, so both must move to page 2.
    content.features.resize(47);
    for (std::size_t i = 0; i < 47; ++i) content.features[i].name = fmt::format("F{}", i);
    content.fit_lines = {"Kip: Öteleme", "b", "c", "d"};
    const std::vector<PdfPage> pages = build_pdf_report_pages(content);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(find_text(pages[0], "Nominal X Y Z"));
    EXPECT_TRUE(find_text(pages[1], "Nominal X Y Z"));
    EXPECT_EQ(point_rows_on(pages[1]), 2u);
}

TEST(PdfReport, IsByteForByteTheGoldenFileAndReadsBackInTurkish) {
    const std::string pdf = build_pdf_report(sample_report_content());
    keep_sample("report.pdf", pdf);
    keep_sample("report_100_points.pdf", build_pdf_report(content_with_points(100)));
    // The bytes are compared inside EXPECT_TRUE because EXPECT_EQ would print both files on a
    // mismatch. This runs before the skip below, so it counts even where the external tools are
    // not installed.
    EXPECT_TRUE(pdf == golden_bytes("report_export_golden.pdf", pdf)) << "set VX_UPDATE_GOLDEN=1 after a deliberate change";

    const auto text = checked_pdf_text(pdf);
    if (!text) GTEST_SKIP() << "qpdf or pdftotext (poppler-utils) is not installed";
    for (const char* expected : {"Velmor Andix Ölçüm Raporu", "Sonuç dosyası", "/ölçümler/RAPOR.TXT", "ÖZELLİKLER",
                                 "Yuvarlaklık 0,0042 (en çok 0,010)", "HİZALAMA (BEST-FIT)", "Dönme: A +0.0000°",
                                 "Uygun değil", "çerçeveli", "Sayfa 1 / 1"}) {
        EXPECT_NE(text->find(expected), std::string::npos) << expected << "\n" << *text;
    }
}
