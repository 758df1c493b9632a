#include "app/app_state.h"
#include "app/data_dir.h"
#include "app/message_log.h"
#include "app/settings.h"
#include "app/settings_saving.h"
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
    if (auto* saving = ctx.get_resource<SettingsSaving>()) saving->written = settings;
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

namespace {

std::filesystem::path settings_folder(const SettingsSaving& saving) {
    return saving.data_dir.empty() ? resolve_data_dir() : saving.data_dir;
}

} // namespace

bool save_settings_now(AppStateRes& state, SettingsSaving& saving, SettingsSaveCause cause, float delta_seconds) {
    // The probe library names the selected body and stylus once it is loaded; until then the
    // indexes lie outside it and the names are written empty.
    // A stored name the run cannot resolve (a machine list that is damaged or incomplete) stays.
    const SettingsSelectionNames names = settings_selection_names(state);
    const SavedSettings settings = keep_unresolved_selections(settings_from_state(state, names), names, saving.written);
    if (cause == SettingsSaveCause::Frame && take_settings_baseline(saving, settings)) return true;
    if (!settings_write_due(saving, settings, delta_seconds, cause)) return true;
    const Result<void> written = write_settings_file(saving, settings_folder(saving), settings);
    if (!written) {
        log_message(state, "✗ " + written.error(), LogLevel::Error);
        return false;
    }
    if (cause == SettingsSaveCause::Shortcut) log_message(state, "✓ Ayarlar kaydedildi.", LogLevel::Success);
    return true;
}

void save_settings_system(ecs::SystemContext& ctx) {
    auto* saving = ctx.get_resource<SettingsSaving>();
    if (!saving) return;
    const auto& keyboard = ctx.resource<window::Keyboard>();
    const bool shortcut = keyboard.was_just_pressed(window::Key::S) && keyboard.is_held(window::Key::LeftControl);
    const float delta = ctx.get_resource<ecs::Time>() ? ctx.resource<ecs::Time>().delta_seconds : 0.0f;
    (void)save_settings_now(ctx.resource<AppStateRes>(), *saving,
                            shortcut ? SettingsSaveCause::Shortcut : SettingsSaveCause::Frame, delta);
}
