// The simulation in the whole program under Xvfb: a STEP model with three measuring points, the
// program generated, then the simulation window prepared and playing, with the probe in the view.
#include "occt_import/test_shapes.h"
#include "platform/ecs/app.h"
#include "platform/os/dialogs.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/scene.h"
#include "platform/window/window.h"
#include "recorder/gif_recorder.h"
#include "render_mesh/markers.h"
#include "render_mesh/mesh_handles.h"
#include "sim/playback.h"
#include "sim/prepare.h"
#include "sim/simulation.h"
#include "splash/splash_system.h"
#include "tests/screen/drilled_box_program.h"
#include "tests/screen/gui_driver.h"
#include "ui/sim/probe_entities.h"
#include "ui/sim/sim_texts.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

Simulation& sim_of(Program& program) { return program.app.world().resource<Simulation>(); }

void keep(const render::Image& shot, const char* name) {
    if (const char* dir = std::getenv("VX_SIM_SCREEN_PNG_DIR")) (void)render::write_png(shot, fs::path(dir) / name);
}

// A screenshot that only a person looks at: taken in a run that keeps pictures, else not drawn.
void keep(Program& program, const char* name) {
    if (std::getenv("VX_SIM_SCREEN_PNG_DIR") != nullptr) keep(program.screenshot(), name);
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

// The drilled box (40 × 30 × 20 with a Ø10 hole at (20, 15)) opened in the program, a Fanuc machine,
// one branch with the given points, and the program generated for them.
struct PlannedBox : DrilledBoxProgram {
    explicit PlannedBox(const std::vector<ProbePoint>& points) : DrilledBoxProgram("vx_sim_screen_test", SceneLook::Plain) {
        AppStateRes& state = program->state();
        EXPECT_TRUE(plan_fanuc_branch(state, points));
        state.camera_distance = 150.0f;  // room for the stylus above the part
    }
};

} // namespace

TEST(SimulationScreen, PlaysThePlanOverTheModelWithTheProbeInView) {
    PlannedBox box({branch_point(1, {8, 8, 20}, {0, 0, 1}, "-Z"), branch_point(2, {34, 8, 20}, {0, 0, 1}, "-Z"),
                    branch_point(3, {30, 25, 20}, {0, 0, 1}, "-Z")});
    Program& program = *box.program;
    AppStateRes& state = program.state();
    Simulation& sim = sim_of(program);
    sim.window_open = true;
    program.frames(3);
    keep(program, "sim_window_idle.png");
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
    keep(program, "sim_window_finished.png");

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
}

// A point on the side wall half way down, on a 5 mm stylus: the probe body (7 mm radius from 6.5 mm
// above the ball centre) runs into the part's top edge on the way in. The playback stops at the
// contact, the model turns red and the event is listed; the reset gives the model its colour back.
TEST(SimulationScreen, ACollisionStopsThePlaybackAndTintsTheModel) {
    PlannedBox box({branch_point(1, {40, 15, 10}, {1, 0, 0}, "normal")});
    Program& program = *box.program;
    AppStateRes& state = program.state();
    state.stylus_length = 5.0f;
    Simulation& sim = sim_of(program);
    sim.window_open = true;
    prepare_simulation(state, sim);
    toggle_play(sim);
    for (int i = 0; i < 4000 && sim.state == SimState::Playing; ++i) program.app.update();
    ASSERT_EQ(sim.state, SimState::Paused);
    ASSERT_EQ(sim.collision_count, 1u);
    EXPECT_EQ(sim.collisions[0].point_id, std::optional<std::uint64_t>(1));
    EXPECT_NE(state.log.back().text.find("prob GÖVDESİ değdi"), std::string::npos) << state.log.back().text;
    EXPECT_EQ(state.sim_collision_point_ids, (std::vector<std::uint64_t>{1}));
    // Past the 0.35 s flash (its timer counts frame time down), the listed event keeps the model red.
    for (int i = 0; i < 400 && sim.flash_timer > 0.0f; ++i) program.app.update();
    ASSERT_LE(sim.flash_timer, 0.0f);
    program.frames(2);
    const MeshHandles& handles = program.app.world().resource<MeshHandles>();
    const auto& materials = program.app.world().resource<ecs::Assets<render::StandardMaterial>>();
    EXPECT_TRUE(handles.flash_shown);
    EXPECT_EQ(materials.get(*handles.model_material)->base_color, (render::Color{0.95f, 0.12f, 0.12f, 1.0f}));
    const render::Image red = program.screenshot();
    keep(red, "sim_window_collision.png");
    const auto corner = on_screen(program, {40.0f, 0.0f, 10.0f});  // the middle of the front edge
    ASSERT_TRUE(corner.has_value());
    const std::uint8_t* p = pixel(red, static_cast<int>(corner->x) - 4, static_cast<int>(corner->y));
    EXPECT_GT(p[0], p[1] + 60) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);

    reset_playback(sim, state);
    program.frames(2);
    EXPECT_FALSE(handles.flash_shown);
    EXPECT_EQ(materials.get(*handles.model_material)->base_color, *handles.model_base_color);
}

