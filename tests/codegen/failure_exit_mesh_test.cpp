// Every failure exit (probe not triggered, measurement out of tolerance) of the touches in tilted
// holes, on the head-table, table-table and head-head sample machines and a Fanuc head-head machine, with holes at 30° (square
// into a slope) and at 90° (a cross hole in a shaft lying on the table), small OpenCASCADE parts.
// Each exit is read from the written program: inside the plane it must first go the point's own
// way out (the moves the normal flow leaves by, in the plane's coordinates), then retract in
// machine coordinates, and only then reset the plane, the programmable frames and the rotary axes
// and stop, and an NC start after the stop ends the program. The way out and the retract are played
// against the part's mesh in model coordinates: the ball and the stylus shank touch nothing.
#include "app/app_state.h"
#include "codegen/generate_code.h"
#include "codegen/sim_path.h"
#include "codegen/touch_reach_checks.h"
#include "machine/machine_kinematics.h"
#include "machine/sample_machines.h"
#include "plan/path_geometry.h"
#include "plan/tilt_rotation.h"
#include "plan_ops/ring_points.h"
#include "tests/codegen/program_fixtures.h"
#include "tests/codegen/reach_parts.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct HoleCase {
    const char* name;
    ReachPart part;
    Vec3 ring_centre;  // on the hole axis, inside the hole
    Vec3 axis;         // the hole axis, out of the mouth
    float radius;
};

const std::vector<HoleCase>& hole_cases() {
    static const std::vector<HoleCase> cases = [] {
        const float s30 = 0.5f, c30 = 0.8660254f;
        const float face_z = 30.0f - 15.0f * std::tan(30.0f * 3.14159265f / 180.0f);
        const Vec3 mouth{35.0f, 20.0f, face_z};
        const Vec3 out{s30, 0.0f, c30};
        return std::vector<HoleCase>{
            {"hole at 30° square into a slope", ReachPart::AngledHole, mouth - out * 6.0f, out, 6.0f},
            {"cross hole at 90° in a shaft lying on the table", ReachPart::CrossHoleShaft, {40.0f, 6.0f, 20.0f},
             {0.0f, -1.0f, 0.0f}, 6.0f},
        };
    }();
    return cases;
}

// A 5-axis branch whose plane stands square on the hole's mouth.
AppStateRes plan_on(const LoadedMesh& mesh, const Machine& machine, const HoleCase& hole) {
    AppStateRes s;
    s.mesh = mesh;
    s.machines = {machine};
    s.active_machine = 0;
    s.params.frame_mode = "cycle800";
    s.ball_radius = 1.5f;
    s.stylus_length = 50.0f;
    PointGroup branch;
    branch.id = 1;
    branch.name = "Dal 1";
    branch.tol_alarm = true;
    branch.report_enabled = true;
    branch.axis_mode = "5";
    const Vec3 pivot = hole.ring_centre + hole.axis * 6.0f;
    branch.frame_pivot = Float3{pivot.x, pivot.y, pivot.z};
    branch.frame_axis = Float3{hole.axis.x, hole.axis.y, hole.axis.z};
    s.groups = {branch};
    s.active_group = 1;
    s.next_id = 1;
    return s;
}

