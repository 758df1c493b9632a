// The method of a work-offset branch in the "+ Yeni Dal" window: left to what is measured until the
// user picks one; a picked method stays with the branch whatever its touches are.
#include "tests/ui/shell_fixture.h"

#include "app/app_state.h"
#include "machine/sample_machines.h"
#include "plan/derived_data.h"
#include "plan/wcs_branch_rules.h"
#include "ui/shell/widgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace {

struct NewBranchWindow : Shell {
    explicit NewBranchWindow(ImVec2 size) { harness.set_display_size(size); }
    std::function<void()> draw_fn = [this] { draw(); };
    bool click(std::string_view label) {
        frame();
        return harness.click(label, draw_fn);
    }

    // Opens "+ Yeni Dal" with a sample machine, picks the work-offset purpose and scrolls down to
    // its rows.
    void open_work_offset() {
        state.machines = {sample_machines()[3]};
        state.active_machine = 0;
        frame();
        ASSERT_TRUE(click(ui_text("+  Yeni Dal")));
        frame();
        ASSERT_TRUE(state.new_branch_open);
        ASSERT_TRUE(click(ui_text("WCS Belirleme")));
        scroll_down();
    }
    void scroll_down() {
        const auto window = harness.find_window(ui_text("+ Yeni Dal"));
        ASSERT_TRUE(window.has_value());
        harness.move_mouse({(window->min.x + window->max.x) * 0.5f, (window->min.y + window->max.y) * 0.5f});
        for (int i = 0; i < 6; ++i) {
            harness.wheel(-5.0f);
            frame();
        }
    }
};

}  // namespace

TEST(NewBranchMethodGui, AChosenMethodStaysWithTheBranchTheDefaultFollowsTheMeasurement) {
    NewBranchWindow w({1600, 1600});
    AppStateRes& s = w.state;
    ASSERT_NO_FATAL_FAILURE(w.open_work_offset());
    // Nothing chosen yet: the method is left to what is measured.
    EXPECT_EQ(s.new_branch_wcs_method, "point");
    ASSERT_TRUE(w.click(ui_text(std::string(wcs_method_label("obstructed")))));
    EXPECT_EQ(s.new_branch_wcs_method, "obstructed");
    ASSERT_TRUE(w.click(ui_text("Onayla")));
    ASSERT_EQ(s.groups.size(), 1u);
    EXPECT_EQ(s.groups[0].wcs_method, "obstructed");

    // A second branch on another register: the choice of the window before does not carry over, and
    // a method picked and taken back leaves the branch to the rules.
    ASSERT_TRUE(w.click(ui_text("+  Yeni Dal")));
    w.frame();
    EXPECT_EQ(s.new_branch_wcs_method, "point");
    ASSERT_TRUE(w.click(ui_text("WCS Belirleme")));
    ASSERT_NO_FATAL_FAILURE(w.scroll_down());
    ASSERT_TRUE(w.click(ui_text(std::string(wcs_method_label("surface_z")))));
    EXPECT_EQ(s.new_branch_wcs_method, "surface_z");
    // The row moves up once the hint under "Yöntem:" is gone: let the scroll settle first.
    w.frame();
    w.frame();
    ASSERT_TRUE(w.click(ui_text("Ölçülene göre")));
    EXPECT_EQ(s.new_branch_wcs_method, "point");
    ASSERT_TRUE(w.click("G55"));
    ASSERT_TRUE(w.click(ui_text("Onayla")));
    ASSERT_EQ(s.groups.size(), 2u);

    // One touch on the top in each: the rules keep the automatic one in step, the chosen one keeps
    // its method (generation then says it cannot be written from this touch).
    const std::vector<PointGroup> branches = s.groups;
    for (const PointGroup& g : branches) {
        ProbePoint p;
        p.id = 100 + g.id;
        p.branch_id = g.id;
        p.pos = {10, 10, 30};
        p.normal = {0, 0, 1};
        p.dir_mode = "+X";
        s.points.push_back(p);
    }
    refresh_wcs_branches(s, check_wcs_branch);
    EXPECT_EQ(s.groups[0].wcs_method, "obstructed");
    EXPECT_EQ(s.groups[1].wcs_method, "point");
}
