// The results window in the main window's frame pass (headless GUI): opened by its flag, a report
// imported through its button, the point statuses, a best fit, the scan row and the close row.
#include "ui/results/results_window.h"

#include "platform/gui/gui_test_harness.h"
#include "platform/gui/gui_text.h"
#include "results/result_matching.h"
#include "tests/plan/plan_fixtures.h"
#include "tests/results/report_export_oracles.h"
#include "tests/ui/shell_fixture.h"

#include <gtest/gtest.h>

namespace {

// Four points on the top face of a 40 × 30 × 20 box and one on each of two sides, all in one branch.
void box_plan(AppStateRes& state) {
    using plan_fixtures::in_branch;
    using plan_fixtures::point;
    // The box gets a separate rectangle over its top at z = 20, so the four top points lie on a
    // face of the plan's model.
    LoadedMesh mesh = plan_fixtures::model_with_box({0, 0, 0}, {40, 30, 20});
    plan_fixtures::add_rectangle(mesh, {0, 0, 20}, {40, 30, 20});
    plan_fixtures::finish_model(mesh);
    state.mesh = std::move(mesh);
    PointGroup top = plan_fixtures::branch(1, "measure", "Üst");
    state.points = {in_branch(point(1, {5, 5, 20}), 1),       in_branch(point(2, {35, 5, 20}), 1),
                    in_branch(point(3, {35, 25, 20}), 1),     in_branch(point(4, {5, 25, 20}), 1),
                    in_branch(point(5, {0, 15, 10}, {-1, 0, 0}), 1), in_branch(point(6, {20, 0, 10}, {0, -1, 0}), 1)};
    // Membership is held on both sides: in_branch ties each point to group 1, and the group lists
    // the point ids. A change to the points has to touch both, as the erasing in the second test
    // does.
    for (const ProbePoint& p : state.points) top.point_ids.push_back(p.id);
    state.groups = {top};
    // Ids 1 to 6 are taken, so 7 is the next free one.
    state.next_id = 7;
}

// Point 1 passes, 2 warns, 3 fails, 4 passes; the sides pass.
constexpr std::string_view report =
    "NOKTA 1: X= 5.0000 Y= 5.0000 Z= 20.0100\n"
    "NOKTA 2: X= 35.0000 Y= 5.0000 Z= 20.0400\n"
    "NOKTA 3: X= 35.0000 Y= 25.0000 Z= 19.9000\n"
    "NOKTA 4: X= 5.0000 Y= 25.0000 Z= 20.0000\n"
    "NOKTA 5: X= -0.0100 Y= 15.0000 Z= 10.0000\n"
    "NOKTA 6: X= 20.0000 Y= 0.0000 Z= 10.0000\n"
    "CAP 1: NOM= 10.0000 OLC= 10.0100 FARK= 0.0100\n"
    "MESAFE 2: 25.4000 MM\n";

}  // namespace

