// Lights. Illuminance is in lux and environment intensity in cd/m²; renderer.h gives the exposure
// model that turns them into the image. Only the first shadow-casting directional light gets a
// shadow map.
#pragma once
#include "platform/ecs/assets.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

#include <vector>

namespace render {

// Resource: light from every direction. See renderer.h for the unit of `brightness`.
struct AmbientLight {
    Color color{1.0f, 1.0f, 1.0f, 1.0f};  // sRGB
    float brightness = 1.0f;
};

// Component: parallel light shining along the entity's forward axis (local −Z).
struct DirectionalLight {
    Color color{1.0f, 1.0f, 1.0f, 1.0f};  // sRGB
    float illuminance = 10000.0f;         // lux
    bool shadows_enabled = false;
    float shadow_depth_bias = 0.02f;   // world units along the light
    float shadow_normal_bias = 1.8f;   // shadow-map texels along the surface normal
};

// Component on a directional light: view-depth bounds of the shadow cascades. Cascade i covers
// view depths from (1 − overlap) · bounds[i − 1] (the minimum distance for the first) to bounds[i].
struct CascadeShadowConfig {
    std::vector<float> bounds;
    float overlap_proportion = 0.2f;
    float minimum_distance = 0.1f;
    bool operator==(const CascadeShadowConfig&) const = default;
};

struct CascadeShadowConfigBuilder {
    int num_cascades = 4;
    float minimum_distance = 0.1f;
    float maximum_distance = 1000.0f;
    float first_cascade_far_bound = 5.0f;
    float overlap_proportion = 0.2f;
    // Bounds grow geometrically from the first far bound to the maximum distance.
    [[nodiscard]] CascadeShadowConfig build() const;
};

// Resource: side of the square directional shadow map, in texels.
struct DirectionalLightShadowMap {
    int size = 2048;
};

// Component on a camera: image-based light from two cube maps. The diffuse map is sampled along
// the normal, the specular map along the reflected view ray at a mip level chosen by roughness.
// Cube texel directions follow the cube-map convention with world +Z up: a texel's cube direction
// (x, y, z) is the world direction (x, y, −z).
struct EnvironmentMapLight {
    ecs::Handle<TextureImage> diffuse_map;
    ecs::Handle<TextureImage> specular_map;
    float intensity = 1.0f;  // cd/m² per unit of linear map value
};

} // namespace render
