// Fitting the directional shadow cascades to the camera: each cascade is an orthographic box along
// the light that holds a bounding sphere of one depth slice of the view frustum, stretched toward
// the light far enough to hold every shadow caster. No GPU.
#pragma once
#include "platform/render/camera.h"
#include "platform/render/lights.h"
#include "platform/render/mesh.h"

#include <optional>
#include <vector>

namespace render {

struct ShadowCascade {
    Mat4 clip_from_world;    // light box, GL clip space
    float far_bound = 0.0f;  // view depth up to which this cascade is used
    float texel_size = 0.0f; // world size of one shadow-map texel
};

// Cascades for a light shining along `light_direction` (need not be unit length). Slices that
// lie wholly outside the camera's depth range are left out; nothing when the direction is zero.
[[nodiscard]] std::vector<ShadowCascade> fit_shadow_cascades(const CascadeShadowConfig& config,
                                                             const Projection& projection, float aspect_ratio,
                                                             const Transform& camera, const Vec3& light_direction,
                                                             const std::optional<Aabb>& casters, int map_size);

} // namespace render
