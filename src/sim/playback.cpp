/*
 * Drives the probe along the prepared steps frame by frame and lets the window's controls move it
 * by hand. The state is in Simulation: step_index names the current step, progress the fraction of
 * it covered and position the resulting point, so code that moves one must keep the others in
 * line. A playing frame raises progress, tests the stretch from the last position to the new one,
 * records a new contact and, once the fraction reaches 1, passes to the next step. The seek
 * functions set all three and leave through pause_at.
 */
#include "sim/playback.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "collision/state_collision.h"
#include "plan/point_numbers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// A touch rests the probe this long at speed 1, shorter at higher speeds.
constexpr float touch_dwell_seconds = 0.4f;
// Counted in frame time, so the playback speed does not shorten it.
constexpr float flash_seconds = 0.35f;

// Where the step at `index` starts: the previous step's target; the first step starts wherever the
// probe stands now.
Vec3 step_start(const Simulation& sim, std::size_t index) {
    return index == 0 ? sim.position : sim.steps[index - 1].target;
}

std::string collision_message(const CollisionEvent& event, std::uint64_t number, const SimStep& step,
                              const ProbeCollision& hit) {
    std::string suffix;
    if (event.point_number) suffix += fmt::format(" — nokta #{}", *event.point_number);
    if (hit.part == ProbePart::Shank) suffix += " (stylus SAPI değdi)";
    if (hit.part == ProbePart::Body) {
        suffix += fmt::format(" (prob GÖVDESİ değdi — stylus en az {:.0f} mm olmalı)",
                              hit.required_stylus_length.value_or(0.0f));
    }
    return fmt::format("⚠ Çarpışma #{}: adım {} ({}), X{:.2f} Y{:.2f} Z{:.2f}{}", number, event.step_index + 1, step.label,
                       event.contact.x, event.contact.y, event.contact.z, suffix);
}

// Records a contact that follows a frame without one. Returns whether the playback stops here.
bool record_collision(Simulation& sim, AppStateRes& state, const SimStep& step, const ProbeCollision& hit) {
    // Stays set while the contact lasts, also through a pause here and into the next step, so that
    // one long contact gives one event; a clear frame resets it.
    sim.collision_in_step = true;
    std::optional<std::uint64_t> point_number;
    if (step.point_id) point_number = plan_point_number(state, *step.point_id);
    const CollisionEvent event{step.point_id, step.source_line, sim.step_index, hit.position,
                               step.kind,     point_number,     step.flow};
    sim.collisions.push_back(event);
    sim.collision_count = sim.collisions.size();
    sim.flash_timer = flash_seconds;
    std::vector<std::uint64_t>& ids = state.sim_collision_point_ids;
    // A point hit twice gives two events but is listed once.
    if (step.point_id && std::find(ids.begin(), ids.end(), *step.point_id) == ids.end()) {
        ids.push_back(*step.point_id);
    }
    log_message(state, collision_message(event, sim.collision_count, step, hit), LogLevel::Warning);
    if (!sim.stop_on_collision) return false;
    sim.state = SimState::Paused;
    sim.phase = SimPhase::None;
    return true;
}

// Puts the probe exactly on the target and drops any progress beyond 1 instead of carrying it
// over. The index is raised last, because the touch message still numbers the current step.
void finish_step(Simulation& sim, AppStateRes& state, const SimStep& step) {
    sim.position = step.target;
    sim.progress = 0.0f;
    if (step.kind == SimStepKind::Measure) {
        sim.phase = SimPhase::Touch;
        // Speed 2 gives a rest of 0.2 s and speed 0.5 one of 0.8 s; the lower bound of 0.1 rules
        // out a division by zero.
        sim.dwell = touch_dwell_seconds / std::max(sim.speed, 0.1f);
        // Named as the step labels name it: by the point's number in the plan, else by the step.
        const std::optional<std::uint64_t> number = step.point_id ? plan_point_number(state, *step.point_id) : std::nullopt;
        const std::string who = number ? fmt::format("#{}", *number) : fmt::format("adım {}", sim.step_index + 1);
        log_message(state, fmt::format("{} temas X{:.3f} Y{:.3f} Z{:.3f}", who, step.target.x, step.target.y, step.target.z),
                    LogLevel::Success);
    }
    sim.step_index += 1;
}

