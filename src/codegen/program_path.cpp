#include "codegen/program_path.h"

#include "app/app_state.h"
#include "nc_lang/nc_template.h"
#include "plan/derived_data.h"
#include "plan/plan_order.h"
#include "plan/tilt_rotation.h"
#include "sim/nc_interpreter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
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

// The way a retract in machine Z moves the probe in a plane tilted by `axes`: straight up when the
// head carries the tilting axis, along the tool axis when the table does (the part turns under a
// vertical tool).
Vec3 machine_z_in_plane(const Machine* machine, const TiltAxes& axes) {
    if (!machine) return {0.0f, 0.0f, 1.0f};
    for (const RotaryAxis& axis : machine->axes) {
        const Vec3 direction = normalized_or_zero(axis.axis);
        const bool tilts = std::fabs(direction.z) < 0.99f && length(direction) > 0.5f;
        if (tilts && axis.attach == "head") return {0.0f, 0.0f, 1.0f};
    }
    return axes.z_axis;
}

// Which touch of its point block a probing line is: 0 for the first.
std::size_t touch_index(const std::vector<std::uint64_t>& touches, std::uint64_t line) {
    return static_cast<std::size_t>(std::count_if(touches.begin(), touches.end(), [&](std::uint64_t t) { return t < line; }));
}

// The exits of the point blocks, played from the plan's contacts by the program's own lines: each a
// jump step at the touch and the exit's moves, all carrying the point.
Result<std::vector<SimStep>> point_exit_steps(const AppStateRes& state, const GeneratedProgram& program,
                                              const std::vector<SimStep>& plan_steps,
                                              std::vector<std::uint64_t>& unread_lines) {
    const std::string control = control_key_of(state);
    const std::vector<NcExit> exits = nc_failure_exits(program.code, control);
    if (exits.empty()) return std::vector<SimStep>{};
    const MeasuringPlan plan = build_plan_points(state);
    const std::vector<std::optional<PointTilt>> tilts = point_tilt_angles(state.params.frame_mode, plan.points, state.groups);
    const Machine* machine = state.active_machine_record();
    const float retract_z = machine_retract_height(state);
    std::vector<std::uint64_t> touches;  // probing lines of the exits, one per touch
    for (const NcExit& exit : exits) {
        if (exit.touch_line && std::find(touches.begin(), touches.end(), *exit.touch_line) == touches.end()) {
            touches.push_back(*exit.touch_line);
        }
    }
    const std::vector<std::string> lines = split_nc_lines(program.code);
    std::vector<SimStep> steps;
    for (const NcExit& exit : exits) {
        const LinePlace place = place_of(program.point_lines, exit.jump_line);
        if (!place.in_range) continue;  // the program's own exits outside the points stay with its moves
        const PointLineRange& range = program.point_lines[*place.in_range];
        std::vector<const SimStep*> contacts;
        for (const SimStep& step : plan_steps) {
            if (step.point_id == range.point_id && step.kind == SimStepKind::Measure) contacts.push_back(&step);
        }
        if (contacts.empty()) continue;  // a point left out of the path has no touch to leave from
        std::vector<std::uint64_t> block_touches;
        for (std::uint64_t t : touches) {
            if (t >= range.first_line && t < range.end_line) block_touches.push_back(t);
        }
        const std::size_t k = exit.touch_line ? touch_index(block_touches, *exit.touch_line) : 0;
        NcExitStart start{contacts[std::min(k, contacts.size() - 1)]->target, retract_z, std::nullopt, {0.0f, 0.0f, 1.0f},
                          range.first_line};
        const auto point = std::find_if(plan.points.begin(), plan.points.end(),
                                        [&](const ProbePoint& p) { return p.id == range.point_id; });
        const std::optional<PointTilt>& tilt = point == plan.points.end()
                                                   ? std::optional<PointTilt>{}
                                                   : tilts[static_cast<std::size_t>(point - plan.points.begin())];
        if (tilt) {
            const TiltAxes axes = tilt_axes_for_control(machine, tilt->angle_a, tilt->angle_b);
            // Under tool centre point control the exit moves in model coordinates with the tool turned.
            if (tilt->tcp) {
                start.tool_axis = axes.z_axis;
            } else {
                start.frame = NcFrame{tilt->pivot, axes.x_axis, axes.y_axis, axes.z_axis};
            }
            start.machine_z = machine_z_in_plane(machine, axes);
        }
        Result<NcPath> played = steps_of_nc_exit(lines, control, exit, start);
        if (!played) return fail(played.error());
        for (SimStep& step : played->steps) {
            step.point_id = range.point_id;
            step.label = fmt::format("satır {}: {}", *step.source_line + 1, step.label);
            steps.push_back(std::move(step));
        }
        unread_lines.insert(unread_lines.end(), played->unread_lines.begin(), played->unread_lines.end());
    }
    return steps;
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
    std::vector<SimStep> program_exits;  // exits outside the point blocks, as the program reaches them
    std::optional<std::uint64_t> exit_jump;
    for (SimStep& step : read->steps) {
        if (step.flow != SimFlow::Normal) {
            if (step.jump) exit_jump = step.source_line;
            if (exit_jump && !place_of(ranges, *exit_jump).in_range) {
                step.label = fmt::format("satır {}: {}", *step.source_line + 1, step.label);
                program_exits.push_back(std::move(step));
            }
            continue;  // the point blocks' exits are played from the plan's contacts below
        }
        const LinePlace place = place_of(ranges, *step.source_line);
        if (place.in_range) continue;  // the plan's own steps stand for the point blocks
        step.label = fmt::format("satır {}: {}", *step.source_line + 1, step.label);
        if (place.after) {
            after_block[*place.after].push_back(std::move(step));
        } else {
            header.push_back(std::move(step));
        }
    }
    // The exits' lines are read with their exits, from the plan's touches.
    std::vector<std::uint64_t> exit_lines;
    for (const NcExit& exit : nc_failure_exits(program.code, control_key_of(state))) {
        if (!place_of(ranges, exit.jump_line).in_range) continue;
        exit_lines.insert(exit_lines.end(), exit.branch.begin(), exit.branch.end());
    }
    for (std::uint64_t line : read->unread_lines) {
        const bool exit_line = std::find(exit_lines.begin(), exit_lines.end(), line) != exit_lines.end();
        if (!place_of(ranges, line).in_range && !exit_line) path.unread_lines.push_back(line);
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

    // After the normal flow, every exit: from its touch to its stop.
    Result<std::vector<SimStep>> exits = point_exit_steps(state, program, path.steps, path.unread_lines);
    if (!exits) return fail(exits.error());
    path.steps.insert(path.steps.end(), exits->begin(), exits->end());
    path.steps.insert(path.steps.end(), program_exits.begin(), program_exits.end());
    std::sort(path.unread_lines.begin(), path.unread_lines.end());
    path.unread_lines.erase(std::unique(path.unread_lines.begin(), path.unread_lines.end()), path.unread_lines.end());
    return path;
}
