// The plan tree of the left panel in the whole program under Xvfb: the golden reference plan shown
// in the light and the dark theme and in English, with the selection card open above the tree. The
// tree's rows are found by the GUI's own item rectangles: the first branches' rows lie inside the
// tree's area and the window, below the card. The shots are kept when VX_PLAN_TREE_SHOT_DIR is set.
#include "tests/codegen/golden_reference_plan.h"
#include "tests/screen/program_harness.h"

#include "machine/sample_machines.h"
#include "plan/plan_revision.h"
#include "platform/gui/gui_plugin.h"
#include "platform/gui/item_log.h"
#include "platform/render/image.h"
#include "ui/plan/plan_tree.h"
#include "ui/plan/tree_menus.h"

#include <imgui_internal.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

Machine five_axis_sample() {
    for (const Machine& m : sample_machines()) {
        if (m.kinematics.starts_with("5axis")) return m;
    }
    return sample_machines().front();
}

// The program's frames with the GUI noting where it drew its items.
struct NotedFrames {
    Program& program;
    gui::GuiContext& context() { return *program.app.world().resource<gui::GuiState>().context; }
    explicit NotedFrames(Program& p) : program(p) { context().item_log().set_recording(true); }
    ~NotedFrames() { context().item_log().set_recording(false); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            program.frames(1);
            context().item_log().end_frame();
        }
    }
};

struct Rect {
    ImVec2 min, max;
};

bool inside(const ImVec2& min, const ImVec2& max, const Rect& area) {
    return min.x >= area.min.x - 0.5f && min.y >= area.min.y - 0.5f && max.x <= area.max.x + 0.5f &&
           max.y <= area.max.y + 0.5f;
}

// The side panel scrolled to its end, where the tree ends above the clear-all button, as a user
// drags its scrollbar down: again while the panel's content still grows under it.
void scroll_panel_to_end(NotedFrames& gui) {
    float end = -1.0f;
    for (int i = 0; i < 20; ++i) {
        gui.context().make_current();
        ImGuiWindow* panel = ImGui::FindWindowByName("SidePanel");
        if (panel == nullptr) return;
        if (panel->Scroll.y == panel->ScrollMax.y && panel->ScrollMax.y == end) return;
        end = panel->ScrollMax.y;
        ImGui::SetScrollY(panel, end);
        gui.frames(3);  // the scroll, the tree's new height, the panel's new end
    }
}

// The scroll area of the tree as the GUI last laid it out (a child window of the side panel).
std::optional<Rect> tree_area(NotedFrames& gui) {
    gui.context().make_current();
    for (const ImGuiWindow* window : GImGui->Windows) {
        const std::string_view name = window->Name;
        if (window->Active && name.starts_with("SidePanel/") && name.find("/plan_tree_") != std::string_view::npos) {
            return Rect{window->InnerClipRect.Min, window->InnerClipRect.Max};
        }
    }
    return std::nullopt;
}

}  // namespace

TEST(PlanTreeScreen, TheGoldenPlanReadsInLightDarkAndEnglish) {
    const fs::path dir = fs::temp_directory_path() / ("vx_plan_tree_screen_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        Program program(dir / "appdata");
        program.frames(2);
        program.plain_scene();  // no model: the lit ground is all the 3D view would draw
        program.past_splash();
        AppStateRes& state = program.state();
        AppStateRes plan = golden_programs::reference_plan(five_axis_sample());
        state.machines = plan.machines;
        state.active_machine = plan.active_machine;
        state.groups = plan.groups;
        state.points = plan.points;
        state.circles = plan.circles;
        state.widths = plan.widths;
        state.planes = plan.planes;
        state.next_id = plan.next_id;
        state.next_feature_id = plan.next_feature_id;
        // Branches between the features, so the shot shows both kinds of row.
        state.branch_order = {{U'g', 1}, {U'p', 101}, {U'g', 2}, {U'o', 102}, {U'g', 3}, {U'w', 103}, {U'g', 4}, {U'g', 5}};
        state.active_group = 2;
        state.groups[2].measure_off = true;
        state.selection = Selection{0, 5};
        state.collision_point_ids = {9};
        note_plan_change(state);  // as every change of the plan does
        const struct {
            const char* theme;
            const char* language;
            const char* file;
        } looks[] = {{"Windows", "tr", "plan_tree_light.png"}, {"Dracula", "tr", "plan_tree_dark.png"},
                     {"Windows", "en", "plan_tree_english.png"}};
        NotedFrames gui(program);
        const Rect screen{{0.0f, 0.0f}, {1280.0f, 800.0f}};
        for (const auto& look : looks) {
            SCOPED_TRACE(look.file);
            state.ui_theme = look.theme;
            state.language = look.language;
            gui.frames(6);
            // With the card of the selected point open the tree starts low in the panel: scrolled
            // to it, the panel shows the tree at its full height.
            scroll_panel_to_end(gui);
            const std::optional<Rect> tree = tree_area(gui);
            ASSERT_TRUE(tree.has_value());
            EXPECT_TRUE(inside(tree->min, {tree->min.x, tree->min.y + 1.0f}, screen));
            // At 1280 × 800 the panel leaves the tree about 350 points beside its heading and the
            // clear-all and distance rows below it, all of them in view together.
            EXPECT_GE(tree->max.y - tree->min.y, 340.0f);
            // The card ends above the tree: its buttons never lie over the rows.
            const gui::ItemRecord* card_delete = gui.context().item_log().find("sel_delete");
            ASSERT_NE(card_delete, nullptr);
            EXPECT_LE(card_delete->max.y, tree->min.y);
            // The first two branches and the feature between them show whole, without a scroll.
            for (const std::string id : {tree_widget_id("name", U'g', 1), tree_widget_id("name", U'p', 101),
                                         tree_widget_id("name", U'g', 2)}) {
                SCOPED_TRACE(id);
                const gui::ItemRecord* row = gui.context().item_log().find(id);
                ASSERT_NE(row, nullptr);
                EXPECT_TRUE(inside(row->min, row->max, *tree))
                    << row->min.y << " … " << row->max.y << " in " << tree->min.y << " … " << tree->max.y;
                EXPECT_TRUE(inside(row->min, row->max, screen));
            }
            // With the widgets noted every row is drawn afresh; without, as in the program, the
            // rows at rest are drawn from what they drew before: the window shows the same pixels.
            const render::Image afresh = program.screenshot();
            gui.context().item_log().set_recording(false);
            program.frames(3);
            EXPECT_GT(plan_tree_work().rows_from_stamps, 3u);
            const render::Image at_rest = program.screenshot();
            gui.context().item_log().set_recording(true);
            ASSERT_EQ(afresh.width, 1280);
            ASSERT_EQ(at_rest.rgba.size(), afresh.rgba.size());
            std::size_t differing = 0;
            for (std::size_t i = 0; i < afresh.rgba.size(); ++i) differing += afresh.rgba[i] != at_rest.rgba[i] ? 1 : 0;
            EXPECT_EQ(differing, 0u);
            if (const char* keep = std::getenv("VX_PLAN_TREE_SHOT_DIR")) {
                (void)render::write_png(afresh, fs::path(keep) / look.file);
                (void)render::write_png(at_rest, fs::path(keep) / ("at_rest_" + std::string(look.file)));
            }
        }
    }
    fs::remove_all(dir);
}
