/*
 * Turns the flat arrays of a CAD import into the program's mesh, with face records, normals and a
 * bounding box. Each triangle gets its own copy of its three corners, so the smoothing finds
 * neighbours by rounded position and not by node number. It needs the face normals in triangle
 * order and therefore runs after both lists are filled. Inconsistent face data is dropped and the
 * model still loads, while a node index out of range fails the whole import.
 */
#include "occt_ffi/mesh_from_occt.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace {

constexpr float degenerate_length = 1e-12f;
constexpr float cos_40_deg = 0.76604444f;

// round(1000 · v), halves away from zero, saturating at the 64-bit range; NaN gives 0.
std::int64_t micrometre_key(float v) {
    const double scaled = std::round(double(v) * 1000.0);
    if (std::isnan(scaled)) {
        return 0;
    }
    // The bound is 2^63, one above the largest 64-bit value. Casting a double outside the range is
    // undefined, so both ends, infinities included, are caught before the cast.
    if (scaled >= 9.2233720368547758e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (scaled <= -9.2233720368547758e18) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(scaled);
}

// A corner position in whole thousandths per axis, which joins corners that differ only by
// rounding noise: 0.0001 and 0.0004 both give 0. Points on either side of a rounding step stay
// apart, as 0.0004 and 0.0006 give 0 and 1.
struct PositionKey {
    std::int64_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};

struct PositionKeyHash {
    std::size_t operator()(const PositionKey& k) const {
        // The casts to unsigned make the wrapping products well defined, also for negative keys.
        // Mixing in the earlier state makes the order of the axes count.
        std::uint64_t h = std::uint64_t(k.x) * 0x9E3779B97F4A7C15ULL;
        h ^= std::uint64_t(k.y) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
        h ^= std::uint64_t(k.z) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

Vec3 divided(Vec3 v, float d) { return {v.x / d, v.y / d, v.z / d}; }

PositionKey key_of(Vec3 p) { return {micrometre_key(p.x), micrometre_key(p.y), micrometre_key(p.z)}; }

FaceInfo face_from_record(const OcctFaceInfo& raw) {
    FaceInfo face;
    // The cast relies on FaceKind numbering its values 0 to 5 as the record does; a larger number
    // becomes Other.
    face.kind = raw.kind <= 5 ? static_cast<FaceKind>(raw.kind) : FaceKind::Other;
    face.origin = {raw.origin[0], raw.origin[1], raw.origin[2]};
    face.axis = {raw.axis[0], raw.axis[1], raw.axis[2]};
    face.radius = raw.radius;
    face.u_min = raw.u_min;
    face.u_max = raw.u_max;
    face.v_min = raw.v_min;
    face.v_max = raw.v_max;
    return face;
}

}  // namespace

// Each corner gets the normalised sum of the face normals at its position that lie within 40
// degrees of its own. At a cube's corner the faces stand at 90 degrees, the dot products are 0 and
// each face keeps its own normal, so the edge stays sharp. A triangle counts the same whatever its
// size. `face_normals` must hold one unit normal per triangle, in the same order.
std::vector<std::array<Vec3, 3>> crease_smoothed_normals(const std::vector<Triangle>& triangles,
                                                         const std::vector<Vec3>& face_normals) {
    // Each distinct position gets a group; a group lists its triangles' normals in triangle and
    // corner order (compressed rows: offsets, then entries).
    std::unordered_map<PositionKey, std::uint32_t, PositionKeyHash> group_of;
    group_of.reserve(triangles.size() * 2);
    std::vector<std::uint32_t> corner_group(triangles.size() * 3);
    std::vector<bool> is_degenerate(triangles.size());
    std::vector<std::uint32_t> group_size;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const Triangle& t = triangles[i];
        // The comparison is negated so that a NaN length also counts as degenerate.
        is_degenerate[i] = !(length(cross(t[1] - t[0], t[2] - t[0])) > degenerate_length);
        for (int c = 0; c < 3; ++c) {
            // A new position takes the current length of `group_size` as its number, so the push
            // below must follow at once to keep both in step.
            const auto [it, inserted] = group_of.try_emplace(key_of(t[c]), std::uint32_t(group_size.size()));
            if (inserted) {
                group_size.push_back(0);
            }
            corner_group[3 * i + c] = it->second;
            // Degenerate triangles are counted as 0 because the fill loop skips them too; the two
            // passes must agree or the rows would overlap or keep gaps.
            group_size[it->second] += is_degenerate[i] ? 0 : 1;
        }
    }
    // Running sums of the sizes: groups of 2, 3 and 1 give offsets 0, 2, 5, 6, so the second group
    // owns entries 2 to 4 and the last offset is the total.
    std::vector<std::uint32_t> offset(group_size.size() + 1, 0);
    for (std::size_t g = 0; g < group_size.size(); ++g) {
        offset[g + 1] = offset[g] + group_size[g];
    }
    std::vector<Vec3> entries(offset.back());
    // The next free slot of each group. It is a copy because the smoothing loop still needs the
    // unchanged offsets.
    std::vector<std::uint32_t> fill(offset.begin(), offset.end() - 1);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (is_degenerate[i]) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            entries[fill[corner_group[3 * i + c]]++] = face_normals[i];
        }
    }
    std::vector<std::array<Vec3, 3>> corners(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const Vec3 n = face_normals[i];
        for (int c = 0; c < 3; ++c) {
            corners[i][c] = n;
            if (is_degenerate[i]) {
                continue;
            }
            const std::uint32_t g = corner_group[3 * i + c];
            Vec3 sum{};
            for (std::uint32_t k = offset[g]; k < offset[g + 1]; ++k) {
                // Compares with the triangle's own normal and not with the growing sum, so the
                // result does not drift round a curve as normals are added.
                if (dot(n, entries[k]) > cos_40_deg) {
                    sum = sum + entries[k];
                }
            }
            const float sum_length = length(sum);
            // A sum too short to divide by leaves the face normal set above.
            if (sum_length > 1e-6f) {
                corners[i][c] = divided(sum, sum_length);
            }
        }
    }
    return corners;
}

