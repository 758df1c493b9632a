/*
 * Moves RGBA8 pixels between memory and encoded image files through the stb libraries, and flips
 * their row order. Each function relies on tightly packed rows of width × 4 bytes.
 */
#include "platform/render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>

namespace render {

void flip_rows(Image& image) {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    // The two indices meet in the middle, so an odd height leaves its centre row in place and an
    // empty image does nothing.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(top * stride),
                         image.rgba.begin() + static_cast<std::ptrdiff_t>((top + 1) * stride),
                         image.rgba.begin() + static_cast<std::ptrdiff_t>(bottom * stride));
    }
}

std::optional<std::string> write_png(const Image& image, const std::filesystem::path& path) {
    if (image.width <= 0 || image.height <= 0) return "empty image";
    // The encoder gets only a pointer and dimensions, so a short buffer would be read past its
    // end.
    if (image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) return "image data too short";
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        return "could not write " + path.string();
    }
    return std::nullopt;
}

std::optional<Image> decode_image(const std::uint8_t* bytes, std::size_t size) {
    // stb takes the length as an int.
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    // Four channels were requested, so the buffer holds w × h × 4 bytes whatever channel count the
    // source had.
    Image image{w, h, std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(w) * h * 4)};
    stbi_image_free(pixels);
    return image;
}

} // namespace render
