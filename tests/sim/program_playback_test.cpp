// The generated programs played as the machine runs them: from the machine's safe position, the
// header's moves first, over the reference part. The sample machines' golden programs run clear of
// the part; a header that dives onto the part's corner and crosses it at rapid is found by the
// generator's path check (which then refuses the program until the user confirms) and by the
// simulation.
#include "codegen/generate_code.h"
#include "collision/state_collision.h"
#include "machine/sample_machines.h"
#include "sim/nc_interpreter.h"
#include "sim/playback.h"
#include "sim/prepare.h"
#include "tests/codegen/golden_reference_plan.h"
#include "ui/code/code_window_actions.h"
#include "ui/sim/sim_texts.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace golden_programs;

namespace {

// The collision test of the playback without its time limit: the outcome must not hang on the
// speed of the test machine.
PlaybackCollisionTest full_test(const AppStateRes& state) {
    return [&state](std::span<const SimStep> steps, std::size_t index, Vec3 from, Vec3 to, Vec3 start) {
        return check_probe_collision(state, probe_of_state(state), steps, index, from, to, start);
    };
}

// Plays the prepared run to its end without stopping at collisions.
void play_to_end(Simulation& sim, AppStateRes& state) {
    sim.stop_on_collision = false;
    sim.speed = 10.0f;
    sim.state = SimState::Playing;
    const PlaybackCollisionTest test = full_test(state);
    for (int frame = 0; frame < 200000 && sim.state == SimState::Playing; ++frame) {
        advance_playback(sim, state, 0.05f, test);
    }
    ASSERT_EQ(sim.state, SimState::Finished);
}

std::string events_text(const Simulation& sim) {
    std::string text;
    for (const CollisionEvent& e : sim.collisions) {
        text += sim.steps[e.step_index].label + fmt::format(" at {} {} {}\n", e.contact.x, e.contact.y, e.contact.z);
    }
    return text;
}

// The 0-based line of the first line of `text` that equals `wanted`.
std::optional<std::uint64_t> line_of(const std::string& text, std::string_view wanted) {
    std::uint64_t line = 0;
    for (std::size_t start = 0; start <= text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (std::string_view(text).substr(start, end - start) == wanted) return line;
        start = end + 1;
    }
    return std::nullopt;
}

// The Siemens sample with the approach its header used to have: down onto the block's corner,
// 20 mm below its top, then across to the first point at rapid.
Machine siemens_with_diving_header() {
    Machine m = sample_machines()[3];
    const std::string approach = "N100 G0 Z";
    const std::size_t at = m.program_header.find(approach);
    const std::size_t end = m.program_header.find('\n', at);
    m.program_header.replace(at, end - at, "N100 G0 X0 Y0\nN110 G0 Z10");
    return m;
}

} // namespace

TEST(ProgramPlayback, GoldenProgramsOfEverySampleMachineRunClearOfTheReferencePart) {
    const std::vector<Machine> samples = sample_machines();
    ASSERT_EQ(samples.size(), 8u);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const std::string name = golden_file_name(k, samples[k]);
        SCOPED_TRACE(name);
        AppStateRes s = reference_plan(samples[k]);
        s.mesh = reference_part();
        ASSERT_TRUE(generate_code(s)) << s.generation_messages.front().text;
        ASSERT_EQ(*s.generated_code, read_file(golden_dir / name));
        EXPECT_TRUE(s.program_collision_lines.empty());

        Simulation sim;
        prepare_simulation(s, sim);
        ASSERT_GT(sim.steps.size(), 40u);
        // From the machine's safe position, well above the part, through the header's own moves.
        EXPECT_EQ(sim.position, sim.steps.front().target);
        EXPECT_GT(sim.position.z, 30.0f + 15.0f + 50.0f);
        const std::uint64_t first_point_line = s.generated_program->point_lines.front().first_line;
        EXPECT_TRUE(std::any_of(sim.steps.begin(), sim.steps.end(), [&](const SimStep& step) {
            return step.source_line && *step.source_line < first_point_line;
        }));
        EXPECT_EQ(sim.left_out, 0u);
        // Every exit of every touch is played, from a jump that names its point and its flow.
        std::size_t exits = 0;
        for (const NcExit& exit : nc_failure_exits(*s.generated_code, samples[k].control_unit)) {
            const auto range = std::find_if(s.generated_program->point_lines.begin(), s.generated_program->point_lines.end(),
                                            [&](const PointLineRange& r) { return exit.jump_line >= r.first_line && exit.jump_line < r.end_line; });
            ASSERT_NE(range, s.generated_program->point_lines.end()) << "line " << exit.jump_line + 1;
            ++exits;
            EXPECT_TRUE(std::any_of(sim.steps.begin(), sim.steps.end(), [&](const SimStep& step) {
                return step.jump && step.flow == exit.flow && step.point_id == range->point_id;
            })) << "point " << range->point_id << " line " << exit.jump_line + 1;
        }
        EXPECT_GE(exits, s.generated_program->point_lines.size());

        play_to_end(sim, s);
        EXPECT_TRUE(sim.collisions.empty()) << events_text(sim);
        const FinishedSummary summary = finished_summary(sim);
        EXPECT_TRUE(summary.clean) << summary.headline;
    }
}

