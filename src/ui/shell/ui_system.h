// The GUI frame pass: draws the whole main window every frame in one fixed order.
#pragma once
#include "platform/ecs/app.h"
#include "ui/shell/shell_resources.h"

void ui_system(ecs::SystemContext& ctx);
// The pass itself, on the current GUI context; without one only the state's repairs run.
void ui_frame_pass(ShellResources& shell, float delta_seconds, bool has_gui);
