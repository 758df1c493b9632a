// The probe the simulation moves and tests: the stylus of the settings on the body of the selected
// sensor of the probe library.
#pragma once
#include "collision/probe_geometry.h"

#include <vector>

struct AppStateRes;

// The body of the library sensor named by the state's selected_sensor_name (ascending segments);
// the default body when no sensor of that name is loaded or it has no collision parts.
[[nodiscard]] std::vector<ProbeBodySegment> selected_probe_body(const AppStateRes& state);
// The stylus sizes of the settings (with their fallbacks) on that body.
[[nodiscard]] ProbeModel selected_probe(const AppStateRes& state);
