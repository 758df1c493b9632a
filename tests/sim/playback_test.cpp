#include "sim/playback.h"

#include "app/app_state.h"
#include "tests/plan/plan_fixtures.h"
#include "ui/sim/sim_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using K = SimStepKind;

SimStep step(K kind, Vec3 target, std::optional<std::uint64_t> point = std::nullopt) {
    return {point, std::nullopt, "adım", target, kind};
}

// Down to a touch on the top of a part at z = 0 and away again.
std::vector<SimStep> touch_path() {
    return {step(K::Position, {0, 0, 30}, 7), step(K::Approach, {0, 0, 10}, 7), step(K::Measure, {0, 0, 0}, 7),
            step(K::Retract, {0, 0, 10}, 7), step(K::Transit, {50, 0, 10}, 7)};
}

Simulation prepared(std::vector<SimStep> steps, float speed = 1.0f) {
    Simulation sim;
    sim.steps = std::move(steps);
    sim.state = SimState::Playing;
    sim.speed = speed;
    sim.window_open = true;
    sim.position = {0, 0, 30};
    return sim;
}

CollisionCheck never(std::span<const SimStep>, std::size_t, Vec3, Vec3, Vec3) { return {}; }

// A contact wherever the ball centre stands within the slab 20 < x < 30.
CollisionCheck slab(std::span<const SimStep>, std::size_t, Vec3, Vec3 to, Vec3) {
    if (to.x > 20.0f && to.x < 30.0f) return {ProbeCollision{std::nullopt, to, ProbePart::Ball}};
    return {};
}

std::vector<std::string> log_texts(const AppStateRes& state) {
    std::vector<std::string> texts;
    for (const LogEntry& e : state.log) texts.push_back(e.text);
    return texts;
}

} // namespace

// When each step ends, as a function of the speed: a step lasts 1 / (speed × factor) seconds
// whatever its length, and a touch rests 0.4 / speed before the retract.
TEST(Playback, StepTimesFollowTheKindAndTheSpeed) {
    constexpr float dt = 1.0f / 120.0f;
    for (float speed : {0.5f, 1.0f, 2.0f, 10.0f}) {
        SCOPED_TRACE(speed);
        Simulation sim = prepared(touch_path(), speed);
        AppStateRes state;
        std::vector<float> ends;  // time at which step_index reached 1, 2, …
        float finished_at = -1.0f;
        for (int frame = 1; frame < 20000 && sim.state == SimState::Playing; ++frame) {
            const std::uint64_t before = sim.step_index;
            advance_playback(sim, state, dt, never);
            if (sim.step_index != before) ends.push_back(static_cast<float>(frame) * dt);
            if (sim.state == SimState::Finished) finished_at = static_cast<float>(frame) * dt;
        }
        const float s = speed;
        const std::vector<float> durations = {1 / (3 * s), 1 / s, 1 / (0.35f * s), 0.4f / s + 1 / (1.5f * s), 1 / (3 * s)};
        ASSERT_EQ(ends.size(), durations.size());
        float expected = 0.0f;
        for (std::size_t i = 0; i < durations.size(); ++i) {
            expected += durations[i];
            // Each step and the dwell round up to whole frames.
            EXPECT_NEAR(ends[i], expected, dt * static_cast<float>(i + 2)) << "step " << i;
        }
        EXPECT_NEAR(finished_at, ends.back() + dt, dt / 2);  // detected in the frame after the last step
        EXPECT_EQ(sim.position, (Vec3{50, 0, 10}));
        EXPECT_EQ(sim.phase, SimPhase::None);
    }
}

