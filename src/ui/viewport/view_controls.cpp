/*
 * Carries out the view commands of the toolbar and menus on the state and tells which of their
 * toggles show as chosen. The longest path is look_at_selection: choose_direction finds a vector,
 * normalised and usable sort out degenerate ones, and the result becomes a yaw and pitch for
 * turn_camera_to. Both zoom steps pass through zoom_limited, which keeps the camera distance in
 * range.
 */
#include "ui/viewport/view_controls.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/settings.h"
#include "feature_fit/surface_recognition.h"
#include "loader/loaded_mesh.h"
#include "render_mesh/camera_control.h"
#include "render_mesh/model_bounds.h"
#include "ui/viewport/home_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// Unit length, or (0, 0, 0) when the length cannot be inverted to a finite positive number.
Vec3 normalised(Vec3 v) {
    const float inverse = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector gives an infinite inverse, an infinite length gives 0 and a NaN component
    // stays NaN; the test below turns each of them into (0, 0, 0), which usable then rejects.
    if (!std::isfinite(inverse) || inverse <= 0.0f) return {};
    return {v.x * inverse, v.y * inverse, v.z * inverse};
}

// Compares the squared length, so the shortest accepted vector is about 0.001 long; NaN fails the
// comparison too.
bool usable(Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z >= 1e-6f; }
Vec3 vec(const Float3& f) { return {f[0], f[1], f[2]}; }

// Linear search that returns a pointer into the container, or null when no item has the id. The
// pointer holds only as long as the container is not changed. front() appears just to name the
// type and is not evaluated, so an empty container is fine.
template <class Items>
auto find_id(const Items& items, std::uint64_t id) -> decltype(&items.front()) {
    const auto it = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

// The direction of the selected item; none for a sphere, a branch without an axis or an id gone.
std::optional<Vec3> selection_direction(const AppStateRes& state, const Selection& selection) {
    // The kind decides which list the id is looked up in, so these numbers must match those used
    // where the selection is made.
    switch (selection.kind) {
        case 0:
            if (const auto* p = find_id(state.points, selection.id)) return Vec3{p->normal.x, p->normal.y, p->normal.z};
            break;
        case 1:
            if (const auto* c = find_id(state.circles, selection.id)) return vec(c->normal);
            break;
        case 2:
            if (const auto* c = find_id(state.cylinders, selection.id)) return vec(c->axis_dir);
            break;
        case 4:
            if (const auto* p = find_id(state.planes, selection.id)) return vec(p->normal);
            break;
        case 5:
            // A width always faces along +Z; the lookup only makes sure that it still exists.
            if (find_id(state.widths, selection.id)) return Vec3{0, 0, 1};
            break;
        case 6:
            if (const auto* g = find_id(state.groups, selection.id); g && g->frame_axis) return vec(*g->frame_axis);
            break;
        default: break;
    }
    return std::nullopt;
}

enum class Found { direction, fallback, none };

// Steps 1 to 3 of the choice: the selection, the surface under the pointer, then the fallbacks.
Found choose_direction(const AppStateRes& state, const std::optional<Vec3>& pointer_surface, Vec3& d) {
    // With a selection the pointer's surface is not considered at all: a selected item without a
    // direction goes straight to the fallbacks below, and one with a degenerate direction ends the
    // search.
    if (state.selection) {
        if (auto dir = selection_direction(state, *state.selection)) {
            d = normalised(*dir);
            if (!usable(d)) return Found::none;
            // An axis has no natural front, so it is turned to the side of the face clicked last:
            // (0, 0, 1) with a last normal of (0, 0, -1) has a dot product of -1 and becomes (0,
            // 0, -1).
            if (state.last_face_normal && dot(d, *state.last_face_normal) < 0.0f) d = -d;
            return Found::direction;
        }
    } else if (pointer_surface) {
        d = normalised(*pointer_surface);
        if (usable(d)) return Found::direction;
    }
    if (state.last_face_normal) {
        d = normalised(*state.last_face_normal);
    } else if (const auto* g = state.active_group ? find_id(state.groups, *state.active_group) : nullptr;
               g && g->axis_mode == "5" && g->frame_axis) {
        d = normalised(vec(*g->frame_axis));
    } else {
        return Found::none;
    }
    return usable(d) ? Found::fallback : Found::none;
}

} // namespace

