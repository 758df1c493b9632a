#include "picking/hover.h"

#include "app/app_state.h"
#include "feature_fit/surface_recognition.h"

#include <algorithm>
#include <cmath>

namespace {

void clear_readout(AppStateRes& state) {
    state.hover_point.reset();
    state.hover_fit.reset();
    state.hover_fit_triangle.reset();
}

bool surface_holds(const SurfaceInfo& surface, std::uint64_t triangle) {
    return std::binary_search(surface.triangles.begin(), surface.triangles.end(), triangle,
                              [](std::uint64_t a, std::uint64_t b) { return a < b; });
}

// Whether the frame goes on to the hit test: not while a button drags the camera, unless the left
// button was just released.
bool passes_button_filter(const MouseButtons& buttons) {
    if (buttons.left_held || buttons.right_held) return buttons.left_released;
    return !buttons.middle_held || buttons.left_released;
}

void update_highlight(AppStateRes& state, const std::optional<MeshHit>& hit) {
    if (!state.face_highlight || !hit) {
        state.hovered_face.reset();
        return;
    }
    if (state.hovered_face && surface_holds(*state.hovered_face, hit->triangle)) return;
    state.hovered_face = describe_surface(*state.mesh, hit->triangle, false);
}

void select_clicked_surface(AppStateRes& state, const std::optional<MeshHit>& hit) {
    if (!hit) {
        state.selected_face.reset();
        return;
    }
    std::optional<SurfaceInfo> surface = describe_surface(*state.mesh, hit->triangle, true);
    if (surface) {
        state.selection.reset();
        state.last_face_normal = surface->normal;
    }
    state.selected_face = std::move(surface);
}

bool is_click(const std::optional<ScreenPoint>& press, ScreenPoint release) {
    return press && std::hypot(release.x - press->x, release.y - press->y) < click_slop_px;
}

void hover_and_click(AppStateRes& state, HoverMemory& memory, const HoverFrame& frame) {
    if (!frame.has_gui_context) return;
    const bool usable = frame.single_window && frame.pointer && state.mesh && !frame.gui_has_pointer;
    if (!usable) {
        state.hovered_face.reset();
        if (frame.buttons.left_released) memory.press.reset();
        return;
    }
    if (frame.buttons.left_pressed) memory.press = frame.pointer;
    if (!passes_button_filter(frame.buttons)) return;
    if (!frame.camera || !frame.ray) {
        if (frame.buttons.left_released) memory.press.reset();
        return;
    }
    const std::optional<MeshHit> hit = mesh_ray_query(frame.ray->origin, frame.ray->direction, *state.mesh,
                                                      frame.camera->position);
    update_highlight(state, hit);
    if (!frame.buttons.left_released) return;
    const std::optional<ScreenPoint> press = std::exchange(memory.press, std::nullopt);
    const bool orbit_click = state.pick_mode == PickMode::Orbit && state.nav_drag_mode == 0 &&
                             is_click(press, *frame.pointer) && !state.editing_point_id;
    if (orbit_click) select_clicked_surface(state, hit);
}

void readout_and_preview(AppStateRes& state, const HoverFrame& frame) {
    const bool recognising = state.pick_mode == PickMode::AutoDetect;
    if (!recognising && !state.show_coordinates) {
        state.hover_point.reset();
        state.hover_fit.reset();  // no recognition outside OTO-TANI, so no preview either
        state.hover_fit_triangle.reset();
        return;
    }
    if (!frame.has_gui_context) return;
    if (frame.pointer_over_gui_area) {
        clear_readout(state);
        return;
    }
    if (!state.mesh || !frame.single_window) return;
    if (!frame.pointer) {
        clear_readout(state);
        return;
    }
    if (!frame.camera || !frame.ray) return;
    const LoadedMesh& mesh = *state.mesh;
    const std::optional<MeshHit> hit = tolerant_ray_query(frame.ray->origin, frame.ray->direction, frame.camera->right,
                                                          frame.camera->up, pick_tolerance(mesh, frame.camera->position), mesh);
    if (!hit) {
        clear_readout(state);
        return;
    }
    const Vec3 shown = wcs_origin_set(state) ? model_to_wcs(state, hit->point) : hit->point;
    if (!recognising) {
        state.hover_point = shown;
        state.hover_fit.reset();
        state.hover_fit_triangle.reset();
        return;
    }
    const auto triangle = static_cast<std::uint32_t>(hit->triangle);
    if (state.hover_fit_triangle != triangle) {
        state.hover_fit = classify_pick(hit->point, hit->triangle, mesh).primitive;
    }
    state.hover_point = state.show_coordinates ? std::optional<Vec3>(shown) : std::nullopt;
    state.hover_fit_triangle = triangle;
}

}  // namespace

void hover_frame(AppStateRes& state, HoverMemory& memory, const HoverFrame& frame) {
    if (frame.simulation_open) {
        state.hovered_face.reset();
        state.hover_fit.reset();
        state.hover_fit_triangle.reset();
        memory.press.reset();
        return;
    }
    hover_and_click(state, memory, frame);
    readout_and_preview(state, frame);
}