// Also drops a running rest and the mark of a lasting contact, so playing on moves at once and a
// contact at the new place is a new event.
void pause_at(Simulation& sim) {
    sim.state = SimState::Paused;
    sim.phase = SimPhase::None;
    sim.dwell = 0.0f;
    sim.collision_in_step = false;
}

} // namespace

float step_speed_factor(SimStepKind kind) {
    switch (kind) {
    case SimStepKind::Position: return 3.0f;
    case SimStepKind::Approach: return 1.0f;
    case SimStepKind::Measure: return 0.35f;
    case SimStepKind::Retract: return 1.5f;
    case SimStepKind::Transit: return 3.0f;
    case SimStepKind::ZReference: return 2.0f;
    }
    return 1.0f;
}

SimPhase moving_phase(SimStepKind kind) {
    switch (kind) {
    case SimStepKind::Approach:
    case SimStepKind::Measure: return SimPhase::Approaching;
    case SimStepKind::Retract: return SimPhase::Retracting;
    case SimStepKind::Position:
    case SimStepKind::Transit:
    case SimStepKind::ZReference: return SimPhase::None;
    }
    return SimPhase::None;
}

void advance_playback(Simulation& sim, AppStateRes& state, float delta_seconds, const PlaybackCollisionTest& test) {
    // A NaN or infinite delta counts as no time, since it would otherwise spoil progress and
    // position.
    const float dt = std::isfinite(delta_seconds) ? std::max(delta_seconds, 0.0f) : 0.0f;
    if (sim.flash_timer > 0.0f) sim.flash_timer = std::max(sim.flash_timer - dt, 0.0f);
    if (sim.state != SimState::Playing) return;
    // finish_step does not look for the end, so it is noticed on the next playing frame; an empty
    // path finishes on its first one.
    if (sim.step_index >= sim.steps.size()) {
        sim.state = SimState::Finished;
        sim.phase = SimPhase::None;
        log_message(state, "Simülasyon tamamlandı.", LogLevel::Success);
        return;
    }
    // The whole frame goes to the rest, even if less was left, and the phase stays as finish_step
    // set it.
    if (sim.dwell > 0.0f) {
        sim.dwell -= dt;
        return;
    }

    const std::size_t index = sim.step_index;
    const SimStep& step = sim.steps[index];
    if (step.jump) {  // an exit begins where the program jumps: the probe is put there
        sim.collision_in_step = false;
        finish_step(sim, state, step);
        return;
    }
    sim.phase = moving_phase(step.kind);
    // Progress is a share of the step, not a distance: with dt 0.1, speed 2 and factor 3 a frame
    // adds 0.6, and the second reaches 1.2, which is clamped for the position and ends the step.
    sim.progress += dt * sim.speed * step_speed_factor(step.kind);
    const Vec3 start = step_start(sim, index);
    // Kept before position is overwritten, so that the tested stretches join from frame to frame.
    const Vec3 before = sim.position;
    const float t = std::clamp(sim.progress, 0.0f, 1.0f);
    sim.position = start + (step.target - start) * t;

    const CollisionCheck checked = test ? test(sim.steps, index, before, sim.position, start) : CollisionCheck{};
    if (!checked.complete) {
        sim.unchecked_moves += 1;
        if (sim.unchecked_moves == 1) {
            log_message(state,
                        fmt::format("⚠ Çarpışma testi süre sınırında durdu: adım {} ({}) tam denetlenemedi — bu "
                                    "çalıştırma temiz sayılmaz.",
                                    index, step.label),
                        LogLevel::Warning);
        }
    }
    const std::optional<ProbeCollision>& hit = checked.collision;
    if (!hit) {
        sim.collision_in_step = false;
    } else if (!sim.collision_in_step && record_collision(sim, state, step, *hit)) {
        return;  // stopped at the contact with the step unfinished
    }
    // Comes after the contact check, so that a contact in the last stretch is recorded while
    // step_index still names its step.
    if (sim.progress >= 1.0f) finish_step(sim, state, step);
}

PlaybackCollisionTest state_collision_test(const AppStateRes& state) {
    // The deadline and the probe are worked out on each call, so every frame gets the full budget
    // and a changed probe counts from the next test.
    return [&state](std::span<const SimStep> steps, std::size_t index, Vec3 from, Vec3 to, Vec3 start) {
        const CollisionDeadline deadline = std::chrono::steady_clock::now() + playback_test_budget;
        return check_probe_collision(state, probe_of_state(state), steps, index, from, to, start, deadline);
    };
}