TEST(ProgramPlayback, DiagonalRapidThroughThePartIsBlockedFoundAndConfirmable) {
    AppStateRes s = reference_plan(siemens_with_diving_header());
    s.mesh = reference_part();
    // The generator refuses the program and raises the confirmation with the program's own line.
    EXPECT_FALSE(generate_code(s));
    ASSERT_EQ(s.generation_messages.size(), 1u);
    EXPECT_EQ(s.generation_messages[0].severity, MessageSeverity::Blocking);
    EXPECT_TRUE(s.generation_messages[0].text.starts_with("PROGRAM HAREKETİ PARÇADAN GEÇİYOR"))
        << s.generation_messages[0].text;
    EXPECT_FALSE(s.generated_code);
    EXPECT_TRUE(s.collision_confirm_open);
    ASSERT_FALSE(s.program_collision_lines.empty());

    // "Vazgeç" and a new press ask again; "Yine de üret" stores the program with the warning.
    cancel_collision_confirm(s);
    EXPECT_EQ(press_generate(s), GeneratePress::Confirm);
    ASSERT_TRUE(generate_despite_collisions(s));
    ASSERT_TRUE(s.generated_code);
    const std::optional<std::uint64_t> dive = line_of(*s.generated_code, "N110 G0 Z10");
    ASSERT_TRUE(dive);
    EXPECT_EQ(s.program_collision_lines.front(), *dive + 1);
    // The stored warning states the collision it was stored with, not the button to press.
    const auto stored_warning = std::find_if(s.generation_messages.begin(), s.generation_messages.end(), [](const auto& m) {
        return m.severity == MessageSeverity::Warning && m.text.starts_with("PROGRAM HAREKETİ PARÇADAN GEÇİYOR");
    });
    ASSERT_NE(stored_warning, s.generation_messages.end());
    EXPECT_EQ(stored_warning->text.find("Yine de üret"), std::string::npos) << stored_warning->text;
    EXPECT_NE(stored_warning->text.find("bu çarpışmayla üretildi"), std::string::npos) << stored_warning->text;
    EXPECT_TRUE(std::any_of(s.log.begin(), s.log.end(),
                            [](const auto& e) { return e.text == "Çarpışma uyarısına rağmen kod üretildi."; }));

    // The simulation of the generated program, and of the same text saved as an edit, both hit the
    // part on that line, and neither calls the run clean.
    for (const bool as_edit : {false, true}) {
        SCOPED_TRACE(as_edit ? "saved edit" : "generated program");
        if (as_edit) s.saved_code = *s.generated_code;
        Simulation sim;
        prepare_simulation(s, sim);
        play_to_end(sim, s);
        ASSERT_FALSE(sim.collisions.empty());
        EXPECT_EQ(sim.collisions.front().source_line, dive);
        EXPECT_FALSE(finished_summary(sim).clean);
    }
}

// After a refusal for the program's own moves, mending the header brings generation back on the
// next press: the refusal is worked out again, never reopened from the old list, and a "Yine de
// üret" on the mended program logs no collision it does not have.
TEST(ProgramPlayback, AMendedHeaderGeneratesOnTheNextPress) {
    AppStateRes s = reference_plan(siemens_with_diving_header());
    s.mesh = reference_part();
    EXPECT_EQ(press_generate(s), GeneratePress::Confirm);
    ASSERT_FALSE(s.program_collision_lines.empty());
    cancel_collision_confirm(s);

    s.machines = {sample_machines()[3]};
    EXPECT_EQ(press_generate(s), GeneratePress::Generated);
    EXPECT_FALSE(s.collision_confirm_open);
    EXPECT_TRUE(s.program_collision_lines.empty());
    ASSERT_TRUE(s.generated_code);

    s.collision_confirm_open = true;  // left open from before the mend
    ASSERT_TRUE(generate_despite_collisions(s));
    EXPECT_FALSE(std::any_of(s.log.begin(), s.log.end(),
                             [](const auto& e) { return e.text == "Çarpışma uyarısına rağmen kod üretildi."; }));
}

