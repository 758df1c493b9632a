#include "collision/state_collision.h"

#include "app/app_state.h"
#include "app/path_geometry.h"

#include <algorithm>

ProbeModel probe_of_state(const AppStateRes& state, std::vector<ProbeBodySegment> body) {
    return {stylus_size(state.ball_radius, state.stylus_length, state.stylus_diameter), std::move(body)};
}

Vec3 step_tool_axis(const AppStateRes& state, const SimStep& step) {
    if (!step.point_id) {
        return unit_tool_axis(std::nullopt);
    }
    const auto point = std::find_if(state.points.begin(), state.points.end(),
                                    [&](const ProbePoint& p) { return p.id == *step.point_id; });
    if (point == state.points.end()) {
        return unit_tool_axis(std::nullopt);
    }
    const std::optional<TiltFrame> frame = point_tilt_frame(state.params.frame_mode, *point, state.groups);
    return unit_tool_axis(frame ? std::optional<Vec3>(frame->axis) : std::nullopt);
}

CollisionCheck check_probe_collision(const AppStateRes& state, const ProbeModel& probe, std::span<const SimStep> steps,
                                     std::size_t index, Vec3 from, Vec3 to, Vec3 touch, CollisionDeadline deadline) {
    if (index >= steps.size()) {
        return {};
    }
    const LoadedMesh* mesh = state.mesh ? &*state.mesh : nullptr;
    return check_probe_collision(mesh, probe, steps, index, from, to, touch, step_tool_axis(state, steps[index]),
                                 deadline);
}
