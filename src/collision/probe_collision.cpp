#include "collision/probe_collision.h"

#include "basics/numbers.h"
#include "bvh/model_queries.h"
#include "bvh/triangle_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

struct Box {
    Vec3 min{};
    Vec3 max{};
};

Box box_around(std::initializer_list<Vec3> points, float grow) {
    Box box{*points.begin(), *points.begin()};
    for (const Vec3& p : points) {
        box.min = min_keep_number(box.min, p);
        box.max = max_keep_number(box.max, p);
    }
    const Vec3 g{grow, grow, grow};
    return {box.min - g, box.max + g};
}

bool overlaps(const Box& a, Vec3 min_b, Vec3 max_b) {
    return a.min.x <= max_b.x && a.max.x >= min_b.x && a.min.y <= max_b.y && a.max.y >= min_b.y &&
           a.min.z <= max_b.z && a.max.z >= min_b.z;
}

Box triangle_box(const Triangle& t) {
    return {min_keep_number(min_keep_number(t[0], t[1]), t[2]), max_keep_number(max_keep_number(t[0], t[1]), t[2])};
}

bool deadline_passed(const CollisionDeadline& deadline) {
    return deadline && std::chrono::steady_clock::now() >= *deadline;
}

// ceil(distance / step) samples, at least one and at most `limit`.
std::uint64_t samples_over(float distance, float step, std::uint64_t limit) {
    return std::max<std::uint64_t>(saturating_count(std::ceil(static_cast<double>(distance) / step), limit), 1);
}

// The k-th of n samples along the move; the last is exactly `to`.
Vec3 sample_at(const ProbeMove& move, std::uint64_t k, std::uint64_t n) {
    if (k == n) return move.to;
    return move.from + (move.to - move.from) * (static_cast<float>(k) / static_cast<float>(n));
}

// Where the triangles near a region are found: the model's tree when it was built for this mesh,
// otherwise a list gathered once for the whole move. Both give the same answers; the tree is only
// faster.
class TriangleSearch {
public:
    TriangleSearch(const LoadedMesh& mesh, std::vector<std::uint64_t> fallback)
        : mesh_(mesh), tree_(has_matching_bvh(mesh) ? mesh.bvh.get() : nullptr), fallback_(std::move(fallback)) {}

    // Calls `visit` with every triangle whose box overlaps `box` until it returns true.
    template <typename Visit>
    bool any(const Box& box, Visit&& visit) const {
        if (!tree_) {
            for (const std::uint64_t t : fallback_) {
                const Box b = triangle_box(mesh_.triangles[t]);
                if (overlaps(box, b.min, b.max) && visit(t)) return true;
            }
            return false;
        }
        if (tree_->nodes.empty()) return false;
        std::array<std::uint32_t, 128> stack;  // filled before it is read
        std::size_t size = 0;
        stack[size++] = 0;
        while (size > 0) {
            const BvhNode& node = tree_->nodes[stack[--size]];
            if (!overlaps(box, node.min, node.max)) continue;
            if (node.count == 0) {
                if (size + 2 > stack.size()) throw std::logic_error("collision: tree deeper than a median split");
                stack[size++] = node.right;
                stack[size++] = node.first_or_left;
                continue;
            }
            for (std::uint32_t k = node.first_or_left; k < node.first_or_left + node.count; ++k) {
                const std::uint32_t t = tree_->tri_indices[k];
                const Box b = triangle_box(mesh_.triangles[t]);
                if (overlaps(box, b.min, b.max) && visit(t)) return true;
            }
        }
        return false;
    }

    // The triangles whose boxes overlap `box`, ascending: for the one contact that is reported.
    std::vector<std::uint64_t> ascending(const Box& box) const {
        std::vector<std::uint64_t> found;
        any(box, [&](std::uint64_t t) {
            found.push_back(t);
            return false;
        });
        std::sort(found.begin(), found.end());
        return found;
    }

    bool sphere_touches(Vec3 centre, float radius) const {
        const Vec3 r{radius, radius, radius};
        return any({centre - r, centre + r}, [&](std::uint64_t t) { return triangle_in_sphere(t, centre, radius); });
    }

    // The same over a short list of triangles known to hold every triangle near the sphere.
    bool sphere_touches(Vec3 centre, float radius, std::span<const std::uint64_t> near) const {
        const Vec3 r{radius, radius, radius};
        const Box box{centre - r, centre + r};
        for (const std::uint64_t t : near) {
            const Box b = triangle_box(mesh_.triangles[t]);
            if (overlaps(box, b.min, b.max) && triangle_in_sphere(t, centre, radius)) return true;
        }
        return false;
    }

private:
    bool triangle_in_sphere(std::uint64_t t, Vec3 centre, float radius) const {
        const Triangle& tri = mesh_.triangles[t];
        const Vec3 d = closest_point_on_triangle(centre, tri[0], tri[1], tri[2]) - centre;
        return dot(d, d) < radius * radius;
    }

