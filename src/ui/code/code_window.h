// The code window: the generated NC program for review, editing, regeneration with new probing
// parameters and saving. Its action bar sits on top; below it the parameters column and the code
// view, which highlights the lines of the simulation's current step and is then read-only.
#pragma once
#include <string>

struct AppStateRes;
struct Simulation;
struct ViewportRect;
namespace os {
struct Dialogs;
}

// Drawn by the frame pass while code_window_open is set and generated_code exists. It first opens
// at the top left of `free_area` (the screen the docked panels leave free) and stays below its top;
// `sim` may be absent (nothing is highlighted then).
void draw_code_window(AppStateRes& state, const Simulation* sim, os::Dialogs& dialogs, const ViewportRect& free_area);
// The window's content: action bar, separator, parameters and code view.
void code_panel(AppStateRes& state, const Simulation* sim, os::Dialogs& dialogs);
// The action bar: copy, setup sheet, save, restore, the state of the manual edit and of the
// generated code, the cycle-time estimate and "× Kapat".
void code_window(AppStateRes& state, os::Dialogs& dialogs);
