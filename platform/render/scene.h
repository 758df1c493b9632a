// Components of drawable entities. There is no hierarchy: an entity's transform is its world
// transform. A drawable entity carries Transform, Mesh3d and MeshMaterial3d (Visibility optional).
#pragma once
#include "platform/ecs/assets.h"
#include "platform/render/material.h"
#include "platform/render/math.h"
#include "platform/render/mesh.h"

namespace render {

struct Transform {
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    bool operator==(const Transform&) const = default;

    [[nodiscard]] Mat4 matrix() const { return translation_matrix(translation) * rotation_matrix(rotation) * scale_matrix(scale); }
    // Placed at `eye`, forward (local −Z) toward `target`, local +Y as close to `up` as allowed.
    [[nodiscard]] static Transform looking_at(const Vec3& eye, const Vec3& target, const Vec3& up) {
        return Transform{eye, render::looking_at(eye, target, up), {1.0f, 1.0f, 1.0f}};
    }
    [[nodiscard]] Vec3 forward() const { return rotate(rotation, {0.0f, 0.0f, -1.0f}); }
};

struct Visibility {
    bool is_visible = true;
};

struct Mesh3d {
    ecs::Handle<Mesh> mesh;
};
struct MeshMaterial3d {
    ecs::Handle<StandardMaterial> material;
};

// Markers: the entity casts no shadow / receives none. Line meshes and blended materials never
// cast shadows whatever their markers say.
struct NotShadowCaster {};
struct NotShadowReceiver {};

} // namespace render
