// The simulation's system of the frame chain sim_update → manage_probe → update_probe_transform →
// update_collision_flash.
#pragma once
#include "platform/ecs/app.h"

// Advances the playback by the last frame's time (Simulation and AppStateRes, both mutable).
void sim_update(ecs::SystemContext& ctx);
