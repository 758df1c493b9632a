// The model in the free viewport, frame by frame as the program runs them (the GUI pass, then the
// hover and the camera): "Sığdır", the home view and an opened model stay framed through zoom
// steps, turns, a view-cube click, a window resize and the opening of a smaller model; and "Dik
// bak" on its pointer road, from the model to its button.
#include "tests/ui/shell_fixture.h"

#include "picking/hover.h"
#include "platform/render/camera.h"
#include "render_mesh/camera_control.h"
#include "render_mesh/model_bounds.h"
#include "ui/viewport/view_cube_geometry.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An ASCII STL box from the origin to (x, y, z).
std::string box_stl(float x, float y, float z) {
    const float v[8][3] = {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::string text = "solid box\n";
    for (const auto& t : f) {
        text += "facet normal 0 0 0\nouter loop\n";
        for (int i : t) text += "vertex " + std::to_string(v[i][0]) + " " + std::to_string(v[i][1]) + " " + std::to_string(v[i][2]) + "\n";
        text += "endloop\nendfacet\n";
    }
    return text + "endsolid box\n";
}

struct ProgramShell : Shell {
    fs::path dir = fs::temp_directory_path() / ("vx_framing_" + std::to_string(::getpid()));
    std::optional<FreeViewport> camera_saw;
    HoverMemory hover_memory;

    ProgramShell() {
        fs::create_directories(dir);
        std::ofstream(dir / "plate.stl") << box_stl(400, 250, 30);
        std::ofstream(dir / "washer.stl") << box_stl(30, 30, 4);
        for (int i = 0; i < 3; ++i) step();
    }
    ~ProgramShell() { fs::remove_all(dir); }

    render::Vec2 window() const { return {state.free_viewport->window_width, state.free_viewport->window_height}; }
    render::Projection projection() const {
        return projection_update(render::PerspectiveProjection{}, state, model_bounds(state))
            .value_or(render::PerspectiveProjection{});
    }
    render::Transform camera() const { return camera_transform(camera_pose(state, model_bounds(state))); }

    // The hover system's frame: the pointer's ray through the camera as it stands.
    void hover() {
        HoverFrame frame;
        const ImVec2 p = ImGui::GetIO().MousePos;
        if (ImGui::IsMousePosValid()) frame.pointer = ScreenPoint{p.x, p.y};
        frame.gui_has_pointer = frame.pointer_over_gui_area = ImGui::GetIO().WantCaptureMouse;
        const render::Transform t = camera();
        frame.camera = CameraFrame{from_render(t.translation), from_render(render::rotate(t.rotation, {1, 0, 0})),
                                   from_render(render::rotate(t.rotation, {0, 1, 0}))};
        if (frame.pointer) {
            if (const auto ray = render::viewport_to_world(projection(), t, window(), {p.x, p.y})) {
                frame.ray = CursorRay{from_render(ray->origin), from_render(ray->direction)};
            }
        }
        hover_frame(state, hover_memory, frame);
    }
    // The camera system's frame, with a right-button drag of `turn_dx` points when asked.
    void move_camera(float turn_dx) {
        CameraInput input;
        input.delta_seconds = 1.0f / 60.0f;
        input.previous_viewport = camera_saw;
        input.window_height = state.free_viewport->window_height;
        input.right_held = turn_dx != 0.0f;
        input.motion_dx = turn_dx;
        update_camera_state(state, model_bounds(state), input);
        camera_saw = state.free_viewport;
    }
    void program_frame(float turn_dx = 0.0f) {
        draw();
        hover();
        move_camera(turn_dx);
    }
    void step(float turn_dx = 0.0f) {
        harness.frame([&] { program_frame(turn_dx); });
    }
    bool click(std::string_view label) {
        return harness.click(label, [&] { program_frame(); });
    }
    void settle() {
        for (int i = 0; i < 30; ++i) step();  // a turn takes 0.35 s
    }
    void open(const char* file) {
        dialogs.file_answers.push_back(dir / file);
        ASSERT_TRUE(click("tool_open"));
        settle();
        ASSERT_TRUE(state.mesh.has_value());
        ASSERT_EQ(state.model_name, file);
    }
};

// Where a cube-space point lies on the screen in the cube drawn last frame.
ImVec2 cube_point(const ProgramShell& shell, Vec3 p) {
    const gui::ItemRecord* cube = shell.harness.find_item("##view_cube");
    EXPECT_NE(cube, nullptr);
    if (!cube) return {};
    const CubeViewBasis view = cube_view_basis(shell.state.camera_yaw, shell.state.camera_pitch);
    const CubeScreenPoint at = cube_to_screen(view, {cube->centre().x, cube->centre().y}, 0.3f * 96.0f, p);
    return {at.x, at.y};
}

// The model's bounding box as the camera draws it lies inside the free viewport, its centre at
// the free viewport's centre.
void expect_framed(const ProgramShell& shell, const std::string& after) {
    SCOPED_TRACE(after);
    const FreeViewport& free = *shell.state.free_viewport;
    const auto box = *model_bounds(shell.state);
    const auto at = [&](Vec3 p) {
        return render::world_to_viewport(shell.projection(), shell.camera(), shell.window(), to_render(p));
    };
    const auto centre = at(box_centre(box));
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 0.5f * (free.left + free.right), 3.0f);
    EXPECT_NEAR(centre->y, 0.5f * (free.top + free.bottom), 3.0f);
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                     corner & 4 ? box.max.z : box.min.z};
        const auto drawn = at(p);
        ASSERT_TRUE(drawn.has_value());
        EXPECT_GE(drawn->x, free.left);
        EXPECT_LE(drawn->x, free.right);
        EXPECT_GE(drawn->y, free.top);
        EXPECT_LE(drawn->y, free.bottom);
    }
}

} // namespace

