// What the settings window's controls do to the state, apart from drawing them: the colour presets,
// the choices that make the viewport rebuild, the DXF reference row and the toolbar layout editor.
#pragma once
#include "ui/shell/toolbar_tools.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct AppStateRes;
struct MeshHandles;
namespace os {
struct Dialogs;
}

struct ColorPreset {
    std::string_view label;  // Turkish
    std::array<float, 3> color;
};

[[nodiscard]] std::span<const ColorPreset> accent_presets();
[[nodiscard]] std::span<const ColorPreset> model_color_presets();
[[nodiscard]] std::span<const ColorPreset> background_presets();
// The 8-bit swatch of a colour: each component ×255, clamped to 0..255, truncated.
[[nodiscard]] std::array<std::uint8_t, 3> swatch_of(const std::array<float, 3>& color);

// "KATI", "PHONG", "MAT", "KİL", "ŞEFFAF", "WIRE" for render modes 0..5.
[[nodiscard]] std::span<const std::string_view> render_mode_buttons();

// A render mode click: stored, and the model rebuilt with its material even when unchanged.
void choose_render_mode(AppStateRes& state, MeshHandles& handles, std::uint8_t mode);
// The operations-panel switch: stored, and the point scene rebuilt even when unchanged.
void choose_operations_panel(AppStateRes& state, MeshHandles& handles, bool on);
// "Sade" / "Ayrıntılı": only a change is stored and rebuilds the point scene.
void choose_toolpath_style(AppStateRes& state, MeshHandles& handles, bool detailed);
// The picker's start colour for the model: the green preset while none is chosen (all zero).
[[nodiscard]] std::array<float, 3> model_picker_start(const std::array<float, 3>& model_color);
// The GRİD count a field shows: the stored count, at least 2.
[[nodiscard]] int grid_count_shown(std::uint64_t stored);

// The DXF row's load button: open dialog, read, parse; on success the drawing replaces the old one,
// is shown and is lifted to the top of the model; the outcome is logged. A cancelled dialog does nothing.
void load_dxf(AppStateRes& state, os::Dialogs& dialogs);
// "{} · {} çizgi parçası · {} daire": the file name, the line pieces and the circles of the drawing.
[[nodiscard]] std::string dxf_info_text(const AppStateRes& state);

// --- Toolbar layout editor
// The layout the editor lists: the default one when the stored one is empty.
void ensure_toolbar_layout(AppStateRes& state);
// Flips the entry's visibility; the settings tool always stays visible. False when nothing changed.
bool toggle_toolbar_entry(AppStateRes& state, std::size_t index);
// Swaps entries i and j when both exist.
void swap_toolbar_entries(AppStateRes& state, std::size_t i, std::size_t j);
