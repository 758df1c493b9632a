// Undo steps of edits that run over several frames (dragging a value) and the setters of the
// project-wide values the panels edit that way: each changes the NC program, so each gesture is
// one undo step, however many frames it takes.
#pragma once
#include "basics/vec3.h"

#include <string_view>

struct AppStateRes;

// --- Gestures
// Takes the undo step of the gesture named `key` unless this gesture already took it and no other
// undo, redo or step happened since. Call it right before the first change of every frame.
void push_undo_for_edit(AppStateRes& state, std::string_view key);
// The gesture ended (the field was let go): the next change takes a step of its own.
void end_edit(AppStateRes& state);

// --- Project values edited by dragging; no step is taken when the value stays the same
// Approach held to 1 … 200 mm and retract to 0.1 … 50 mm, as the feature wizard's rows offer them;
// a value that is not a number keeps the current one.
void set_probe_distances(AppStateRes& state, float approach, float retract);
// Work-offset zero in model coordinates (a zero is then set, also at 0, 0, 0); refused (nothing
// changes) unless all three are finite.
void set_wcs_origin(AppStateRes& state, Vec3 origin);
// Work-offset rotation about X, Y and Z in degrees; refused unless all three are finite.
void set_wcs_rotation(AppStateRes& state, float rx_deg, float ry_deg, float rz_deg);
