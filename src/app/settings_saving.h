// Keeping settings.json in step with the state: a change is written once the settings have stayed
// the same for a moment, the normal exit writes what is still unwritten, and left Ctrl+S writes at
// once. What the start-up made of the file is no change, and a stored name this run cannot resolve
// (a machine, probe body or stylus its lists do not hold) is written back as it stood. Every write
// is atomic; a failed write keeps the old file and is reported, once per value.
#pragma once
#include "app/settings.h"
#include "basics/result.h"

#include <filesystem>
#include <optional>

// What the run knows of the file: the record it holds and the record whose write failed.
struct SettingsSaving {
    std::filesystem::path data_dir;           // empty: the program's data folder
    std::optional<SavedSettings> written;     // read at start-up or last written
    std::optional<SavedSettings> failed;      // its write failed: not tried again until it changes
    std::optional<SavedSettings> waiting;     // changed, not yet written
    float quiet_seconds = 0.0f;               // since `waiting` last changed
    bool baseline_taken = false;              // the first frame's record stands for the file
};

// How long the settings must stay unchanged before a change is written.
inline constexpr float settings_save_delay_seconds = 1.0f;

// Why a write is considered.
enum class SettingsSaveCause { Frame, Exit, Shortcut };

// Whether `now` is to be written for this cause, `delta_seconds` after the previous frame. A frame
// writes a change once it has stayed the same for the delay; the exit writes any unwritten change
// that has not already failed; the shortcut always writes. Keeps the waiting record and its time.
[[nodiscard]] bool settings_write_due(SettingsSaving& saving, const SavedSettings& now, float delta_seconds,
                                      SettingsSaveCause cause);

// `now` with the stored selections put back where the run cannot resolve its own: the machine name
// when `names` has none, the probe body's name and index when it has none, the stylus's name,
// index and values when it has none. `now` itself without a stored record.
[[nodiscard]] SavedSettings keep_unresolved_selections(SavedSettings now, const SettingsSelectionNames& names,
                                                       const std::optional<SavedSettings>& stored);

// The first frame's record, taken as what the file holds: the start-up's own repairs and defaults
// (toolbar layout, colours, view cube size) are not a change of the user's. True when this call
// took it; the caller then writes nothing.
bool take_settings_baseline(SettingsSaving& saving, const SavedSettings& now);

// Writes the record to settings.json in `data_dir` through the atomic writer and notes the outcome
// in `saving`. The failure text names the file and the reason (Turkish).
[[nodiscard]] Result<void> write_settings_file(SettingsSaving& saving, const std::filesystem::path& data_dir,
                                               const SavedSettings& settings);
