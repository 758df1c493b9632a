// The reference plan of the golden programs: a 100 × 80 × 30 mm block measured on every sample
// machine. Shared by the golden program test and the tests that read the golden programs back.
#pragma once
#include "app/app_state.h"
#include "tests/plan/plan_fixtures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

namespace golden_programs {

using namespace plan_fixtures;

inline const std::filesystem::path golden_dir{VX_GOLDEN_DIR};

inline ProbePoint probe(std::uint64_t id, Vec3 pos, Vec3 normal, const char* dir, std::uint64_t branch_id) {
    return in_branch(point(id, pos, normal, dir), branch_id);
}

inline PointGroup measured(std::uint64_t id, const char* name) {
    PointGroup g = branch(id, "measure", name);
    g.report_enabled = true;
    return g;
}

// A 100 × 80 × 30 mm block with a Ø20 hole at (50, 40) and a 45° chamfer along its right top edge:
// the top plane, the hole, the block's width in X, a corner work offset and, on a 5-axis machine, a
// point on the chamfer measured in its own tilted plane.
inline AppStateRes reference_plan(const Machine& machine) {
    AppStateRes s;
    s.machines = {machine};
    s.active_machine = 0;
    s.params.frame_mode = "cycle800";
    s.params.tool_mode = "number";
    s.params.tool_value = "30";
    s.mesh = model_with_box({0, 0, 0}, {100, 80, 30});

    PointGroup top = measured(1, "Üst yüzey");
    top.tol_alarm = true;
    s.groups.push_back(top);
    PlaneFeature plane;
    plane.id = 101;
    plane.name = "Düzlem 1";
    s.planes.push_back(plane);
    for (const auto& [id, x, y] : {std::tuple{1, 20.0f, 20.0f}, std::tuple{2, 80.0f, 20.0f}, std::tuple{3, 50.0f, 65.0f}}) {
        ProbePoint p = probe(id, {x, y, 30}, {0, 0, 1}, "-Z", 1);
        p.feature_id = 101;
        s.points.push_back(p);
    }

    s.groups.push_back(measured(2, "Delik"));
    CircleFeature hole;
    hole.id = 102;
    hole.name = "Delik 1";
    hole.radius = 10;
    hole.is_inner = true;
    s.circles.push_back(hole);
    for (std::uint64_t k = 0; k < 4; ++k) {
        const float angle = static_cast<float>(k) * 1.5707964f;
        const float c = std::round(std::cos(angle)), sn = std::round(std::sin(angle));
        ProbePoint p = probe(4 + k, {50 + 10 * c, 40 + 10 * sn, 20}, {-c, -sn, 0}, "normal", 2);
        p.feature_id = 102;
        p.hole_ring = true;
        p.exit_axis = Vec3Xyz{0, 0, 1};
        p.exit_dist = 12.0f;
        p.ring_center = Float3{50, 40, 20};
        s.points.push_back(p);
    }

    s.groups.push_back(measured(3, "Genişlik"));
    WidthFeature width;
    width.id = 103;
    width.name = "Genişlik 1";
    width.axis = U'X';
    s.widths.push_back(width);
    for (const auto& [id, x, nx, dir] : {std::tuple{8, 0.0f, -1.0f, "+X"}, std::tuple{9, 100.0f, 1.0f, "-X"}}) {
        ProbePoint p = probe(id, {x, 40, 15}, {nx, 0, 0}, dir, 3);
        p.feature_id = 103;
        s.points.push_back(p);
    }

    PointGroup zero = branch(4, "wcs", "Sıfır");
    zero.wcs_register = "G54";
    zero.wcs_axes = "XYZ";
    s.groups.push_back(zero);
    s.points.push_back(probe(10, {10, 10, 30}, {0, 0, 1}, "-Z", 4));
    s.points.push_back(probe(11, {0, 10, 15}, {-1, 0, 0}, "+X", 4));
    s.points.push_back(probe(12, {10, 0, 15}, {0, -1, 0}, "+Y", 4));

    if (machine.kinematics.starts_with("5axis")) {
        const Vec3 normal{0.7071068f, 0, 0.7071068f};
        PointGroup chamfer = five_axis_branch(5, {97, 40, 27}, normal);
        chamfer.name = "Pah";
        chamfer.report_enabled = true;
        s.groups.push_back(chamfer);
        s.points.push_back(probe(13, {97, 40, 27}, normal, "normal", 5));
    }
    s.next_id = 14;
    s.next_feature_id = 104;
    return s;
}

// The reference plan's part as triangles, for the tests that run the probe over it: the block with
// its 45° chamfer from (94, y, 30) down to (100, y, 24) and the Ø20 hole through it at (50, 40).
// The bottom face, which no probe reaches, is left out.
inline LoadedMesh reference_part() {
    LoadedMesh mesh = model_with_box({0, 0, 0}, {100, 80, 30});
    const auto triangle = [&](Vec3 a, Vec3 b, Vec3 c) {
        mesh.triangles.push_back({a, b, c});
        mesh.face_normals.push_back(normalized_or_zero(cross(b - a, c - a)));
    };
    const auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        triangle(a, b, c);
        triangle(a, c, d);
    };
    for (const float y : {0.0f, 80.0f}) {  // the two end faces: the profile in XZ
        quad({0, y, 0}, {94, y, 0}, {94, y, 30}, {0, y, 30});
        quad({94, y, 0}, {100, y, 0}, {100, y, 24}, {94, y, 24});
        triangle({94, y, 24}, {100, y, 24}, {94, y, 30});
    }
    quad({0, 0, 0}, {0, 80, 0}, {0, 80, 30}, {0, 0, 30});
    quad({100, 0, 0}, {100, 80, 0}, {100, 80, 24}, {100, 0, 24});
    quad({94, 0, 30}, {100, 0, 24}, {100, 80, 24}, {94, 80, 30});
    // The top face around the hole: four rectangles outside the square of side 20 round the hole,
    // and between square and circle one band per circle segment, each segment's ends pushed out
    // radially onto the square.
    add_rectangle(mesh, {0, 0, 30}, {40, 80, 30});
    add_rectangle(mesh, {60, 0, 30}, {94, 80, 30});
    add_rectangle(mesh, {40, 0, 30}, {60, 30, 30});
    add_rectangle(mesh, {40, 50, 30}, {60, 80, 30});
    constexpr int segments = 64;
    const Vec3 centre{50, 40, 0};
    for (int k = 0; k < segments; ++k) {
        const auto at = [&](int i) {
            const float angle = 6.2831853f * static_cast<float>(i % segments) / segments;
            return Vec3{std::cos(angle), std::sin(angle), 0};
        };
        const Vec3 d0 = at(k), d1 = at(k + 1);
        const Vec3 c0 = centre + d0 * 10.0f, c1 = centre + d1 * 10.0f;
        const Vec3 s0 = centre + d0 * (10.0f / std::max(std::fabs(d0.x), std::fabs(d0.y)));
        const Vec3 s1 = centre + d1 * (10.0f / std::max(std::fabs(d1.x), std::fabs(d1.y)));
        const Vec3 up{0, 0, 30};
        quad(c0 + up, s0 + up, s1 + up, c1 + up);
        quad(c0, c1, c1 + up, c0 + up);  // the hole's wall
    }
    finish_model(mesh);
    return mesh;
}

inline std::string golden_file_name(std::size_t index, const Machine& m) {
    const char* extension = m.control_unit == "fanuc" ? "nc" : m.control_unit == "heidenhain" ? "h" : "mpf";
    return "sample_" + std::to_string(index) + "_" + m.control_unit + "_" + m.kinematics + "." + extension;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}


}  // namespace golden_programs
