// The markers of collected clicks in the whole program under Xvfb: two clicks of a ring on the wall
// of a Ø10 hole in a 200 mm plate, seen from close by, show as small marks on the wall, not as a
// ball filling the hole. The screenshot is kept when VX_MARKERS_SHOT_DIR is set.
#include "tests/screen/program_harness.h"
#include "tests/screen/screen_probes.h"

#include "render_mesh/camera_control.h"
#include "render_mesh/temp_pick_markers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr float plate_side = 200.0f, plate_height = 20.0f, hole_radius = 5.0f;
constexpr Vec3 hole_axis{100.0f, 100.0f, 0.0f};

// A square plate with a through hole at its centre as an ASCII STL: top and bottom rings of quads
// from the hole's edge out to the square (the rays through the square's corners are among the
// 48 rays), the hole's wall and the four sides.
void write_holed_plate(const fs::path& file) {
    std::ofstream out(file);
    out << "solid plate\n";
    const auto tri = [&](Vec3 a, Vec3 b, Vec3 c) {
        out << "facet normal 0 0 0\nouter loop\n";
        for (const Vec3& v : {a, b, c}) out << "vertex " << v.x << " " << v.y << " " << v.z << "\n";
        out << "endloop\nendfacet\n";
    };
    constexpr int rays = 48;
    const float half = plate_side * 0.5f;
    const auto ray = [&](int i) {
        const double a = 2.0 * std::numbers::pi * i / rays;
        return std::pair{std::cos(a), std::sin(a)};
    };
    const auto edge = [&](int i, float z) {
        const auto [c, s] = ray(i);
        const double t = half / std::max(std::abs(c), std::abs(s));
        return Vec3{hole_axis.x + static_cast<float>(c * t), hole_axis.y + static_cast<float>(s * t), z};
    };
    const auto hole = [&](int i, float z) {
        const auto [c, s] = ray(i);
        return Vec3{hole_axis.x + hole_radius * static_cast<float>(c), hole_axis.y + hole_radius * static_cast<float>(s), z};
    };
    for (int i = 0; i < rays; ++i) {
        const int j = (i + 1) % rays;
        for (const float z : {0.0f, plate_height}) {
            const bool up = z > 0.0f;
            const Vec3 a = hole(i, z), b = hole(j, z), c = edge(j, z), d = edge(i, z);
            if (up) {
                tri(a, d, c), tri(a, c, b);
            } else {
                tri(a, c, d), tri(a, b, c);
            }
        }
        tri(hole(i, 0), hole(i, plate_height), hole(j, plate_height));
        tri(hole(i, 0), hole(j, plate_height), hole(j, 0));
        tri(edge(i, 0), edge(j, 0), edge(j, plate_height));
        tri(edge(i, 0), edge(j, plate_height), edge(i, plate_height));
    }
    out << "endsolid plate\n";
}

// The marks' pink (temp_pick_marker_material), told apart from the green or grey model, the pale
// background and the shadowed wall.
bool is_pick_marker_colour(Rgb c) { return c.r > 170 && c.g < 110 && c.b > 120; }

} // namespace

TEST(PickMarkersScreen, RingClicksOnASmallHoleWallStaySmallMarks) {
    const fs::path dir = fs::temp_directory_path() / ("vx_pick_markers_screen_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    write_holed_plate(dir / "plate.stl");
    {
        Program program(dir / "appdata");
        program.frames(2);
        program.open_model(dir / "plate.stl");
        ASSERT_TRUE(program.state().mesh.has_value());
        program.past_splash();
        AppStateRes& state = program.state();
        // Close to the hole, looking down into it at an angle.
        state.camera_yaw = -60.0f;
        state.camera_pitch = 55.0f;
        state.camera_distance = 60.0f;
        // The pivot, the hole's centre, moved left of it: the hole shows right of the circle window.
        state.camera_pan = -18.0f * screen_axes(state.camera_yaw, state.camera_pitch).right;
        state.pick_mode = PickMode::CircleInner;
        state.ring_is_inner = true;
        // Two clicks on the wall across the hole from the eye, 4 mm below the edge, where they are seen.
        const auto on_wall = [](float angle_deg) {
            const float a = angle_deg * std::numbers::pi_v<float> / 180.0f;
            return Vec3{hole_axis.x + hole_radius * std::cos(a), hole_axis.y + hole_radius * std::sin(a), 16.0f};
        };
        const Vec3 first = on_wall(55.0f), second = on_wall(115.0f);
        state.circle_picks = {first, second};
        state.circle_pick_normals = {Vec3{hole_axis.x, hole_axis.y, 16.0f} - first, Vec3{hole_axis.x, hole_axis.y, 16.0f} - second};
        program.frames(4);
        const render::Image shot = program.screenshot();
        ASSERT_EQ(shot.width, 1280u);
        if (const char* keep = std::getenv("VX_MARKERS_SHOT_DIR")) (void)render::write_png(shot, fs::path(keep) / "ring_clicks_in_hole.png");

        // The hole spans about 160 pixels here; a mark is a few pixels across, visible, and its
        // colour stands out from the model and the background.
        const auto [hx, hy] = on_screen(program, {hole_axis.x, hole_axis.y, 10.0f});
        const auto [ax, ay] = on_screen(program, {hole_axis.x + hole_radius, hole_axis.y, 10.0f});
        EXPECT_GT(std::hypot(ax - hx, ay - hy), 60.0) << "the hole is not seen from close by";
        EXPECT_GT(hx, 800) << "the hole lies under the circle window";
        for (const Vec3& click : {first, second}) {
            const int marked = count_near(program, shot, click, 30, is_pick_marker_colour);
            EXPECT_GT(marked, 8) << around(program, shot, click);
            EXPECT_LT(marked, 400) << around(program, shot, click);
        }
    }
    fs::remove_all(dir);
}
