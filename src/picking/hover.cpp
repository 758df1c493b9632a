#include "picking/hover.h"

#include "app/app_state.h"
#include "feature_fit/surface_recognition.h"

#include <algorithm>
#include <cmath>

namespace {

// The hover highlight of a mesh without face data grows at most this many triangles a frame: the
// part of a large smooth surface nearest the pointer is lit, and the rest when the pointer gets there.
constexpr std::size_t highlight_region_triangles = 6000;

void clear_preview(AppStateRes& state) {
    state.hover_fit.reset();
    state.hover_fit_triangle.reset();
    state.hover_fit_surface.clear();
}

void clear_readout(AppStateRes& state) {
    state.hover_point.reset();
    clear_preview(state);
}

bool holds(const std::vector<std::uint32_t>& ascending_triangles, std::uint64_t triangle) {
    return std::binary_search(ascending_triangles.begin(), ascending_triangles.end(), triangle,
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
    if (state.hovered_face && holds(state.hovered_face->triangles, hit->triangle)) return;
    state.hovered_face = describe_surface(*state.mesh, hit->triangle, false, highlight_region_triangles);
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

void count_still_frames(HoverMemory& memory, const std::optional<ScreenPoint>& pointer) {
    const bool still = pointer && memory.last_pointer &&
                       std::hypot(pointer->x - memory.last_pointer->x, pointer->y - memory.last_pointer->y) <= resting_slop_px;
    memory.still_frames = still ? memory.still_frames + 1 : 0;
    memory.last_pointer = pointer;
}

void hover_and_click(AppStateRes& state, HoverMemory& memory, const HoverFrame& frame) {
    count_still_frames(memory, frame.pointer);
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
    // The pointer crosses other faces, the background and the toolbar on its way to "Dik bak": the
    // surface it last rested on is what the button faces.
    if (hit && memory.still_frames >= resting_frames) state.rested_triangle = static_cast<std::uint32_t>(hit->triangle);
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
        clear_preview(state);  // no recognition outside OTO-TANI, so no preview either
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
        clear_preview(state);
        return;
    }
    // The recognition is kept while the pointer stays on the surface it holds for, and made within
    // a fixed budget of work when it moves on, so the frame never waits for a large model.
    const auto triangle = static_cast<std::uint32_t>(hit->triangle);
    if (state.hover_fit_triangle != triangle && !holds(state.hover_fit_surface, triangle)) {
        HoverRecognition recognised = recognise_under_pointer(hit->point, hit->triangle, mesh);
        state.hover_fit = recognised.fit.primitive;
        state.hover_fit_surface = std::move(recognised.surface);
    }
    state.hover_point = state.show_coordinates ? std::optional<Vec3>(shown) : std::nullopt;
    state.hover_fit_triangle = triangle;
}

}  // namespace

void hover_frame(AppStateRes& state, HoverMemory& memory, const HoverFrame& frame) {
    if (frame.simulation_open) {
        state.hovered_face.reset();
        clear_preview(state);
        memory.press.reset();
        return;
    }
    hover_and_click(state, memory, frame);
    readout_and_preview(state, frame);
}