    const LoadedMesh& mesh_;
    const TriangleBvh* tree_;
    std::vector<std::uint64_t> fallback_;
};

// Every triangle whose box overlaps `box`, ascending, by walking them all.
std::vector<std::uint64_t> triangles_in_box(const LoadedMesh& mesh, const Box& box) {
    std::vector<std::uint64_t> found;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const Box b = triangle_box(mesh.triangles[t]);
        if (overlaps(box, b.min, b.max)) found.push_back(t);
    }
    return found;
}

// --- Stylus

std::optional<ProbeCollision> stylus_contact(const TriangleSearch& search, const StylusSize& stylus, const ProbeMove& move,
                                             const CollisionDeadline& deadline, bool& complete) {
    const float r_b = stylus.ball_radius;
    const float r_s = stylus.shank_sphere_radius();
    const float step = std::max(0.5f * std::min(r_b, r_s), 0.001f);
    const std::uint64_t samples = samples_over(length(move.to - move.from), step, max_move_samples);
    const float shank_length = std::max(stylus.length - r_b, 0.0f);
    const std::uint64_t wanted_spheres = saturating_count(std::ceil(static_cast<double>(shank_length) / r_s), UINT64_MAX);
    const std::uint64_t spheres = std::min(wanted_spheres, max_shank_spheres);
    const float spacing = spheres < wanted_spheres ? shank_length / static_cast<float>(spheres) : r_s;
    // Each sample first gathers the triangles near the whole stylus; the spheres then search that
    // short list, or the tree when the list grows long (a tilted stylus over a fine mesh).
    constexpr std::size_t short_list = 16;
    const float stylus_top = r_b + static_cast<float>(spheres) * spacing;
    const float grow = std::max(r_b, r_s);
    std::vector<std::uint64_t> near;
    for (std::uint64_t k = 1; k <= samples; ++k) {
        if (deadline_passed(deadline)) {
            complete = false;
            return std::nullopt;
        }
        const Vec3 p = sample_at(move, k, samples);
        near.clear();
        const bool long_list = search.any(box_around({p, p + move.tool_axis * stylus_top}, grow), [&](std::uint64_t t) {
            near.push_back(t);
            return near.size() > short_list;
        });
        if (near.empty()) continue;
        const auto touches = [&](Vec3 centre, float radius) {
            return long_list ? search.sphere_touches(centre, radius) : search.sphere_touches(centre, radius, near);
        };
        const bool near_touch = move.touch_point && !(length(p - *move.touch_point) >= 0.5f + r_b);
        if (move.test_ball && !near_touch && touches(p, r_b)) {
            return ProbeCollision{std::nullopt, p, ProbePart::Ball};
        }
        for (std::uint64_t m = 0; m < spheres; ++m) {
            const Vec3 centre = p + move.tool_axis * (r_b + (static_cast<float>(m) + 0.5f) * spacing);
            if (touches(centre, r_s)) {
                return ProbeCollision{std::nullopt, p, ProbePart::Shank};
            }
        }
    }
    return std::nullopt;
}

// --- Body

// A point in the frame of one body slice: across the axis (x, y) and along it (w), from its centre.
struct SlicePoint {
    float x = 0.0f, y = 0.0f, w = 0.0f;
};

SlicePoint between(const SlicePoint& a, const SlicePoint& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.w + (b.w - a.w) * t};
}

// The polygon's part with sign·w ≤ limit (Sutherland–Hodgman against one slab face).
int clip_slab_face(const SlicePoint* in, int count, SlicePoint* out, float sign, float limit) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const SlicePoint& a = in[i];
        const SlicePoint& b = in[(i + 1) % count];
        const float da = sign * a.w - limit;
        const float db = sign * b.w - limit;
        if (da <= 0.0f) out[kept++] = a;
        if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) out[kept++] = between(a, b, da / (da - db));
    }
    return kept;
}

struct AxisDistance {
    float distance = 0.0f;
    float w = 0.0f;  // axial offset of the nearest point from the slice centre
};

