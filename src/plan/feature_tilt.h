// Whether a feature point brings a tilted plane of its own (defined with the tilt frames in
// path_geometry.cpp).
#pragma once
#include "project/probe_point.h"

// It has an exit axis and that axis is not vertical upwards: a ring in a tilted hole, or one reached
// from below. Its plane is the one `point_tilt_frame` gives it outside a 5-axis branch.
[[nodiscard]] bool has_own_tilted_plane(const ProbePoint& point);
