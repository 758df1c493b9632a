// The viewport's highlights and measuring aids over the drilled box in the whole program under
// Xvfb (hovered face, feature edges, the preview of a recognised cylinder and sphere, a DXF drawing,
// the distance dimension and the axes of a tilted branch), and GIF recordings of the viewport and
// of the simulation read back with giflib (the failures of encoding and writing are tested headless). Screenshots are kept when VX_VIEWPORT_SCREEN_PNG_DIR is set.
#include "plan/active_frame.h"
#include "i18n/translate.h"
#include "recorder/gif_recorder.h"
#include "render_mesh/feature_preview.h"
#include "render_mesh/mesh_handles.h"
#include "render_mesh/model_bounds.h"
#include "sim/prepare.h"
#include "sim/simulation.h"
#include "tests/screen/drilled_box_program.h"
#include "tests/screen/gui_driver.h"
#include "tests/screen/screen_probes.h"
#include "ui/shell/settings_actions.h"

#include <gif_lib.h>
#include <imgui_internal.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {

void keep(const render::Image& shot, const char* name) {
    if (const char* dir = std::getenv("VX_VIEWPORT_SCREEN_PNG_DIR")) (void)render::write_png(shot, fs::path(dir) / name);
}

int lightness(Rgb c) { return c.r + c.g + c.b; }
bool bluish(Rgb c) { return c.b > 150 && c.b > c.r + 60; }
bool reddish(Rgb c) { return c.r > 150 && c.r > c.g + 60 && c.r > c.b + 60; }
bool greenish(Rgb c) { return c.g > 110 && c.g > c.r + 40 && c.g > c.b + 30; }
bool orange(Rgb c) { return c.r > 200 && c.g > 80 && c.g < 170 && c.b < 90; }
bool cyan_tint(Rgb c) { return c.g > c.r + 25 && c.b > c.r + 25; }

// Moves the pointer the viewport systems read to the model point's spot.
void point_at(Program& program, const Vec3& p) {
    const auto [x, y] = on_screen(program, p);
    auto& input = program.app.world().resource<window::WindowBackend>().input_collector();
    input.mouse_x = static_cast<float>(x);
    input.mouse_y = static_cast<float>(y);
    program.frames(4);
}

void click_model(Program& program, const Vec3& p) {
    const auto [x, y] = on_screen(program, p);
    program.click_at(static_cast<float>(x), static_cast<float>(y));
}

struct DecodedGif {
    int frames = -1, width = 0, height = 0;
};
DecodedGif read_gif(const fs::path& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    DecodedGif d;
    if (!gif) return d;
    if (DGifSlurp(gif) == GIF_OK) d = {gif->ImageCount, gif->SWidth, gif->SHeight};
    DGifCloseFile(gif, &error);
    return d;
}

// Frames until the recorder has handed its file over (the worker's outcome logged).
void wait_for_gif(Program& program) {
    auto& recorder = program.app.world().resource<GifRecorder>();
    for (int i = 0; i < 600 && recorder.encoding; ++i) program.frames(1);
    EXPECT_FALSE(recorder.encoding);
}

// The frame count the record system logged when it handed the frames to the encoder.
int encoded_frame_count(const AppStateRes& state) {
    static const std::regex pattern("GIF kodlanıyor \\((\\d+) kare\\)…");
    int n = -1;
    std::smatch m;
    for (const LogEntry& e : state.log) {
        if (std::regex_match(e.text, m, pattern)) n = std::stoi(m[1]);
    }
    return n;
}

bool logged(const AppStateRes& state, const std::string& text) {
    return std::any_of(state.log.begin(), state.log.end(), [&](const LogEntry& e) { return e.text == text; });
}

} // namespace

