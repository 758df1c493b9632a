// The step list that the simulation plays and the path check tests is the path the written program
// drives: every approach, touch, retract, exit, transit and change of orientation of the step list is
// a move of the Fanuc or Heidenhain program, in the same order and at the same place.
#include "codegen/sim_path.h"

#include "app/app_state.h"
#include "codegen/template_writer.h"
#include "machine/sample_machines.h"
#include "plan/tilt_rotation.h"
#include "tests/codegen/program_fixtures.h"
#include "tests/codegen/reference_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using program_fixtures::lines_of;

namespace {

enum class MotionKind { Move, Probe, Enter, Leave };

struct Motion {
    MotionKind kind = MotionKind::Move;
    Vec3 target;  // world coordinates
};

// The value after `letter` as a word of the line ("X-15", "X10.", "IX-1"), when the line has one.
std::optional<float> word(const std::string& line, const std::string& letter) {
    std::size_t at = 0;
    while ((at = line.find(letter, at)) != std::string::npos) {
        const bool starts_word = at == 0 || line[at - 1] == ' ';
        const std::size_t value = at + letter.size();
        if (starts_word && value < line.size() && (std::isdigit(static_cast<unsigned char>(line[value])) ||
                                                   line[value] == '-' || line[value] == '+' || line[value] == '.')) {
            std::size_t end = value + 1;
            while (end < line.size() && line[end] != ' ') ++end;
            return std::stof(line.substr(value, end - value));
        }
        at = value;
    }
    return std::nullopt;
}

std::optional<Vec3> xyz(const std::string& line) {
    const std::optional<float> x = word(line, "X"), y = word(line, "Y"), z = word(line, "Z");
    if (!x || !y || !z) return std::nullopt;
    return Vec3{*x, *y, *z};
}

// The moves of the point blocks of a program, read the way the control reads them. `frame` turns
// positions written inside a tilted plane back into work coordinates.
struct PlaneFrame {
    Vec3 pivot;
    TiltAxes axes;
    bool turns = true;  // false in TCP mode, where the program moves in work coordinates
    Vec3 world(Vec3 local) const {
        if (!turns) return local;
        return pivot + axes.x_axis * local.x + axes.y_axis * local.y + axes.z_axis * local.z;
    }
    Vec3 direction(Vec3 local) const { return turns ? world(local) - pivot : local; }
};

std::vector<Motion> program_motions(const GeneratedProgram& program, bool fanuc, const std::optional<PlaneFrame>& frame) {
    const std::vector<std::string> all = lines_of(program.code);
    std::vector<Motion> motions;
    bool inside = false;
    Vec3 last{};
    Vec3 probe_direction{};
    for (const PointLineRange& span : program.point_lines) {
        for (std::uint64_t k = span.first_line; k < span.end_line; ++k) {
            std::string line = all[k];
            std::size_t digits = 0;  // a block number in front
            if (!fanuc) {
                while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
                if (digits > 0 && digits < line.size() && line[digits] == ' ') line.erase(0, digits + 1);
            }
            const auto place = [&](Vec3 p) { return inside && frame ? frame->world(p) : p; };
            const bool enters = fanuc ? line.starts_with("G68.2") || line.starts_with("G43.4")
                                      : line.starts_with("PLANE SPATIAL") || line.starts_with("FUNCTION TCPM");
            const bool leaves = fanuc ? line.starts_with("G69") || line == "G49"
                                      : line.starts_with("PLANE RESET") || line.starts_with("FUNCTION RESET TCPM");
            if (enters || leaves) {
                inside = enters;
                motions.push_back({enters ? MotionKind::Enter : MotionKind::Leave, {}});
                continue;
            }
            if (fanuc && line.starts_with("G31 ")) {
                motions.push_back({MotionKind::Probe, place(*xyz(line))});
                continue;
            }
            if (!fanuc && line.starts_with("TCH PROBE 4.2")) {
                probe_direction = Vec3{*word(line, "IX"), *word(line, "IY"), *word(line, "IZ")};
                continue;
            }
            if (!fanuc && line.starts_with("TCH PROBE 4.3")) {
                const float distance = *word(line, "ABST");
                const Vec3 d = inside && frame ? frame->direction(probe_direction) : probe_direction;
                motions.push_back({MotionKind::Probe, last + d * distance});
                continue;
            }
            const bool move = fanuc ? line.starts_with("G01 ") || line.starts_with("G0 ")
                                    : line.starts_with("L ") && line.find("M91") == std::string::npos;
            if (!move) continue;
            if (const std::optional<Vec3> p = xyz(line)) {
                last = place(*p);
                motions.push_back({MotionKind::Move, last});
            }
        }
    }
    return motions;
}

void expect_same_path(const std::vector<SimStep>& steps, const std::vector<Motion>& motions, std::size_t turns) {
    // The start position is the first point's safe-height position again; the Z reference moves go
    // to a reference height the program reaches with the control's own command.
    std::vector<SimStep> moves;
    std::vector<std::size_t> entries, leaves;
    for (std::size_t j = 1; j < steps.size(); ++j) {
        if (steps[j].kind != SimStepKind::ZReference) {
            moves.push_back(steps[j]);
        } else if (steps[j].label == "döndürme: Z referanstan giriş") {
            entries.push_back(moves.size());
        } else if (steps[j].label == "Z referans (döndürme sonrası)") {
            leaves.push_back(moves.size());
        }
    }
    std::vector<Motion> driven;
    std::vector<std::size_t> program_entries, program_leaves;
    for (const Motion& m : motions) {
        if (m.kind == MotionKind::Enter) program_entries.push_back(driven.size());
        else if (m.kind == MotionKind::Leave) program_leaves.push_back(driven.size());
        else driven.push_back(m);
    }
    EXPECT_EQ(entries.size(), turns);
    EXPECT_EQ(leaves.size(), turns);
    EXPECT_EQ(program_entries, entries);
    EXPECT_EQ(program_leaves, leaves);
    EXPECT_GT(moves.size(), 50u);
    ASSERT_EQ(driven.size(), moves.size());
    for (std::size_t j = 0; j < moves.size(); ++j) {
        SCOPED_TRACE(moves[j].label);
        const Vec3 target = moves[j].target;
        if (moves[j].kind != SimStepKind::Measure) {
            EXPECT_EQ(driven[j].kind, MotionKind::Move);
            EXPECT_LT(length(driven[j].target - target), 2e-3f);
            continue;
        }
        // The touch: the step's contact lies on the programmed probing move, between its start (the
        // approach) and its end beyond the surface.
        ASSERT_EQ(driven[j].kind, MotionKind::Probe);
        ASSERT_GT(j, 0u);
        const Vec3 from = driven[j - 1].target, to = driven[j].target;
        const Vec3 along = normalized_or_zero(to - from);
        const float t = dot(target - from, along);
        EXPECT_LT(length(from + along * t - target), 2e-3f);
        EXPECT_GT(t, 0.0f);
        EXPECT_LT(t, length(to - from));
    }
}

}  // namespace

