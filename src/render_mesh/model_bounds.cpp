/*
 * Takes the box stored with the loaded mesh, without scanning its triangles, and derives the
 * largest edge and the middle from it.
 */
#include "render_mesh/model_bounds.h"

#include <algorithm>

std::optional<ModelBox> model_bounds(const AppStateRes& state) {
    if (!state.mesh) return std::nullopt;
    return ModelBox{state.mesh->aabb_min, state.mesh->aabb_max};
}

float largest_extent(const ModelBox& box) {
    return std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
}

Vec3 box_centre(const ModelBox& box) { return (box.min + box.max) * 0.5f; }
