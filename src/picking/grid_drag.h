// The GRİD tool: a press on the model starts a rectangle on the plane touching the surface there;
// while the button is held the N × M grid over it, cast onto the model, is previewed; the release
// turns every grid point into a measuring point in one undoable step.
#pragma once
#include "basics/vec3.h"
#include "picking/cursor_rays.h"

#include <cstddef>
#include <optional>

struct AppStateRes;

// Starts the drag at the hit (its normal) with the first grid axis along the camera's right
// direction projected into the plane (else the projected X, then Y axis).
void start_grid_drag(AppStateRes& state, Vec3 point, Vec3 normal, Vec3 camera_right);

struct GridDragStep {
    bool finished = false;    // the drag ended this frame: the point markers need a rebuild
    std::size_t added = 0;    // measuring points made
};

// One frame of a running drag: the corner follows `pointer_ray` on the drag plane (none: the pointer
// is outside the window and nothing moves), the preview is rebuilt, and the release finishes it.
GridDragStep grid_drag_frame(AppStateRes& state, const std::optional<CursorRay>& pointer_ray, bool left_held);

// Ends the drag and makes the points of the grid; returns how many were accepted. Nothing is made
// (and no undo step recorded) for a rectangle thinner than the minimum size along either axis or
// when no point is accepted.
std::size_t finish_grid_drag(AppStateRes& state);

// Ends the drag and empties the preview without making anything.
void cancel_grid_drag(AppStateRes& state);
