/*
 * Turns evaluated results into the exact text, status and colour that the tables show. Point,
 * feature and statistics rows and the scan summary are each built from plain result structs and
 * compared cell by cell, including the dash that stands for a missing value. The number helpers
 * tested last supply the rounding and sign rules that the point cells depend on.
 */
#include "results/result_tables.h"

#include "app/app_state.h"
#include "basics/number_text.h"
#include "pointcloud/point_cloud.h"
#include "results/report_export_content.h"
#include "results/scan_summary.h"

#include <gtest/gtest.h>

namespace {

// number, point_id and plan_number are all different, so a cell filled from the wrong one shows up
// at once.
PointResult row_with(std::optional<float> deviation, bool framed = false) {
    PointResult row;
    row.number = 3;
    row.point_id = 17;
    row.plan_number = 4;  // the id is never shown
    row.nominal = {1, 2.5f, -3};
    row.measured = {1.0004f, 2.5f, -2.96f};
    row.framed = framed;
    row.deviation = deviation;
    row.shown_deviation = deviation;
    return row;
}

}  // namespace

TEST(ResultTables, PointRows) {
    const GeneralBand band{0.05f, 0.7f};
    // 0.04 is above 0.7 · 0.05 = 0.035 and within 0.05, hence a warning with "0" in the last cell,
    // which holds only what exceeds the tolerance.
    EXPECT_EQ(point_table_row(row_with(0.04f), band),
              (PointTableRow{ResultStatus::Warning, "3", "#4", "1.000 2.500 -3.000", "1.000 2.500 -2.960", "+0.0400", "0"}));
    const PointTableRow failed = point_table_row(row_with(-0.062f), band);
    EXPECT_EQ(failed.status, ResultStatus::Fail);
    // The excess 0.062 - 0.05 = 0.012 keeps the sign of the deviation.
    EXPECT_EQ(failed.beyond, "-0.0120");
    const PointTableRow framed = point_table_row(row_with(std::nullopt, true), band);
    EXPECT_EQ(framed.status, ResultStatus::Unknown);
    // A framed point that could not be judged says so in its deviation cell; without the flag the
    // same missing value is just a dash.
    EXPECT_EQ(framed.deviation, "çerçeveli");
    EXPECT_EQ(framed.beyond, "—");
    EXPECT_EQ(point_table_row(row_with(std::nullopt), band).deviation, "—");
    EXPECT_EQ(result_status_label(framed.status), "Bilinmiyor");
    // Unknown has no colour of its own, so callers must handle the empty result.
    EXPECT_FALSE(status_rgb(framed.status));
}

TEST(ResultTables, FeatureRows) {
    AppStateRes state;
    const FeatureResult plane{"F1", "Düzlem", std::nullopt, std::nullopt, std::nullopt, FeatureForm{"Düzlük", 0.0123f}, 4};
    FeatureTableRow row = feature_table_row(state, plane);
    // The key is the kind, a bar and the name. feature_tols is looked up by this text, so both
    // sides must spell it alike.
    EXPECT_EQ(row.key, "Düzlem|F1");
    EXPECT_EQ(row.nominal, "—");
    EXPECT_EQ(row.deviation, "—");
    // With no nominal there is nothing to set size limits around, but the flatness value can still
    // be limited.
    EXPECT_FALSE(row.limits_editable);
    EXPECT_TRUE(row.form_limit_editable);
    EXPECT_EQ(row.form_and_position, "Düzlük 0.0123");
    EXPECT_EQ(row.status, ResultStatus::Unknown);  // until a form limit is set

    const FeatureResult hole{"D1", "Delik çapı", 10.0f, 10.0312f, 0.03f, FeatureForm{"Yuvarlaklık", 0.012f}, 6};
    // The limits allow -0.01 to +0.05 in size and 0.015 in form. The size deviation 0.0312 is
    // below 0.7 · 0.05 = 0.035, whereas the form 0.012 exceeds 0.7 · 0.015 = 0.0105 and sets the
    // status.
    state.feature_tols = {{"Delik çapı|D1", -0.01f, 0.05f, 0.015f}};
    row = feature_table_row(state, hole);
    EXPECT_EQ(row.nominal, "10.0000");
    EXPECT_EQ(row.measured, "10.0312");
    EXPECT_EQ(row.deviation, "+0.0312");
    EXPECT_EQ(row.form_and_position, "Yuvarlaklık 0.0120  · konum 0.0300");
    EXPECT_TRUE(row.band.has_override);
    EXPECT_EQ(row.status, ResultStatus::Warning);  // by form: 0.012 > 0.7 × 0.015
}