// Nearest point of a convex polygon (in the slice frame) to the slice axis x = y = 0.
AxisDistance nearest_to_axis(const SlicePoint* polygon, int count, float plane_w_at_axis) {
    AxisDistance best{std::hypot(polygon[0].x, polygon[0].y), polygon[0].w};
    float twice_area = 0.0f;
    for (int i = 0; i < count; ++i) {
        const SlicePoint& a = polygon[i];
        const SlicePoint& b = polygon[(i + 1) % count];
        twice_area += a.x * b.y - a.y * b.x;
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float e2 = ex * ex + ey * ey;
        const float t = e2 > 0.0f ? std::clamp(-(a.x * ex + a.y * ey) / e2, 0.0f, 1.0f) : 0.0f;
        const SlicePoint q = between(a, b, t);
        const float d = std::hypot(q.x, q.y);
        if (d < best.distance) best = {d, q.w};
    }
    if (count < 3 || twice_area == 0.0f) return best;
    // Inside when the axis lies on the inner side of every edge.
    for (int i = 0; i < count; ++i) {
        const SlicePoint& a = polygon[i];
        const SlicePoint& b = polygon[(i + 1) % count];
        const float side = (b.x - a.x) * (-a.y) - (b.y - a.y) * (-a.x);
        if (side * twice_area < 0.0f) return best;
    }
    return {0.0f, plane_w_at_axis};
}

// The slab of one body slice: a cylinder of radius ρ around the axis, |w| ≤ e from its centre.
struct Slice {
    Vec3 centre{};
    float half_height = 0.0f;  // e
    float radius = 0.0f;       // ρ
};

// A unit frame across the tool axis.
struct AxisFrame {
    Vec3 u, across_1, across_2;
};
AxisFrame frame_of(Vec3 axis) {
    const Vec3 a1 = normalized_or_zero(std::fabs(axis.x) < 0.9f ? cross(axis, Vec3{1, 0, 0}) : cross(axis, Vec3{0, 1, 0}));
    return {axis, a1, cross(axis, a1)};
}

// Where the triangle enters the slice: the axial offset of its point nearest to the axis inside
// the slab, when that point lies closer to the axis than ρ. Clipping the triangle to the slab
// first finds an oblique face that cuts the slab at its rim, which the point nearest the slice
// centre alone would miss.
std::optional<float> slice_contact(const Triangle& tri, const Slice& slice, const AxisFrame& frame) {
    SlicePoint corners[3];
    for (int i = 0; i < 3; ++i) {
        const Vec3 d = tri[static_cast<std::size_t>(i)] - slice.centre;
        corners[i] = {dot(d, frame.across_1), dot(d, frame.across_2), dot(d, frame.u)};
    }
    SlicePoint below_top[8];
    SlicePoint inside[8];
    const int n1 = clip_slab_face(corners, 3, below_top, 1.0f, slice.half_height);
    const int n2 = n1 > 0 ? clip_slab_face(below_top, n1, inside, -1.0f, slice.half_height) : 0;
    if (n2 == 0) return std::nullopt;
    const Vec3 normal = cross(tri[1] - tri[0], tri[2] - tri[0]);
    const float along = dot(normal, frame.u);
    const float plane_w = along != 0.0f ? dot(normal, tri[0] - slice.centre) / along : 0.0f;
    const AxisDistance nearest =
        nearest_to_axis(inside, n2, std::clamp(plane_w, -slice.half_height, slice.half_height));
    if (!(nearest.distance < slice.radius)) return std::nullopt;
    return nearest.w;
}

struct PlacedSegment {
    ProbeBodySegment segment;
    float base = 0.0f;  // axial distance of its bottom end from the ball centre
};