Result<LoadedMesh> mesh_from_occt(OcctMeshData data) {
    const std::size_t triangle_count = data.indices.size() / 3;
    if (triangle_count == 0) {
        return fail("Modelde üçgen yok: dosyadaki yüzeylerden üçgen ağı oluşturulamadı.");
    }
    const std::size_t node_count = data.positions.size() / 3;
    LoadedMesh mesh;
    // Face data is taken only when there is exactly one entry per triangle; otherwise the mesh
    // goes on without it.
    if (data.tri_face.size() == triangle_count) {
        mesh.tri_face = std::move(data.tri_face);
        mesh.faces.reserve(data.faces.size());
        for (const OcctFaceInfo& raw : data.faces) {
            mesh.faces.push_back(face_from_record(raw));
        }
        for (const std::uint32_t face : mesh.tri_face) {
            if (face >= mesh.faces.size()) {  // inconsistent face data: load without it
                mesh.tri_face.clear();
                mesh.faces.clear();
                break;
            }
        }
    }
    mesh.triangles.reserve(triangle_count);
    mesh.face_normals.reserve(triangle_count);
    auto node = [&](std::uint32_t n) {
        // The index is widened before the multiplication, so 3 * n cannot wrap at 32 bits.
        return Vec3{data.positions[3 * std::size_t(n)], data.positions[3 * std::size_t(n) + 1],
                    data.positions[3 * std::size_t(n) + 2]};
    };
    for (std::size_t i = 0; i < triangle_count; ++i) {
        const std::uint32_t a = data.indices[3 * i], b = data.indices[3 * i + 1], c = data.indices[3 * i + 2];
        // Must stand before the `node` calls, which index the positions without a bounds check.
        if (a >= node_count || b >= node_count || c >= node_count) {
            return fail("İçe aktarılan üçgen ağı bozuk; model yüklenmedi.");
        }
        const Triangle t{node(a), node(b), node(c)};
        const Vec3 n = cross(t[1] - t[0], t[2] - t[0]);
        const float n_length = length(n);
        mesh.triangles.push_back(t);
        // A triangle without area still gets a normal, along +Z, which avoids a division by zero
        // and keeps the list in step with the triangles.
        mesh.face_normals.push_back(n_length > degenerate_length ? divided(n, n_length) : Vec3{0.0f, 0.0f, 1.0f});
    }
    mesh.vertex_normals = crease_smoothed_normals(mesh.triangles, mesh.face_normals);
    const Aabb box = triangles_bounding_box(mesh.triangles);
    mesh.aabb_min = box.min;
    mesh.aabb_max = box.max;
    return mesh;
}