// The line without its block number ("37 L X…", "N120 G0 …") and its comment, trimmed.
std::string code_of(std::string line) {
    if (const std::size_t semicolon = line.find(';'); semicolon != std::string::npos) line.erase(semicolon);
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string::npos) return "";
    line.erase(0, i);
    std::size_t k = line[0] == 'N' ? 1 : 0;
    const std::size_t digits = k;
    while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k]))) ++k;
    if (k > digits && k < line.size() && line[k] == ' ') line.erase(0, k + 1);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::optional<float> word(const std::string& line, char letter) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] != letter || (i > 0 && line[i - 1] != ' ')) continue;
        const std::string rest = line.substr(i + 1, line.find(' ', i) - i - 1);
        try {
            return std::stof(rest);
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The target of a rapid, a Heidenhain Q parameter read from `q` (as the point's block set it).
std::optional<Vec3> move_target(std::string code, const std::map<std::string, std::string>& q) {
    if (!(code.starts_with("G0 X") || code.starts_with("L X") || code.starts_with("G01 X"))) return std::nullopt;
    for (const auto& [name, value] : q) {
        for (std::size_t at = code.find("+" + name); at != std::string::npos; at = code.find("+" + name)) {
            code.replace(at, name.size() + 1, value.starts_with('-') ? value : "+" + value);
        }
    }
    const std::optional<float> x = word(code, 'X'), y = word(code, 'Y'), z = word(code, 'Z');
    if (!x || !y || !z) return std::nullopt;
    return Vec3{*x, *y, *z};
}

// One failure exit: the lines run from the jump (or the IF that opens it) to the stop.
struct Exit {
    std::string kind;
    std::vector<std::string> lines;  // codes, block numbers and comments off
};

// Siemens: the IF blocks of the point's lines; Heidenhain: the labels its jumps go to, to the M30
// after the stop.
std::vector<Exit> exits_of(const std::vector<std::string>& program, const PointLineRange& range, bool siemens,
                           bool fanuc) {
    std::vector<Exit> exits;
    for (std::size_t i = range.first_line; i < range.end_line; ++i) {
        const std::string code = code_of(program[i]);
        // Fanuc: "IF[…]GOTOn" to the point's own block, which jumps on to the shared stop.
        if (fanuc) {
            const std::size_t jump = code.find("]GOTO");
            if (jump == std::string::npos) continue;
            Exit exit{code.find("GOTO9") != std::string::npos ? "no trigger" : "tolerance", {}};
            std::string target = "N" + code.substr(jump + 5);
            for (int hops = 0; hops < 3 && !target.empty(); ++hops) {
                std::size_t k = 0;
                while (k < program.size() && !(program[k] == target || program[k].starts_with(target + " "))) ++k;
                const std::string next = target;
                target.clear();
                for (; k < program.size(); ++k) {
                    std::string line = program[k];
                    if (line.starts_with(next)) line = line.substr(next.size());
                    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
                    if (line.starts_with("(")) continue;
                    if (line.starts_with("GOTO")) {
                        target = "N" + line.substr(4);
                        break;
                    }
                    exit.lines.push_back(line);
                    if (line.starts_with("#3000")) break;
                }
            }
            exits.push_back(std::move(exit));
            continue;
        }
        if (siemens && code.starts_with("IF (")) {
            Exit exit{code.find("$AC_MEA") != std::string::npos ? "no trigger" : "tolerance", {}};
            for (std::size_t k = i + 1; k < program.size() && code_of(program[k]) != "ENDIF"; ++k) {
                exit.lines.push_back(code_of(program[k]));
            }
            exits.push_back(std::move(exit));
        }
        const std::size_t jump = code.find("GOTO LBL \"");
        if (siemens || jump == std::string::npos) continue;
        const std::string label = "LBL " + code.substr(jump + 9);
        Exit exit{label, {}};
        std::size_t k = 0;
        while (k < program.size() && code_of(program[k]) != label) ++k;
        for (++k; k < program.size(); ++k) {
            exit.lines.push_back(code_of(program[k]));
            if (exit.lines.back() == "M30") break;
        }
        exits.push_back(std::move(exit));
    }
    return exits;
}

std::size_t index_of(const std::vector<std::string>& lines, const std::string& part, std::size_t from = 0) {
    for (std::size_t k = from; k < lines.size(); ++k) {
        if (lines[k].find(part) != std::string::npos) return k;
    }
    return lines.size();
}

// The ball (and the stylus shank above it, along the tool axis) moved along the segment: clear of
// the mesh all the way.
void expect_clear(const LoadedMesh& mesh, Vec3 from, Vec3 to, Vec3 tool_axis, float ball, const std::string& what) {
    const float length_mm = length(to - from);
    const int steps = std::max(1, static_cast<int>(length_mm / 0.25f));
    for (int k = 0; k <= steps; ++k) {
        const Vec3 tip = from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps));
        const Vec3 centre = tip + tool_axis * ball;
        ASSERT_TRUE(ball_is_free(mesh, centre, ball)) << what << " at " << centre.x << " " << centre.y << " " << centre.z;
        for (const float up : {4.0f, 10.0f, 20.0f, 30.0f}) {
            const Vec3 shank = centre + tool_axis * up;
            ASSERT_TRUE(ball_is_free(mesh, shank, 1.0f)) << what << " (shank) at " << shank.x << " " << shank.y << " "
                                                         << shank.z;
        }
    }
}

}  // namespace

