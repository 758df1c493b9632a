// The plan tree's work per frame does not grow with the plan: a large plan draws only the lines in
// the tree's view and works its rows out only when the plan changed, while every row can still be
// scrolled to, clicked and folded, and the tests still find the rows out of view.
#include "tests/ui/shell_fixture.h"

#include "app/app_state.h"
#include "tests/plan/plan_fixtures.h"
#include "i18n/translate.h"
#include "plan/plan_revision.h"
#include "ui/plan/plan_tree.h"
#include "ui/plan/tree_row_texts.h"
#include "ui/shell/widgets.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace plan_fixtures;

namespace {

// `branches` branches of `per_branch` points each, ids from 1 up, branch ids from 1000 up.
AppStateRes large_plan(int branches, int per_branch) {
    AppStateRes s;
    std::uint64_t next = 1;
    for (int b = 0; b < branches; ++b) {
        PointGroup g = branch(1000 + static_cast<std::uint64_t>(b), "measure", "Dal " + std::to_string(b + 1));
        for (int p = 0; p < per_branch; ++p) {
            s.points.push_back(owned(point(next, {float(p), float(b), 0}), g.id, g.id));
            g.point_ids.push_back(next++);
        }
        s.groups.push_back(g);
    }
    s.active_group = 1000;
    s.next_id = next;
    return s;
}

struct LargePlanShell : Shell {
    explicit LargePlanShell(AppStateRes plan) {
        set_language("tr");
        state = std::move(plan);
        for (int i = 0; i < 4; ++i) frame();  // the tree's height and its lines' heights settle
    }
    // The tree's child window, found by its name inside the left panel.
    ImGuiWindow* tree_window() {
        harness.context().make_current();
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
            if (std::string(w->Name).find("/plan_tree_") != std::string::npos) return w;
        }
        return nullptr;
    }
    const gui::ItemRecord* point(std::uint64_t id) const { return harness.find_item("point_name_" + std::to_string(id)); }
    // Turns the wheel over the tree (up for a positive `notches`) until the point's row shows.
    bool scroll_tree_to(std::uint64_t id, float notches) {
        for (int turn = 0; turn < 400 && !point_in_view(id); ++turn) {
            ImGuiWindow* tree = tree_window();
            if (tree == nullptr) return false;
            harness.move_mouse(tree->InnerClipRect.GetCenter());
            frame();
            harness.wheel(notches);
            frame();
        }
        if (!point_in_view(id)) {
            ImGuiWindow* tree = tree_window();
            const gui::ItemRecord* row = point(id);
            ADD_FAILURE() << "row " << (row ? row->min.y : -1.f) << " " << (row ? row->max.y : -1.f) << " clip "
                          << (tree ? tree->InnerClipRect.Min.y : -1.f) << " " << (tree ? tree->InnerClipRect.Max.y : -1.f)
                          << " scroll " << (tree ? tree->Scroll.y : -1.f) << " win " << (row ? row->window : "");
        }
        return point_in_view(id);
    }
    // Whether the point's row lies inside the tree's visible area.
    bool point_in_view(std::uint64_t id) {
        const gui::ItemRecord* row = point(id);
        ImGuiWindow* tree = tree_window();
        return row != nullptr && tree != nullptr && tree->InnerClipRect.Contains(ImRect(row->min, row->max));
    }
};

}  // namespace

