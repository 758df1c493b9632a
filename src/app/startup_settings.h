// The start-up steps that bring the saved settings into the state: the display values, the
// background migration, the repaired toolbar layout, the language and the render mode.
#pragma once
#include "app/settings.h"
#include "machine/machine.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct AppStateRes;

// The ids of the 20 toolbar tools in table order.
inline constexpr std::array<std::string_view, 20> toolbar_tool_ids = {
    "open", "save", "save_as", "project_open", "orbit", "pick", "line", "circle_in", "circle_out", "width",
    "grid", "autodetect", "distance", "edit_path", "machine_lib", "view_settings", "coordinate", "coord_origin",
    "screenshot", "results"};

// Every tool id exactly once: the saved entries first (unknown ids and repeats dropped, the first
// occurrence wins), then the missing tools visible in table order; view_settings always visible.
[[nodiscard]] std::vector<std::pair<std::string, bool>> repair_toolbar_layout(
    const std::vector<std::pair<std::string, bool>>& saved);

// Old default backgrounds (220, 220, 229 and the former dark one) become the light background.
[[nodiscard]] std::array<float, 3> migrate_background(const std::array<float, 3>& saved);

// The first machine whose name equals `name` byte for byte; none for an empty name or no match.
[[nodiscard]] std::optional<std::size_t> machine_index_by_name(const std::vector<Machine>& machines, std::string_view name);

// The settings read from `settings.json` in `data_dir`, or the defaults. A file that is there but
// cannot serve (not a regular file, too large, unreadable, not valid settings, a required key
// missing) is first kept aside as "settings.bozuk-{today}.json", and `warning` says so; a missing
// file is no fault.
struct SettingsLoad {
    SavedSettings settings;
    std::optional<std::string> warning;
};
[[nodiscard]] SettingsLoad load_settings_file(const std::filesystem::path& data_dir, std::uint32_t today);

// Steps of the start-up system that concern the settings (not the machines or the scene). Also sets
// the language of the translations.
void apply_startup_settings(const SavedSettings& settings, AppStateRes& state);
