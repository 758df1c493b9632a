/*
 * Chooses probe touches on a sphere by a vote on which side the material lies, then by trying
 * smaller and smaller rings around the pole. sphere_side compares facet normals with sample
 * directions; sphere_touch_points takes its answer, lays out ideal points, slides each onto the
 * facets and drops those that are off the model or lack room for the ball. The vote and the later
 * checks share one distance tolerance, on_sphere_reach, so changing it moves both.
 */
#include "plan_ops/sphere_points.h"

#include "bvh/model_queries.h"
#include "bvh/triangle_bvh.h"
#include "bvh/triangle_geometry.h"
#include "codegen/touch_reach_checks.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace {

// The model's triangle within `reach` of the point, if any.
std::optional<std::uint32_t> triangle_near(const LoadedMesh& mesh, Vec3 point, float reach) {
    if (has_matching_bvh(mesh)) {
        const std::optional<BvhClosestPoint> nearest = bvh_closest_point(*mesh.bvh, mesh.triangles, point, reach);
        if (nearest) return nearest->triangle;
        return std::nullopt;
    }
    // Without a matching BVH the scan stops at the first triangle in reach, which need not be the
    // nearest one.
    for (std::uint32_t k = 0; k < mesh.triangles.size(); ++k) {
        const Triangle& t = mesh.triangles[k];
        if (length(closest_point_on_triangle(point, t[0], t[1], t[2]) - point) <= reach) return k;
    }
    return std::nullopt;
}

// Radius 10 gives 0.25; the fixed part keeps the tolerance from shrinking to almost nothing on
// small spheres.
float on_sphere_reach(float radius) { return 0.02f * radius + 0.05f; }

// The unit direction at polar angle `polar` from `pole` (unit, vertical) and azimuth `azimuth`.
Vec3 direction_at(Vec3 pole, float polar, float azimuth) {
    // The sideways part lies in the XY plane, so the result is a true polar angle only for a
    // vertical pole.
    const float s = std::sin(polar);
    return normalized_or_zero(Vec3{std::cos(azimuth) * s, std::sin(azimuth) * s, 0.0f} + pole * std::cos(polar));
}

std::vector<SphereTouch> touches_at(Vec3 centre, float radius, Vec3 pole, float polar, std::uint64_t count, bool seat) {
    std::vector<SphereTouch> touches;
    // On a seat the material lies outside, so the normal points back to the centre.
    const auto add = [&](Vec3 d) { touches.push_back({centre + d * radius, seat ? -d : d}); };
    add(pole);
    for (std::uint64_t j = 1; j < count; ++j) {
        // The ring shares the full turn among count − 1 points: count 5 gives 0°, 90°, 180° and
        // 270°. With count 1 the loop does not run, so nothing is divided by zero.
        const float azimuth = static_cast<float>(j - 1) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(count - 1);
        add(direction_at(pole, polar, azimuth));
    }
    return touches;
}

// The touch moved onto the model's facets along its own radial line: on a seat the facets lie a
// little inside the true sphere, so its point would sit behind them, in the material.
SphereTouch on_facets(const LoadedMesh& mesh, Vec3 centre, float radius, SphereTouch t) {
    const float reach = on_sphere_reach(radius);
    const Vec3 from_outside = t.position + t.normal * (reach + 1.0f);
    const std::optional<MeshHit> hit = mesh_ray_query(from_outside, -t.normal, mesh);
    // A hit farther off the sphere than the tolerance belongs to some other face, so the ideal
    // point stays. The normal is left radial either way.
    if (hit && std::fabs(length(hit->point - centre) - radius) <= reach) t.position = hit->point;
    return t;
}

bool usable(const LoadedMesh& mesh, const SphereTouch& t, float radius, float ball_radius) {
    if (!triangle_near(mesh, t.position, on_sphere_reach(radius))) return false;
    const float ball = std::max(ball_radius, 0.1f);
    // The centre sits three ball radii out, leaving one ball diameter between surface and ball:
    // radius 1 puts the centre at 3 and the near side at 2.
    return ball_is_free(mesh, t.position + t.normal * (ball + 2.0f * ball), ball);
}

}  // namespace

SphereSide sphere_side(const LoadedMesh* mesh, Vec3 centre, float radius) {
    if (mesh == nullptr || !(radius > 0.0f)) return SphereSide::Ball;
    int outward = 0;
    int inward = 0;
    for (int polar_step = 0; polar_step <= 6; ++polar_step) {
        const float polar = static_cast<float>(polar_step) * std::numbers::pi_v<float> / 6.0f;
        // At either pole all azimuths give the same direction, so one sample there keeps it from
        // voting eight times.
        const int azimuths = polar_step == 0 || polar_step == 6 ? 1 : 8;
        for (int k = 0; k < azimuths; ++k) {
            const Vec3 d = direction_at({0, 0, 1}, polar, static_cast<float>(k) * std::numbers::pi_v<float> / 4.0f);
            const std::optional<std::uint32_t> triangle = triangle_near(*mesh, centre + d * radius, on_sphere_reach(radius));
            if (!triangle || *triangle >= mesh->face_normals.size()) continue;
            const float along = dot(mesh->face_normals[*triangle], d);
            // 0.5 is the cosine of 60°: a facet tilted farther than that from the radial line
            // votes for neither side.
            if (along > 0.5f) ++outward;
            if (along < -0.5f) ++inward;
        }
    }
    return inward > outward ? SphereSide::Seat : SphereSide::Ball;
}

std::vector<SphereTouch> sphere_touch_points(const LoadedMesh* mesh, Vec3 centre, float radius, std::uint64_t count,
                                             float ball_radius) {
    const bool seat = sphere_side(mesh, centre, radius) == SphereSide::Seat;
    const Vec3 pole = seat ? Vec3{0, 0, -1} : Vec3{0, 0, 1};
    constexpr float degrees = std::numbers::pi_v<float> / 180.0f;
    std::vector<SphereTouch> best;
    for (const float polar_deg : {45.0f, 30.0f, 20.0f}) {
        std::vector<SphereTouch> touches = touches_at(centre, radius, pole, polar_deg * degrees, count, seat);
        if (mesh == nullptr) return touches;
        for (SphereTouch& t : touches) t = on_facets(*mesh, centre, radius, t);
        std::erase_if(touches, [&](const SphereTouch& t) { return !usable(*mesh, t, radius, ball_radius); });
        if (touches.size() == count) return touches;
        // Kept only when strictly fuller, so of two equally full rings the wider one stays.
        if (touches.size() > best.size()) best = std::move(touches);
    }
    return best;
}
