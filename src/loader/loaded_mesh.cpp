#include "loader/loaded_mesh.h"

#include <limits>

Aabb triangles_bounding_box(const std::vector<Triangle>& triangles) {
    if (triangles.empty()) {
        return {};
    }
    constexpr float big = std::numeric_limits<float>::max();
    Aabb box{{big, big, big}, {-big, -big, -big}};
    for (const Triangle& t : triangles) {
        for (const Vec3& corner : t) {
            box.min = min_keep_number(box.min, corner);
            box.max = max_keep_number(box.max, corner);
        }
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
