// The "+ Yeni Dal" window: the branch wizard in a scroll area that leaves room for the confirm row
// below it, and the confirm row itself ("Onayla" only while the branch is ready, "İptal").
#pragma once
#include <imgui.h>

struct AppStateRes;

// --- The window, as the frame pass shows it while new_branch_open is set
// `free_top` is the top of the screen area the docked panels leave free. While open, the frame pick
// is the only model tool; closing it (its close button or the wizard's "× Kapat") drops the frame
// clicks and an armed work-offset pick.
void draw_new_branch_window(AppStateRes& state, float free_top);

// --- Its parts
// The content: wizard, separator, confirm row. `done` is set when the wizard asks to close.
void new_branch_window(AppStateRes& state, bool& done, ImU32 text_colour, float free_top);
// "Onayla" creates the branch when ready (greyed and inert otherwise); "İptal" drops the window.
void new_branch_confirm(bool ready, AppStateRes& state);
// The wizard: close row (sets `done`), purpose cards, axis count, and for five axes the project's
// plane-rotation output and the three-click frame, for a work-offset branch its axes and register.
// Every click goes straight into the new-branch state (plan_ops/branch_wizard.h).
void branch_wizard(AppStateRes& state, bool& done, ImU32 text_colour);

// The most the wizard's scroll area may take: the screen below the free area's top (held at least
// 200 above the bottom) less 180 for the title and the confirm row, but never under 200.
[[nodiscard]] float new_branch_scroll_height(float free_top, float screen_height);
