// The reference plan of the golden programs: a 100 × 80 × 30 mm block measured on every sample
// machine. Shared by the golden program test and the tests that read the golden programs back.
#pragma once
#include "app/app_state.h"
#include "tests/app/plan_fixtures.h"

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
