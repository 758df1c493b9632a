#include "app/keyboard_shortcuts.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"

namespace {

bool escape(const ShortcutKeys& keys) { return keys.escape_pressed && !keys.text_focus; }

} // namespace

bool apply_ctrl_shortcuts(AppStateRes& state, const ShortcutKeys& keys) {
    if (keys.text_focus || !keys.ctrl_held) return false;
    if (keys.k_pressed) {
        state.palette_open = !state.palette_open;
        state.palette_query.clear();
        state.palette_selected = 0;
        return false;
    }
    if (keys.z_pressed) {
        if (!undo(state)) return false;
        log_message(state, "↩ Geri alındı.", LogLevel::Success);
        return true;
    }
    if (keys.y_pressed) {
        if (!redo(state)) return false;
        log_message(state, "↪ Yeniden yapıldı.", LogLevel::Success);
        return true;
    }
    return false;
}

bool escape_circle_tool(AppStateRes& state, const ShortcutKeys& keys) {
    const std::size_t clicks = state.circle_picks.size();
    if (!escape(keys) || state.ring_edit_id || clicks == 0 || clicks > 2) return false;
    state.circle_picks.clear();
    state.circle_pick_normals.clear();
    log_message(state, "Daire seçimi iptal edildi (Esc).", LogLevel::Info);
    return true;
}

bool escape_width_tool(AppStateRes& state, const ShortcutKeys& keys) {
    const bool shown = state.show_width_window || !state.width_clicks.empty();
    if (!escape(keys) || !shown) return false;
    state.width_clicks.clear();
    state.width_normals.clear();
    state.width_height_override.reset();
    state.show_width_window = false;
    if (state.pick_mode == PickMode::Width) state.pick_mode = PickMode::Orbit;
    log_message(state, "Genişlik ölçümü iptal edildi (Esc).", LogLevel::Info);
    return true;
}

bool escape_distance_tool(AppStateRes& state, const ShortcutKeys& keys) {
    if (!escape(keys) || state.distance_points.empty()) return false;
    state.distance_points.clear();
    state.distance_normals.clear();
    return true;
}
