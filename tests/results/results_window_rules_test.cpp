/*
 * Checks the rules behind the results window by calling them on a plain state and reading back its
 * fields, log and rows, with no window drawn. The scan test is one sequence whose steps build on
 * each other: refuse, load, fail, hide, remove. The row tests give small inputs and compare the
 * texts, statuses and notes that come out.
 */
#include "results/results_window_rules.h"

#include "app/app_state.h"
#include "bvh/triangle_bvh.h"
#include "tests/results/report_export_oracles.h"

#include <gtest/gtest.h>

namespace {

// A 100 × 100 mm square in z = 0 facing +z.
LoadedMesh plate() {
    LoadedMesh mesh;
    // Both triangles run counterclockwise seen from +z, so their winding agrees with the face
    // normals set below. The tree is built from these triangles and has to follow them.
    mesh.triangles = {{Vec3{0, 0, 0}, Vec3{100, 0, 0}, Vec3{100, 100, 0}}, {Vec3{0, 0, 0}, Vec3{100, 100, 0}, Vec3{0, 100, 0}}};
    mesh.face_normals = {{0, 0, 1}, {0, 0, 1}};
    mesh.aabb_max = {100, 100, 0};
    mesh.bvh = std::make_shared<const TriangleBvh>(build_bvh(mesh.triangles));
    return mesh;
}

constexpr std::string_view three_points =
    "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\nend_header\n"
    "10 10 0.01\n20 20 -0.03\n30 30 0.07\n";

}  // namespace

TEST(ResultsWindowScan, LoadsShowsAndRemovesAScanAndKeepsItOnAFailedLoad) {
    ScratchFolder folder("results_window_scan");
    const auto good = folder.write("scan.ply", three_points);
    const auto bad = folder.write("bad.ply", "not a ply");
    AppStateRes state;
    EXPECT_FALSE(load_scan_file(state, good)) << "a scan needs a model";
    EXPECT_FALSE(state.point_cloud);

    state.mesh = plate();
    ASSERT_TRUE(load_scan_file(state, good));
    ASSERT_TRUE(state.point_cloud);
    EXPECT_TRUE(state.cloud_visible);
    // The revision counts changes to what is shown: 1 after the load, still 1 after the failed
    // load, 2 after hiding and 3 after removing.
    EXPECT_EQ(state.cloud_revision, 1u);
    EXPECT_EQ(state.log.back().text, "Tarama yüklendi: 3 nokta.");
    EXPECT_EQ(state.log.back().level, LogLevel::Success);

    EXPECT_FALSE(load_scan_file(state, bad));
    EXPECT_EQ(state.log.back().text, "PLY okunamadı: PLY başlığı bulunamadı (end_header yok).");
    EXPECT_EQ(state.log.back().level, LogLevel::Error);
    // The failed load may not touch the scan already there: the same three points stay and the
    // revision does not move.
    ASSERT_TRUE(state.point_cloud);
    EXPECT_EQ(state.point_cloud->points.size(), 3u);
    EXPECT_EQ(state.cloud_revision, 1u);

    show_scan(state, false);
    EXPECT_FALSE(state.cloud_visible);
    EXPECT_EQ(state.cloud_revision, 2u);
    remove_scan(state);
    EXPECT_FALSE(state.point_cloud);
    EXPECT_FALSE(state.cloud_visible) << "removing keeps the flag";
    EXPECT_EQ(state.cloud_revision, 3u);
}

TEST(ResultsWindowRows, ToleranceRowShowsDefaultsUntilEdited) {
    AppStateRes state;
    EXPECT_FLOAT_EQ(shown_result_tolerance(state), 0.05f);
    EXPECT_FLOAT_EQ(shown_warn_percent(state), 70.0f);
    // Showing the default does not store it: the field keeps 0, which the row shows as 0.05.
    EXPECT_EQ(state.result_tolerance, 0.0f);
    set_result_tolerance(state, 0.02f);
    set_warn_percent(state, 50.0f);
    EXPECT_FLOAT_EQ(shown_result_tolerance(state), 0.02f);
    // The row speaks in percent while the state keeps a fraction, so 50 is stored as 0.5 and shown
    // as 50 again.
    EXPECT_FLOAT_EQ(state.result_warn_fraction, 0.5f);
    EXPECT_FLOAT_EQ(shown_warn_percent(state), 50.0f);
}

TEST(ResultsWindowRows, NotesNameFramedAndStalePoints) {
    PointStatusCounts counts;
    EXPECT_TRUE(result_notes(counts).empty());
    counts.framed_evaluated = 2;
    counts.framed_unevaluated = 1;
    counts.plan_changed = 4;
    const std::vector<ResultNote> notes = result_notes(counts);
    // A count of zero gives no note. The changed plan comes first although its count was set last,
    // then the evaluated framed points, then the unevaluated ones.
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_TRUE(notes[0].is_warning);
    EXPECT_NE(notes[0].text.find("4 noktanın"), std::string::npos);
    EXPECT_EQ(notes[1], (ResultNote{"2 çerçeveli nokta: yerel sonuç, kodun çalışma düzlemiyle dünyaya çevrildi.", false}));
    EXPECT_TRUE(notes[2].is_warning);
    EXPECT_EQ(notes[2].text.rfind("1 çerçeveli nokta değerlendirilemedi: ", 0), 0u);
}

TEST(ResultsWindowRows, DiametersAndDistancesWithoutNegativeZero) {
    MeasurementRun run;
    // The first deviation, 0.06, lies outside the default band. The second, -0.00001, rounds to
    // zero at four decimals and would print as "-0.0000" if the sign were taken before rounding.
    run.diameters = {{3, 10.0f, 10.06f, 0.06f}, {4, 8.0f, 7.99999f, -0.00001f}};
    run.distances = {{5, 25.4f}};
    const std::vector<MeasuredSizeRow> rows = measured_size_rows(run, GeneralBand{});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (MeasuredSizeRow{"Çap", "3", "10.0000", "10.0600", "+0.0600", ResultStatus::Fail}));
    EXPECT_EQ(rows[1].deviation, "+0.0000");  // a sign before zeros is "+", never "-"
    EXPECT_EQ(rows[1].status, ResultStatus::Pass);
    // A distance brings just its number and measured value, so nominal and deviation show a dash
    // and no pass or fail can be given.
    EXPECT_EQ(rows[2], (MeasuredSizeRow{"Mesafe", "5", "—", "25.4000", "—", ResultStatus::Unknown}));
}
