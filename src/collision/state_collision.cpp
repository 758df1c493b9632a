/*
 * Takes the probe, the tool axis and the mesh out of the application state and hands them to the
 * collision test that works on plain arguments. Sensor names and point ids are resolved by linear
 * search on each call, and a failed lookup gives the default body or +Z instead of an error. The
 * caller passes the probe in, so the check itself looks up only the step's axis and the mesh.
 */
#include "collision/state_collision.h"

#include "app/app_state.h"
#include "plan/path_geometry.h"

#include <algorithm>

std::vector<ProbeBodySegment> build_probe_geometry(const AppStateRes& state) {
    const std::vector<ProbeLibraryItem>& sensors = state.probe_library.sensors;
    const auto sensor = std::find_if(sensors.begin(), sensors.end(),
                                     [&](const ProbeLibraryItem& s) { return s.name == state.selected_sensor_name; });
    // An empty selection means no sensor, even if a library entry has an empty name too.
    if (state.selected_sensor_name.empty() || sensor == sensors.end()) return default_probe_body();
    std::vector<SensorCylinder> cylinders;
    for (const LibraryCylinder& c : sensor->cylinders) cylinders.push_back({c.radius, c.z1, c.z2, c.color});
    std::vector<SensorCone> cones;
    for (const LibraryCone& c : sensor->cones) cones.push_back({c.radius1, c.radius2, c.z1, c.z2, c.color});
    return probe_body_profile(cylinders, cones);
}

ProbeModel probe_of_state(const AppStateRes& state) {
    return {stylus_size(state.ball_radius, state.stylus_length, state.stylus_diameter), build_probe_geometry(state)};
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
    // Must come before steps[index] is read for the tool axis below; the answer is then no
    // collision, complete.
    if (index >= steps.size()) {
        return {};
    }
    // Points into the state, so the mesh is not copied; null stands for no model.
    const LoadedMesh* mesh = state.mesh ? &*state.mesh : nullptr;
    return check_probe_collision(mesh, probe, steps, index, from, to, touch, step_tool_axis(state, steps[index]),
                                 deadline);
}
