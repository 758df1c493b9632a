// What each control does when the probe did not trigger, followed through the generated program
// the way the control runs it: the jump (Fanuc GOTO, Heidenhain FN 12 to LBL, Siemens IF block) and
// every line after it up to the stop. The probe must first go back along its approach, then the
// spindle must retract and the tilted plane and datum shift be reset, and only then may the
// program stop.
#include "codegen/generate_code.h"
#include "machine/sample_machines.h"
#include "tests/codegen/golden_reference_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace golden_programs;

namespace {

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The line without a leading block number ("37 L X…", "N120 G0 …"), the Fanuc jump targets kept.
std::string code_of(const std::string& line) {
    std::size_t i = 0;
    if (i < line.size() && line[i] == 'N' && line.rfind("N9999", 0) != 0) ++i;
    const std::size_t digits = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i > digits && i < line.size() && line[i] == ' ') return line.substr(i + 1);
    return line;
}

// The value of an address word (`letter` followed by a number or a Q parameter) of a line.
std::optional<double> word(const std::string& line, char letter, const std::map<std::string, double>& q) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] != letter || (i > 0 && line[i - 1] != ' ')) continue;
        std::string rest = line.substr(i + 1, line.find(' ', i) - i - 1);
        if (!rest.empty() && rest[0] == '+') rest.erase(0, 1);
        if (rest.rfind("Q", 0) == 0) {
            const auto found = q.find(rest);
            return found == q.end() ? std::nullopt : std::optional<double>(found->second);
        }
        try {
            return std::stod(rest);
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

struct NoTriggerRun {
    std::string approach;                // the move to the approach point before the probing move
    std::vector<std::string> after;      // every line run after the probing move, the stop last
    std::map<std::string, double> q;     // Heidenhain Q parameters set before the probing move
};

// Runs the program from the first line of the point's block through its probing move, with a probe
// that did not trigger, to the stop.
NoTriggerRun run_without_trigger(const std::string& program, std::uint64_t block_start, const std::string& control) {
    const std::vector<std::string> lines = split_lines(program);
    NoTriggerRun run;
    std::size_t i = block_start;
    for (; i < lines.size(); ++i) {
        const std::string line = code_of(lines[i]);
        if (line.rfind("Q16", 0) == 0 && line.find(" = ") != std::string::npos) {
            run.q[line.substr(0, line.find(' '))] = std::stod(line.substr(line.find(" = ") + 3));
        }
        const bool probing = control == "fanuc"        ? line.rfind("G31", 0) == 0
                             : control == "heidenhain" ? line.rfind("TCH PROBE 4.3", 0) == 0
                                                       : line.rfind("MEAS=", 0) == 0;
        if (probing) break;
        if (line.rfind("G01 X", 0) == 0 || line.rfind("G0 X", 0) == 0 || line.rfind("L X", 0) == 0) run.approach = line;
    }
    for (++i; i < lines.size(); ++i) {
        const std::string line = code_of(lines[i]);
        if (control == "fanuc" && line.find("]GOTO") != std::string::npos) {
            const std::string target = "N" + line.substr(line.find("]GOTO") + 5);
            while (i < lines.size() && code_of(lines[i]).rfind(target + " ", 0) != 0) ++i;
            if (i == lines.size()) break;
            --i;
            continue;
        }
        if (control == "heidenhain" && line.find("GOTO LBL \"NOTRIGGER\"") != std::string::npos) {
            while (i < lines.size() && code_of(lines[i]) != "LBL \"NOTRIGGER\"") ++i;
            continue;
        }
        if (control == "siemens" && line.rfind("IF ($AC_MEA[1]==0)", 0) == 0) continue;  // taken: no touch
        run.after.push_back(line);
        const bool stop = control == "fanuc" ? line.rfind("#3000=", 0) == 0
                                             : control == "siemens" ? line.find("SETAL(") != std::string::npos
                                                                    : line == "M0";
        if (stop) break;
    }
    return run;
}

std::size_t first_index(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        for (const std::string& part : parts) {
            if (lines[k].find(part) != std::string::npos) return k;
        }
    }
    return lines.size();
}

} // namespace

TEST(NoTrigger, EveryControlRetractsAlongTheApproachLeavesThePlaneAndThenStops) {
    struct Case {
        std::size_t sample;
        std::uint64_t point_id;  // the tilted chamfer point on the five-axis machines
        std::vector<std::string> retract;
        std::vector<std::string> untilt;
    };
    const std::vector<Case> cases = {
        {0, 1, {"G91 G28 Z0."}, {"G69", "G49"}},
        {4, 13, {"SUPA Z"}, {"CYCLE800()", "TRAFOOF"}},
        {5, 13, {"SUPA Z"}, {"CYCLE800()", "TRAFOOF"}},
        {6, 13, {"M140 MB MAX", "M91"}, {"FUNCTION RESET TCPM", "PLANE RESET", "CYCL DEF 7.3 Z+0"}},
        {7, 13, {"M140 MB MAX", "M91"}, {"FUNCTION RESET TCPM", "PLANE RESET", "CYCL DEF 7.3 Z+0"}},
    };
    const std::vector<Machine> samples = sample_machines();
    for (const Case& c : cases) {
        const Machine& machine = samples[c.sample];
        SCOPED_TRACE(machine.name);
        AppStateRes s = reference_plan(machine);
        ASSERT_TRUE(generate_code(s));
        const auto block = std::find_if(s.generated_program->point_lines.begin(), s.generated_program->point_lines.end(),
                                        [&](const PointLineRange& r) { return r.point_id == c.point_id; });
        ASSERT_NE(block, s.generated_program->point_lines.end());
        const NoTriggerRun run = run_without_trigger(*s.generated_code, block->first_line, machine.control_unit);
        ASSERT_FALSE(run.approach.empty());
        ASSERT_GE(run.after.size(), 3u);

        // Back along the approach first: the first move after the probing move ends at the approach point.
        const std::size_t first_move = first_index(run.after, {"G01 X", "G0 X", "L X"});
        ASSERT_LT(first_move, run.after.size());
        for (char axis : {'X', 'Y', 'Z'}) {
            const std::optional<double> want = word(run.approach, axis, run.q);
            const std::optional<double> got = word(run.after[first_move], axis, run.q);
            ASSERT_TRUE(want && got) << run.approach << " / " << run.after[first_move];
            EXPECT_NEAR(*got, *want, 1e-6) << axis;
        }
        // Then retracted, then the plane and the datum shift reset, and the stop last.
        const std::size_t retract = first_index(run.after, c.retract);
        EXPECT_GT(retract, first_move);
        EXPECT_LT(retract, run.after.size() - 1);
        for (const std::string& reset : c.untilt) {
            const std::size_t at = first_index(run.after, {reset});
            EXPECT_LT(at, run.after.size() - 1) << reset;
        }
    }
}
