/*
 * Derives circles, axes, cylinders, frames and grid samples from picked points, and finds the
 * point marker a ray passes. Some results come from the picked points and normals alone; others
 * use the CAD face under a point, which nearest_face finds through the closest triangle. Circle
 * fitting and the projection onto analytic faces run in double precision, the rest in float.
 * Degenerate input mostly gives an empty result, which lets a caller fall back to another method,
 * while point_on_analytic_face hands the point back unchanged.
 */
#include "picking/pick_geometry.h"

#include "bvh/model_queries.h"
#include "bvh/triangle_geometry.h"
#include "feature_fit/surface_regions.h"
#include "picking/cursor_rays.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Double-precision counterpart of Vec3, for steps where squared cross products or small
// differences between large coordinates would lose digits in float.
struct DVec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
DVec3 widen(Vec3 v) { return {v.x, v.y, v.z}; }
DVec3 operator-(DVec3 a, DVec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
DVec3 operator+(DVec3 a, DVec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
DVec3 operator*(DVec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(DVec3 a, DVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
DVec3 cross(DVec3 a, DVec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 narrow(DVec3 v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// A direction within about 15° of a coordinate axis becomes that axis (x checked first).
Vec3 snap_to_axis(Vec3 n) {
    // This is about the cosine of 15°, so the input must have unit length. At most one component
    // of a unit vector can exceed it; (0.98, 0.2, 0) becomes (1, 0, 0).
    constexpr float near_axis = 0.966f;
    if (std::fabs(n.x) > near_axis) return {std::copysign(1.0f, n.x), 0.0f, 0.0f};
    if (std::fabs(n.y) > near_axis) return {0.0f, std::copysign(1.0f, n.y), 0.0f};
    if (std::fabs(n.z) > near_axis) return {0.0f, 0.0f, std::copysign(1.0f, n.z)};
    return n;
}

Vec3 centroid_of(const PickTriple& points) { return (points[0] + points[1] + points[2]) * (1.0f / 3.0f); }

bool has_face_data(const LoadedMesh& mesh) {
    // One face number per triangle is required, so a triangle index can be used on tri_face
    // directly.
    return !mesh.faces.empty() && mesh.tri_face.size() == mesh.triangles.size();
}

std::optional<std::uint32_t> nearest_triangle_within(const LoadedMesh& mesh, Vec3 point, float reach) {
    // Any triangle within `reach` has its box inside the query box, so the tree's nearest triangle
    // (lowest number among equally near ones) is the one a walk over all triangles keeps.
    if (has_matching_bvh(mesh)) {
        const std::optional<BvhClosestPoint> nearest = bvh_closest_point(*mesh.bvh, mesh.triangles, point, reach);
        if (!nearest) return std::nullopt;
        return nearest->triangle;
    }
    std::optional<std::uint32_t> best;
    float best_distance2 = std::numeric_limits<float>::infinity();
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const Triangle& tri = mesh.triangles[t];
        const Vec3 d = closest_point_on_triangle(point, tri[0], tri[1], tri[2]) - point;
        const float distance2 = dot(d, d);
        // The strict comparison keeps the lowest triangle number on a tie, which matches the
        // tree's answer.
        if (distance2 < best_distance2) {
            best_distance2 = distance2;
            best = static_cast<std::uint32_t>(t);
        }
    }
    if (!best || !(std::sqrt(best_distance2) <= reach)) return std::nullopt;
    return best;
}

// Returns the point closest to the ray's line, not the one closest to the eye, if it lies strictly
// within radius. For a ray from the origin along +z, the point (3, 4, 100) has s = 100 and
// distance 5, so it needs a radius above 5.
std::optional<std::size_t> point_at_ray(Vec3 origin, Vec3 direction, std::span<const ProbePoint> points, float radius) {
    const Vec3 d = normalized_or_zero(direction);
    std::optional<std::size_t> best;
    float best_distance = radius;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 p{points[i].pos.x, points[i].pos.y, points[i].pos.z};
        const float s = dot(p - origin, d);
        if (s < 0.0f) continue;  // behind the eye
        const float distance = length(p - (origin + d * s));
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return best;
}

}  // namespace

std::optional<PickCircle> circle_through_points(Vec3 pa, Vec3 pb, Vec3 pc) {
    const DVec3 a = widen(pa);
    const DVec3 u = widen(pb) - a;
    const DVec3 v = widen(pc) - a;
    const DVec3 w = cross(u, v);
    const double w2 = dot(w, w);
    // w2 is the squared length of the cross product, which goes to zero for collinear or
    // coinciding points. The negated test also rejects NaN.
    if (!(2.0 * w2 >= 1e-10)) return std::nullopt;
    // Circumcentre measured from the first point. For (0,0,0), (2,0,0), (0,2,0): w = (0,0,4) and
    // w2 = 16, so the sum (32,32,0) divided by 32 gives (1,1,0) and a radius of about 1.414.
    const DVec3 offset = (cross(v, w) * dot(u, u) + cross(w, u) * dot(v, v)) * (1.0 / (2.0 * w2));
    const double radius = std::sqrt(dot(offset, offset));
    if (!(radius >= 1e-6 && radius <= 1e6)) return std::nullopt;
    Vec3 normal = normalized_or_zero(narrow(w));
    // Reversing the order of the picks reverses w, so the normal is turned towards +z. With z at
    // zero the sign still follows the pick order.
    if (normal.z < 0.0f) normal = -normal;
    return PickCircle{narrow(a + offset), static_cast<float>(radius), snap_to_axis(normal)};
}

// Normals on a cylindrical wall are perpendicular to its axis, so the cross product of two of them
// runs along it. Normals (1,0,0), (0,1,0), (-1,0,0) give (0,0,1) from the first two pairs, while
// the opposite pair is skipped; two agreeing pairs are enough.
std::optional<Vec3> section_axis_from_normals(Vec3 na, Vec3 nb, Vec3 nc) {
    const Vec3 n[3] = {normalized_or_zero(na), normalized_or_zero(nb), normalized_or_zero(nc)};
    constexpr std::pair<int, int> pairs[3] = {{0, 1}, {1, 2}, {0, 2}};
    std::optional<Vec3> reference;
    Vec3 sum{};
    int accepted = 0;
    for (const auto& [i, j] : pairs) {
        Vec3 c = cross(n[i], n[j]);
        const float c_length = length(c);
        if (!(c_length >= 0.2f)) continue;  // nearly parallel normals say nothing about the axis
        c = c * (1.0f / c_length);
        if (!reference) {
            reference = c;
        } else {
            // The sign of a cross product depends on the order of its normals. Without this flip,
            // equal axes could fail the comparison below or cancel in the sum.
            if (dot(c, *reference) < 0.0f) c = -c;
            // Pairs that differ by more than about 10° do not share one axis, so the whole set is
            // refused.
            if (dot(c, *reference) < 0.985f) return std::nullopt;
        }
        sum += c;
        ++accepted;
    }
    // A single usable pair always yields some direction, with no second pair to confirm it.
    if (accepted < 2) return std::nullopt;
    const Vec3 axis = normalized_or_zero(sum);
    if (axis == Vec3{}) return std::nullopt;
    return axis;
}

std::optional<PickCircle> circle_in_pick_plane(const PickTriple& points, const PickTriple& normals) {
    std::optional<Vec3> axis = section_axis_from_normals(normals[0], normals[1], normals[2]);
    if (axis) {
        Vec3 a = axis->z < 0.0f ? -*axis : *axis;
        // Snapped before the projection, so that the points are flattened along the same axis the
        // circle reports.
        a = snap_to_axis(a);
        const Vec3 c = centroid_of(points);
        PickTriple projected{};
        // Moves each point along the axis to the height of the centroid. Picks at heights 0, 3 and
        // 6 all land at 3; without this the circle would lie in a tilted plane and its radius
        // would not be that of the wall.
        for (std::size_t k = 0; k < 3; ++k) projected[k] = points[k] - a * dot(points[k] - c, a);
        if (std::optional<PickCircle> circle = circle_through_points(projected[0], projected[1], projected[2])) {
            circle->normal = a;
            return circle;
        }
    }
    // Reached when the normals give no common axis or the projected points give no circle; the
    // plane is then the one through the three points.
    return circle_through_points(points[0], points[1], points[2]);
}

float normal_spread_deg(const PickTriple& normals) {
    const Vec3 n[3] = {normalized_or_zero(normals[0]), normalized_or_zero(normals[1]), normalized_or_zero(normals[2])};
    constexpr std::pair<int, int> pairs[3] = {{0, 1}, {1, 2}, {0, 2}};
    float spread = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [i, j] : pairs) {
        // Rounding can push the dot product of unit vectors just past 1, where acos returns NaN,
        // hence the clamp. Normals along x, y and -x give 90°, 90° and 180°, so the spread is
        // 180°.
        const float angle = std::acos(std::clamp(dot(n[i], n[j]), -1.0f, 1.0f)) * 57.29578f;
        spread = max_keep_number(spread, angle);
    }
    return spread;
}

std::optional<PickFrame> pick_centroid_mean_normal(const PickTriple& points, const PickTriple& normals) {
    const Vec3 axis = normalized_or_zero(normals[0] + normals[1] + normals[2]);
    if (axis == Vec3{}) return std::nullopt;  // the normals cancel each other
    return PickFrame{centroid_of(points), axis};
}

std::optional<PickFrame> wall_axis_from_picks(const std::optional<PickFrame>& cylinder_axis, const PickTriple& normals,
                                              const PickTriple& points) {
    if (cylinder_axis) return cylinder_axis;
    // Asked separately because circle_in_pick_plane falls back to the plain three-point circle,
    // whose normal need not be the axis of a wall.
    if (!section_axis_from_normals(normals[0], normals[1], normals[2])) return std::nullopt;
    const std::optional<PickCircle> circle = circle_in_pick_plane(points, normals);
    if (!circle) return std::nullopt;
    return PickFrame{circle->centre, circle->normal};
}

std::optional<std::uint32_t> nearest_face(const LoadedMesh& mesh, Vec3 point) {
    if (!has_face_data(mesh)) return std::nullopt;
    // The reach is 1% of the largest extent but at least 0.05: 2 for a model of 200, 0.05 for a
    // model of 3.
    const float reach = max_keep_number(0.01f * model_largest_extent(mesh), 0.05f);
    const std::optional<std::uint32_t> triangle = nearest_triangle_within(mesh, point, reach);
    if (!triangle) return std::nullopt;
    return mesh.tri_face[*triangle];
}

// The three picks vote for a cylindrical face, and its CAD axis and radius are used instead of a
// fit. Faces 7, 9, 9 choose 9 with two votes; if no cylinder has more votes than another, the
// earliest pick decides.
std::optional<PickCylinder> cylinder_from_picks(const PickTriple& points, const LoadedMesh& mesh) {
    if (!has_face_data(mesh)) return std::nullopt;
    std::array<std::optional<std::uint32_t>, 3> faces;
    for (std::size_t k = 0; k < 3; ++k) faces[k] = nearest_face(mesh, points[k]);
    std::optional<std::uint32_t> winner;
    int winner_count = 0;
    for (const std::optional<std::uint32_t>& face : faces) {
        if (!face || *face >= mesh.faces.size() || mesh.faces[*face].kind != FaceKind::Cylinder) continue;
        const int count = static_cast<int>(std::count(faces.begin(), faces.end(), face));
        if (count > winner_count) {
            winner = face;
            winner_count = count;
        }
    }
    if (!winner) return std::nullopt;
    const FaceInfo& info = mesh.faces[*winner];
    Vec3 axis = normalized_or_zero(info.axis);
    if (dot(axis, axis) < 1e-6f || !(std::isfinite(info.radius) && info.radius > 0.0f)) return std::nullopt;
    constexpr float level = 1e-6f;
    // Picks one of the two opposite directions by the sign of z, then y, then x, so a face stored
    // with (0,0,-1) reports the same axis as one stored with (0,0,1).
    const bool points_down = axis.z < -level ||
                             (std::fabs(axis.z) <= level && (axis.y < -level || (std::fabs(axis.y) <= level && axis.x < 0.0f)));
    if (points_down) axis = -axis;
    // Slides the stored origin along the axis to the height of the picks: with origin (0,0,0),
    // axis +z and centroid (5,0,12) the result is (0,0,12).
    const Vec3 axis_point = info.origin + axis * dot(centroid_of(points) - info.origin, axis);
    // The fourth value is true only when all three picks lie on the winning face.
    return PickCylinder{axis_point, info.radius, axis, winner_count == 3, *winner};
}

std::optional<Vec3> face_centre_at_pick(const LoadedMesh& mesh, Vec3 point) {
    const std::optional<std::uint32_t> face = nearest_face(mesh, point);
    if (!face || *face >= mesh.faces.size()) return std::nullopt;
    const FaceInfo& info = mesh.faces[*face];
    switch (info.kind) {
    case FaceKind::Cylinder: {
        const Vec3 a = normalized_or_zero(info.axis);
        if (a == Vec3{}) return std::nullopt;
        // A cylinder has no single centre, so the answer is the axis point level with the pick.
        return info.origin + a * dot(point - info.origin, a);
    }
    case FaceKind::Sphere:
        return info.origin;
    case FaceKind::Other:
    case FaceKind::Plane:
    case FaceKind::Cone:
    case FaceKind::Torus:
        return std::nullopt;
    }
    return std::nullopt;
}

std::uint32_t grid_count(std::uint64_t requested) {
    // Two is the least because the grid divides by the count minus one. Clamping happens in 64
    // bits, so a huge request cannot wrap when it is narrowed.
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(requested, 2, max_grid_count));
}

std::vector<GridSample> grid_points_on_surface(const GridDrag& drag, std::uint64_t columns, std::uint64_t rows,
                                               const LoadedMesh* mesh) {
    const std::uint32_t n = grid_count(columns);
    const std::uint32_t m = grid_count(rows);
    const Vec3 d = drag.end - drag.start;
    // Signed lengths of the drag along the grid axes, so a backward drag works too: su = -30 with
    // four columns places them at 0, -10, -20 and -30.
    const float su = dot(d, drag.axis_u);
    const float sv = dot(d, drag.axis_v);
    // Rays start this far above the drag plane so that they can meet surface rising over it: 20
    // for a model of 100, and never below 0.2.
    const float lift = mesh ? max_keep_number(model_largest_extent(*mesh), 1.0f) * 0.2f : 0.0f;
    std::vector<GridSample> samples;
    samples.reserve(static_cast<std::size_t>(n) * m);
    for (std::uint32_t i = 0; i < m; ++i) {
        for (std::uint32_t k = 0; k < n; ++k) {
            const float fu = static_cast<float>(k) / static_cast<float>(n - 1);
            const float fv = static_cast<float>(i) / static_cast<float>(m - 1);
            const Vec3 q = drag.start + drag.axis_u * (fu * su) + drag.axis_v * (fv * sv);
            if (!mesh) {
                samples.push_back({q, drag.normal});
                continue;
            }
            // A grid position whose ray finds no front face is left out, so the result can be
            // shorter than columns times rows, and an index does not give the row and column.
            if (const std::optional<MeshHit> hit = front_face_ray_query(q + drag.normal * lift, -drag.normal, *mesh)) {
                samples.push_back({hit->point, hit->normal});
            }
        }
    }
    return samples;
}

std::optional<std::size_t> point_marker_at_ray(Vec3 origin, Vec3 direction, std::span<const ProbePoint> points,
                                               float largest_side) {
    // The radius is 2.88% of the largest side, at least 0.5; a model of 100 gives 2.88.
    return point_at_ray(origin, direction, points, max_keep_number(2.0f * 0.18f * 0.08f * largest_side, 0.5f));
}

std::optional<std::size_t> edit_point_at_ray(Vec3 origin, Vec3 direction, std::span<const ProbePoint> points,
                                             float largest_side) {
    // Much wider than the marker test, 15% of the largest side and at least 2, since this mode has
    // no surface pick to compete with.
    return point_at_ray(origin, direction, points, max_keep_number(0.15f * largest_side, 2.0f));
}

namespace {

double length(DVec3 a) { return std::sqrt(dot(a, a)); }

// How far from its analytic surface a picked point may lie: the chord error of a fine mesh.
constexpr double snap_reach_mm = 0.5;

// Projects onto the unbounded surface of the face, ignoring its edges. The axis is normalised
// here, so its stored length does not matter.
std::optional<DVec3> on_surface(const FaceInfo& face, DVec3 p) {
    const DVec3 origin = widen(face.origin);
    const DVec3 axis = widen(face.axis);
    const double axis_length = length(axis);
    switch (face.kind) {
    case FaceKind::Plane: {
        if (!(axis_length > 1e-9)) return std::nullopt;
        const DVec3 n = axis * (1.0 / axis_length);
        return p - n * dot(p - origin, n);
    }
    case FaceKind::Cylinder: {
        if (!(axis_length > 1e-9) || !(face.radius > 0.0f)) return std::nullopt;
        const DVec3 a = axis * (1.0 / axis_length);
        const DVec3 v = p - origin;
        const DVec3 radial = v - a * dot(v, a);
        const double r = length(radial);
        // A point on the axis has no radial direction to move along.
        if (!(r > 1e-9)) return std::nullopt;
        // Scales the radial part to the exact radius: at r = 9.98 on a radius of 10 the point
        // moves outwards by 0.02.
        return p + radial * (static_cast<double>(face.radius) / r - 1.0);
    }
    case FaceKind::Sphere: {
        if (!(face.radius > 0.0f)) return std::nullopt;
        const DVec3 v = p - origin;
        const double r = length(v);
        if (!(r > 1e-9)) return std::nullopt;
        return origin + v * (static_cast<double>(face.radius) / r);
    }
    case FaceKind::Other:
    case FaceKind::Cone:
    case FaceKind::Torus:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

Vec3 point_on_analytic_face(const LoadedMesh& mesh, std::uint64_t triangle, Vec3 point) {
    if (triangle >= mesh.tri_face.size()) return point;
    const std::uint32_t face = mesh.tri_face[triangle];
    if (face >= mesh.faces.size()) return point;
    const DVec3 picked = widen(point);
    const std::optional<DVec3> laid = on_surface(mesh.faces[face], picked);
    // A correction over the reach means the point does not belong to this surface as described, so
    // it stays put: 0.02 is applied, 0.8 is not. The negated test also keeps a NaN result out.
    if (!laid || !(length(*laid - picked) <= snap_reach_mm)) return point;
    return narrow(*laid);
}
