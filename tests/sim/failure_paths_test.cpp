// Every way out of a generated program's normal flow, followed the way the control runs it: from
// each jump (Fanuc GOTO, Heidenhain GOTO LBL, a Siemens IF block that raises an alarm) to the stop
// it ends in. On every sample machine, for the no-trigger and the tolerance jumps alike, the probe
// must retract in machine coordinates and TCP, the tilted plane and the datum shift must be reset
// before the program stops. And the default headers must clear a tilted plane or shift that an
// aborted program left active, before their first move: the interpreter, which follows frames,
// then reads the program after such a stale frame exactly as it reads it from a clean control.
#include "codegen/generate_code.h"
#include "machine/control_templates.h"
#include "machine/machine_kinematics.h"
#include "machine/sample_machines.h"
#include "sim/nc_interpreter.h"
#include "tests/codegen/golden_reference_plan.h"
#include "tests/codegen/program_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

using namespace golden_programs;

namespace {

// The line without a Heidenhain block number ("37 L X…") and without leading blanks.
std::string code_of(const std::string& line, const std::string& control) {
    std::string code = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
    if (control != "heidenhain") return code;
    std::size_t i = 0;
    while (i < code.size() && std::isdigit(static_cast<unsigned char>(code[i]))) ++i;
    return i > 0 && i < code.size() && code[i] == ' ' ? code.substr(i + 1) : code;
}

struct Exit {
    std::size_t from = 0;             // the jump's line
    std::vector<std::string> lines;   // what runs after the jump, up to and with the stop
};

bool is_stop(const std::string& code, const std::string& control) {
    if (control == "fanuc") return code.starts_with("#3000=") || code == "M0" || code == "M00" || code == "M30";
    if (control == "heidenhain") return code == "M0" || code == "M30" || code.starts_with("END PGM");
    return code == "M0" || code == "M30";
}

// The lines from `target` on to the first stop.
std::vector<std::string> run_to_stop(const std::vector<std::string>& lines, std::size_t target, const std::string& control) {
    std::vector<std::string> run;
    for (std::size_t i = target; i < lines.size(); ++i) {
        run.push_back(code_of(lines[i], control));
        if (is_stop(run.back(), control)) break;
    }
    return run;
}

// Every jump out of the normal flow in the program, with what runs after it.
std::vector<Exit> exits_of(const std::string& program, const std::string& control) {
    const std::vector<std::string> lines = program_fixtures::lines_of(program);
    std::vector<Exit> exits;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string code = code_of(lines[i], control);
        std::smatch m;
        if (control == "fanuc" && std::regex_search(code, m, std::regex(R"(GOTO\s*(\d+))"))) {
            const std::regex label("^N" + m[1].str() + R"((\s|$))");
            const auto target = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
                return std::regex_search(code_of(l, control), label);
            });
            EXPECT_NE(target, lines.end()) << "no label for " << code;
            if (target != lines.end()) exits.push_back({i, run_to_stop(lines, target - lines.begin(), control)});
        } else if (control == "heidenhain" && std::regex_search(code, m, std::regex(R"(GOTO LBL (\S+))"))) {
            const std::string label = "LBL " + m[1].str();
            const auto target = std::find_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return code_of(l, control) == label; });
            EXPECT_NE(target, lines.end()) << "no label for " << code;
            if (target != lines.end()) exits.push_back({i, run_to_stop(lines, target - lines.begin(), control)});
        } else if (control == "siemens" && code.starts_with("IF ")) {
            Exit exit{i, {}};
            for (std::size_t k = i + 1; k < lines.size() && code_of(lines[k], control) != "ENDIF"; ++k) {
                exit.lines.push_back(code_of(lines[k], control));
            }
            const bool alarm = std::any_of(exit.lines.begin(), exit.lines.end(),
                                           [](const std::string& l) { return l.starts_with("SETAL"); });
            if (alarm) exits.push_back(exit);
        }
    }
    return exits;
}

std::size_t first_with(const std::vector<std::string>& lines, const std::string& part) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].find(part) != std::string::npos) return k;
    }
    return lines.size();
}

