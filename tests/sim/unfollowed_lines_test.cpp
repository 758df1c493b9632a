// Every line of a hand-edited program that can move an axis or change where later moves go, and
// that the interpreter does not play, is listed; a run with such a line is never called clean. One
// row per construct and control, each in a program of plain moves around it.
#include "app/app_state.h"
#include "sim/nc_interpreter.h"
#include "sim/playback.h"
#include "sim/prepare.h"
#include "tests/plan/plan_fixtures.h"
#include "ui/sim/sim_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plan_fixtures;

namespace {

struct Construct {
    const char* name;
    const char* control;
    std::string lines;                 // between the plain moves before and after
    std::vector<std::uint64_t> listed;  // 0-based lines of `lines` that must be listed
};

const std::vector<Construct>& constructs() {
    static const std::vector<Construct> rows = {
        {"a subprogram called by name", "siemens", "PROBE_SUB", {0}},
        {"a subprogram called by name with arguments", "siemens", "PROBE_SUB(1,2)", {0}},
        {"a name called after address words", "siemens", "G0 X10 L_PROBE(3)", {0}},
        {"the probing cycle CYCLE977", "siemens", "CYCLE977(101,,\"\",1,20,,,1,2,0,1,1,\"\",0,0,1.01,1.01,-1.01,0.34,1)", {0}},
        {"the probing cycle CYCLE978", "siemens", "CYCLE978(0,1,,1,-2,,,3,1,0,1,\"\",,0,1.01,1.01,-1.01,0.34,1)", {0}},
        {"any other cycle", "siemens", "CYCLE832(0.01,_ORI_FINISH,0.1)", {0}},
        {"a modal call", "siemens", "MCALL PROBE_SUB\nG0 X30 Y0 Z20\nMCALL", {0}},
        {"a repeat", "siemens", "START:\nG0 X5 Y0 Z20\nREPEAT START P=3", {2}},
        {"a WHILE loop", "siemens", "WHILE R1<3\nG1 Z-5\nR1=R1+1\nENDWHILE", {0, 3}},
        {"a FOR loop", "siemens", "FOR R1=1 TO 3\nG1 Z-5\nENDFOR", {0, 2}},
        {"a LOOP", "siemens", "LOOP\nG1 Z-5\nENDLOOP", {0, 2}},
        {"a move inside IF … ENDIF", "siemens", "IF R1==1\nG0 X40 Y0 Z20\nENDIF", {1}},
        {"a dive into the part inside IF … ELSE … ENDIF", "siemens", "IF R1==1\nG1 Z-20\nELSE\nG1 Z-30\nENDIF", {1, 3}},
        {"a backward conditional jump", "siemens", "BACK:\nG0 X5 Y0 Z20\nIF R1<3 GOTOB BACK", {2}},
        {"moves a forward conditional jump skips", "siemens", "IF R1==1 GOTOF ON\nG1 Z-20\nON:", {1}},
        {"a numbered subprogram", "fanuc", "M98 P1000", {0}},
        {"a macro call with axis words", "fanuc", "G65 P9810 X10. Y0. Z5.", {0}},
        {"a macro call without axis words", "fanuc", "G65 P9811 A1.", {0}},
        {"a modal macro call", "fanuc", "G66 P9810 Z-5.\nG0 X30. Y0. Z20.\nG67", {0}},
        {"a WHILE loop", "fanuc", "WHILE[#1LT3]DO1\nG1 Z-5.\n#1=#1+1\nEND1", {0, 3}},
        {"a conditional macro call", "fanuc", "IF[#1EQ1]THEN G65 P9810", {0}},
        {"moves a forward conditional jump skips", "fanuc", "IF[#1EQ1]GOTO100\nG1 Z-20.\nN100 G0 Z20.", {1}},
        {"a backward conditional jump", "fanuc", "N200 G0 X5. Y0. Z20.\nIF[#1LT3]GOTO200", {1}},
        {"the probing cycle 400", "heidenhain", "TCH PROBE 400 BASIC ROTATION\nQ263=+10", {0}},
        {"the probing cycle 430", "heidenhain", "TCH PROBE 430 MEAS. BOLT HOLE CIRC\nQ273=+50", {0}},
        {"a label call", "heidenhain", "CALL LBL 1", {0}},
        {"a label repeated", "heidenhain", "CALL LBL 1 REP 3", {0}},
        {"a program call", "heidenhain", "CALL PGM SUB.H", {0}},
        {"a cycle call", "heidenhain", "CYCL DEF 200 DRILLING\nCYCL CALL", {1}},
        {"moves a forward conditional jump skips", "heidenhain", "FN 9: IF +Q1 EQU +0 GOTO LBL 5\nL Z-20 FMAX\nLBL 5",
         {1}},
        {"a backward conditional jump", "heidenhain", "LBL 2\nL X+5 Y+0 Z+20 FMAX\nFN 12: IF +Q1 LT +3 GOTO LBL 2", {2}},
    };
    return rows;
}

// The plain moves around a construct, and their end, for each control.
std::string before(const std::string& control) {
    return control == "heidenhain" ? "L X+0 Y+0 Z+20 FMAX\n" : "G0 X0 Y0 Z20\n";
}
std::string after(const std::string& control) {
    return control == "heidenhain" ? "\nL X+10 Y+0 Z+20 FMAX\nM30" : "\nG0 X10 Y0 Z20\nM30";
}

// A project with a generated program whose saved edit is `code`, on a box well away from the moves.
AppStateRes project_with_edit(const std::string& control, const std::string& code) {
    AppStateRes state;
    state.points = {point(1, {10, 0, 0}, {0, 0, 1}, "-Z")};
    state.next_id = 2;
    state.mesh = model_with_box({100, 100, -10}, {110, 110, 0});
    Machine machine;
    machine.control_unit = control;
    state.machines = {machine};
    state.active_machine = 0;
    state.generated_code = code;
    state.saved_code = code;
    return state;
}

// Prepares and plays the saved edit to its end, with the collision test of the program.
FinishedSummary played_summary(AppStateRes& state) {
    Simulation sim;
    prepare_simulation(state, sim);
    sim.state = SimState::Playing;
    sim.speed = 10.0f;
    const PlaybackCollisionTest test = state_collision_test(state);
    for (int frame = 0; frame < 20000 && sim.state == SimState::Playing; ++frame) advance_playback(sim, state, 0.05f, test);
    EXPECT_EQ(sim.state, SimState::Finished);
    EXPECT_EQ(sim.collision_count, 0u);
    return finished_summary(sim);
}

} // namespace

