// The left side panel of the main window: the plan's home. From the top: the code row (generate,
// undo, redo), the simulation toggle and the notices of fixed settings; the plan sections follow.
#pragma once

struct AppStateRes;
struct MeshHandles;
namespace os {
struct Dialogs;
}

// Drawn by the frame pass inside the side panel every frame. `sim_window_open` is the simulation
// window's open flag, which the toggle inverts; `dialogs` serve the results import.
void left_panel(AppStateRes& state, MeshHandles& handles, bool& sim_window_open, os::Dialogs& dialogs);

// The code row: "⚡  KOD ÜRET  »" (a click without points does nothing), "Geri" and "İleri" with
// hover texts naming the step they would take. `has_points` is taken when the panel begins.
void generate_code_button(bool has_points, AppStateRes& state, MeshHandles& handles);
// "⚙  Simülasyonu Aç" / "⚙  Simülasyonu Kapat" across the panel.
void simulation_toggle(bool& sim_window_open);
