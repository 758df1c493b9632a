// The results window's edit widgets driven with the mouse in the headless GUI harness at the default
// window size: the feature limits and form limit, "genel", the general tolerance, "3B'de
// renklendir" and "Geçmişi temizle", each checked on the state it changes; and the tables' status
// columns within the window in every language.
#include "ui/results/results_window.h"

#include "app/snapshots.h"
#include "i18n/translate.h"
#include "platform/gui/gui_test_harness.h"
#include "platform/gui/gui_text.h"
#include "platform/os/dialogs.h"
#include "results/result_matching.h"
#include "tests/plan/plan_fixtures.h"
#include "tests/results/measured_hole.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// The hole D1 measured Ø10.02 by four ring points, and one plane point measured 0.04 mm high
// (a warning at ±0.05 with a 70 % warning band); one run in the current results, two in the history,
// and a diameter the machine reported.
AppStateRes measured_state() {
    AppStateRes state;
    MeasurementRun run;
    run.source = "olcum.txt";
    add_measured_hole(state, run);
    state.points.push_back(plan_fixtures::point(200, {30, 0, 10}, {0, 0, 1}));
    run.points.push_back({5, 30.0f, 0.0f, 10.04f, std::nullopt, std::nullopt});
    run.diameters.push_back({1, 10.0f, 10.018f, 0.018f});
    state.run_history = {run, run};
    state.current_results = run;
    state.show_result_colors = true;
    state.show_results_window = true;
    return state;
}

struct ResultsWindow {
    AppStateRes state = measured_state();
    os::ScriptedDialogs dialogs;
    gui::GuiTestHarness harness;
    gui::GuiTestHarness::DrawFn draw = [this] { draw_results_window(state, dialogs, 0.0f); };

    ResultsWindow() {
        harness.context().item_log().set_label_translation(&tr);
        harness.frame(draw);
    }

    const gui::ItemRecord& item(std::string_view label) {
        const gui::ItemRecord* found = harness.find_item(label);
        if (found == nullptr) throw std::runtime_error("no item " + std::string(label));
        return *found;
    }
    // The window scrolled to its end, where the statistics and the point table stand.
    void scroll_to_end() {
        const auto window = harness.find_window(gui::gui_text(tr("📊 Ölçüm Sonuçları")) + "###results_window");
        if (!window) throw std::runtime_error("no results window");
        harness.move_mouse({window->min.x + 30.0f, window->min.y + 120.0f});
        for (int i = 0; i < 10; ++i) {
            harness.wheel(-5.0f);
            harness.frame(draw);
        }
        harness.frame(draw);
    }
    // The window as a user widens it, wide enough for every column of the feature table.
    void widen() {
        draw = [this] {
            draw_results_window(state, dialogs, 0.0f);
            ImGui::SetWindowSize((gui::gui_text(tr("📊 Ölçüm Sonuçları")) + "###results_window").c_str(), {1200.0f, 560.0f});
        };
        harness.frame(draw);
        harness.frame(draw);
    }
    // Presses on the item, moves the mouse by `dx` in small steps and lets go.
    void drag(std::string_view label, float dx) {
        const ImVec2 start = item(label).centre();
        harness.move_mouse(start);
        harness.frame(draw);
        harness.mouse_button(ImGuiMouseButton_Left, true);
        harness.frame(draw);
        for (int step = 1; step <= 8; ++step) {
            harness.move_mouse({start.x + dx * static_cast<float>(step) / 8.0f, start.y});
            harness.frame(draw);
        }
        harness.mouse_button(ImGuiMouseButton_Left, false);
        harness.frame(draw);
        harness.frame(draw);
    }
};

const FeatureTol* override_of(const AppStateRes& state, std::string_view key) {
    for (const FeatureTol& tol : state.feature_tols) {
        if (tol.key == key) return &tol;
    }
    return nullptr;
}

}  // namespace

