#include "results/pdf_report.h"

#include "pdf_page_probe.h"
#include "report_export_oracles.h"
#include "report_export_sample.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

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
    for (const PlacedText& text : placed_texts(page)) rows += text.font == 3 && text.operand.starts_with("(#");
    return rows;
}

bool has_shading_at(const PdfPage& page, float cursor) {
    for (const PlacedRect& rect : placed_rects(page)) {
        if (rect.colour == "0.9647059 0.96862745 0.98039216" && std::abs(rect.y - (842.0f - (cursor - 10.0f) - 14.0f)) < 0.01f) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(PdfReport, SpreadsPointRowsOverPagesWithNumberedFooters) {
    const std::vector<PdfPage> pages = build_pdf_report_pages(content_with_points(100));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(point_rows_on(pages[0]), 43u);
    EXPECT_EQ(point_rows_on(pages[1]), 52u);
    EXPECT_EQ(point_rows_on(pages[2]), 5u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(find_text(pages[k], fmt::format("Sayfa {} / 3", k + 1)));
    EXPECT_FALSE(find_text(pages[0], "Velmor Andix Ölçüm Raporu (devam)"));
    const auto continued = find_text(pages[1], "Velmor Andix Ölçüm Raporu (devam)");
    ASSERT_TRUE(continued);
    EXPECT_FLOAT_EQ(continued->top, 40.0f);
    EXPECT_FLOAT_EQ(find_text(pages[0], "#100")->top, 200.0f);
    EXPECT_FLOAT_EQ(find_text(pages[0], "#142")->top, 788.0f);
    EXPECT_FLOAT_EQ(find_text(pages[1], "#143")->top, 72.0f);
    EXPECT_FLOAT_EQ(find_text(pages[1], "#194")->top, 786.0f);
    // Shading follows the index in the whole list: index 43 opens page 2 shaded, index 42 is not.
    EXPECT_TRUE(has_shading_at(pages[1], 72.0f));
    EXPECT_FALSE(has_shading_at(pages[0], 788.0f));
}

TEST(PdfReport, DrawsOnePageWithZeroCountsWithoutPoints) {
    const std::vector<PdfPage> pages = build_pdf_report_pages(content_with_points(0));
    ASSERT_EQ(pages.size(), 1u);
    const auto none = find_text(pages[0], "Sonuç yok.");
    ASSERT_TRUE(none);
    EXPECT_FLOAT_EQ(none->top, 204.0f);
    EXPECT_EQ(count_texts(pages[0], "0"), 4u);
    EXPECT_TRUE(find_text(pages[0], "Sayfa 1 / 1"));
    EXPECT_TRUE(find_text(pages[0], "±0.0500 mm  (uyarı bandı %70)"));
}

TEST(PdfReport, CountsStatusesAndPrintsEveryFeatureColumn) {
    const PdfPage page = build_pdf_report_pages(sample_report_content())[0];
    struct Case {
        const char* text;
        float x, top;
    };
    const Case cases[] = {
        {"Uygun", 48, 147}, {"1", 48, 163},   {"1", 179.25f, 163},         {"2", 310.5f, 163},         {"2", 441.75f, 163},
        {"ÖZELLİKLER", 40, 186}, {"Delik D1", 40, 213},  {"12.0000", 220, 213},     {"12.0213", 272, 213},
        {"0.0213", 324, 213}, {"-0.020/+0.030", 376, 213}, {"Yuvarlaklık 0.0042 (en çok 0.010)", 454, 213},
        {"-", 220, 225},   {"Düzlemsellik 0.0123 (en çok 0.010)", 454, 237},
        {"HİZALAMA (BEST-FIT)", 40, 257}, {"Belirlenemeyen: A, B", 40, 324},
        {"No", 40, 345},   {"   10.000  -25.500    0.000", 120, 359}, {"çerçeveli", 450, 415},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool found = false;
        for (const PlacedText& t : placed_texts(page)) {
            found |= t.operand == pdf_string_operand(c.text) && std::abs(t.x - c.x) < 0.006f && t.top == c.top;
        }
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(count_texts(page, "-0.020/+0.030"), 1u) << "no limits without a nominal";
}

// Every feature row is printed: rows past the first page continue under a repeated heading, and
// the point table follows on the page where the features end.
TEST(PdfReport, ContinuesALongFeatureTableOnTheNextPage) {
    ReportContent content = content_with_points(3);
    content.features.resize(70);
    for (std::size_t i = 0; i < 70; ++i) content.features[i].name = fmt::format("Özellik {}", i + 1);
    const std::vector<PdfPage> pages = build_pdf_report_pages(content);
    keep_sample("report_long_features.pdf", write_pdf_document(pages));
    ASSERT_EQ(pages.size(), 2u);
    std::size_t shown = 0;
    for (const PdfPage& page : pages) {
        for (int i = 0; i < 70; ++i) shown += count_texts(page, fmt::format("Özellik {}", i + 1));
        for (const PlacedText& t : placed_texts(page)) EXPECT_LE(t.top, t.font == 1 && t.size == 8.0f ? 820.0f : 790.0f);
    }
    EXPECT_EQ(shown, 70u);
    EXPECT_TRUE(find_text(pages[1], "ÖZELLİKLER"));
    EXPECT_TRUE(find_text(pages[1], "Özellik 70"));
    EXPECT_EQ(point_rows_on(pages[1]), 3u);
}

TEST(PdfReport, ShortensHeaderValuesFromTheFrontAndFeatureNamesAtTheEnd) {
    ReportContent content = content_with_points(1);
    content.results_file = "/" + std::string(99, 'r');
    ReportFeatureRow row;
    row.name = "Çok uzun bir özellik adı 12345";
    row.kind = "Konum";
    content.features = {row};
    const PdfPage page = build_pdf_report_pages(content)[0];
    EXPECT_TRUE(find_text(page, "…" + std::string(79, 'r')));
    EXPECT_TRUE(find_text(page, "Çok uzun bir özellik adı"));
}

// The points table never leaves its header alone at the bottom of a page.
TEST(PdfReport, StartsThePointTableOnANewPageWhenNoRowWouldFit) {
    ReportContent content = content_with_points(2);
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
    EXPECT_TRUE(pdf == golden_bytes("report_export_golden.pdf", pdf)) << "set VX_UPDATE_GOLDEN=1 after a deliberate change";

    const auto text = checked_pdf_text(pdf);
    if (!text) GTEST_SKIP() << "qpdf or pdftotext (poppler-utils) is not installed";
    for (const char* expected : {"Velmor Andix Ölçüm Raporu", "Sonuç dosyası", "/ölçümler/RAPOR.TXT", "ÖZELLİKLER",
                                 "Yuvarlaklık 0.0042 (en çok 0.010)", "HİZALAMA (BEST-FIT)", "Dönme: A +0.0000°",
                                 "Uygun değil", "çerçeveli", "Sayfa 1 / 1"}) {
        EXPECT_NE(text->find(expected), std::string::npos) << expected << "\n" << *text;
    }
}
