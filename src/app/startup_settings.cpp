#include "app/startup_settings.h"

#include "app/app_state.h"
#include "i18n/translate.h"

#include <algorithm>
#include <cmath>

namespace {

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
    for (const auto& [id, visible] : saved) {
        const bool known = std::find(toolbar_tool_ids.begin(), toolbar_tool_ids.end(), id) != toolbar_tool_ids.end();
        if (known && !has(id)) layout.emplace_back(id, visible);
    }
    for (std::string_view id : toolbar_tool_ids) {
        if (!has(id)) layout.emplace_back(std::string(id), true);
    }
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