struct SafeStop {
    std::vector<std::string> retract;  // any one of them: a retract in machine coordinates
    std::vector<std::string> resets;   // every one of them, after the retract
    std::string stop;
};

SafeStop safe_stop_of(const std::string& control) {
    if (control == "fanuc") return {{"G28 Z0"}, {"G69", "G49"}, "#3000="};
    if (control == "heidenhain") {
        return {{"M140 MB MAX"}, {"FUNCTION RESET TCPM", "PLANE RESET", "CYCL DEF 7.3 Z+0"}, "M0"};
    }
    return {{"SUPA Z"}, {"CYCLE800()", "TRAFOOF"}, "M0"};
}

void expect_safe_exits(const std::string& program, const std::string& control, std::size_t least_exits) {
    const std::vector<Exit> exits = exits_of(program, control);
    EXPECT_GE(exits.size(), least_exits);
    const SafeStop want = safe_stop_of(control);
    const std::vector<std::string> lines = program_fixtures::lines_of(program);
    for (const Exit& exit : exits) {
        SCOPED_TRACE("jump on line " + std::to_string(exit.from + 1) + ": " + lines[exit.from]);
        ASSERT_FALSE(exit.lines.empty());
        const std::size_t stop = first_with(exit.lines, want.stop);
        ASSERT_LT(stop, exit.lines.size()) << "no stop";
        std::size_t retract = exit.lines.size();
        for (const std::string& r : want.retract) retract = std::min(retract, first_with(exit.lines, r));
        EXPECT_LT(retract, stop) << "no retract before the stop";
        for (const std::string& reset : want.resets) {
            const std::size_t at = first_with(exit.lines, reset);
            EXPECT_LT(at, stop) << reset << " missing before the stop";
            EXPECT_GT(at, retract) << reset << " before the retract";
        }
        if (control != "fanuc") continue;
        // A Fanuc alarm cannot print a number: the jump leaves the point's number in the variable
        // its alarm text names.
        const std::smatch point_var = [&] {
            std::smatch m;
            std::regex_search(exit.lines[stop], m, std::regex(R"(NOKTA (#\d+))"));
            return m;
        }();
        ASSERT_FALSE(point_var.empty()) << exit.lines[stop];
        ASSERT_GT(exit.from, 0u);
        EXPECT_TRUE(std::regex_match(lines[exit.from - 1], std::regex(point_var[1].str() + R"(=\d+)")))
            << lines[exit.from - 1];
    }
    // No alarm stops where it stands.
    for (const std::string& line : lines) EXPECT_EQ(line.find("THEN#3000"), std::string::npos) << line;
}

std::string generated(AppStateRes s) {
    const bool ok = generate_code(s);
    EXPECT_TRUE(ok) << (s.generation_messages.empty() ? "" : s.generation_messages.front().text);
    return ok ? *s.generated_code : std::string();
}

} // namespace

TEST(FailurePaths, EveryJumpOfEverySampleMachineRetractsAndResetsBeforeItStops) {
    for (const Machine& machine : sample_machines()) {
        SCOPED_TRACE(machine.name);
        const std::string program = generated(reference_plan(machine));
        // Three tolerance checks and at least one touch that may not trigger.
        expect_safe_exits(program, machine.control_unit, 4);
    }
}

