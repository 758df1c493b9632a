// Colours and the standard physically based material. Materials are read from their asset store at
// every draw, so a material changed in place shows on the next frame.
#pragma once
#include <cmath>

namespace render {

// Straight (not premultiplied) RGBA.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Color&) const = default;
};

[[nodiscard]] inline float srgb_to_linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
[[nodiscard]] inline float linear_to_srgb(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}
// Alpha is never encoded.
[[nodiscard]] inline Color srgb_to_linear(const Color& c) {
    return {srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b), c.a};
}

enum class AlphaMode { Opaque, Blend };
enum class CullMode { Back, None };

struct StandardMaterial {
    Color base_color{1.0f, 1.0f, 1.0f, 1.0f};  // sRGB
    Color emissive{0.0f, 0.0f, 0.0f, 1.0f};    // linear; added to the exposed light (see renderer.h)
    float perceptual_roughness = 0.5f;
    float metallic = 0.0f;
    float reflectance = 0.5f;  // maps to a dielectric F0 of 0.16 · reflectance² (0.5 → 4 %)
    AlphaMode alpha_mode = AlphaMode::Opaque;
    // Base colour × vertex colour as it stands: no light, no emissive, no tone mapping.
    bool unlit = false;
    // Back faces are lit with the flipped normal.
    bool double_sided = false;
    CullMode cull_mode = CullMode::Back;
    // Added to the depth in units of the smallest resolvable depth step; negative pulls forward.
    float depth_bias = 0.0f;
    bool operator==(const StandardMaterial&) const = default;
};

} // namespace render
