// Image assets the renderer samples: 2D images and cube maps stored as six square layers in the
// order +X, −X, +Y, −Y, +Z, −Z, each row by row from the top, four bytes per texel.
#pragma once
#include <cstdint>
#include <vector>

namespace render {

enum class TextureFormat { Rgba8Srgb, Rgba8Unorm };
enum class TextureView { D2, Cube };

struct TextureImage {
    int width = 0;
    int height = 0;
    int layers = 1;
    TextureFormat format = TextureFormat::Rgba8Srgb;
    TextureView view = TextureView::D2;
    std::vector<std::uint8_t> data;  // width · height · layers · 4 bytes
    bool render_world_only = false;  // the renderer may drop the CPU copy after upload
    bool cpu_data_dropped = false;
};

} // namespace render
