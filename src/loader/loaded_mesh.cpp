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
