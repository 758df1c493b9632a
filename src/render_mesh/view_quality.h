// View quality and background: FXAA with the strong anti-aliasing setting, a generated sky as
// environment light with the reflections setting, the key light's shadow cascades sized to the model
// and the camera distance, and the clear colour from the background setting. Headless: the systems
// work on the application framework alone.
#pragma once
#include "app/app_state.h"
#include "platform/ecs/app.h"
#include "platform/render/lights.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "render_mesh/model_bounds.h"

#include <cstdint>
#include <optional>

// --- Environment
inline constexpr float environment_intensity = 900.0f;
// Six n × n sRGB layers (+X, −X, +Y, −Y, +Z, −Z) of a sky gradient, bright above and dark below;
// with lobes, two soft sun highlights are added. Render world only, viewed as a cube.
[[nodiscard]] render::TextureImage build_environment_cubemap(std::uint32_t n, bool with_lobes);

// --- Shadow cascades
struct CascadeDistances {
    float maximum = 0.0f;          // F
    float first_far_bound = 0.0f;  // B
    bool operator==(const CascadeDistances&) const = default;
};
// F = 1.5·s + d and B = min(0.4·s + d, 0.9·F) with s the model's largest side (at least 1; 200
// without a model) and d the camera distance (at least 1).
[[nodiscard]] CascadeDistances cascade_distances(const std::optional<ModelBox>& model, float camera_distance);
// True when F or B moved by more than 10 % of its last value.
[[nodiscard]] bool cascades_moved(const CascadeDistances& last, const CascadeDistances& now);
// Two cascades from 0.1 to F, the first ending at B, overlapping by 20 %.
[[nodiscard]] render::CascadeShadowConfig key_light_cascades(const CascadeDistances& distances);

// --- Background
// The clear colour for the background setting; nothing for black, which means "not set".
[[nodiscard]] std::optional<render::ClearColor> background_clear_color(const std::array<float, 3>& bg_color);

// --- Systems
// Keeps the MainCamera's FXAA flag and environment light and the KeyLights' cascades in line with
// the settings; does nothing unless exactly one MainCamera exists.
void update_view_quality(ecs::SystemContext& ctx);
// Copies the background setting into the clear colour.
void update_bg_color(ecs::SystemContext& ctx);
