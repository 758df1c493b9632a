#include "sim/prepare.h"

#include "app/app_state.h"
#include "codegen/plan_digest.h"
#include "codegen/sim_path.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plan_fixtures;

namespace {

// Two points measured from above on a part whose top is at z 20.
AppStateRes two_point_project() {
    AppStateRes state;
    state.points = {point(1, {10, 0, 20}, {0, 0, 1}, "-Z"), point(2, {30, 0, 20}, {0, 0, 1}, "-Z")};
    state.next_id = 3;
    state.mesh = model_with_box({0, -10, 0}, {40, 10, 20});
    state.generated_code = "G0 X0";
    return state;
}

// A run in the middle of playing, with events, so that the reset is visible.
Simulation running() {
    Simulation sim;
    sim.state = SimState::Playing;
    sim.step_index = 4;
    sim.progress = 0.5f;
    sim.collisions = {CollisionEvent{}};
    sim.collision_count = 1;
    sim.collision_in_step = true;
    sim.flash_timer = 0.2f;
    sim.dwell = 0.1f;
    sim.phase = SimPhase::Touch;
    return sim;
}

std::vector<std::string> log_texts(const AppStateRes& state) {
    std::vector<std::string> texts;
    for (const LogEntry& e : state.log) texts.push_back(e.text);
    return texts;
}

void expect_reset_for_playback(const Simulation& sim, const AppStateRes& state) {
    EXPECT_EQ(sim.state, SimState::Paused);
    EXPECT_EQ(sim.step_index, 0u);
    EXPECT_EQ(sim.progress, 0.0f);
    EXPECT_EQ(sim.phase, SimPhase::None);
    EXPECT_EQ(sim.dwell, 0.0f);
    EXPECT_TRUE(sim.collisions.empty());
    EXPECT_EQ(sim.collision_count, 0u);
    EXPECT_FALSE(sim.collision_in_step);
    EXPECT_EQ(sim.flash_timer, 0.0f);
    EXPECT_EQ(sim.prepared_digest, plan_digest(state));
    EXPECT_TRUE(state.sim_collision_point_ids.empty());
}

} // namespace

TEST(PrepareSimulation, FromThePlanPlaysTheGeneratorsStepList) {
    AppStateRes state = two_point_project();
    state.collision_point_ids = {2};  // found by the generator's path check
    state.sim_collision_point_ids = {1};
    Simulation sim = running();
    prepare_simulation(state, sim);

    expect_reset_for_playback(sim, state);
    EXPECT_EQ(sim.steps, prepare_plan_path(state).steps);
    EXPECT_EQ(sim.source, SimSource::Plan);
    EXPECT_EQ(sim.left_out, 0u);
    // The generator's findings stay until the next generation.
    EXPECT_EQ(state.collision_point_ids, std::vector<std::uint64_t>{2});
    // Above the first point at the safe height max(15, 10) over the top at 20.
    EXPECT_EQ(sim.position, (Vec3{10, 0, 35}));
    EXPECT_EQ(sim.position, sim.steps.front().target);
    EXPECT_EQ(log_texts(state), std::vector<std::string>{"Simülasyon — 11 adım"});
}

TEST(PrepareSimulation, StartPositionWithoutAPlan) {
    AppStateRes state;
    state.saved_code = "G0 X1 Y2 Z3";
    Machine machine;
    machine.safe_pos = Vec3{0, 0, -400};  // machine coordinates: never a start in the model
    state.machines = {machine};
    state.active_machine = 0;
    Simulation sim;
    prepare_simulation(state, sim);
    EXPECT_EQ(sim.position, (Vec3{0, 0, 200}));
}

TEST(PrepareSimulation, AnUnsavedEditIsNamedAndThePlanIsUsed) {
    AppStateRes state = two_point_project();
    state.shown_code = "G0 X0 ; edited";
    Simulation sim;
    prepare_simulation(state, sim);
    EXPECT_EQ(sim.source, SimSource::Plan);
    ASSERT_EQ(state.log.size(), 2u);
    EXPECT_EQ(state.log[0].level, LogLevel::Warning);
    EXPECT_EQ(state.log[0].text.rfind("Kodda kaydedilmemiş düzenleme var", 0), 0u);
}

TEST(PrepareSimulation, RefusedPlanPointsAreCountedAndLogged) {
    AppStateRes state = two_point_project();
    state.points[1].normal = {0, 0, 0};  // no probing direction: no safe way in
    state.points[1].dir_mode = "normal";
    Simulation sim;
    prepare_simulation(state, sim);
    EXPECT_EQ(sim.left_out, 1u);
    EXPECT_EQ(sim.steps, prepare_plan_path(state).steps);
    EXPECT_EQ(state.log.front().level, LogLevel::Warning);
}

