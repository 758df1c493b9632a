#include "app/app_state.h"
#include "app/data_dir.h"
#include "app/settings.h"
#include "app/startup_settings.h"
#include "app/systems.h"
#include "platform/window/input.h"

#include <fstream>
#include <sstream>

namespace {

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) return std::nullopt;
    return text.str();
}

} // namespace

void setup(ecs::SystemContext& ctx) {
    auto& state = ctx.resource<AppStateRes>();
    const std::filesystem::path data_dir = resolve_data_dir();
    SavedSettings settings = default_settings();
    if (auto text = read_text_file(data_dir / "settings.json")) {
        if (auto read = read_settings_json(*text)) settings = std::move(*read);
    }
    apply_startup_settings(settings, state);
}

void save_settings_system(ecs::SystemContext& ctx) {
    const auto& keyboard = ctx.resource<window::Keyboard>();
    if (!keyboard.was_just_pressed(window::Key::S) || !keyboard.is_held(window::Key::LeftControl)) return;
    const auto& state = ctx.resource<AppStateRes>();
    // The probe and machine libraries name the selections once they are loaded; until then the
    // indexes lie outside them and the names are written empty.
    const SavedSettings settings = settings_from_state(state, SettingsSelectionNames{});
    const auto text = settings_json_text(settings);
    if (!text) return;  // a value that cannot be written faithfully: keep the old file
    (void)write_file_atomic(resolve_data_dir() / "settings.json", *text);
}
