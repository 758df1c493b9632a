/*
 * Edits the work-offset zero and its rotation in the state, and lists points and distance
 * references from the plan. The edits return before push_undo when there is nothing to change,
 * which keeps empty steps out of the undo history. Arming the pick is not part of that history.
 */
#include "plan_ops/wcs_zero.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "picking/cursor_rays.h"
#include "plan/branch_order.h"
#include "plan/point_numbers.h"
#include "plan_ops/plan_items.h"

#include <fmt/format.h>

void toggle_wcs_pick(AppStateRes& state) {
    state.wcs_pick_armed = !state.wcs_pick_armed;
    // Disarming leaves the pick mode at Point; the earlier mode is not restored.
    if (state.wcs_pick_armed) state.pick_mode = PickMode::Point;
}

void define_wcs_zero_at_model_origin(AppStateRes& state) {
    if (state.wcs_zero_set) return;
    push_undo(state);
    state.wcs_origin = {0.0f, 0.0f, 0.0f};
    state.wcs_zero_set = true;
}

void clear_wcs_zero(AppStateRes& state) {
    // Comes before the early return, so an armed pick is dropped even when no zero is set yet.
    state.wcs_pick_armed = false;
    if (!state.wcs_zero_set) return;
    push_undo(state);
    state.wcs_origin = {0.0f, 0.0f, 0.0f};
    state.wcs_zero_set = false;
}

void reset_wcs_rotation(AppStateRes& state) {
    if (state.wcs_rx == 0.0f && state.wcs_ry == 0.0f && state.wcs_rz == 0.0f) return;
    push_undo(state);
    state.wcs_rx = state.wcs_ry = state.wcs_rz = 0.0f;
}

std::vector<WcsPointLine> points_in_wcs(const AppStateRes& state) {
    std::vector<WcsPointLine> lines;
    lines.reserve(state.points.size());
    const PointNumbers numbers = plan_point_numbers(state);
    for (const ProbePoint& p : state.points) {
        lines.push_back({p.id, point_number_text(numbers, p.id), model_to_wcs(state, {p.pos.x, p.pos.y, p.pos.z})});
    }
    return lines;
}

std::vector<DistanceReference> distance_references(const AppStateRes& state) {
    std::vector<DistanceReference> refs;
    for (const auto& [name, position] : feature_name_positions(state)) refs.push_back({name, name});
    const PointNumbers numbers = plan_point_numbers(state);
    for (const ProbePoint& p : state.points) {
        // Points of a feature are left out, since the feature itself is already listed by name.
        if (p.feature_id) continue;
        // The key uses the point's id while the label uses its plan number, so the two numbers may
        // differ. The label's coordinates are the model's, not the work offset's.
        refs.push_back({fmt::format("Point#{}", p.id), fmt::format("{} (X{:.1f} Y{:.1f} Z{:.1f})", point_number_text(numbers, p.id),
                                                                  p.pos.x, p.pos.y, p.pos.z)});
    }
    return refs;
}

// Straight 3D distance, Z included, and not signed; choosing the same reference twice gives 0.
std::optional<float> reference_distance(const AppStateRes& state, const std::string& key_a, const std::string& key_b) {
    if (key_a.empty() || key_b.empty()) return std::nullopt;
    const std::optional<Vec3> a = reference_position(state, key_a);
    const std::optional<Vec3> b = reference_position(state, key_b);
    if (!a || !b) return std::nullopt;
    return length(*b - *a);
}
