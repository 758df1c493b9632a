// From a model to a saved NC program in the whole program under Xvfb, driven through injected input:
// three clicks on the model's top face, then "KOD ÜRET" for a Siemens, a Fanuc and a Heidenhain sample
// machine, and the program saved from the code window through the scripted file dialog. The saved
// file must be the program the headless generator writes for the same plan, with the three touch
// points in it.
#include "codegen/generate_code.h"
#include "machine/sample_machines.h"
#include "nc_lang/nc_number.h"
#include "occt_import/test_shapes.h"
#include "platform/gui/gui_plugin.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/scene.h"
#include "platform/window/window.h"
#include "render_mesh/markers.h"
#include "sim/playback.h"
#include "sim/prepare.h"
#include "sim/simulation.h"
#include "tests/screen/program_harness.h"
#include "ui/code/code_window_actions.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <backends/imgui_impl_glfw.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// The program with the GUI's item log recording, so buttons are found by the label they were noted
// under, and clicks delivered to the GUI the way the window system delivers them.
struct DrivenProgram {
    Program program;
    explicit DrivenProgram(const fs::path& appdata) : program(appdata) {}

    gui::GuiContext& gui() { return *program.app.world().resource<gui::GuiState>().context; }
    GLFWwindow* window() {
        ecs::World& world = program.app.world();
        const auto main = world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
        return world.resource<window::WindowBackend>().native(main.entity);
    }
    void frames(int n) {
        gui().item_log().set_recording(true);
        for (int i = 0; i < n; ++i) {
            gui().item_log().begin_frame();
            program.app.update();
            gui().item_log().end_frame();
        }
    }
    const gui::ItemRecord* item(std::string_view label) { return gui().item_log().find(label); }
    // Pointer over the item, press, release: the GUI sees the click in the release frame.
    bool click(std::string_view label) {
        const gui::ItemRecord* found = item(label);
        if (!found) return false;
        const ImVec2 at = found->centre();
        glfwSetCursorPos(window(), at.x, at.y);
        auto& input = program.app.world().resource<window::WindowBackend>().input_collector();
        input.mouse_x = at.x;
        input.mouse_y = at.y;
        frames(2);
        gui().make_current();
        ImGui_ImplGlfw_MouseButtonCallback(window(), GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        frames(1);
        gui().make_current();
        ImGui_ImplGlfw_MouseButtonCallback(window(), GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        frames(2);
        return true;
    }
    std::optional<render::Vec2> on_screen(render::Vec3 p) {
        ecs::World& world = program.app.world();
        const auto camera = world.single<MainCamera, render::Transform, render::Projection>();
        return render::world_to_viewport(*world.get<render::Projection>(camera.entity),
                                         *world.get<render::Transform>(camera.entity), {1280.0f, 800.0f}, p);
    }
};

// A screenshot that only a person looks at: taken in a run that keeps pictures, else not drawn.
void keep(Program& program, const std::string& name) {
    if (const char* dir = std::getenv("VX_GENERATE_SCREEN_PNG_DIR")) (void)render::write_png(program.screenshot(), fs::path(dir) / name);
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sample machine of the control, with its position in the list.
std::size_t sample_index(const std::vector<Machine>& samples, std::string_view control) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i].control_unit == control) return i;
    }
    ADD_FAILURE() << "no sample for " << control;
    return 0;
}

} // namespace

