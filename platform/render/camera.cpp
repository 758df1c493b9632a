/*
 * Maps points between world space and viewport pixels through one matrix, the projection times the
 * view. world_to_viewport applies it and viewport_to_world applies its inverse, so a change to the
 * pixel convention in one must be mirrored in the other. Both take the aspect ratio from the
 * viewport size, not from the projection's own field.
 */
#include "platform/render/camera.h"

namespace render {

Mat4 projection_matrix(const Projection& projection, float aspect_ratio) {
    if (const auto* p = std::get_if<PerspectiveProjection>(&projection)) {
        Mat4 m = perspective_matrix(p->fov, aspect_ratio, p->near, p->far);
        // x' = x + shift·w in clip space: the image moves by the shift after the divide.
        for (int column = 0; column < 4; ++column) {
            // Row 3 of the perspective matrix is (0, 0, −1, 0), so only column 2 changes.
            m.at(0, column) += p->centre_shift.x * m.at(3, column);
            m.at(1, column) += p->centre_shift.y * m.at(3, column);
        }
        return m;
    }
    const auto& o = std::get<OrthographicProjection>(projection);
    const float height = o.fixed_vertical_extent * o.scale;
    const float width = height * aspect_ratio;
    // With extent 2, scale 1, aspect 1.5 and origin 0.5 the box spans −1.5 to 1.5 across and −1 to
    // 1 up.
    const float left = -width * o.viewport_origin.x, bottom = -height * o.viewport_origin.y;
    return orthographic_matrix(left, left + width, bottom, bottom + height, o.near, o.far);
}

float projection_near(const Projection& projection) {
    return std::visit([](const auto& p) { return p.near; }, projection);
}

float projection_far(const Projection& projection) {
    return std::visit([](const auto& p) { return p.far; }, projection);
}

std::optional<Vec2> world_to_viewport(const Projection& projection, const Transform& camera, Vec2 viewport_size,
                                      const Vec3& point) {
    // The negated comparisons reject NaN as well as zero and negative sizes.
    if (!(viewport_size.x > 0.0f) || !(viewport_size.y > 0.0f)) return std::nullopt;
    const Mat4 clip_from_world = projection_matrix(projection, viewport_size.x / viewport_size.y) * view_matrix(camera);
    const Vec4 clip = clip_from_world * Vec4{point.x, point.y, point.z, 1.0f};
    // A perspective w is the distance in front of the eye, so this must come before the divide; an
    // orthographic w is 1.
    if (!(clip.w > 0.0f)) return std::nullopt;
    const float ndc_z = clip.z / clip.w;
    if (!(ndc_z >= -1.0f && ndc_z <= 1.0f)) return std::nullopt;
    // Only depth was checked, so a point off to the side yields a position outside the viewport.
    // NDC (0.5, 0.5) in 800 × 600 gives (600, 150).
    return Vec2{(clip.x / clip.w + 1.0f) * 0.5f * viewport_size.x, (1.0f - clip.y / clip.w) * 0.5f * viewport_size.y};
}

std::optional<Ray> viewport_to_world(const Projection& projection, const Transform& camera, Vec2 viewport_size,
                                     Vec2 position) {
    if (!(viewport_size.x > 0.0f) || !(viewport_size.y > 0.0f)) return std::nullopt;
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return std::nullopt;
    const Mat4 world_from_clip =
        inverse(projection_matrix(projection, viewport_size.x / viewport_size.y) * view_matrix(camera));
    const float x = position.x / viewport_size.x * 2.0f - 1.0f;
    const float y = 1.0f - position.y / viewport_size.y * 2.0f;
    const Vec3 near_point = project_point(world_from_clip, {x, y, -1.0f});
    const Vec3 far_point = project_point(world_from_clip, {x, y, 1.0f});
    const Vec3 direction = normalize_or_zero(far_point - near_point);
    if (direction == Vec3{}) return std::nullopt;
    return Ray{near_point, direction};
}

} // namespace render
