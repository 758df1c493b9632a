/*
 * Turns settings.json into the state the program starts with. load_settings_file hands back usable
 * settings in each case: what it read, or the defaults, with a warning when a file was there but
 * could not be read or parsed. apply_startup_settings copies them into the state first and then
 * sets the fields that need migrating, repairing or converting, so these later values win over the
 * plain copy.
 */
#include "app/startup_settings.h"

#include "app/app_state.h"
#include "app/data_dir.h"
#include "basics/read_file.h"
#include "i18n/translate.h"
#include "platform/os/process.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace {

// The tolerance is about half an 8-bit colour step (1/255 ≈ 0.0039): 220/255 matches 0.8627451,
// while 221/255 does not. The negated comparison makes a NaN channel count as different.
bool near_colour(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (!(std::fabs(a[i] - b[i]) < 0.002f)) return false;
    }
    return true;
}

} // namespace

std::vector<std::pair<std::string, bool>> repair_toolbar_layout(const std::vector<std::pair<std::string, bool>>& saved) {
    std::vector<std::pair<std::string, bool>> layout;
    const auto has = [&](std::string_view id) {
        return std::any_of(layout.begin(), layout.end(), [&](const auto& e) { return e.first == id; });
    };
    // The user's order survives here. Saved "pick" hidden, "foo" visible, "pick" visible leaves
    // one hidden "pick"; the loop below then appends the other 19 tools.
    for (const auto& [id, visible] : saved) {
        const bool known = std::find(toolbar_tool_ids.begin(), toolbar_tool_ids.end(), id) != toolbar_tool_ids.end();
        if (known && !has(id)) layout.emplace_back(id, visible);
    }
    for (std::string_view id : toolbar_tool_ids) {
        if (!has(id)) layout.emplace_back(std::string(id), true);
    }
    // Runs after the merge, so it also overrides a saved entry that hides the tool.
    for (auto& entry : layout) {
        if (entry.first == "view_settings") entry.second = true;
    }
    return layout;
}

std::array<float, 3> migrate_background(const std::array<float, 3>& saved) {
    if (near_colour(saved, {0.8627451f, 0.8627451f, 0.8980392f}) || near_colour(saved, {0.086f, 0.086f, 0.094f})) {
        return {0.94f, 0.95f, 0.97f};
    }
    return saved;
}

void apply_startup_settings(const SavedSettings& settings, AppStateRes& state) {
    apply_settings_to_state(settings, state);
    state.bg_color = migrate_background(settings.bg_color);
    state.toolbar_layout = repair_toolbar_layout(settings.toolbar_layout);
    // VX_LANGUAGE ("tr", "en", "de") shows this run in that language whatever the settings hold.
    if (const auto forced = os::env_var("VX_LANGUAGE")) state.language = *forced;
    // Has to follow the environment override, or the translations would use the saved language
    // while the state names the forced one.
    set_language(state.language);
    state.render_mode = render_mode_index(settings.render_mode).value_or(0);
}

std::optional<std::size_t> machine_index_by_name(const std::vector<Machine>& machines, std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (std::size_t i = 0; i < machines.size(); ++i) {
        if (machines[i].name == name) return i;
    }
    return std::nullopt;
}

SettingsLoad load_settings_file(const std::filesystem::path& data_dir, std::uint32_t today) {
    const std::filesystem::path file = data_dir / "settings.json";
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link is not taken for a missing file: it
    // fails to read below and is kept aside with a warning.
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
        return {default_settings(), std::nullopt};
    }
    Result<std::string> text = read_whole_file(file, read_limit::settings);
    // Read and parse failures end up in the same result, so both take the path that keeps the file
    // aside.
    Result<SavedSettings> read = text ? read_settings_json(*text) : fail(text.error());
    if (read) return {std::move(*read), std::nullopt};
    // Ctrl+S would overwrite the file with the defaults: keep what the user had, and say where.
    Result<std::filesystem::path> kept = keep_file_aside(file, today);
    if (!kept) {
        return {default_settings(),
                fmt::format("settings.json okunamadı: {}. Dosya yanına saklanamadı ({}); varsayılan ayarlar kullanılıyor.",
                            read.error(), kept.error())};
    }
    return {default_settings(),
            fmt::format("settings.json okunamadı: {}. Dosya '{}' adıyla saklandı; varsayılan ayarlar kullanılıyor.",
                        read.error(), kept->filename().string())};
}