// What the probe is doing at a given time at speed 1: step, phase and height.
TEST(Playback, PhasesAndPositionsAlongTheWay) {
    constexpr float dt = 1.0f / 100.0f;
    Simulation sim = prepared(touch_path());
    AppStateRes state;
    struct Row {
        float time;
        std::uint64_t step_index;
        SimPhase phase;
        float z;  // NaN: not checked
    };
    // Position ends at 1/3 s, the approach at 4/3 s, the touch at 4/3 + 1/0.35 ≈ 4.19 s, the dwell
    // lasts to ≈ 4.59 s, the retract to ≈ 5.26 s.
    const std::vector<Row> rows = {
        {0.10f, 0, SimPhase::None, NAN},           {0.84f, 1, SimPhase::Approaching, 20.0f},
        {2.76f, 2, SimPhase::Approaching, 5.0f},   {4.40f, 3, SimPhase::Touch, 0.0f},
        {4.96f, 3, SimPhase::Retracting, 5.0f},    {5.40f, 4, SimPhase::None, 10.0f},
    };
    float now = 0.0f;
    for (const Row& row : rows) {
        while (now + dt / 2 < row.time) {
            advance_playback(sim, state, dt, never);
            now += dt;
        }
        SCOPED_TRACE(row.time);
        EXPECT_EQ(sim.step_index, row.step_index);
        EXPECT_EQ(sim.phase, row.phase);
        if (!std::isnan(row.z)) {
            EXPECT_NEAR(sim.position.z, row.z, 0.3f);  // frames round each step up by up to 0.01 s
        }
    }
}

TEST(Playback, TouchesAreLoggedAndRestByTheSpeed) {
    for (const auto& [speed, dwell] : {std::pair{10.0f, 0.04f}, std::pair{0.5f, 0.8f}}) {
        SCOPED_TRACE(speed);
        Simulation sim = prepared({step(K::Measure, {0, 0, -2})}, speed);
        AppStateRes state;
        while (sim.step_index == 0) advance_playback(sim, state, 0.05f, never);
        EXPECT_EQ(sim.phase, SimPhase::Touch);
        EXPECT_FLOAT_EQ(sim.dwell, dwell);
        EXPECT_EQ(log_texts(state), std::vector<std::string>{"adım 1 temas X0.000 Y0.000 Z-2.000"});
        // The last step was a touch: the next frame finishes without waiting for the rest.
        advance_playback(sim, state, 0.001f, never);
        EXPECT_EQ(sim.state, SimState::Finished);
        EXPECT_EQ(state.log.back().text, "Simülasyon tamamlandı.");
        EXPECT_EQ(state.log.back().level, LogLevel::Success);
    }
}

TEST(Playback, OnlyPlayingMovesAndTheFlashAlwaysRunsDown) {
    Simulation sim = prepared(touch_path());
    AppStateRes state;
    sim.flash_timer = 0.25f;
    for (SimState s : {SimState::Idle, SimState::Paused, SimState::Finished}) {
        sim.state = s;
        advance_playback(sim, state, 0.1f, never);
        EXPECT_EQ(sim.step_index, 0u);
        EXPECT_EQ(sim.position, (Vec3{0, 0, 30}));
    }
    EXPECT_EQ(sim.flash_timer, 0.0f);
    EXPECT_TRUE(state.log.empty());

    Simulation empty = prepared({});
    advance_playback(empty, state, 0.016f, never);
    EXPECT_EQ(empty.state, SimState::Finished);
    EXPECT_EQ(state.log.back().text, "Simülasyon tamamlandı.");
}

// Events of a run through the slab 20 < x < 30: one event per contact, however many frames it
// lasts; a stop pauses in the frame of the event and resuming records nothing while the contact
// lasts.
TEST(Playback, CollisionEventsAndStopping) {
    const std::vector<SimStep> path = {step(K::Transit, {0, 0, 5}, 4), step(K::Transit, {40, 0, 5}, 4),
                                       step(K::Transit, {0, 0, 5})};
    struct Case {
        bool stop;
        std::vector<std::uint64_t> event_steps;
        int pauses;
    };
    for (const Case& c : {Case{false, {1, 2}, 0}, Case{true, {1, 2}, 2}}) {
        SCOPED_TRACE(c.stop);
        Simulation sim = prepared(path);
        sim.position = {0, 0, 5};
        sim.stop_on_collision = c.stop;
        AppStateRes state;
        state.collision_point_ids = {1, 2};  // the generator's findings
        int pauses = 0;
        for (int frame = 0; frame < 2000 && sim.state != SimState::Finished; ++frame) {
            const std::size_t events = sim.collisions.size();
            advance_playback(sim, state, 0.01f, slab);
            if (sim.state == SimState::Paused) {
                EXPECT_EQ(sim.collisions.size(), events + 1);  // paused by the new event, in its frame
                EXPECT_GT(sim.position.x, 20.0f);
                EXPECT_LT(sim.position.x, 30.0f);
                ++pauses;
                toggle_play(sim);
            }
        }
        ASSERT_EQ(sim.state, SimState::Finished);
        std::vector<std::uint64_t> steps;
        for (const CollisionEvent& e : sim.collisions) steps.push_back(e.step_index);
        EXPECT_EQ(steps, c.event_steps);
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(sim.collision_count, 2u);
        // The point of step 1 is listed once; step 2 has no point.
        EXPECT_EQ(state.sim_collision_point_ids, std::vector<std::uint64_t>{4});
        EXPECT_EQ(state.collision_point_ids, (std::vector<std::uint64_t>{1, 2}));
        EXPECT_EQ(sim.collisions[0].point_id, 4u);
        EXPECT_FALSE(sim.collisions[1].point_id);
    }
}

