/*
 * Loads a scan and gives its points their signed distance to the model. load_point_cloud reads and
 * parses the file, then scan_deviations measures the points in parallel, through the model's tree
 * if it matches the mesh and else by trying the triangles one by one. The cloud remembers the tree
 * of the model it was measured against, and refresh_scan_deviations uses that to decide whether to
 * measure again.
 */
#include "pointcloud/point_cloud.h"

#include "basics/read_file.h"
#include "bvh/model_queries.h"
#include "bvh/parallel_chunks.h"

#include <fmt/core.h>

#include <algorithm>

namespace {

// The largest distance at which a deviation is reported: a tenth of the model's largest side
// (NaN sides passed over), at least 0.1 mm.
float largest_search_distance(const LoadedMesh& model) {
    // Sides of 200, 50 and 30 mm give 20 mm; a model of 0.4 mm is treated as 1 mm and gives 0.1
    // mm. The NaN test is needed because std::max would hand a NaN first argument straight back.
    const Vec3 side = model.aabb_max - model.aabb_min;
    const float largest = max_keep_number(max_keep_number(side.x, side.y), side.z);
    return std::max(std::isnan(largest) ? 1.0f : largest, 1.0f) * 0.1f;
}

std::optional<BvhClosestPoint> nearest_by_scan(const std::vector<Triangle>& triangles, Vec3 p, float max_distance) {
    std::optional<BvhClosestPoint> best;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const Triangle& t = triangles[i];
        const Vec3 q = closest_point_on_triangle(p, t[0], t[1], t[2]);
        const float distance = length(p - q);
        // The strict comparison keeps the lowest triangle index when distances are equal.
        if (!best || distance < best->distance) {
            best = BvhClosestPoint{std::uint32_t(i), q, distance};
        }
    }
    // Written as a negated "<=" so that a NaN distance is refused too.
    if (!best || !(best->distance <= max_distance)) {
        return std::nullopt;
    }
    return best;
}

std::optional<float> deviation_of(const LoadedMesh& model, bool use_tree, Vec3 p, float max_distance) {
    const std::optional<BvhClosestPoint> nearest = use_tree ? bvh_closest_point(*model.bvh, model.triangles, p, max_distance)
                                                            : nearest_by_scan(model.triangles, p, max_distance);
    if (!nearest) {
        return std::nullopt;
    }
    const Triangle& t = model.triangles[nearest->triangle];
    // The winding of the triangle decides the sign. With a triangle facing +Z at z = 5, a point
    // 0.2 mm below it gets -0.2. A zero normal or a point on the surface gives a dot product of 0
    // and keeps the positive sign.
    const Vec3 n = normalized_or_zero(cross(t[1] - t[0], t[2] - t[0]));
    return dot(p - nearest->point, n) < 0.0f ? -nearest->distance : nearest->distance;
}

}  // namespace

std::vector<std::optional<float>> scan_deviations(std::span<const Vec3> points, const LoadedMesh& model) {
    // Sized before the parallel loop, so chunks write to separate elements without a lock and
    // nothing is reallocated. An empty model leaves all entries without a value.
    std::vector<std::optional<float>> deviations(points.size());
    if (model.triangles.empty()) {
        return deviations;
    }
    const float max_distance = largest_search_distance(model);
    const bool use_tree = has_matching_bvh(model);
    // Up to 3,000,000 points inside one frame: split over the cores; each point is independent, so
    // the result does not depend on the split.
    for_each_chunk(points.size(), 8192, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            deviations[i] = deviation_of(model, use_tree, points[i], max_distance);
        }
    });
    return deviations;
}

Result<PointCloud> load_point_cloud(const std::filesystem::path& path, const LoadedMesh& model) {
    const Result<std::string> bytes = read_whole_file(path, read_limit::ply);
    if (!bytes) {
        return fail(bytes.error());
    }
    Result<std::vector<Vec3>> points = parse_ply(*bytes);
    if (!points) {
        return fail(points.error());
    }
    PointCloud cloud;
    cloud.path = path.string();
    cloud.points = std::move(*points);
    cloud.deviations = scan_deviations(cloud.points, model);
    cloud.deviations_model = model.bvh;
    return cloud;
}

bool deviations_are_current(const PointCloud& cloud, const LoadedMesh& model) {
    const std::weak_ptr<const TriangleBvh>& computed = cloud.deviations_model;
    // Compares ownership, not addresses: the weak pointer holds on to the control block, so a new
    // tree cannot pass for one already freed. A model without a tree is never current.
    return model.bvh != nullptr && !computed.owner_before(model.bvh) && !model.bvh.owner_before(computed);
}

void refresh_scan_deviations(PointCloud& cloud, const LoadedMesh& model) {
    if (deviations_are_current(cloud, model)) {
        return;
    }
    cloud.deviations = scan_deviations(cloud.points, model);
    // Must change together with the deviations, or the next check would judge them by the wrong
    // model.
    cloud.deviations_model = model.bvh;
}

std::string point_cloud_loaded_message(const PointCloud& cloud) {
    return fmt::format("Tarama yüklendi: {} nokta.", cloud.points.size());
}
