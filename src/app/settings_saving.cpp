/*
 * Decides whether the current settings differ from the record last known to be on disk, and
 * carries out the write. The functions share one SettingsSaving: settings_write_due compares
 * against `written` and `failed` and runs the quiet timer, and write_settings_file sets both from
 * the outcome. The baseline has to be taken before the first frame's due check, or repairs made at
 * start-up would count as a change.
 */
#include "app/settings_saving.h"

#include "app/data_dir.h"
#include "basics/os_error_text.h"

#include <fmt/format.h>

bool settings_write_due(SettingsSaving& saving, const SavedSettings& now, float delta_seconds,
                        SettingsSaveCause cause) {
    if (cause == SettingsSaveCause::Shortcut) return true;
    const bool unwritten = !saving.written || *saving.written != now;
    const bool failed_before = saving.failed && *saving.failed == now;
    // A value changed and then changed back within the delay also ends here, so its timer is
    // dropped.
    if (!unwritten || failed_before) {
        saving.waiting.reset();
        return false;
    }
    if (cause == SettingsSaveCause::Exit) return true;
    // A new value restarts the count. With frames of 0.4 s, a value first seen now is written on
    // the third frame after this one, at 1.2 s.
    if (!saving.waiting || *saving.waiting != now) {
        saving.waiting = now;
        saving.quiet_seconds = 0.0f;
        return false;
    }
    saving.quiet_seconds += delta_seconds;
    return saving.quiet_seconds >= settings_save_delay_seconds;
}

SavedSettings keep_unresolved_selections(SavedSettings now, const SettingsSelectionNames& names,
                                         const std::optional<SavedSettings>& stored) {
    if (!stored) return now;
    if (names.active_machine_name.empty()) now.active_machine_name = stored->active_machine_name;
    if (names.sensor_name.empty()) {
        now.sensor_name = stored->sensor_name;
        now.selected_sensor = stored->selected_sensor;
    }
    // The dimensions go back with the name, so the stored stylus is not paired with another one's
    // sizes.
    if (!names.stylus_name) {
        now.stylus_name = stored->stylus_name;
        now.selected_stylus = stored->selected_stylus;
        now.stylus_length = stored->stylus_length;
        now.stylus_diameter = stored->stylus_diameter;
        now.ball_radius = stored->ball_radius;
    }
    return now;
}

bool take_settings_baseline(SettingsSaving& saving, const SavedSettings& now) {
    if (saving.baseline_taken) return false;
    saving.baseline_taken = true;
    saving.written = now;
    saving.waiting.reset();
    return true;
}

Result<void> write_settings_file(SettingsSaving& saving, const std::filesystem::path& data_dir,
                                 const SavedSettings& settings) {
    saving.waiting.reset();
    const Result<std::string> text = settings_json_text(settings);
    // A value that cannot be written faithfully: the old file stays.
    if (!text) {
        saving.failed = settings;
        return fail(fmt::format("Ayarlar kaydedilemedi: {}", text.error()));
    }
    const std::filesystem::path file = data_dir / "settings.json";
    if (const std::error_code ec = write_file_atomic(file, *text)) {
        saving.failed = settings;
        return fail(fmt::format("Ayarlar kaydedilemedi: {}: {}", file.string(), os_error_text(ec)));
    }
    saving.written = settings;
    saving.failed.reset();
    return {};
}
