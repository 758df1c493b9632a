#include "sim/selected_probe.h"

#include "app/app_state.h"
#include "collision/state_collision.h"

#include <algorithm>

std::vector<ProbeBodySegment> selected_probe_body(const AppStateRes& state) {
    const std::vector<ProbeLibraryItem>& sensors = state.probe_library.sensors;
    const auto sensor = std::find_if(sensors.begin(), sensors.end(),
                                     [&](const ProbeLibraryItem& s) { return s.name == state.selected_sensor_name; });
    if (state.selected_sensor_name.empty() || sensor == sensors.end()) return default_probe_body();
    std::vector<SensorCylinder> cylinders;
    for (const LibraryCylinder& c : sensor->cylinders) cylinders.push_back({c.radius, c.z1, c.z2, c.color});
    std::vector<SensorCone> cones;
    for (const LibraryCone& c : sensor->cones) cones.push_back({c.radius1, c.radius2, c.z1, c.z2, c.color});
    return probe_body_profile(cylinders, cones);
}

ProbeModel selected_probe(const AppStateRes& state) { return probe_of_state(state, selected_probe_body(state)); }
