#include "app/app_state.h"
#include "app/data_dir.h"
#include "app/message_log.h"
#include "app/settings.h"
#include "app/startup_settings.h"
#include "app/systems.h"
#include "library/probe_selection.h"
#include "machine/machine_store.h"
#include "platform/window/input.h"
#include "render_mesh/scene_setup.h"

#include <fmt/format.h>


void setup(ecs::SystemContext& ctx) {
    auto& state = ctx.resource<AppStateRes>();
    const std::filesystem::path data_dir = resolve_data_dir();
    const SettingsLoad loaded = load_settings_file(data_dir, today_yyyymmdd());
    const SavedSettings& settings = loaded.settings;
    apply_startup_settings(settings, state);
    if (loaded.warning) log_message(state, *loaded.warning, LogLevel::Warning);

    MachineListLoad library = load_machines_json(data_dir, today_yyyymmdd());
    // A damaged machine list is kept aside under a dated name; say where, so nothing is lost unseen.
    if (library.error) log_message(state, *library.error, LogLevel::Error);
    state.machines = std::move(library.machines);
    state.active_machine = machine_index_by_name(state.machines, settings.active_machine_name);
    // The restored machine brings its probe body and stylus with it; otherwise the stylus values
    // would stay unset until the user chose the machine again.
    if (state.active_machine) (void)load_probe_library(state);

    // The scene's fixed furniture; without a renderer (headless runs) there is none to make.
    auto* ambient = ctx.get_resource<render::AmbientLight>();
    auto* shadow_map = ctx.get_resource<render::DirectionalLightShadowMap>();
    if (ambient && shadow_map) spawn_camera_and_lights(ctx.commands, *ambient, *shadow_map);
}

void save_settings_system(ecs::SystemContext& ctx) {
    const auto& keyboard = ctx.resource<window::Keyboard>();
    if (!keyboard.was_just_pressed(window::Key::S) || !keyboard.is_held(window::Key::LeftControl)) return;
    auto& state = ctx.resource<AppStateRes>();
    // The probe library names the selected body and stylus once it is loaded; until then the
    // indexes lie outside it and the names are written empty.
    const SavedSettings settings = settings_from_state(state, settings_selection_names(state));
    const auto text = settings_json_text(settings);
    if (!text) {  // a value that cannot be written faithfully: keep the old file
        log_message(state, fmt::format("✗ Ayarlar kaydedilemedi: {}", text.error()), LogLevel::Error);
        return;
    }
    const std::filesystem::path file = resolve_data_dir() / "settings.json";
    if (const std::error_code ec = write_file_atomic(file, *text)) {
        log_message(state, fmt::format("✗ Ayarlar kaydedilemedi: {}: {}", file.string(), ec.message()), LogLevel::Error);
    }
}
