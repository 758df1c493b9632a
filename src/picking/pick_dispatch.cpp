/*
 * Turns a left press, or a frame of a running grid drag, into changes of the application state.
 * picking_frame first drops the frames that must not act, then either advances the drag or passes
 * the press to dispatch_pick_click. That function looks for point markers before it queries the
 * surface, and lays a surface hit on its analytic face. The hit then goes to the armed zero pick
 * if there is one, and otherwise to the tool of the current mode in act_on_hit.
 */
#include "picking/pick_dispatch.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "feature_fit/surface_recognition.h"
#include "feature_fit/surface_regions.h"
#include "picking/pending_undo.h"
#include "picking/pick_geometry.h"
#include "picking/pick_tools.h"
#include "plan/new_points.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

bool needs_active_branch(PickMode mode) { return mode != PickMode::Frame && mode != PickMode::Distance; }

void add_point(AppStateRes& state, const MeshHit& hit) {
    // Must be built before the point is added, because its constructor takes the snapshot that
    // commit pushes.
    PendingUndo undo(state);
    if (add_point_from_pick(state, hit.point, hit.normal)) undo.commit(state);
}

void recognise_for_wizard(AppStateRes& state, const MeshHit& hit) {
    const SurfaceFit fit = classify_pick(hit.point, hit.triangle, *state.mesh);
    if (!fit.primitive) {
        log_message(state,
                    fmt::format("Yüzey tanınamadı — {} örnek, en yakın: {} (artık {:.3f}mm > tolerans {:.3f}mm). "
                                "Farklı bir nokta deneyin.",
                                fit.samples, fit.label, fit.residual, fit.tolerance),
                    LogLevel::Warning);
        return;
    }
    log_message(state, fmt::format("{} algılandı — sihirbaz açılıyor", primitive_shape_name(*fit.primitive)),
                LogLevel::Success);
    if (const auto* plane = std::get_if<FitPlane>(&*fit.primitive); plane && plane->half_size) {
        // Takes 80% of the plane's half size, held to 0.5 to 500: a half size of 10 gives 8, and
        // 0.3 gives 0.5 rather than 0.24. Other shapes leave the earlier radius in place.
        state.wizard_spread_radius = std::min(std::max(0.8f * *plane->half_size, 0.5f), 500.0f);
    }
    state.wizard_fit = fit;
    state.feature_wizard_open = true;
}

void act_on_hit(AppStateRes& state, const MeshHit& hit, const CursorRay& ray, const CameraFrame& camera,
                PickingOutcome& outcome) {
    switch (state.pick_mode) {
    case PickMode::Point:
        add_point(state, hit);
        // Set whether or not the point was accepted, so a refused point also asks for a marker
        // rebuild.
        outcome.points_changed = true;
        return;
    case PickMode::Grid:
        start_grid_drag(state, hit.point, hit.normal, camera.right);
        return;
    case PickMode::AutoDetect:
        recognise_for_wizard(state, hit);
        return;
    case PickMode::Line:
        collect_line_pick(state, hit.point, hit.normal);
        return;
    case PickMode::CircleInner:
    case PickMode::CircleOuter:
        collect_circle_pick(state, hit.point, hit.normal, state.pick_mode == PickMode::CircleInner);
        return;
    case PickMode::Width:
        collect_width_pick(state, hit.point, hit.normal);
        return;
    case PickMode::Frame:
        collect_frame_pick(state, hit.point, hit.normal, ray.origin);
        return;
    case PickMode::Distance:
        collect_distance_pick(state, hit.point, hit.normal);
        return;
    case PickMode::Orbit:
    case PickMode::EditPath:
        return;  // handled before the pick
    }
}

}  // namespace

