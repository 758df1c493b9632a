/*
 * Brings the camera and key light in line with the view settings on each run. The sky maps are
 * computed texel by texel from a direction and a colour function, built on first use and kept in
 * system-local storage. The shadow cascades follow model size and camera distance, but are
 * replaced only after a change of more than a tenth. The background colour is handled by a
 * separate system.
 */
#include "render_mesh/view_quality.h"

#include "platform/render/camera.h"
#include "render_mesh/markers.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
    float r, g, b;
};

// World direction of a cube texel: the cube direction by layer, with world +Z up.
Vec3 texel_direction(int layer, float u, float v) {
    Vec3 cube;
    switch (layer) {
    case 0: cube = {1.0f, -v, -u}; break;
    case 1: cube = {-1.0f, -v, u}; break;
    case 2: cube = {u, 1.0f, v}; break;
    case 3: cube = {u, -1.0f, -v}; break;
    case 4: cube = {u, -v, 1.0f}; break;
    default: cube = {-u, -v, -1.0f}; break;
    }
    // Z is mirrored on leaving cube space: the centre of layer 4 samples straight down and that of
    // layer 5 straight up.
    return normalized_or_zero(Vec3{cube.x, cube.y, -cube.z});
}

// Brightness depends only on the height of the direction: 0.78 at the horizon, 0.98 straight up
// and 0.33 straight down. The direction should have unit length, because the lobes read the dot
// product as a cosine.
Rgb sky_colour(const Vec3& direction, bool with_lobes) {
    const float t = std::clamp(direction.z, -1.0f, 1.0f);
    const float b = t >= 0.0f ? 0.78f + 0.2f * t : 0.78f + 0.45f * t;
    Rgb c{0.98f * b, 0.99f * b, b};
    if (!with_lobes) return c;
    const auto add_lobe = [&](const Vec3& sun, float strength) {
        const float w = dot(direction, sun);
        if (!(w > 0.93f)) return;
        // The lobe rises linearly from nothing at a cosine of 0.93, about 21.6 degrees off its
        // centre, to full strength at the centre. A cosine of 0.965 gives half, so 0.3 for the
        // first lobe.
        const float k = std::min((w - 0.93f) / 0.07f, 1.0f) * strength;
        c = {std::min(c.r + k, 1.0f), std::min(c.g + k, 1.0f), std::min(c.b + k, 1.0f)};
    };
    add_lobe({0.5529384f, -0.5529384f, 0.62331235f}, 0.6f);
    add_lobe({-0.709828f, 0.354914f, 0.608424f}, 0.36f);
    return c;
}

std::uint8_t to_byte(float value) { return static_cast<std::uint8_t>(std::clamp(value * 255.0f, 0.0f, 255.0f)); }

} // namespace

render::TextureImage build_environment_cubemap(std::uint32_t n, bool with_lobes) {
    render::TextureImage image;
    image.width = static_cast<int>(n);
    image.height = static_cast<int>(n);
    image.layers = 6;
    image.format = render::TextureFormat::Rgba8Srgb;
    image.view = render::TextureView::Cube;
    image.render_world_only = true;
    // The cast comes first so that the product is formed in size_t; n = 128 reserves 393216 bytes.
    image.data.reserve(static_cast<std::size_t>(n) * n * 6 * 4);
    const float size = static_cast<float>(n);
    for (int layer = 0; layer < 6; ++layer) {
        for (std::uint32_t i = 0; i < n; ++i) {
            for (std::uint32_t j = 0; j < n; ++j) {
                // Samples texel centres: with n = 16, u runs from -0.9375 to 0.9375 and never
                // touches the face edge.
                const float u = (static_cast<float>(j) + 0.5f) * 2.0f / size - 1.0f;
                const float v = (static_cast<float>(i) + 0.5f) * 2.0f / size - 1.0f;
                const Rgb c = sky_colour(texel_direction(layer, u, v), with_lobes);
                image.data.insert(image.data.end(), {to_byte(c.r), to_byte(c.g), to_byte(c.b), 255});
            }
        }
    }
    return image;
}

