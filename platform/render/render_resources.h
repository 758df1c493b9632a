// The renderer's resources that the scene renderer reads: clear colour, multisampling, the counts
// it reports, and the fixed exposure of every scene.
//
// Exposure model. Lights carry physical units and one fixed camera exposure turns them into the
// image, the same for every scene:
//   exposure = 1 / (1.2 · 2^EV100) with EV100 = `exposure_ev100` (10.55, about 1/1800).
//   - directional light of E lux on a surface: luminance (albedo/π + specular) · E · cos θ;
//   - environment light of intensity I: luminance albedo · map(n) · I, with the map in linear units;
//   - ambient light of brightness b: luminance albedo · colour · b · `ambient_luminance_per_unit`
//     (600 cd/m² per unit of brightness: the ambient stands for the studio's bounce light);
//   - emissive colours are added after exposure, as display-linear values.
// The exposed value is tone mapped with the ACES fit of Stephen Hill (RRT + ODT) into display-linear
// colour. With the program's start-up lights (key 9000 lx, fills 2500 and 1500 lx, ambient 1.1,
// environment 900), a light grey surface facing the key light shows at 80–85 % grey, clearly
// below a light background; the sides fall off toward mid grey, and a shadow keeps about half of
// the lit brightness (three quarters with the environment light on).
// Unlit materials skip light, exposure and tone mapping: their colour is shown as given, and so are
// gizmo lines and the clear colour.
#pragma once
#include <cmath>
#include <cstddef>

namespace render {

// sRGB clear colour of the frame.
struct ClearColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

inline constexpr float exposure_ev100 = 10.55f;
inline constexpr float ambient_luminance_per_unit = 600.0f;  // cd/m² per unit of ambient brightness
[[nodiscard]] inline float exposure_factor() { return 1.0f / (1.2f * std::exp2(exposure_ev100)); }

// Resource: samples per pixel of the scene target (1 turns multisampling off).
struct Msaa {
    int samples = 4;
};

// Resource written by the renderer every frame: what it holds on the GPU and what it drew.
struct RenderStats {
    std::size_t gpu_meshes = 0;
    std::size_t gpu_buffers = 0;   // buffer objects, the gizmo stream included
    std::size_t gpu_textures = 0;  // image textures, render targets not included
    std::size_t draw_calls = 0;    // of the last frame's scene
};

} // namespace render