// The point is named by its number in the plan: point 9 is the plan's second.
TEST(Playback, CollisionMessagesNameThePointAndThePartThatTouched) {
    struct Case {
        ProbeCollision hit;
        std::optional<std::uint64_t> point;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{std::nullopt, {1.234f, -2, 3.004f}, ProbePart::Ball}, 9, "⚠ Çarpışma #1: adım 1 (adım), X1.23 Y-2.00 Z3.00 — nokta #2"},
        {{std::nullopt, {0, 0, 0}, ProbePart::Ball}, std::nullopt, "⚠ Çarpışma #1: adım 1 (adım), X0.00 Y0.00 Z0.00"},
        {{std::nullopt, {0, 0, 0}, ProbePart::Shank}, 9,
         "⚠ Çarpışma #1: adım 1 (adım), X0.00 Y0.00 Z0.00 — nokta #2 (stylus SAPI değdi)"},
        {{62.4f, {0, 0, 0}, ProbePart::Body}, std::nullopt,
         "⚠ Çarpışma #1: adım 1 (adım), X0.00 Y0.00 Z0.00 (prob GÖVDESİ değdi — stylus en az 62 mm olmalı)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Simulation sim = prepared({step(K::Transit, {10, 0, 0}, c.point)});
        AppStateRes state;
        state.points = {plan_fixtures::point(4), plan_fixtures::point(9)};
        advance_playback(sim, state, 0.01f,
                         [&](std::span<const SimStep>, std::size_t, Vec3, Vec3, Vec3) { return CollisionCheck{c.hit}; });
        ASSERT_EQ(state.log.size(), 1u);
        EXPECT_EQ(state.log[0].text, c.text);
        EXPECT_EQ(state.log[0].level, LogLevel::Warning);
        EXPECT_EQ(sim.collisions.at(0).contact, c.hit.position);
        EXPECT_EQ(sim.state, SimState::Paused);
        EXPECT_EQ(sim.flash_timer, 0.35f);
    }
}

// The test sim_update runs: the state's model and probe. A move down through a plate at z = 0
// collides; without a model nothing does.
// A frame whose collision test ran out of time is counted and said once; the run is then not
// called clean even though nothing was found, and a new preparation or a reset starts the count anew.
TEST(Playback, AFrameTestThatGaveUpIsCountedAndSaid) {
    Simulation sim = prepared({step(K::Transit, {10, 0, 30}), step(K::Transit, {20, 0, 30})});
    AppStateRes state;
    const PlaybackCollisionTest gives_up = [](std::span<const SimStep>, std::size_t, Vec3, Vec3, Vec3) {
        return CollisionCheck{std::nullopt, false};
    };
    while (sim.state == SimState::Playing) advance_playback(sim, state, 0.1f, gives_up);
    EXPECT_GT(sim.unchecked_moves, 1u);
    EXPECT_TRUE(sim.collisions.empty());
    std::vector<std::string> said;
    for (const std::string& text : log_texts(state)) {
        if (text.starts_with("⚠ Çarpışma testi süre sınırında durdu: adım 0 (")) said.push_back(text);
    }
    EXPECT_EQ(said.size(), 1u);
    const FinishedSummary summary = finished_summary(sim);
    EXPECT_FALSE(summary.clean);
    EXPECT_NE(summary.headline.find("hareketin çarpışma testi süre sınırında yarım kaldı · yol eksik"), std::string::npos)
        << summary.headline;
    reset_playback(sim, state);
    EXPECT_EQ(sim.unchecked_moves, 0u);
}

