// One point numbering wherever a point is shown: a plan whose internal ids (91xx) are far from the
// points' numbers in the plan (1…5) is edited, simulated, judged and exported, and no text the user
// sees on the way — log lines, the editor's title, the simulation's names, the result rows, the SPC
// keys, the CSV, the XLSX and the PDF as poppler reads it — carries an id.
#include "app/app_state.h"
#include "codegen/sim_path.h"
#include "plan/new_points.h"
#include "plan_ops/plan_edit.h"
#include "plan_ops/point_editor.h"
#include "results/csv_report.h"
#include "results/pdf_report.h"
#include "results/report_export.h"
#include "results/result_tables.h"
#include "results/spc_stats.h"
#include "results/xlsx_report.h"
#include "sim/playback.h"
#include "tests/plan/plan_fixtures.h"
#include "tests/results/report_export_oracles.h"
#include "ui/sim/sim_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Four points on the top of a 40 × 30 × 20 box, listed (and so numbered) in an order their ids do
// not follow: 9105 is point 1, 9103 point 2, 9101 point 3, 9104 point 4.
AppStateRes shuffled_plan() {
    using plan_fixtures::in_branch;
    using plan_fixtures::point;
    AppStateRes state;
    LoadedMesh mesh = plan_fixtures::model_with_box({0, 0, 0}, {40, 30, 20});
    plan_fixtures::add_rectangle(mesh, {0, 0, 20}, {40, 30, 20});
    plan_fixtures::finish_model(mesh);
    state.mesh = std::move(mesh);
    PointGroup top = plan_fixtures::branch(9150, "measure", "Üst");
    state.points = {in_branch(point(9105, {5, 5, 20}), 9150), in_branch(point(9103, {35, 5, 20}), 9150),
                    in_branch(point(9101, {35, 25, 20}), 9150), in_branch(point(9104, {5, 25, 20}), 9150)};
    for (const ProbePoint& p : state.points) top.point_ids.push_back(p.id);
    state.groups = {top};
    state.active_group = 9150;
    state.next_id = 9200;
    return state;
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(PointNumbering, NoTextTheUserSeesCarriesAPointId) {
    AppStateRes state = shuffled_plan();
    std::vector<std::string> shown;  // everything gathered for the final look for ids

    // A point added by a click is point 5.
    ASSERT_TRUE(add_point_from_pick(state, {20, 15, 20}, {0, 0, 1}));
    EXPECT_TRUE(contains(state.log.back().text, "Nokta 5 eklendi")) << state.log.back().text;

    // The editor on the second point of the list.
    open_point_editor(state, 1);
    const std::optional<PointEditorView> view = point_editor_frame(state);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->title, "Nokta 2 — Düzenle");
    shown.push_back(view->title);
    state.edit_approach_dist_text = "4";
    ASSERT_TRUE(apply_point_editor(state));
    EXPECT_TRUE(contains(state.log.back().text, "Nokta 2 güncellendi")) << state.log.back().text;

    // The plan played with a contact on every touch of point 3 (id 9101).
    Simulation sim;
    sim.steps = prepare_plan_path(state).steps;
    ASSERT_FALSE(sim.steps.empty());
    sim.state = SimState::Playing;
    sim.window_open = true;
    sim.stop_on_collision = false;
    sim.position = sim.steps.front().target;
    const PlaybackCollisionTest touches_point_3 = [](std::span<const SimStep> steps, std::size_t index, Vec3, Vec3 to,
                                                     Vec3) {
        if (steps[index].point_id == 9101u && steps[index].kind == SimStepKind::Measure) {
            return CollisionCheck{ProbeCollision{std::nullopt, to, ProbePart::Ball}};
        }
        return CollisionCheck{};
    };
    for (int frame = 0; frame < 20000 && sim.state == SimState::Playing; ++frame) {
        advance_playback(sim, state, 0.05f, touches_point_3);
    }
    ASSERT_EQ(sim.state, SimState::Finished);
    ASSERT_FALSE(sim.collisions.empty());
    EXPECT_EQ(event_reference(sim.collisions[0]), "nokta #3");
    const FinishedSummary summary = finished_summary(sim);
    shown.insert(shown.end(), summary.event_lines.begin(), summary.event_lines.end());
    shown.push_back(step_position_text(sim));
    for (const SimStep& step : sim.steps) shown.push_back(step.label);
    bool touch_logged = false;
    for (const LogEntry& entry : state.log) touch_logged |= entry.text.starts_with("#3 temas");
    EXPECT_TRUE(touch_logged);

    // A report of all five points, twice in the history.
    MeasurementRun run;
    run.source = "olcum.txt";
    run.points = {{1, 5, 5, 20.01f}, {2, 35, 5, 20.02f}, {3, 35, 25, 19.99f}, {4, 5, 25, 20.0f}, {5, 20, 15, 20.03f}};
    state.current_results = run;
    state.run_history = {run, run};
    const GeneralBand band = general_band(state);
    std::vector<std::string> points_column;
    for (const PointResult& row : apply_fit_to_results(state)) {
        const PointTableRow cells = point_table_row(row, band);
        points_column.push_back(cells.point);
        shown.insert(shown.end(), {cells.number, cells.point});
    }
    EXPECT_EQ(points_column, (std::vector<std::string>{"#1", "#2", "#3", "#4", "#5"}));
    bool spc_named = false;
    for (const SpcStats& stats : compute_spc_stats(state)) {
        spc_named |= stats.key == "Nokta 3";
        shown.push_back(stats.key);
    }
    EXPECT_TRUE(spc_named);

    const ReportContent content = build_report_content(state, 20270305);
    const std::string csv = write_csv_report(content);
    EXPECT_TRUE(contains(csv, "\r\n3;#3;") || contains(csv, "\r\n3,#3,")) << csv;
    shown.push_back(csv);
    // The workbook's parts are stored, not compressed: its texts stand in its bytes as written.
    const std::string xlsx = write_xlsx_report(content);
    EXPECT_TRUE(contains(xlsx, "#3"));
    shown.push_back(xlsx);
    if (const auto pdf = checked_pdf_text(build_pdf_report(content))) {
        EXPECT_TRUE(contains(*pdf, "#3")) << *pdf;
        shown.push_back(*pdf);
    } else {  // without poppler, the pages' own text operators
        for (const PdfPage& page : build_pdf_report_pages(content)) shown.push_back(page.content);
    }

    // Deleted by its number.
    delete_point(state, 9104);
    EXPECT_EQ(state.log.back().text, "Nokta 4 silindi.");

    for (const LogEntry& entry : state.log) shown.push_back(entry.text);
    for (const std::string& text : shown) {
        for (const char* id : {"9101", "9103", "9104", "9105", "9200"}) {
            EXPECT_FALSE(contains(text, id)) << "id " << id << " shown in:\n" << text;
        }
    }
}
