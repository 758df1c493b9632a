#include "feature_fit/surface_regions.h"

#include "bvh/model_queries.h"
#include "bvh/triangle_geometry.h"
#include "feature_fit/primitive_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>

namespace {

constexpr float two_pi = 6.2831855f;
constexpr float cos_2_deg = 0.99939083f;

using WeldKey = std::array<std::int64_t, 3>;

std::int64_t weld_coordinate(float value, float quantum) {
    const double scaled = std::round(static_cast<double>(value) / quantum);
    if (std::isnan(scaled)) {
        return 0;
    }
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (scaled >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (scaled <= -limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(scaled);
}

WeldKey weld_key(Vec3 corner, float quantum) {
    return {weld_coordinate(corner.x, quantum), weld_coordinate(corner.y, quantum), weld_coordinate(corner.z, quantum)};
}

// Every (corner key, triangle) pair, sorted by key and then triangle: the triangles sharing a
// corner are one contiguous, ascending run.
struct CornerIndex {
    std::vector<std::pair<WeldKey, std::uint32_t>> entries;

    std::span<const std::pair<WeldKey, std::uint32_t>> triangles_at(const WeldKey& key) const {
        const auto by_key = [](const std::pair<WeldKey, std::uint32_t>& entry, const WeldKey& k) { return entry.first < k; };
        const auto first = std::lower_bound(entries.begin(), entries.end(), key, by_key);
        auto last = first;
        while (last != entries.end() && last->first == key) {
            ++last;
        }
        return {first, last};
    }
};

CornerIndex build_corner_index(const LoadedMesh& mesh, float quantum) {
    CornerIndex index;
    index.entries.reserve(mesh.triangles.size() * 3);
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        for (const Vec3& corner : mesh.triangles[t]) {
            index.entries.emplace_back(weld_key(corner, quantum), static_cast<std::uint32_t>(t));
        }
    }
    std::sort(index.entries.begin(), index.entries.end());
    return index;
}

Vec3 face_normal_of(const LoadedMesh& mesh, std::size_t triangle) {
    return triangle < mesh.face_normals.size() ? mesh.face_normals[triangle] : Vec3{0.0f, 0.0f, 1.0f};
}

struct SampleSet {
    std::vector<Vec3> points;
    std::vector<Vec3> normals;
    std::vector<SampleFacet> facets;  // the triangles the points came from
    void add(Vec3 point, Vec3 normal) {
        points.push_back(point);
        normals.push_back(normal);
    }
    // The facet that gave the points added since `first`.
    void add_facet(const Triangle& corners, Vec3 normal, std::size_t first) {
        facets.push_back(SampleFacet{corners, normal, static_cast<unsigned>(points.size() - first)});
    }
};

}  // namespace

namespace {

// The (corner key, triangle) index over some of the model's triangles, sorted as the whole one is.
CornerIndex build_local_corner_index(const LoadedMesh& mesh, std::span<const std::uint64_t> triangles, float quantum) {
    CornerIndex index;
    index.entries.reserve(triangles.size() * 3);
    for (const std::uint64_t t : triangles) {
        for (const Vec3& corner : mesh.triangles[t]) {
            index.entries.emplace_back(weld_key(corner, quantum), static_cast<std::uint32_t>(t));
        }
    }
    std::sort(index.entries.begin(), index.entries.end());
    return index;
}

// The triangles near the start that a growth of `max_triangles` can reach: those in a box around
// it of about the side such a patch of its size covers, made smaller while it holds more than
// four times as many.
std::vector<std::uint64_t> triangles_near(const LoadedMesh& mesh, std::uint64_t start, std::size_t max_triangles,
                                          float quantum) {
    const Triangle& t = mesh.triangles[start];
    const float size = max_keep_number(std::max({length(t[1] - t[0]), length(t[2] - t[1]), length(t[0] - t[2])}), quantum);
    float half = size * std::sqrt(static_cast<float>(max_triangles));
    const Vec3 centre = (t[0] + t[1] + t[2]) * (1.0f / 3.0f);
    std::vector<std::uint64_t> near;
    for (int attempt = 0; attempt < 6; ++attempt, half *= 0.5f) {
        const Vec3 reach{half, half, half};
        near = bvh_query_aabb(*mesh.bvh, mesh.triangles, centre - reach, centre + reach, 4 * max_triangles);
        if (near.size() <= 4 * max_triangles) break;
    }
    return near;
}

// The triangles with a corner on `key`, ascending. Over the whole model from the corner index, or
// from the tree (the triangles whose box reaches within a weld quantum and a half of the corner,
// kept when one of their corners has the key), which finds the same ones without a pass over the
// model. A growth of bounded size asks the index of the triangles around its start only: the
// region then ends where that box does.
class CornerNeighbours {
public:
    CornerNeighbours(const LoadedMesh& mesh, float quantum, std::uint64_t start, std::size_t max_triangles)
        : mesh_(mesh), quantum_(quantum) {
        if (!has_matching_bvh(mesh)) {
            index_ = build_corner_index(mesh, quantum);
        } else if (max_triangles < mesh.triangles.size()) {
            index_ = build_local_corner_index(mesh, triangles_near(mesh, start, max_triangles, quantum), quantum);
        }
    }

