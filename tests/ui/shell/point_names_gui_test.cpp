// No text the user reads names a point by its id. A plan whose ids differ from its numbers (points
// deleted through the point editor and reordered by the branch settings window) is drawn through the
// whole frame pass with every window that lists points open: the tree, the work-offset point list
// under GELİŞMİŞ, the branch settings window, the operations view, the point editor, the distance
// window and calculation, the collision prompt and the generation messages. Every glyph the frame
// drew is read back from the draw data, and so are the console, the NC program and the CSV export,
// in Turkish, English and German.
#include "tests/screen/draw_audit.h"
#include "tests/ui/scroll_into_view.h"
#include "tests/ui/shell_fixture.h"

#include "app/app_state.h"
#include "codegen/generate_code.h"
#include "plan/branch_order.h"
#include "plan/point_numbers.h"
#include "i18n/translate.h"
#include "machine/control_conversion.h"
#include "plan_ops/plan_items.h"
#include "plan_ops/point_editor.h"
#include "platform/render/image.h"
#include "results/csv_report.h"
#include "results/report_export.h"
#include "tests/plan/plan_fixtures.h"
#include "ui/shell/widgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

using namespace plan_fixtures;

namespace {

struct Frame : Shell {
    Frame() { harness.set_display_size({1920, 1400}); }
    std::function<void()> draw_fn = [this] { draw(); };
    bool click(std::string_view label) {
        frame();
        return click_in_view(harness, label, draw_fn);
    }
    // Every glyph of the last frame, read from its draw data.
    std::string drawn() {
        draw_audit::Auditor auditor(*ImGui::GetCurrentContext());
        (void)auditor.audit(*ImGui::GetDrawData(), render::Image{});
        return auditor.drawn_text("");
    }
};

// Ids 41 … 47: five points in a measuring branch, two in a distance branch between its touches 46
// and 47. The first point is deleted and the rest reordered afterwards, so no id is a number.
void plan_with_other_ids(AppStateRes& s) {
    s.machines = {machine_for_control("siemens")};
    s.active_machine = 0;
    PointGroup measure = branch(1, "measure", "Dal 1");
    measure.report_enabled = true;
    PointGroup distance = branch(2, "distance", "Dal 2");
    distance.distance_a = "Point#46";
    distance.distance_b = "Point#47";
    s.groups = {measure, distance};
    s.points = {in_branch(point(41, {0, 40, 0}), 1),          in_branch(point(42, {0, 20, 0}), 1),
                in_branch(point(43, {10, 0, 0}, {0, 0, 1}), 1), in_branch(point(44, {0, 0, 0}), 1),
                in_branch(point(45, {10, 20, 0}), 1),         in_branch(point(46, {0, 60, 0}), 2),
                in_branch(point(47, {0, 90, 0}), 2)};
    for (ProbePoint& p : s.points) p.feature_id = p.branch_id;
    s.groups[0].point_ids = {41, 42, 43, 44, 45};
    s.groups[1].point_ids = {46, 47};
    s.next_id = 48;
    s.active_group = 1;
    sync_branch_order(s);
}

// A point named by an id: "#43", "Point#43", "P#43", "Nokta 43", "Point 43", "Punkt 43", "nokta #43".
const std::regex& id_name() {
    static const std::regex pattern(R"((#|[Nn]okta #?|[Pp]oint #?|[Pp]unkt #?)4[1-7]\b)");
    return pattern;
}

void expect_no_point_id(const std::string& text, std::string_view where) {
    std::smatch found;
    if (!std::regex_search(text, found, id_name())) return;
    const std::size_t at = static_cast<std::size_t>(found.position(0));
    const std::size_t from = at < 80 ? 0 : at - 80;
    ADD_FAILURE() << where << ": \"" << found.str(0) << "\" in …" << text.substr(from, 160) << "…";
}

// The frame pass takes the state's language; the next test starts in Turkish again.
struct TurkishAfterwards {
    ~TurkishAfterwards() { set_language("tr"); }
};

}  // namespace

TEST(PointNamesGui, NoWindowLogExportOrProgramNamesAPointByItsId) {
    for (const char* language : {"tr", "en", "de"}) {
        SCOPED_TRACE(language);
        const TurkishAfterwards restore;
        Frame f;
        AppStateRes& s = f.state;
        plan_with_other_ids(s);
        s.language = language;
        s.wcs_zero_set = true;
        f.frame();
        ASSERT_TRUE(f.click("left_panel_advanced"));

        // Delete point 41 through its editor, then sort the branch by X zigzag in its settings window.
        open_point_editor(s, 0);
        ASSERT_TRUE(f.click(ui_text("🗑 Sil")));
        ASSERT_EQ(s.points.front().id, 42u);
        open_branch_settings(s, 1);
        f.frame();
        ASSERT_TRUE(f.click(ui_text("X zigzag")));
        const PointNumbers numbers = plan_point_numbers(s);
        for (const auto& [id, number] : numbers) ASSERT_LT(number, 10u) << id;
        ASSERT_NE(s.points.front().id, 42u) << "the zigzag reorders the branch";

        // Open everything that lists points at once, and read the frame.
        open_branch_settings(s, 1);
        open_point_editor(s, 1);
        ASSERT_TRUE(generate_code(s)) << (s.generation_messages.empty() ? "" : s.generation_messages[0].text);
        s.collision_point_ids = {44, 45};
        s.collision_confirm_open = true;
        s.show_generation_messages = true;
        f.frame();
        f.frame();
        const std::string plan_view = f.drawn();
        expect_no_point_id(plan_view, "plan view");
        // The windows are there to be read.
        EXPECT_NE(plan_view.find(ui_text("Nokta 2 — Düzenle")), std::string::npos) << plan_view;
        // Rows below the fold of a scrolled panel are not drawn but are noted where they lie.
        std::string noted;
        for (const gui::ItemRecord& item : f.harness.context().item_log().last_frame()) noted += item.shown + "\n";
        expect_no_point_id(noted, "items noted in the plan view");
        EXPECT_NE(noted.find(ui_text("Nokta 2") + ": X"), std::string::npos) << "the work-offset point list: " << noted;

        s.show_operations_panel = true;
        f.frame();
        f.frame();
        expect_no_point_id(f.drawn(), "operations view");

        // The distance tool with both touches picked.
        s.pick_mode = PickMode::Distance;
        s.distance_points = {{0, 60, 0}, {0, 90, 0}};
        s.distance_normals = {{0, 0, 1}, {0, 0, 1}};
        f.frame();
        f.frame();
        expect_no_point_id(f.drawn(), "distance window");

        std::string console;
        for (const LogEntry& e : s.log) console += e.text + "\n";
        expect_no_point_id(console, "console");
        for (const PreGenerationMessage& m : s.generation_messages) expect_no_point_id(m.text, "generation message");
        ASSERT_TRUE(s.generated_program);
        expect_no_point_id(s.generated_program->code, "NC program");

        // The CSV export of a run the program reported for every point, by number.
        MeasurementRun run;
        for (std::uint64_t n = 1; n <= numbers.size(); ++n) run.points.push_back({n, 0, 0, 0, 0.0f, 0.0f});
        run.distances.push_back({1, 30.0f});
        s.current_results = run;
        s.run_history = {run};
        f.frame();
        expect_no_point_id(f.drawn(), "results");
        expect_no_point_id(write_csv_report(build_report_content(s, 20261219)), "CSV export");
    }
}
