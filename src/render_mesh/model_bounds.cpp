#include "render_mesh/model_bounds.h"

#include <algorithm>

std::optional<ModelBox> model_bounds(const AppStateRes&) {
    // TODO(#9): read the box of the loaded model once the state holds it.
    return std::nullopt;
}

float largest_extent(const ModelBox& box) {
    return std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
}

Vec3 box_centre(const ModelBox& box) { return (box.min + box.max) * 0.5f; }
