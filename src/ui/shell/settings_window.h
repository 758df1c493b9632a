// The display settings window ("🎨 Görüntü Ayarları"): language, theme, colours, render mode,
// DXF reference, toolpath look, GRİD size and the toolbar layout, each written straight into the state.
#pragma once

struct AppStateRes;
struct MeshHandles;
namespace os {
struct Dialogs;
}

// Drawn while `show_settings_window` is set; `free_top` is the top of the area below the top bar.
void draw_settings_window(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs, float free_top);
