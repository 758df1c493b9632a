// The golden programs of every sample machine read back by the NC text interpreter: inside the
// blocks of each point, the moves it reads are the step list the program was written from.
#include "sim/nc_interpreter.h"

#include "codegen/generate_code.h"
#include "codegen/sim_path.h"
#include "machine/sample_machines.h"
#include "plan/path_geometry.h"
#include "tests/codegen/golden_reference_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace golden_programs;

namespace {


// The point whose block holds the line, if any.
std::optional<std::uint64_t> point_of_line(const std::vector<PointLineRange>& spans, std::uint64_t line) {
    for (const PointLineRange& s : spans) {
        if (line >= s.first_line && line < s.end_line) return s.point_id;
    }
    return std::nullopt;
}

// Points measured in a tilted plane: their blocks move in the plane's own coordinates, which the
// interpreter reads raw by design.
bool tilted(const AppStateRes& s, std::uint64_t point_id) {
    const auto p = std::find_if(s.points.begin(), s.points.end(), [&](const ProbePoint& q) { return q.id == point_id; });
    return p != s.points.end() && point_tilt_frame(s.params.frame_mode, *p, s.groups).has_value();
}

} // namespace

TEST(GoldenReadback, InterpreterReadsTheStepListOfEverySampleMachine) {
    const std::vector<Machine> samples = sample_machines();
    ASSERT_EQ(samples.size(), 8u);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const std::string name = golden_file_name(k, samples[k]);
        SCOPED_TRACE(name);
        AppStateRes s = reference_plan(samples[k]);
        ASSERT_TRUE(generate_code(s));
        const std::string golden = read_file(golden_dir / name);
        ASSERT_EQ(*s.generated_code, golden);  // the point blocks below are those of this text
        const std::vector<PointLineRange>& spans = s.generated_program->point_lines;

        const Result<NcPath> read = steps_from_nc_text(golden, samples[k].control_unit);
        ASSERT_TRUE(read) << read.error();
        // Only the entry into the tilted plane is listed as not followed, never a line of a plain block;
        // the exits shared by all points are listed where a tilted point leaves through them.
        const bool five_axis = samples[k].kinematics.starts_with("5axis");
        EXPECT_EQ(read->unread_lines.empty(), !five_axis);
        std::vector<std::uint64_t> branch_lines;
        for (const NcExit& exit : nc_failure_exits(golden, samples[k].control_unit)) {
            if (!point_of_line(spans, exit.branch.front())) branch_lines.insert(branch_lines.end(), exit.branch.begin(), exit.branch.end());
        }
        for (std::uint64_t line : read->unread_lines) {
            const std::optional<std::uint64_t> point = point_of_line(spans, line);
            const bool shared_exit = std::find(branch_lines.begin(), branch_lines.end(), line) != branch_lines.end();
            EXPECT_TRUE((point && tilted(s, *point)) || shared_exit) << "line " << line + 1;
        }
        std::vector<SimStep> moves;
        for (const SimStep& step : read->steps) {
            if (step.flow != SimFlow::Normal) continue;  // the exits follow the normal flow
            const std::optional<std::uint64_t> point = point_of_line(spans, *step.source_line);
            if (point && !tilted(s, *point)) moves.push_back(step);
        }

        const SimPath path = prepare_plan_path(s);
        ASSERT_TRUE(path.refusals.empty());
        std::vector<SimStep> expected;
        for (std::size_t j = 1; j < path.steps.size(); ++j) {  // step 0 is the start position, no move
            const SimStep& step = path.steps[j];
            if (step.kind != SimStepKind::ZReference && !tilted(s, *step.point_id)) expected.push_back(step);
        }
        ASSERT_GT(expected.size(), 40u);
        ASSERT_EQ(moves.size(), expected.size());
        for (std::size_t j = 0; j < expected.size(); ++j) {
            SCOPED_TRACE(expected[j].label + " / " + moves[j].label);
            EXPECT_EQ(point_of_line(spans, *moves[j].source_line), expected[j].point_id);
            if (expected[j].kind != SimStepKind::Measure) {
                EXPECT_NE(moves[j].kind, SimStepKind::Measure);
                EXPECT_LT(length(moves[j].target - expected[j].target), 1e-3f);
                continue;
            }
            // The touch: the step's contact lies on the programmed probing move, between the approach
            // it starts from and its end beyond the surface.
            ASSERT_EQ(moves[j].kind, SimStepKind::Measure);
            ASSERT_GT(j, 0u);
            const Vec3 from = moves[j - 1].target, to = moves[j].target;
            const Vec3 along = normalized_or_zero(to - from);
            const float t = dot(expected[j].target - from, along);
            EXPECT_LT(length(from + along * t - expected[j].target), 1e-3f);
            EXPECT_GT(t, 0.0f);
            EXPECT_LT(t, length(to - from));
        }
    }
}
