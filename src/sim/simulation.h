// The probe simulation's one resource: the prepared path, where playback stands on it, and what it
// found. Written by the playback (sim_update), the simulation window's controls and the probe
// entities; read by the viewport. Lengths in mm in model coordinates, times in seconds.
#pragma once
#include "basics/vec3.h"
#include "codegen/sim_path.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The codes are fixed: the window and the viewport compare them.
enum class SimState : std::uint8_t {
    Idle = 0,      // nothing prepared: nothing moves and no probe is shown
    Playing = 1,   // sim_update advances the path
    Paused = 2,    // prepared but standing still; also the state right after preparation
    Finished = 3,  // played to its end
};

enum class SimPhase : std::uint8_t {
    None = 0,
    Approaching = 1,  // a step of kind Approach or Measure is moving
    Touch = 2,        // a measuring step ended; kept through the pause after it
    Retracting = 3,   // a Retract step is moving
};

// Where the prepared path came from.
enum class SimSource : std::uint8_t {
    NcEdit = 0,           // the saved NC edit, read by the NC text interpreter
    NcEditRawFrames = 1,  // the saved NC edit of a project whose tilted-plane sections are read raw
    None = 2,             // nothing prepared yet
    Plan = 3,             // the measuring plan
};

// One contact found while playing.
struct CollisionEvent {
    std::optional<std::uint64_t> point_id;     // of the step
    std::optional<std::uint64_t> source_line;  // of the step: 0-based NC line
    std::uint64_t step_index = 0;              // the step being played when the contact began
    Vec3 contact;                              // ball centre where the collision test found the contact
    SimStepKind kind = SimStepKind::Position;  // of the step
    std::optional<std::uint64_t> point_number; // the step's point by its number in the plan, as shown
    SimFlow flow = SimFlow::Normal;            // of the step: on a failure exit or not
    bool operator==(const CollisionEvent&) const = default;
};

struct Simulation {
    std::optional<std::uint64_t> prepared_digest;  // plan_digest of the plan the path was prepared from
    std::vector<SimStep> steps;
    std::vector<CollisionEvent> collisions;  // of the current run, oldest first
    std::string probe_key;                   // sensor name "|" detailed view, of the probe entities built last
    std::uint64_t step_index = 0;            // the step being played = the number of completed steps
    std::uint64_t collision_count = 0;       // always the length of `collisions`
    float progress = 0.0f;                   // share of the current step already played, 0..1
    float speed = 1.0f;                      // playback speed factor, 0.5..10 through the slider
    Vec3 position;                           // ball centre now
    float dwell = 0.0f;                      // pause left after a touch, s
    float flash_timer = 0.0f;                // red tint left after a new collision event, s
    float built_stylus_length = 0.0f;        // stylus length the probe entities were built with
    float built_ball_radius = 0.0f;          // ball radius the probe entities were built with
    bool collision_in_step = false;          // the last test of the playback found a contact
    bool stop_on_collision = true;           // a new collision event pauses the playback
    bool window_open = false;                // the simulation window is shown
    SimState state = SimState::Idle;
    SimPhase phase = SimPhase::None;
    SimSource source = SimSource::None;
    // What the prepared path leaves out: NC lines with moves or coordinate modes the interpreter
    // could not follow (source NcEdit, NcEditRawFrames), or plan points refused for an unsafe way
    // in or out (source Plan). A run that found no collision is not reported as clean while this is
    // not 0.
    std::uint64_t left_out = 0;
    // Frames of the current run whose collision test ran out of its time and gave up: a run with
    // such a frame is not reported as clean either.
    std::uint64_t unchecked_moves = 0;
    bool operator==(const Simulation&) const = default;
};
