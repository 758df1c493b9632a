// The viewport's reference scene in the whole program under Xvfb: the drilled box with the ground
// and grid under it, the origin axes and the work-offset triad at its front corner, and a scan over
// its top face coloured by distance.
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/scene.h"
#include "pointcloud/point_cloud.h"
#include "render_mesh/markers.h"
#include "render_mesh/mesh_handles.h"
#include "tests/screen/drilled_box_program.h"
#include "tests/screen/gui_driver.h"
#include "tests/screen/screen_probes.h"
#include "ui/viewport/view_cube_geometry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

void keep(const render::Image& shot, const char* name) {
    if (const char* dir = std::getenv("VX_SCENE_SCREEN_PNG_DIR")) (void)render::write_png(shot, fs::path(dir) / name);
}

// A screenshot that only a person looks at: taken in a run that keeps pictures, else not drawn.
void keep(Program& program, const std::string& name) {
    if (std::getenv("VX_SCENE_SCREEN_PNG_DIR") != nullptr) keep(program.screenshot(), name.c_str());
}

bool reddish(Rgb c) { return c.r > 170 && c.g < 110 && c.b < 110; }
bool bluish(Rgb c) { return c.b > 170 && c.r < 140 && c.b > c.g + 40; }
bool greenish(Rgb c) { return c.g > 150 && c.r < 140 && c.g > c.b + 40; }
bool amberish(Rgb c) { return c.r > 180 && c.g > 150 && c.b < 130; }
// A thinner-than-a-pixel rod only tints the pixels it crosses.
bool tinted_red(Rgb c) { return c.r - c.g > 60 && c.r - c.b > 60; }
bool tinted_blue(Rgb c) { return c.b - c.r > 60 && c.b - c.g > 40; }

// An ASCII scan of two patches over the box's top face (z = 20): 0.2 mm above it on the left (excess
// beyond the 0.05 mm tolerance: red) and 0.04 mm above it on the right (within: amber).
void write_scan(const fs::path& path) {
    std::vector<Vec3> points;
    for (float x = 2.0f; x <= 12.0f; x += 0.1f) {
        for (float y = 2.0f; y <= 28.0f; y += 0.1f) {
            points.push_back({x, y, 20.2f});
            points.push_back({x + 26.0f, y, 20.04f});
        }
    }
    std::ofstream out(path);
    out << "ply\nformat ascii 1.0\nelement vertex " << points.size()
        << "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    for (const Vec3& p : points) out << p.x << ' ' << p.y << ' ' << p.z << '\n';
}

struct BoxScene : DrilledBoxProgram {
    BoxScene() : DrilledBoxProgram("vx_scene_screen_test") {
        program->state().camera_distance = 170.0f;  // the whole part and the floor around it in view
        program->frames(2);
    }
};

} // namespace

TEST(SceneScreen, GroundGridUnderTheModelAndOffWhenSwitchedOff) {
    BoxScene scene;
    Program& program = *scene.program;
    AppStateRes& state = program.state();
    ASSERT_TRUE(state.show_ground);  // on by default
    program.frames(3);
    const render::Image with_ground = program.screenshot();
    keep(with_ground, "scene_ground.png");
    state.show_ground = false;
    program.frames(3);
    const render::Image without = program.screenshot();
    keep(without, "scene_no_ground.png");

    // Floor points around the part (z = 0) where the bare background shows without the ground:
    // with it, the plane and its grid lines cover them, and the grid makes them uneven.
    const Rgb clear = pixel(without, 1200, 600);  // an empty corner of the viewport
    int differing = 0, seen = 0;
    std::set<int> shades;
    for (float t = -100.0f; t <= 140.0f; t += 1.0f) {
        for (const Vec3 floor : {Vec3{t, -30.0f, 0.0f}, Vec3{-30.0f, t, 0.0f}}) {
            const auto [sx, sy] = on_screen(program, floor);
            if (sx < 380 || sx >= 1100 || sy < 130 || sy >= 640) continue;  // the free viewport, clear of the hint
            const Rgb a = pixel(with_ground, sx, sy), b = pixel(without, sx, sy);
            if (std::abs(clear.r - b.r) + std::abs(clear.g - b.g) + std::abs(clear.b - b.b) > 3) continue;  // the part
            ++seen;
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6) ++differing;
            shades.insert(a.r + a.g + a.b);
        }
    }
    EXPECT_GT(seen, 100);
    EXPECT_GT(differing, seen * 3 / 4);
    EXPECT_GT(shades.size(), 3u);

    // The view cube in the viewport's top right corner, its top face grey in the opening view (the
    // GUI toolkit reads the real pointer, so hovering is tested in the GUI harness).
    const ViewportArea& area = program.app.world().resource<MeshHandles>().viewport;
    const CubeScreenPoint spot = cube_to_screen(cube_view_basis(state.camera_yaw, state.camera_pitch),
                                                {area.right - 8.0f - 74.0f, area.top + 6.0f + 74.0f}, 28.8f, {0.5f, -0.5f, 1.0f});
    const Rgb top_face = pixel(without, static_cast<int>(spot.x), static_cast<int>(spot.y));
    EXPECT_TRUE(std::abs(top_face.r - top_face.b) < 16 && top_face.r > 150) << top_face;
}

