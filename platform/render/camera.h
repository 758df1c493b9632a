// The 3D camera: projection, the per-camera post-processing settings, and the mapping between the
// world and the viewport (logical pixels, origin top-left). The renderer draws through the first
// active camera into the whole window, and keeps the perspective aspect ratio equal to the window's.
#pragma once
#include "platform/render/math.h"
#include "platform/render/scene.h"

#include <numbers>
#include <optional>
#include <variant>

namespace render {

struct PerspectiveProjection {
    float fov = std::numbers::pi_v<float> / 4.0f;  // vertical, radians
    float aspect_ratio = 1.0f;                      // overwritten by the renderer every frame
    float near = 0.1f;
    float far = 1000.0f;
    // Where the view axis meets the viewport, in normalised device units from its centre (x right,
    // y up): a shifted lens, so the view's centre can lie at the centre of a part of the window.
    Vec2 centre_shift{0.0f, 0.0f};
    bool operator==(const PerspectiveProjection&) const = default;
};

// A box of fixed vertical extent (world units) whose width follows the viewport's aspect ratio;
// the area is (−1, −1)–(1, 1) scaled by the extent and placed by `viewport_origin`.
// `near` may be negative: the box then reaches behind the eye.
struct OrthographicProjection {
    float fixed_vertical_extent = 2.0f;
    float near = 0.0f;
    float far = 1000.0f;
    Vec2 viewport_origin{0.5f, 0.5f};
    float scale = 1.0f;
    bool operator==(const OrthographicProjection&) const = default;
};

using Projection = std::variant<PerspectiveProjection, OrthographicProjection>;

enum class Tonemapping { None, AcesFitted };

struct Camera3d {
    bool is_active = true;
    Tonemapping tonemapping = Tonemapping::AcesFitted;
    bool deband_dither = true;
};

// Fast approximate anti-aliasing after the MSAA resolve; present and enabled by default.
struct Fxaa {
    bool enabled = true;
};

// --- Matrices
[[nodiscard]] Mat4 projection_matrix(const Projection& projection, float aspect_ratio);
[[nodiscard]] inline Mat4 view_matrix(const Transform& camera) {
    return inverse(translation_matrix(camera.translation) * rotation_matrix(camera.rotation));
}
// Near and far distances of the projection along the view axis.
[[nodiscard]] float projection_near(const Projection& projection);
[[nodiscard]] float projection_far(const Projection& projection);

// --- Viewport mapping
struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};
// Screen position of a world point in logical pixels; nothing when the point lies behind the
// camera, outside the depth range, or the viewport is empty.
[[nodiscard]] std::optional<Vec2> world_to_viewport(const Projection& projection, const Transform& camera,
                                                    Vec2 viewport_size, const Vec3& point);
// The ray through a viewport position (logical pixels), starting on the near plane; nothing when
// the viewport is empty or the position is not finite.
[[nodiscard]] std::optional<Ray> viewport_to_world(const Projection& projection, const Transform& camera,
                                                   Vec2 viewport_size, Vec2 position);

} // namespace render
