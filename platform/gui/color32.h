// An 8-bit RGBA colour with straight (not premultiplied) alpha, as the GUI draws it.
#pragma once
#include <algorithm>
#include <cstdint>

namespace gui {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;
};

// The packed form ImGui takes (ImU32, red in the low byte).
[[nodiscard]] constexpr std::uint32_t to_packed(Color32 c) {
    return std::uint32_t{c.r} | (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << 16) | (std::uint32_t{c.a} << 24);
}

// A colour given with premultiplied alpha, as ImGui wants it: rgb divided by alpha, rounded and
// clamped. Fully transparent colours become transparent black.
[[nodiscard]] constexpr Color32 straight_from_premultiplied(Color32 c) {
    if (c.a == 0) return Color32{0, 0, 0, 0};
    const auto unpremultiply = [a = int{c.a}](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::min(255, (int{v} * 255 + a / 2) / a));
    };
    return Color32{unpremultiply(c.r), unpremultiply(c.g), unpremultiply(c.b), c.a};
}

} // namespace gui