TEST(FramingGui, TheModelStaysFramedInTheFreeViewport) {
    ProgramShell shell;
    shell.open("plate.stl");
    expect_framed(shell, "opened");
    ASSERT_TRUE(shell.click("##nav_fit"));
    expect_framed(shell, "Sığdır");
    for (const char* zoom : {"##nav_zoom_out", "##nav_zoom_out", "##nav_zoom_in", "##nav_zoom_in"}) {
        ASSERT_TRUE(shell.click(zoom));
        expect_framed(shell, zoom);
    }
    shell.step(450.0f);  // a right-button drag: 180° round
    shell.settle();
    expect_framed(shell, "turned half round");
    shell.step(-100.0f);
    expect_framed(shell, "turned by 40°");
    shell.harness.click_at(cube_point(shell, {0, 0, 1}), [&] { shell.program_frame(); });  // "ÜST"
    shell.settle();
    expect_framed(shell, "view cube's top");
    ASSERT_TRUE(shell.click("##cube_home"));
    shell.settle();
    expect_framed(shell, "view cube home");
    shell.harness.set_display_size({1000, 640});
    shell.settle();
    expect_framed(shell, "window made smaller");
    shell.harness.set_display_size({1600, 900});
    shell.settle();
    expect_framed(shell, "window made larger");
    shell.open("washer.stl");
    expect_framed(shell, "a smaller model opened after the fit");
}

// The pointer rests on the plate's top, then crosses the background and the toolbar to "Dik bak"
// over several frames: the view turns to face the top. A pointer that never rested on the model
// finds nothing, and the user is told.
TEST(FramingGui, LookAtFacesTheSurfaceThePointerLastRestedOn) {
    ProgramShell shell;
    shell.open("plate.stl");
    const auto top = render::world_to_viewport(shell.projection(), shell.camera(), shell.window(), {200, 125, 30});
    ASSERT_TRUE(top.has_value());
    const gui::ItemRecord* button = shell.harness.find_item("##nav_look_at");
    ASSERT_NE(button, nullptr);
    const ImVec2 target{(button->min.x + button->max.x) / 2, (button->min.y + button->max.y) / 2};
    shell.harness.move_mouse({top->x, top->y});
    for (int i = 0; i < 6; ++i) shell.step();  // it rests on the top
    for (int i = 1; i <= 10; ++i) {  // then goes over the plate's front and the background
        const float s = static_cast<float>(i) / 10.0f;
        shell.harness.move_mouse({top->x + s * (target.x - top->x), top->y + s * (target.y - top->y)});
        shell.step();
    }
    ASSERT_TRUE(shell.click("##nav_look_at"));
    ASSERT_TRUE(shell.state.camera_transition.has_value());
    EXPECT_NEAR(shell.state.camera_transition->to_pitch, 89.9f, 0.01f);

    ProgramShell beside;
    beside.open("plate.stl");
    const FreeViewport& free = *beside.state.free_viewport;
    beside.harness.move_mouse({free.left + 5, free.top + 5});  // the background at the viewport's corner
    beside.step();
    const std::size_t logged = beside.state.log.size();
    ASSERT_TRUE(beside.click("##nav_look_at"));
    EXPECT_FALSE(beside.state.camera_transition.has_value());
    ASSERT_GT(beside.state.log.size(), logged);
    EXPECT_EQ(beside.state.log.back().level, LogLevel::Warning);
}