TEST(SceneScreen, OriginAxesAndTriadAtTheWorkOffsetWithTheScanOverTheTop) {
    BoxScene scene;
    Program& program = *scene.program;
    AppStateRes& state = program.state();
    const render::Image plain = program.screenshot();

    state.wcs_origin = {40.0f, 0.0f, 20.0f};  // the front right corner of the top face
    state.wcs_zero_set = true;
    state.show_origin_axes = true;
    write_scan(scene.dir / "scan.ply");
    auto cloud = load_point_cloud(scene.dir / "scan.ply", *state.mesh);
    ASSERT_TRUE(cloud.has_value()) << cloud.error();
    state.point_cloud = std::move(*cloud);
    state.cloud_visible = true;
    state.cloud_revision += 1;
    program.frames(3);
    const render::Image shot = program.screenshot();
    keep(shot, "scene_axes_triad_scan.png");

    // Triad: 5 mm arrows (the 40 mm part gives 0.12 × 40 < 5); the middles of the heads.
    EXPECT_GT(count_near(program, shot, {44.5f, 0.0f, 20.0f}, 2, reddish), 3) << around(program, shot, {44.5f, 0.0f, 20.0f});
    EXPECT_GT(count_near(program, shot, {40.0f, 0.0f, 24.5f}, 2, bluish), 3) << around(program, shot, {40.0f, 0.0f, 24.5f});
    EXPECT_GT(count_near(program, shot, {40.0f, 4.5f, 20.0f}, 2, greenish), 3) << around(program, shot, {40.0f, 4.5f, 20.0f});
    // Origin axes: 120 mm each side of the zero point, far beyond the triad.
    EXPECT_GT(count_near(program, shot, {80.0f, 0.0f, 20.0f}, 2, tinted_red), 0) << around(program, shot, {80.0f, 0.0f, 20.0f});
    EXPECT_GT(count_near(program, shot, {40.0f, 0.0f, 60.0f}, 2, tinted_blue), 0) << around(program, shot, {40.0f, 0.0f, 60.0f});
    EXPECT_EQ(count_near(program, plain, {80.0f, 0.0f, 20.0f}, 2, tinted_red), 0) << around(program, plain, {80.0f, 0.0f, 20.0f});
    // The scan: red where it stands 0.2 mm proud, amber within the tolerance; the bare model is neither.
    EXPECT_GT(count_near(program, shot, {7.0f, 15.0f, 20.2f}, 3, reddish), 20) << around(program, shot, {7.0f, 15.0f, 20.2f});
    EXPECT_GT(count_near(program, shot, {33.0f, 15.0f, 20.04f}, 3, amberish), 20) << around(program, shot, {33.0f, 15.0f, 20.04f});
    EXPECT_EQ(count_near(program, plain, {7.0f, 15.0f, 20.0f}, 3, reddish), 0) << around(program, plain, {7.0f, 15.0f, 20.0f});

    // A quarter turn of the work offset about Z turns the triad, not the origin axes: X along +Y,
    // Y along −X.
    state.wcs_rz = 90.0f;
    program.frames(3);
    const render::Image turned = program.screenshot();
    keep(turned, "scene_triad_turned.png");
    EXPECT_GT(count_near(program, turned, {40.0f, 4.5f, 20.0f}, 2, reddish), 3) << around(program, turned, {40.0f, 4.5f, 20.0f});
    EXPECT_GT(count_near(program, turned, {35.5f, 0.0f, 20.0f}, 2, greenish), 3) << around(program, turned, {35.5f, 0.0f, 20.0f});
    EXPECT_GT(count_near(program, turned, {80.0f, 0.0f, 20.0f}, 2, tinted_red), 0) << around(program, turned, {80.0f, 0.0f, 20.0f});

    // Hidden, the scan leaves the top face to the model again.
    state.cloud_visible = false;
    state.cloud_revision += 1;
    program.frames(3);
    const render::Image hidden = program.screenshot();
    EXPECT_EQ(count_near(program, hidden, {7.0f, 15.0f, 20.2f}, 3, reddish), 0) << around(program, hidden, {7.0f, 15.0f, 20.2f});
}

