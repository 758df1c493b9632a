// The simulation's systems of the frame chain sim_update → manage_probe → update_probe_transform →
// update_collision_flash, registered in that order.
#pragma once
#include "platform/ecs/app.h"

// Advances the playback by the last frame's time (Simulation and AppStateRes, both mutable).
void sim_update(ecs::SystemContext& ctx);
// Returns a prepared run to Idle when the window is closed; builds the probe entities while a path
// is prepared and the window is open (anew when the stylus, ball, sensor or view changed) and
// removes them otherwise.
void manage_probe(ecs::SystemContext& ctx);
// Puts the probe at the playback position, turned onto the current step's tool axis, and colours
// the ball by the motion phase.
void update_probe_transform(ecs::SystemContext& ctx);
// Tints the model red while a collision flash is due and restores its base colour after; the
// material is touched only when the tint changes.
void update_collision_flash(ecs::SystemContext& ctx);
