// The loaded model's bounding box as the viewport sees it: the pivot of the camera, the size of the
// shadows and the depth range all follow it.
#pragma once
#include "app/app_state.h"
#include "basics/vec3.h"
#include "platform/render/math.h"

#include <optional>

struct ModelBox {
    Vec3 min, max;
    bool operator==(const ModelBox&) const = default;
};

// The box of the loaded model, or nothing without one.
[[nodiscard]] std::optional<ModelBox> model_bounds(const AppStateRes& state);
// The largest of the box's three edge lengths.
[[nodiscard]] float largest_extent(const ModelBox& box);
[[nodiscard]] Vec3 box_centre(const ModelBox& box);

// The program's vectors and the renderer's hold the same three floats.
[[nodiscard]] inline render::Vec3 to_render(const Vec3& v) { return {v.x, v.y, v.z}; }
[[nodiscard]] inline Vec3 from_render(const render::Vec3& v) { return {v.x, v.y, v.z}; }
