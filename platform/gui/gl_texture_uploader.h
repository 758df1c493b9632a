// The OpenGL texture uploader of the GUI's texture registry. Needs a current OpenGL 3.3 context
// for every upload and release.
#pragma once
#include "platform/gui/gui_textures.h"

#include <memory>

namespace gui {

[[nodiscard]] std::unique_ptr<TextureUploader> make_gl_texture_uploader();

} // namespace gui
