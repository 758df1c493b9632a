// Playback of a prepared path: what one frame does (sim_update) and what the simulation window's
// buttons, rows and progress bar do to the Simulation resource. Headless; the window only calls
// these functions.
#pragma once
#include "collision/probe_collision.h"
#include "sim/simulation.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>

struct AppStateRes;

// --- One frame
// The collision test of one playing frame: the ball centre moves from `from` to `to` along step
// `index`, which started at `step_start`. No collision when the probe is clear; not complete when
// the test ran out of its time for the frame and gave up.
using PlaybackCollisionTest = std::function<CollisionCheck(std::span<const SimStep> steps, std::size_t index,
                                                           Vec3 from, Vec3 to, Vec3 step_start)>;

// How long the collision test of one playing frame may take before it gives up on the frame's
// move; the frame then counts as not checked.
inline constexpr std::chrono::milliseconds playback_test_budget{40};

// The playback speed factor of a step kind: a step lasts 1 / (speed × factor) seconds whatever its
// length (Position 3, Approach 1, Measure 0.35, Retract 1.5, Transit 3, ZReference 2).
[[nodiscard]] float step_speed_factor(SimStepKind kind);
// The phase shown while a step of the kind moves.
[[nodiscard]] SimPhase moving_phase(SimStepKind kind);

// Advances the playback by `delta_seconds`: counts the collision flash down in every state; while
// Playing moves the probe along the current step, runs `test` once over this frame's move, records
// a new collision event (logged, its point added to the state's sim_collision_point_ids, pausing
// when stop_on_collision is set), counts and (the first time in a run) logs a frame whose test gave
// up, pauses after each touch and finishes after the last step.
void advance_playback(Simulation& sim, AppStateRes& state, float delta_seconds, const PlaybackCollisionTest& test);

// The test sim_update uses: check_probe_collision on the state's model with the state's probe.
// The state must outlive the returned function.
[[nodiscard]] PlaybackCollisionTest state_collision_test(const AppStateRes& state);

// --- The window's controls
// "▶ Oynat" / "⏸ Durdur": Playing and Paused swap; nothing in Idle or Finished.
void toggle_play(Simulation& sim);
// ">": while Paused before the end, the probe jumps to the end of the current step (no touch, no
// collision test; phase and dwell stay).
void step_forward(Simulation& sim);
// "<": while Paused after the start, back to the start of the previous step (as seek_step).
void step_back(Simulation& sim);
// "⟲": back to Idle with the run's events, counters and flash cleared, and the simulation's list of
// colliding points emptied. The steps, speed, stop switch, position and dwell stay; the generator's
// collision_point_ids are its own and stay too.
void reset_playback(Simulation& sim, AppStateRes& state);
// What closing the window does to a prepared run (the probe entities' system does it every frame):
// back to Idle with the run's events and counters cleared; steps, speed, stop switch, digest,
// source, position and dwell stay.
void idle_when_window_closed(Simulation& sim);
// The speed slider: 0.5 to 10 in steps of 0.5; a value that is not a number keeps the speed.
void set_speed(Simulation& sim, float speed);

// --- Seeking (always leaves the playback Paused)
// Puts the probe at the start of step k (0 ≤ k ≤ step count; larger k is taken as the count): at
// the target of step k − 1, or of step 0 for k = 0.
void seek_step(Simulation& sim, std::size_t k);
// "Git" of the collision list: the event's step becomes current and the probe stands at the contact,
// with the progress of the contact along that step.
void seek_event(Simulation& sim, const CollisionEvent& event);
// A click or drag on the progress bar at the fraction `t` (clamped to 0..1) of its width: the
// nearest step boundary; clicking the current position while paused changes nothing.
void seek_progress(Simulation& sim, float t);

// --- What the viewport shows
// The model is tinted red: the flash after a new event, or while the open window holds a prepared
// run with at least one event.
[[nodiscard]] bool collision_flash_due(const Simulation& sim);