// A saved edit, even an empty one, is played instead of the plan.
// The saved edit is played from the machine's safe position: its first step is that start, then
// the moves read from the text.
TEST(PrepareSimulation, FromTheSavedEdit) {
    struct Case {
        std::string frame_mode;
        std::string code;
        SimSource source;
        std::vector<std::string> log;
        std::size_t steps;
        std::uint64_t left_out;
    };
    const std::string raw_note =
        " Çerçeve/döndürme satırları (TRANS/ROT, CYCLE800, PLANE, G68.2) bilinmez — o bölgelerde koordinatlar ham okunur.";
    const std::vector<Case> cases = {
        {"none", "G0 X1 Y2 Z3\nMEAS=1 G1 Z-1", SimSource::NcEdit,
         {"Simülasyon KAYDEDİLEN düzenlenmiş koda göre çalışıyor (2 adım).", "Simülasyon — 3 adım"}, 3, 0},
        {"cycle800", "G0 X1 Y2 Z3", SimSource::NcEditRawFrames,
         {"Simülasyon KAYDEDİLEN düzenlenmiş koda göre çalışıyor (1 adım)." + raw_note, "Simülasyon — 2 adım"}, 2, 0},
        {"none", "", SimSource::NcEdit,
         {"Simülasyon KAYDEDİLEN düzenlenmiş koda göre çalışıyor (0 adım).",
          "Düzenlenen kodda tanınan hareket/dokunma satırı yok — simülasyon boş.", "Simülasyon — 1 adım"},
         1, 0},
        {"none", "G0 X0 Y0 Z5\nG2 X10 Y0 R5\nG91 G1 Z-1", SimSource::NcEdit,
         {"Simülasyon KAYDEDİLEN düzenlenmiş koda göre çalışıyor (1 adım).",
          "⚠ Düzenlenen kodda 2 satır izlenemedi (ilki satır 2): artımlı hareket, çerçeve/döndürme, yay, çağrı, döngü, "
          "koşullu blok ya da okunamayan koordinat — bu hareketler simülasyonda yok, çarpışma denetimi eksik.",
          "Simülasyon — 2 adım"},
         2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        AppStateRes state = two_point_project();
        state.params.frame_mode = c.frame_mode;
        state.saved_code = c.code;
        state.collision_point_ids = {1};
        Simulation sim = running();
        prepare_simulation(state, sim);
        expect_reset_for_playback(sim, state);
        EXPECT_EQ(sim.source, c.source);
        EXPECT_EQ(sim.steps.size(), c.steps);
        EXPECT_EQ(sim.left_out, c.left_out);
        EXPECT_EQ(log_texts(state), c.log);
        EXPECT_EQ(state.collision_point_ids, std::vector<std::uint64_t>{1});
    }
}

TEST(PrepareSimulation, ARefusedEditLeavesTheSimulationAsItWas) {
    AppStateRes state = two_point_project();
    state.saved_code = "G0 X0 Y0 Z0\nG1 X" + std::string(50, '9');
    Simulation sim = running();
    const Simulation before = sim;
    prepare_simulation(state, sim);
    EXPECT_EQ(sim, before);
    ASSERT_EQ(state.log.size(), 1u);
    EXPECT_EQ(state.log[0].level, LogLevel::Error);
    EXPECT_EQ(state.log[0].text, "✗ Düzenlenen kod, satır 2: sayı çok büyük — simülasyon hazırlanmadı.");
}

TEST(PrepareSimulation, ControlKeyOfTheActiveMachine) {
    AppStateRes state;
    EXPECT_EQ(simulation_control_key(state), "siemens");
    Machine heidenhain;
    heidenhain.control_unit = "heidenhain";
    state.machines = {heidenhain};
    state.active_machine = 0;
    EXPECT_EQ(simulation_control_key(state), "heidenhain");
    state.active_machine = 5;  // outside the list: no machine
    EXPECT_EQ(simulation_control_key(state), "siemens");
}

TEST(PrepareSimulation, WhenTheButtonPrepares) {
    const Result<void> valid;
    const Result<void> invalid = fail("Makine seçilmedi.");
    AppStateRes state = two_point_project();
    EXPECT_FALSE(preparation_blocker(state, valid));
    EXPECT_TRUE(can_prepare(state, valid));
    EXPECT_EQ(preparation_blocker(state, invalid), "Makine seçilmedi.");
    EXPECT_FALSE(can_prepare(state, invalid));
    state.generated_code.reset();
    EXPECT_EQ(preparation_blocker(state, valid), "Önce kod üretin (KOD ÜRET).");
    EXPECT_FALSE(can_prepare(state, valid));
    // Without points the button is dark and gives no reason, generated code or not.
    state.points.clear();
    state.generated_code = "G0";
    EXPECT_FALSE(preparation_blocker(state, invalid));
    EXPECT_FALSE(can_prepare(state, valid));
}