TEST(PlanTreeClipping, ALargePlanDrawsTheLinesInViewAndWorksItsRowsOutOnlyWhenItChanges) {
    LargePlanShell small(large_plan(20, 25));
    LargePlanShell large(large_plan(40, 100));
    small.harness.context().item_log().set_recording(false);  // as in the program
    large.harness.context().item_log().set_recording(false);
    small.frame();
    const std::size_t small_lines = plan_tree_work().lines_drawn;
    large.frame();
    const std::size_t large_lines = plan_tree_work().lines_drawn;
    // The tree is at most the panel high: the same lines in view whatever the plan holds.
    EXPECT_GT(small_lines, 5u);
    EXPECT_LT(small_lines, 80u);
    EXPECT_EQ(large_lines, small_lines);

    // Frames with nothing changed work nothing out again; one moved point does, once.
    large.frame();
    const std::uint64_t builds = plan_tree_work().row_builds;
    for (int i = 0; i < 5; ++i) large.frame();
    EXPECT_EQ(plan_tree_work().row_builds, builds);
    note_plan_change(large.state);  // as every edit of the plan does
    large.state.points[3000].pos.x += 1.0f;
    large.frame();
    large.frame();
    EXPECT_EQ(plan_tree_work().row_builds, builds + 1);
    // Deleting a branch's last point shows at once, as every plan change does.
    note_plan_change(large.state);
    large.state.points.pop_back();
    large.frame();
    EXPECT_EQ(plan_tree_work().row_builds, builds + 2);
}

TEST(PlanTreeClipping, EveryRowIsFoundScrolledToAndClickedAndFoldingMovesTheRowsBelowUp) {
    LargePlanShell shell(large_plan(20, 25));
    // The tests find every row, drawn or not.
    for (const ProbePoint& p : shell.state.points) ASSERT_NE(shell.point(p.id), nullptr) << p.id;
    EXPECT_TRUE(shell.point_in_view(1));
    EXPECT_FALSE(shell.point_in_view(500));

    // The wheel over the tree brings the last row into view, drawn where it was noted.
    const ImVec2 noted_end = shell.point(500)->min;
    ASSERT_TRUE(shell.scroll_tree_to(500, -5.0f));
    EXPECT_FALSE(shell.point_in_view(1));
    EXPECT_LT(shell.point(500)->min.y, noted_end.y);  // it moved up into view

    // A click on it selects it.
    ASSERT_TRUE(shell.harness.click("point_name_500", [&] { shell.draw(); }));
    shell.frame();
    EXPECT_EQ(shell.state.selection, (Selection{0, 500}));

    // The point's card above the tree put away again, so the tree has the panel's height as before.
    shell.state.selection.reset();
    shell.frame();
    // Back to the top; folding the first branch brings the second branch's points up under it.
    ASSERT_TRUE(shell.scroll_tree_to(1, 5.0f));
    const float second_branch_y = shell.harness.find_item("tree_toggle_g_1001")->min.y;
    ASSERT_TRUE(shell.harness.click("tree_toggle_g_1000", [&] { shell.draw(); }));
    shell.frame();
    shell.frame();
    EXPECT_EQ(shell.point(1), nullptr);  // folded away
    const gui::ItemRecord* second = shell.harness.find_item("tree_toggle_g_1001");
    ASSERT_NE(second, nullptr);
    EXPECT_LT(second->min.y, second_branch_y - 100.0f);
    EXPECT_TRUE(shell.point_in_view(26));
}