bool nav_mode_selected(const AppStateRes& state, std::uint8_t mode) {
    return state.pick_mode == PickMode::Orbit && state.nav_drag_mode == mode;
}

void choose_nav_mode(AppStateRes& state, std::uint8_t mode) {
    state.pick_mode = PickMode::Orbit;
    state.nav_drag_mode = mode;
}

namespace {

// Within the zoom limits of this model; NaN counts as the nearest.
float zoom_limited(const AppStateRes& state, float distance) {
    // Written as >= so that NaN, which fails every such comparison, takes the near limit instead
    // of passing through std::min.
    return distance >= zoom_in_limit ? std::min(distance, camera_distance_limit(state)) : zoom_in_limit;
}

} // namespace

// The factors 0.8 and 1.25 are reciprocal, so a step in and a step out cancel within the limits:
// 100 becomes 80 and then 100 again.
void zoom_in_step(AppStateRes& state) { state.camera_distance = zoom_limited(state, state.camera_distance * 0.8f); }
void zoom_out_step(AppStateRes& state) { state.camera_distance = zoom_limited(state, state.camera_distance * 1.25f); }

void fit_model_view(AppStateRes& state, const std::optional<FreeViewport>& free_viewport) {
    frame_model_view(state, free_viewport);
}

std::optional<Vec3> rested_surface_normal(const AppStateRes& state) {
    if (!state.mesh || !state.rested_triangle) return std::nullopt;
    const auto surface = describe_surface(*state.mesh, *state.rested_triangle, false);
    if (!surface) return std::nullopt;
    return surface->normal;
}

bool look_at_selection(AppStateRes& state, const std::optional<Vec3>& pointer_surface) {
    Vec3 d;
    // A direct hit and a fallback are treated alike here; only a complete miss leaves the camera
    // where it is.
    if (choose_direction(state, pointer_surface, d) == Found::none) {
        log_message(state, "Dik bakılacak yüzey yok — bir noktaya/özelliğe tıklayın veya ağaçta seçin.", LogLevel::Warning);
        return false;
    }
    constexpr float degrees = 180.0f / std::numbers::pi_v<float>;
    float yaw = -60.0f;
    float pitch = 22.0f;
    if (const Vec3 n = normalised(d); usable(n)) {
        yaw = std::atan2(n.y, n.x) * degrees;
        // Rounding can push n.z slightly past 1, where asin would return NaN, hence the inner
        // clamp. The outer one keeps the view just off the vertical: (0, 0, 1) gives a pitch of
        // 89.9 instead of 90, with a yaw of 0.
        pitch = std::clamp(std::asin(std::clamp(n.z, -1.0f, 1.0f)) * degrees, -89.9f, 89.9f);
    }
    turn_camera_to(state, yaw, pitch);
    return true;
}

void store_current_as_home(AppStateRes& state) {
    state.home_view = std::pair{state.camera_yaw, state.camera_pitch};
    log_message(state, "Ana görünüm olarak kaydedildi.", LogLevel::Info);
}

void toggle_face_highlight(AppStateRes& state) {
    state.face_highlight = !state.face_highlight;
    // Without this the face hovered last would stay in the state after the switch is off.
    if (!state.face_highlight) state.hovered_face.reset();
}

float opacity_slider_value(float model_opacity) {
    // NaN fails both range comparisons, so it needs its own test to end at 1.
    if (model_opacity <= 0.0f || model_opacity > 1.0f || std::isnan(model_opacity)) return 1.0f;
    return std::max(model_opacity, 0.1f);
}

bool grid_step_selected(float grid_step_mm, float value) { return std::fabs(grid_step_mm - value) < 0.001f; }

// Compares the effective size, not the stored one, so a stored size of 10 or less marks the 96
// toggle.
bool cube_size_selected(float view_cube_size, float value) {
    return std::fabs(effective_view_cube_size(view_cube_size) - value) < 0.5f;
}
