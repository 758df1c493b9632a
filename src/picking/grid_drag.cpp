/*
 * Runs the rectangle drag that lays a grid of measuring points on the model. `state.grid_drag`
 * holds a value exactly while a drag runs: the start fills it, each frame moves its end corner and
 * rebuilds the preview, and finishing or cancelling clears both. Preview and final points come
 * from the same sampling function.
 */
#include "picking/grid_drag.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "feature_fit/surface_regions.h"
#include "picking/pending_undo.h"
#include "picking/pick_geometry.h"
#include "plan/new_points.h"

#include <fmt/format.h>

#include <cmath>

namespace {

// Needs a running drag, as it dereferences `grid_drag`. The sample normals are dropped; the
// preview keeps positions only.
std::vector<Vec3> preview_positions(const AppStateRes& state) {
    std::vector<Vec3> positions;
    const LoadedMesh* mesh = state.mesh ? &*state.mesh : nullptr;
    for (const GridSample& sample : grid_points_on_surface(*state.grid_drag, state.grid_columns, state.grid_rows, mesh)) {
        positions.push_back(sample.point);
    }
    return positions;
}

}  // namespace

void start_grid_drag(AppStateRes& state, Vec3 point, Vec3 normal, Vec3 camera_right) {
    const Vec3 n = normalized_or_zero(normal);
    Vec3 u = normalized_or_zero(camera_right - n * dot(camera_right, n));
    // The squared length is either about 1 or 0, so 0.5 tells a usable axis from a vanished one.
    // With normal and camera right both (1,0,0), this X fallback vanishes too and the next line
    // gives (0,1,0).
    if (dot(u, u) < 0.5f) u = normalized_or_zero(Vec3{1, 0, 0} - n * n.x);
    if (dot(u, u) < 0.5f) u = normalized_or_zero(Vec3{0, 1, 0} - n * n.y);
    const Vec3 v = normalized_or_zero(cross(n, u));
    // The end corner begins at the start, so a press released without movement spans nothing and
    // makes no points.
    state.grid_drag = GridDrag{point, n, u, v, point};
    state.grid_preview.clear();
    log_message(state, "Grid: basılı tutup sürükleyin — bırakınca noktalar oluşturulur.", LogLevel::Info);
}

GridDragStep grid_drag_frame(AppStateRes& state, const std::optional<CursorRay>& pointer_ray, bool left_held) {
    if (!state.grid_drag) return {};
    if (pointer_ray) {
        GridDrag& drag = *state.grid_drag;
        const float facing = dot(pointer_ray->direction, drag.normal);
        // A ray almost parallel to the plane has no usable intersection, and t <= 0 lies behind
        // its origin; in both cases the corner stays put.
        if (std::fabs(facing) > 1e-6f) {
            const float t = dot(drag.start - pointer_ray->origin, drag.normal) / facing;
            if (t > 0.0f) drag.end = pointer_ray->origin + pointer_ray->direction * t;
        }
        state.grid_preview = preview_positions(state);
    }
    if (left_held) return {};
    // Also reached without a pointer ray, so a release outside the window uses the last corner.
    return {true, finish_grid_drag(state)};
}

std::size_t finish_grid_drag(AppStateRes& state) {
    if (!state.grid_drag) return 0;
    // A copy, because the cancel below destroys the stored drag.
    const GridDrag drag = *state.grid_drag;
    cancel_grid_drag(state);
    const std::uint32_t columns = grid_count(state.grid_columns);
    const std::uint32_t rows = grid_count(state.grid_rows);
    const LoadedMesh* mesh = state.mesh ? &*state.mesh : nullptr;
    // 0.2 % of the model's largest extent, but at least 0.01: extent 100 gives 0.2, extent 2 gives
    // 0.01.
    const float minimum = mesh ? max_keep_number(0.002f * model_largest_extent(*mesh), 0.01f) : 0.01f;
    const Vec3 d = drag.end - drag.start;
    std::size_t added = 0;
    if (std::fabs(dot(d, drag.axis_u)) >= minimum && std::fabs(dot(d, drag.axis_v)) >= minimum) {
        // Created before the first point is added and committed once after the loop, so the whole
        // grid is one step.
        PendingUndo undo(state);
        for (const GridSample& sample : grid_points_on_surface(drag, columns, rows, mesh)) {
            if (add_point_from_pick(state, sample.point, sample.normal)) ++added;
        }
        if (added > 0) undo.commit(state);
    }
    if (added > 0) {
        log_message(state, fmt::format("Grid — {}x{} alandan {} nokta eklendi", columns, rows, added), LogLevel::Success);
    } else {
        log_message(state, "Grid oluşmadı — yüzeyin üzerinde basılı tutup sürükleyerek bir alan belirleyin.",
                    LogLevel::Warning);
    }
    return added;
}

void cancel_grid_drag(AppStateRes& state) {
    state.grid_drag.reset();
    state.grid_preview.clear();
}