TEST(ViewportScreen, HighlightsEdgesPreviewsAndMeasuringAidsOverTheModel) {
    DrilledBoxProgram box("vx_viewport_screen");
    Program& program = *box.program;
    AppStateRes& state = program.state();
    state.camera_distance = 110.0f;
    state.show_ground = false;
    program.frames(3);

    // Feature edges: the top front edge turns dark with the switch on.
    state.show_edges = false;
    program.frames(3);
    const render::Image plain = program.screenshot();
    state.show_edges = true;
    program.frames(3);
    const render::Image edged = program.screenshot();
    keep(edged, "viewport_edges.png");
    int darker = 0, probes = 0;
    for (float t = 4.0f; t <= 36.0f; t += 2.0f) {
        const auto [x, y] = on_screen(program, {t, 0.0f, 20.0f});
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy) best = std::max(best, lightness(pixel(plain, x, y + dy)) - lightness(pixel(edged, x, y + dy)));
        ++probes;
        if (best > 90) ++darker;
    }
    // Where the front edge meets the silhouette its line and the darker side face blend: most probes,
    // not all, see it darker (11 of 17 with the part framed in the free viewport).
    EXPECT_GT(darker, probes * 3 / 5) << darker << " of " << probes;

    // The hovered face: the whole top face tinted blue, also far from the pointer.
    state.face_highlight = true;
    point_at(program, {6.0f, 24.0f, 20.0f});
    ASSERT_TRUE(state.hovered_face.has_value());
    const render::Image hovered = program.screenshot();
    keep(hovered, "viewport_hovered_face.png");
    for (const Vec3 p : {Vec3{34.0f, 6.0f, 20.0f}, Vec3{8.0f, 8.0f, 20.0f}}) {
        const auto [x, y] = on_screen(program, p);
        const Rgb before = pixel(edged, x, y), after = pixel(hovered, x, y);
        EXPECT_GT(after.b - after.r, before.b - before.r + 25) << before << " → " << after;
    }

    // The preview of the recognised hole: a cyan ring on the far wall of the hole under the pointer.
    state.face_highlight = false;
    state.pick_mode = PickMode::AutoDetect;
    const Vec3 wall{20.0f - 3.5355f, 15.0f + 3.5355f, 18.5f};
    point_at(program, wall);
    ASSERT_TRUE(state.hover_fit.has_value());
    ASSERT_TRUE(std::holds_alternative<FitCylinder>(*state.hover_fit));
    EXPECT_EQ(program.app.world().query<FeaturePreviewMarker>().size(), 1u);
    const render::Image ring = program.screenshot();
    keep(ring, "viewport_preview_cylinder.png");
    EXPECT_GT(count_near(program, ring, wall, 2, cyan_tint), 4) << around(program, ring, wall);
    EXPECT_EQ(count_near(program, edged, wall, 2, cyan_tint), 0) << around(program, edged, wall);
    state.pick_mode = PickMode::Orbit;

    // A DXF drawing over the top face: a circle of radius 12 around the hole, orange.
    const fs::path dxf = box.dir / "profile.dxf";
    std::ofstream(dxf) << "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n20\n20\n15\n30\n0\n40\n12\n0\nLINE\n8\n0\n10\n-5\n20\n-4\n30\n0\n11\n45\n21\n-4\n31\n0\n0\nENDSEC\n0\nEOF\n";
    program.dialogs->file_answers.push_back(dxf);
    load_dxf(state, *program.dialogs);
    ASSERT_TRUE(state.dxf_drawing.has_value());
    program.frames(3);
    const render::Image drawing = program.screenshot();
    keep(drawing, "viewport_dxf.png");
    int orange_spots = 0;
    for (int k = 0; k < 12; ++k) {
        const float a = static_cast<float>(k) * 0.5236f;
        if (count_near(program, drawing, {20.0f + 12.0f * std::cos(a), 15.0f + 12.0f * std::sin(a), 20.0f}, 2, orange) > 0) ++orange_spots;
    }
    EXPECT_GE(orange_spots, 10);
    EXPECT_GT(count_near(program, drawing, {20.0f, -4.0f, 20.0f}, 2, orange), 0) << around(program, drawing, {20.0f, -4.0f, 20.0f});
    state.dxf_visible = false;

    // The distance tool: two clicks on the top face, the dimension between them with its label.
    state.pick_mode = PickMode::Distance;
    click_model(program, {4.0f, 4.0f, 20.0f});
    click_model(program, {36.0f, 26.0f, 20.0f});
    ASSERT_EQ(state.distance_points.size(), 2u);
    program.frames(2);
    const render::Image dimension = program.screenshot();
    keep(dimension, "viewport_dimension.png");
    const Vec3 a = state.distance_points[0], b = state.distance_points[1];
    for (const float t : {0.2f, 0.8f}) {
        const Vec3 p = a + (b - a) * t;
        EXPECT_GT(count_near(program, dimension, p, 2, bluish), 0) << around(program, dimension, p);
    }
    const auto [mx, my] = on_screen(program, (a + b) * 0.5f);
    int box_pixels = 0, ink = 0;
    for (int y = my - 10; y <= my; ++y) {
        for (int x = mx + 10; x <= mx + 60; ++x) {
            const Rgb c = pixel(dimension, x, y);
            if (c.r > 238 && c.g > 238 && c.b > 238) ++box_pixels;
            if (c.b > c.r + 40 && c.r < 90) ++ink;
        }
    }
    EXPECT_GT(box_pixels, 150);
    EXPECT_GT(ink, 10);
    state.pick_mode = PickMode::Orbit;
    state.distance_points.clear();

    // The axes of a 5-axis branch tilted towards +Y, selected in the plan.
    PointGroup tilted;
    tilted.id = 9;
    tilted.name = "Eğik";
    tilted.axis_mode = "5";
    tilted.frame_pivot = Float3{20.0f, 4.0f, 20.0f};
    tilted.frame_axis = Float3{0.0f, -0.6f, 0.8f};
    state.groups.push_back(tilted);
    state.params.frame_mode = "cycle800";
    state.selection = Selection{6, 9};
    state.camera_distance = 60.0f;
    program.frames(3);
    const std::optional<ActiveFrame> frame = resolve_active_frame(state);
    ASSERT_TRUE(frame.has_value());
    const render::Image axes = program.screenshot();
    keep(axes, "viewport_frame_axes.png");
    const float length = 5.0f;  // 0.12 × 40 is below the floor
    const Vec3 o = frame->origin;
    EXPECT_GT(count_near(program, axes, o + frame->x_axis * (0.6f * length), 2, reddish), 0) << around(program, axes, o + frame->x_axis * 3.0f);
    EXPECT_GT(count_near(program, axes, o + frame->y_axis * (0.6f * length), 2, greenish), 0) << around(program, axes, o + frame->y_axis * 3.0f);
    EXPECT_GT(count_near(program, axes, o + frame->z_axis * (0.6f * length), 2, bluish), 0) << around(program, axes, o + frame->z_axis * 3.0f);
    EXPECT_EQ(count_near(program, dimension, o + frame->z_axis * (0.6f * length), 2, bluish), 0);
    state.selection.reset();

    // A sphere opened in the same program: its preview covers it in cyan. The plan is emptied first,
    // so that opening a model asks nothing about unsaved changes.
    state.points.clear();
    state.groups.clear();
    state.active_group.reset();
    state.distance_points.clear();
    ASSERT_EQ(occt_write_test_shape(TestShape::Sphere, TestShapeFormat::Step, (box.dir / "ball.step").string()), "");
    program.open_model(box.dir / "ball.step");
    state.camera_distance = 80.0f;
    state.pick_mode = PickMode::AutoDetect;
    program.frames(3);
    const Vec3 centre{5.0f, -3.0f, 7.0f};
    const Vec3 towards_eye = normalized_or_zero(from_render(
        program.app.world().get<render::Transform>(program.app.world().single<MainCamera>().entity)->translation) - centre);
    const Vec3 on_ball = centre + towards_eye * 12.0f;
    const render::Image bare = program.screenshot();
    point_at(program, on_ball);
    ASSERT_TRUE(state.hover_fit.has_value());
    ASSERT_TRUE(std::holds_alternative<FitSphere>(*state.hover_fit));
    const render::Image ball = program.screenshot();
    keep(ball, "viewport_preview_sphere.png");
    const Vec3 rim = centre + normalized_or_zero(cross(towards_eye, {0, 0, 1})) * 10.0f;
    EXPECT_GT(count_near(program, ball, rim, 2, cyan_tint), 10) << around(program, ball, rim);
    EXPECT_EQ(count_near(program, bare, rim, 2, cyan_tint), 0) << around(program, bare, rim);
}

