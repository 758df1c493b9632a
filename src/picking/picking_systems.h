// The frame systems of picking and hover; they run after the GUI pass.
#pragma once
#include "platform/ecs/app.h"

void picking_system(ecs::SystemContext& ctx);
void hover_system(ecs::SystemContext& ctx);
