// Plans and helpers for the program writer tests.
#pragma once
#include "codegen/program_writer.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace program_fixtures {

// The program text cut at "\n".
inline std::vector<std::string> lines_of(std::string_view code) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = code.find('\n'); at != std::string_view::npos; at = code.find('\n', start)) {
        lines.emplace_back(code.substr(start, at - start));
        start = at + 1;
    }
    lines.emplace_back(code.substr(start));
    return lines;
}

// Lines [first, first + count) of the text.
inline std::vector<std::string> slice(const std::vector<std::string>& lines, std::size_t first, std::size_t count) {
    if (first >= lines.size()) return {};
    const std::size_t end = std::min(lines.size(), first + count);
    return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.begin() + static_cast<std::ptrdiff_t>(end)};
}

struct Plan {
    std::vector<ProbePoint> points;
    std::vector<PlanBranch> entries;
    AppParams params;
    float safe_z = 50.0f;
    std::vector<PointGroup> groups;
};

inline Result<GeneratedProgram> write(const Plan& plan, const Machine* machine) {
    return write_program({.points = plan.points, .branch_entries = plan.entries, .params = plan.params,
                          .safe_z = plan.safe_z, .groups = plan.groups, .machine = machine});
}

// The written program's lines; fails the test when the writer refused.
inline std::vector<std::string> written_lines(const Plan& plan, const Machine* machine) {
    const Result<GeneratedProgram> program = write(plan, machine);
    EXPECT_TRUE(program.has_value()) << program.error();
    if (!program) return {};
    return lines_of(program->code);
}

// A point probed straight down at `pos` from 15 mm above.
inline ProbePoint top_point(std::uint64_t id, Vec3 pos, std::optional<std::uint64_t> branch = std::nullopt) {
    ProbePoint p = plan_fixtures::point(id, pos, {0, 0, 1}, "-Z");
    p.branch_id = branch;
    return p;
}

}  // namespace program_fixtures
