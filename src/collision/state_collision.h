// The collision test on the program's state: the stylus settings and tilt frames of the plan decide
// the probe and the tool axis of each path step. Only reads the state.
#pragma once
#include "collision/probe_collision.h"

#include <span>
#include <vector>

struct AppStateRes;

// The body of the library sensor named by the state's selected_sensor_name (ascending segments);
// the default body when no sensor of that name is loaded or it has no collision parts. The
// simulation, its probe display and the generator's path check all take the body from here, so
// they test and show the same probe.
[[nodiscard]] std::vector<ProbeBodySegment> build_probe_geometry(const AppStateRes& state);
// The state's stylus (ball radius, length, diameter with their fallbacks) on the selected body.
[[nodiscard]] ProbeModel probe_of_state(const AppStateRes& state);

// The unit tool axis of a step: the tilt frame of the step's point under the project's frame mode,
// or +Z for a step without a point, a point not in the plan or a point without a frame.
[[nodiscard]] Vec3 step_tool_axis(const AppStateRes& state, const SimStep& step);

// check_probe_collision on the state's model with the step's tool axis.
[[nodiscard]] CollisionCheck check_probe_collision(const AppStateRes& state, const ProbeModel& probe,
                                                   std::span<const SimStep> steps, std::size_t index, Vec3 from,
                                                   Vec3 to, Vec3 touch, CollisionDeadline deadline = std::nullopt);