PickingOutcome dispatch_pick_click(AppStateRes& state, const CursorRay& ray, const CameraFrame& camera) {
    PickingOutcome outcome;
    if (!state.mesh) return outcome;
    const LoadedMesh& mesh = *state.mesh;
    const float largest_side = model_largest_extent(mesh);
    if (state.pick_mode == PickMode::EditPath) {
        outcome.open_point_editor = edit_point_at_ray(ray.origin, ray.direction, state.points, largest_side);
        // A click that misses every marker is silent as long as points exist; the message is for
        // an empty list only.
        if (!outcome.open_point_editor && state.points.empty()) {
            log_message(state, "Düzenlenecek nokta yok — önce ölçüm noktası oluşturun.", LogLevel::Info);
        }
        return outcome;
    }
    const bool marker_modes =
        state.pick_mode == PickMode::Orbit || state.pick_mode == PickMode::Point || state.pick_mode == PickMode::AutoDetect;
    // A click on an existing marker opens that point instead of working on the surface behind it.
    // An armed zero pick skips this test, so it can take a surface position close to a marker.
    if (marker_modes && !state.wcs_pick_armed) {
        outcome.open_point_editor = point_marker_at_ray(ray.origin, ray.direction, state.points, largest_side);
        if (outcome.open_point_editor) return outcome;
    }
    if (state.pick_mode == PickMode::Orbit) return outcome;
    if (needs_active_branch(state.pick_mode) && !state.active_group && !state.wcs_pick_armed) {
        log_message(state, "Önce bir dal oluşturun veya seçin (+ Yeni Dal).", LogLevel::Warning);
        return outcome;
    }
    const std::optional<MeshHit> hit =
        tolerant_ray_query(ray.origin, ray.direction, camera.right, camera.up, pick_tolerance(mesh, camera.position), mesh);
    if (!hit) {
        // The exact ray is cast only to choose the message: it tells a face seen from behind apart
        // from a click that found nothing. An armed zero pick stays armed after a miss.
        const std::optional<MeshHit> exact = mesh_ray_query(ray.origin, ray.direction, mesh, ray.origin);
        if (exact && is_back_face_hit(*exact, ray.direction, mesh)) {
            log_message(state, "Tıklanan yüze parçanın içinden bakılıyor: nokta oluşturulmadı.", LogLevel::Warning);
        } else if (!state.wcs_pick_armed) {
            log_message(state, "Boş alana tıklandı.", LogLevel::Warning);
        }
        return outcome;
    }
    // Nominals come from the face as the CAD model gives it, not from where the ray met its mesh.
    MeshHit picked = *hit;
    // Only the position is moved; the normal stays the one the mesh query returned.
    picked.point = point_on_analytic_face(mesh, hit->triangle, hit->point);
    state.last_face_normal = picked.normal;
    if (state.wcs_pick_armed) {
        // The zero moves every coordinate the panel and the pointer show: one undo step.
        push_undo(state);
        state.wcs_origin = {picked.point.x, picked.point.y, picked.point.z};
        state.wcs_zero_set = true;
        // One click sets one zero, and the next click belongs to the pick mode again.
        state.wcs_pick_armed = false;
        log_message(state, fmt::format("WCS sıfır: X{:.3f} Y{:.3f} Z{:.3f}", picked.point.x, picked.point.y, picked.point.z),
                    LogLevel::Success);
        return outcome;
    }
    act_on_hit(state, picked, ray, camera, outcome);
    return outcome;
}

PickingOutcome picking_frame(AppStateRes& state, const PickingFrame& frame) {
    if (frame.simulation_open) {
        // The preview is tested as well as the drag, since either one alone must be cleared when
        // the simulation opens.
        if (state.grid_drag || !state.grid_preview.empty()) cancel_grid_drag(state);
        return {};
    }
    if (state.grid_drag && state.pick_mode != PickMode::Grid) cancel_grid_drag(state);
    // Read after the mode check, so a drag cancelled there no longer counts and a press in the
    // same frame can start a new pick.
    const bool dragging = state.grid_drag.has_value();
    if (!dragging && !frame.left_pressed) return {};
    // A GUI area under the pointer blocks a new press but not a running drag, which may cross a
    // panel on its way.
    if (!frame.has_gui_context || (!dragging && frame.gui_has_pointer)) return {};
    if (!state.mesh) return {};
    PickingOutcome outcome;
    if (!frame.pointer_in_window) {
        // The drag still has to learn the button state outside the window, so it gets a frame
        // without a ray.
        if (dragging) outcome.points_changed = grid_drag_frame(state, std::nullopt, frame.left_held).finished;
        return outcome;
    }
    if (!frame.camera || !frame.ray) return {};
    if (dragging) {
        outcome.points_changed = grid_drag_frame(state, frame.ray, frame.left_held).finished;
        return outcome;
    }
    outcome = dispatch_pick_click(state, *frame.ray, *frame.camera);
    // Set after the dispatch because the assignment replaces the whole outcome. It is true for
    // misses and refused clicks too.
    outcome.clicked = true;
    return outcome;
}
