// The simulation in the whole program under Xvfb: a STEP model with three measuring points, the
// program generated, then the simulation window prepared and playing, with the probe in the view.
#include "tests/screen/program_harness.h"
#include "codegen/generate_code.h"
#include "machine/control_conversion.h"
#include "occt_import/test_shapes.h"
#include "platform/ecs/app.h"
#include "platform/os/dialogs.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/scene.h"
#include "platform/window/window.h"
#include "render_mesh/markers.h"
#include "render_mesh/mesh_handles.h"
#include "sim/playback.h"
#include "sim/prepare.h"
#include "sim/probe_entities.h"
#include "sim/simulation.h"
#include "splash/splash_system.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

Simulation& sim_of(Program& program) { return program.app.world().resource<Simulation>(); }

void keep(const render::Image& shot, const char* name) {
    if (const char* dir = std::getenv("VX_SIM_SCREEN_PNG_DIR")) (void)render::write_png(shot, fs::path(dir) / name);
}

std::optional<render::Vec2> on_screen(Program& program, const Vec3& p) {
    ecs::World& world = program.app.world();
    const auto camera = world.single<MainCamera, render::Transform, render::Projection>();
    return render::world_to_viewport(*world.get<render::Projection>(camera.entity), *world.get<render::Transform>(camera.entity),
                                     {1280.0f, 800.0f}, {p.x, p.y, p.z});
}

const std::uint8_t* pixel(const render::Image& image, int x, int y) {
    return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

} // namespace

TEST(SimulationScreen, PlaysThePlanOverTheModelWithTheProbeInView) {
    const fs::path dir = fs::temp_directory_path() / ("vx_sim_screen_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, (dir / "part.step").string()), "");

    Program program(dir / "appdata");
    program.frames(2);
    program.open_model(dir / "part.step");
    ASSERT_TRUE(program.state().mesh.has_value());
    program.past_splash();

    AppStateRes& state = program.state();
    state.machines = {machine_for_control("fanuc")};
        state.machines[0].probe_tool = "5";
    state.active_machine = 0;
    PointGroup branch;
    branch.id = 1;
    branch.name = "Üst";
    branch.purpose = "measure";
    state.groups = {branch};
    for (const auto& [id, x, y] : {std::tuple{1u, 8.0f, 8.0f}, std::tuple{2u, 34.0f, 8.0f}, std::tuple{3u, 30.0f, 25.0f}}) {
        ProbePoint p;
        p.id = id;
        p.pos = {x, y, 20.0f};
        p.normal = {0, 0, 1};
        p.dir_mode = "-Z";
        p.branch_id = 1;
        state.points.push_back(p);
    }
    state.next_id = 4;
    ASSERT_TRUE(generate_code(state));
    state.code_window_open = false;

    state.camera_distance = 150.0f;  // room for the stylus above the part
    Simulation& sim = sim_of(program);
    sim.window_open = true;
    program.frames(3);
    keep(program.screenshot(), "sim_window_idle.png");
    EXPECT_TRUE(program.app.world().query<ProbTip>().empty());  // nothing prepared: no probe

    prepare_simulation(state, sim);
    ASSERT_EQ(sim.state, SimState::Paused);
    program.frames(2);
    ASSERT_EQ(program.app.world().query<ProbTip>().size(), 1u);
    toggle_play(sim);
    // Until the first touch, then hold it still for the pictures.
    for (int i = 0; i < 4000 && sim.state == SimState::Playing && sim.phase != SimPhase::Touch; ++i) program.app.update();
    ASSERT_EQ(sim.phase, SimPhase::Touch);
    toggle_play(sim);
    program.frames(2);
    const ecs::Entity tip = program.app.world().query<ProbTip>().front();
    EXPECT_EQ(program.app.world().get<render::Transform>(tip)->translation,
              (render::Vec3{sim.position.x, sim.position.y, sim.position.z}));
    const Vec3 touch = sim.position;
    const render::Image touching = program.screenshot();
    keep(touching, "sim_window_touch.png");
    // The ball is drawn where the playback stands: sent back to the start, it leaves that spot.
    seek_step(sim, 0);
    program.frames(2);
    const render::Image moved = program.screenshot();
    const auto ball = on_screen(program, touch);
    ASSERT_TRUE(ball.has_value());
    int changed = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const std::uint8_t* a = pixel(touching, static_cast<int>(ball->x) + dx, static_cast<int>(ball->y) + dy);
            const std::uint8_t* b = pixel(moved, static_cast<int>(ball->x) + dx, static_cast<int>(ball->y) + dy);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) ++changed;
        }
    }
    EXPECT_GT(changed, 12) << "at " << ball->x << " " << ball->y;
    // The touching ball is green.
    const std::uint8_t* p = pixel(touching, static_cast<int>(ball->x), static_cast<int>(ball->y));
    EXPECT_TRUE(p[1] > p[0] + 30 && p[1] > p[2] + 30) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);

    // Played to the end over the model: no collision on this plan.
    toggle_play(sim);
    ASSERT_EQ(sim.state, SimState::Playing);
    sim.speed = 10.0f;
    for (int i = 0; i < 6000 && sim.state == SimState::Playing; ++i) program.app.update();
    EXPECT_EQ(sim.state, SimState::Finished);
    EXPECT_EQ(sim.collision_count, 0u);
    program.frames(2);
    keep(program.screenshot(), "sim_window_finished.png");

    // The open window keeps clicks on the model from adding points; closed, the same click adds one.
    state.active_group = 1;
    state.pick_mode = PickMode::Point;
    const auto spot = on_screen(program, {20.0f, 5.0f, 20.0f});
    ASSERT_TRUE(spot.has_value());
    program.click_at(spot->x, spot->y);
    EXPECT_EQ(state.points.size(), 3u);
    sim.window_open = false;
    program.frames(2);
    program.click_at(spot->x, spot->y);
    EXPECT_EQ(state.points.size(), 4u);
    fs::remove_all(dir);
}