TEST(ResultTables, StatisticsRowsAndCpkColours) {
    const SpcTableRow row = spc_table_row({"Nokta #4", 25, -0.00123f, 0.0041f, 1.2345f, 0.994f});
    EXPECT_EQ(row, (SpcTableRow{"Nokta #4", "25", "-0.0012", "0.0041", "1.23", "0.99", Rgb{224, 90, 78}}));
    EXPECT_EQ(spc_table_row({"Nokta #4", 1, 0.5f, 0.0f, std::nullopt, std::nullopt}).cp, "—");
    // The lower edge belongs to the better colour: exactly 1.0 is already amber and exactly 1.33
    // already green.
    EXPECT_EQ(cpk_rgb(1.0f), (Rgb{220, 160, 30}));
    EXPECT_EQ(cpk_rgb(1.33f), (Rgb{95, 191, 122}));
    EXPECT_EQ(cpk_rgb(0.99f), (Rgb{224, 90, 78}));
    EXPECT_FALSE(cpk_rgb(std::nullopt));
    EXPECT_EQ(history_label(3), "Geçmiş: 3 ölçüm");
}

TEST(ResultTables, ScanSummary) {
    PointCloud cloud;
    cloud.points.resize(4);
    // The empty entry counts in "3 / 4" but not in the figures: mean 0.05 / 3 = 0.0167, RMS
    // √(0.0059 / 3) = 0.0443, and 2 of 3 within 0.05 gives 66.7 %.
    cloud.deviations = {0.01f, std::nullopt, -0.03f, 0.07f};
    EXPECT_EQ(scan_summary_lines(cloud, 0.05f),
              (std::vector<std::string>{
                  "3 / 4 nokta · ort. +0.0167 · RMS 0.0443 · en büyük |d| 0.0700 mm",
                  "Tolerans (±0.050) içinde: %66.7   — renk: mavi eksik · yeşil uygun · sarı uyarı · kırmızı fazla"}));
    cloud.deviations = {std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    // With no deviation at all there is nothing to divide by, so the summary is empty and one
    // explanatory line takes its place.
    EXPECT_FALSE(scan_summary(cloud, 0.05f));
    EXPECT_EQ(scan_summary_lines(cloud, 0.05f),
              (std::vector<std::string>{"Bulut modelle örtüşmüyor (tüm noktalar modelden uzak) — koordinat sistemi aynı mı?"}));
}

// A zero keeps the sign its format writes ("+0.0000"), never a minus before nothing but zeros.
TEST(ResultTables, NeverPrintANegativeZero) {
    struct Case { float value; int decimals; const char* plain; const char* with_sign; };
    // The sign is settled after rounding: at four decimals -0.00004 becomes zero and loses its
    // minus, -0.00006 becomes -0.0001 and keeps it.
    const Case cases[] = {
        {-0.0f, 4, "0.0000", "+0.0000"},       {-0.00004f, 4, "0.0000", "+0.0000"},
        {0.00004f, 4, "0.0000", "+0.0000"},    {-0.00006f, 4, "-0.0001", "-0.0001"},
        {0.125f, 4, "0.1250", "+0.1250"},      {-12.34567f, 4, "-12.3457", "-12.3457"},
        {-0.0004f, 3, "0.000", "+0.000"},      {-0.004f, 2, "0.00", "+0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(fixed_text(c.value, c.decimals), c.plain);
        EXPECT_EQ(signed_fixed_text(c.value, c.decimals), c.with_sign);
    }
    PointResult row;
    row.nominal = {-0.0001f, 0.0f, -0.0f};
    row.measured = {1.0f, -0.0002f, 3.0f};
    row.deviation = row.shown_deviation = -0.00003f;
    // The default band will do, since only the text cells are checked and not the status.
    const PointTableRow cells = point_table_row(row, GeneralBand{});
    EXPECT_EQ(cells.nominal, "0.000 0.000 0.000");
    EXPECT_EQ(cells.measured, "1.000 0.000 3.000");
    EXPECT_EQ(cells.deviation, "+0.0000");
    // The decimal-comma format follows the same zero rule.
    EXPECT_EQ(format_decimal_comma(-0.00001f), "0,0000");
}