TEST(StepListAndProgram, EveryMoveOfTheStepListIsAMoveOfTheProgram) {
    program_fixtures::Plan plan = reference_plan::reference_plan();
    plan.points[6].axial_safe = true;  // the ring's last point ends at the hole mouth: a transit follows
    struct Case {
        std::size_t sample;
        const char* frame_mode;
        const char* hole_pass_mode;
    };
    for (const Case& c : {Case{0, "none", "single"}, Case{0, "cycle800", "safe_z"}, Case{6, "none", "safe_z"},
                          Case{6, "cycle800", "single"}, Case{7, "cycle800", "safe_z"}, Case{6, "tcp", "single"}}) {
        const Machine machine = sample_machines()[c.sample];
        SCOPED_TRACE(machine.name + " " + c.frame_mode + " " + c.hole_pass_mode);
        plan.params.frame_mode = c.frame_mode;
        plan.params.hole_pass_mode = c.hole_pass_mode;
        const Result<GeneratedProgram> program =
            write_template_program({.points = plan.points, .branch_entries = plan.entries, .params = plan.params,
                                    .safe_z = plan.safe_z, .groups = plan.groups, .machine = &machine});
        ASSERT_TRUE(program) << program.error();

        AppStateRes state;
        state.points = plan.points;
        state.groups = plan.groups;
        state.params = plan.params;
        const SimPath path = build_sim_path(plan.points, plan.params.approach, plan.safe_z,
                                            plan.params.hole_pass_mode == "single", 1.5f);
        ASSERT_TRUE(path.refusals.empty());
        const std::vector<SimStep> steps = add_z_reference_steps(path.steps, state);

        // The one tilted branch of the plan: its pivot, and the plane the control turns to.
        const PointGroup& side = plan.groups[4];
        const Vec3 axis = to_vec3(*side.frame_axis);
        const TiltAngles angles = axis_tilt_angles(axis);
        const PlaneFrame frame{to_vec3(*side.frame_pivot), tilt_axes_for_control(&machine, angles.angle_a, angles.angle_b),
                               std::string_view(c.frame_mode) != "tcp"};
        expect_same_path(steps, program_motions(*program, machine.control_unit == "fanuc", frame),
                         std::string_view(c.frame_mode) == "none" ? 0 : 1);
    }
}
