// The window's keyboard shortcuts: Ctrl+K toggles the command palette, Ctrl+Z and Ctrl+Y undo and
// redo the last plan change. Escape has no global meaning: the tool windows handle it themselves.
#pragma once

struct AppStateRes;

// What the keyboard did in this frame, as far as the shortcuts care.
struct ShortcutKeys {
    bool text_focus = false;  // a widget holds the keyboard focus: no shortcut fires
    bool ctrl_held = false;   // left or right Ctrl; other modifiers are not looked at
    bool k_pressed = false;   // went down in this frame
    bool z_pressed = false;
    bool y_pressed = false;
};

// At most one of Ctrl+K, Ctrl+Z, Ctrl+Y, tested in that order. True when the measuring-point scene
// must be rebuilt (an undo or redo restored a snapshot).
bool apply_ctrl_shortcuts(AppStateRes& state, const ShortcutKeys& keys);
