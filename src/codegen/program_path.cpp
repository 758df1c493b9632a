#include "codegen/program_path.h"

#include "app/app_state.h"
#include "app/derived_data.h"
#include "sim/nc_interpreter.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace {

// The block a line belongs to: the index of the point range holding it, or the gap after the
// range `after` (none: before the first point block).
struct LinePlace {
    std::optional<std::size_t> in_range;
    std::optional<std::size_t> after;
};

LinePlace place_of(const std::vector<PointLineRange>& ranges, std::uint64_t line) {
    LinePlace place;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (line >= ranges[i].first_line && line < ranges[i].end_line) return {i, std::nullopt};
        if (line >= ranges[i].end_line) place.after = i;
    }
    return place;
}

std::string control_key_of(const AppStateRes& state) {
    const Machine* machine = state.active_machine_record();
    return machine ? machine->control_unit : std::string("siemens");
}

} // namespace

float machine_retract_height(const AppStateRes& state) {
    const float extent = state.mesh ? model_largest_extent(*state.mesh) : 100.0f;
    return plan_safe_height(state) + std::max(0.6f * extent, 60.0f);
}

bool is_program_move(const SimStep& step) { return !step.point_id && step.source_line.has_value(); }

Result<ProgramPath> program_sim_path(const AppStateRes& state, const GeneratedProgram& program) {
    SimPath plan = prepare_plan_path(state);
    ProgramPath path;
    path.refusals = std::move(plan.refusals);
    if (plan.steps.empty()) return path;

    const float retract_z = machine_retract_height(state);
    const Vec3 above_first = plan.steps.front().target;
    const Vec3 start{above_first.x, above_first.y, std::max(retract_z, above_first.z)};
    Result<NcPath> read = steps_from_nc_text(program.code, control_key_of(state), NcStart{start, retract_z});
    if (!read) return fail(read.error());

    const std::vector<PointLineRange>& ranges = program.point_lines;
    std::vector<SimStep> header;
    std::vector<std::vector<SimStep>> after_block(ranges.size());
    for (SimStep& step : read->steps) {
        const LinePlace place = place_of(ranges, *step.source_line);
        if (place.in_range) continue;  // the plan's own steps stand for the point blocks
        step.label = fmt::format("satır {}: {}", *step.source_line + 1, step.label);
        if (place.after) {
            after_block[*place.after].push_back(std::move(step));
        } else {
            header.push_back(std::move(step));
        }
    }
    for (std::uint64_t line : read->unread_lines) {
        if (!place_of(ranges, line).in_range) path.unread_lines.push_back(line);
    }

    // The plan's steps of a point end where the next point's steps (or the path) begin; the moves
    // the program makes after that point's block follow them.
    const auto block_of_point = [&](std::optional<std::uint64_t> id) -> std::optional<std::size_t> {
        if (!id) return std::nullopt;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            if (ranges[i].point_id == *id) return i;
        }
        return std::nullopt;
    };
    path.steps.push_back({std::nullopt, std::nullopt, "Makine güvenli konumu", start, SimStepKind::Position});
    path.steps.insert(path.steps.end(), header.begin(), header.end());
    std::vector<bool> flushed(ranges.size(), false);
    const auto flush_through = [&](std::size_t block) {
        for (std::size_t i = 0; i <= block && i < ranges.size(); ++i) {
            if (flushed[i]) continue;
            flushed[i] = true;
            path.steps.insert(path.steps.end(), after_block[i].begin(), after_block[i].end());
        }
    };
    std::optional<std::size_t> current;
    for (SimStep& step : plan.steps) {
        const std::optional<std::size_t> block = block_of_point(step.point_id);
        if (current && block && *block > *current) flush_through(*block - 1);
        if (block) current = std::max(current.value_or(0), *block);
        path.steps.push_back(std::move(step));
    }
    if (!ranges.empty()) flush_through(ranges.size() - 1);
    return path;
}
