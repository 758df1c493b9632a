// The measurement results window "📊 Ölçüm Sonuçları": report import, scan, tolerance, export,
// status counts, best fit, features, statistics and points, top to bottom. Drawn by the frame pass
// while `show_results_window` is set; every frame it also keeps the viewport's point statuses in
// step with the current results (recomputed only when what they depend on changed).
#pragma once

struct AppStateRes;
namespace os {
struct Dialogs;
}

// The window, placed near the top left below `free_top` (the top bar's lower edge) at first.
void draw_results_window(AppStateRes& state, os::Dialogs& dialogs, float free_top);

// The window's content, top to bottom. Sets `close_requested` when its close row is clicked.
void results_panel(AppStateRes& state, os::Dialogs& dialogs, bool& close_requested);