TEST(UnfollowedLines, EveryConstructThatMayMoveIsListedAndTheRunIsNeverClean) {
    for (const Construct& c : constructs()) {
        SCOPED_TRACE(std::string(c.control) + ": " + c.name);
        const std::string code = before(c.control) + c.lines + after(c.control);
        Result<NcPath> path = steps_from_nc_text(code, c.control);
        ASSERT_TRUE(path) << path.error();
        std::vector<std::uint64_t> listed;
        for (std::uint64_t line : c.listed) listed.push_back(line + 1);
        for (std::uint64_t line : listed) {
            EXPECT_NE(std::find(path->unread_lines.begin(), path->unread_lines.end(), line), path->unread_lines.end())
                << "line " << line + 1 << " of\n" << code;
        }
        // The plain moves around the construct are still played.
        ASSERT_GE(path->steps.size(), 2u);
        EXPECT_EQ(path->steps.front().source_line, 0u);
        EXPECT_EQ(path->steps.back().target.x, 10.0f);

        AppStateRes state = project_with_edit(c.control, code);
        const FinishedSummary summary = played_summary(state);
        EXPECT_FALSE(summary.clean);
        EXPECT_EQ(std::find(summary.headline_parts.begin(), summary.headline_parts.end(), "çarpışma yok"),
                  summary.headline_parts.end());
    }
}

TEST(UnfollowedLines, PlainMovesArePlayedAndCalledClean) {
    for (const char* control : {"siemens", "fanuc", "heidenhain"}) {
        SCOPED_TRACE(control);
        const std::string code = before(control) + (std::string(control) == "heidenhain" ? "L Z+5 F200" : "G1 Z5 F200") +
                                 after(control);
        Result<NcPath> path = steps_from_nc_text(code, control);
        ASSERT_TRUE(path) << path.error();
        EXPECT_TRUE(path->unread_lines.empty());
        EXPECT_EQ(path->steps.size(), 3u);
        AppStateRes state = project_with_edit(control, code);
        EXPECT_TRUE(played_summary(state).clean);
    }
}

// Inch coordinates are played in inches, not taken for millimetres; metric restores millimetres.
TEST(UnfollowedLines, InchCoordinatesArePlayedConverted) {
    struct Case {
        const char* control;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"fanuc", "G20\nG0 X1. Y2. Z0.5\nG21\nG0 X10. Y0 Z20."},
        {"siemens", "G70\nG0 X1 Y2 Z0.5\nG71\nG0 X10 Y0 Z20"},
        {"siemens", "G700\nG0 X1 Y2 Z0.5\nG710\nG0 X10 Y0 Z20"},
        {"heidenhain", "BEGIN PGM P INCH\nL X+1 Y+2 Z+0.5 FMAX\nEND PGM P INCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Result<NcPath> path = steps_from_nc_text(c.code, c.control);
        ASSERT_TRUE(path) << path.error();
        ASSERT_GE(path->steps.size(), 1u);
        EXPECT_FLOAT_EQ(path->steps[0].target.x, 25.4f);
        EXPECT_FLOAT_EQ(path->steps[0].target.y, 50.8f);
        EXPECT_FLOAT_EQ(path->steps[0].target.z, 12.7f);
        if (path->steps.size() > 1) EXPECT_FLOAT_EQ(path->steps[1].target.x, 10.0f);
        EXPECT_TRUE(path->unread_lines.empty());
    }
}