TEST(GenerateProgramScreen, ThreeClickedPointsBecomeTheSavedProgramOfEachControl) {
    const fs::path dir = fs::temp_directory_path() / ("vx_generate_screen_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(occt_write_test_shape(TestShape::DrilledBox, TestShapeFormat::Step, (dir / "part.step").string()), "");

    DrivenProgram driven(dir / "appdata");
    Program& program = driven.program;
    driven.frames(2);
    program.plain_scene();  // the points are found by rays, the checks read the saved programs
    program.open_model(dir / "part.step");
    ASSERT_TRUE(program.state().mesh.has_value());
    program.past_splash();
    AppStateRes& state = program.state();
    PointGroup branch;
    branch.id = 1;
    branch.name = "Üst";
    branch.purpose = "measure";
    state.groups = {branch};
    state.next_feature_id = 2;
    state.active_group = 1;
    state.pick_mode = PickMode::Point;
    state.toolpath_detailed = true;  // touch dots and approach arrows
    driven.frames(3);

    // Three clicks on the top face (z = 20) of the 40 × 30 box, away from the hole at (20, 15).
    for (const render::Vec3 spot : {render::Vec3{8, 8, 20}, render::Vec3{33, 8, 20}, render::Vec3{32, 24, 20}}) {
        const auto at = driven.on_screen(spot);
        ASSERT_TRUE(at.has_value());
        program.click_at(at->x, at->y);
    }
    ASSERT_EQ(state.points.size(), 3u);
    for (const ProbePoint& p : state.points) EXPECT_NEAR(p.pos.z, 20.0f, 1e-3f);
    state.pick_mode = PickMode::Orbit;
    state.camera_distance = 120.0f;  // room for the approach arrows above the part
    driven.frames(3);
    keep(program, "points.png");

    std::vector<Machine> samples = sample_machines();
    for (Machine& m : samples) {
        if (m.probe_tool.empty()) m.probe_tool = "5";  // a Fanuc program calls the probe by number
    }
    state.machines = samples;
    for (const char* control : {"siemens", "fanuc", "heidenhain"}) {
        SCOPED_TRACE(control);
        state.active_machine = sample_index(samples, control);
        state.code_window_open = false;
        state.generated_code.reset();
        driven.frames(2);
        ASSERT_TRUE(driven.click("generate_code"));
        ASSERT_TRUE(state.generated_code.has_value());
        if (state.show_generation_messages) {
            keep(program, std::string("messages_") + control + ".png");
            ASSERT_TRUE(driven.click("messages_open_anyway"));
        }
        ASSERT_TRUE(state.code_window_open);
        driven.frames(3);
        ASSERT_NE(driven.item("code_save_file"), nullptr);
        keep(program, std::string("code_window_") + control + ".png");

        const std::string extension(program_file_type(state.active_machine_record()).extension);
        const fs::path target = dir / ("VELMORANDIX." + extension);
        program.dialogs->file_answers.push_back(target);
        ASSERT_TRUE(driven.click("code_save_file"));
        ASSERT_TRUE(fs::exists(target));

        // The oracle: the headless generator on a copy of the same state.
        AppStateRes headless = state;
        headless.generated_code.reset();
        headless.saved_code.reset();
        ASSERT_TRUE(generate_code(headless));
        const std::string saved = file_text(target);
        EXPECT_EQ(saved, *headless.generated_code);
        const ControlKind kind = control_kind(control);
        for (const ProbePoint& p : state.points) {
            const std::string x = *fmt_nc_address_number(kind, p.pos.x);
            const std::string y = *fmt_nc_address_number(kind, p.pos.y);
            EXPECT_NE(saved.find("X" + x + " Y" + y), std::string::npos) << "X" << x << " Y" << y;
        }
        if (std::string(control) == "heidenhain") EXPECT_TRUE(fs::exists(dir / "VELMORANDIX.A"));
    }

    // The simulation standing on a step of the second point: the code view shows its lines.
    Simulation& sim = program.app.world().resource<Simulation>();
    sim.window_open = true;
    prepare_simulation(state, sim);
    for (std::size_t k = 0; k < sim.steps.size(); ++k) {
        if (sim.steps[k].point_id == state.points[1].id) {
            seek_step(sim, k + 1);
            break;
        }
    }
    driven.frames(3);
    ASSERT_EQ(driven.item("code_editor"), nullptr);  // read-only while a step is current
    keep(program, "code_highlight.png");
    sim.window_open = false;
    driven.frames(2);

    // The toolpath over the model, with the code window out of the way.
    state.code_window_open = false;
    driven.frames(3);
    keep(program, "toolpath.png");

    // Points that collided: the button asks first, over the viewport; "Vazgeç" only closes.
    state.collision_point_ids = {state.points[0].id, state.points[2].id};
    state.program_collision_lines = {27, 28};  // and header lines that dive into the part
    driven.frames(2);
    ASSERT_TRUE(driven.click("generate_code"));
    ASSERT_TRUE(state.collision_confirm_open);
    driven.frames(2);
    keep(program, "collision_confirm.png");
    ASSERT_TRUE(driven.click("collision_cancel"));
    EXPECT_FALSE(state.collision_confirm_open);
    fs::remove_all(dir);
}