TEST(ResultTableEdits, LimitDragsMakeOneOverrideAndGenelTakesItBack) {
    ResultsWindow w;
    w.widen();
    ASSERT_TRUE(w.harness.find_item("###ftol_upper_0"));
    EXPECT_FALSE(w.harness.find_item("genel")) << "no override yet";
    const std::size_t undo_steps = w.state.undo_stack.size();

    w.drag("###ftol_upper_0", 60.0f);
    const FeatureTol* upper = override_of(w.state, "Delik çapı|D1");
    ASSERT_TRUE(upper);
    EXPECT_FLOAT_EQ(upper->lower, -0.05f);
    EXPECT_GT(upper->upper, 0.06f) << "dragged to the right, the upper limit grew";
    EXPECT_FALSE(upper->form_max);
    EXPECT_EQ(w.state.undo_stack.size(), undo_steps + 1) << "one drag, one undo step";

    w.drag("###ftol_lower_0", -60.0f);
    ASSERT_TRUE(override_of(w.state, "Delik çapı|D1"));
    EXPECT_LT(override_of(w.state, "Delik çapı|D1")->lower, -0.06f);
    ASSERT_TRUE(w.harness.find_item("###ftol_form_0")) << "the hole has a roundness";
    w.drag("###ftol_form_0", 40.0f);
    const FeatureTol* with_form = override_of(w.state, "Delik çapı|D1");
    ASSERT_TRUE(with_form && with_form->form_max);
    EXPECT_GT(*with_form->form_max, 0.0f);
    EXPECT_EQ(w.state.feature_tols.size(), 1u) << "edits of one row replace its override";

    ASSERT_TRUE(w.harness.click("genel", w.draw));
    EXPECT_TRUE(w.state.feature_tols.empty()) << "back to the general band";
    w.harness.frame(w.draw);
    EXPECT_FALSE(w.harness.find_item("genel"));
}

TEST(ResultTableEdits, ToleranceColoursAndHistoryActOnTheState) {
    ResultsWindow w;
    w.harness.frame(w.draw);
    ASSERT_EQ(w.state.result_status.at(200), ResultStatus::Warning);

    // Wider band: the plane point's 0.04 mm passes.
    w.drag("###results_tolerance", 80.0f);
    EXPECT_GT(w.state.result_tolerance, 0.06f);
    EXPECT_EQ(w.state.result_status.at(200), ResultStatus::Pass);

    ASSERT_TRUE(w.harness.click("3B'de renklendir", w.draw));
    EXPECT_FALSE(w.state.show_result_colors) << "the viewport draws the points in their own colours";
    ASSERT_TRUE(w.harness.click("3B'de renklendir", w.draw));
    EXPECT_TRUE(w.state.show_result_colors);

    w.scroll_to_end();
    ASSERT_TRUE(w.harness.find_item("###results_spc_Cpk")) << "two runs: the SPC table";
    ASSERT_TRUE(w.harness.click("Geçmişi temizle", w.draw));
    EXPECT_TRUE(w.state.run_history.empty());
    EXPECT_TRUE(w.state.current_results) << "the run shown stays";
    w.harness.frame(w.draw);
    EXPECT_FALSE(w.harness.find_item("Geçmişi temizle"));
    EXPECT_FALSE(w.harness.find_item("###results_spc_Cpk"));
}

// At 1280 × 800 the window opens 620 points wide, narrower than the feature and point tables: their
// names and statuses stay in view, and "genel" is clicked where it stands, in every language.
TEST(ResultsWindowLayout, StatusColumnsAndGenelStayInTheWindowInEveryLanguage) {
    for (const char* language : {"tr", "en", "de"}) {
        SCOPED_TRACE(language);
        set_language(language);
        ResultsWindow w;
        w.state.feature_tols = {{"Delik çapı|D1", -0.02f, 0.08f, std::nullopt}};
        w.harness.frame(w.draw);
        const auto window = w.harness.find_window(gui::gui_text(tr("📊 Ölçüm Sonuçları")) + "###results_window");
        ASSERT_TRUE(window);
        const auto inside = [&](std::string_view label) {
            const gui::ItemRecord* found = w.harness.find_item(label);
            if (found == nullptr) return ::testing::AssertionFailure() << label << " not drawn";
            if (found->min.x < window->min.x || found->max.x > window->max.x) {
                return ::testing::AssertionFailure() << label << " spans x " << found->min.x << "…" << found->max.x
                                                     << ", the window " << window->min.x << "…" << window->max.x;
            }
            return ::testing::AssertionSuccess();
        };
        for (std::string_view label : {"###results_features_Özellik", "###results_features_Durum", "genel"}) {
            EXPECT_TRUE(inside(label));
        }
        ASSERT_TRUE(w.harness.click("genel", w.draw));
        EXPECT_TRUE(w.state.feature_tols.empty());
        w.scroll_to_end();
        // Scrolled down to the end: the tables below the features.
        for (std::string_view label : {"###results_sizes_Durum", "###results_points_No", "###results_points_Durum"}) {
            EXPECT_TRUE(inside(label));
        }
    }
    set_language("tr");
}
