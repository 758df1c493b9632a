#include "ui/sim/sim_window.h"

#include "app/app_state.h"
#include "codegen/generate_code.h"
#include "machine/control_conversion.h"
#include "platform/gui/gui_test_harness.h"
#include "sim/simulation.h"
#include "tests/plan/plan_fixtures.h"
#include "tests/ui/scroll_into_view.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <imgui.h>

#include <cmath>

using namespace plan_fixtures;

namespace {

// The window over a three-point plan on a Fanuc machine; only the controls change the playback
// here (no sim_update runs).
struct SimWindow {
    AppStateRes state;
    Simulation sim;
    gui::GuiTestHarness harness;
    SimWindow() {
        state.machines = {machine_for_control("fanuc")};
        state.machines[0].probe_tool = "5";
        state.active_machine = 0;
        state.groups = {branch(1, "measure", "Üst")};
        state.points = {in_branch(point(1, {10, 10, 20}, {0, 0, 1}, "-Z"), 1),
                        in_branch(point(2, {30, 10, 20}, {0, 0, 1}, "-Z"), 1),
                        in_branch(point(3, {30, 25, 20}, {0, 0, 1}, "-Z"), 1)};
        state.next_id = 4;
        state.mesh = model_with_box({0, 0, 0}, {40, 30, 20});
        sim.window_open = true;
        frame();
        frame();  // the window exists from the first frame on; the second gives it the test's size
    }
    void draw() {
        // Tall enough that every row lies inside the window, so clicks reach them.
        ImGui::SetWindowSize("###velmorandix_sim_window", {460.0f, 700.0f});
        draw_simulation_window(state, sim);
    }
    void frame() { harness.frame([&] { draw(); }); }
    bool click(std::string_view id) { return click_in_view(harness, id, [&] { draw(); }); }
    // A click at the fraction `t` of the width of the item noted under `id`.
    void click_across(std::string_view id, float t) {
        ASSERT_TRUE(scroll_into_view(harness, id, [&] { draw(); })) << id;
        const gui::ItemRecord* item = harness.find_item(id);
        ASSERT_NE(item, nullptr) << id;
        harness.click_at({item->min.x + (item->max.x - item->min.x) * t, item->centre().y}, [&] { draw(); });
    }
    void prepare() {
        ASSERT_TRUE(generate_code(state));
        frame();
        ASSERT_TRUE(click("sim_prepare"));
        ASSERT_EQ(sim.state, SimState::Paused);
        frame();
    }
};

} // namespace

TEST(SimWindowGui, PreparesOnlyWithPointsAndAGeneratedProgram) {
    SimWindow w;
    ASSERT_TRUE(w.click("sim_prepare"));  // points, but nothing generated yet
    EXPECT_EQ(w.sim.state, SimState::Idle);
    EXPECT_NE(w.harness.find_item("Önce kod üretin (KOD ÜRET)."), nullptr);

    std::vector<ProbePoint> points = w.state.points;
    w.state.points.clear();
    w.state.generated_code = "G0 X0";
    w.frame();
    ASSERT_TRUE(w.click("sim_prepare"));  // a program, but no points: no reason is shown either
    EXPECT_EQ(w.sim.state, SimState::Idle);
    EXPECT_EQ(w.harness.find_item("Önce kod üretin (KOD ÜRET)."), nullptr);

    w.state.points = points;
    w.prepare();
    EXPECT_EQ(w.sim.source, SimSource::Plan);
    EXPECT_GT(w.sim.steps.size(), 3u * 3u);
    EXPECT_EQ(w.sim.step_index, 0u);
    EXPECT_EQ(w.state.log.back().text, "Simülasyon — " + std::to_string(w.sim.steps.size()) + " adım");
    // While prepared the preparation button gives way to the playback section.
    EXPECT_EQ(w.harness.find_item("sim_prepare"), nullptr);
    EXPECT_NE(w.harness.find_item("sim_play"), nullptr);
}

TEST(SimWindowGui, TransportButtonsPlayPauseStepAndReset) {
    SimWindow w;
    w.prepare();
    const std::vector<SimStep> steps = w.sim.steps;

    ASSERT_TRUE(w.click("sim_play"));
    EXPECT_EQ(w.sim.state, SimState::Playing);
    ASSERT_TRUE(w.click("sim_step_forward"));  // only while paused
    EXPECT_EQ(w.sim.step_index, 0u);
    ASSERT_TRUE(w.click("sim_play"));
    EXPECT_EQ(w.sim.state, SimState::Paused);

    ASSERT_TRUE(w.click("sim_step_forward"));
    ASSERT_TRUE(w.click("sim_step_forward"));
    EXPECT_EQ(w.sim.step_index, 2u);
    EXPECT_EQ(w.sim.position, steps[1].target);
    ASSERT_TRUE(w.click("sim_step_back"));
    EXPECT_EQ(w.sim.step_index, 1u);
    EXPECT_EQ(w.sim.position, steps[0].target);

    w.state.sim_collision_point_ids = {2};
    ASSERT_TRUE(w.click("sim_reset"));
    EXPECT_EQ(w.sim.state, SimState::Idle);
    EXPECT_EQ(w.sim.step_index, 0u);
    EXPECT_TRUE(w.state.sim_collision_point_ids.empty());
    EXPECT_EQ(w.sim.steps, steps);
    w.frame();
    EXPECT_NE(w.harness.find_item("sim_prepare"), nullptr);
}