    template <class Visit>
    void for_each_at(Vec3 corner, const Visit& visit) {
        const WeldKey key = weld_key(corner, quantum_);
        if (index_) {
            for (const auto& entry : index_->triangles_at(key)) visit(entry.second);
            return;
        }
        const float reach = 1.5f * quantum_;
        const Vec3 margin{reach, reach, reach};
        for (const std::uint64_t k : bvh_query_aabb(*mesh_.bvh, mesh_.triangles, corner - margin, corner + margin)) {
            const Triangle& t = mesh_.triangles[k];
            if (weld_key(t[0], quantum_) == key || weld_key(t[1], quantum_) == key || weld_key(t[2], quantum_) == key) {
                visit(static_cast<std::uint32_t>(k));
            }
        }
    }

private:
    const LoadedMesh& mesh_;
    float quantum_;
    std::optional<CornerIndex> index_;
};

// The smaller of the two extents of the points across `normal`, along the directions in which they
// spread most and least.
float narrower_extent(std::span<const Vec3> points, Vec3 normal) {
    const Vec3 n = normalized_or_zero(normal);
    Vec3 mean{};
    for (const Vec3& p : points) mean += p * (1.0f / static_cast<float>(points.size()));
    float xx = 0, xy = 0, yy = 0;
    const Vec3 u = normalized_or_zero(std::fabs(n.x) < 0.9f ? cross(n, Vec3{1, 0, 0}) : cross(n, Vec3{0, 1, 0}));
    const Vec3 v = cross(n, u);
    for (const Vec3& p : points) {
        const float x = dot(p - mean, u), y = dot(p - mean, v);
        xx += x * x;
        xy += x * y;
        yy += y * y;
    }
    const float angle = 0.5f * std::atan2(2.0f * xy, xx - yy);  // the direction of the widest spread
    const Vec3 wide = u * std::cos(angle) + v * std::sin(angle);
    const Vec3 narrow = cross(n, wide);
    float low = std::numeric_limits<float>::max(), high = -low;
    for (const Vec3& p : points) {
        const float t = dot(p, narrow);
        low = std::min(low, t);
        high = std::max(high, t);
    }
    return high - low;
}

} // namespace

std::vector<std::uint32_t> grow_surface_region(std::uint64_t start, const LoadedMesh& mesh, std::size_t max_triangles) {
    if (start >= mesh.triangles.size() || max_triangles == 0) {
        return {};
    }
    const float quantum = max_keep_number(1e-5f * model_largest_extent(mesh), 1e-6f);
    CornerNeighbours neighbours(mesh, quantum, start, max_triangles);
    std::vector<bool> visited(mesh.triangles.size(), false);
    std::vector<std::uint32_t> region;
    std::queue<std::uint32_t> queue;
    visited[start] = true;
    queue.push(static_cast<std::uint32_t>(start));
    while (!queue.empty() && region.size() < max_triangles) {
        const std::uint32_t h = queue.front();
        queue.pop();
        region.push_back(h);
        const Vec3 normal_h = face_normal_of(mesh, h);
        for (const Vec3& corner : mesh.triangles[h]) {
            neighbours.for_each_at(corner, [&](std::uint32_t k) {
                if (visited[k] || dot(face_normal_of(mesh, k), normal_h) < 0.86f) {
                    return;
                }
                visited[k] = true;
                queue.push(k);
            });
        }
    }
    return region;
}

SurfaceFit fit_surface_primitive(std::uint64_t triangle, const LoadedMesh& mesh) {
    return fit_region_primitive(grow_surface_region(triangle, mesh), mesh);
}

SurfaceFit fit_region_primitive(std::span<const std::uint32_t> region, const LoadedMesh& mesh) {
    SampleSet samples;
    for (const std::uint32_t t : region) {
        const std::size_t first = samples.points.size();
        for (const Vec3& corner : mesh.triangles[t]) {
            samples.add(corner, face_normal_of(mesh, t));
        }
        samples.add_facet(mesh.triangles[t], face_normal_of(mesh, t), first);
    }
    if (samples.points.size() < 4) {
        return SurfaceFit{std::nullopt, "—", samples.points.size(), std::numeric_limits<float>::quiet_NaN(), 0.0f};
    }
    const Aabb box = [&] {
        Aabb b{samples.points.front(), samples.points.front()};
        for (const Vec3& p : samples.points) {
            b.min = min_keep_number(b.min, p);
            b.max = max_keep_number(b.max, p);
        }
        return b;
    }();
    std::array<float, 3> extents{box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z};
    std::sort(extents.begin(), extents.end(), [](float a, float b) { return a < b || (std::isnan(a) && !std::isnan(b)); });
    const float median = extents[1];
    const float largest = extents[2];
    const std::optional<float> half_size = median > 1e-6f ? std::optional<float>(0.5f * median) : std::nullopt;
    const float scale = 0.5f * max_keep_number(largest, 0.001f);
    SurfaceFit fit = fit_points_primitive(samples.points, samples.normals, scale, half_size, samples.facets);
    if (fit.primitive) {
        if (auto* cylinder = std::get_if<FitCylinder>(&*fit.primitive)) {
            cylinder->coverage = angular_coverage(samples.points, cylinder->axis_point, cylinder->axis_dir);
        }
    }
    return fit;
}

SurfaceFit fit_at_radius(Vec3 pick, const LoadedMesh& mesh, float radius, std::optional<Vec3> facing) {
    return fit_at_radius_within(pick, mesh, radius, SIZE_MAX, facing)->fit;
}

std::optional<RadiusFit> fit_at_radius_within(Vec3 pick, const LoadedMesh& mesh, float radius, std::size_t max_triangles,
                                              std::optional<Vec3> facing) {
    // Only triangles whose box reaches the sphere's box can come within the radius, so the tree's
    // box query finds the same triangles, in the same ascending order, as a walk over all of them.
    std::vector<std::uint64_t> near;
    if (has_matching_bvh(mesh)) {
        const Vec3 r{radius, radius, radius};
        near = bvh_query_aabb(*mesh.bvh, mesh.triangles, pick - r, pick + r, max_triangles);
        if (near.size() > max_triangles) {
            return std::nullopt;
        }
    } else if (mesh.triangles.size() > max_triangles) {
        return std::nullopt;
    } else {
        near.resize(mesh.triangles.size());
        for (std::size_t i = 0; i < near.size(); ++i) {
            near[i] = i;
        }
    }
    struct Reached {
        std::uint64_t triangle;
        Vec3 closest;
    };
    std::vector<Reached> reached;
    for (const std::uint64_t j : near) {
        const Triangle& tri = mesh.triangles[j];
        const Vec3 closest = closest_point_on_triangle(pick, tri[0], tri[1], tri[2]);
        if (!(length(closest - pick) < radius) || (facing && dot(face_normal_of(mesh, j), *facing) < 0.9063078f)) {
            continue;
        }
        reached.push_back({j, closest});
    }
    const auto add = [&](SampleSet& set, const Reached& r) {
        const Triangle& tri = mesh.triangles[r.triangle];
        const Vec3 normal = face_normal_of(mesh, r.triangle);
        const std::size_t first = set.points.size();
        set.add(r.closest, normal);
        for (const Vec3& corner : tri) {
            if (length(corner - pick) < radius) {
                set.add(corner, normal);
            }
        }
        set.add_facet(tri, normal, first);
    };
    SampleSet samples;
    for (const Reached& r : reached) add(samples, r);
    SurfaceFit fit = fit_points_primitive(samples.points, samples.normals, radius, std::nullopt, samples.facets);
    // The facets parallel to the picked one that join it over shared corners: its flat patch.
    SampleSet flat;
    bool flat_around_pick = true;
    if (!fit.primitive && facing && !reached.empty()) {
        const float quantum = max_keep_number(1e-5f * model_largest_extent(mesh), 1e-6f);
        std::vector<std::size_t> parallel;
        std::size_t seed = 0;
        for (std::size_t i = 0; i < reached.size(); ++i) {
            if (dot(face_normal_of(mesh, reached[i].triangle), *facing) >= cos_2_deg) {
                parallel.push_back(i);
            } else if (length(reached[i].closest - pick) < 0.1f * radius) {
                flat_around_pick = false;
            }
            if (length(reached[i].closest - pick) < length(reached[seed].closest - pick)) seed = i;
        }
        // Breadth-first over the parallel facets, joined where they share a corner key.
        std::vector<std::pair<WeldKey, std::size_t>> by_corner;  // (key, position in `parallel`)
        for (std::size_t k = 0; k < parallel.size(); ++k) {
            for (const Vec3& corner : mesh.triangles[reached[parallel[k]].triangle]) {
                by_corner.emplace_back(weld_key(corner, quantum), k);
            }
        }
        std::sort(by_corner.begin(), by_corner.end());
        const auto in_parallel = std::find(parallel.begin(), parallel.end(), seed);
        if (in_parallel != parallel.end()) {
            std::vector<bool> joined(parallel.size(), false);
            std::vector<std::size_t> queue{static_cast<std::size_t>(in_parallel - parallel.begin())};
            joined[queue.front()] = true;
            for (std::size_t next = 0; next < queue.size(); ++next) {
                const Reached& r = reached[parallel[queue[next]]];
                add(flat, r);
                for (const Vec3& corner : mesh.triangles[r.triangle]) {
                    const WeldKey key = weld_key(corner, quantum);
                    auto it = std::lower_bound(by_corner.begin(), by_corner.end(), std::pair<WeldKey, std::size_t>{key, 0});
                    for (; it != by_corner.end() && it->first == key; ++it) {
                        if (!joined[it->second]) {
                            joined[it->second] = true;
                            queue.push_back(it->second);
                        }
                    }
                }
            }
        }
    }
    // A plane beside a fillet: the fillet's facets turn away from the plane, so the whole sample is
    // no plane; the facets parallel to the pick are one when they hold most of the points. (A
    // strip of a bore is parallel over one row of facets only, a small part of its points.)
    if (!fit.primitive && flat.points.size() >= 4 && flat_around_pick && narrower_extent(flat.points, *facing) >= 0.5f * radius) {
        SurfaceFit plane = fit_points_primitive(flat.points, flat.normals, radius, std::nullopt, flat.facets);
        if (plane.primitive && std::holds_alternative<FitPlane>(*plane.primitive)) {
            fit = std::move(plane);
        }
    }
    return RadiusFit{std::move(fit), near.size()};
}

ArcCoverage angular_coverage(std::span<const Vec3> points, Vec3 origin, Vec3 axis) {
    const Vec3 a = normalized_or_zero(axis);
    if (points.size() < 3 || dot(a, a) < 1e-6f) {
        return CoverageFull{};
    }
    const Vec3 ref_u = normalized_or_zero(std::fabs(a.x) < 0.9f ? cross(a, Vec3{1, 0, 0}) : cross(a, Vec3{0, 1, 0}));
    const Vec3 ref_v = normalized_or_zero(cross(a, ref_u));
    std::vector<float> angles;
    angles.reserve(points.size());
    for (const Vec3& p : points) {
        const Vec3 d = p - origin;
        const Vec3 across = d - a * dot(d, a);
        if (dot(across, across) < 1e-8f) {
            continue;
        }
        float angle = std::atan2(dot(across, ref_v), dot(across, ref_u));
        if (angle < 0.0f) {
            angle += two_pi;
        }
        if (std::isfinite(angle)) {  // non-finite coordinates have no place in the order
            angles.push_back(angle);
        }
    }
    if (angles.size() < 3) {
        return CoverageFull{};
    }
    std::sort(angles.begin(), angles.end());
    std::vector<float> kept{angles.front()};
    for (std::size_t i = 1; i < angles.size(); ++i) {
        if (angles[i] - kept.back() >= 1e-4f) {
            kept.push_back(angles[i]);
        }
    }
    const std::size_t m = kept.size();
    if (m < 3) {
        return CoverageFull{};
    }
    std::vector<float> gaps(m);
    for (std::size_t k = 0; k + 1 < m; ++k) {
        gaps[k] = kept[k + 1] - kept[k];
    }
    gaps[m - 1] = kept[0] + two_pi - kept[m - 1];
    std::size_t largest = 0;
    for (std::size_t k = 1; k < m; ++k) {
        if (gaps[k] > gaps[largest]) {
            largest = k;
        }
    }
    std::vector<float> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const float typical = sorted[m / 2];
    const float largest_gap = gaps[largest];
    if (largest_gap <= std::max(3.0f * typical, 0.34906584f)) {
        return CoverageFull{};
    }
    return CoverageArc{ref_u, ref_v, kept[(largest + 1) % m], two_pi - largest_gap};
}
