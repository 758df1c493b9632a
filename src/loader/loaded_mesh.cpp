#include "loader/loaded_mesh.h"

#include "bvh/parallel_chunks.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

namespace {

constexpr float big = std::numeric_limits<float>::max();

// The box's own corners are never NaN (they start as numbers and only take smaller or larger
// numbers), so a plain comparison keeps a number against a NaN exactly as min_keep_number and
// max_keep_number do, without their branches.
Vec3 lower(Vec3 a, Vec3 p) { return {p.x < a.x ? p.x : a.x, p.y < a.y ? p.y : a.y, p.z < a.z ? p.z : a.z}; }
Vec3 upper(Vec3 a, Vec3 p) { return {p.x > a.x ? p.x : a.x, p.y > a.y ? p.y : a.y, p.z > a.z ? p.z : a.z}; }

}  // namespace

Aabb triangles_bounding_box(const std::vector<Triangle>& triangles) {
    if (triangles.empty()) {
        return {};
    }
    // Large meshes: a box per chunk, joined in chunk order. The minimum and maximum keep the
    // earlier of equal values (−0 and +0), so the joined box is the one a single pass gives.
    std::vector<std::pair<std::size_t, Aabb>> parts;
    std::mutex parts_guard;
    for_each_chunk(triangles.size(), std::size_t{1} << 16, [&](std::size_t begin, std::size_t end) {
        Aabb part{{big, big, big}, {-big, -big, -big}};
        for (std::size_t i = begin; i < end; ++i) {
            for (const Vec3& corner : triangles[i]) {
                part.min = lower(part.min, corner);
                part.max = upper(part.max, corner);
            }
        }
        const std::lock_guard lock(parts_guard);
        parts.emplace_back(begin, part);
    });
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Aabb box{{big, big, big}, {-big, -big, -big}};
    for (const auto& [begin, part] : parts) {
        box.min = lower(box.min, part.min);
        box.max = upper(box.max, part.max);
    }
    return box;
}

void index_cad_faces(LoadedMesh& mesh) {
    mesh.face_first_triangle.assign(mesh.tri_face.empty() ? 0 : mesh.faces.size(), kNoTriangle);
    for (std::size_t t = mesh.tri_face.size(); t-- > 0;) {
        const std::uint32_t face = mesh.tri_face[t];
        if (face < mesh.face_first_triangle.size()) mesh.face_first_triangle[face] = static_cast<std::uint32_t>(t);
    }
}

float model_largest_extent(const LoadedMesh& mesh) {
    const Vec3 size = mesh.aabb_max - mesh.aabb_min;
    return max_keep_number(max_keep_number(size.x, size.y), size.z);
}
