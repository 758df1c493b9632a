// The window's keyboard shortcuts: Ctrl+K toggles the command palette, Ctrl+Z and Ctrl+Y undo and
// redo the last plan change; Escape cancels the multi-click measuring tools where their windows are
// handled. Escape has no global meaning.
#pragma once

struct AppStateRes;

// What the keyboard did in this frame, as far as the shortcuts care.
struct ShortcutKeys {
    bool text_focus = false;  // a widget holds the keyboard focus: no shortcut fires
    bool ctrl_held = false;   // left or right Ctrl; other modifiers are not looked at
    bool k_pressed = false;   // went down in this frame
    bool z_pressed = false;
    bool y_pressed = false;
    bool escape_pressed = false;
};

// At most one of Ctrl+K, Ctrl+Z, Ctrl+Y, tested in that order. True when the measuring-point scene
// must be rebuilt (an undo or redo restored a snapshot).
bool apply_ctrl_shortcuts(AppStateRes& state, const ShortcutKeys& keys);

// Escape in the circle tool: with one or two clicks collected (not while an existing ring is being
// edited) the clicks are dropped and the cancel is logged. True when it acted: the circle window is
// then not drawn in this frame and the point scene is rebuilt.
bool escape_circle_tool(AppStateRes& state, const ShortcutKeys& keys);
// Escape with the width window shown: clicks and height override dropped, the window closed, the
// pick mode back to orbit when it was the width tool. True when it acted.
bool escape_width_tool(AppStateRes& state, const ShortcutKeys& keys);
// Escape with distance clicks collected: the clicks are dropped silently; the tool stays chosen.
bool escape_distance_tool(AppStateRes& state, const ShortcutKeys& keys);