TEST(ViewportScreen, GifRecordingsOfTheViewportAndTheSimulation) {
    DrilledBoxProgram box("vx_viewport_gif", SceneLook::Plain);  // frame counts, sizes and files are looked at
    Program& program = *box.program;
    AppStateRes& state = program.state();
    GuiDriver gui(program);
    auto& recorder = program.app.world().resource<GifRecorder>();

    // The viewport's button: start, a few frames, stop, save.
    ASSERT_TRUE(gui.click("viewport_gif"));
    EXPECT_TRUE(recorder.recording);
    gui.frames(9);
    program.dialogs->file_answers.push_back(box.dir / "view.gif");
    ASSERT_TRUE(gui.click("viewport_gif"));
    wait_for_gif(program);
    const DecodedGif view = read_gif(box.dir / "view.gif");
    EXPECT_GE(view.frames, 3);
    EXPECT_EQ(view.frames, encoded_frame_count(state));
    EXPECT_EQ(view.width, 800);  // 1280 × 800 scaled to 800 wide
    EXPECT_EQ(view.height, 500);
    EXPECT_TRUE(logged(state, "GIF kaydedildi: " + (box.dir / "view.gif").string()));
    ASSERT_FALSE(program.dialogs->save_requests.empty());
    // Proposed from the project (the part file here, the project being unsaved), the program's own
    // word in the interface language.
    EXPECT_EQ(program.dialogs->save_requests.back().suggested_name, "part_" + tr("simulasyon") + ".gif");

    // The simulation window's control while the plan plays.
    ASSERT_TRUE(plan_fanuc_branch(state, {branch_point(1, {8.0f, 8.0f, 20.0f}, {0.0f, 0.0f, 1.0f}, "-Z")}));
    Simulation& sim = program.app.world().resource<Simulation>();
    sim.window_open = true;
    prepare_simulation(state, sim);
    ASSERT_EQ(sim.state, SimState::Paused);
    // The window settles its controls under the measured status area within a frame or two, as it
    // does before a user can reach for them.
    gui.frames(3);
    ASSERT_TRUE(gui.click("sim_gif_start"));
    EXPECT_TRUE(recorder.recording);
    sim.state = SimState::Playing;
    gui.frames(9);
    if (std::getenv("VX_VIEWPORT_SCREEN_PNG_DIR") != nullptr) keep(program.screenshot(), "viewport_sim_recording.png");
    // Held still, so the stop button does not move between finding it and clicking it (the panel
    // changes its layout when the playback finishes).
    if (sim.state == SimState::Playing) sim.state = SimState::Paused;
    gui.frames(2);
    program.dialogs->file_answers.push_back(box.dir / "sim.gif");
    ASSERT_TRUE(gui.click("sim_gif_stop"));
    EXPECT_FALSE(recorder.recording);
    wait_for_gif(program);
    const DecodedGif played = read_gif(box.dir / "sim.gif");
    EXPECT_GE(played.frames, 3);
    EXPECT_EQ(played.frames, encoded_frame_count(state));
    EXPECT_EQ(played.width, 800);
    EXPECT_TRUE(logged(state, "GIF kaydedildi: " + (box.dir / "sim.gif").string()));
}

