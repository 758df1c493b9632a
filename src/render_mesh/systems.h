// The viewport's systems that need the window or the GUI.
#pragma once
#include "platform/ecs/app.h"

// Moves the orbit camera from the frame's mouse input and writes the MainCamera's transform and
// projection. Runs after the GUI pass, which decides whether the pointer belongs to the GUI.
void camera_control(ecs::SystemContext& ctx);
// Start-up: the look of the immediate-mode lines.
void configure_dimension_gizmos_system(ecs::SystemContext& ctx);