namespace {

// The items the GUI drew in the last frame inside popup windows.
std::vector<gui::ItemRecord> popup_items(GuiDriver& gui) {
    std::vector<gui::ItemRecord> rows;
    for (const gui::ItemRecord& item : gui.context().item_log().last_frame()) {
        if (item.window.starts_with("##Popup")) rows.push_back(item);
    }
    return rows;
}

// Every row of the open popup lies inside the 1280 × 800 main window.
void expect_rows_inside_the_window(GuiDriver& gui, std::size_t at_least, const char* popup) {
    gui.frames(2);
    const std::vector<gui::ItemRecord> rows = popup_items(gui);
    EXPECT_GE(rows.size(), at_least) << popup;
    for (const gui::ItemRecord& row : rows) {
        EXPECT_TRUE(row.min.x >= 0 && row.min.y >= 0 && row.max.x <= 1280 && row.max.y <= 800)
            << popup << ": " << row.label << " at (" << row.min.x << ", " << row.min.y << ")–(" << row.max.x << ", "
            << row.max.y << ")";
    }
}

// The label of the open popup's row with the widget id `id` (the "###" part), empty when none.
std::string popup_row(GuiDriver& gui, std::string_view id) {
    for (const gui::ItemRecord& row : popup_items(gui)) {
        if (row.label.ends_with("###" + std::string(id))) return row.label;
    }
    return {};
}

} // namespace

// The toolbar at the viewport's lower right and the cube at its upper right open their popups at the
// window's right edge: every row must still lie in the window and take its click.
TEST(SceneScreen, NavigationToolbarOverTheModel) {
    DrilledBoxProgram box("vx_scene_navbar", SceneLook::Plain);  // the popups and their rows are looked at
    Program& program = *box.program;
    AppStateRes& state = program.state();
    GuiDriver gui(program);
    for (const auto& [language, theme] : {std::pair{"tr", "Windows"}, std::pair{"en", "Koyu"}, std::pair{"de", "Windows"}}) {
        SCOPED_TRACE(testing::Message() << language << " " << theme);
        state.language = language;
        state.ui_theme = theme;
        gui.frames(3);
        const std::string tag = std::string(language) + "_" + theme;

        ASSERT_TRUE(gui.click("##nav_grid"));
        expect_rows_inside_the_window(gui, 11, "grid popup");  // two switches, seven spacings
        keep(program, "navbar_grid_" + tag + ".png");
        for (const auto& [id, step] : {std::pair{"grid_step_5", 5.0f}, std::pair{"grid_step_100", 100.0f},
                                       std::pair{"grid_step_Oto", 0.0f}}) {
            ASSERT_TRUE(gui.click(popup_row(gui, id))) << id;
            EXPECT_FLOAT_EQ(state.grid_step_mm, step) << id;
        }
        state.show_edges = true;
        ASSERT_TRUE(gui.click(popup_row(gui, "edges_off")));
        EXPECT_FALSE(state.show_edges);
        state.show_edges = true;

        ASSERT_TRUE(gui.click("##nav_view_style"));  // closes the grid popup, opens this one
        expect_rows_inside_the_window(gui, 10, "view style popup");
        keep(program, "navbar_style_" + tag + ".png");
        state.model_opacity = 1.0f;
        ASSERT_TRUE(gui.click("##model_opacity"));  // the slider's middle
        EXPECT_NEAR(state.model_opacity, 0.55f, 0.1f);
        state.model_opacity = 1.0f;
        ASSERT_TRUE(gui.click(popup_row(gui, "render_mode_5")));
        EXPECT_EQ(state.render_mode, 5);
        state.render_mode = 0;
        ASSERT_TRUE(gui.click("##nav_view_style"));  // closed again
        gui.frames(2);
        EXPECT_TRUE(popup_items(gui).empty());

        ASSERT_TRUE(gui.click("##cube_options"));
        expect_rows_inside_the_window(gui, 14, "view cube popup");
        keep(program, "navbar_cube_menu_" + tag + ".png");
        ASSERT_TRUE(gui.click(popup_row(gui, "cube_size_128")));
        EXPECT_FLOAT_EQ(state.view_cube_size, 128.0f);
        state.view_cube_size = 0.0f;
        ASSERT_TRUE(gui.click("##cube_options"));
        gui.frames(2);
    }
    state.language = "tr";
}
