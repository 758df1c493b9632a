/*
 * Gathers clicks on the model into paired lists of points and normals in the application state and
 * acts once a tool has enough of them. Each collect function appends through one helper, logs how
 * many picks are still needed and returns early until the list is full. The width and distance
 * tools drop a full pair when the next click comes, the frame tool empties its lists after the
 * third click, and the line and circle tools leave theirs filled. The frame tool goes furthest: it
 * tries a wall axis first and falls back to the mean of the normals.
 */
#include "picking/pick_tools.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "picking/pick_geometry.h"
#include "plan_ops/distance_tool.h"
#include "plan_ops/ring_window.h"
#include "plan_ops/width_dialog.h"

#include <fmt/format.h>

#include <cmath>

namespace {

// Both lists grow together, so index i in one belongs to index i in the other; the clearing code
// must empty them together too.
void append(std::vector<Vec3>& points, std::vector<Vec3>& normals, Vec3 point, Vec3 normal) {
    points.push_back(point);
    normals.push_back(normal);
}

// Three decimals, a component below 5e-4 in size written as 0.
std::string axis_component(float value) { return fmt::format("{:.3f}", std::fabs(value) < 5e-4f ? 0.0f : value); }

// The wall axis of a hole or pin, turned towards the viewer; nothing when the picks show none.
std::optional<PickFrame> wall_frame(const AppStateRes& state, const PickTriple& points, const PickTriple& normals,
                                    Vec3 ray_origin) {
    // Stays empty without a model or a CAD cylinder under the picks; wall_axis_from_picks then
    // uses the section circle instead.
    std::optional<PickFrame> cylinder_axis;
    if (state.mesh) {
        if (const std::optional<PickCylinder> cylinder = cylinder_from_picks(points, *state.mesh)) {
            cylinder_axis = PickFrame{cylinder->axis_point, cylinder->axis};
        }
    }
    std::optional<PickFrame> wall = wall_axis_from_picks(cylinder_axis, normals, points);
    // A negative dot product means the axis points away from the eye. With the origin at (0, 0,
    // 0), the axis (0, 0, 1) and the ray starting at (0, 0, -50) it is -50, so the axis becomes
    // (0, 0, -1).
    if (wall && dot(ray_origin - wall->origin, wall->axis) < 0.0f) {
        wall->axis = -wall->axis;
    }
    return wall;
}

// Reads the first three entries of both lists by index, so the caller must make sure that each
// holds at least three.
void derive_frame(AppStateRes& state, Vec3 ray_origin) {
    const PickTriple points{state.pending_picks[0], state.pending_picks[1], state.pending_picks[2]};
    const PickTriple normals{state.pending_pick_normals[0], state.pending_pick_normals[1], state.pending_pick_normals[2]};
    const float spread = normal_spread_deg(normals);
    // Three picks on one flat face have a spread near 0° and skip the wall search; picks a quarter
    // turn apart on a bore reach 90° and enter it.
    if (spread > 3.0f) {
        if (const std::optional<PickFrame> wall = wall_frame(state, points, normals, ray_origin)) {
            state.new_branch_frame = *wall;
            log_message(state,
                        fmt::format("Frame: tıklamalar delik/pim duvarında — eksen silindirin ekseni alındı (X{} Y{} Z{}).",
                                    axis_component(wall->axis.x), axis_component(wall->axis.y),
                                    axis_component(wall->axis.z)),
                        LogLevel::Success);
            // Leaves here so that the mean normal below cannot overwrite the wall axis.
            return;
        }
    }
    const std::optional<PickFrame> frame = pick_centroid_mean_normal(points, normals);
    // new_branch_frame keeps its former value here, while the caller still clears the picks, so
    // the user starts again from the first one.
    if (!frame) {
        log_message(state, "3 nokta bir düzlem tanımlamıyor (normaller birbirini götürüyor) — tekrar deneyin.",
                    LogLevel::Warning);
        return;
    }
    state.new_branch_frame = *frame;
    log_message(state, "3 nokta seçildi — frame önizlemesi hazır.", LogLevel::Success);
    // Reached with a large spread only when no wall axis was found; the averaged frame is kept and
    // the warning tells how far the normals diverge.
    if (spread > 3.0f) {
        log_message(state,
                    fmt::format("Frame: 3 tıklama aynı yüzeyde değil (yüzey normalleri {:.0f}° ayrışıyor) — eksen "
                                "ortalama alındı, hiçbir yüzeye dik olmayabilir. Aynı düz yüzeye 3 kez tıklayın.",
                                spread),
                    LogLevel::Warning);
    }
}

}  // namespace

