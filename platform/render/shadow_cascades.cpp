#include "platform/render/shadow_cascades.h"

#include <array>
#include <cmath>

namespace render {

namespace {

// The eight corners of the view-frustum slice between two view depths, in world space.
std::array<Vec3, 8> slice_corners(const Projection& projection, float aspect_ratio, const Transform& camera,
                                  float near_depth, float far_depth) {
    std::array<Vec3, 8> corners;
    const Mat4 world_from_view = translation_matrix(camera.translation) * rotation_matrix(camera.rotation);
    std::size_t i = 0;
    for (const float depth : {near_depth, far_depth}) {
        float left, right, bottom, top;
        if (const auto* p = std::get_if<PerspectiveProjection>(&projection)) {
            const float half_h = depth * std::tan(p->fov * 0.5f);
            const float half_w = half_h * aspect_ratio;
            // A shifted lens moves the slice by the shift's share of its half sizes.
            left = -half_w * (1.0f + p->centre_shift.x);
            right = half_w * (1.0f - p->centre_shift.x);
            bottom = -half_h * (1.0f + p->centre_shift.y);
            top = half_h * (1.0f - p->centre_shift.y);
        } else {
            const auto& o = std::get<OrthographicProjection>(projection);
            const float h = o.fixed_vertical_extent * o.scale, w = h * aspect_ratio;
            left = -w * o.viewport_origin.x;
            right = left + w;
            bottom = -h * o.viewport_origin.y;
            top = bottom + h;
        }
        for (const float x : {left, right})
            for (const float y : {bottom, top}) corners[i++] = transform_point(world_from_view, {x, y, -depth});
    }
    return corners;
}

} // namespace

std::vector<ShadowCascade> fit_shadow_cascades(const CascadeShadowConfig& config, const Projection& projection,
                                               float aspect_ratio, const Transform& camera,
                                               const Vec3& light_direction, const std::optional<Aabb>& casters,
                                               int map_size) {
    std::vector<ShadowCascade> out;
    const Vec3 forward = normalize_or_zero(light_direction);
    if (forward == Vec3{} || map_size <= 0) return out;
    // Light space: looking along the light, so light-space -Z is the light's travel.
    const Quat light_rotation = looking_at({}, forward, std::abs(forward.z) < 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0});
    const Mat4 light_from_world = inverse(rotation_matrix(light_rotation));
    const float camera_near = projection_near(projection), camera_far = projection_far(projection);

    for (std::size_t i = 0; i < config.bounds.size(); ++i) {
        const float slice_near = i == 0 ? config.minimum_distance : (1.0f - config.overlap_proportion) * config.bounds[i - 1];
        const float slice_far = std::min(config.bounds[i], camera_far);
        const float near_depth = std::max(slice_near, camera_near);
        if (!(slice_far > near_depth)) continue;
        const auto corners = slice_corners(projection, aspect_ratio, camera, near_depth, slice_far);

        Vec3 centre{};
        for (const Vec3& c : corners) centre += c;
        centre *= 1.0f / 8.0f;
        float radius = 0.0f;
        for (const Vec3& c : corners) radius = std::max(radius, length(c - centre));
        // A radius rounded up to a coarse step keeps the texel size, and so the shadow edges,
        // steady while the camera turns.
        const float step = std::exp2(std::ceil(std::log2(std::max(radius, 1e-6f))) - 4.0f);
        radius = std::ceil(radius / step) * step;
        const float texel = 2.0f * radius / static_cast<float>(map_size);

        // Snap the centre to whole texels in light space, so edges do not crawl when it moves.
        Vec3 light_centre = transform_point(light_from_world, centre);
        light_centre.x = std::floor(light_centre.x / texel) * texel;
        light_centre.y = std::floor(light_centre.y / texel) * texel;

        // Depth range: the sphere, extended toward the light to every caster.
        float z_min = light_centre.z - radius, z_max = light_centre.z + radius;
        if (casters) {
            for (int k = 0; k < 8; ++k) {
                const Vec3 corner{(k & 1) ? casters->max.x : casters->min.x, (k & 2) ? casters->max.y : casters->min.y,
                                  (k & 4) ? casters->max.z : casters->min.z};
                const float z = transform_point(light_from_world, corner).z;
                z_max = std::max(z_max, z);
            }
        }
        // In light space the light looks down -Z: nearer to the light means larger z.
        const Mat4 projection_box = orthographic_matrix(light_centre.x - radius, light_centre.x + radius,
                                                        light_centre.y - radius, light_centre.y + radius,
                                                        -z_max - texel, -z_min + texel);
        out.push_back({projection_box * light_from_world, slice_far, texel});
    }
    return out;
}

} // namespace render
