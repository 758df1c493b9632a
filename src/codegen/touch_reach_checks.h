// Checks of every touch of the plan against the loaded model before a program is written: the
// probing stroke must start with the ball in free space and meet the model before it ends, and a
// 3-axis branch must never take the ball below the part's lowest point (the table and the fixture
// are there). They read the very path the simulation plays, so what they pass is what it shows.
#pragma once
#include "basics/vec3.h"
#include "loader/loaded_mesh.h"
#include "project/probe_point.h"

#include <optional>
#include <string>

struct AppStateRes;

// --- Single questions of the model (ball radius and distances in mm)

// Whether a ball of `ball_radius` centred at `centre` is clear of the material: no part of the
// surface nearer than the radius (less 0.01 mm) and the centre not enclosed by the solid.
[[nodiscard]] bool ball_is_free(const LoadedMesh& mesh, Vec3 centre, float ball_radius);

// How far along the straight stroke from `start` to `end` the ball first touches the model
// (comes within the radius plus 0.01 mm of its surface); nothing when it never does.
[[nodiscard]] std::optional<float> stroke_contact_distance(const LoadedMesh& mesh, Vec3 start, Vec3 end,
                                                           float ball_radius);


// --- The whole plan

// The first touch of the plan, in program order, that starts inside material, never reaches the
// model within its approach and overtravel, or (in a 3-axis branch) a move of the path that takes
// the ball below the part's lowest point: the Turkish text naming the branch and the point.
// Nothing when every touch passes or no model is loaded.
[[nodiscard]] std::optional<std::string> touch_reach_problem(const AppStateRes& state);
