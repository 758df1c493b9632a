// The splash card shown over the GUI during the first 4.5 seconds of GUI frames.
#pragma once
#include "platform/ecs/app.h"

#include <optional>

struct SplashTexture {
    void* id = nullptr;  // the GUI texture of the logo
    int width = 0;
    int height = 0;
};

struct SplashState {
    std::optional<SplashTexture> texture;
    float elapsed = 0.0f;  // seconds of frame time counted while the splash was handled
    bool done = false;
};

void splash_system(ecs::SystemContext& ctx);