void collect_line_pick(AppStateRes& state, Vec3 point, Vec3 normal) {
    append(state.line_picks, state.line_normals, point, normal);
    if (state.line_picks.size() < 2) {
        log_message(state, fmt::format("Çizgi: {} nokta daha seç (toplam 2 gerekli)", 2 - state.line_picks.size()),
                    LogLevel::Info);
        return;
    }
    state.show_line_window = true;
    log_message(state, "2 nokta seçildi — çizgi ölçüm penceresi açıldı", LogLevel::Success);
}

void collect_circle_pick(AppStateRes& state, Vec3 point, Vec3 normal, bool is_hole) {
    // Set on each click, so the last of the three decides between hole and pin.
    state.ring_is_inner = is_hole;
    append(state.circle_picks, state.circle_pick_normals, point, normal);
    if (state.circle_picks.size() < 3) {
        log_message(state, fmt::format("Daire: {} nokta daha seç (toplam 3 gerekli)", 3 - state.circle_picks.size()),
                    LogLevel::Info);
        return;
    }
    // Overrides left from an earlier ring are dropped before the outcome is computed, so they
    // cannot carry over to the new picks.
    state.ring_z_override.reset();
    state.ring_angle_step.reset();
    state.ring_depth_from_edge.reset();
    state.show_ring_window = true;
    const RingPicksOutcome outcome = ring_picks_outcome(state);
    log_message(state, outcome.console_line, outcome.is_problem ? LogLevel::Warning : LogLevel::Success);
}

void collect_width_pick(AppStateRes& state, Vec3 point, Vec3 normal) {
    // A third click starts a new pair: both old picks go, and the list then holds only the new
    // one.
    if (state.width_clicks.size() > 1) {
        state.width_clicks.clear();
        state.width_normals.clear();
    }
    append(state.width_clicks, state.width_normals, point, normal);
    // The window opens at the first click already, before there is a width to show.
    state.show_width_window = true;
    if (state.width_clicks.size() < 2) {
        log_message(state, "Genişlik: karşı duvara da tıklayın (toplam 2)", LogLevel::Info);
        return;
    }
    // Must come before width_view reads the state, or the height set for the previous pair could
    // still apply to this one.
    state.width_height_override.reset();
    const WidthClicksOutcome outcome = width_clicks_outcome(width_view(state));
    log_message(state, outcome.console_line, outcome.is_problem ? LogLevel::Warning : LogLevel::Success);
}

void collect_distance_pick(AppStateRes& state, Vec3 point, Vec3 normal) {
    if (state.distance_points.size() > 1) {
        state.distance_points.clear();
        state.distance_normals.clear();
    }
    Vec3 picked = point;
    if (state.snap_to_center && state.mesh) {
        if (const std::optional<Vec3> centre = face_centre_at_pick(*state.mesh, point)) {
            log_message(state, "Merkez yakalandı (CAD ekseni).", LogLevel::Info);
            picked = *centre;
        }
    }
    // Only the point is replaced by the centre; the normal stays that of the clicked surface.
    append(state.distance_points, state.distance_normals, picked, normal);
    if (state.distance_points.size() == 2) {
        log_message(state,
                    fmt::format("📏 Mesafe: {:.3f} mm", length(state.distance_points[1] - state.distance_points[0])),
                    LogLevel::Success);
        // The window refuses a branch between points off the surface in red: the console says so too.
        if (std::optional<std::string> refusal = check_distance_branch(state); refusal && distance_points_off_surface(state)) {
            // A refusal alone is not logged: distance_points_off_surface must hold as well.
            log_message(state, "⚠ " + *refusal, LogLevel::Warning);
        }
    } else {
        log_message(state, "Mesafe: ikinci noktayı tıklayın.", LogLevel::Info);
    }
}

void collect_frame_pick(AppStateRes& state, Vec3 point, Vec3 normal, Vec3 ray_origin) {
    append(state.pending_picks, state.pending_pick_normals, point, normal);
    if (state.pending_picks.size() < 3) {
        log_message(state, fmt::format("Frame: {} nokta daha seç (toplam 3 gerekli)", 3 - state.pending_picks.size()),
                    LogLevel::Info);
        return;
    }
    if (state.pending_pick_normals.size() >= 3) {  // the lists are filled in step; never trust that blindly
        derive_frame(state, ray_origin);
    }
    // Cleared whether or not a frame came out, so the fourth click counts as the first of a new
    // set.
    state.pending_picks.clear();
    state.pending_pick_normals.clear();
}
