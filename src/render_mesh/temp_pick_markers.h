// Small pale spheres at the clicks a multi-click tool has collected so far and at the previewed
// grid points; rebuilt when their number changes and every frame of a grid drag.
#pragma once
#include "platform/ecs/app.h"

struct TempPickMarker {};

// 1.5 without a model, else max(0.012 × the largest extent, 0.3).
[[nodiscard]] float temp_pick_marker_radius(const struct AppStateRes& state);
void update_temp_pick_markers(ecs::SystemContext& ctx);
