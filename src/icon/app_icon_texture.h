// The GUI texture of the application icon that the top bar draws; empty until it registers it.
#pragma once
#include "platform/gui/gui_textures.h"

#include <optional>

struct AppIconTexture {
    std::optional<gui::TextureInfo> texture;
};
