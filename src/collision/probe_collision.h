// Whether the probe (stylus ball, shank and body) touches the model while the ball centre moves in
// a straight line. The probe is sampled along the move as spheres (ball, shank) and short cylinder
// slices (body); the first contact along the move ends the test, and stylus contacts anywhere on
// the move win over body contacts. Pure functions of the mesh and their arguments.
#pragma once
#include "basics/vec3.h"
#include "collision/probe_geometry.h"
#include "collision/sim_step.h"
#include "loader/loaded_mesh.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// --- Results

enum class ProbePart : std::uint8_t { Ball = 0, Shank = 1, Body = 2 };

struct ProbeCollision {
    // Body contacts only: the stylus length that puts the body's lowest point 1 mm beyond the
    // contact along the tool axis.
    std::optional<float> required_stylus_length;
    Vec3 position{};  // ball centre on the move where the contact was found, not the contact point
    ProbePart part = ProbePart::Ball;
    bool operator==(const ProbeCollision&) const = default;
};

// The answer of one test. `complete` is false when the deadline passed before the whole move was
// examined; `collision` then holds only what was found until then.
struct CollisionCheck {
    std::optional<ProbeCollision> collision;
    bool complete = true;
    bool operator==(const CollisionCheck&) const = default;
};

using CollisionDeadline = std::optional<std::chrono::steady_clock::time_point>;

// Bounds that keep one test finite whatever the settings: samples along a move and shank spheres.
// Beyond them the samples spread evenly over the move and the spheres over the shank.
inline constexpr std::uint64_t max_move_samples = 100'000;
inline constexpr std::uint64_t max_shank_spheres = 10'000;

// --- One move

struct ProbeMove {
    Vec3 from{};  // ball centre at the start (never sampled itself)
    Vec3 to{};    // ball centre at the end (the last sample)
    Vec3 tool_axis{0.0f, 0.0f, 1.0f};  // unit, from the ball up the stylus
    bool test_ball = true;             // false on the touch move itself
    // Ball contacts closer than 0.5 + r_b to this point are the intended touch, not collisions.
    std::optional<Vec3> touch_point;
};

[[nodiscard]] CollisionCheck check_probe_move(const LoadedMesh& mesh, const ProbeModel& probe, const ProbeMove& move,
                                              CollisionDeadline deadline = std::nullopt);

// --- One step of a path

// The move from `from` to `to` along step `index` of `steps`: nothing to test without a model, past
// the end of the list, or on a ZReference step. The ball is not tested on a Measure step; on a
// Retract step contacts near `touch` are ignored, on an Approach step followed by a Measure step
// contacts near that step's target.
[[nodiscard]] CollisionCheck check_probe_collision(const LoadedMesh* mesh, const ProbeModel& probe,
                                                   std::span<const SimStep> steps, std::size_t index, Vec3 from,
                                                   Vec3 to, Vec3 touch, Vec3 tool_axis,
                                                   CollisionDeadline deadline = std::nullopt);

// --- Queries

// Triangles whose boxes overlap the box around the segment a–b grown by `radius`, ascending.
[[nodiscard]] std::vector<std::uint64_t> collision_candidates(Vec3 a, Vec3 b, float radius, const LoadedMesh& mesh);