TEST(SimWindowGui, SpeedSliderAndStopSwitch) {
    SimWindow w;
    w.prepare();
    w.click_across("sim_speed", 0.999f);
    EXPECT_FLOAT_EQ(w.sim.speed, 10.0f);
    w.click_across("sim_speed", 0.001f);
    EXPECT_FLOAT_EQ(w.sim.speed, 0.5f);
    w.click_across("sim_speed", 0.37f);
    EXPECT_GT(w.sim.speed, 0.5f);
    EXPECT_LT(w.sim.speed, 10.0f);
    EXPECT_FLOAT_EQ(std::fmod(w.sim.speed, 0.5f), 0.0f);  // in steps of 0.5

    EXPECT_TRUE(w.sim.stop_on_collision);
    ASSERT_TRUE(w.click("sim_stop_on_collision"));
    EXPECT_FALSE(w.sim.stop_on_collision);
}

TEST(SimWindowGui, ProgressBarAndStepListSeek) {
    SimWindow w;
    w.prepare();
    const std::vector<SimStep> steps = w.sim.steps;
    ASSERT_TRUE(w.click("sim_step_forward"));
    ASSERT_TRUE(w.click("sim_step_forward"));

    w.click_across("sim_progress", 0.0f);
    EXPECT_EQ(w.sim.step_index, 0u);
    EXPECT_EQ(w.sim.position, steps[0].target);
    w.click_across("sim_progress", 0.999f);
    EXPECT_EQ(w.sim.step_index, steps.size());
    EXPECT_EQ(w.sim.position, steps.back().target);
    EXPECT_EQ(w.sim.state, SimState::Paused);

    EXPECT_EQ(w.harness.find_item("sim_step_0"), nullptr);
    ASSERT_TRUE(w.click("sim_step_list_toggle"));
    ASSERT_TRUE(w.click("sim_step_0"));
    EXPECT_EQ(w.sim.step_index, 1u);
    EXPECT_EQ(w.sim.position, steps[0].target);
    // A list longer than the area draws only the rows in view.
    EXPECT_EQ(w.harness.find_item(fmt::format("sim_step_{}", steps.size() - 1)), nullptr);
}

TEST(SimWindowGui, CollisionListGoesToTheEvent) {
    SimWindow w;
    w.prepare();
    const Vec3 contact{12.0f, 10.0f, 30.0f};
    w.sim.collisions = {CollisionEvent{1, std::nullopt, 3, contact, SimStepKind::Approach}};
    w.sim.collision_count = 1;
    w.sim.state = SimState::Playing;
    w.frame();
    ASSERT_TRUE(w.click("sim_event_go_0"));
    EXPECT_EQ(w.sim.state, SimState::Paused);
    EXPECT_EQ(w.sim.step_index, 3u);
    EXPECT_EQ(w.sim.position, contact);
}

TEST(SimWindowGui, CloseButtonClearsTheOpenFlag) {
    SimWindow w;
    ASSERT_TRUE(w.harness.find_window("⚙ Simülasyon").has_value());
    ASSERT_TRUE(w.click("× Kapat"));
    EXPECT_FALSE(w.sim.window_open);
    w.frame();
    EXPECT_FALSE(w.harness.find_window("⚙ Simülasyon").has_value());
}

// A plan changed after preparation shows the warning once the throttled digest is taken again
// (at most a second later); undoing the change takes it away the same way.
TEST(SimWindowGui, StalePreparationWarningWithinASecond) {
    const char* stale = "⚠ Plan değişti (nokta/dal/parametre/makine) — bu simülasyon ESKİ plana göre; yeniden Hazırla";
    SimWindow w;
    w.prepare();
    EXPECT_EQ(w.harness.find_item(stale), nullptr);
    w.state.points[0].pos.x += 1.0f;
    w.frame();
    EXPECT_EQ(w.harness.find_item(stale), nullptr);  // the digest of this second still stands
    w.harness.frames(60, [&] { w.draw(); });
    EXPECT_NE(w.harness.find_item(stale), nullptr);
    w.state.points[0].pos.x -= 1.0f;
    w.harness.frames(61, [&] { w.draw(); });
    EXPECT_EQ(w.harness.find_item(stale), nullptr);
}