TEST(Playback, StateCollisionTestUsesTheModel) {
    AppStateRes state;
    LoadedMesh plate = plan_fixtures::model_with_box({-50, -50, 0}, {50, 50, 0});
    plan_fixtures::add_rectangle(plate, {-50, -50, 0}, {50, 50, 0});
    plan_fixtures::finish_model(plate);
    const std::vector<SimStep> path = {step(K::Transit, {0, 0, 20}), step(K::Transit, {0, 0, -20})};

    for (bool with_model : {false, true}) {
        SCOPED_TRACE(with_model);
        state.mesh.reset();
        if (with_model) state.mesh = plate;
        Simulation sim = prepared(path);
        sim.position = {0, 0, 20};
        while (sim.state == SimState::Playing) advance_playback(sim, state, 0.02f, state_collision_test(state));
        EXPECT_EQ(sim.collision_count, with_model ? 1u : 0u);
        if (with_model) {
            EXPECT_EQ(sim.collisions[0].step_index, 1u);
            EXPECT_LT(sim.collisions[0].contact.z, 1.6f);  // ball radius 1.5 above the plate at most
        }
    }
}

// The transport buttons and the seeking controls, one row per action from a paused run at step 2
// of the touch path.
TEST(Playback, ControlsMoveThePausedProbe) {
    struct Row {
        const char* action;
        std::uint64_t step_index;
        Vec3 position;
        SimState state;
    };
    Simulation sim = prepared(touch_path());
    sim.state = SimState::Paused;
    seek_step(sim, 2);
    EXPECT_EQ(sim.position, (Vec3{0, 0, 10}));  // the start of step 2 is the end of step 1
    const std::vector<Row> rows = {
        {">", 3, {0, 0, 0}, SimState::Paused},      {"<", 2, {0, 0, 10}, SimState::Paused},
        {"<", 1, {0, 0, 30}, SimState::Paused},     {"<", 0, {0, 0, 30}, SimState::Paused},
        {"<", 0, {0, 0, 30}, SimState::Paused},     {">", 1, {0, 0, 30}, SimState::Paused},
        {"seek 5", 5, {50, 0, 10}, SimState::Paused}, {">", 5, {50, 0, 10}, SimState::Paused},
        {"play", 5, {50, 0, 10}, SimState::Playing},  {">", 5, {50, 0, 10}, SimState::Playing},
        {"seek 9", 5, {50, 0, 10}, SimState::Paused}, {"bar 0", 0, {0, 0, 30}, SimState::Paused},
        {"bar 0.45", 2, {0, 0, 10}, SimState::Paused}, {"bar 1", 5, {50, 0, 10}, SimState::Paused},
    };
    for (const Row& row : rows) {
        const std::string action = row.action;
        if (action == ">") step_forward(sim);
        if (action == "<") step_back(sim);
        if (action == "play") toggle_play(sim);
        if (action == "seek 5") seek_step(sim, 5);
        if (action == "seek 9") seek_step(sim, 9);
        if (action == "bar 0") seek_progress(sim, 0.0f);
        if (action == "bar 0.45") seek_progress(sim, 0.45f);
        if (action == "bar 1") seek_progress(sim, 1.0f);
        SCOPED_TRACE(action);
        EXPECT_EQ(sim.step_index, row.step_index);
        EXPECT_EQ(sim.position, row.position);
        EXPECT_EQ(sim.state, row.state);
        EXPECT_EQ(sim.progress, 0.0f);
    }
}

TEST(Playback, SteppingForwardSkipsTheTouchAndItsRest) {
    Simulation sim = prepared(touch_path());
    AppStateRes state;
    sim.state = SimState::Paused;
    seek_step(sim, 2);
    sim.phase = SimPhase::Approaching;
    step_forward(sim);
    EXPECT_EQ(sim.phase, SimPhase::Approaching);
    EXPECT_EQ(sim.dwell, 0.0f);
    EXPECT_TRUE(state.log.empty());
}

