// The GIF record system, run every frame: see recorder/gif_recorder.h.
#pragma once
#include "platform/ecs/app.h"

void gif_record_system(ecs::SystemContext& ctx);
