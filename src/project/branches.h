// The probing parameters of a project (AppParams), its branches (PointGroup, "dal") and the order
// in which branches and features are listed (BranchOrderEntry). Lengths in mm, feeds in mm/min.
#pragma once
#include "project/probe_point.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// --- Values absent keys read as
[[nodiscard]] inline std::string default_frame_mode() { return "none"; }
[[nodiscard]] inline std::string default_hole_pass_mode() { return "single"; }
[[nodiscard]] inline std::string default_axis_mode() { return "3"; }
[[nodiscard]] inline std::string default_wcs_register() { return "G54"; }
[[nodiscard]] inline std::string default_wcs_method() { return "point"; }
[[nodiscard]] inline std::string default_wcs_axes() { return "XYZ"; }

struct AppParams {
    float stylus_r = 1.5f;
    float approach = 15.0f;
    float retract = 2.0f;
    float overtravel = 2.0f;
    float rapid_f = 1000.0f;
    float probe_f = 200.0f;
    std::string probe_cmd = "MEAS=1 G01";
    std::string tool_mode = "name";  // exactly "name": call the tool by name; anything else: by number
    std::string tool_value = "Probe";
    std::string frame_mode = default_frame_mode();          // "none", "trans_rot", "cycle800", "tcp"
    std::string hole_pass_mode = default_hole_pass_mode();  // "single", "safe_z"
    bool operator==(const AppParams&) const = default;
};

struct PointGroup {
    std::uint64_t id = 0;
    std::string name;
    std::vector<std::uint64_t> point_ids;
    std::string purpose = "measure";  // "measure", "wcs", "distance"
    std::string axis_mode = default_axis_mode();  // "3" or "5"
    std::optional<Float3> frame_pivot;
    std::optional<Float3> frame_axis;
    std::string distance_a;  // "Point#{id}" or a feature name
    std::string distance_b;
    std::optional<float> distance_value;
    bool report_enabled = false;
    bool tol_alarm = false;
    bool measure_off = false;
    float tol_lower = -0.05f;
    float tol_upper = 0.05f;
    std::string wcs_register = default_wcs_register();
    std::string wcs_method = default_wcs_method();
    std::string wcs_axes = default_wcs_axes();
    bool wcs_axes_auto = false;
    bool operator==(const PointGroup&) const = default;
};

// Kind letters: 'o' circle, 'w' width, 'c' cylinder, 's' sphere, 'p' plane, 'g' branch.
struct BranchOrderEntry {
    char32_t kind = U'g';
    std::uint64_t id = 0;
    bool operator==(const BranchOrderEntry&) const = default;
};
