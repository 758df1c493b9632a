// The simulation window: what the playback is doing, the preparation of the path and the controls
// that steer it. Drawn by the GUI pass every frame while the Simulation's window_open flag is set.
#pragma once

struct AppStateRes;
struct Simulation;
struct GifRecorder;

// The tool window "⚙ Simülasyon" with its panel; its close control clears `sim.window_open`. It
// first opens at (20, 80), moved down to `top_limit` when the docked top bar reaches lower.
// The GIF controls show only with a recorder.
void draw_simulation_window(AppStateRes& state, Simulation& sim, float top_limit = 0.0f, GifRecorder* recorder = nullptr);
// The panel inside the window: title row, model and plan lines, then by state the preparation
// button and its blocker, the finished summary, or the playback section.
void sim_panel(AppStateRes& state, Simulation& sim, GifRecorder* recorder = nullptr);
