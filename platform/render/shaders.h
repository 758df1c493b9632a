// GLSL 3.30 sources of the renderer's programs.
#pragma once

namespace render::shaders {

// Standard material: lit (metallic-roughness, directional lights with cascaded shadows, ambient,
// environment map, exposure and tone mapping) or unlit. Output: display-linear colour.
extern const char* const standard_vertex;
extern const char* const standard_fragment;
// Depth only, for the shadow cascades.
extern const char* const shadow_vertex;
extern const char* const shadow_fragment;
// Wide lines expanded to screen-space quads, one instance per line.
extern const char* const gizmo_vertex;
extern const char* const gizmo_fragment;
// Full-screen pass from the resolved image to the window: FXAA (with "#define USE_FXAA 1" put
// before it), sRGB encoding, dither. The fragment source has no #version line of its own.
extern const char* const present_vertex;
extern const char* const present_fragment;

// Limits shared with the shaders.
inline constexpr int max_directional_lights = 8;
inline constexpr int max_cascades = 4;

} // namespace render::shaders
