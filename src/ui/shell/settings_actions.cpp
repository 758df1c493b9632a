/*
 * Applies settings choices to the application state and supplies the preset tables behind them.
 * Choices that affect the scene do not rebuild it themselves; they overwrite the keys in
 * MeshHandles with values that no longer match. The toolbar functions edit the stored layout by
 * index, so ensure_toolbar_layout has to run first for an empty one. Loading a drawing replaces
 * the old one only after the file was read successfully.
 */
#include "ui/shell/settings_actions.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "dxf/dxf_drawing.h"
#include "i18n/translate.h"
#include "platform/os/dialogs.h"
#include "project/utf8.h"
#include "render_mesh/mesh_handles.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace {

// The accessors below return spans over these constant tables, which last for the whole run, so
// callers may keep them.
constexpr std::array<ColorPreset, 5> accents{{
    {"Mavi", {5.0f / 255.0f, 80.0f / 255.0f, 167.0f / 255.0f}},
    {"Turuncu (eski)", {0.91f, 0.64f, 0.24f}},
    {"Yeşil", {0.37f, 0.75f, 0.45f}},
    {"Mor", {0.65f, 0.30f, 0.75f}},
    {"Kırmızı", {0.80f, 0.25f, 0.30f}},
}};

constexpr std::array<ColorPreset, 9> model_colors{{
    {"CAD Gri", {0.68f, 0.70f, 0.76f}},
    {"Yeşil", {0.22f, 0.75f, 0.40f}},
    {"Gri-Mavi", {0.55f, 0.65f, 0.78f}},
    {"Beyaz", {0.80f, 0.80f, 0.84f}},
    {"Turuncu", {0.85f, 0.55f, 0.15f}},
    {"Mavi", {0.25f, 0.55f, 0.90f}},
    {"Kırmızı", {0.75f, 0.30f, 0.30f}},
    {"Mor", {0.60f, 0.40f, 0.80f}},
    {"Sarı", {0.85f, 0.78f, 0.30f}},
}};

constexpr std::array<ColorPreset, 7> backgrounds{{
    {"Varsayılan (beyaz)", {0.94f, 0.95f, 0.97f}},
    {"Açık Lila", {220.0f / 255.0f, 220.0f / 255.0f, 229.0f / 255.0f}},
    {"Koyu Gri", {0.086f, 0.086f, 0.094f}},
    {"Siyah", {0.05f, 0.05f, 0.08f}},
    {"Lacivert", {0.12f, 0.15f, 0.22f}},
    {"Koyu Yeşil", {0.18f, 0.20f, 0.18f}},
    {"Gri", {0.22f, 0.22f, 0.22f}},
}};

constexpr std::array<std::string_view, 6> render_modes{"KATI", "PHONG", "MAT", "KİL", "ŞEFFAF", "WIRE"};

std::string file_name_text(const std::string& path) {
    if (path.empty()) return {};
    const std::string name = std::filesystem::path(path).filename().string();
    // A name that is not valid UTF-8 is dropped, leaving that part of the info text blank.
    return is_valid_utf8(name) ? name : std::string{};
}

} // namespace

std::span<const ColorPreset> accent_presets() { return accents; }
std::span<const ColorPreset> model_color_presets() { return model_colors; }
std::span<const ColorPreset> background_presets() { return backgrounds; }
std::span<const std::string_view> render_mode_buttons() { return render_modes; }

std::array<std::uint8_t, 3> swatch_of(const std::array<float, 3>& color) {
    std::array<std::uint8_t, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        const float v = color[i] * 255.0f;
        // The comparisons come before the cast because converting an out-of-range float to an
        // 8-bit integer is undefined. 0.68 gives 173.4 and is stored as 173.
        out[i] = v >= 255.0f ? 255 : v > 0.0f ? static_cast<std::uint8_t>(v) : 0;  // NaN counts as 0
    }
    return out;
}

void choose_render_mode(AppStateRes& state, MeshHandles& handles, std::uint8_t mode) {
    state.render_mode = mode;
    // Spoils the stored key: 255 lies outside the modes 0 to 5, so it differs from the mode just
    // chosen.
    handles.mesh_key_triangles = 0;
    handles.mesh_key_mode = 255;
}

void choose_operations_panel(AppStateRes& state, MeshHandles& handles, bool on) {
    state.show_operations_panel = on;
    // The largest 64-bit value, a count no real point list reaches.
    handles.points_key_count = ~std::uint64_t{0};
}

void choose_toolpath_style(AppStateRes& state, MeshHandles& handles, bool detailed) {
    // Clicking the style already in use leaves the key intact and so causes no rebuild.
    if (state.toolpath_detailed == detailed) return;
    state.toolpath_detailed = detailed;
    handles.points_key_count = ~std::uint64_t{0};
}

std::array<float, 3> model_picker_start(const std::array<float, 3>& model_color) {
    // The same numbers as "Yeşil" in the model colours; change both together.
    if (model_color == std::array<float, 3>{0.0f, 0.0f, 0.0f}) return {0.22f, 0.75f, 0.40f};
    return model_color;
}

// Also capped at 20. Clamping in 64 bits before the cast keeps a huge count from wrapping: 0 shows
// 2, 50 shows 20.
int grid_count_shown(std::uint64_t stored) { return static_cast<int>(std::clamp<std::uint64_t>(stored, 2, 20)); }

void load_dxf(AppStateRes& state, os::Dialogs& dialogs) {
    const auto path = dialogs.pick_file({{"DXF", {"dxf"}}}, tr("DXF çizimi aç"));
    if (!path) return;
    Result<DxfDrawing> drawing = load_dxf_file(*path);
    // On failure the function leaves here, with the previous drawing, its visibility and its
    // offset untouched.
    if (!drawing) {
        log_message(state, fmt::format("DXF okunamadı: {}", drawing.error()), LogLevel::Error);
        return;
    }
    // The message is made first, because the next line moves the drawing's contents away.
    log_message(state, dxf_loaded_message(*drawing), LogLevel::Success);
    state.dxf_drawing = std::move(*drawing);
    state.dxf_visible = true;
    // Without a model the offset keeps its earlier value.
    if (state.mesh) state.dxf_offset = Vec3{0.0f, 0.0f, state.mesh->aabb_max.z};
}

std::string dxf_info_text(const AppStateRes& state) {
    if (!state.dxf_drawing) return {};
    const DxfDrawing& d = *state.dxf_drawing;
    return fmt::format("{} · {} çizgi parçası · {} daire", file_name_text(d.path), d.segments.size(), d.circles.size());
}

void ensure_toolbar_layout(AppStateRes& state) {
    if (state.toolbar_layout.empty()) state.toolbar_layout = default_toolbar_layout();
}

bool toggle_toolbar_entry(AppStateRes& state, std::size_t index) {
    // The bounds test must come first, since it guards the element access after it. An empty
    // layout therefore returns false for every index.
    if (index >= state.toolbar_layout.size() || state.toolbar_layout[index].first == "view_settings") return false;
    state.toolbar_layout[index].second = !state.toolbar_layout[index].second;
    return true;
}

void swap_toolbar_entries(AppStateRes& state, std::size_t i, std::size_t j) {
    if (i >= state.toolbar_layout.size() || j >= state.toolbar_layout.size()) return;
    // Swaps whole entries, so each tool takes its visibility along; equal indices change nothing.
    std::swap(state.toolbar_layout[i], state.toolbar_layout[j]);
}