// A saved edit played to its end over the reference part, from the machine's safe position above
// the first point: the verdict "çarpışma yok" only for a program read whole that has a move and
// touches nothing.
TEST(ProgramPlayback, EverySavedEditGetsItsVerdict) {
    struct Case {
        const char* name;
        const char* control;
        std::string text;
        bool clean;
        std::string headline_part;
    };
    const std::vector<Case> cases = {
        {"compact words above the part", "fanuc", "G90 G00X20.Y20.Z50.\nG01X20.Y20.Z40.F500", true, "çarpışma yok"},
        {"compact words into the part", "fanuc", "G00X20.Y20.Z50.\nG00X20.Y20.Z10.", false, "1 ÇARPIŞMA"},
        {"leading words above the part", "fanuc", "G01 X20 Y20 Z50 F500\nF200 X30 Z45", true, "çarpışma yok"},
        {"leading words into the part", "siemens", "G0 X20 Y20 Z50\nF200 X30 Z10", false, "1 ÇARPIŞMA"},
        {"an unreadable line", "fanuc", "G0 X20 Y20 Z50\nG1 X#101 Y2", false, "1 satır okunamadı · yol eksik"},
        {"coordinates whose motion is not known", "siemens", "X20 Y20 Z50", false, "okunabilir hareket yok · 1 satır"},
        {"an empty program", "heidenhain", "", false, "okunabilir hareket yok"},
        {"only comments", "fanuc", "%\n(NOKTA 1)\n%", false, "okunabilir hareket yok"},
        // G28 first rapids to its intermediate point: in G90 that is Z0 of the part, through it.
        {"G28 Z0. in G90 over the part", "fanuc", "G90 G00 X20. Y20. Z50.\nG28 Z0.\nG90 G00 X30. Y20. Z50.", false,
         "1 ÇARPIŞMA"},
        {"G91 G28 Z0.", "fanuc", "G90 G00 X20. Y20. Z50.\nG91 G28 Z0.\nG90 G00 X30. Y20. Z50.", true, "çarpışma yok"},
        {"G30 Z10. in G90 over the part", "fanuc", "G90 G00 X20. Y20. Z50.\nG30 Z10.", false, "1 ÇARPIŞMA"},
        // Calls, jumps and other work offsets move where the interpreter cannot follow.
        {"a Fanuc subprogram call", "fanuc", "G00 X20. Y20. Z50.\nM98 P1000\nG00 X30. Y20. Z50.", false,
         "1 satır okunamadı · yol eksik"},
        {"a Fanuc macro call", "fanuc", "G00 X20. Y20. Z50.\nG65 P9810\nG00 X30. Y20. Z50.", false, "yol eksik"},
        {"a Fanuc jump", "fanuc", "G00 X20. Y20. Z50.\nGOTO100\nG00 X30. Y20. Z50.", false, "yol eksik"},
        {"a Siemens subprogram", "siemens", "G0 X20 Y20 Z50\nL100\nG0 X30 Y20 Z50", false, "1 satır okunamadı · yol eksik"},
        {"a Siemens call", "siemens", "G0 X20 Y20 Z50\nCALL \"SUB1\"\nG0 X30 Y20 Z50", false, "yol eksik"},
        {"a Heidenhain label call", "heidenhain", "L X+20 Y+20 Z+50 FMAX\nCALL LBL 1\nL X+30 Y+20 Z+50 FMAX", false,
         "1 satır okunamadı · yol eksik"},
        {"a Heidenhain program call", "heidenhain", "L X+20 Y+20 Z+50 FMAX\nCALL PGM TNC:\\SUB.H", false, "yol eksik"},
        {"G55 and a move in it", "fanuc", "G00 X20. Y20. Z50.\nG55\nG00 X30. Y20. Z50.", false,
         "1 satır okunamadı · yol eksik"},
        {"G54.1 P2 and a move in it", "fanuc", "G00 X20. Y20. Z50.\nG54.1 P2 G00 X30. Y20. Z50.", false, "yol eksik"},
        {"a Siemens G505 and a move in it", "siemens", "G0 X20 Y20 Z50\nG505\nG0 X30 Y20 Z50", false, "yol eksik"},
        {"a Heidenhain preset and a move in it", "heidenhain",
         "L X+20 Y+20 Z+50 FMAX\nCYCL DEF 247 DATUM SETTING ~\n  Q339=+2\nL X+30 Y+20 Z+50 FMAX", false, "yol eksik"},
        {"back in G54 before moving", "fanuc", "G55\nG54\nG00 X20. Y20. Z50.\nG00 X30. Y20. Z50.", true,
         "çarpışma yok"},
        {"a conditional alarm jump", "fanuc", "G00 X20. Y20. Z50.\nIF[#101GT1.]GOTO9999\nG00 X30. Y20. Z50.", true,
         "çarpışma yok"},
    };
    const std::vector<Machine> samples = sample_machines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s;
        s.machines = {*std::find_if(samples.begin(), samples.end(), [&](const Machine& m) { return m.control_unit == c.control; })};
        s.active_machine = 0;
        s.params.frame_mode = "none";
        s.mesh = reference_part();
        s.points = {point(1, {20, 20, 30}, {0, 0, 1}, "-Z")};
        s.generated_code = "";
        s.saved_code = c.text;
        Simulation sim;
        prepare_simulation(s, sim);
        play_to_end(sim, s);
        const FinishedSummary summary = finished_summary(sim);
        EXPECT_EQ(summary.clean, c.clean) << summary.headline;
        EXPECT_NE(summary.headline.find(c.headline_part), std::string::npos) << summary.headline;
    }
}
