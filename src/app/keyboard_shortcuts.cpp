/*
 * Turns one frame's key presses into a palette toggle or an undo or redo step, passing the
 * latter's result on to the caller.
 */
#include "app/keyboard_shortcuts.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "ui/plan/undo_history.h"

bool apply_ctrl_shortcuts(AppStateRes& state, const ShortcutKeys& keys) {
    if (keys.text_focus || !keys.ctrl_held) return false;
    if (keys.k_pressed) {
        state.palette_open = !state.palette_open;
        // Cleared on opening and closing alike, so the palette starts empty.
        state.palette_query.clear();
        state.palette_selected = 0;
        return false;
    }
    if (keys.z_pressed) return undo_or_redo_with_message(state, true);
    if (keys.y_pressed) return undo_or_redo_with_message(state, false);
    return false;
}