// The steps build on each other in one state: the import gives the results that the fit, the wider
// tolerance and the clearing then work on.
TEST(ResultsWindow, ImportsAReportColoursItsPointsFitsAndCloses) {
    ScratchFolder folder("results_window_ui");
    const auto report_path = folder.write("olcum.txt", report);
    AppStateRes state;
    os::ScriptedDialogs dialogs;
    gui::GuiTestHarness harness;
    box_plan(state);
    state.show_results_window = true;
    // Draws this window alone, without the rest of the shell, so whatever changes during these
    // frames comes from the window's own drawing.
    const auto draw = [&] { draw_results_window(state, dialogs, 0.0f); };
    harness.frame(draw);
    ASSERT_TRUE(harness.find_window(gui::gui_text("📊 Ölçüm Sonuçları")));
    ASSERT_TRUE(harness.find_item("📂 PLY yükle"));
    EXPECT_FALSE(harness.find_item("Temizle")) << "nothing to clear yet";
    EXPECT_FALSE(harness.find_item("Excel###export_xlsx")) << "no export row without results";

    // The answer has to be queued before the click, because the dialog is asked while the clicked
    // frame is drawn.
    dialogs.file_answers = {report_path};
    ASSERT_TRUE(harness.click("📂 Sonuç dosyası yükle", draw));
    ASSERT_EQ(dialogs.filters_seen.size(), 1u);
    EXPECT_EQ(dialogs.filters_seen[0][0].name, "Rapor");
    EXPECT_EQ(dialogs.filters_seen[0][0].extensions,
              (std::vector<std::string>{"txt", "dat", "prn", "a", "log", "csv", "*"}));
    ASSERT_TRUE(state.current_results);
    EXPECT_TRUE(state.show_result_colors);
    // One more frame with the results present, so that the counts and the export row below are
    // looked up in a drawing that had them.
    harness.frame(draw);
    // The top points are judged by their height above z = 20: point 1 is off by 0.01, point 2 by
    // 0.04 and point 3 by -0.10, one for each status.
    EXPECT_EQ(state.result_status.at(1), ResultStatus::Pass);
    EXPECT_EQ(state.result_status.at(2), ResultStatus::Warning);
    EXPECT_EQ(state.result_status.at(3), ResultStatus::Fail);
    // The counts add up to the six planned points (4 + 1 + 1 + 0); the CAP and MESAFE lines of the
    // report are not counted among them.
    EXPECT_TRUE(harness.find_item("Uygun 4"));
    EXPECT_TRUE(harness.find_item("Uyarı 1"));
    EXPECT_TRUE(harness.find_item("Uygun değil 1"));
    EXPECT_TRUE(harness.find_item("Bilinmiyor 0"));
    EXPECT_TRUE(harness.find_item("Excel###export_xlsx"));

    ASSERT_TRUE(harness.click("Öteleme", draw));
    ASSERT_TRUE(state.best_fit);
    EXPECT_EQ(state.best_fit_mode, BestFitMode::Translation);
    EXPECT_TRUE(state.show_fit_deviations);
    harness.frame(draw);
    EXPECT_TRUE(harness.find_item("Sapmaları fit sonrasına göre göster"));

    // The tolerance widened to 0.2 mm: every point passes at the end of the frame.
    state.show_fit_deviations = false;
    // The fit deviations were switched off just above, so the measured values count again: the
    // largest is 0.10 at point 3, within 0.2.
    state.result_tolerance = 0.2f;
    harness.frame(draw);
    EXPECT_EQ(state.result_status.at(3), ResultStatus::Pass);

    // Clearing ends the current results and their statuses but leaves the one run that the import
    // recorded.
    ASSERT_TRUE(harness.click("Temizle", draw));
    EXPECT_FALSE(state.current_results);
    EXPECT_TRUE(state.result_status.empty());
    EXPECT_EQ(state.run_history.size(), 1u) << "the history stays";

    ASSERT_TRUE(harness.click("× Kapat", draw));
    EXPECT_FALSE(state.show_results_window);
}

TEST(ResultsWindow, StatusesTurnUnknownWhenThePlanChangesAfterAStampedImport) {
    Shell shell;
    box_plan(shell.state);
    MeasurementRun run;
    run.points = {{1, 5, 5, 20.01f, std::nullopt, std::nullopt}, {2, 35, 5, 20.0f, std::nullopt, std::nullopt}};
    // Taken while the plan still has its six points. The run is tied to that plan, and the erasing
    // below makes the current plan differ from it.
    run.frame_digest = current_plan_digest(shell.state);
    shell.state.current_results = run;
    shell.state.show_result_colors = true;
    shell.frame();
    EXPECT_EQ(shell.state.result_status.at(1), ResultStatus::Pass) << "refreshed with the window closed too";

    // Point 1 is first in both lists, so both erasures remove the same point and the group names
    // no point that is gone.
    shell.state.points.erase(shell.state.points.begin());
    shell.state.groups[0].point_ids.erase(shell.state.groups[0].point_ids.begin());
    // Read before the frame: the points were edited directly in the state, and the frame itself
    // has to notice this and raise the revision by one.
    const std::uint32_t revision = shell.state.point_revision;
    shell.frame();
    EXPECT_EQ(shell.state.point_revision, revision + 1);
    // The statuses of points that were not removed must be Unknown too, since the run belongs to
    // the plan as a whole.
    for (const auto& [id, status] : shell.state.result_status) EXPECT_EQ(status, ResultStatus::Unknown) << id;
}
