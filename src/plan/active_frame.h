// The tilted plane of the selected plan item (point, feature or branch), as the frame axes overlay
// and the circle feature editor show it: origin, tilted axes, angle pair and flags. Reads the
// state, changes nothing, caches nothing.
#pragma once
#include "basics/vec3.h"

#include <optional>

struct AppStateRes;
struct Machine;

struct ActiveFrame {
    Vec3 origin;  // pivot of the tilted plane, mm
    Vec3 x_axis;  // tilted X, Y and Z (the tool axis) in model coordinates
    Vec3 y_axis;
    Vec3 z_axis;
    float angle_a = 0.0f;  // degrees
    float angle_b = 0.0f;
    bool branch_frame = false;     // the frame of a 5-axis frame branch
    bool rotation_output = false;  // frame_mode is not "none": the program really tilts the plane
    bool tcp = false;              // the effective frame_mode is "tcp"
    bool operator==(const ActiveFrame&) const = default;
};

// The machine at active_machine, or nullptr when there is none or the index is beyond the list.
[[nodiscard]] const Machine* active_machine_of(const AppStateRes& state);

// The frame the selected item is measured in: that of its anchor point (the point, a feature's
// first point, a branch's first point) as the plan measures it; for a selected 5-axis frame branch
// whose first point is not measured, the branch's own pivot and axis. With frame_mode "none" the
// frame is resolved as for "cycle800" and rotation_output is false. None when nothing is selected
// or the item is measured without a tilted plane.
[[nodiscard]] std::optional<ActiveFrame> resolve_active_frame(const AppStateRes& state);
