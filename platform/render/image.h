// A captured or decoded image: straight RGBA8, top row first.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace render {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Reverses the row order in place (GL reads the bottom row first).
void flip_rows(Image& image);
// Writes the image as PNG; returns the failure text, or nothing on success.
std::optional<std::string> write_png(const Image& image, const std::filesystem::path& path);
// Decodes PNG (or any format stb_image reads) bytes to RGBA8; nothing when they cannot be read.
std::optional<Image> decode_image(const std::uint8_t* bytes, std::size_t size);

} // namespace render