// The side panel hides the tree's lower part until it is scrolled down: the lines it hides are not
// drawn, but a row cut by the panel's edge is, and clicking the part of it that shows selects it;
// so does a row cut by the tree's own top edge, and a row the panel's scrolling brings into view.
TEST(PlanTreeClipping, RowsCutByAnEdgeOfWhatShowsAreDrawnAndClickable) {
    LargePlanShell shell(large_plan(20, 25));
    const auto panel_bottom = [&] {
        shell.harness.context().make_current();
        return ImGui::FindWindowByName("SidePanel")->InnerClipRect.Max.y;
    };
    const auto tree_top = [&] { return shell.tree_window()->InnerClipRect.Min.y; };
    // The first point whose row shows below `top`, and the last whose row shows above `bottom`.
    const auto first_below = [&](float top) -> std::optional<std::uint64_t> {
        for (const ProbePoint& p : shell.state.points) {
            const gui::ItemRecord* row = shell.point(p.id);
            if (row != nullptr && row->max.y > top + 2.0f) return p.id;
        }
        return std::nullopt;
    };
    const auto last_above = [&](float bottom) -> std::optional<std::uint64_t> {
        std::optional<std::uint64_t> last;
        for (const ProbePoint& p : shell.state.points) {
            const gui::ItemRecord* row = shell.point(p.id);
            if (row != nullptr && row->min.y < bottom - 2.0f) last = p.id;
        }
        return last;
    };
    // Clicks the point's name between `from` and `to` (the part of its row that shows).
    const auto click_between = [&](std::uint64_t id, float from, float to) {
        const gui::ItemRecord* row = shell.point(id);
        const float top = std::max(row->min.y, from);
        const float bottom = std::min(row->max.y, to);
        shell.harness.click_at({row->centre().x, (top + bottom) * 0.5f}, [&] { shell.draw(); });
        shell.frame();
        const bool selected = shell.state.selection == Selection{0, id};
        shell.state.selection.reset();
        shell.frame();
        shell.frame();
        return selected;
    };

    // In the program's window the panel shows only the tree's upper part.
    ImGuiWindow* tree = shell.tree_window();
    ASSERT_NE(tree, nullptr);
    const float edge = panel_bottom();
    ASSERT_GT(tree->Rect().Max.y, edge + 100.0f);
    const float line = shell.harness.find_item("point_name_2")->min.y - shell.harness.find_item("point_name_1")->min.y;
    ASSERT_GT(line, 10.0f);
    shell.harness.context().item_log().set_recording(false);
    shell.frame();
    EXPECT_LE(static_cast<float>(plan_tree_work().lines_drawn), (edge - tree_top()) / line + 3.0f);
    shell.harness.context().item_log().set_recording(true);
    shell.frame();

    // The last row above the panel's lower edge.
    std::optional<std::uint64_t> shown = last_above(edge);
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(click_between(*shown, tree_top(), edge)) << *shown;

    // The wheel scrolls the panel to its end, then the tree: the first row below the tree's top
    // edge, and the last row above its lower edge, which the panel's scrolling brought into view.
    ASSERT_TRUE(shell.scroll_tree_to(200, -5.0f));
    shell.harness.mouse_leaves();
    shell.frame();
    const float bottom = shell.tree_window()->InnerClipRect.Max.y;
    ASSERT_GT(bottom, edge - 100.0f);
    shown = first_below(tree_top());
    ASSERT_TRUE(shown.has_value());
    EXPECT_GT(*shown, 100u);
    EXPECT_TRUE(click_between(*shown, tree_top(), bottom)) << *shown;
    shown = last_above(bottom);
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(click_between(*shown, tree_top(), bottom)) << *shown;
}

namespace {

// What the tree's window drew in the last frame.
struct TreeDrawing {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    int commands = 0;
};

TreeDrawing tree_drawing(LargePlanShell& shell) {
    const ImDrawList& list = *shell.tree_window()->DrawList;
    return {{list.VtxBuffer.begin(), list.VtxBuffer.end()}, {list.IdxBuffer.begin(), list.IdxBuffer.end()}, list.CmdBuffer.Size};
}

// Turns the wheel over the side panel beside the tree until most of the tree shows (a selection
// opens its section above the tree); then the pointer leaves the window.
void show_tree(LargePlanShell& shell) {
    for (int turn = 0; turn < 60; ++turn) {
        const ImGuiWindow* tree = shell.tree_window();
        if (!tree->SkipItems && tree->InnerClipRect.GetHeight() > 0.8f * tree->Size.y) break;
        const ImGuiWindow* panel = tree->ParentWindow;
        shell.harness.move_mouse({panel->InnerClipRect.Min.x + 4.0f, panel->InnerClipRect.Max.y - 4.0f});
        shell.frame();
        shell.harness.wheel(-2.0f);
        shell.frame();
    }
    shell.harness.mouse_leaves();
}

// The first vertex (by index) where the two drawings differ, or -1: a drawing moved from where it
// was made may be off by a rounding (well below a thousandth of a point), the same texture
// coordinates and colours.
long first_difference(const TreeDrawing& a, const TreeDrawing& b) {
    const std::size_t n = std::min(a.vertices.size(), b.vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        const ImDrawVert& u = a.vertices[i];
        const ImDrawVert& v = b.vertices[i];
        if (std::abs(u.pos.x - v.pos.x) > 1e-3f || std::abs(u.pos.y - v.pos.y) > 1e-3f || u.uv.x != v.uv.x || u.uv.y != v.uv.y ||
            u.col != v.col) {
            return static_cast<long>(i);
        }
    }
    return a.vertices.size() == b.vertices.size() ? -1 : static_cast<long>(n);
}

}  // namespace