void toggle_play(Simulation& sim) {
    if (sim.state == SimState::Playing) {
        sim.state = SimState::Paused;
    } else if (sim.state == SimState::Paused) {
        sim.state = SimState::Playing;
    }
}

void step_forward(Simulation& sim) {
    if (sim.state != SimState::Paused || sim.step_index >= sim.steps.size()) return;
    sim.position = sim.steps[sim.step_index].target;
    sim.step_index += 1;
    sim.progress = 0.0f;
}

// From the middle of step 5 this goes to the start of step 4, not of step 5.
void step_back(Simulation& sim) {
    if (sim.state != SimState::Paused || sim.step_index == 0) return;
    // The probe goes where the previous step starts, so "<" undoes ">" exactly.
    seek_step(sim, std::min<std::size_t>(sim.step_index - 1, sim.steps.size()));
}

void reset_playback(Simulation& sim, AppStateRes& state) {
    sim.state = SimState::Idle;
    sim.step_index = 0;
    sim.progress = 0.0f;
    sim.phase = SimPhase::None;
    sim.flash_timer = 0.0f;
    sim.collision_count = 0;
    sim.collisions.clear();
    sim.collision_in_step = false;
    sim.unchecked_moves = 0;
    state.sim_collision_point_ids.clear();
}

void idle_when_window_closed(Simulation& sim) {
    if (sim.window_open || sim.state == SimState::Idle) return;
    sim.state = SimState::Idle;
    sim.phase = SimPhase::None;
    sim.flash_timer = 0.0f;
    sim.collisions.clear();
    sim.step_index = 0;
    sim.collision_count = 0;
    sim.progress = 0.0f;
    sim.collision_in_step = false;
    sim.unchecked_moves = 0;
}

void set_speed(Simulation& sim, float speed) {
    // std::clamp would let a NaN through into the speed.
    if (std::isnan(speed)) return;
    // Doubling, rounding and halving gives the steps of 0.5: 1.3 becomes 2.6, 3 and then 1.5,
    // while 0.1 rounds to 0 and is raised to 0.5.
    sim.speed = std::clamp(std::round(speed * 2.0f) / 2.0f, 0.5f, 10.0f);
}

void seek_step(Simulation& sim, std::size_t k) {
    k = std::min(k, sim.steps.size());
    // k may equal the step count: that is the place behind the last step, and playing on from
    // there finishes the run.
    sim.step_index = k;
    if (!sim.steps.empty()) sim.position = sim.steps[k == 0 ? 0 : k - 1].target;
    sim.progress = 0.0f;
    pause_at(sim);
}

void seek_event(Simulation& sim, const CollisionEvent& event) {
    if (sim.steps.empty()) return;
    const std::size_t i = std::min<std::size_t>(event.step_index, sim.steps.size() - 1);
    // Step 0 has no earlier target to start from, so the contact itself is taken as its start and
    // progress becomes 0.
    const Vec3 start = i == 0 ? event.contact : sim.steps[i - 1].target;
    const float step_length = length(sim.steps[i].target - start);
    sim.step_index = i;
    sim.position = event.contact;
    // From X0 to X10 with the contact at X4 this gives 0.4; a step of almost no length gives 0
    // instead of a division by it.
    sim.progress = step_length > 1e-6f ? std::min(length(event.contact - start) / step_length, 1.0f) : 0.0f;
    pause_at(sim);
}

void seek_progress(Simulation& sim, float t) {
    const float fraction = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    const std::size_t count = sim.steps.size();
    // Halves round up: 7 steps at 0.5 give 3.5 and so boundary 4.
    const auto k = static_cast<std::size_t>(std::max(std::round(static_cast<float>(count) * fraction), 0.0f));
    // seek_step clears progress, so a click on the current index leaves a half-done step alone;
    // while Playing it still seeks, which pauses.
    if (k != sim.step_index || sim.state == SimState::Playing) seek_step(sim, std::min(k, count));
}

bool collision_flash_due(const Simulation& sim) {
    return sim.flash_timer > 0.0f || (sim.collision_count != 0 && sim.window_open && sim.state != SimState::Idle);
}