TEST(Playback, SeekingToAnEvent) {
    Simulation sim = prepared(touch_path());
    sim.collision_in_step = true;
    sim.dwell = 0.2f;
    // On step 3 (retract from z 0 to 10), a quarter of the way up.
    seek_event(sim, {7, std::nullopt, 3, {0, 0, 2.5f}, K::Retract});
    EXPECT_EQ(sim.step_index, 3u);
    EXPECT_EQ(sim.position, (Vec3{0, 0, 2.5f}));
    EXPECT_FLOAT_EQ(sim.progress, 0.25f);
    EXPECT_EQ(sim.state, SimState::Paused);
    EXPECT_FALSE(sim.collision_in_step);
    EXPECT_EQ(sim.dwell, 0.0f);
    // At step 0 the contact is its own start.
    seek_event(sim, {7, std::nullopt, 0, {3, 4, 5}, K::Position});
    EXPECT_EQ(sim.step_index, 0u);
    EXPECT_EQ(sim.position, (Vec3{3, 4, 5}));
    EXPECT_EQ(sim.progress, 0.0f);
    // An index past the end takes the last step.
    seek_event(sim, {7, std::nullopt, 99, {50, 0, 10}, K::Transit});
    EXPECT_EQ(sim.step_index, 4u);
    EXPECT_FLOAT_EQ(sim.progress, 1.0f);
}

// "⟲" and closing the window end the run; the generator's findings survive both.
TEST(Playback, ResetAndClosingReturnToIdle) {
    Simulation sim = prepared(touch_path());
    AppStateRes state;
    state.collision_point_ids = {3};
    state.sim_collision_point_ids = {7};
    sim.collisions = {CollisionEvent{}};
    sim.collision_count = 1;
    sim.step_index = 3;
    sim.flash_timer = 0.2f;
    sim.dwell = 0.3f;
    const Simulation before = sim;

    reset_playback(sim, state);
    EXPECT_EQ(sim.state, SimState::Idle);
    EXPECT_EQ(sim.step_index, 0u);
    EXPECT_TRUE(sim.collisions.empty());
    EXPECT_EQ(sim.collision_count, 0u);
    EXPECT_EQ(sim.flash_timer, 0.0f);
    EXPECT_EQ(sim.steps, before.steps);
    EXPECT_EQ(sim.dwell, 0.3f);
    EXPECT_TRUE(state.sim_collision_point_ids.empty());
    EXPECT_EQ(state.collision_point_ids, std::vector<std::uint64_t>{3});

    Simulation open = before;
    idle_when_window_closed(open);
    EXPECT_EQ(open, before);  // the window is open: nothing happens
    Simulation closed = before;
    closed.window_open = false;
    idle_when_window_closed(closed);
    EXPECT_EQ(closed.state, SimState::Idle);
    EXPECT_TRUE(closed.collisions.empty());
    EXPECT_EQ(closed.step_index, 0u);
    EXPECT_EQ(closed.position, before.position);
}

TEST(Playback, PlayButtonAndSpeedSlider) {
    Simulation sim;
    for (SimState s : {SimState::Idle, SimState::Finished}) {
        sim.state = s;
        toggle_play(sim);
        EXPECT_EQ(sim.state, s);
    }
    sim.state = SimState::Paused;
    toggle_play(sim);
    EXPECT_EQ(sim.state, SimState::Playing);
    toggle_play(sim);
    EXPECT_EQ(sim.state, SimState::Paused);

    for (const auto& [asked, speed] : {std::pair{3.3f, 3.5f}, std::pair{0.1f, 0.5f}, std::pair{40.0f, 10.0f}}) {
        set_speed(sim, asked);
        EXPECT_EQ(sim.speed, speed);
    }
    set_speed(sim, NAN);
    EXPECT_EQ(sim.speed, 10.0f);
}

TEST(Playback, CollisionFlashIsDue) {
    struct Row {
        float timer;
        std::uint64_t events;
        bool window_open;
        SimState state;
        bool due;
    };
    const std::vector<Row> rows = {
        {0.1f, 0, false, SimState::Idle, true},    {0.0f, 1, true, SimState::Paused, true},
        {0.0f, 1, true, SimState::Finished, true}, {0.0f, 1, true, SimState::Idle, false},
        {0.0f, 1, false, SimState::Paused, false}, {0.0f, 0, true, SimState::Playing, false},
    };
    for (const Row& r : rows) {
        Simulation sim;
        sim.flash_timer = r.timer;
        sim.collision_count = r.events;
        sim.window_open = r.window_open;
        sim.state = r.state;
        EXPECT_EQ(collision_flash_due(sim), r.due);
    }
}