// The status hint, the navigation toolbar and the left panel never overlap, from 640 × 400 to a
// window as large as the screen (no window manager under Xvfb maximises), in German, whose hints
// are the longest; and the model opened there is framed in what the panels leave free.
TEST(ViewportScreen, HintToolbarAndLeftPanelKeepClearAtEveryWindowSize) {
    DrilledBoxProgram box("vx_viewport_layout_screen", SceneLook::Plain);
    Program& program = *box.program;
    AppStateRes& state = program.state();
    state.language = "de";
    state.pick_mode = PickMode::Point;  // a long hint with its second line of mouse help
    GuiDriver gui(program);
    struct Size {
        const char* name;
        int width, height;
    };
    for (const Size size : {Size{"640x400", 640, 400}, Size{"900x700", 900, 700}, Size{"maximised", 1920, 1080}}) {
        SCOPED_TRACE(size.name);
        glfwSetWindowSize(gui.window(), size.width, size.height);
        gui.frames(6);
        const ViewportArea& free = program.app.world().resource<MeshHandles>().viewport;
        const gui::ItemRecord* first = gui.find("##nav_orbit");
        const gui::ItemRecord* last = gui.find("##nav_grid");
        ASSERT_TRUE(first && last);
        const float nav_left = std::min(first->min.x, last->min.x), nav_right = std::max(first->max.x, last->max.x);
        const float nav_top = std::min(first->min.y, last->min.y), nav_bottom = std::max(first->max.y, last->max.y);
        // Inside the free viewport: right of the left panel, above the console.
        EXPECT_LE(nav_right, free.right);
        EXPECT_LE(nav_bottom, free.bottom);
        gui.context().make_current();
        const ImGuiWindow* hint = ImGui::FindWindowByName("###velmorandix_hint");
        const bool room_for_hint = free.bottom - free.top > 250.0f;
        if (!room_for_hint && !(hint && hint->Active)) {  // left out where it has no room
            EXPECT_GE(nav_left, free.left);
            keep(program.screenshot(), (std::string("viewport_layout_de_") + size.name + ".png").c_str());
            continue;
        }
        ASSERT_TRUE(hint && hint->Active);
        const ImVec2 hint_min = hint->Pos, hint_max{hint->Pos.x + hint->Size.x, hint->Pos.y + hint->Size.y};
        EXPECT_GE(nav_left, free.left);
        EXPECT_GE(hint_min.x, free.left);
        EXPECT_LE(hint_max.x, free.right);
        EXPECT_GE(hint_min.y, free.top);
        // The hint beside or above the toolbar, never over it.
        const bool apart = hint_max.x <= nav_left || hint_max.y <= nav_top;
        EXPECT_TRUE(apart) << "hint " << hint_min.x << "," << hint_min.y << " – " << hint_max.x << "," << hint_max.y
                           << "; toolbar " << nav_left << "," << nav_top << " – " << nav_right << "," << nav_bottom;
        keep(program.screenshot(), (std::string("viewport_layout_de_") + size.name + ".png").c_str());
    }
}