// A model of 100 seen from 300 gives a maximum of 450 and a first bound of 340. For a small model
// far away the cap takes over: 10 at 1000 gives 1015 and 913.5, leaving the second cascade a tenth
// of the range.
CascadeDistances cascade_distances(const std::optional<ModelBox>& model, float camera_distance) {
    const float s = model ? std::max(largest_extent(*model), 1.0f) : 200.0f;
    const float d = std::max(camera_distance, 1.0f);
    const float maximum = 1.5f * s + d;
    return {maximum, std::min(0.4f * s + d, 0.9f * maximum)};
}

// Measured against the last applied values: from 450 the maximum has to pass 495 or fall below
// 405. Zero-initialised values have a threshold of zero, so the first comparison always reports a
// move.
bool cascades_moved(const CascadeDistances& last, const CascadeDistances& now) {
    return std::abs(now.maximum - last.maximum) > 0.1f * last.maximum ||
           std::abs(now.first_far_bound - last.first_far_bound) > 0.1f * last.first_far_bound;
}

render::CascadeShadowConfig key_light_cascades(const CascadeDistances& distances) {
    render::CascadeShadowConfigBuilder builder;
    builder.num_cascades = 2;
    builder.minimum_distance = 0.1f;
    builder.maximum_distance = distances.maximum;
    builder.first_cascade_far_bound = distances.first_far_bound;
    builder.overlap_proportion = 0.2f;
    return builder.build();
}

std::optional<render::ClearColor> background_clear_color(const std::array<float, 3>& bg_color) {
    if (bg_color[0] == 0.0f && bg_color[1] == 0.0f && bg_color[2] == 0.0f) return std::nullopt;
    return render::ClearColor{bg_color[0], bg_color[1], bg_color[2], 1.0f};
}

namespace {

// The two cube maps, built when first needed and kept for the rest of the run.
struct EnvironmentMaps {
    ecs::Handle<render::TextureImage> diffuse;
    ecs::Handle<render::TextureImage> specular;
};

// Acts only when the wanted state differs from the camera's present one. Switching off removes
// just the component; the maps stay, so switching on again does not recompute them.
void update_environment_light(ecs::SystemContext& ctx, ecs::Entity camera, bool wanted) {
    const bool present = ctx.world.has<render::EnvironmentMapLight>(camera);
    if (!wanted) {
        if (present) ctx.commands.remove<render::EnvironmentMapLight>(camera);
        return;
    }
    if (present) return;
    auto& maps = ctx.local.get<std::optional<EnvironmentMaps>>();
    if (!maps) {
        auto& images = ctx.resource<ecs::Assets<render::TextureImage>>();
        // The diffuse map is small and has no sun lobes, while the specular one needs the finer
        // grid to show them as highlights.
        maps = EnvironmentMaps{images.add(build_environment_cubemap(16, false)), images.add(build_environment_cubemap(128, true))};
    }
    ctx.commands.insert(camera, render::EnvironmentMapLight{maps->diffuse, maps->specular, environment_intensity});
}

} // namespace

void update_view_quality(ecs::SystemContext& ctx) {
    const auto camera = ctx.world.single<MainCamera>();
    if (!camera) return;
    const auto& state = ctx.resource<AppStateRes>();
    if (auto* fxaa = ctx.world.get<render::Fxaa>(camera.entity)) {
        if (fxaa->enabled != state.aa_strong) fxaa->enabled = state.aa_strong;
    } else {
        ctx.commands.insert(camera.entity, render::Fxaa{state.aa_strong});
    }
    update_environment_light(ctx, camera.entity, state.env_reflect);

    const CascadeDistances now = cascade_distances(model_bounds(state), state.camera_distance);
    auto& last = ctx.local.get<CascadeDistances>();
    if (!cascades_moved(last, now)) return;
    // Updated only when the cascades are replaced, so slow zooming adds up against the same
    // reference until it exceeds the threshold.
    last = now;
    for (const ecs::Entity light : ctx.world.query<KeyLight>()) {
        ctx.world.insert(light, key_light_cascades(now));
    }
}

// A black setting leaves the clear colour as it is, including one copied here earlier.
void update_bg_color(ecs::SystemContext& ctx) {
    if (const auto clear = background_clear_color(ctx.resource<AppStateRes>().bg_color)) {
        ctx.resource<render::ClearColor>() = *clear;
    }
}