TEST(FailureExits, EveryExitOfATiltedHoleLeavesAlongItsWayOutThenRetractsResetsAndStops) {
    std::vector<Machine> machines;
    const std::vector<Machine> samples = sample_machines();
    // Siemens head-table (BC), Siemens table-table (AC), Heidenhain table-table (BC), Heidenhain head-head (AC).
    for (const std::size_t sample : {4u, 5u, 6u, 7u}) machines.push_back(samples[sample]);
    // And a Fanuc head-head machine made as the new-machine window makes one.
    Machine fanuc = sample_machine("Fanuc 5 eksen", "Genel", "Fanuc 31i-B5", "fanuc", "5axis_hh", "AC");
    fanuc.probe_tool = "20";
    machines.push_back(fanuc);
    for (const Machine& machine : machines) {
        const bool siemens = machine.control_unit == "siemens";
        const bool is_fanuc = machine.control_unit == "fanuc";
        const bool head_turns_tool = machine.kinematics != "5axis_tt";
        for (const HoleCase& hole : hole_cases()) {
            SCOPED_TRACE(machine.name + " — " + hole.name);
            const LoadedMesh mesh = load_reach_part(hole.part);
            ASSERT_FALSE(mesh.triangles.empty());
            AppStateRes s = plan_on(mesh, machine, hole);
            const RingOutcome ring =
                generate_ring_points(s, hole.ring_centre, hole.radius, hole.axis, true, 4, 0.0f, {}, true);
            ASSERT_TRUE(ring.created);
            ASSERT_TRUE(generate_code(s)) << s.generation_messages.front().text;
            const std::vector<std::string> program = program_fixtures::lines_of(*s.generated_code);
            const float safe_z = plan_safe_height(s);
            std::size_t exits_seen = 0;
            for (const PointLineRange& range : s.generated_program->point_lines) {
                const ProbePoint& point = *std::find_if(s.points.begin(), s.points.end(),
                                                        [&](const ProbePoint& p) { return p.id == range.point_id; });
                const std::optional<TiltFrame> frame = point_tilt_frame(s.params.frame_mode, point, s.groups);
                ASSERT_TRUE(frame);
                const Vec3 tool_axis = normalized_or_zero(frame->axis);
                const TiltAngles angles = axis_tilt_angles(frame->axis);
                const auto placed = [&](Vec3 p) {
                    return tilt_transform_for_control(&machine, p, frame->pivot, angles.angle_a, angles.angle_b);
                };
                const Result<Vec3> retreat = retreat_position(point, s.params.approach);
                const Result<Vec3> approach = approach_position(point, s.params.approach);
                const Result<std::vector<Vec3>> way_out = exit_path_points(point, s.params.approach, safe_z);
                ASSERT_TRUE(retreat && approach && way_out);

                std::map<std::string, std::string> q;  // the approach the Heidenhain block keeps
                for (std::size_t i = range.first_line; i < range.end_line; ++i) {
                    const std::string code = code_of(program[i]);
                    if (code.starts_with("Q160") && code.find(" = ") != std::string::npos) {
                        q[code.substr(0, code.find(' '))] = code.substr(code.find(" = ") + 3);
                    }
                }
                for (const Exit& exit : exits_of(program, range, siemens, is_fanuc)) {
                    SCOPED_TRACE(fmt::format("point {} — {}", point.id, exit.kind));
                    ++exits_seen;
                    const std::string retract = siemens ? "SUPA Z" : is_fanuc ? "G28 Z0" : "M140 MB MAX";
                    const std::size_t retract_at = index_of(exit.lines, retract);
                    ASSERT_LT(retract_at, exit.lines.size()) << "no retract in machine coordinates";
                    // In the plane, before the retract: back to the approach point, then the point's
                    // own way out (Heidenhain retracts along the tool axis from the approach point).
                    std::vector<Vec3> moves;
                    for (std::size_t k = 0; k < retract_at; ++k) {
                        if (const std::optional<Vec3> target = move_target(exit.lines[k], q)) moves.push_back(*target);
                    }
                    // A probe that did not trigger first goes back to its approach point; a touch out
                    // of tolerance has already gone back to its retreat point.
                    // (A Fanuc touch block retracts before it jumps, whatever the outcome.)
                    const bool untriggered =
                        !is_fanuc && (exit.kind == "no trigger" || exit.kind == "LBL \"NOTRIGGER\"");
                    std::vector<Vec3> model_path{untriggered ? *approach : *retreat};
                    if (untriggered) {
                        ASSERT_FALSE(moves.empty());
                        EXPECT_LT(length(moves.front() - placed(*approach)), 2e-3f);
                        moves.erase(moves.begin());
                    }
                    if (siemens || is_fanuc) {
                        ASSERT_EQ(moves.size(), way_out->size());
                        for (std::size_t k = 0; k < way_out->size(); ++k) {
                            EXPECT_LT(length(moves[k] - placed((*way_out)[k])), 2e-3f) << k;
                            model_path.push_back((*way_out)[k]);
                        }
                    }
                    for (std::size_t k = 0; k + 1 < model_path.size(); ++k) {
                        expect_clear(mesh, model_path[k], model_path[k + 1], tool_axis, s.ball_radius, "way out");
                    }
                    // The retract in machine coordinates: straight up on a machine whose head turns
                    // the tool (Siemens SUPA), along the tool axis where the table turns the part or
                    // the control retracts along it (M140).
                    const Vec3 up = (siemens || is_fanuc) && head_turns_tool ? Vec3{0, 0, 1} : tool_axis;
                    expect_clear(mesh, model_path.back(), model_path.back() + up * 150.0f, tool_axis, s.ball_radius,
                                 "retract");

                    // Then the plane, the frames and the rotary axes reset, the stop, and M30 after it.
                    const std::vector<std::string> resets =
                        siemens   ? std::vector<std::string>{"CYCLE800()", "TRAFOOF", "TRANS",
                                                           machine.kinematics == "5axis_ht" ? "G0 B0 C0" : "G0 A0 C0"}
                        : is_fanuc ? std::vector<std::string>{"G69", "A0.", "C0.", "G49"}
                                   : std::vector<std::string>{"FUNCTION RESET TCPM", "PLANE RESET TURN", "CYCL DEF 7.3 Z+0"};
                    const std::size_t stop = index_of(exit.lines, is_fanuc ? "#3000" : "M0", retract_at);
                    ASSERT_LT(stop, exit.lines.size());
                    for (const std::string& reset : resets) {
                        const std::size_t at = index_of(exit.lines, reset, retract_at);
                        EXPECT_LT(at, stop) << reset << "\n" << fmt::format("{}", fmt::join(exit.lines, "\n"));
                    }
                    // A Fanuc alarm holds the program until a reset; the others end it on NC start.
                    if (!is_fanuc) {
                        ASSERT_LT(stop + 1, exit.lines.size());
                        EXPECT_EQ(exit.lines[stop + 1], "M30");
                    }
                }
            }
            EXPECT_GE(exits_seen, 8u);  // four ring points, each with both exits
        }
    }
}