// A point row at rest is drawn as it was drawn before; after any change of what it shows, the tree
// at rest draws exactly what the tree drawing every row afresh draws (as it does while the tests
// note its widgets).
TEST(PlanTreeClipping, RowsAtRestDrawWhatRowsDrawnAfreshDrawAfterEveryChange) {
    LargePlanShell shell(large_plan(20, 25));
    shell.harness.mouse_leaves();
    const auto point_of = [&](std::uint64_t id) -> ProbePoint& {
        return *std::find_if(shell.state.points.begin(), shell.state.points.end(), [&](const ProbePoint& p) { return p.id == id; });
    };
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"nothing", [] {}},
        {"a point selected", [&] { shell.state.selection = Selection{0, 3}; }},
        {"another point selected", [&] { shell.state.selection = Selection{0, 4}; }},
        {"a point moved", [&] {
             point_of(5).pos.x += 12.5f;
             note_plan_change(shell.state);
         }},
        {"a point's direction changed", [&] {
             point_of(3).dir_mode = "normal";  // shown as "Oto", a text that is translated
             note_plan_change(shell.state);
         }},
        {"points colliding", [&] { shell.state.collision_point_ids = {1, 6}; }},
        {"the language switched", [&] { shell.state.language = "de"; }},
        {"a work-offset zero set", [&] {
             shell.state.wcs_zero_set = true;
             shell.state.wcs_origin = {5.0f, 1.0f, 0.0f};
         }},
        {"the theme switched", [&] { shell.state.ui_theme = "Nord"; }},
        {"the accent changed", [&] { shell.state.accent_color = {0.8f, 0.2f, 0.1f}; }},
        {"a point undone away", [&] {
             shell.state.points.erase(shell.state.points.begin() + 1);
             shell.state.groups.front().point_ids.erase(shell.state.groups.front().point_ids.begin() + 1);
             note_plan_change(shell.state);
         }},
        {"a branch renamed", [&] {
             shell.state.groups.front().name = "Ön yüz";
             note_plan_change(shell.state);
         }},
        {"a branch no longer measured", [&] {
             shell.state.groups.front().measure_off = true;
             note_plan_change(shell.state);
         }},
        {"another branch active", [&] {
             shell.state.active_group = 1001;
             note_plan_change(shell.state);
         }},
        {"a branch selected", [&] { shell.state.selection = Selection{6, 1000}; }},
        {"the pointer over a row and gone again", [&] {
             ImGuiWindow* tree = shell.tree_window();
             shell.harness.move_mouse({tree->InnerClipRect.Min.x + 60.0f, tree->InnerClipRect.Min.y + 40.0f});
             shell.frame();
             shell.frame();
             shell.harness.mouse_leaves();
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        shell.harness.context().item_log().set_recording(false);  // as in the program: rows at rest use their stamps
        shell.frame();
        show_tree(shell);
        shell.frame();
        shell.frame();
        EXPECT_GT(plan_tree_work().rows_from_stamps, 3u);
        const TreeDrawing at_rest = tree_drawing(shell);
        shell.harness.context().item_log().set_recording(true);  // every row drawn afresh
        shell.frame();
        EXPECT_EQ(plan_tree_work().rows_from_stamps, 0u);
        const TreeDrawing afresh = tree_drawing(shell);
        EXPECT_EQ(first_difference(at_rest, afresh), -1);
        EXPECT_EQ(at_rest.indices, afresh.indices);
        EXPECT_EQ(at_rest.commands, afresh.commands);
    }
    // What the rows keep follows the language though the rows themselves stay as they were built.
    for (const char* language : {"en", "tr"}) {
        shell.state.language = language;
        shell.frame();
        shell.frame();
        EXPECT_EQ(plan_tree_texts(shell.state).points.at(3).direction, ui_text("Oto")) << language;
    }
    set_language("tr");
}