// The same on machines the samples do not cover: a Fanuc five-axis machine in TCP mode (whose leave
// section cancels TCP with G49 and takes the length offset up again on a known Z) and a Siemens
// machine with a blank touch template, whose built-in block must carry the template's no-trigger lines.
TEST(FailurePaths, FanucTcpAndTheSiemensBuiltInTouchBlockLeaveTheMachineSafe) {
    Machine fanuc = sample_machine("Fanuc 5 eksen tabla-tabla", "Genel", "Fanuc 31i-B5", "fanuc", "5axis_tt", "AC");
    AppStateRes tcp = reference_plan(fanuc);
    tcp.params.frame_mode = "tcp";
    const std::string fanuc_program = generated(tcp);
    expect_safe_exits(fanuc_program, "fanuc", 4);
    EXPECT_EQ(fanuc_program.find("G49.4"), std::string::npos);
    ASSERT_NE(fanuc_program.find("G43.4"), std::string::npos);  // TCP was entered
    for (const std::string& line : program_fixtures::lines_of(fanuc_program)) {
        if (line.find("G43 H") != std::string::npos) EXPECT_NE(line.find(" Z"), std::string::npos) << line;
    }

    Machine siemens = sample_machines()[4];
    siemens.touch_block = "";
    const std::string siemens_program = generated(reference_plan(siemens));
    const std::vector<Exit> exits = exits_of(siemens_program, "siemens");
    expect_safe_exits(siemens_program, "siemens", 13);
    // The no-trigger branch goes back along the approach first.
    const auto no_trigger = std::find_if(exits.begin(), exits.end(), [](const Exit& e) {
        return e.lines.size() > 1 && e.lines.front().starts_with("G0 X") && e.lines[1].find("SUPA") != std::string::npos;
    });
    EXPECT_NE(no_trigger, exits.end());

    // The template controls have no built-in block: a blank touch template is refused.
    for (const std::size_t sample : {std::size_t{0}, std::size_t{6}}) {
        Machine blank = sample_machines()[sample];
        blank.touch_block = " \n";
        AppStateRes s = reference_plan(blank);
        EXPECT_FALSE(generate_code(s)) << blank.name;
        EXPECT_FALSE(s.generated_code.has_value());
    }
}

// A program stopped inside a tilted, shifted frame leaves it active. Read after such lines, every
// default program must be read exactly as from a clean control: its header cleared the frame before
// its first move.
TEST(FailurePaths, DefaultHeadersClearAStaleTiltedPlaneAndDatumShift) {
    struct Case {
        std::size_t sample;
        std::vector<std::string> stale;
    };
    const std::vector<Case> cases = {
        {0, {"G68.2 X10. Y0 Z0 I0 J30. K0", "G53.1", "G52 X5. Y0 Z0"}},
        {3, {"TRANS X10", "AROT Y30"}},
        {4, {R"(CYCLE800(1,"TC1",0,57,10,0,0,0,30,0,0,0,0,-1))"}},
        {6, {"CYCL DEF 7.0 DATUM SHIFT", "CYCL DEF 7.1 X+10", "PLANE SPATIAL SPA+0 SPB+30 SPC+0 TURN FMAX"}},
    };
    const std::vector<Machine> samples = sample_machines();
    for (const Case& c : cases) {
        const Machine& machine = samples[c.sample];
        SCOPED_TRACE(machine.name);
        const std::string program = generated(reference_plan(machine));
        std::string stale_text;
        for (const std::string& line : c.stale) stale_text += line + "\n";
        const NcStart start{{20, 20, 300}, 300};
        const Result<NcPath> clean = steps_from_nc_text(program, machine.control_unit, start);
        const Result<NcPath> after_stale = steps_from_nc_text(stale_text + program, machine.control_unit, start);
        ASSERT_TRUE(clean && after_stale);
        // The stale lines themselves are listed; nothing of the program after them is.
        const auto program_lines = [&](const NcPath& path) {
            std::vector<std::uint64_t> lines;
            for (std::uint64_t line : path.unread_lines) {
                if (line >= c.stale.size()) lines.push_back(line - c.stale.size());
            }
            return lines;
        };
        EXPECT_EQ(program_lines(*after_stale), clean->unread_lines);
        EXPECT_EQ(after_stale->steps.size(), clean->steps.size());

        // The same stale lines before a program whose header does not clear them are caught.
        const std::string without_reset = stale_text + "G0 X20 Y20 Z50\nL X+20 Y+20 Z+50 FMAX\n";
        const Result<NcPath> caught = steps_from_nc_text(without_reset, machine.control_unit, start);
        ASSERT_TRUE(caught);
        EXPECT_FALSE(program_lines(*caught).empty());
    }
}
