// Keeping settings.json in step with the state: a change is written once the settings have stayed
// the same for a moment, the normal exit writes what is still unwritten, and left Ctrl+S writes at
// once. Every write is atomic; a failed write keeps the old file and is reported, once per value.
#pragma once
#include "app/result.h"
#include "app/settings.h"

#include <filesystem>
#include <optional>

// What the run knows of the file: the record it holds and the record whose write failed.
struct SettingsSaving {
    std::filesystem::path data_dir;           // empty: the program's data folder
    std::optional<SavedSettings> written;     // read at start-up or last written
    std::optional<SavedSettings> failed;      // its write failed: not tried again until it changes
    std::optional<SavedSettings> waiting;     // changed, not yet written
    float quiet_seconds = 0.0f;               // since `waiting` last changed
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

// Writes the record to settings.json in `data_dir` through the atomic writer and notes the outcome
// in `saving`. The failure text names the file and the reason (Turkish).
[[nodiscard]] Result<void> write_settings_file(SettingsSaving& saving, const std::filesystem::path& data_dir,
                                               const SavedSettings& settings);