std::optional<ProbeCollision> body_contact(const LoadedMesh& mesh, const ProbeModel& probe, const ProbeMove& move,
                                           const CollisionDeadline& deadline, bool& complete) {
    const StylusSize& stylus = probe.stylus;
    std::vector<PlacedSegment> placed;
    float z_lo = INFINITY, z_hi = -INFINITY, reach = 0.0f, thinnest = INFINITY;
    for (const ProbeBodySegment& s : probe.body) {
        const float base = stylus.ball_radius + stylus.length + s.centre_height - s.height / 2.0f;
        placed.push_back({s, base});
        z_lo = min_keep_number(z_lo, base);
        z_hi = max_keep_number(z_hi, base + s.height);
        reach = max_keep_number(reach, max_keep_number(s.bottom_radius, s.top_radius));
        thinnest = min_keep_number(thinnest, min_keep_number(s.bottom_radius, s.top_radius));
    }
    const Vec3 u = move.tool_axis;
    const Box sweep = box_around({move.from + u * z_lo, move.from + u * z_hi, move.to + u * z_lo, move.to + u * z_hi}, reach);
    if (placed.empty() || !overlaps(sweep, mesh.aabb_min, mesh.aabb_max)) return std::nullopt;
    // Without the tree the body's triangles come from one walk over the model for the whole move.
    const TriangleSearch search(mesh, has_matching_bvh(mesh) ? std::vector<std::uint64_t>{} : triangles_in_box(mesh, sweep));

    const AxisFrame frame = frame_of(u);
    const float step = std::max(0.5f * std::max(thinnest, 0.5f), 0.5f);
    const std::uint64_t samples = samples_over(length(move.to - move.from), step, max_move_samples);
    for (std::uint64_t k = 1; k <= samples; ++k) {
        if (deadline_passed(deadline)) {
            complete = false;
            return std::nullopt;
        }
        const Vec3 p = sample_at(move, k, samples);
        for (const PlacedSegment& ps : placed) {
            const ProbeBodySegment& s = ps.segment;
            if (!(s.height > 0.0f)) continue;
            const double per_slice = 0.5 * std::max(std::min(s.bottom_radius, s.top_radius), 1.0f);
            const std::uint64_t slices = std::clamp<std::uint64_t>(saturating_count(std::ceil(s.height / per_slice), 64), 1, 64);
            const float t = s.height / static_cast<float>(slices);
            for (std::uint64_t j = 0; j < slices; ++j) {
                const float fraction = (static_cast<float>(j) + 0.5f);
                const float a = ps.base + fraction * t;
                const Slice slice{p + u * a, 0.5f * t + 0.0001f,
                                  s.bottom_radius + fraction / static_cast<float>(slices) * (s.top_radius - s.bottom_radius)};
                const Box box = box_around({slice.centre}, t + slice.radius);
                const auto touches = [&](std::uint64_t tri) { return slice_contact(mesh.triangles[tri], slice, frame).has_value(); };
                if (!search.any(box, touches)) continue;
                // Report the contact of the lowest-numbered touching triangle, whatever order the
                // search met them in.
                for (const std::uint64_t tri : search.ascending(box)) {
                    if (const std::optional<float> w = slice_contact(mesh.triangles[tri], slice, frame)) {
                        const float required = stylus.length + std::max(a + *w - (stylus.ball_radius + stylus.length), 0.0f) + 1.0f;
                        return ProbeCollision{required, p, ProbePart::Body};
                    }
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::uint64_t> collision_candidates(Vec3 a, Vec3 b, float radius, const LoadedMesh& mesh) {
    const Box box = box_around({a, b}, radius);
    if (has_matching_bvh(mesh)) return bvh_query_aabb(*mesh.bvh, mesh.triangles, box.min, box.max);
    return triangles_in_box(mesh, box);
}

CollisionCheck check_probe_move(const LoadedMesh& mesh, const ProbeModel& probe, const ProbeMove& move,
                                CollisionDeadline deadline) {
    const StylusSize& stylus = probe.stylus;
    const float r_b = stylus.ball_radius;
    const float r_s = stylus.shank_sphere_radius();
    const float stylus_reach = r_b + stylus.length;
    const Vec3 up = move.tool_axis * stylus_reach;
    CollisionCheck check;
    const Box stylus_sweep = box_around({move.from, move.to, move.from + up, move.to + up}, std::max(r_b, r_s));
    if (overlaps(stylus_sweep, mesh.aabb_min, mesh.aabb_max)) {
        // With the tree only whether the move has candidates at all matters: the spheres query the
        // tree themselves. Without it the list is what they search.
        const Box reach = box_around({move.from, move.to}, stylus_reach + r_s);
        const bool use_tree = has_matching_bvh(mesh);
        std::vector<std::uint64_t> candidates = use_tree ? std::vector<std::uint64_t>{} : triangles_in_box(mesh, reach);
        const bool listed = !candidates.empty();
        const TriangleSearch search(mesh, std::move(candidates));
        const bool has_candidates = use_tree ? search.any(reach, [](std::uint64_t) { return true; }) : listed;
        if (has_candidates) {
            check.collision = stylus_contact(search, stylus, move, deadline, check.complete);
            if (check.collision || !check.complete) return check;
        }
    }
    check.collision = body_contact(mesh, probe, move, deadline, check.complete);
    return check;
}

CollisionCheck check_probe_collision(const LoadedMesh* mesh, const ProbeModel& probe, std::span<const SimStep> steps,
                                     std::size_t index, Vec3 from, Vec3 to, Vec3 touch, Vec3 tool_axis,
                                     CollisionDeadline deadline) {
    if (!mesh || index >= steps.size() || steps[index].kind == SimStepKind::ZReference) return {};
    const SimStep& step = steps[index];
    ProbeMove move{from, to, tool_axis, step.kind != SimStepKind::Measure, std::nullopt};
    if (step.kind == SimStepKind::Retract) {
        move.touch_point = touch;
    } else if (step.kind == SimStepKind::Approach && index + 1 < steps.size() &&
               steps[index + 1].kind == SimStepKind::Measure) {
        move.touch_point = steps[index + 1].target;
    }
    return check_probe_move(*mesh, probe, move, deadline);
}