namespace {

double luminance(const std::uint8_t* p) {
    const auto linear = [](std::uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The contrast of the text in a screen rectangle against its ground: the ground is the commonest
// luminance (the median), the text the pixels that stand furthest from it.
struct InkContrast {
    double ratio = 1.0;
    int inked = 0;  // pixels at 3:1 or more against the ground
};
InkContrast ink_contrast(const render::Image& image, ImVec2 min, ImVec2 max) {
    std::vector<double> values;
    for (int y = static_cast<int>(min.y) + 2; y < static_cast<int>(max.y) - 2; ++y) {
        for (int x = static_cast<int>(min.x) + 2; x < static_cast<int>(max.x) - 2; ++x) {
            if (x >= 0 && y >= 0 && x < image.width && y < image.height) values.push_back(luminance(pixel(image, x, y)));
        }
    }
    InkContrast result;
    if (values.empty()) return result;
    std::vector<double> sorted = values;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double ground = sorted[sorted.size() / 2];
    for (double v : values) {
        result.ratio = std::max(result.ratio, contrast(v, ground));
        result.inked += contrast(v, ground) >= 3.0 ? 1 : 0;
    }
    return result;
}

bool inside(const gui::ItemRecord& item, const ImGuiWindow& window) {
    return item.min.x >= window.Pos.x && item.min.y >= window.Pos.y && item.max.x <= window.Pos.x + window.Size.x &&
           item.max.y <= window.Pos.y + window.Size.y;
}

} // namespace

// In the light theme the dark simulation window's hover texts stay readable (their light text on a
// dark ground of their own), the window has no title bar of its own, and the GIF control stays
// inside the window at its default width in every language, recording or not; in German a click on
// the stop button's middle ends the recording.
TEST(SimulationScreen, HoverTextsReadInTheLightThemeAndTheGifControlStaysInside) {
    PlannedBox box({branch_point(1, {8, 8, 20}, {0, 0, 1}, "-Z"), branch_point(2, {34, 8, 20}, {0, 0, 1}, "-Z")});
    Program& program = *box.program;
    AppStateRes& state = program.state();
    Simulation& sim = sim_of(program);
    state.ui_theme = "Windows";
    sim.window_open = true;
    prepare_simulation(state, sim);
    GuiDriver gui(program);
    gui.frames(3);

    const gui::ItemRecord* stop_switch = gui.find("sim_stop_on_collision");
    ASSERT_NE(stop_switch, nullptr);
    const std::string window_name = stop_switch->window;
    const auto sim_window = [&]() -> ImGuiWindow* {
        gui.context().make_current();
        return ImGui::FindWindowByName(window_name.c_str());
    };
    ASSERT_NE(sim_window(), nullptr);
    EXPECT_TRUE(sim_window()->Flags & ImGuiWindowFlags_NoTitleBar);

    glfwSetCursorPos(gui.window(), stop_switch->centre().x, stop_switch->centre().y);
    gui.frames(3);
    gui.context().make_current();
    const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    ASSERT_TRUE(tip != nullptr && tip->Active);
    const ImVec2 tip_min = tip->Pos;
    const ImVec2 tip_max{tip->Pos.x + tip->Size.x, tip->Pos.y + tip->Size.y};
    const render::Image shot = program.screenshot();
    keep(shot, "sim_window_light_tooltip.png");
    const InkContrast ink = ink_contrast(shot, tip_min, tip_max);
    EXPECT_GE(ink.ratio, 4.5) << "tooltip at " << tip_min.x << "," << tip_min.y;
    EXPECT_GT(ink.inked, 40);
    glfwSetCursorPos(gui.window(), 900.0, 700.0);

    GifRecorder& recorder = program.app.world().resource<GifRecorder>();
    for (const char* language : {"tr", "en", "de"}) {
        SCOPED_TRACE(language);
        state.language = language;
        gui.frames(3);
        const gui::ItemRecord* start = gui.find("sim_gif_start");
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(inside(*start, *sim_window())) << start->min.x << ".." << start->max.x;
        ASSERT_TRUE(gui.click("sim_gif_start"));
        ASSERT_TRUE(recorder.recording);
        gui.frames(6);
        const gui::ItemRecord* stop = gui.find("sim_gif_stop");
        ASSERT_NE(stop, nullptr);
        EXPECT_TRUE(inside(*stop, *sim_window())) << stop->min.x << ".." << stop->max.x;
        if (std::string(language) == "de") keep(program, "sim_window_gif_german.png");
        ASSERT_TRUE(gui.click("sim_gif_stop"));
        gui.frames(2);
        EXPECT_FALSE(recorder.recording);  // the save dialog was cancelled
    }
    state.language = "tr";
}

// At its default size of 320 × 420, after a collision, the simulation window shows its whole status
// and the first collision row with its "Git" inside the window and inside the status area, in English
// and German, readable against their ground; "Git" still puts the probe at the contact. The controls
// stand where they stood in the first frame after "Prepare", also when the step list opens.
TEST(SimulationScreen, TheDefaultSizeShowsTheStatusAndTheFirstCollisionRowInEveryLanguage) {
    PlannedBox box({branch_point(1, {40, 15, 10}, {1, 0, 0}, "normal")});
    Program& program = *box.program;
    AppStateRes& state = program.state();
    state.stylus_length = 5.0f;
    Simulation& sim = sim_of(program);
    sim.window_open = true;
    GuiDriver gui(program);
    gui.frames(3);

    // Prepared by its button, as a user does: Play stands in its place from the first frame on.
    ASSERT_TRUE(gui.click("sim_prepare"));
    ASSERT_EQ(sim.state, SimState::Paused);
    const gui::ItemRecord* play = gui.find("sim_play");
    ASSERT_NE(play, nullptr);
    const ImVec2 play_at = play->min;
    const auto play_stays = [&](const char* when) {
        const gui::ItemRecord* now = gui.find("sim_play");
        ASSERT_NE(now, nullptr) << when;
        EXPECT_EQ(now->min.x, play_at.x) << when;
        EXPECT_EQ(now->min.y, play_at.y) << when;
    };
    gui.frames(3);
    play_stays("after three frames");
    ASSERT_TRUE(gui.click("sim_step_list_toggle"));
    play_stays("with the step list shown");
    ASSERT_TRUE(gui.click("sim_step_list_toggle"));
    play_stays("with the step list hidden again");

    toggle_play(sim);
    for (int i = 0; i < 4000 && sim.state == SimState::Playing; ++i) program.app.update();
    ASSERT_EQ(sim.state, SimState::Paused);
    ASSERT_EQ(sim.collision_count, 1u);
    play_stays("after the collision");

    const gui::ItemRecord* stop_switch = gui.find("sim_stop_on_collision");
    ASSERT_NE(stop_switch, nullptr);
    const std::string window_name = stop_switch->window.substr(0, stop_switch->window.find('/'));
    const auto window_of = [&](const std::string& name) -> ImGuiWindow* {
        gui.context().make_current();
        return ImGui::FindWindowByName(name.c_str());
    };
    ImGuiWindow* window = window_of(window_name);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Size.x, 320.0f);
    EXPECT_EQ(window->Size.y, 420.0f);

    const CollisionEvent event = sim.collisions.front();
    const std::string row_note = fmt::format("{} · {} · X{:.2f} Y{:.2f} Z{:.2f}", step_kind_name(event.kind),
                                             event_reference(event), event.contact.x, event.contact.y, event.contact.z);
    glfwSetCursorPos(gui.window(), 900.0, 700.0);  // no hover text over the window
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        state.language = language;
        gui.frames(3);
        const render::Image shot = program.screenshot();
        keep(shot, (std::string("sim_window_default_size_") + language + ".png").c_str());
        for (const char* note : {"⏸ DURAKLATILDI", "⚠ {} ÇARPIŞMA OLAYI", "sim_event_go_0", "sim_step_list_toggle",
                                 "Kaynak: nokta planı · dünya koordinatlı yol"}) {
            SCOPED_TRACE(note);
            const std::string label = std::string(note) == "⚠ {} ÇARPIŞMA OLAYI" ? "⚠ 1 ÇARPIŞMA OLAYI" : note;
            const gui::ItemRecord* item = gui.find(label);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(inside(*item, *window)) << item->min.x << "," << item->min.y << " .. " << item->max.x << "," << item->max.y;
            // Inside the part of the status area that is in view, not scrolled away.
            const ImGuiWindow* area = window_of(item->window);
            ASSERT_NE(area, nullptr);
            EXPECT_TRUE(inside(*item, *area)) << item->window << ": " << item->max.y << " > " << area->Pos.y + area->Size.y;
        }
        const gui::ItemRecord* row = gui.find(row_note);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(inside(*row, *window_of(row->window)));
        const InkContrast ink = ink_contrast(shot, row->min, row->max);
        EXPECT_GE(ink.ratio, 4.5);
        EXPECT_GT(ink.inked, 40);
        const gui::ItemRecord* go = gui.find("sim_event_go_0");
        const InkContrast go_ink = ink_contrast(shot, go->min, go->max);
        EXPECT_GE(go_ink.ratio, 4.5);
        // The row reads in the language: no Turkish word of the row is left.
        const std::string shown = collision_row_text(event);
        for (const char* turkish : {"dokunma", "nokta", "satır", "yaklaşma"}) EXPECT_EQ(shown.find(turkish), std::string::npos) << shown;
    }
    ASSERT_TRUE(gui.click("sim_event_go_0"));
    EXPECT_EQ(sim.position, event.contact);
    EXPECT_EQ(sim.state, SimState::Paused);
    state.language = "tr";
}
